#include "Extern/Base/common/src/base/memory/packedallocator.h"

#include "Extern/Base/common/src/base/exception.h"

#include "tests/base/allocator_fixture.h"
#include "tests/support/dialog_script.h"

#include "platform/addr32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace packedallocator_test
{
class PackedTest : public testing::Test
{
protected:
    PackedChunk* Chunk(const void* block) const { return ChunkOf(own.pages, block); }

    OwnPages own;
    PackedAllocator packed{"Test", 256, own.pages};
};

// Random mallocs, frees and reallocs with content patterns, the chunks validated after each step.
void RandomUse(PackedAllocator& packed)
{
    std::mt19937 random(4242);
    std::map<void*, std::pair<std::size_t, unsigned>> live;
    unsigned seed = 0;
    for (int step = 0; step < 3000; ++step)
    {
        const unsigned choice = random() % 10;
        if (live.empty() || choice < 5)
        {
            const std::size_t size = random() % 8 == 0 ? 20000 + random() % 150000 : 1 + random() % 3000;
            void* block = packed.Malloc(size);
            ASSERT_NE(block, nullptr);
            Fill(block, size, ++seed);
            live[block] = {size, seed};
        }
        else
        {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            auto [block, info] = *it;
            ASSERT_TRUE(Holds(block, info.first, info.second)) << "step " << step;
            live.erase(it);
            if (choice < 8)
            {
                packed.Free(block);
            }
            else
            {
                const std::size_t size = 1 + random() % 6000;
                void* moved = packed.Realloc(block, size);
                ASSERT_NE(moved, nullptr);
                ASSERT_TRUE(Holds(moved, std::min(size, info.first), info.second));
                Fill(moved, size, ++seed);
                live[moved] = {size, seed};
            }
        }
        ASSERT_TRUE(packed.Validate()) << "step " << step;
    }
}

TEST_F(PackedTest, BlocksAndChunksFollowTheRequestSize)
{
    const struct
    {
        std::size_t size;
        std::uint32_t usable;
        std::uint32_t pages;
        std::uint32_t largestFree;
        bool retired;
    } cases[] = {
        {1, 32, 4, 16256 - 48, false},
        {0, 32, 4, 16256 - 48, false},
        {100, 112, 4, 16256 - 128, false},
        {4000, 4000, 4, 16256 - 4016, false},
        {100000, 100000, 25, 2256, false},
        {200000, 200000, 49, 200704 - 128 - 200016, true},
        // The rest would be shorter than a free range: the block takes it.
        {16256 - 16 - 32, 16256 - 16, 4, 0, true},
    };
    for (const auto& c : cases)
    {
        PackedAllocator fresh("Fresh", 256, own.pages);
        void* block = fresh.Malloc(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        EXPECT_EQ(UsableSize(block), c.usable) << c.size;
        const PackedChunk* chunk = Chunk(block);
        EXPECT_EQ(chunk->pageCount, c.pages) << c.size;
        EXPECT_EQ(chunk->largestFree, c.largestFree) << c.size;
        EXPECT_EQ(chunk->inRetiredTree != 0, c.retired) << c.size;
        EXPECT_TRUE(fresh.Validate());
        fresh.Free(block);
    }
}

TEST_F(PackedTest, RequestsGoToTheChunkThatFitsThemMostTightly)
{
    void* a = packed.Malloc(10000); // chunk 1 keeps 6240 free
    void* b = packed.Malloc(7000);  // chunk 2 keeps 9240
    void* c = packed.Malloc(12000); // chunk 3 keeps 4240
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(Chunk(a), Chunk(b));
    EXPECT_NE(Chunk(b), Chunk(c));
    EXPECT_EQ(Chunk(packed.Malloc(5000)), Chunk(a));
    EXPECT_EQ(Chunk(packed.Malloc(4000)), Chunk(c));
    EXPECT_EQ(Chunk(packed.Malloc(8000)), Chunk(b));
    EXPECT_TRUE(packed.Validate());
}

TEST_F(PackedTest, NeighboursFreedInEitherOrderMerge)
{
    for (bool forward : {true, false})
    {
        void* a = packed.Malloc(100);
        void* b = packed.Malloc(100);
        void* c = packed.Malloc(100);
        packed.Free(forward ? a : b);
        packed.Free(forward ? b : a);
        EXPECT_TRUE(packed.Validate());
        EXPECT_EQ(Chunk(c)->freeBytes.byAddress.count, 2u); // the merged range and the chunk's tail
        // The two 128-byte blocks' room serves one 256-byte block in place.
        void* merged = packed.Malloc(240);
        EXPECT_EQ(merged, a);
        packed.Free(merged);
        packed.Free(c);
    }
}

TEST_F(PackedTest, ARetiredChunkReturnsOnceFreesReopenIt)
{
    void* front = packed.Malloc(1000);                   // 1024 bytes
    void* rest = packed.Malloc(16256 - 1024 - 192 - 16); // leaves a 192-byte tail
    PackedChunk* chunk = Chunk(front);
    ASSERT_EQ(Chunk(rest), chunk);
    EXPECT_TRUE(chunk->inRetiredTree);
    EXPECT_EQ(chunk->largestFree, 192u);
    // Retired chunks are not searched, even for a request that would fit.
    void* elsewhere = packed.Malloc(100);
    EXPECT_NE(Chunk(elsewhere), chunk);
    packed.Free(front);
    EXPECT_FALSE(chunk->inRetiredTree);
    EXPECT_EQ(chunk->largestFree, 1024u);
    EXPECT_TRUE(packed.Validate());
    EXPECT_EQ(Chunk(packed.Malloc(900)), chunk);
}

TEST_F(PackedTest, FreeingTheOnlyBlockGivesTheChunkBack)
{
    void* block = packed.Malloc(5000);
    void* chunk = Chunk(block);
    packed.Free(block);
    EXPECT_NE(own.pages.Entry(chunk)->State(), MEM_kPageInUse);
    EXPECT_EQ(own.native.releases.size(), 1u);
    EXPECT_TRUE(packed.Validate());
}

TEST_F(PackedTest, KeepingFreeMemoryLeavesTheLargerEmptiedChunkForTheNextRequests)
{
    // Sizes that the thread caches do not take, so that the frees reach the chunks.
    PackedAllocator keeping("Keeping", 256, own.pages, true);
    void* small = keeping.Malloc(100);   // 4 pages
    void* large = keeping.Malloc(90000); // 23 pages
    PackedChunk* smallChunk = Chunk(small);
    PackedChunk* largeChunk = Chunk(large);
    ASSERT_NE(smallChunk, largeChunk);
    keeping.Free(small);
    EXPECT_EQ(own.pages.Entry(smallChunk)->State(), MEM_kPageInUse);
    EXPECT_TRUE(keeping.Validate());
    keeping.Free(large);
    EXPECT_NE(own.pages.Entry(smallChunk)->State(), MEM_kPageInUse);
    EXPECT_EQ(own.pages.Entry(largeChunk)->State(), MEM_kPageInUse);
    EXPECT_TRUE(keeping.Validate());
    void* next = keeping.Malloc(100);
    EXPECT_EQ(Chunk(next), largeChunk);
    keeping.Free(next);
    // Chunks of more than 25 pages go back at once.
    void* huge = keeping.Malloc(200000);
    PackedChunk* hugeChunk = Chunk(huge);
    keeping.Free(huge);
    EXPECT_NE(own.pages.Entry(hugeChunk)->State(), MEM_kPageInUse);
    keeping.FreeAll();
    EXPECT_EQ(own.native.releases.size(), own.native.commits.size());
}

TEST_F(PackedTest, KeepingFreeMemoryRoundsMidSizesForTheThreadCaches)
{
    PoolAllocator pool(own.pages, true);
    PackedAllocator keeping("Keeping", 256, own.pages, true);
    if (!CachesAreLive(own.pages, pool, keeping))
    {
        GTEST_SKIP() << "the engine's allocators hold the thread caches in this process";
    }
    const struct
    {
        std::size_t size;
        std::uint32_t usable;
        bool cached;
    } cases[] = {{256, 256, false},    {257, 320, true},     {320, 320, true},     {321, 384, true},
                 {1000, 1024, true},   {1025, 1280, true},   {40000, 40960, true}, {65536, 65536, true},
                 {65537, 65552, true}, {90000, 90000, false}};
    for (const auto& c : cases)
    {
        void* block = keeping.Malloc(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(UsableSize(block), c.usable) << c.size;
        Fill(block, c.size, 3);
        // Realloc keeps its rules on such blocks.
        EXPECT_EQ(keeping.Realloc(block, c.usable), block) << c.size;
        EXPECT_TRUE(Holds(block, c.size, 3)) << c.size;
        // Requests up to 64 KB are rounded and served from class runs; a freed block that is close to a
        // cached size stays in use for its run or chunk, in this thread's cache, and serves the next request
        // of that size.
        EXPECT_EQ(RunOf(own.pages, block) != nullptr, c.cached && c.size <= PackedAllocator::kLargestCached) << c.size;
        const std::uint32_t used = UsedBlocksBeside(own.pages, block);
        keeping.Free(block);
        EXPECT_EQ(UsedBlocksBeside(own.pages, block) == used, c.cached) << c.size;
        if (c.cached && c.size <= PackedAllocator::kLargestCached)
        {
            EXPECT_EQ(keeping.Malloc(c.size), block) << c.size;
        }
    }
    EXPECT_TRUE(keeping.Validate());
}

TEST_F(PackedTest, FreeingACachedBlockAgainIsFatal)
{
    PackedAllocator keeping("Keeping", 256, own.pages, true);
    void* block = keeping.Malloc(1000);
    keeping.Free(block);
    const char* pattern = "PackedAllocator::Free\\(\\): Invalid or already freed block at address: 0x[0-9A-F]{8}";
    EXPECT_EXIT(keeping.Free(block), testing::ExitedWithCode(255), pattern);
    EXPECT_EXIT(keeping.Realloc(block, 2000), testing::ExitedWithCode(255), pattern);
}

TEST_F(PackedTest, ReallocKeepsOrMovesByUsableSize)
{
    const struct
    {
        std::size_t to;
        bool kept;
        std::uint32_t usable;
    } cases[] = {{100, true, 112},  {112, true, 112},  {56, true, 112}, {40, false, 48},
                 {200, false, 208}, {113, false, 128}, {10, true, 112}};
    for (const auto& c : cases)
    {
        void* block = packed.Malloc(100);
        ASSERT_EQ(UsableSize(block), 112u);
        Fill(block, 100, 5);
        void* moved = packed.Realloc(block, c.to);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved == block, c.kept) << c.to;
        EXPECT_EQ(UsableSize(moved), c.usable) << c.to;
        EXPECT_TRUE(Holds(moved, std::min<std::size_t>(100, c.to), 5)) << c.to;
        packed.Free(moved);
    }
    EXPECT_TRUE(packed.Validate());
}

// Rounded first, SIZE_MAX - 14 would wrap to 0 and the block would be kept as if it had grown.
TEST_F(PackedTest, HugeSizesAreRefusedBeforeRounding)
{
    DialogScript script;
    void* block = packed.Malloc(100);
    Fill(block, 100, 6);
    for (std::size_t size : {PackedAllocator::kMaxRequest + 1, std::size_t{0xFFFFFFFF}, (std::size_t{1} << 32) + 16,
                             SIZE_MAX - 14, SIZE_MAX})
    {
        EXPECT_EQ(packed.Malloc(size), nullptr) << size;
        EXPECT_EQ(packed.Realloc(block, size), nullptr) << size;
        EXPECT_THROW(packed.ReallocDbg(block, size, 0, "file", 1), cvn::MemoryException) << size;
    }
    EXPECT_TRUE(Holds(block, 100, 6));
    EXPECT_EQ(UsableSize(block), 112u);
    packed.Free(block);
    EXPECT_TRUE(packed.Validate());
}

TEST_F(PackedTest, RefusedRequestsWarnAndGiveNull)
{
    DialogScript script;
    void* small = packed.Malloc(100);
    own.Exhaust();
    const std::size_t sizes[] = {20000, PackedAllocator::kMaxRequest + 1, 0xFFFFFFF0u, 0xFFFFFFFFu, ~std::size_t{0}};
    for (std::size_t size : sizes)
    {
        EXPECT_EQ(packed.Malloc(size), nullptr) << size;
    }
    const auto shown = script.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "PackedAllocator::Malloc(): Unable to find a suitable page for allocation! Size: "
                             "20000. Returning NULL.\n\nFilename: packedallocator\nLineNo: 121\n\nPress "
                             "'Retry' to debug\n");
    // Growing fails, shrinking keeps the block; the debug form throws instead of answering NULL.
    EXPECT_EQ(packed.Realloc(small, 50000), nullptr);
    EXPECT_THROW(packed.ReallocDbg(small, 50000, 0, "file", 1), cvn::MemoryException);
    EXPECT_EQ(packed.Realloc(small, 10), small);
    packed.Free(small);
}

TEST_F(PackedTest, FreeAllGivesEveryChunkBack)
{
    for (int i = 0; i < 300; ++i)
    {
        packed.Malloc(300 + 977 * i % 150000);
    }
    packed.FreeAll();
    EXPECT_EQ(own.native.releases.size(), own.native.commits.size());
    EXPECT_EQ(packed.LiveCount().blocks, 0);
    EXPECT_EQ(packed.LiveCount().bytes, 0);
    EXPECT_TRUE(packed.Validate());
}

TEST_F(PackedTest, RandomUseKeepsContentsAndTheChunksConsistent)
{
    PackedAllocator keeping("Keeping", 256, own.pages, true);
    for (PackedAllocator* allocator : {&packed, &keeping})
    {
        RandomUse(*allocator);
    }
}
TEST_F(PackedTest, FreeingWhatIsNotALiveBlockIsFatal)
{
    char* block = static_cast<char*>(packed.Malloc(200));
    char* keep = static_cast<char*>(packed.Malloc(200));
    const char* pattern = "PackedAllocator::Free\\(\\): Invalid or already freed block at address: 0x[0-9A-F]{8}";
    EXPECT_EXIT(packed.Free(block + 16), testing::ExitedWithCode(255), pattern);
    EXPECT_EXIT(packed.Free(block + 8), testing::ExitedWithCode(255), pattern);
    // The caller's bytes look like a header, of a block that would reach past the chunk's pages.
    const PackedBlockHeader forged{PackedBlockHeader::kMagic, 4 * PageManager::kPageSize, 0, 0};
    std::memcpy(block + 64, &forged, sizeof forged);
    EXPECT_EXIT(packed.Free(block + 80), testing::ExitedWithCode(255), pattern);
    PackedAllocator other("Other", 256, own.pages);
    EXPECT_EXIT(other.Free(block), testing::ExitedWithCode(255), pattern);
    packed.Free(block);
    EXPECT_EXIT(packed.Free(block), testing::ExitedWithCode(255), pattern);
    packed.Free(keep);
}

// A keeping allocator whose frees all reach its runs: the holder (or the engine's own allocator) has this
// process's thread cache of packed blocks.
class PackedRunTest : public testing::Test
{
protected:
    PackedRun* Run(const void* block) const { return RunOf(own.pages, block); }

    OwnPages own;
    PackedAllocator holder{"Holder", 256, own.pages, true};
    PackedAllocator runs{"Runs", 256, own.pages, true};
};

PackedBlockHeader* HeaderOf(void* block)
{
    return static_cast<PackedBlockHeader*>(block) - 1;
}

// Reads and writes a word of the allocator's bookkeeping through the poisoning, in the sanitizer's aligned
// eight-byte granules; a word that was poisoned (a block's header) is poisoned again.
std::uint32_t* Exposed(std::uint32_t* word, bool* poisoned)
{
    void* granule = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(word) & ~std::uintptr_t{7});
    *poisoned = MEM_IsPoisoned(word);
    MEM_Unpoison(granule, 8);
    return word;
}

void Hidden(std::uint32_t* word, bool poisoned)
{
    if (poisoned)
    {
        MEM_Poison(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(word) & ~std::uintptr_t{7}), 8);
    }
}

std::uint32_t Peek(std::uint32_t* word)
{
    bool poisoned;
    const std::uint32_t value = *Exposed(word, &poisoned);
    Hidden(word, poisoned);
    return value;
}

void Poke(std::uint32_t* word, std::uint32_t value)
{
    bool poisoned;
    *Exposed(word, &poisoned) = value;
    Hidden(word, poisoned);
}

TEST_F(PackedRunTest, CachedSizesComeFromRunsOfEqualBlocks)
{
    const struct
    {
        std::size_t size;
        std::uint32_t usable;
        bool inRun;
    } cases[] = {{256, 256, false},     {257, 320, true},     {320, 320, true},     {321, 384, true},
                 {1000, 1024, true},    {4097, 5120, true},   {40000, 40960, true}, {65536, 65536, true},
                 {65537, 65552, false}, {90000, 90000, false}};
    for (const auto& c : cases)
    {
        char* a = static_cast<char*>(runs.Malloc(c.size));
        char* b = static_cast<char*>(runs.Malloc(c.size));
        ASSERT_TRUE(a && b) << c.size;
        EXPECT_EQ(UsableSize(a), c.usable) << c.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u) << c.size;
        const PackedRun* run = Run(a);
        EXPECT_EQ(run != nullptr, c.inRun) << c.size;
        if (run)
        {
            // Cut one after the other from the front of one run, which holds at least eight.
            EXPECT_EQ(Run(b), run) << c.size;
            EXPECT_EQ(b - a, std::ptrdiff_t{c.usable} + 16) << c.size;
            EXPECT_EQ(run->blockLength, c.usable + 16) << c.size;
            EXPECT_EQ(run->usedBlocks, 2u) << c.size;
            EXPECT_GE(run->capacity, 8u) << c.size;
            EXPECT_GE(run->pageCount, 16u) << c.size;
            EXPECT_LE(128 + std::uint64_t{run->capacity} * run->blockLength, run->pageCount * 4096ull) << c.size;
            EXPECT_GT(128 + std::uint64_t{run->capacity + 1} * run->blockLength, run->pageCount * 4096ull) << c.size;
        }
        Fill(a, c.size, 1);
        Fill(b, c.size, 2);
        EXPECT_TRUE(Holds(a, c.size, 1) && Holds(b, c.size, 2)) << c.size;
        EXPECT_TRUE(runs.Validate()) << c.size;
        runs.Free(a);
        runs.Free(b);
        EXPECT_TRUE(runs.Validate()) << c.size;
    }
}

TEST_F(PackedRunTest, AFullRunMakesAnotherAndAFreedBlockServesFirst)
{
    // Eight 64-KB blocks fill a run.
    std::vector<void*> blocks;
    for (int i = 0; i < 9; ++i)
    {
        blocks.push_back(runs.Malloc(60000));
    }
    PackedRun* first = Run(blocks[0]);
    ASSERT_EQ(first->capacity, 8u);
    EXPECT_EQ(Run(blocks[7]), first);
    EXPECT_NE(Run(blocks[8]), first);
    EXPECT_FALSE(first->inPartial);
    // Freed, a block of the full run goes back into service ahead of the newer run's uncut room; the one
    // nearest the run's front is the first given, whichever was freed last.
    runs.Free(blocks[5]);
    runs.Free(blocks[3]);
    runs.Free(blocks[6]);
    EXPECT_TRUE(first->inPartial);
    EXPECT_TRUE(runs.Validate());
    EXPECT_EQ(runs.Malloc(65536), blocks[3]);
    EXPECT_EQ(runs.Malloc(60000), blocks[5]);
    EXPECT_EQ(runs.Malloc(60000), blocks[6]);
    EXPECT_FALSE(first->inPartial);
    EXPECT_TRUE(runs.Validate());
    for (void* block : blocks)
    {
        runs.Free(block);
    }
    // Runs of more than 25 pages go back as soon as they are empty.
    EXPECT_EQ(own.PagesOwnedBy(&runs), 0u);
    EXPECT_TRUE(runs.Validate());
}

TEST_F(PackedRunTest, OneEmptiedChunkOrRunStaysTheLargerOfTheLastTwo)
{
    // 320-byte blocks have runs of 16 pages, 10-KB blocks of 21, 40-KB blocks of 81; 100 bytes take a
    // chunk of 4 pages.
    const struct
    {
        std::size_t size;
        std::size_t pagesKept;
    } steps[] = {{300, 16}, {10000, 21}, {300, 21}, {40000, 21}, {100, 21}, {10000, 21}};
    void* tenKilobytes = nullptr;
    for (const auto& step : steps)
    {
        void* block = runs.Malloc(step.size);
        ASSERT_NE(block, nullptr) << step.size;
        if (step.size == 10000)
        {
            // The kept run serves its class again, cut from its front once more.
            EXPECT_TRUE(!tenKilobytes || block == tenKilobytes) << step.size;
            tenKilobytes = block;
        }
        runs.Free(block);
        EXPECT_EQ(own.PagesOwnedBy(&runs), step.pagesKept) << step.size;
        EXPECT_TRUE(runs.Validate()) << step.size;
    }
    runs.FreeAll();
    EXPECT_EQ(own.PagesOwnedBy(&runs), 0u);
}

TEST_F(PackedRunTest, ValidateFindsDamagedRuns)
{
    void* blocks[4];
    for (void*& block : blocks)
    {
        block = runs.Malloc(1000);
    }
    runs.Free(blocks[1]);
    runs.Free(blocks[2]);
    PackedRun* run = Run(blocks[0]);
    PackedBlockHeader* live = HeaderOf(blocks[0]);
    PackedBlockHeader* freed = HeaderOf(blocks[2]);
    ASSERT_TRUE(runs.Validate());
    const struct
    {
        const char* what;
        std::uint32_t* word;
        std::uint32_t value;
    } damages[] = {
        {"a listed block marked in use", &freed->magic, PackedBlockHeader::kMagic},
        {"a block's size changed", &live->usable, 2048},
        {"a live block marked free", &run->freeMap[0], Peek(&run->freeMap[0]) | 1u},
        {"a free block not marked", &run->freeMap[0], Peek(&run->freeMap[0]) & ~4u},
        {"a block marked free past those cut", &run->freeMap[0], Peek(&run->freeMap[0]) | 1u << run->carved},
        {"a count of blocks in use", &run->usedBlocks, 3},
        {"blocks cut past the run", &run->carved, run->capacity + 1},
        {"the end mark", &run->endMagic, 0},
    };
    for (const auto& damage : damages)
    {
        const std::uint32_t kept = Peek(damage.word);
        Poke(damage.word, damage.value);
        EXPECT_FALSE(runs.Validate()) << damage.what;
        Poke(damage.word, kept);
        EXPECT_TRUE(runs.Validate()) << damage.what;
    }
    for (int i : {0, 3})
    {
        runs.Free(blocks[i]);
    }
}

TEST_F(PackedRunTest, FreeingWhatIsNotALiveRunBlockIsFatal)
{
    const char* pattern = "PackedAllocator::Free\\(\\): Invalid or already freed block at address: 0x[0-9A-F]{8}";
    char* block = static_cast<char*>(runs.Malloc(1000));
    char* freed = static_cast<char*>(runs.Malloc(1000));
    runs.Free(freed);
    EXPECT_EXIT(runs.Free(freed), testing::ExitedWithCode(255), pattern);
    EXPECT_EXIT(runs.Realloc(freed, 2000), testing::ExitedWithCode(255), pattern);
    // The caller's bytes look like a block's header: the run's grid of blocks tells them apart.
    const PackedBlockHeader forged{PackedBlockHeader::kMagic, 64, 0, 0};
    std::memcpy(block + 64, &forged, sizeof forged);
    EXPECT_EXIT(runs.Free(block + 80), testing::ExitedWithCode(255), pattern);
    runs.Free(block);
    EXPECT_TRUE(runs.Validate());
}

TEST_F(PackedRunTest, NoPagesForARunWarnsAndGivesNull)
{
    DialogScript script;
    void* kept = runs.Malloc(1000);
    own.Exhaust();
    // The run of 1000-byte blocks still has room; one of another class has none.
    void* more = runs.Malloc(1000);
    EXPECT_NE(more, nullptr);
    EXPECT_EQ(runs.Malloc(5000), nullptr);
    const auto shown = script.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].text.find("Unable to find a suitable page for allocation! Size: 5000."), std::string::npos);
    // Moving to a class without a run fails and leaves the block where it was.
    Fill(kept, 1000, 9);
    EXPECT_EQ(runs.Realloc(kept, 5000), nullptr);
    EXPECT_TRUE(Holds(kept, 1000, 9));
    runs.Free(kept);
    runs.Free(more);
    EXPECT_TRUE(runs.Validate());
}

TEST_F(PackedRunTest, RandomUseKeepsContentsAndTheRunsConsistent)
{
    RandomUse(runs);
    runs.FreeAll();
    EXPECT_EQ(own.PagesOwnedBy(&runs), 0u);
}

} // namespace packedallocator_test
