/*
 * Runs the LOA cursor readers over a known byte pattern and compares the bytes they produce and
 * how far they move the cursor. Rows() is the table of expectations and Check() plays one row on a
 * fresh cursor; the first test walks the table in direct mode, then calls BeginSpeedMode() and
 * walks it again. Later tests cover the end of the data, null destinations and LOA_ByteSwap, which
 * is shared state that a test has to clear after setting it. Expected integers are little-endian:
 * the bytes 0, 1, 2, 3 read as 0x03020100 unless the swap flag is set.
 */
#include "engine/loading/readers.h"

#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"
#include "tests/engine/loading/loader_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tvm_tools;

namespace readers_test
{
using Out = std::vector<std::uint8_t>;

// The bytes 0, 1, 2... that every reader reads from.
Out Pattern()
{
    // 300 bytes leave room for the longest advance, 228. Values wrap after 255, so byte 256 is 0
    // again; the expectations stay below that point.
    Out bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

// The end is exclusive: Slice(20, 92) is 72 bytes, starting with 20. Both bounds must lie within
// the 300 bytes, with from no greater than to.
Out Slice(std::size_t from, std::size_t to)
{
    const Out all = Pattern();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to)};
}

Out Cat(std::initializer_list<Out> parts)
{
    Out all;
    for (const Out& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Copies the object's raw memory, padding included. For an array argument T is the array type, so
// a float[4] gives 16 bytes. A smaller size leaves the object's tail out of the comparison; a
// larger one would read past it.
template <class T> Out BytesOf(const T& value, std::size_t size = sizeof(T))
{
    Out out(size);
    std::memcpy(out.data(), &value, size);
    return out;
}

using Run = std::function<Out(LOA_Cursor*, int flags)>;

// What one run must give: the bytes of the result or destination, and how far cursor.at has moved
// from the start of the pattern.
struct Expect
{
    Out out;
    std::ptrdiff_t advance;
};

// run hides the readers' differing signatures: it calls one with the given flags and hands back
// the result as raw bytes.
struct Row
{
    const char* reader;
    Run run;
    Expect direct;      // direct mode, either flag
    Expect speed;       // speed mode, flag 0
    Expect speedAbsent; // speed mode, flag 2
};

Out Zero(std::size_t n)
{
    return Out(n, 0);
}

// Destinations filled with 0xEE beforehand show which bytes a reader leaves alone. Under the
// absent flag in speed mode the readers split in two: LOA_ReadIntTo and the vector, matrix, stream
// header and small record readers take no notice of it, while the others leave the cursor where it
// is.
std::vector<Row> Rows()
{
    const Out named = Cat({Slice(0, 37), Zero(1)});
    // The cursor passes all 6 bytes, but the last one is replaced by the terminator, so 5
    // characters remain.
    const Out string6 = Cat({Slice(0, 5), Zero(1)});
    return {
        {"LOA_ReadInt",
         [](LOA_Cursor* c, int f) { return BytesOf(LOA_ReadInt(c, f)); },
         {Slice(0, 4), 4},
         {Slice(0, 4), 4},
         {Zero(4), 0}},
        {"LOA_ReadShort",
         [](LOA_Cursor* c, int f) { return BytesOf(LOA_ReadShort(c, f)); },
         {Slice(0, 2), 2},
         {Slice(0, 2), 2},
         {Zero(2), 0}},
        {"LOA_ReadByte",
         [](LOA_Cursor* c, int f) { return BytesOf(LOA_ReadByte(c, f)); },
         {Slice(0, 1), 1},
         {Slice(0, 1), 1},
         {Zero(1), 0}},
        {"LOA_ReadFloat",
         [](LOA_Cursor* c, int f) { return BytesOf(LOA_ReadFloat(c, f)); },
         {Slice(0, 4), 4},
         {Slice(0, 4), 4},
         {Zero(4), 0}},
        {"LOA_ReadIntTo",
         [](LOA_Cursor* c, int f)
         {
             std::uint32_t v = 0xEEEEEEEE;
             LOA_ReadIntTo(c, &v, f);
             return BytesOf(v);
         },
         {Slice(0, 4), 4},
         {Slice(0, 4), 4},
         {Slice(0, 4), 4}},
        {"LOA_ReadData",
         [](LOA_Cursor* c, int f)
         {
             // With the absent flag in speed mode the 7 bytes are still copied although the cursor
             // stays put, so the next read starts at the same byte.
             Out v(7, 0xEE);
             LOA_ReadData(c, v.data(), 7, f);
             return v;
         },
         {Slice(0, 7), 7},
         {Slice(0, 7), 7},
         {Slice(0, 7), 0}},
        {"LOA_ReadString",
         [](LOA_Cursor* c, int f)
         {
             Out v(6, 0xEE);
             LOA_ReadString(c, reinterpret_cast<char*>(v.data()), 6, f);
             return v;
         },
         {string6, 6},
         {string6, 6},
         {string6, 0}},
        {"LOA_ReadVector",
         [](LOA_Cursor* c, int f)
         {
             MATH_Vector v;
             LOA_ReadVector(c, &v, f);
             return BytesOf(v);
         },
         {Slice(0, 12), 12},
         {Slice(0, 12), 12},
         {Slice(0, 12), 12}},
        {"LOA_ReadVector4",
         [](LOA_Cursor* c, int f)
         {
             float v[4];
             LOA_ReadVector4(c, v, f);
             return BytesOf(v);
         },
         {Slice(0, 16), 16},
         {Slice(0, 16), 16},
         {Slice(0, 16), 16}},
        {"LOA_ReadMatrix",
         [](LOA_Cursor* c, int f)
         {
             MATH_Matrix v;
             // The reader fills 68 bytes; the 12 after them must still hold 0xEE, which makes the
             // compared object 80 bytes.
             std::memset(&v, 0xEE, sizeof v);
             LOA_ReadMatrix(c, &v, f);
             return BytesOf(v);
         },
         {Cat({Slice(0, 68), Out(12, 0xEE)}), 68},
         {Cat({Slice(0, 68), Out(12, 0xEE)}), 68},
         {Cat({Slice(0, 68), Out(12, 0xEE)}), 68}},
        {"LOA_ReadShortByteByte",
         [](LOA_Cursor* c, int f)
         {
             LOA_ShortByteByte v;
             LOA_ReadShortByteByte(c, &v, f);
             return BytesOf(v);
         },
         {Slice(0, 4), 4},
         {Slice(0, 4), 4},
         {Slice(0, 4), 4}},
        {"LOA_ReadThreeShorts",
         [](LOA_Cursor* c, int f)
         {
             std::uint16_t v[3];
             LOA_ReadThreeShorts(c, v, f);
             return BytesOf(v);
         },
         {Slice(0, 6), 6},
         {Slice(0, 6), 6},
         {Slice(0, 6), 6}},
        {"LOA_ReadIntShortByteByte",
         [](LOA_Cursor* c, int f)
         {
             LOA_IntShortByteByte v;
             LOA_ReadIntShortByteByte(c, &v, f);
             return BytesOf(v);
         },
         {Slice(0, 8), 8},
         {Slice(0, 8), 8},
         {Slice(0, 8), 8}},
        {"LOA_ReadNamedPair",
         [](LOA_Cursor* c, int f)
         {
             LOA_NamedPair v;
             std::memset(&v, 0xEE, sizeof v);
             LOA_ReadNamedPair(c, &v, f);
             // Only the first 38 bytes are compared. Direct mode moves 40, two more than are kept;
             // speed mode moves just the 38. With the absent flag the leading 8 bytes become zero,
             // and the 30-byte string is still filled from the unmoved cursor: bytes 0 to 28, then
             // the terminator.
             return BytesOf(v, 38);
         },
         {named, 40},
         {named, 38},
         {Cat({Zero(8), Slice(0, 29), Zero(1)}), 0}},
        {"LOA_ReadTranslationRecord",
         [](LOA_Cursor* c, int f)
         {
             LOA_TranslationRecord v;
             // Direct mode keeps bytes 0 to 15 and 20 to 91, 16 + 72 = 88, and moves past 228. In
             // speed mode the 88 bytes lie together, so none are left out.
             std::memset(&v, 0xEE, sizeof v);
             LOA_ReadTranslationRecord(c, &v, f);
             return BytesOf(v);
         },
         {Cat({Slice(0, 16), Slice(20, 92)}), 228},
         {Slice(0, 88), 88},
         {Zero(88), 0}},
        {"LOA_ReadStreamHeader",
         [](LOA_Cursor* c, int f)
         {
             LOA_StreamHeader v;
             LOA_ReadStreamHeader(c, &v, f);
             return BytesOf(v);
         },
         {Slice(0, 12), 12},
         {Slice(0, 12), 12},
         {Slice(0, 12), 12}},
    };
}

// Every call makes its own cursor over the whole pattern, so one row cannot disturb the next, and
// no row may end in an overrun.
void Check(const Row& row, int flags, const Expect& expect, const char* mode)
{
    const Out pattern = Pattern();
    LOA_Cursor cursor = LOA_MakeCursor(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
    const Out out = row.run(&cursor, flags);
    EXPECT_EQ(out, expect.out) << row.reader << " " << mode << " flags " << flags;
    EXPECT_EQ(cursor.at - pattern.data(), expect.advance) << row.reader << " " << mode << " flags " << flags;
    EXPECT_EQ(cursor.overrun, 0) << row.reader;
}

class ReadersTest : public LoaderTest
{
protected:
    // Speed mode needs a streamed bin.
    void BeginSpeedMode()
    {
        // The key in fatBlocks is the one passed to LOA_BeginSpeedMode, and the two must stay
        // equal. The content hardly matters, since the tests read from their own buffers.
        BigArchive archive;
        archive.bins = {{{{0x01000001, Bytes("x"), {}, 0}}, {BlockMode::Lzo}, kMaxBlockSize, false}};
        archive.fatBlocks = {{{0xFD000001, BinTarget(0)}}};
        ASSERT_TRUE(Open(archive));
        LOA_BeginSpeedMode(0xFD000001);
        ASSERT_TRUE(LOA_IsSpeedMode());
    }
};

// Direct rows come first because nothing in the test leaves speed mode once it has begun.
// row.direct serves both flag values: outside speed mode the absent flag changes nothing.
TEST_F(ReadersTest, EachReaderInEachModeWithAndWithoutTheStreamedAbsentFlag)
{
    for (const Row& row : Rows())
    {
        Check(row, 0, row.direct, "direct");
        Check(row, LOA_kStreamedAbsent, row.direct, "direct");
    }
    BeginSpeedMode();
    for (const Row& row : Rows())
    {
        Check(row, 0, row.speed, "speed");
        Check(row, LOA_kStreamedAbsent, row.speedAbsent, "speed");
    }
}

// In speed mode a field absent from the streamed form may be the item's last: skipping it at the very end
// of the item neither overruns nor moves, and a destination gets zeros.
TEST_F(ReadersTest, AnAbsentFieldAtTheEndOfTheItemIsNoOverrun)
{
    BeginSpeedMode();
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    LOA_Cursor cursor = LOA_MakeCursor(bytes, 4);
    // Takes all 4 bytes, so the cursor stands exactly at the end for the two absent reads.
    LOA_ReadInt(&cursor, 0);
    LOA_ReadData(&cursor, nullptr, 256, LOA_kStreamedAbsent);
    std::uint8_t destination[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    LOA_ReadData(&cursor, destination, 8, LOA_kStreamedAbsent);
    EXPECT_EQ(cursor.overrun, 0);
    EXPECT_EQ(cursor.at, bytes + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(destination, destination + 8), std::vector<std::uint8_t>(8, 0));
}

// A null destination still moves the cursor as far as a real one would, so the numbers match those
// in Rows(): a named pair takes 40 bytes in direct mode, 38 in speed mode and 0 when absent.
TEST_F(ReadersTest, NullDestinationsMovePastTheirRecordUnlessSkipped)
{
    const Out pattern = Pattern();
    struct Case
    {
        const char* reader;
        std::function<void(LOA_Cursor*, int)> run;
        std::ptrdiff_t direct;
        std::ptrdiff_t speed;
        std::ptrdiff_t speedAbsent;
    };
    const Case cases[] = {
        {"LOA_ReadIntTo", [](LOA_Cursor* c, int f) { LOA_ReadIntTo(c, nullptr, f); }, 4, 4, 4},
        {"LOA_ReadData", [](LOA_Cursor* c, int f) { LOA_ReadData(c, nullptr, 9, f); }, 9, 9, 0},
        {"LOA_ReadString", [](LOA_Cursor* c, int f) { LOA_ReadString(c, nullptr, 9, f); }, 9, 9, 0},
        {"LOA_ReadMatrix", [](LOA_Cursor* c, int f) { LOA_ReadMatrix(c, nullptr, f); }, 68, 68, 68},
        {"LOA_ReadNamedPair", [](LOA_Cursor* c, int f) { LOA_ReadNamedPair(c, nullptr, f); }, 40, 38, 0},
        {"LOA_ReadTranslationRecord", [](LOA_Cursor* c, int f) { LOA_ReadTranslationRecord(c, nullptr, f); }, 228, 88,
         0},
    };
    // The mode is whichever is on at the time of the call, so the same lambda serves before and
    // after BeginSpeedMode().
    auto advance = [&](const Case& c, int flags)
    {
        LOA_Cursor cursor = LOA_MakeCursor(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
        c.run(&cursor, flags);
        return cursor.at - pattern.data();
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(advance(c, 0), c.direct) << c.reader;
    }
    BeginSpeedMode();
    for (const Case& c : cases)
    {
        EXPECT_EQ(advance(c, 0), c.speed) << c.reader;
        EXPECT_EQ(advance(c, LOA_kStreamedAbsent), c.speedAbsent) << c.reader;
    }
}

// Ten bytes hold two ints. The third needs 4 bytes with 2 left, so it gives 0, sets overrun and
// leaves the cursor at 8, where the later reads leave it too.
TEST_F(ReadersTest, ReadingPastTheEndGivesZeroAndStaysOverrun)
{
    const Out pattern = Pattern();
    LOA_Cursor cursor = LOA_MakeCursor(pattern.data(), 10);
    EXPECT_EQ(LOA_ReadInt(&cursor, 0), 0x03020100u);
    EXPECT_EQ(LOA_ReadInt(&cursor, 0), 0x07060504u);
    EXPECT_EQ(LOA_ReadInt(&cursor, 0), 0u); // two bytes left
    EXPECT_EQ(cursor.overrun, 1);
    EXPECT_EQ(cursor.at - pattern.data(), 8);
    EXPECT_EQ(LOA_ReadByte(&cursor, 0), 0); // stays overrun although one byte would fit
    MATH_Matrix matrix;
    // Filled first, so the zeros checked below prove that a failed read clears its destination.
    std::memset(&matrix, 0xEE, sizeof matrix);
    LOA_ReadMatrix(&cursor, &matrix, 0);
    EXPECT_EQ(matrix.m[0][0], 0.0f);
    EXPECT_EQ(matrix.flags, 0u);
    char text[4] = "abc";
    LOA_ReadString(&cursor, text, 4, 0);
    EXPECT_EQ(std::string(text), "");
    EXPECT_EQ(cursor.at - pattern.data(), 8);

    // A string of no bytes writes nothing.
    LOA_Cursor other = LOA_MakeCursor(pattern.data(), 10);
    // The terminator goes into the last of the given bytes, and a size of 0 has no such byte.
    char untouched = 'u';
    LOA_ReadString(&other, &untouched, 0, 0);
    EXPECT_EQ(untouched, 'u');
    EXPECT_EQ(other.overrun, 0);
}

// Fields are reversed one by one, not the record as a whole: bytes 6 to 9 give 0x06070809, bytes
// 10 and 11 give 0x0A0B, and the single byte 12 is unchanged.
TEST_F(ReadersTest, ByteOrderFlagReversesEachField)
{
    const Out pattern = Pattern();
    LOA_ByteSwap = 1;
    LOA_Cursor cursor = LOA_MakeCursor(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
    EXPECT_EQ(LOA_ReadInt(&cursor, 0), 0x00010203u);
    EXPECT_EQ(LOA_ReadShort(&cursor, 0), 0x0405u);
    LOA_IntShortByteByte record;
    LOA_ReadIntShortByteByte(&cursor, &record, 0);
    EXPECT_EQ(record.i, 0x06070809u);
    EXPECT_EQ(record.s, 0x0A0Bu);
    EXPECT_EQ(record.b0, 0x0C);
    // In speed mode the records are read field by field too while the flag is set.
    LOA_ByteSwap = 0;
    // The flag is off during this call so that the archive is opened in the normal byte order.
    BeginSpeedMode();
    LOA_ByteSwap = 1;
    cursor = LOA_MakeCursor(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
    std::uint32_t value = 0;
    LOA_ReadIntTo(&cursor, &value, 0);
    EXPECT_EQ(value, 0x00010203u);
    // Here the absent flag counts: the value becomes 0 and the cursor stays at 4. Without the swap
    // the same call reads 4 bytes, as the LOA_ReadIntTo row shows.
    LOA_ReadIntTo(&cursor, &value, LOA_kStreamedAbsent);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(cursor.at - pattern.data(), 4);
    LOA_ByteSwap = 0;
}

} // namespace readers_test
