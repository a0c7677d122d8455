#include "Extern/Base/common/src/base/memory/packedallocator.h"

#include "Extern/Base/common/src/base/exception.h"

#include "tests/base/allocator_fixture.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace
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
} // namespace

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
        // Requests up to 64 KB are rounded; a freed block that is close to a cached size stays in use for its
        // chunk, in this thread's cache, and serves the next request of that size.
        PackedChunk* chunk = Chunk(block);
        const std::uint32_t used = chunk->usedBlocks;
        keeping.Free(block);
        EXPECT_EQ(chunk->usedBlocks == used, c.cached) << c.size;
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
    const char* pattern =
        "PackedAllocator::Free\\(\\): Invalid or already freed block at address: 0x[0-9A-F]{8}";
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
    for (std::size_t size : {PackedAllocator::kMaxRequest + 1, std::size_t{0xFFFFFFFF},
                             (std::size_t{1} << 32) + 16, SIZE_MAX - 14, SIZE_MAX})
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
    const std::size_t sizes[] = {20000, PackedAllocator::kMaxRequest + 1, 0xFFFFFFF0u, 0xFFFFFFFFu,
                                 ~std::size_t{0}};
    for (std::size_t size : sizes)
    {
        EXPECT_EQ(packed.Malloc(size), nullptr) << size;
    }
    const auto shown = script.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text,
              "PackedAllocator::Malloc(): Unable to find a suitable page for allocation! Size: "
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
    const char* pattern =
        "PackedAllocator::Free\\(\\): Invalid or already freed block at address: 0x[0-9A-F]{8}";
    EXPECT_EXIT(packed.Free(block + 16), testing::ExitedWithCode(255), pattern);
    EXPECT_EXIT(packed.Free(block + 8), testing::ExitedWithCode(255), pattern);
    PackedAllocator other("Other", 256, own.pages);
    EXPECT_EXIT(other.Free(block), testing::ExitedWithCode(255), pattern);
    packed.Free(block);
    EXPECT_EXIT(packed.Free(block), testing::ExitedWithCode(255), pattern);
    packed.Free(keep);
}
