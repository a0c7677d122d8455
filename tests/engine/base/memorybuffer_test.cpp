/*
 * Exercises the growing write buffer and the bounded read buffer. Each buffer is cleared before
 * its first use and released at the end. Writes add to length and enlarge the block when needed,
 * while reads advance position and fail without moving it when too few bytes are left.
 */
#include "engine/base/memorybuffer.h"

#include "Extern/Base/common/src/base/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ByteBuffer, FirstAppendGrowsBy256KBMoreThanAsked)
{
    MemoryWriteBuffer b;
    MemoryWriteBuffer_Clear(&b);
    const std::uint8_t one = 0x5A;
    MemoryWriteBuffer_Write(&b, &one, 1);
    EXPECT_EQ(b.capacity, 0x40001u);
    EXPECT_EQ(b.length, 1u);
    EXPECT_EQ(b.data[0], 0x5A);
    // Fits: no growth.
    std::vector<std::uint8_t> block(0x40000);
    // The block is written after one earlier byte, so its last byte lands at index 0x40000. The
    // total of 0x40001 bytes fills the first capacity exactly.
    block[0x3FFFF] = 7;
    MemoryWriteBuffer_Write(&b, block.data(), 0x40000);
    EXPECT_EQ(b.capacity, 0x40001u);
    // One more byte: size + n + 0x40000, contents kept.
    MemoryWriteBuffer_Write(&b, &one, 1);
    EXPECT_EQ(b.capacity, 0x40002u + 0x40000u);
    EXPECT_EQ(b.data[0], 0x5A);
    EXPECT_EQ(b.data[0x40000], 7);
    EXPECT_EQ(b.data[0x40001], 0x5A);
    MemoryWriteBuffer_Reset(&b);
    EXPECT_EQ(b.length, 0u);
    MemoryWriteBuffer_Release(&b);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.capacity, 0u);
}

TEST(ByteBuffer, AReservationPast4GBIsRefusedWithoutWrapping)
{
    MemoryWriteBuffer b;
    MemoryWriteBuffer_Clear(&b);
    const char text[] = "chunk";
    MemoryWriteBuffer_Write(&b, text, 5);
    const std::uint32_t capacity = b.capacity;
    // 5 + 0xFFFFFFF0 + 0x40000 wraps to a small number in 32 bits.
    EXPECT_THROW(MemoryWriteBuffer_Reserve(&b, 0xFFFFFFF0u), cvn::MemoryException);
    EXPECT_EQ(b.capacity, capacity);
    EXPECT_EQ(std::memcmp(b.data, text, 5), 0);
    MemoryWriteBuffer_Release(&b);
}

TEST(ReadBuffer, ReadsAreBoundedWithoutWrapAround)
{
    MemoryReadBuffer r;
    MemoryReadBuffer_Clear(&r);
    const std::uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryReadBuffer_Set(&r, bytes, 10);
    std::uint8_t out[10] = {};
    EXPECT_TRUE(MemoryReadBuffer_Read(&r, out, 4));
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(r.position, 4u);
    struct Case
    {
        // Position is 4 of 10, so 6 bytes are left and 7 is one too many. The huge counts would
        // wrap if added to the position: 4 + 0xFFFFFFFD gives 1, which looks in range. A read of 0
        // bytes succeeds.
        std::uint32_t n;
        bool ok;
    } cases[] = {{7, false}, {0xFFFFFFFFu, false}, {0xFFFFFFFDu, false}, {0u - 4u, false}, {0, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(MemoryReadBuffer_Read(&r, out, c.n), c.ok) << c.n;
        EXPECT_EQ(r.position, 4u);
    }
    EXPECT_TRUE(MemoryReadBuffer_Read(&r, out, 6));
    EXPECT_EQ(out[5], 9);
    EXPECT_EQ(r.position, 10u);
    EXPECT_FALSE(MemoryReadBuffer_Read(&r, out, 1));
    MemoryReadBuffer_Release(&r);
    EXPECT_EQ(r.data, nullptr);
}

TEST(ReadBuffer, ReserveDropsTheOldBytesAndAssignRestarts)
{
    MemoryReadBuffer r;
    MemoryReadBuffer_Clear(&r);
    MemoryReadBuffer_Reserve(&r, 16);
    EXPECT_EQ(r.capacity, 16u);
    std::uint8_t* first = r.data;
    // A smaller request keeps the existing block, so the pointer is unchanged.
    MemoryReadBuffer_Reserve(&r, 8);
    EXPECT_EQ(r.data, first);
    const char text[] = "a longer chunk body";
    // The text takes 20 bytes with its terminator, more than the 16 reserved. The block becomes
    // exactly that size, without the extra room the write buffer adds, and reading starts again at
    // 0.
    MemoryReadBuffer_Set(&r, text, sizeof text);
    EXPECT_EQ(r.capacity, sizeof text);
    EXPECT_EQ(r.length, sizeof text);
    EXPECT_EQ(r.position, 0u);
    char out[sizeof text];
    EXPECT_TRUE(MemoryReadBuffer_Read(&r, out, sizeof text));
    EXPECT_STREQ(out, text);
    MemoryReadBuffer_Release(&r);
}
