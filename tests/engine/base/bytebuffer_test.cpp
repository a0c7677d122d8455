/*
 * Checks the growing byte buffer that is appended to and the read buffer that is filled once and
 * consumed through a cursor. The append tests follow capacity through one growth after another,
 * then ask for a size that does not fit in 32 bits. The read tests move the cursor to the exact
 * end and try lengths that would wrap when added to it. Each buffer goes through Init before use
 * and Free at the end.
 */
#include "engine/base/bytebuffer.h"

#include "Extern/Base/common/src/base/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ByteBuffer, FirstAppendGrowsBy256KBMoreThanAsked)
{
    MEM_ByteBuffer b;
    MEM_ByteBuffer_Init(&b);
    const std::uint8_t one = 0x5A;
    MEM_ByteBuffer_Append(&b, &one, 1);
    // Size 0 + 1 asked + 0x40000 spare = 0x40001.
    EXPECT_EQ(b.capacity, 0x40001u);
    EXPECT_EQ(b.size, 1u);
    EXPECT_EQ(b.data[0], 0x5A);
    // Fits: no growth.
    std::vector<std::uint8_t> block(0x40000);
    // Marks the block's last byte, which lands at index 0x40000 behind the first byte and shows
    // below that growth copied the contents to their end.
    block[0x3FFFF] = 7;
    MEM_ByteBuffer_Append(&b, block.data(), 0x40000);
    EXPECT_EQ(b.capacity, 0x40001u);
    // One more byte: size + n + 0x40000, contents kept.
    MEM_ByteBuffer_Append(&b, &one, 1);
    EXPECT_EQ(b.capacity, 0x40002u + 0x40000u);
    EXPECT_EQ(b.data[0], 0x5A);
    EXPECT_EQ(b.data[0x40000], 7);
    EXPECT_EQ(b.data[0x40001], 0x5A);
    MEM_ByteBuffer_Reset(&b);
    EXPECT_EQ(b.size, 0u);
    MEM_ByteBuffer_Free(&b);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.capacity, 0u);
}

TEST(ByteBuffer, AReservationPast4GBIsRefusedWithoutWrapping)
{
    MEM_ByteBuffer b;
    MEM_ByteBuffer_Init(&b);
    const char text[] = "chunk";
    MEM_ByteBuffer_Append(&b, text, 5);
    // The append left 0x40005 here. The wrapped sum would be 0x3FFF5, which is smaller and would
    // pass for a request that already fits.
    const std::uint32_t capacity = b.capacity;
    // 5 + 0xFFFFFFF0 + 0x40000 wraps to a small number in 32 bits.
    EXPECT_THROW(MEM_ByteBuffer_Reserve(&b, 0xFFFFFFF0u), cvn::MemoryException);
    EXPECT_EQ(b.capacity, capacity);
    EXPECT_EQ(std::memcmp(b.data, text, 5), 0);
    MEM_ByteBuffer_Free(&b);
}

TEST(ReadBuffer, ReadsAreBoundedWithoutWrapAround)
{
    MEM_ReadBuffer r;
    MEM_ReadBuffer_Init(&r);
    const std::uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MEM_ReadBuffer_Assign(&r, bytes, 10);
    std::uint8_t out[10] = {};
    EXPECT_TRUE(MEM_ReadBuffer_Read(&r, out, 4));
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(r.cursor, 4u);
    struct Case
    {
        std::uint32_t n;
        bool ok;
    } cases[] = {{7, false}, {0xFFFFFFFFu, false}, {0xFFFFFFFDu, false}, {0u - 4u, false}, {0, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(MEM_ReadBuffer_Read(&r, out, c.n), c.ok) << c.n;
        EXPECT_EQ(r.cursor, 4u);
    }
    EXPECT_TRUE(MEM_ReadBuffer_Read(&r, out, 6));
    EXPECT_EQ(out[5], 9);
    EXPECT_EQ(r.cursor, 10u);
    EXPECT_FALSE(MEM_ReadBuffer_Read(&r, out, 1));
    MEM_ReadBuffer_Free(&r);
    EXPECT_EQ(r.data, nullptr);
}

TEST(ReadBuffer, ReserveDropsTheOldBytesAndAssignRestarts)
{
    MEM_ReadBuffer r;
    MEM_ReadBuffer_Init(&r);
    MEM_ReadBuffer_Reserve(&r, 16);
    EXPECT_EQ(r.capacity, 16u);
    std::uint8_t* first = r.data;
    MEM_ReadBuffer_Reserve(&r, 8);
    // A smaller request keeps the same allocation.
    EXPECT_EQ(r.data, first);
    const char text[] = "a longer chunk body";
    MEM_ReadBuffer_Assign(&r, text, sizeof text);
    // Twenty bytes with the terminator, and no spare room as in the appending buffer. The
    // terminator is also what lets the copy be compared as a string.
    EXPECT_EQ(r.capacity, sizeof text);
    EXPECT_EQ(r.size, sizeof text);
    EXPECT_EQ(r.cursor, 0u);
    char out[sizeof text];
    EXPECT_TRUE(MEM_ReadBuffer_Read(&r, out, sizeof text));
    EXPECT_STREQ(out, text);
    MEM_ReadBuffer_Free(&r);
}
