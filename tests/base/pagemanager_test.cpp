#include "Extern/Base/common/src/base/memory/pagemanager.h"

#include "tests/base/fake_page_native.h"

#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
constexpr std::size_t kPage = 4096;
// Owners are only recorded, never called.
Allocator* const kOwner = reinterpret_cast<Allocator*>(std::uintptr_t{0x1000});
Allocator* const kOtherOwner = reinterpret_cast<Allocator*>(std::uintptr_t{0x2000});

char* Offset(void* p, std::size_t pages)
{
    return static_cast<char*>(p) + pages * kPage;
}

class PageManagerTest : public testing::Test
{
protected:
    PageManagerTest() { native.commits.clear(); }

    std::uint32_t State(const void* address) const { return pages.Entry(address)->State(); }

    FakePageNative native;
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
        fields >> std::hex >> start >> dash >> end >> permissions;
        if (a >= start && a < end)
        {
            return permissions;
        }
    }
    return "";
}
} // namespace

TEST_F(PageManagerTest, FirstRequestCommitsOneRegionThatServesTheNext)
{
    void* a = pages.AllocatePages(kOwner, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(native.commits, (std::vector<std::size_t>{0x10000}));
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
    pages.ReleasePages(kOwner, x, 1);
    EXPECT_EQ(State(x), MEM_kPageFree);
    EXPECT_TRUE(native.releases.empty());
    // The last run of the region releases the region at once.
    pages.ReleasePages(kOwner, y, 1);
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
    for (int i = 1; i < 16; ++i)
    {
        ASSERT_EQ(pages.AllocatePages(kOwner, 1), Offset(first, i));
    }
    pages.ReleasePages(kOwner, Offset(first, 5), 1);
    EXPECT_EQ(pages.AllocatePages(kOwner, 1), Offset(first, 5));
    EXPECT_EQ(native.commits.size(), 1u);
}

TEST_F(PageManagerTest, RefusalsAndImpossibleCountsGiveNull)
{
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
    PageManager pages(native, 0, 0x20000, 0x10000);
    native.commits.clear();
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
    native.commits.clear();
    void* run = pages.AllocatePages(kOwner, 1);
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
    EXPECT_NE(pages.Entry(reinterpret_cast<void*>(PLAT_ArenaEnd() - 1)), nullptr);
}

TEST_F(PageManagerTest, ReleasingARunNoMetapageHoldsIsFatal)
{
    void* run = pages.AllocatePages(kOwner, 4);
    ASSERT_NE(run, nullptr);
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
        EXPECT_EXIT(pages.ReleasePages(c.owner, c.address, c.count), testing::ExitedWithCode(255),
                    "Unable to find the metapage containing page 0x[0-9A-F]{8} \\[Length: [0-9]+\\] in the "
                    "metapage manager!")
            << c.name;
    }
    pages.ReleasePages(kOwner, run, 4);
    EXPECT_EXIT(pages.ReleasePages(kOwner, run, 4), testing::ExitedWithCode(255),
                "Unable to find the metapage");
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
    for (std::size_t i = 0; i < 3 * kPage; i += 512)
    {
        EXPECT_EQ(run[i], 0);
        run[i] = 0xA5;
    }
    EXPECT_EQ(Permissions(run).substr(0, 2), "rw");
    pages.ReleasePages(kOwner, run, 3);
    EXPECT_EQ(Permissions(run).substr(0, 3), "---");
}
