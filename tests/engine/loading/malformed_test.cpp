// Corrupt and hostile engine archives: each case ends in a clean failure (a refused archive, or reads
// that give nothing), never a crash, a sanitizer report or a hang. Each runs in a fresh process of its
// own with a time-out, and afterwards every item of the damaged archive is read every way there is.
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "fuzz/loader/scratch.h"
#include "fuzz/targets/big_archive_target.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/big_archive_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/patch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace tvm_tools;

namespace malformed_test
{
// Given to alarm in the child process, so that an endless loop or a lost wake-up ends as a failed
// test.
constexpr unsigned kTimeoutSeconds = 30;
constexpr std::uint32_t kBin = 0xFD000001;
constexpr std::uint32_t kRawBin = 0xFD000002;

// Items: 0 "alpha", 1 a language table naming itself, 2 and 3 tables naming each other, 4 the
// description. Bins: 0 compressed (LZO, two-pass and raw blocks of 2048 bytes), 1 the same uncompressed.
BigArchive Sample()
{
    BigArchive archive;
    archive.items = {{Bytes("alpha"), false},
                     LanguageTable({0x01000002}),
                     LanguageTable({0x01000004}),
                     LanguageTable({0x01000003}),
                     DescriptionRecord("sample", 300)};
    BigBin bin;
    // The first file alone exceeds two blocks of 2048 bytes, and 0x01000012 lies behind 5300 bytes
    // of file data, so in the third block. Cases that spoil a later block fetch that key; cases
    // that spoil the first block fetch 0x01000010.
    bin.files = {{0x01000010, Compressible(5000, 1), {}, 0},
                 {0x01000011, Noise(300, 2), {}, 0},
                 {0x01000012, Bytes("three"), {}, 0}};
    bin.modes = {BlockMode::Lzo, BlockMode::TwoPass, BlockMode::Raw};
    bin.blockSize = 2048;
    // Copied once the files, modes and block size are set, so the two bins differ only in the
    // uncompressed flag.
    BigBin raw = bin;
    raw.uncompressed = true;
    archive.bins = {bin, raw};
    archive.fatBlocks = {{{0x01000001, ItemTarget(0)}, {0x01000002, ItemTarget(1)}, {0x01000003, ItemTarget(2)}},
                         {{0x01000004, ItemTarget(3)}, {kDescriptionKey, ItemTarget(4)}, EmptySlot()},
                         {{kBin, BinTarget(0)}, {kRawBin, BinTarget(1)}, {kBinSizeTableKey, BinSizeTableTarget()}}};
    return archive;
}

const BigLayout& Layout()
{
    // Laid out once and kept until the program ends. The checks built in Cases() refer to it after
    // that function has returned, so it must not become a local or a temporary.
    static const BigLayout layout = LayOutBig(Sample());
    return layout;
}

std::uint32_t Size()
{
    // Narrowed to 32 bits because the results go into 32-bit words of the archive.
    return static_cast<std::uint32_t>(Layout().bytes.size());
}

std::uint32_t BlockData(std::size_t block)
{
    // Bin 0 is the compressed one; the block cases below damage that bin.
    return Layout().Block(0, block, BlockField::Data);
}

// The archive with damage done to it.
std::vector<std::uint8_t> Damaged(const std::vector<Patch>& patches, std::uint64_t keep = kKeepAll)
{
    // Works on a copy, so the damage of one case does not leak into the shared layout or into the
    // next case.
    std::vector<std::uint8_t> bytes = Layout().bytes;
    Damage(bytes, patches, keep);
    return bytes;
}

// A streamed file of the compressed bin, or NULL.
const std::uint8_t* Fetch(std::uint32_t bin, std::uint32_t key, std::uint32_t* size)
{
    // Speed mode must be on and the key set before the read, because the position passed is 0 and
    // the key selects the file. If speed mode does not start, nothing is read and size keeps the
    // caller's value. The key is put back to none afterwards, but speed mode stays on and the
    // caller has to end it.
    LOA_BeginSpeedMode(bin);
    LOA_SetFetchKey(key);
    const std::uint8_t* bytes = LOA_IsSpeedMode() ? BIG_ReadFile(0, size, 1) : nullptr;
    LOA_SetFetchKey(LOA_kNone);
    return bytes;
}

// Tries both ways of reading, in place and into an allocated copy. It answers true if either gives
// data, so an EXPECT_FALSE on it demands that both fail.
bool ReadsDirect(std::uint32_t position)
{
    std::uint32_t size = 0;
    const bool read = BIG_ReadFile(position, &size, 1) != nullptr;
    void* copy = BIG_ReadFileAlloc(position, &size, 1);
    MEM_Free(copy);
    return read || copy;
}

// Has the signature of Case::check, so the table can name it directly. The second expectation
// makes sure that a refused archive is not left half open.
void ExpectRefused(const std::string& path)
{
    EXPECT_FALSE(BIG_Open(path.c_str()));
    EXPECT_FALSE(BIG_IsOpen());
}

void ExpectFetchFails(const std::string& path, std::uint32_t bin, std::uint32_t key)
{
    ASSERT_TRUE(BIG_Open(path.c_str()));
    // Starts at 99 so that the 0 expected below must have been written by the read. Had speed mode
    // not started, the size would still be 99, so this also proves that the bin was accepted and
    // the failure came from the read.
    std::uint32_t size = 99;
    EXPECT_EQ(Fetch(bin, key, &size), nullptr);
    EXPECT_EQ(size, 0u);
    LOA_EndSpeedMode();
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only. The check runs in the child process, on the path of the damaged file.
struct Case
{
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::function<void(const std::string& path)> check;
};

// Builds the table again at each call. The damage is computed from the fixed sample, so an index
// names the same case each time.
std::vector<Case> Cases()
{
    const BigLayout& l = Layout();
    const auto header = [&](HeaderField f) { return l.Header(f); };
    const auto descriptor = [&](std::size_t b, DescriptorField f) { return l.Descriptor(b, f); };
    // A local, so the check that uses it captures by value; a reference would dangle once this
    // function returns. Capturing l by reference is fine, as it names the static layout.
    const std::uint32_t itemPosition = l.itemPositions[0];
    std::vector<Patch> garbage;
    // Overwrites the stored bytes of the first block word by word. The bound at + 4 keeps the last
    // write inside the block, so the next block's header stays intact. The unsigned product wraps,
    // and with an odd multiplier each offset gets a different word, the same on each run.
    for (std::uint32_t at = BlockData(0); at + 4 <= BlockData(0) + l.bins[0].blocks[0].storedSize; at += 4)
    {
        garbage.push_back(U32Patch(at, at * 2654435761u));
    }
    // The first word of the third block's header. One case sets it to 0, which ends the chain
    // after two blocks, so a file in the third block can no longer be found.
    const std::uint32_t afterSecondBlock = l.Block(0, 2, BlockField::DecodedSize);

    // Several values are picked for their 32-bit arithmetic. 0x0AAAAAAB descriptors of 24 bytes
    // take 2^32 + 8 bytes, which wraps to 8 and would pass a size check done in 32 bits; a
    // streamed size of 0xFFFFFFF8 becomes 0 when 8 is added. The cycle case raises the block count
    // to what the file could hold, so the count alone does not stop the walk early; it asks only
    // that the open returns. BinCutInsideABlock shortens file and recorded length alike, so the
    // two agree and the fault shows only while reading.
    return {
        {"BlockCountWhoseSizeWraps32Bits", Damaged({U32Patch(header(HeaderField::BlockCount), 0x0AAAAAAB)}),
         ExpectRefused},
        {"BlockCountBeyondTheFile", Damaged({U32Patch(header(HeaderField::BlockCount), 1000)}), ExpectRefused},
        {"HighestIndexWhoseCountWraps", Damaged({U32Patch(header(HeaderField::HighestIndex), 0xFFFFFFFF)}),
         [&](const std::string& path)
         {
             // The damaged field does not stop the open, and keys from the first and the last FAT
             // block must still be found.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             EXPECT_EQ(BIG_GetFilePos(0x01000001), l.itemPositions[0]);
             EXPECT_EQ(BIG_GetFilePos(kBin), l.bins[0].position);
         }},
        {"EntryCountWhoseSizeWraps32Bits", Damaged({U32Patch(descriptor(0, DescriptorField::Count), 0x20000001)}),
         ExpectRefused},
        {"EntryCountBeyondTheFile", Damaged({U32Patch(descriptor(1, DescriptorField::Count), 5000)}), ExpectRefused},
        {"EntriesPastTheEnd", Damaged({U32Patch(descriptor(2, DescriptorField::EntriesOffset), 0xFFFFFFF0)}),
         ExpectRefused},
        {"BlockChainPastTheEnd", Damaged({U32Patch(descriptor(0, DescriptorField::Next), Size() + 124)}),
         ExpectRefused},
        {"BlockChainBeforeTheFile", Damaged({U32Patch(descriptor(0, DescriptorField::Next), 10)}), ExpectRefused},
        {"BlockChainCycle",
         Damaged({U32Patch(descriptor(2, DescriptorField::Next), descriptor(0, DescriptorField::Count) + 24),
                  U32Patch(header(HeaderField::BlockCount), (Size() - 44) / 24)}),
         [](const std::string& path) { BIG_Open(path.c_str()); }},
        {"ArchiveCutInItsFat", Damaged({}, descriptor(1, DescriptorField::Next)), ExpectRefused},
        {"ArchiveShorterThanItsHeader", Damaged({}, 30), ExpectRefused},
        {"EmptyArchive", Damaged({}, 0), ExpectRefused},
        {"ItemSizePastTheEnd", Damaged({U32Patch(l.ItemSizeWord(0), 0x7FFFFFF0)}),
         [=](const std::string& path)
         {
             // The archive opens in spite of the bad size, which comes to light when the item is
             // read. The size query answers 0 and not the damaged word.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             EXPECT_FALSE(ReadsDirect(itemPosition));
             EXPECT_EQ(BIG_GetFileSize(itemPosition), 0u);
         }},
        {"PositionPastTheEnd", Damaged({U32Patch(l.Entry(0, 0, FatEntryField::Position), 0xFFFFFFFC)}),
         [](const std::string& path)
         {
             // Opening succeeds, and the lookup hands out the damaged position. The reads must
             // reject it: 0xFFFFFFFC + 4 wraps to 0 in 32 bits, which would look like the start of
             // the file.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             EXPECT_FALSE(ReadsDirect(BIG_GetFilePos(0x01000001)));
         }},
        {"LanguageTableNamingItself", Damaged({}),
         [](const std::string& path)
         {
             // The bytes are undamaged, since the sample itself holds this table. Its one entry,
             // for language 0, is its own key, so following it without a limit would not end.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             BIG_SetLanguage(0);
             EXPECT_FALSE(ReadsDirect(BIG_GetFilePos(0x01000002)));
         }},
        {"LanguageTablesNamingEachOther", Damaged({}),
         [](const std::string& path)
         {
             // Each table leads to the other, so a test for a table naming itself would not catch
             // this. Both keys are read, to enter the loop from either side.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             BIG_SetLanguage(0);
             EXPECT_FALSE(ReadsDirect(BIG_GetFilePos(0x01000003)));
             EXPECT_FALSE(ReadsDirect(BIG_GetFilePos(0x01000004)));
         }},
        {"BinSizeTablePastTheEnd", Damaged({U32Patch(l.binSizeTablePosition, 0x7FFFFFFF)}),
         [](const std::string& path)
         {
             // With no usable size table the bin's size is unknown, yet the archive opens and a
             // file of the bin can still be fetched.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             EXPECT_EQ(BIG_GetBinSize(kBin), LOA_kNone);
             std::uint32_t size = 0;
             EXPECT_NE(Fetch(kBin, 0x01000012, &size), nullptr); // the stream's own length serves
         }},
        {"BinLengthBeyondTheArchive", Damaged({U32Patch(l.BinSizePair(0, BinSizeField::Size), 0x7FFFFFFF)}),
         [](const std::string& path)
         {
             // Unlike an unknown length, a recorded length that runs past the archive keeps speed
             // mode from starting.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             LOA_BeginSpeedMode(kBin);
             EXPECT_FALSE(LOA_IsSpeedMode());
         }},
        {"BinLengthBelowItsOwnWord", Damaged({U32Patch(l.BinSizePair(0, BinSizeField::Size), 2)}),
         [](const std::string& path)
         {
             // Two bytes cannot hold even one four-byte word, so the bin is turned down before
             // anything is streamed.
             ASSERT_TRUE(BIG_Open(path.c_str()));
             LOA_BeginSpeedMode(kBin);
             EXPECT_FALSE(LOA_IsSpeedMode());
         }},
        {"BinLengthShorterThanTheBin", Damaged({U32Patch(l.BinSizePair(0, BinSizeField::Size), 600)}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000012); }},
        {"BinCutInsideABlock",
         Damaged({U32Patch(l.BinSizePair(0, BinSizeField::Size), BlockData(1) + 10 - l.bins[0].position)},
                 BlockData(1) + 10),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000012); }},
        {"DecodedBlockAboveItsLimit", Damaged({U32Patch(l.Block(0, 0, BlockField::DecodedSize), 0x20001)}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000010); }},
        {"StoredSizeAboveAnyBlock", Damaged({U32Patch(l.Block(0, 0, BlockField::StoredWord), 0x7FFFFFFF)}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000010); }},
        {"LzoGarbage", Damaged(garbage), [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000010); }},
        {"MissingEndWord", Damaged({U32Patch(l.BinEndWord(0), 0x10)}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x0BADBEEF); }},
        {"StreamedFileLargerThanItsWindow", Damaged({U32Patch(BlockData(0), 0x200000)}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000010); }},
        {"StreamedFileSizeThatWraps", Damaged({U32Patch(BlockData(0), 0xFFFFFFF8)}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000010); }},
        {"KeyMissingAtTheEndOfABin", Damaged({}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x0BADBEEF); }},
        {"KeyMissingAtTheEndOfAnUncompressedBin", Damaged({}),
         [](const std::string& path) { ExpectFetchFails(path, kRawBin, 0x0BADBEEF); }},
        {"BlockBehindTheEndWord", Damaged({U32Patch(afterSecondBlock, 0)}),
         [](const std::string& path) { ExpectFetchFails(path, kBin, 0x01000012); }},
        {"OverflowingRequestRing", Damaged({}),
         [](const std::string& path)
         {
             ASSERT_TRUE(BIG_Open(path.c_str()));
             // Static so that the callback, which captures nothing, can count in it. Its comma
             // expression adds one and then returns null.
             static int served = 0;
             for (int i = 0; i < 12000; ++i)
             {
                 // With 12000 requests queued before the first is served, the ring has to grow
                 // past its 5000 entries more than once or requests would be lost.
                 LOA_AddLoadRequest(
                     0x01000001, nullptr, [](std::uint32_t) -> void* { return ++served, nullptr; }, LOA_kDoNotRecord);
             }
             LOA_Resolve();
             EXPECT_EQ(served, 12000);
         }},
    };
}

// The parameter is an index into Cases().
class MalformedArchive : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(MalformedArchive, EndsInACleanFailure)
{
    // A copy is needed, because the table is a temporary that is gone at the end of this
    // statement.
    const Case c = Cases()[GetParam()];
    TempDir dir;
    const std::string path = WriteArchiveFile(dir, c.bytes);
    // The child starts the loader's threads itself, in a fresh process: a fork of a process whose earlier
    // tests started the reader would have it without its thread, and wait on it for ever. The folder made
    // again there is removed there.
    ExpectPassesInFreshProcess(
        [&]
        {
            // SIGALRM ends the process by default, so a hang turns into a failure that the parent
            // sees.
            alarm(kTimeoutSeconds);
            // The hooks go in before the loader starts and before the check can cause any
            // diagnostics.
            InstallRecordingHooks();
            FUZZ_StartLoader();
            c.check(path);
            // A check may leave speed mode on and the archive open, even after a failed assertion.
            // Both are ended here before the exercise goes through the same file.
            LOA_EndSpeedMode();
            BIG_Close();
            FUZZ_ExerciseBigArchive(path.c_str());
            // The overload with an error code does not throw, so a folder that cannot be removed
            // does not fail the case.
            std::error_code ignored;
            std::filesystem::remove_all(dir.Path(), ignored);
        });
}

// The range is half open, so a case added to the table is run without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedArchive, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Cases()[info.param].name; });

TEST(FuzzSeeds, ReplayUnderTheSanitizers)
{
    FUZZ_StartLoader();
    // No result is compared: a seed passes if the target returns without a crash or a sanitizer
    // report.
    for (const std::vector<std::uint8_t>& seed : FUZZ_BigArchiveSeeds())
    {
        FUZZ_BigArchive(seed.data(), seed.size());
    }
}

TEST(FuzzSeeds, EveryPrefixOfASeedIsHandled)
{
    FUZZ_StartLoader();
    const std::vector<std::uint8_t> seed = FUZZ_BigArchiveSeeds()[1];
    // Lengths run 0, 7, 14 and so on, short of the whole seed. As 7 and 4 share no factor, the
    // cuts fall at each of the four offsets within a 32-bit word.
    for (std::size_t size = 0; size < seed.size(); size += 7)
    {
        FUZZ_BigArchive(seed.data(), size);
    }
}

// What a seed replay does, run by the next test in a process of its own.
TEST(FuzzSeeds, DISABLED_ReplayInAProcessOfItsOwn)
{
    FUZZ_StartLoader();
    const std::vector<std::uint8_t> seed = FUZZ_BigArchiveSeeds()[1];
    FUZZ_BigArchive(seed.data(), seed.size());
    FUZZ_ScratchFolder("tvm-other-fuzz-");
    // Counts what lies in the temporary folder: one entry from the fuzz run and one from the call
    // above. The count holds only if the folder was empty at the start, which is why this test is
    // disabled and started by the next one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::temp_directory_path()),
                            std::filesystem::directory_iterator()),
              2);
}

// A fuzzer or a seed replay that ends normally leaves nothing in the temporary folder.
TEST(FuzzSeeds, AProcessRemovesItsScratchFoldersAtItsEnd)
{
    TempDir temporary;
    const pid_t child = fork();
    if (child == 0)
    {
        // Set in the child alone, so the parent's temporary folder stays as it was.
        setenv("TMPDIR", temporary.Path().c_str(), 1);
        // Replaces the child with a fresh run of this same program, limited to the disabled test.
        // The cast gives the variadic call a null of pointer type to end its arguments.
        execl("/proc/self/exe", "engine_loading_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=FuzzSeeds.DISABLED_ReplayInAProcessOfItsOwn", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers copied from the parent, and
        // 127 makes the status check below fail.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The child passed only if it saw two folders there, so an empty folder now means that they
    // were removed as it ended.
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

} // namespace malformed_test
