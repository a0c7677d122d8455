/*
 * Checks the library's memory functions: aligned blocks through allocation, growth, shrinking and
 * release, plain blocks from the engine allocator, and the move, set and copy helpers. Contents
 * are checked after resizing, and null and zero sizes are tried as well.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sndmemory_test
{
bool AlignedTo(const void* p, std::uintptr_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(SndMemory, AlignedBlocksKeepSizeAndAlignmentThroughRealloc)
{
    for (std::uint32_t alignment : {4u, 8u, 16u, 32u, 64u})
    {
        auto* block = static_cast<unsigned char*>(SND_fn_pvMallocSndAligned(40, alignment));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(AlignedTo(block, alignment)) << alignment;
        for (int i = 0; i < 40; ++i)
        {
            block[i] = static_cast<unsigned char>(i);
        }
        auto* grown = static_cast<unsigned char*>(SND_fn_pvReAllocSndAligned(block, 100, alignment));
        EXPECT_TRUE(AlignedTo(grown, alignment)) << alignment;
        for (int i = 0; i < 40; ++i)
        {
            EXPECT_EQ(grown[i], i);
        }
        auto* shrunk = static_cast<unsigned char*>(SND_fn_pvReAllocSndAligned(grown, 10, alignment));
        EXPECT_TRUE(AlignedTo(shrunk, alignment));
        // Index 9 is the last byte that the shrunk block of 10 still holds.
        EXPECT_EQ(shrunk[9], 9);
        // Resizing to 0 returns null, so the test has no block left to release.
        EXPECT_EQ(SND_fn_pvReAllocSndAligned(shrunk, 0, alignment), nullptr);
    }
}

TEST(SndMemory, ZeroSizesAndNull)
{
    EXPECT_EQ(SND_fn_pvMallocSndAligned(0, 16), nullptr);
    SND_fn_vFreeSndAligned(nullptr, 0);
    SND_fn_vFreeSnd(nullptr);
    // Resizing a null block acts as a fresh allocation.
    void* fresh = SND_fn_pvReAllocSndAligned(nullptr, 8, 16);
    EXPECT_TRUE(AlignedTo(fresh, 16));
    SND_fn_vFreeSndAligned(fresh, 0);
}

TEST(SndMemory, MoveHandlesOverlapAndSetUsesTheLowByte)
{
    char text[] = "abcdefgh";
    // Source and target overlap by three bytes. A plain forward copy would read bytes it had just
    // overwritten and give "abababah".
    SND_fn_vMemMoveSnd(text + 2, text, 5);
    EXPECT_STREQ(text, "ababcdeh");
    unsigned char bytes[7];
    SND_fn_vMemsetSnd(bytes, 0x1234, sizeof bytes);
    for (unsigned char b : bytes)
    {
        EXPECT_EQ(b, 0x34);
    }
    char copy[8] = {};
    // Seven bytes leave out the terminator; the zeroed eighth byte of the buffer ends the string.
    SND_fn_vMemCopySnd(copy, "seven!!", 7);
    EXPECT_STREQ(copy, "seven!!");
}

TEST(SndMemory, PlainBlocksComeFromTheEngineAllocator)
{
    void* block = SND_fn_pvMallocSnd_Real(24, 99);
    ASSERT_NE(block, nullptr);
    // An address below 4 GiB is what marks the block as the engine allocator's.
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(block), std::uintptr_t{1} << 32);
    block = SND_fn_pvReAllocSnd(block, 4096);
    std::memset(block, 1, 4096);
    SND_fn_vFreeSnd(block);
}

} // namespace sndmemory_test
