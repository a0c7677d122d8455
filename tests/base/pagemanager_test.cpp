/*
 * Checks how PageManager splits committed regions into page runs, which region serves a request,
 * and when an empty region goes back to the backend. Requests go in through AllocatePages and
 * ReleasePages; FakePageNative logs the resulting commits and releases, and Entry and FindOwner
 * show the state the manager keeps for a page. Tests of empty regions kept for reuse also drive a
 * fake clock, since age decides their release. A randomized test compares the manager with a
 * simple model, and the last test uses the real backend. Most tests reset the fake after building
 * the manager, so that the log starts with their own requests.
 */
#include "Extern/Base/common/src/base/memory/pagemanager.h"

#include "tests/base/fake_page_native.h"
#include "tests/support/fake_clock.h"

#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pagemanager_test
{
constexpr std::size_t kPage = 4096;
// Owners are only recorded, never called.
Allocator* const kOwner = reinterpret_cast<Allocator*>(std::uintptr_t{0x1000});
// A second value that differs from kOwner, so that a release under the wrong owner can be told
// from a right one.
Allocator* const kOtherOwner = reinterpret_cast<Allocator*>(std::uintptr_t{0x2000});

char* Offset(void* p, std::size_t pages)
{
    return static_cast<char*>(p) + pages * kPage;
}

class PageManagerTest : public testing::Test
{
protected:
    // Runs after the members are built, so whatever the manager's constructor asked of the fake is
    // dropped from the log.
    PageManagerTest() { native.Reset(); }

    // Dereferences the entry unchecked, so the address must lie inside the arena; outside it Entry
    // returns null.
    std::uint32_t State(const void* address) const { return pages.Entry(address)->State(); }

    FakePageNative native;
    // Must stay below native: members are destroyed in reverse order, and the manager gives its
    // regions back through native when it goes. The arguments mean no initial region, the largest
    // maximum, and regions in multiples of 64 KB, which is 16 pages.
    PageManager pages{native, 0, 0xFFFFFFFFu, 0x10000};
};

// The permissions /proc/self/maps shows for the mapping that holds address.
std::string Permissions(const void* address)
{
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        std::istringstream fields(line);
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::string permissions;
        // A line starts with "start-end perms", both addresses in hex without a prefix. Reading
        // the dash as a char separates the two numbers.
        fields >> std::hex >> start >> dash >> end >> permissions;
        if (a >= start && a < end)
        {
            return permissions;
        }
    }
    // An empty result makes the callers' substr comparison fail cleanly, since substr(0, n) is
    // valid on an empty string.
    return "";
}

TEST_F(PageManagerTest, FirstRequestCommitsOneRegionThatServesTheNext)
{
    void* a = pages.AllocatePages(kOwner, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(native.commits, (std::vector<std::size_t>{0x10000}));
    // Four pages need 0x4000 bytes, but the commit was for a full 0x10000. The remaining 12 pages
    // serve this request without another commit.
    void* b = pages.AllocatePages(kOwner, 4);
    EXPECT_EQ(b, Offset(a, 4));
    EXPECT_EQ(native.commits.size(), 1u);
    // 20 pages do not fit the 8 left: a new region of 20 pages rounded up to 64 KB.
    void* c = pages.AllocatePages(kOwner, 20);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(native.commits, (std::vector<std::size_t>{0x10000, 0x20000}));
    // The oldest region still serves what fits in it.
    EXPECT_EQ(pages.AllocatePages(kOwner, 8), Offset(a, 8));
}

TEST_F(PageManagerTest, EveryPageOfARunNamesItsFirstPage)
{
    // Puts the run under test two pages into the region, so that its first page differs from the
    // region's first page.
    void* lead = pages.AllocatePages(kOwner, 2);
    void* run = pages.AllocatePages(kOtherOwner, 5);
    ASSERT_TRUE(lead && run);
    const std::uint32_t first = pages.Entry(run)->FirstPage();
    EXPECT_EQ(pages.PageAddress(first), run);
    for (std::size_t i = 0; i < 5; ++i)
    {
        const PageOwnerEntry* entry = pages.Entry(Offset(run, i));
        EXPECT_EQ(entry->FirstPage(), first);
        EXPECT_EQ(entry->State(), MEM_kPageInUse);
        // The extra 123 bytes check that the lookup accepts an address inside a page, not just its
        // start.
        EXPECT_EQ(pages.FindOwner(Offset(run, i) + 123), kOtherOwner);
    }
    EXPECT_EQ(pages.FindOwner(lead), kOwner);
    EXPECT_EQ(State(Offset(run, 5)), MEM_kPageFree);
    EXPECT_EQ(pages.FindOwner(Offset(run, 5)), nullptr);
}

TEST_F(PageManagerTest, PageStatesFollowTheRegionAndTheRuns)
{
    void* x = pages.AllocatePages(kOwner, 1);
    void* y = pages.AllocatePages(kOwner, 1);
    ASSERT_EQ(y, Offset(x, 1));
    EXPECT_EQ(State(x), MEM_kPageInUse);
    EXPECT_EQ(State(Offset(x, 2)), MEM_kPageFree);
    // y still occupies the region, so x's page becomes free but stays committed.
    pages.ReleasePages(kOwner, x, 1);
    EXPECT_EQ(State(x), MEM_kPageFree);
    EXPECT_TRUE(native.releases.empty());
    // The last run of the region releases the region at once.
    pages.ReleasePages(kOwner, y, 1);
    // x was the first run, so its address is also the start of the region handed back.
    EXPECT_EQ(native.releases, (std::vector<void*>{x}));
    for (std::size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(State(Offset(x, i)), MEM_kPageUnreserved);
        EXPECT_EQ(pages.FindOwner(Offset(x, i)), nullptr);
    }
    // Taken again: state 1, then 3.
    void* again = pages.AllocatePages(kOwner, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(State(again), MEM_kPageInUse);
}

TEST_F(PageManagerTest, AFullRegionTakesBackARunAndServesTheNextRequest)
{
    void* first = pages.AllocatePages(kOwner, 1);
    // Fills the 16 pages one at a time. The region then has no free page, and must become a
    // candidate again when page 5 returns.
    for (int i = 1; i < 16; ++i)
    {
        ASSERT_EQ(pages.AllocatePages(kOwner, 1), Offset(first, i));
    }
    pages.ReleasePages(kOwner, Offset(first, 5), 1);
    EXPECT_EQ(pages.AllocatePages(kOwner, 1), Offset(first, 5));
    EXPECT_EQ(native.commits.size(), 1u);
}

TEST_F(PageManagerTest, EachRequestComesFromTheOldestRegionThatCanServeIt)
{
    // A model of the live regions in creation order, page by page.
    struct Region
    {
        char* start;
        std::vector<bool> used;
        bool Holds(const char* run) const { return run >= start && run < start + used.size() * kPage; }
        // Finds the largest request the region could serve. With pages taken, free, free, taken,
        // free, the counter goes 0, 1, 2, 0, 1 and the answer is 2, although three pages are free.
        std::size_t LongestFreeRun() const
        {
            std::size_t longest = 0;
            std::size_t current = 0;
            for (bool taken : used)
            {
                current = taken ? 0 : current + 1;
                longest = std::max(longest, current);
            }
            return longest;
        }
    };
    struct Run
    {
        char* start;
        std::size_t count;
    };
    std::vector<Region> regions;
    std::vector<Run> runs;
    // A fixed seed makes each run repeat the same sequence, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step)
    {
        // Slightly more allocations than releases, so the number of live runs tends to grow and
        // regions become fragmented.
        if (runs.empty() || random() % 100 < 55)
        {
            // Mostly runs within one 64-KB region, some that need a larger one.
            const std::size_t count = random() % 5 == 0 ? 17 + random() % 24 : 1 + random() % 16;
            const std::size_t regionsBefore = native.regions.size();
            auto* run = static_cast<char*>(pages.AllocatePages(kOwner, count));
            ASSERT_NE(run, nullptr);
            // A commit is recognized by the growth of native.regions, which does not shrink on a
            // release. Before the new region joins the model, each region already there must be
            // unable to fit the request.
            if (native.regions.size() > regionsBefore)
            {
                for (const Region& r : regions)
                {
                    ASSERT_LT(r.LongestFreeRun(), count) << "a new region while an old one could serve";
                }
                // The size comes from the commit, not the request: 20 pages commit 0x20000 bytes,
                // so the model gets 32 pages. Appending keeps the list in creation order, which
                // the check for older regions relies on.
                regions.push_back(
                    {static_cast<char*>(native.regions.back()), std::vector<bool>(native.commits.back() / kPage)});
            }
            auto region = std::find_if(regions.begin(), regions.end(), [&](const Region& r) { return r.Holds(run); });
            ASSERT_NE(region, regions.end());
            // Holds for reuse as well as for new regions: whichever region served the run, none
            // before it in the list may have had a long enough gap. This must be checked before
            // the run is marked as used.
            for (auto older = regions.begin(); older != region; ++older)
            {
                ASSERT_LT(older->LongestFreeRun(), count) << "an older region could serve " << count << " pages";
            }
            const std::size_t first = (run - region->start) / kPage;
            ASSERT_LE(first + count, region->used.size());
            for (std::size_t i = first; i < first + count; ++i)
            {
                // A page already marked would mean that two live runs overlap.
                ASSERT_FALSE(region->used[i]);
                region->used[i] = true;
            }
            runs.push_back({run, count});
            continue;
        }
        const std::size_t index = random() % runs.size();
        const Run run = runs[index];
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(index));
        pages.ReleasePages(kOwner, run.start, run.count);
        auto region = std::find_if(regions.begin(), regions.end(), [&](const Region& r) { return r.Holds(run.start); });
        ASSERT_NE(region, regions.end());
        const std::size_t first = (run.start - region->start) / kPage;
        std::fill(region->used.begin() + static_cast<std::ptrdiff_t>(first),
                  region->used.begin() + static_cast<std::ptrdiff_t>(first + run.count), false);
        if (std::none_of(region->used.begin(), region->used.end(), [](bool taken) { return taken; }))
        {
            ASSERT_FALSE(native.releases.empty());
            EXPECT_EQ(native.releases.back(), region->start);
            // The manager keeps no empty regions here, so the model drops the region too. Leaving
            // it would let Holds match a stale entry if the same address were committed again.
            regions.erase(region);
        }
    }
}

TEST(PageManager, EmptyRegionsAreKeptUpToTheLimitAndTheOldestGoesFirst)
{
    FakeClockScope clock;
    FakePageNative native;
    // The last two arguments allow 0x20000 bytes of empty regions, two of 64 KB, and an age of
    // 1000 ms. The clock moves only a few milliseconds, so the limit and not the age causes the
    // release.
    PageManager pages(native, 0, 0xFFFFFFFFu, 0x10000, 0x20000, 1000);
    native.Reset();
    void* runs[3];
    for (void*& run : runs)
    {
        // Sixteen pages fill a 64-KB region, so each run gets its own and releasing it empties
        // that region.
        run = pages.AllocatePages(kOwner, 16);
    }
    ASSERT_EQ(native.regions.size(), 3u);
    for (void* run : runs)
    {
        pages.ReleasePages(kOwner, run, 16);
        // Gives each region a different time of becoming empty, so that the oldest is well
        // defined.
        clock.AdvanceMilliseconds(1);
    }
    // Room for two empty regions: the one emptied first went back.
    EXPECT_EQ(native.releases, (std::vector<void*>{runs[0]}));
    EXPECT_EQ(pages.Entry(runs[0])->State(), MEM_kPageUnreserved);
    for (void* kept : {runs[1], runs[2]})
    {
        for (std::size_t i = 0; i < 16; ++i)
        {
            EXPECT_EQ(pages.Entry(Offset(kept, i))->State(), MEM_kPageFree);
            EXPECT_EQ(pages.FindOwner(Offset(kept, i)), nullptr);
        }
    }
    // The kept regions serve the next requests, the oldest first, without a commit.
    EXPECT_EQ(pages.AllocatePages(kOwner, 16), runs[1]);
    EXPECT_EQ(pages.AllocatePages(kOwner, 4), runs[2]);
    EXPECT_EQ(native.regions.size(), 3u);
}

TEST(PageManager, AnEmptyRegionGoesBackOnceItHasStayedEmptyLongEnough)
{
    FakeClockScope clock;
    FakePageNative native;
    // 16 MB of room for empty regions is far above the three used here, so age alone can send one
    // back.
    PageManager pages(native, 0, 0xFFFFFFFFu, 0x10000, 0x1000000, 1000);
    native.Reset();
    void* runs[3];
    for (void*& run : runs)
    {
        run = pages.AllocatePages(kOwner, 16);
    }
    pages.ReleasePages(kOwner, runs[0], 16);
    clock.AdvanceMilliseconds(999);
    pages.ReleasePages(kOwner, runs[1], 16);
    EXPECT_TRUE(native.releases.empty());
    clock.AdvanceMilliseconds(1);
    // The next region to become empty finds the first one a second old.
    pages.ReleasePages(kOwner, runs[2], 16);
    EXPECT_EQ(native.releases, (std::vector<void*>{runs[0]}));
}

// A game that frees a level and then idles asks for no region to empty again: the spares still go back,
// on the next call of any kind or from the engine's periodic call.
TEST(PageManager, AnAgedSpareGoesBackWithoutAFurtherRelease)
{
    FakeClockScope clock;
    FakePageNative native;
    PageManager pages(native, 0, 0xFFFFFFFFu, 0x10000, 0x8000000, 2000);
    native.Reset();
    void* live = pages.AllocatePages(kOwner, 8);
    // 256 pages do not fit beside the live run, so they get a region of their own that becomes
    // empty on release while the first stays in use.
    void* freed = pages.AllocatePages(kOwner, 256);
    pages.ReleasePages(kOwner, freed, 256);
    clock.AdvanceMilliseconds(1999);
    pages.ReleaseAgedSpares();
    EXPECT_TRUE(native.releases.empty());
    EXPECT_EQ(pages.Entry(freed)->State(), MEM_kPageFree);
    clock.AdvanceMilliseconds(1);
    pages.ReleaseAgedSpares();
    EXPECT_EQ(native.releases, (std::vector<void*>{freed}));
    EXPECT_EQ(pages.Entry(freed)->State(), MEM_kPageUnreserved);

    // A request served from a live region ages them too.
    void* second = pages.AllocatePages(kOwner, 32);
    pages.ReleasePages(kOwner, second, 32);
    // Clears the log, so that the checks below see just the release of the aged region and the
    // absence of a commit.
    native.Reset();
    clock.AdvanceMilliseconds(5000);
    // Fits in the 8 pages free beside the live run, so no new region is needed; the call still
    // returns the region that has been empty for 5000 ms.
    void* one = pages.AllocatePages(kOwner, 1);
    EXPECT_EQ(pages.FindOwner(one), kOwner);
    EXPECT_EQ(native.releases, (std::vector<void*>{second}));
    EXPECT_TRUE(native.commits.empty());
    pages.ReleasePages(kOwner, one, 1);
    pages.ReleasePages(kOwner, live, 8);
}

TEST_F(PageManagerTest, RefusalsAndImpossibleCountsGiveNull)
{
    // Zero pages, then counts that reach or pass 4 GB: 2^20 pages of 4096 bytes are 2^32, one more
    // than the maximum. The two largest would become small or wrap around if cut to 32 bits or
    // multiplied by the page size.
    const std::size_t counts[] = {0, std::size_t{1} << 20, (std::size_t{1} << 20) + 1, std::size_t{1} << 32,
                                  ~std::size_t{0}};
    for (std::size_t count : counts)
    {
        EXPECT_EQ(pages.AllocatePages(kOwner, count), nullptr) << count;
    }
    native.refuse = true;
    EXPECT_EQ(pages.AllocatePages(kOwner, 1), nullptr);
    EXPECT_TRUE(native.commits.empty());
}

TEST(PageManager, ASmallMaximumBoundsTheRegions)
{
    FakePageNative native;
    // The maximum of 0x20000 bytes is 32 pages. A request for 33 fails by itself, and after two
    // full regions even one page is refused; neither refusal leaves a commit in the log.
    PageManager pages(native, 0, 0x20000, 0x10000);
    native.Reset();
    EXPECT_EQ(pages.AllocatePages(kOwner, 33), nullptr);
    EXPECT_NE(pages.AllocatePages(kOwner, 16), nullptr);
    EXPECT_NE(pages.AllocatePages(kOwner, 16), nullptr);
    EXPECT_EQ(pages.AllocatePages(kOwner, 1), nullptr);
    EXPECT_EQ(native.commits, (std::vector<std::size_t>{0x10000, 0x10000}));
}

TEST(PageManager, AnInitialRegionIsKeptWhenEmpty)
{
    FakePageNative native;
    PageManager pages(native, 0x20000, 0xFFFFFFFFu, 0x10000);
    native.Reset();
    void* run = pages.AllocatePages(kOwner, 1);
    // The log was reset after construction, so this commit shows that the initial region is taken
    // with the first request, at its own size rather than 64 KB.
    EXPECT_EQ(native.commits, (std::vector<std::size_t>{0x20000}));
    pages.ReleasePages(kOwner, run, 1);
    EXPECT_TRUE(native.releases.empty());
    EXPECT_EQ(pages.AllocatePages(kOwner, 1), run);
}

TEST_F(PageManagerTest, DestructionGivesEveryRegionBack)
{
    FakePageNative local;
    {
        PageManager scoped(local, 0, 0xFFFFFFFFu, 0x10000);
        ASSERT_NE(scoped.AllocatePages(kOwner, 16), nullptr);
        // The first region is full, so this opens a second and the destructor has two to return
        // while their runs are still live.
        ASSERT_NE(scoped.AllocatePages(kOwner, 1), nullptr);
    }
    EXPECT_EQ(local.releases.size(), local.commits.size());
}

TEST_F(PageManagerTest, OutsideTheArenaThereIsNoEntry)
{
    int onTheStack = 0;
    EXPECT_EQ(pages.Entry(&onTheStack), nullptr);
    EXPECT_EQ(pages.FindOwner(&onTheStack), nullptr);
    EXPECT_EQ(pages.Entry(reinterpret_cast<void*>(PLAT_ArenaEnd())), nullptr);
    // The arena end is exclusive. The last byte has an entry although nothing was allocated there,
    // so a non-null entry does not mean that the page is committed.
    EXPECT_NE(pages.Entry(reinterpret_cast<void*>(PLAT_ArenaEnd() - 1)), nullptr);
}

TEST_F(PageManagerTest, ReleasingARunNoMetapageHoldsIsFatal)
{
    void* run = pages.AllocatePages(kOwner, 4);
    ASSERT_NE(run, nullptr);
    // A release must name the owner, the first page and the exact length of a live run. The fourth
    // case ends where the run does but starts one page late; the fifth starts right but claims 5
    // pages of 4.
    const struct
    {
        const char* name;
        Allocator* owner;
        void* address;
        std::size_t count;
    } cases[] = {
        {"outside the arena", kOwner, reinterpret_cast<void*>(std::uintptr_t{0x5000}), 3},
        {"free pages", kOwner, Offset(run, 8), 3},
        {"another owner", kOtherOwner, run, 4},
        {"not a run's start", kOwner, Offset(run, 1), 3},
        {"past the run", kOwner, run, 5},
        {"no pages", kOwner, run, 0},
    };
    for (const auto& c : cases)
    {
        // Each fatal release runs in a child process, so the run is still held here and the proper
        // release after the loop succeeds.
        EXPECT_EXIT(pages.ReleasePages(c.owner, c.address, c.count), testing::ExitedWithCode(255),
                    "Unable to find the metapage containing page 0x[0-9A-F]{8} \\[Length: [0-9]+\\] in the "
                    "metapage manager!")
            << c.name;
    }
    pages.ReleasePages(kOwner, run, 4);
    EXPECT_EXIT(pages.ReleasePages(kOwner, run, 4), testing::ExitedWithCode(255), "Unable to find the metapage");
}

TEST(PageManager, RealBackendGivesLowZeroedWritablePagesAndTakesThemBack)
{
    PageManagerNative native;
    PageManager pages(native, 0, 0xFFFFFFFFu, 0x10000);
    auto* run = static_cast<unsigned char*>(pages.AllocatePages(kOwner, 3));
    ASSERT_NE(run, nullptr);
    const auto address = reinterpret_cast<std::uintptr_t>(run);
    EXPECT_LT(address + 3 * kPage, std::uintptr_t{1} << 32);
    EXPECT_GE(address, PLAT_ArenaBase());
    EXPECT_LE(address + 3 * kPage, PLAT_ArenaEnd());
    // Samples eight places in each page. The write after each check also proves that the memory
    // can be written, since a read-only page would end the test.
    for (std::size_t i = 0; i < 3 * kPage; i += 512)
    {
        EXPECT_EQ(run[i], 0);
        run[i] = 0xA5;
    }
    EXPECT_EQ(Permissions(run).substr(0, 2), "rw");
    pages.ReleasePages(kOwner, run, 3);
    // The only run is gone, so its region went back. The address range is still listed, but
    // without read, write or execute permission.
    EXPECT_EQ(Permissions(run).substr(0, 3), "---");
}

} // namespace pagemanager_test
