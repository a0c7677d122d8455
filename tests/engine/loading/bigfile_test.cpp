/*
 * Checks what opening an archive makes available to the BIG_ lookups: file positions, bin sizes,
 * the description and the language key. A typical test takes either the fixed two-item bytes or a
 * BigArchive that the fixture lays out, writes it to a temporary directory, opens it and queries
 * the loader's free functions. For laid-out archives the expected positions come from the layout,
 * so they follow any change in the writer. The last tests cover file modes, failed opens and a
 * second thread that queries while the archive is closed and reopened.
 */
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/sortedpairs.h"
#include "platform/files.h"

#include "Extern/Base/common/src/base/exception.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/big_archive_file.h"
#include "tests/support/big_golden.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/patch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace tvm_tools;

namespace bigfile_test
{
// The size is passed on to the string, so the text may hold NUL bytes and needs no terminator.
std::string Text(const std::uint8_t* bytes, std::uint32_t size)
{
    return {reinterpret_cast<const char*>(bytes), size};
}

std::vector<std::uint8_t> LanguageBytes(const std::vector<std::uint32_t>& keys)
{
    return LanguageTable(keys).bytes;
}

TEST_F(LoaderTest, ReadsTheHandWrittenTwoItemArchive)
{
    ASSERT_TRUE(OpenBytes(GoldenTwoItemArchive()));
    EXPECT_EQ(BIG_GetHeader()->universeKey, 0x3D000001u);
    EXPECT_EQ(BIG_GetHeader()->blockCount, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(BIG_GetHeader()->tag)), "BIG");
    EXPECT_EQ(BIG_GetFilePos(0x01000010), 116u);
    EXPECT_EQ(BIG_GetFilePos(0x01000011), 123u);
    std::uint32_t size = 0;
    // BIG_ReadFile takes a file position, not a key: 123 is what the lookup above gave for
    // 0x01000011. The NUL checked last lies just past the reported size of 5.
    const std::uint8_t* bytes = BIG_ReadFile(123, &size, 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(Text(bytes, size), "hello");
    EXPECT_EQ(bytes[size], 0);
}

TEST_F(LoaderTest, FatOverChainedBlocksMapsEveryKey)
{
    BigArchive archive;
    archive.universeKey = 0x3D000042;
    archive.items = {{Bytes("zero"), false}, {Bytes("one"), false}, {Bytes("two"), false}};
    // 0x80000000 and 0x7FFFFFFF lie on either side of the sign bit, so comparing keys as signed
    // numbers would order them the wrong way round. Empty slots stand both after and before used
    // ones, so an empty slot must not end the walk over a block.
    archive.fatBlocks = {{{0x80000000, ItemTarget(0)}, EmptySlot()},
                         {{0x7FFFFFFF, ItemTarget(1)}, {0x01000003, {TargetKind::NoData, 0}}},
                         {EmptySlot(), {0x01000004, ItemTarget(2)}, {0x01000005, ItemTarget(0)}}};
    // The third block's descriptor comes first in the chain's storage order: walk the chain, not the file.
    ASSERT_TRUE(Open(archive));

    EXPECT_EQ(BIG_GetHeader()->universeKey, 0x3D000042u);
    EXPECT_EQ(BIG_GetHeader()->cleared16, 0u);
    EXPECT_EQ(BIG_GetFilePos(0x80000000), m_layout.itemPositions[0]);
    EXPECT_EQ(BIG_GetFilePos(0x7FFFFFFF), m_layout.itemPositions[1]);
    EXPECT_EQ(BIG_GetFilePos(0x01000004), m_layout.itemPositions[2]);
    // Two keys may name one item: this one shares its position with 0x80000000 from the first
    // block.
    EXPECT_EQ(BIG_GetFilePos(0x01000005), m_layout.itemPositions[0]);
    EXPECT_EQ(BIG_GetFilePos(0x01000003), LOA_kNone); // known key without data
    EXPECT_EQ(BIG_GetFilePos(0x01000099), LOA_kNone); // unknown key: never taken for a position
    EXPECT_EQ(BIG_GetFilePos(LOA_kNone), LOA_kNone);  // empty slots leave no key
}

TEST_F(LoaderTest, FatChainMayJumpBackwards)
{
    BigArchive archive;
    archive.items = {{Bytes("a"), false}, {Bytes("b"), false}};
    archive.fatBlocks = {{{0x01000001, ItemTarget(0)}}, {{0x01000002, ItemTarget(1)}}};
    BigLayout layout = LayOutBig(archive);
    // Swap the roles: the header's first descriptor names block 1's entries, and the chain goes on to the
    // descriptor stored after it, which names block 0's.
    std::vector<std::uint8_t> bytes = layout.bytes;
    // Descriptor gives the place of the field in the file, GetU32 the value stored there. Both
    // values are read before anything is patched, so the swap cannot lose one.
    const std::uint32_t d0 = layout.Descriptor(0, DescriptorField::EntriesOffset);
    const std::uint32_t d1 = layout.Descriptor(1, DescriptorField::EntriesOffset);
    const std::uint32_t e0 = GetU32(bytes, d0);
    const std::uint32_t e1 = GetU32(bytes, d1);
    // Each block holds one entry, so exchanging the two offsets is enough. The first descriptor
    // now leads to the entry for 0x01000002 and the second to the one for 0x01000001.
    ApplyPatches(bytes, {U32Patch(d0, e1), U32Patch(d1, e0)});
    // OpenBytes writes the patched bytes as they are, where Open would lay out the archive afresh.
    // It does not fill m_layout, so the positions below come from the local layout.
    ASSERT_TRUE(OpenBytes(bytes));
    EXPECT_EQ(BIG_GetFilePos(0x01000001), layout.itemPositions[0]);
    EXPECT_EQ(BIG_GetFilePos(0x01000002), layout.itemPositions[1]);
}

TEST_F(LoaderTest, BinSizeTableFillsTheBinSizeMap)
{
    BigArchive archive;
    archive.bins.push_back({{{0x01000001, Bytes("streamed"), {}, 0}}, {BlockMode::Lzo}, kMaxBlockSize, false});
    archive.bins.push_back({{{0x01000002, Bytes("other"), {}, 0}}, {BlockMode::Raw}, kMaxBlockSize, false});
    // The size table has a key of its own in the first block, while the second bin's key is in the
    // second block; the sizes of both bins must still be found.
    archive.fatBlocks = {{{0xFF000001, BinTarget(0)}, {kBinSizeTableKey, BinSizeTableTarget()}},
                         {{0xFF000002, BinTarget(1)}}};
    ASSERT_TRUE(Open(archive));
    EXPECT_EQ(BIG_GetBinSize(0xFF000001), m_layout.bins[0].length);
    EXPECT_EQ(BIG_GetBinSize(0xFF000002), m_layout.bins[1].length);
    // A bin that is not in the table answers LOA_kNone, which callers can tell from a size of 0.
    EXPECT_EQ(BIG_GetBinSize(0xFF000003), LOA_kNone);
}

TEST_F(LoaderTest, NoBinSizeTableLeavesTheMapEmpty)
{
    ASSERT_TRUE(OpenBytes(GoldenTwoItemArchive()));
    EXPECT_EQ(BIG_GetBinSize(0xFF000001), LOA_kNone);
}

TEST_F(LoaderTest, DescriptionIsKeptOnlyFromRecordsLongerThan255Bytes)
{
    // 255 is the longest record that is ignored and 256 the shortest that is used, so the pair
    // pins the limit from both sides.
    for (std::uint32_t length : {255u, 256u})
    {
        BigArchive archive;
        archive.items = {DescriptionRecord("Demo data of the engine archive", length)};
        archive.fatBlocks = {{{kDescriptionKey, ItemTarget(0)}}};
        ASSERT_TRUE(Open(archive));
        EXPECT_EQ(std::string(BIG_GetDescription()), length > 255 ? "Demo data of the engine archive" : "");
    }
}

TEST_F(LoaderTest, DescriptionTextIsCutAt127Characters)
{
    BigArchive archive;
    const std::string text(200, 'd');
    // A record of 300 bytes is over the 255 limit and has room for all 200 characters, so the cut
    // to 127 comes from reading the description and not from the record.
    archive.items = {DescriptionRecord(text, 300)};
    archive.fatBlocks = {{{kDescriptionKey, ItemTarget(0)}}};
    ASSERT_TRUE(Open(archive));
    EXPECT_EQ(std::string(BIG_GetDescription()), text.substr(0, 127));
}

TEST_F(LoaderTest, OpeningHasTheEngineReadTheWorldTables)
{
    ASSERT_TRUE(OpenBytes(GoldenTwoItemArchive()));
    EXPECT_EQ(Hooks().worldTables, 1);
    EXPECT_EQ(Hooks().listKeyTables, 1);
    // An archive named ".bf.vss" has no world-list key table.
    ASSERT_TRUE(OpenBytes(GoldenTwoItemArchive(), "Talvan.bf.vss"));
    // The counters are reset in SetUp only, so they add up over both opens: the world table goes
    // from 1 to 2, while the list key table stays at 1.
    EXPECT_EQ(Hooks().worldTables, 2);
    EXPECT_EQ(Hooks().listKeyTables, 1);
}

TEST_F(LoaderTest, LanguageKeySelection)
{
    struct Case
    {
        std::vector<std::uint32_t> keys;
        std::uint32_t language;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {{0x01000010, 0x01000011, 0x01000012}, 1, 0x01000011}, // in range
        {{0x01000010, 0x01000011}, 5, 0x01000010},             // beyond the table: entry 0
        {{0x01000010, 0, 0x01000012}, 1, 0x01000010},          // a zero key: entry 0
        {{0, 0x01000011}, 0, LOA_kNone},                       // entry 0 is zero: none
        {{}, 0, LOA_kNone},                                    // empty table
    };
    for (const Case& c : cases)
    {
        // The language is a setting of the loader and not an argument of the lookup, so it has to
        // be set before each call.
        BIG_SetLanguage(c.language);
        const std::vector<std::uint8_t> table = LanguageBytes(c.keys);
        EXPECT_EQ(BIG_GetLanguageKey(table.data(), static_cast<std::uint32_t>(table.size())), c.expected)
            << "language " << c.language;
    }
    // A table whose size is not a whole number of entries: only whole entries count.
    const std::vector<std::uint8_t> table = LanguageBytes({0x01000010, 0x01000011});
    BIG_SetLanguage(1);
    // An entry takes 8 bytes, so 15 bytes hold one whole entry. Language 1 is then beyond the
    // table and entry 0 is chosen, although the second key's bytes are partly there.
    EXPECT_EQ(BIG_GetLanguageKey(table.data(), 15), 0x01000010u);
}

TEST_F(LoaderTest, ArchiveIsOpenedReadOnlyAndItsModeIsLeftAlone)
{
    const std::string path = WriteArchiveFile(m_dir, GoldenTwoItemArchive());
    // This is the file just written, named by its host path for std::filesystem; the loader is
    // given the path that WriteArchiveFile returned.
    const std::filesystem::path file = m_dir.Path() / "Talvan.bf";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const auto before = std::filesystem::status(file).permissions();

    ASSERT_TRUE(BIG_Open(path.c_str()));
    EXPECT_EQ(BIG_GetFilePos(0x01000010), 116u);
    BIG_Close();
    // The mode is compared after the close, so a change made by either the open or the close would
    // show.
    EXPECT_EQ(std::filesystem::status(file).permissions(), before);
}

TEST_F(LoaderTest, MissingArchiveThrowsFileNotFound)
{
    const std::string path = "C:" + (m_dir.Path() / "Missing.bf").string();
    // A missing file throws, whereas one that exists but cannot be opened makes BIG_Open return
    // false, as the next test shows. After the throw no archive is open and lookups answer
    // LOA_kNone.
    EXPECT_THROW(BIG_Open(path.c_str()), cvn::FileNotFoundException);
    EXPECT_FALSE(BIG_IsOpen());
    EXPECT_EQ(BIG_GetFilePos(0x01000010), LOA_kNone);
}

TEST_F(LoaderTest, ArchiveThatCannotBeReadIsRefusedNotMadeWritable)
{
    const std::string path = WriteArchiveFile(m_dir, GoldenTwoItemArchive());
    const std::filesystem::path file = m_dir.Path() / "Talvan.bf";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    const auto before = std::filesystem::status(file).permissions();

    // The owner may read the file, so the refusal comes from this injected error and not from the
    // mode. It is set right before BIG_Open so that no other open uses it up.
    PLAT_FailNextCreate(ERROR_ACCESS_DENIED); // the C stream's open
    EXPECT_FALSE(BIG_Open(path.c_str()));
    EXPECT_FALSE(BIG_IsOpen());
    EXPECT_EQ(std::filesystem::status(file).permissions(), before);
}

TEST_F(LoaderTest, ReadsAndLookupsOnAnotherThreadSurviveOpenAndClose)
{
    ASSERT_TRUE(OpenBytes(GoldenTwoItemArchive()));
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            std::uint8_t bytes[16];
            while (!stop.load())
            {
                // The archive may be closed between the lookup and the read, so a failed read is
                // no error here and is simply not counted. Without a position the read still runs,
                // at 0, to keep the read path busy during the reopening.
                const std::uint32_t position = BIG_GetFilePos(0x01000010);
                // Either no archive or the whole of it: a position found reads its size word.
                if (BIG_ReadAt(position == LOA_kNone ? 0 : position, bytes, 4) && position != LOA_kNone)
                {
                    ++reads;
                }
                BIG_GetBinSize(0xFD000001);
                BIG_GetArchiveSize();
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        BIG_Close();
        ASSERT_TRUE(BIG_Open(m_path.c_str()));
    }
    // Without this wait the test could pass before the reader had read anything. The last BIG_Open
    // left the archive open, so the reader can still succeed and end the loop.
    while (reads.load() == 0)
    {
        std::this_thread::yield();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(BIG_GetFilePos(0x01000010), 116u);
}

} // namespace bigfile_test
