#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "tests/base/allocator_fixture.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace poolallocator_test
{
class PoolTest : public testing::Test
{
protected:
    OwnPages own;
    PoolAllocator pool{own.pages};
};

constexpr const char* kNoPageWarning =
    "PoolAllocator::Malloc(): Unable to find a suitable page for allocation! Size: %zu. Returning NULL.";

std::string NoPageWarning(std::size_t size)
{
    char text[160];
    std::snprintf(text, sizeof text, kNoPageWarning, size);
    return text;
}

TEST_F(PoolTest, SizesMapToSixteenByteClasses)
{
    const struct
    {
        std::size_t size;
        std::uint32_t blockSize;
        std::uint32_t capacity;
    } cases[] = {{1, 16, 254},   {16, 16, 254},  {17, 32, 127},  {32, 32, 127}, {33, 48, 84},
                 {100, 112, 36}, {241, 256, 15}, {256, 256, 15}, {0, 16, 254}};
    for (const auto& c : cases)
    {
        void* block = pool.Malloc(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        const PoolPage page = ReadPoolPage(block);
        EXPECT_EQ(page.blockSize, c.blockSize) << c.size;
        EXPECT_EQ(page.capacity, c.capacity) << c.size;
        EXPECT_EQ(page.magic, PoolPage::kMagic);
        EXPECT_EQ(page.endMagic, PoolPage::kEndMagic);
        std::memset(block, 0x5A, c.size);
        pool.Free(block);
    }
    for (std::size_t size : {std::size_t{257}, std::size_t{0xFFFFFFF1}, ~std::size_t{0}})
    {
        EXPECT_EQ(pool.Malloc(size), nullptr) << size;
    }
}

TEST_F(PoolTest, A16BytePageHolds254BlocksInARow)
{
    std::vector<char*> blocks;
    for (int i = 0; i < 254; ++i)
    {
        blocks.push_back(static_cast<char*>(pool.Malloc(16)));
    }
    const auto page = reinterpret_cast<std::uintptr_t>(blocks[0]) & ~std::uintptr_t{4095};
    for (int i = 0; i < 254; ++i)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]), page + 32 + 16 * i);
    }
    EXPECT_EQ(ReadPoolPage(blocks[0]).used, 254u);
    EXPECT_EQ(ReadPoolPage(blocks[0]).freeHead, 0u);
    char* next = static_cast<char*>(pool.Malloc(16));
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(next) & ~std::uintptr_t{4095}, page);
}

TEST_F(PoolTest, AFullPageWithOneFreeBlockWaitsBehindThePartialPages)
{
    std::vector<void*> first;
    for (int i = 0; i < 254; ++i)
    {
        first.push_back(pool.Malloc(16));
    }
    void* second = pool.Malloc(16); // a new page, now the only partial one
    pool.Free(first[100]);
    // The second page serves first, until it is full too.
    for (int i = 1; i < 254; ++i)
    {
        void* block = pool.Malloc(16);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{4095},
                  reinterpret_cast<std::uintptr_t>(second) & ~std::uintptr_t{4095});
    }
    EXPECT_EQ(pool.Malloc(16), first[100]);
}

TEST_F(PoolTest, FreeingTheLastBlockGivesThePageBack)
{
    void* a = pool.Malloc(48);
    void* b = pool.Malloc(48);
    EXPECT_EQ(own.pages.Entry(a)->State(), MEM_kPageInUse);
    pool.Free(a);
    EXPECT_EQ(own.pages.Entry(b)->State(), MEM_kPageInUse);
    pool.Free(b);
    EXPECT_NE(own.pages.Entry(a)->State(), MEM_kPageInUse);
    EXPECT_EQ(own.native.releases.size(), 1u);
}

TEST_F(PoolTest, ReallocKeepsOrMovesByTheClassRule)
{
    const struct
    {
        std::size_t from;
        std::size_t to;
        bool kept;
        std::uint32_t blockSize;
    } cases[] = {
        {64, 40, true, 64},    {64, 16, false, 16},    {16, 1, true, 16},  {32, 200, false, 208}, {48, 24, true, 48},
        {256, 128, true, 256}, {256, 112, false, 112}, {64, 64, true, 64}, {64, 65, false, 80},   {16, 0, true, 16},
    };
    for (const auto& c : cases)
    {
        void* block = pool.Malloc(c.from);
        Fill(block, c.from, 7);
        void* moved = pool.Realloc(block, c.to);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved == block, c.kept) << c.from << " -> " << c.to;
        EXPECT_EQ(ReadPoolPage(moved).blockSize, c.blockSize) << c.from << " -> " << c.to;
        EXPECT_TRUE(Holds(moved, std::min(c.from, c.to), 7)) << c.from << " -> " << c.to;
        pool.Free(moved);
    }
    void* block = pool.Malloc(100);
    EXPECT_EQ(pool.Realloc(block, 257), nullptr);
    EXPECT_EQ(pool.Realloc(nullptr, 20) != nullptr, true);
    pool.Free(block);
}

TEST_F(PoolTest, ReallocWithoutAPageFailsToGrowAndKeepsWhenShrinking)
{
    DialogScript script;
    std::vector<void*> full;
    for (int i = 0; i < 63; ++i)
    {
        full.push_back(pool.Malloc(64)); // one full page of class 3, and nothing partial anywhere
    }
    Fill(full[0], 64, 3);
    own.Exhaust();
    EXPECT_EQ(pool.Realloc(full[0], 200), nullptr);
    EXPECT_EQ(pool.Realloc(full[0], 16), full[0]);
    EXPECT_TRUE(Holds(full[0], 64, 3));
    const auto shown = script.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text.substr(0, shown[0].text.find('\n')), NoPageWarning(200));
}

TEST_F(PoolTest, WithoutPagesALargerClassPartialPageServes)
{
    DialogScript script;
    const MEM_LiveCount before = pool.LiveCount();
    void* sixtyFour = pool.Malloc(64);
    own.Exhaust();
    void* small = pool.Malloc(10);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ReadPoolPage(small).blockSize, 64u);
    // Counted as the block it got, which is what its free takes off.
    EXPECT_EQ(pool.LiveCount().bytes, before.bytes + 128);
    EXPECT_TRUE(script.Shown().empty());
    // Nothing larger than 256-byte classes: the warning, then NULL.
    EXPECT_EQ(pool.Malloc(250), nullptr);
    const auto shown = script.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_EQ(shown[0].text,
              NoPageWarning(250) + "\n\nFilename: poolallocator\nLineNo: 136\n\nPress 'Retry' to debug\n");
    pool.Free(small);
    pool.Free(sixtyFour);
    EXPECT_EQ(pool.LiveCount().blocks, before.blocks);
    EXPECT_EQ(pool.LiveCount().bytes, before.bytes);
}

TEST_F(PoolTest, FreeAllGivesEveryPageBack)
{
    for (int i = 0; i < 2000; ++i)
    {
        pool.Malloc(1 + i % 256);
    }
    pool.FreeAll();
    // Every region but the owner table's went back, and no block is counted live.
    EXPECT_EQ(own.native.releases.size(), own.native.commits.size());
    EXPECT_EQ(pool.LiveCount().blocks, 0);
    EXPECT_EQ(pool.LiveCount().bytes, 0);
    void* again = pool.Malloc(32);
    EXPECT_NE(again, nullptr);
    pool.Free(again);
}

TEST_F(PoolTest, MoveToCopiesIntoTheTargetAndFreesHere)
{
    PoolAllocator other(own.pages);
    void* block = pool.Malloc(48);
    Fill(block, 48, 9);
    void* moved = pool.MoveTo(&other, block, 100);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(own.pages.FindOwner(moved), &other);
    EXPECT_TRUE(Holds(moved, 48, 9));
    EXPECT_NE(own.pages.Entry(block)->State(), MEM_kPageInUse);
    other.Free(moved);
}

TEST_F(PoolTest, FreeingWhatIsNotALiveBlockIsFatal)
{
    char* block = static_cast<char*>(pool.Malloc(32));
    char* keep = static_cast<char*>(pool.Malloc(32));
    const char* pattern = "PoolAllocator::Free\\(\\): Invalid or already freed block at address: 0x[0-9A-F]{8}";
    EXPECT_EXIT(pool.Free(block + 8), testing::ExitedWithCode(255), pattern);
    EXPECT_EXIT(pool.Free(block - 64), testing::ExitedWithCode(255), pattern);
    PoolAllocator other(own.pages);
    EXPECT_EXIT(other.Free(block), testing::ExitedWithCode(255), pattern);
    pool.Free(block);
    EXPECT_EXIT(pool.Free(block), testing::ExitedWithCode(255), pattern);
    EXPECT_EXIT(pool.Realloc(block, 20), testing::ExitedWithCode(255), pattern);
    pool.Free(keep);
}

// A block freed into this thread's cache would come straight back twice: the second free must be caught
// there too, in every build; a block handed out again is live again.
using PoolDoubleFreeTest = CachedAllocatorsTest;

TEST_F(PoolDoubleFreeTest, IsFatalThroughTheThreadCacheAndThePages)
{
    const char* pattern = "PoolAllocator::Free\\(\\): Invalid or already freed block";
    for (std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{40}, std::size_t{256}})
    {
        void* keep = pool.Malloc(size);
        void* block = pool.Malloc(size);
        pool.Free(block);
        EXPECT_EXIT(pool.Free(block), testing::ExitedWithCode(255), pattern) << size;
        void* again = pool.Malloc(size);
        ASSERT_EQ(again, block) << size;
        pool.Free(again);
        // Eighty frees overflow the magazine: the older half goes back to the pages, still tagged.
        std::vector<void*> blocks;
        for (int i = 0; i < 80; ++i)
        {
            blocks.push_back(pool.Malloc(size));
        }
        for (void* b : blocks)
        {
            pool.Free(b);
        }
        EXPECT_EXIT(pool.Free(blocks.front()), testing::ExitedWithCode(255), pattern) << size;
        EXPECT_EXIT(pool.Free(blocks.back()), testing::ExitedWithCode(255), pattern) << size;
        pool.Free(keep);
    }
}

// Live data that happens to hold the tag of a freed block at another address is not taken for it.
TEST_F(PoolTest, LiveDataLikeATagIsNoFreedBlock)
{
    auto* block = static_cast<std::uint64_t*>(pool.Malloc(16));
    block[1] = kPoolFreedTag;
    pool.Free(block);
    auto* again = static_cast<std::uint64_t*>(pool.Malloc(16));
    ASSERT_EQ(again, block);
    again[1] = kPoolFreedTag ^ (reinterpret_cast<std::uintptr_t>(again) + 16);
    pool.Free(again);
}

// Data read from a file may hold, at a live block's tag place, the tag word keyed with the block's own
// address alone (a fuzzed material level's flags did). No build takes that block for a freed one: the
// sanitizer build knows a live block from its poison, the others key the tag with a secret of the process.
// A real second free stays fatal.
TEST_F(PoolTest, LiveDataHoldingTheUnkeyedTagIsFreed)
{
    for (std::size_t size : {std::size_t{16}, std::size_t{48}, std::size_t{256}})
    {
        auto* block = static_cast<std::uint64_t*>(pool.Malloc(size));
        block[1] = kPoolFreedTag ^ reinterpret_cast<std::uintptr_t>(block);
        pool.Free(block);
        EXPECT_EXIT(pool.Free(block), testing::ExitedWithCode(255), "Invalid or already freed block") << size;
    }
}

} // namespace poolallocator_test
