/*
 * Checks that values come out whole and that pages are mapped and released in balance when
 * cvn::PagedReadStream and cvn::ReadArchive read across page boundaries. The stream asks a
 * PageSource for the page at its position, takes bytes from it and hands it back; MemoryPages
 * stands behind most tests with tiny pages and counts those calls. ReadArchive adds typed reads on
 * such a stream and reports them to a tracker, which RecordingTracker logs. The later tests put
 * FilePageSource on real files behind the same archive, and one checks the array operations of
 * cvn::Archive without a stream. Sources and trackers are passed by pointer, so each is declared
 * before the stream or archive that uses it.
 */
#include "Extern/Base/common/src/base/archive.h"
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/filepagesource.h"
#include "Extern/Base/common/src/base/pagedreadstream.h"
#include "Extern/Base/common/src/base/readarchive.h"

#include "tests/base/file_fixture.h"
#include "tests/support/patterned_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace pagedreadstream_test
{
// Pages of a fixed size over bytes in memory; counts the pages it maps and releases.
class MemoryPages : public PageSource
{
public:
    MemoryPages(std::string bytes, std::uint32_t pageSize) : m_bytes(std::move(bytes)), m_pageSize(pageSize) {}

    void MapPage(std::uint32_t position, void*& page, const std::uint8_t*& current, const std::uint8_t*& end) override
    {
        // A position equal to the size is already past the end. The throw comes before the
        // counters change, so a refused map never counts as mapped.
        if (position >= m_bytes.size())
        {
            throw cvn::FileException("Unknown error", "memory", "", nullptr, 9, 38);
        }
        // Rounds down to the page start, while current keeps the exact position. With 8-byte
        // pages, position 10 gives start 8, current at byte 10 and end at byte 16.
        const std::uint32_t start = position / m_pageSize * m_pageSize;
        const auto* base = reinterpret_cast<const std::uint8_t*>(m_bytes.data());
        page = const_cast<std::uint8_t*>(base + start);
        current = base + position;
        // The last page may be short: 10 bytes in pages of 8 leave a second page that ends at byte
        // 10, so a reader cannot run past the data.
        end = base + std::min<std::size_t>(start + m_pageSize, m_bytes.size());
        ++maps;
        ++mapped;
    }

    void ReleasePage(void*) override
    {
        ++releases;
        --mapped;
    }

    int maps = 0;
    int releases = 0;
    // Pages currently held, which equals maps minus releases. A stream that lets go of each page
    // before taking the next never raises it above 1.
    int mapped = 0;

private:
    std::string m_bytes;
    std::uint32_t m_pageSize;
};

struct RecordingTracker : Tracker
{
    void Call1(std::uint32_t word) override { calls.push_back(word); }
    // Call2 and Call3 carry no argument, so fixed markers stand for them in the same list as the
    // words of Call1. One comparison then checks both the calls and their order.
    void Call2() override { calls.push_back(2000); }
    void Call3() override { calls.push_back(3000); }
    void OnRead(std::uint32_t position, std::uint32_t code, std::uint32_t count) override
    {
        reads.emplace_back(position, code, count);
    }

    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> reads;
    std::vector<std::uint32_t> calls;
};

// Byte i holds i modulo 256, so a value read back reveals the offset it came from. Four bytes read
// at offset 6 give 0x09080706 in little-endian order.
std::string Counting(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<char>(i);
    }
    return bytes;
}

TEST(PagedReadStream, ElementsStraddlingAPageEndComeFromBothPages)
{
    MemoryPages pages(Counting(64), 8);
    cvn::PagedReadStream stream(&pages);
    char head[6];
    stream.Read(head, 6);
    std::uint32_t value = 0;
    // Six bytes are consumed, so this takes bytes 6 and 7 from the first page and 8 and 9 from the
    // second. The first page is released on the way, hence two maps and one release.
    stream.Read32(&value);
    EXPECT_EQ(value, 0x09080706u);
    EXPECT_EQ(stream.GetPosition(), 10u);
    EXPECT_EQ(pages.maps, 2);
    EXPECT_EQ(pages.releases, 1);

    std::uint64_t wide = 0;
    // Covers bytes 10 to 17 and so crosses the next boundary at 16.
    stream.Read64(&wide);
    EXPECT_EQ(wide, 0x11100F0E0D0C0B0Aull);
    std::uint16_t half = 0;
    stream.Read16(&half);
    EXPECT_EQ(half, 0x1312u);
    EXPECT_EQ(stream.GetPosition(), 20u);
    EXPECT_EQ(pages.mapped, 1);
}

TEST(PagedReadStream, ReadingExactlyToAPageEndReleasesThePage)
{
    MemoryPages pages(Counting(64), 8);
    cvn::PagedReadStream stream(&pages);
    char bytes[8];
    stream.Read(bytes, 4);
    std::uint32_t value = 0;
    // Bytes 4 to 7 finish the page exactly. The stream gives the page back at once and maps the
    // next one only when Read8 needs it.
    stream.Read32(&value);
    EXPECT_FALSE(stream.HasPage());
    EXPECT_EQ(pages.releases, 1);
    std::uint8_t byte = 0;
    stream.Read8(&byte);
    EXPECT_EQ(byte, 8);
    EXPECT_EQ(pages.maps, 2);

    stream.Read(bytes, 7);
    EXPECT_FALSE(stream.HasPage()) << "a block read that ends on the page end releases it too";

    // A block read across pages keeps the last page mapped even when it ends at its end.
    stream.Read(bytes, 3);
    char longer[13];
    // Takes bytes 19 to 31: five from the page that starts at 16, then the whole page from 24 to
    // 31. The next Read8 must notice that the kept page is used up and map the one at 32.
    stream.Read(longer, 13);
    EXPECT_EQ(std::string(longer, 13), Counting(32).substr(19));
    EXPECT_TRUE(stream.HasPage());
    stream.Read8(&byte);
    EXPECT_EQ(byte, 32);
    EXPECT_EQ(stream.GetPosition(), 33u);
}

TEST(PagedReadStream, LongReadsCrossManyPages)
{
    const std::string bytes = PatternBytes(0, 1000);
    MemoryPages pages(bytes, 7);
    cvn::PagedReadStream stream(&pages);
    std::string out(999, '\0');
    // 999 is 142 pages of 7 plus 5 bytes, so the read stops inside a page and one stays mapped.
    // The empty read that follows returns 0 and leaves that page alone.
    EXPECT_EQ(stream.Read(out.data(), 999), 999u);
    EXPECT_EQ(out, bytes.substr(0, 999));
    EXPECT_EQ(stream.Read(out.data(), 0), 0u);
    EXPECT_EQ(pages.mapped, 1);
}

TEST(PagedReadStream, ReadingPastTheEndThrows)
{
    MemoryPages pages(Counting(10), 8);
    cvn::PagedReadStream stream(&pages);
    char bytes[10];
    // Reads up to the end without an error, although the second page holds just two bytes. The
    // exception comes with the next read, which has to map position 10.
    stream.Read(bytes, 10);
    std::uint32_t value;
    EXPECT_THROW(stream.Read32(&value), cvn::FileException);
}

TEST(PagedReadStream, StridedArraysFillTheirSlots)
{
    // An odd page size makes some 16-bit elements straddle a boundary: the fifth one is bytes 8
    // and 9, split between the first two pages.
    MemoryPages pages(Counting(300), 9);
    cvn::PagedReadStream stream(&pages);
    std::vector<std::uint16_t> words(100, 0xEEEE);
    EXPECT_EQ(stream.ReadArray16(words.data(), 100, 2), 100u);
    EXPECT_EQ(words[0], 0x0100u);
    EXPECT_EQ(words[99], static_cast<std::uint16_t>((199 << 8 | 198) & 0xFFFF));
    EXPECT_EQ(stream.GetPosition(), 200u);

    std::uint32_t spaced[6] = {};
    // The stride is in bytes and applies to the destination alone. Three values go to spaced[0],
    // [2] and [4], while the source advances by 12 contiguous bytes from 200; the slots between
    // stay untouched.
    EXPECT_EQ(stream.ReadArray32(spaced, 3, 8), 3u);
    EXPECT_EQ(spaced[0], 0xCBCAC9C8u);
    EXPECT_EQ(spaced[1], 0u);
    EXPECT_EQ(spaced[2], 0xCFCECDCCu);
    EXPECT_EQ(spaced[4], 0xD3D2D1D0u);
}

TEST(ReadArchive, BooleanArraysHoldZeroOrOne)
{
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    MemoryPages pages(std::string("\x00\x07\xFF", 3), 8);
    cvn::ReadArchive archive(&pages);
    std::uint8_t slots[12];
    // The filler shows which bytes were written: a bool takes one byte of its 4-byte slot, so
    // slots[1] must still be 0xAA.
    std::memset(slots, 0xAA, sizeof slots);
    EXPECT_EQ(archive.ArrayBool(slots, 3, 4), 3u);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[4], 1);
    EXPECT_EQ(slots[8], 1);
    EXPECT_EQ(slots[1], 0xAA);
    EXPECT_EQ(archive.GetStream().GetPosition(), 3u);
}

TEST(ReadArchive, TheTrackerHearsOfEveryReadBeforeIt)
{
    MemoryPages pages(Counting(100), 16);
    RecordingTracker tracker;
    cvn::ReadArchive archive(&pages, &tracker);
    EXPECT_TRUE(archive.IsReading());
    EXPECT_FALSE(archive.IsWriting());
    std::uint8_t first;
    archive.UInt8(&first);
    std::int32_t values[10];
    EXPECT_EQ(archive.ArrayInt32(values, 10, 4), 10u);
    ASSERT_EQ(tracker.reads.size(), 2u);
    EXPECT_EQ(tracker.reads[0], std::make_tuple(0u, 1u, 1u));
    // The position is the one before the read: the array starts at 1, after the single byte. A
    // report made afterwards would show 41.
    EXPECT_EQ(tracker.reads[1], std::make_tuple(1u, 4u, 10u));

    archive.TrackerCall1(7);
    archive.TrackerCall2();
    archive.TrackerCall3();
    EXPECT_EQ(tracker.calls, (std::vector<std::uint32_t>{7, 2000, 3000}));

    // Without a tracker the tracker calls and the reads must still work, so the test passes if
    // neither fails.
    cvn::ReadArchive untracked(&pages);
    untracked.TrackerCall1(1);
    untracked.UInt8(&first);
}

TEST(ReadArchive, EachCodeReadsItsWidth)
{
    using Array = std::uint32_t (cvn::Archive::*)(void*, std::uint32_t, std::uint32_t);
    // Pairs the code the tracker should see with the element width and the two ways to read it.
    // The lambdas cast to the typed pointer, so that the single reads share one signature as the
    // array reads do.
    struct Code
    {
        std::uint32_t code;
        std::uint32_t width;
        Array array;
        void (*single)(cvn::Archive&, void*);
    };
    const Code codes[] = {
        {0, 1, &cvn::Archive::ArrayInt8, [](cvn::Archive& a, void* p) { a.Int8(static_cast<std::int8_t*>(p)); }},
        {1, 1, &cvn::Archive::ArrayUInt8, [](cvn::Archive& a, void* p) { a.UInt8(static_cast<std::uint8_t*>(p)); }},
        {2, 2, &cvn::Archive::ArrayInt16, [](cvn::Archive& a, void* p) { a.Int16(static_cast<std::int16_t*>(p)); }},
        {3, 2, &cvn::Archive::ArrayUInt16, [](cvn::Archive& a, void* p) { a.UInt16(static_cast<std::uint16_t*>(p)); }},
        {4, 4, &cvn::Archive::ArrayInt32, [](cvn::Archive& a, void* p) { a.Int32(static_cast<std::int32_t*>(p)); }},
        {5, 4, &cvn::Archive::ArrayUInt32, [](cvn::Archive& a, void* p) { a.UInt32(static_cast<std::uint32_t*>(p)); }},
        {6, 8, &cvn::Archive::ArrayInt64, [](cvn::Archive& a, void* p) { a.Int64(static_cast<std::int64_t*>(p)); }},
        {7, 8, &cvn::Archive::ArrayUInt64, [](cvn::Archive& a, void* p) { a.UInt64(static_cast<std::uint64_t*>(p)); }},
        {8, 4, &cvn::Archive::ArrayFloat, [](cvn::Archive& a, void* p) { a.Float(static_cast<float*>(p)); }},
        {9, 8, &cvn::Archive::ArrayDouble, [](cvn::Archive& a, void* p) { a.Double(static_cast<double*>(p)); }},
        {10, 1, &cvn::Archive::ArrayBool, [](cvn::Archive& a, void* p) { a.Bool(static_cast<bool*>(p)); }},
        {11, 1, &cvn::Archive::ArrayByte, [](cvn::Archive& a, void* p) { a.Byte(static_cast<std::uint8_t*>(p)); }},
    };
    const std::string bytes = Counting(64);
    for (const Code& c : codes)
    {
        SCOPED_TRACE(c.code);
        // Five-byte pages split some of the elements of 2, 4 and 8 bytes, so each of those widths
        // also goes through the page crossing.
        MemoryPages pages(bytes, 5);
        RecordingTracker tracker;
        cvn::ReadArchive archive(&pages, &tracker);
        alignas(8) std::uint8_t single[8] = {};
        c.single(archive, single);
        // Slots of 16 bytes hold the widest element, 8 bytes, with room to spare, and keep each
        // slot aligned for it.
        alignas(8) std::uint8_t array[3 * 16] = {};
        EXPECT_EQ((archive.*c.array)(array, 3, 16), 3u);
        ASSERT_EQ(tracker.reads.size(), 2u);
        EXPECT_EQ(tracker.reads[0], std::make_tuple(0u, c.code, 1u));
        EXPECT_EQ(tracker.reads[1], std::make_tuple(c.width, c.code, 3u));
        EXPECT_EQ(archive.GetStream().GetPosition(), 4 * c.width);
        // Code 10 turns nonzero bytes into 1, so a raw comparison fails for it: byte 3 is stored
        // as 1.
        if (c.code != 10)
        {
            EXPECT_EQ(0, std::memcmp(single, bytes.data(), c.width));
            // The single read took element 0, so the array holds elements 1 to 3 and its last
            // slot, at 2 * 16, matches the source at 3 * width.
            EXPECT_EQ(0, std::memcmp(array + 32, bytes.data() + 3 * c.width, c.width));
        }
    }
}

TEST(Archive, ArraysGoThroughTheSingleElementOperationsByDefault)
{
    // Implements the single-element operations alone and logs the address each receives. The array
    // calls below therefore run the base class code, and the log shows how it applies the stride.
    // Inside this test the name hides the Counting function above.
    struct Counting : cvn::Archive
    {
        bool IsReading() override { return false; }
        bool IsWriting() override { return true; }
        void Byte(std::uint8_t* v) override { seen.push_back(v); }
        void Bool(bool* v) override { seen.push_back(v); }
        void Double(double* v) override { seen.push_back(v); }
        void Float(float* v) override { seen.push_back(v); }
        void UInt64(std::uint64_t* v) override { seen.push_back(v); }
        void Int64(std::int64_t* v) override { seen.push_back(v); }
        void UInt32(std::uint32_t* v) override { seen.push_back(v); }
        void Int32(std::int32_t* v) override { seen.push_back(v); }
        void UInt16(std::uint16_t* v) override { seen.push_back(v); }
        void Int16(std::int16_t* v) override { seen.push_back(v); }
        void UInt8(std::uint8_t* v) override { seen.push_back(v); }
        void Int8(std::int8_t* v) override { seen.push_back(v); }
        void TrackerCall1(std::uint32_t) override {}
        void TrackerCall2() override {}
        void TrackerCall3() override {}
        std::vector<void*> seen;
    } archive;
    // Left uninitialized on purpose: the overrides store addresses and never read through them.
    alignas(8) std::uint8_t data[64];
    EXPECT_EQ(archive.ArrayUInt32(data, 3, 12), 3u);
    EXPECT_EQ(archive.ArrayDouble(data + 40, 2, 8), 2u);
    EXPECT_EQ(archive.seen, (std::vector<void*>{data, data + 12, data + 24, data + 40, data + 48}));
}

class FilePages : public ::testing::Test
{
protected:
    TempDir dir;
};

TEST_F(FilePages, ReadsAFileAcrossCacheBlocks)
{
    const std::uint32_t size = 262144 + 1000;
    const auto path = WritePatternedFile(dir, "index.bin", size);
    FilePageSource source;
    source.Open(DiskPath(path).c_str());
    EXPECT_TRUE(source.IsOpen());
    EXPECT_EQ(source.GetSize(), size);
    cvn::ReadArchive archive(&source);
    // Stops two bytes short of offset 262144, so the UInt32 that follows covers 262142 to 262145
    // and lies on both sides of it.
    std::vector<std::uint8_t> head(262142);
    archive.ArrayByte(head.data(), static_cast<std::uint32_t>(head.size()), 1);
    std::uint32_t straddling = 0;
    archive.UInt32(&straddling);
    const std::string expected = PatternBytes(262142, 4);
    EXPECT_EQ(0, std::memcmp(&straddling, expected.data(), 4));

    // 262146 + 998 is the file size, 263144, so this read ends exactly at the end and the next one
    // has to fail.
    std::vector<std::uint8_t> rest(998);
    archive.ArrayByte(rest.data(), 998, 1);
    std::uint8_t past;
    // Caught by hand instead of with EXPECT_THROW, because the test also looks at the kind and the
    // path the exception carries.
    try
    {
        archive.UInt8(&past);
        FAIL() << "read past the end";
    }
    catch (const cvn::FileException& e)
    {
        EXPECT_EQ(e.GetKind(), 9);
        EXPECT_EQ(std::string(e.GetVirtualPath()), DiskPath(path));
    }
}

TEST_F(FilePages, OpeningAMissingFileThrows)
{
    FilePageSource source;
    EXPECT_THROW(source.Open(DiskPath(dir.Path() / "none.fat").c_str()), cvn::FileNotFoundException);
    EXPECT_FALSE(source.IsOpen());
    // A source whose Open failed can still be given to an archive; the first read then reports the
    // problem as a FileException.
    cvn::ReadArchive archive(&source);
    std::uint32_t value;
    EXPECT_THROW(archive.UInt32(&value), cvn::FileException);
}

} // namespace pagedreadstream_test
