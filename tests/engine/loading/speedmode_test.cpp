/*
 * Checks reading a bin of the archive as one forward stream. A test describes bins and key tables,
 * has the fixture write and open them, begins speed mode on a bin key, and then reads files that
 * the loader takes from the stream instead of from the position given. The fetch key picks the
 * wanted file, and files in front of it are passed over for good, so the order of reads matters.
 * The current bin and the fetch key are loader state that carries over from call to call. Later
 * tests cover bins that are refused, the reader's budget, yield points and the thread that owns
 * the stream.
 */
#include "engine/loading/speedmode.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"
#include "tests/engine/loading/loader_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tvm_tools;

namespace speedmode_test
{
constexpr std::uint32_t kBin = 0xFD000001;

// Reads one file by key through the ordinary file call. The position 0 is a dummy, since a
// streamed read goes by the fetch key. An absent file and a file of 0 bytes both come back as an
// empty vector, so callers that care about the difference check size as well.
std::vector<std::uint8_t> Read(std::uint32_t key, std::uint32_t* size)
{
    LOA_SetFetchKey(key);
    const std::uint8_t* bytes = BIG_ReadFile(0, size, 1);
    // The fetch key outlives the call, so it is cleared here to keep it from steering the next
    // read. The bytes are copied out on the next line because the pointer belongs to the loader.
    LOA_SetFetchKey(LOA_kNone);
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + *size) : std::vector<std::uint8_t>{};
}

class SpeedModeTest : public LoaderTest
{
protected:
    // An archive holding one bin of the files under kBin, with or without the bin-size table.
    bool OpenBin(const BigBin& bin, bool binSizes = true)
    {
        // The key table gets kBin, and with binSizes also the size table's own entry. Without that
        // entry the loader has to learn the bin's length some other way.
        BigArchive archive;
        archive.bins = {bin};
        archive.fatBlocks = {{{kBin, BinTarget(0)}}};
        if (binSizes)
        {
            archive.fatBlocks[0].push_back({kBinSizeTableKey, BinSizeTableTarget()});
        }
        // Kept so that tests can compare what they read with what was laid out, by index in bin
        // order.
        m_files = bin.files;
        return Open(archive);
    }

    std::vector<StreamedFile> m_files;
};

// Four files of 10, 3000, 500 and 4 bytes, keys 0x01000001 to 0x01000004 in that order. Tests rely
// on both the order and the first and last texts.
BigBin SmallBin(std::vector<BlockMode> modes = {BlockMode::Lzo})
{
    BigBin bin;
    bin.files = {{0x01000001, Bytes("first file"), {}, 0},
                 {0x01000002, Compressible(3000, 1), {}, 0},
                 {0x01000003, Noise(500, 2), {}, 0},
                 {0x01000004, Bytes("last"), {}, 0}};
    bin.modes = std::move(modes);
    return bin;
}

TEST_F(SpeedModeTest, MultiMegabyteBinOfMixedBlocksReadsBackByteForByte)
{
    BigBin bin;
    // Sizes that straddle blocks (0x20000) and make the output window shift and refill many times.
    const std::size_t sizes[] = {100, 70000, 300000, 1000000, 12, 0x17FFF4, 5, 250000, 0, 131072, 999999, 400000, 33};
    std::uint32_t key = 0x01000100;
    for (std::size_t i = 0; i < std::size(sizes); ++i)
    {
        // Braces evaluate left to right, so the file takes the old key and its content is seeded
        // with the next one: file 0 has key 0x01000100 and seed 0x01000101. Indexes 1, 4, 7 and 10
        // get noise. With a 12-byte header in front, the size 0x17FFF4 takes exactly 0x180000
        // bytes, twelve whole blocks.
        bin.files.push_back({key++, i % 3 == 1 ? Noise(sizes[i], key) : Compressible(sizes[i], key), {}, 0});
    }
    bin.modes = {BlockMode::Lzo, BlockMode::TwoPass, BlockMode::Raw, BlockMode::Lzo};
    ASSERT_TRUE(OpenBin(bin));
    // Guards the test's own premise: the files alone add up to 4,724,073 bytes, above the
    // 4,194,304 asked for here, so a shorter list of sizes could not pass unnoticed.
    ASSERT_GT(m_layout.bins[0].decoded.size(), 4u << 20);

    LOA_BeginSpeedMode(kBin);
    ASSERT_TRUE(LOA_IsSpeedMode());
    for (const StreamedFile& file : m_files)
    {
        // Starts at 99 so that the file of 0 bytes proves the size was really written.
        std::uint32_t size = 99;
        const std::vector<std::uint8_t> bytes = Read(file.key, &size);
        ASSERT_EQ(size, file.bytes.size()) << std::hex << file.key;
        ASSERT_TRUE(bytes == file.bytes) << std::hex << file.key;
    }
    std::uint32_t size = 99;
    EXPECT_TRUE(Read(0x01000100, &size).empty()); // the bin is used up
    EXPECT_EQ(size, 0u);
    LOA_EndSpeedMode();
    EXPECT_FALSE(LOA_IsSpeedMode());
}

TEST_F(SpeedModeTest, FetchPassesOverOtherKeysAndAnyKeyTakesTheNext)
{
    ASSERT_TRUE(OpenBin(SmallBin()));
    LOA_BeginSpeedMode(kBin);
    std::uint32_t size = 0;
    // Asking for the third file drops the first two from the stream; they cannot be read again
    // without beginning the bin anew.
    EXPECT_EQ(Read(0x01000003, &size), m_files[2].bytes);
    LOA_SetAnyKeyFetch(1);
    // Key 0x01000001 already lies behind the stream. With any-key fetch on, the key is ignored and
    // the next file, the fourth, is handed out.
    EXPECT_EQ(Read(0x01000001, &size), Bytes("last"));
    LOA_SetAnyKeyFetch(0);
}

// A search for a key the bin lacks runs through all four files, then gives null and size 0. The
// last check shows the cost: not one byte is left in the stream.
TEST_F(SpeedModeTest, MissingKeyEndsAtTheEndOfTheBin)
{
    ASSERT_TRUE(OpenBin(SmallBin()));
    LOA_BeginSpeedMode(kBin);
    std::uint32_t size = 99;
    // Set directly rather than through Read, so that the returned null pointer itself can be
    // checked.
    LOA_SetFetchKey(0x01000099);
    EXPECT_EQ(BIG_ReadFile(0, &size, 1), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(LOA_GetStreamData(1), nullptr);
}

// The same key leads to two different contents: 11 bytes of direct data through the key table, and
// 3000 bytes inside the bin. Seeing the latter in the callback proves that a request resolved
// during speed mode reads from the stream.
TEST_F(SpeedModeTest, LoaderCallbacksReadTheFilesOfTheirOwnKeys)
{
    BigBin bin = SmallBin();
    BigArchive archive;
    archive.items = {{Bytes("direct form"), false}};
    archive.bins = {bin};
    // The items' keys name direct data too; the bin of key 0x01000002 is 0xFF010002.
    archive.fatBlocks = {{{0x01000002, ItemTarget(0)}, {0xFF010002, BinTarget(0)}}};
    ASSERT_TRUE(Open(archive));
    // Static because a lambda without captures is needed to convert to the callback's plain
    // function pointer, and such a lambda can still reach static variables.
    static std::vector<std::uint8_t> seen;
    LOA_BeginSpeedMode(0x01000002);
    ASSERT_TRUE(LOA_IsSpeedMode());
    EXPECT_EQ(LOA_GetCurrentBin(), 0xFF010002u);
    void* out = nullptr;
    LOA_AddLoadRequest(
        0x01000002, &out,
        [](std::uint32_t position) -> void*
        {
            std::uint32_t size = 0;
            // The position passed in is that of the direct item. While streaming it does not
            // decide what is read; the request's key does.
            const std::uint8_t* bytes = BIG_ReadFile(position, &size, 1);
            seen.assign(bytes, bytes + size);
            return nullptr;
        },
        0);
    LOA_Resolve();
    EXPECT_EQ(seen, bin.files[1].bytes);
}

// The cases form one sequence, not independent checks: the bin begun by one case decides what a
// "same bin" key means in the next, even across LOA_EndSpeedMode. Reordering the table changes the
// expected results.
TEST_F(SpeedModeTest, BinKeysOfEachKindOfKey)
{
    BigArchive archive;
    BigBin bin = SmallBin();
    BigBin raw = SmallBin();
    raw.uncompressed = true;
    archive.bins = {bin, raw};
    // Both bins hold the same files, so one expected content serves for each streaming case; the
    // second is stored uncompressed and is reached through 0xFF400010.
    archive.fatBlocks = {{{0xFE000010, BinTarget(0)},
                          {0xFF800010, BinTarget(0)},
                          {0xFF400010, BinTarget(1)},
                          {0xFF050004, BinTarget(0)},
                          {0xFD000020, {TargetKind::NoData, 0}}}};
    ASSERT_TRUE(Open(archive));
    struct Case
    {
        std::uint32_t key;
        std::uint32_t bin;
        bool streams;
    };
    // The two "same bin" keys take their low part from the bin begun before: after 0xFE000010, key
    // 0xFF800000 becomes 0xFF800010 and 0xFF400000 becomes 0xFF400010. A bin that cannot stream is
    // still recorded as the current bin, which is why rows four and five expect their own key with
    // streams false.
    const Case cases[] = {
        {0xFF800000, 0, false},          // same bin, before any bin: nothing
        {0xFF400000, 0, false},          //
        {0xFE000010, 0, false},          // top byte 0xFE before any bin: nothing
        {0xFD000020, 0xFD000020, false}, // a bin without data: stays direct
        {0xFD000099, 0xFD000099, false}, // a bin the archive does not hold
        {0xFE000010, 0xFE000010, true},  // now that a bin was begun
        {0xFF800000, 0xFF800010, true},  // same bin, compressed
        {0xFF400000, 0xFF400010, true},  // same bin, uncompressed
        {0x05060004, 0xFF050004, true},  // an item's bin: key bits 16-19 moved to 16-19 of the bin
    };
    for (const Case& c : cases)
    {
        LOA_BeginSpeedMode(c.key);
        EXPECT_EQ(LOA_GetCurrentBin(), c.bin) << std::hex << c.key;
        EXPECT_EQ(LOA_IsSpeedMode(), c.streams) << std::hex << c.key;
        std::uint32_t size = 0;
        if (c.streams)
        {
            // The second file is read so that the stream has to pass over one file first; a wrong
            // bin or a wrong decoding would show in its 3000 bytes.
            EXPECT_EQ(Read(0x01000002, &size), bin.files[1].bytes) << std::hex << c.key;
        }
        LOA_EndSpeedMode();
    }
    EXPECT_EQ(Hooks().editorIdMode, 4);
}

// With the flag clear, beginning has no effect at all on the state checked here: no current bin,
// no change of editorIdMode, and a fetch gives null with size 0 rather than leaving the 99 in
// place.
TEST_F(SpeedModeTest, NothingStreamsWhileTheStreamingFlagIsClear)
{
    ASSERT_TRUE(OpenBin(SmallBin()));
    LOA_SpeedModeEnabled = 0;
    LOA_BeginSpeedMode(kBin);
    EXPECT_FALSE(LOA_IsSpeedMode());
    EXPECT_EQ(LOA_GetCurrentBin(), 0u);
    EXPECT_EQ(Hooks().editorIdMode, 0);
    std::uint32_t size = 99;
    EXPECT_EQ(LOA_FetchFile(&size), nullptr);
    EXPECT_EQ(size, 0u);
}

// The archive is laid out without the size table, so the length has to come from the bin itself.
// Reading the last file shows that the length found reaches to the end of the bin.
TEST_F(SpeedModeTest, BinLengthComesFromTheStreamWithoutABinSizeTable)
{
    ASSERT_TRUE(OpenBin(SmallBin({BlockMode::TwoPass}), false));
    LOA_BeginSpeedMode(kBin);
    ASSERT_TRUE(LOA_IsSpeedMode());
    std::uint32_t size = 0;
    EXPECT_EQ(Read(0x01000004, &size), Bytes("last"));
}

// An archive cut short (an interrupted copy) holds a bin's start but not its end: the bin is not
// streamed, its place says so, and the log hears of it once however often it is asked for.
TEST_F(SpeedModeTest, ABinThatRunsPastTheArchiveIsBrokenAndSaidOnce)
{
    BigArchive archive;
    archive.bins = {SmallBin()};
    archive.fatBlocks = {{{kBin, BinTarget(0)}, {kBinSizeTableKey, BinSizeTableTarget()}}};
    BigLayout layout = LayOutBig(archive);
    // Position of the bin's length word in the archive, which is where the error message says the
    // bin starts.
    const std::uint32_t binStart = layout.BinLengthWord(0);
    ASSERT_TRUE(Open(archive));
    EXPECT_EQ(LOA_PlaceOfBin(kBin), LOA_BinPlace::Whole);
    EXPECT_EQ(LOA_PlaceOfBin(0xFD000002), LOA_BinPlace::Absent);
    // Asking for the place of a whole or an absent bin must log nothing, otherwise the count of
    // one line below would be off.
    EXPECT_TRUE(Hooks().logLines.empty());
    // Cut where the bin's blocks begin: the table keeps the bin's length.
    layout.bytes.resize(binStart + 40);
    // Opens the same bytes again, now ending 40 bytes after the bin's start. The key table still
    // names the bin, so it counts as Broken, not Absent.
    ASSERT_TRUE(OpenBytes(layout.bytes));
    EXPECT_EQ(LOA_PlaceOfBin(kBin), LOA_BinPlace::Broken);
    // Three attempts, each refused, have to leave one line in the log between them.
    for (int ask = 0; ask < 3; ++ask)
    {
        LOA_BeginSpeedMode(kBin);
        EXPECT_FALSE(LOA_IsSpeedMode());
    }
    ASSERT_EQ(Hooks().logLines.size(), 1u);
    char expected[160];
    // Rebuilds the whole message from the layout, so the bin's key, length, start and the
    // shortened archive size are each checked.
    std::snprintf(expected, sizeof expected,
                  "[Error] LOA_BeginSpeedMode() - Bin 0x%08X (0x%08X bytes at 0x%08X) runs past the end of the "
                  "engine archive (0x%X bytes)\n",
                  kBin, layout.bins[0].length, binStart, binStart + 40);
    EXPECT_EQ(Hooks().logLines[0], expected);
}

// Blocks requested ahead but never consumed still hold part of the reader's budget. Ending has to
// release them, both when nothing was read and when one of three files was; a leak would leave
// less budget for later reads.
TEST_F(SpeedModeTest, EndingGivesTheReadersBudgetBack)
{
    BigBin bin;
    bin.files = {{0x01000001, Noise(1 << 20, 1), {}, 0},
                 {0x01000002, Noise(1 << 20, 2), {}, 0},
                 {0x01000003, Noise(1 << 20, 3), {}, 0}};
    ASSERT_TRUE(OpenBin(bin));
    cvn::AsyncReader* reader = cvn::AsyncReader::Get();
    ASSERT_NE(reader, nullptr);
    // Taken before speed mode begins, as the level that each ending has to restore exactly.
    const std::int32_t full = reader->GetAvailableBudget();
    LOA_BeginSpeedMode(kBin);
    EXPECT_LT(reader->GetAvailableBudget(), full); // read-ahead asked for blocks
    LOA_EndSpeedMode();
    EXPECT_EQ(reader->GetAvailableBudget(), full);
    // Also after reading part of the bin.
    LOA_BeginSpeedMode(kBin);
    std::uint32_t size = 0;
    LOA_SetAnyKeyFetch(1);
    EXPECT_NE(BIG_ReadFile(0, &size, 1), nullptr);
    LOA_EndSpeedMode();
    EXPECT_EQ(reader->GetAvailableBudget(), full);
}

// Counts the calls the loader makes to the yield hook while streaming. The names and numbers are
// part of what is tested, so renaming a step or moving a yield point shows up here.
TEST_F(SpeedModeTest, YieldPointsNameTheirCallerAndStep)
{
    BigBin bin;
    // The files take 0x30000 and 0x50000 bytes, plus two 12-byte headers: 0x80018 in all. In
    // blocks of 0x20000 that is just over four, hence at least five decoded blocks below.
    bin.files = {{0x01000001, Compressible(0x30000, 1), {}, 0}, {0x01000002, Noise(0x50000, 2), {}, 0}};
    ASSERT_TRUE(OpenBin(bin));
    LOA_BeginSpeedMode(kBin);
    std::uint32_t size = 0;
    Read(0x01000002, &size);
    ASSERT_EQ(size, 0x50000u);
    auto count = [](const std::string& name, std::uint32_t number)
    {
        int n = 0;
        for (const YieldCall& call : Hooks().yields)
        {
            // The comparison yields 0 or 1, so n grows by one for each call that matches in name
            // and number and passes 0 as its third value.
            n += call.name == name && call.number == number && call.zero == 0;
        }
        return n;
    };
    EXPECT_EQ(count("BIG_SpeedMode_freadStream", 0), 1);
    EXPECT_EQ(count("BIG_SpeedMode_freadStream", 1), 1);
    EXPECT_GE(count("BIG_SpeedMode_freadStream", 2), 1);
    EXPECT_GE(count("BIGcomp_DecodeAllAvailableBlocks", 0), 5);
    EXPECT_GE(count("GetDataFromStreamingBuffer", 0), 2);
    // The number is the key being sought, not that of the file passed, so the skipped first file
    // counts under 0x01000002 too.
    EXPECT_EQ(count("LOA_FetchFile", 0x01000002), 2); // one per file passed
}

TEST_F(SpeedModeTest, StreamDataAndFileSizeComeFromTheStream)
{
    ASSERT_TRUE(OpenBin(SmallBin()));
    LOA_BeginSpeedMode(kBin);
    // The position 12345 is ignored while streaming. The 10 is the length of "first file", and
    // since the word is only peeked at, the header read next still starts with it.
    EXPECT_EQ(BIG_GetFileSize(12345), 10u); // the next header's size word, left in place
    const std::uint8_t* header = LOA_GetStreamData(12);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(LOA_Field32(header), 10u);
    // In the 12-byte header the size stands at offset 0 and the key at offset 8; the file's bytes
    // follow directly.
    EXPECT_EQ(LOA_Field32(header + 8), 0x01000001u);
    const std::uint8_t* bytes = LOA_GetStreamData(10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 10), "first file");
    const std::uint8_t* pointer = nullptr;
    // One byte more than a single read may ask for: the call returns 0 and gives out no pointer.
    EXPECT_EQ(BIG_SpeedMode_freadStream(&pointer, LOA_kMaxStreamRead + 1), 0);
    EXPECT_EQ(pointer, nullptr);
}

// Three threads' views of one stream: the owner streams, a second thread can neither see, take
// over nor end it, and a new thread may begin once the owner has ended.
TEST_F(SpeedModeTest, SpeedModeBelongsToTheThreadThatBeganIt)
{
    ASSERT_TRUE(OpenBin(SmallBin()));
    LOA_BeginSpeedMode(kBin);
    ASSERT_TRUE(LOA_IsSpeedMode());
    std::thread other(
        []
        {
            EXPECT_FALSE(LOA_IsSpeedMode());
            LOA_BeginSpeedMode(kBin); // refused: this thread reads directly
            EXPECT_FALSE(LOA_IsSpeedMode());
            LOA_EndSpeedMode(); // not this thread's to end
        });
    // Joined first, so the checks after it show the state the other thread's calls left behind.
    other.join();
    ASSERT_TRUE(LOA_IsSpeedMode());
    std::uint32_t size = 0;
    EXPECT_EQ(Read(0x01000001, &size), Bytes("first file"));
    LOA_EndSpeedMode();
    std::thread after(
        []
        {
            LOA_BeginSpeedMode(kBin);
            EXPECT_TRUE(LOA_IsSpeedMode());
            LOA_EndSpeedMode();
        });
    after.join();
}

// Two counters pass control between the threads, so each stage runs in a fixed order. The streamer
// sets step to 1, 3 and 5, the main thread to 2 and 4; wait(n) returns once the value is no longer
// n. The third thread and the main thread use thirdStep in the same way.
TEST_F(SpeedModeTest, ClosingTheArchiveEndsSpeedModeForTheThreadThatHeldIt)
{
    ASSERT_TRUE(OpenBin(SmallBin()));
    // Taken before the streamer starts. The archive is later reopened with the same contents, so
    // the position still names the same bin.
    const std::uint32_t firstPosition = BIG_GetFilePos(kBin);
    std::thread streamer;
    std::atomic<int> step{0};
    // Starts as true, the wrong answer, so the check fails unless the streamer really stores its
    // own result.
    bool afterClose = true;
    std::uint32_t afterSize = 0;
    streamer = std::thread(
        [&]
        {
            LOA_BeginSpeedMode(kBin);
            EXPECT_TRUE(LOA_IsSpeedMode());
            step = 1;
            step.notify_all();
            step.wait(1);
            // The archive was closed and opened again meanwhile: this thread no longer streams, and a
            // read is a direct one at the position it names.
            afterClose = LOA_IsSpeedMode();
            const std::uint8_t* pointer = nullptr;
            EXPECT_EQ(BIG_SpeedMode_freadStream(&pointer, 4), 0);
            EXPECT_EQ(pointer, nullptr);
            std::uint8_t word[4];
            BIG_Seek(firstPosition);
            // Holds what BIG_Read returns, which is 1 for this read of 4 bytes, not the value of
            // the word.
            afterSize = static_cast<std::uint32_t>(BIG_Read(word, 4));
            step = 3;
            step.notify_all();
            step.wait(3);
            LOA_EndSpeedMode(); // no longer this thread's: must leave the third thread's stream alone
            step = 5;
            step.notify_all();
        });
    // Waits until the streamer holds speed mode; without this the next thread might begin first
    // and be accepted.
    step.wait(0);
    // A third thread cannot begin beside the one that streams...
    std::thread(
        []
        {
            LOA_BeginSpeedMode(kBin);
            EXPECT_FALSE(LOA_IsSpeedMode());
        })
        .join();

    BIG_Close();
    ASSERT_TRUE(OpenBin(SmallBin()));
    step = 2;
    step.notify_all();
    // Once step has left 2, the streamer's plain variables are written and may be read: its store
    // to step comes after them.
    step.wait(2);
    EXPECT_FALSE(afterClose);
    EXPECT_EQ(afterSize, 1u) << "the bin's length word read directly";

    // ...but once the archive has closed it can, and the old thread's end does not disturb it.
    std::thread third;
    std::atomic<int> thirdStep{0};
    std::vector<std::uint8_t> thirdRead;
    third = std::thread(
        [&]
        {
            LOA_BeginSpeedMode(kBin);
            EXPECT_TRUE(LOA_IsSpeedMode());
            thirdStep = 1;
            thirdStep.notify_all();
            thirdStep.wait(1);
            std::uint32_t size = 0;
            thirdRead = Read(0x01000001, &size);
            LOA_EndSpeedMode();
        });
    // The third thread must be streaming before the old one is released to call LOA_EndSpeedMode,
    // or the test would not show that this call leaves a foreign stream alone.
    thirdStep.wait(0);
    step = 4;
    step.notify_all();
    // Only after the old thread's end has run is the third thread allowed to read, so a stream
    // broken by that call would give the wrong bytes.
    step.wait(4);
    thirdStep = 2;
    thirdStep.notify_all();
    third.join();
    streamer.join();
    EXPECT_EQ(thirdRead, Bytes("first file"));
}

} // namespace speedmode_test
