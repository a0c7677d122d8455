/*
 * Builds small BigArchive values in memory, lays them out with LayOutBig and reads the resulting
 * bytes back as little-endian words. FAT slots refer to items and bins by index, so the tests
 * compare what the slots hold with the offsets that the BigLayout reports. One archive is checked
 * against a golden byte string; the others are checked field by field, at literal offsets or
 * through the layout's accessors. The last tests cut and patch byte vectors directly, which needs
 * no archive description.
 */
#include "tests/support/big_golden.h"
#include "tests/support/word_patch_check.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/patch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

using namespace tvm_tools;

namespace bigwriter_test
{

// Copies the characters alone, with no terminating NUL, so "abc" becomes an item of exactly three
// bytes. The expected positions below count on that.
std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The two-item archive: FAT block 0 holds key 0x01000010 and an empty slot, block 1 holds 0x01000011.
BigArchive TwoItemArchive()
{
    BigArchive archive;
    archive.universeKey = 0x3D000001;
    // The ItemTarget numbers in the FAT are indexes into this list, so reordering the items
    // changes which key leads to which data.
    archive.items = {{Bytes("abc"), false}, {Bytes("hello"), false}};
    archive.fatBlocks = {{{0x01000010, ItemTarget(0)}, EmptySlot()}, {{0x01000011, ItemTarget(1)}}};
    return archive;
}

TEST(BigWriter, ReproducesTheHandWrittenTwoItemArchive)
{

    const BigLayout layout = LayOutBig(TwoItemArchive());

    EXPECT_EQ(layout.bytes, GoldenTwoItemArchive());
    // The header takes 44 bytes. Block 0 adds a 24-byte descriptor and two 8-byte entries, the
    // empty slot included: 44 + 24 + 16 = 84.
    EXPECT_EQ(layout.descriptorOffsets, (std::vector<uint32_t>{44, 84}));
    // Block 1 has one entry, so the items start at 84 + 24 + 8 = 116. An item is a four-byte size
    // word followed by its bytes without padding: 116 + 4 + 3 = 123.
    EXPECT_EQ(layout.itemPositions, (std::vector<uint32_t>{116, 123}));
}

TEST(BigWriter, WritesEachKindOfFatTarget)
{
    BigArchive archive;
    archive.items = {{Bytes("shared"), false}};
    archive.bins.push_back({{{0x01000001, Bytes("streamed"), {}, 0}}, {BlockMode::Raw}, kMaxBlockSize, false});
    // Two keys share item 0, which must be stored once; the third key stays in the FAT although it
    // has no data behind it.
    archive.fatBlocks = {{{0x01000001, ItemTarget(0)},
                          {0x01000002, ItemTarget(0)},
                          {0x01000003, {TargetKind::NoData, 0}},
                          {0xFF000001, BinTarget(0)},
                          {kBinSizeTableKey, BinSizeTableTarget()}}};

    const BigLayout layout = LayOutBig(archive);
    const auto position = [&](size_t slot)
    { return GetU32(layout.bytes, layout.Entry(0, slot, FatEntryField::Position)); };

    EXPECT_EQ(position(0), layout.itemPositions[0]);
    EXPECT_EQ(position(1), layout.itemPositions[0]);
    EXPECT_EQ(position(2), kNoPosition);
    EXPECT_EQ(position(3), layout.bins[0].position);
    EXPECT_EQ(position(4), layout.binSizeTablePosition);
    // The highest index is the number of slots less one: five slots give 4.
    EXPECT_EQ(GetU32(layout.bytes, layout.Header(HeaderField::HighestIndex)), 4u);
    // The bin-size table follows the items; the bins come last.
    EXPECT_EQ(layout.binSizeTablePosition, layout.itemPositions[0] + 4 + 6);
    // A bin's length is counted from its position, so for the last bin the two add up to the end
    // of the archive.
    EXPECT_EQ(layout.bins[0].position + layout.bins[0].length, layout.bytes.size());
}

TEST(BigWriter, BinSizeTableListsEveryBinKeyOfTheFatInOrder)
{
    BigArchive archive;
    archive.bins.push_back({{{1, Bytes("one"), {}, 0}}, {BlockMode::Lzo}, kMaxBlockSize, false});
    archive.bins.push_back({{{2, std::vector<uint8_t>(5000, 'x'), {}, 0}}, {BlockMode::Lzo}, kMaxBlockSize, false});
    // The FAT names bin 1 before bin 0, the reverse of their order in the bins list, so a table
    // written in list order would fail here. The empty slot and the table's own key must add no
    // pair.
    archive.fatBlocks = {{{0xFF000002, BinTarget(1)}, {kBinSizeTableKey, BinSizeTableTarget()}},
                         {EmptySlot(), {0xFF000001, BinTarget(0)}}};

    const BigLayout layout = LayOutBig(archive);
    const uint32_t table = layout.binSizeTablePosition;

    ASSERT_EQ(layout.binSizePairs, 2u);
    // The leading word gives the table's size in bytes without counting itself: two pairs of 8
    // bytes make 16.
    EXPECT_EQ(GetU32(layout.bytes, table), 16u);
    EXPECT_EQ(GetU32(layout.bytes, table + 4), 0xFF000002u);
    EXPECT_EQ(GetU32(layout.bytes, table + 8), layout.bins[1].length);
    EXPECT_EQ(GetU32(layout.bytes, table + 12), 0xFF000001u);
    EXPECT_EQ(GetU32(layout.bytes, table + 16), layout.bins[0].length);
    // If both bins had the same length, the size checks above would pass even with the sizes
    // swapped.
    EXPECT_NE(layout.bins[0].length, layout.bins[1].length);
}

TEST(BigWriter, LanguageTableSetsBit31OfItsSizeWord)
{
    BigArchive archive;
    archive.items = {LanguageTable({0x01000005, 0, 0x01000007})};
    archive.fatBlocks = {{{0x01000004, ItemTarget(0)}}};

    const BigLayout layout = LayOutBig(archive);
    const uint32_t at = layout.ItemSizeWord(0);

    // The low bits still hold the byte count: three keys at 8 bytes each make 24. A reader has to
    // mask bit 31 off before using the word as a size.
    EXPECT_EQ(GetU32(layout.bytes, at), kLanguageTableBit | 24u);
    // Each key is followed by a zero word, and a language without a key keeps its place as two
    // zero words, so positions in the table stay tied to the language index.
    const uint32_t entries[] = {0x01000005, 0, 0, 0, 0x01000007, 0};
    for (uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(GetU32(layout.bytes, at + 4 + 4 * i), entries[i]) << "word " << i;
    }
}

TEST(BigWriter, DescriptionRecordHoldsItsTextAtOffset32)
{
    const BigItem record = DescriptionRecord("demo data", 256);

    ASSERT_EQ(record.bytes.size(), 256u);
    // Reading it as a C string also proves that a NUL follows the text inside the record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.bytes.data()) + 32), "demo data");
    EXPECT_EQ(record.bytes[31], 0);
    EXPECT_FALSE(record.languageTable);
    // A 40-byte record leaves 40 - 32 = 8 bytes for the text and its NUL, so seven characters fit
    // and eight do not. A record of 31 bytes ends before the text offset.
    EXPECT_NO_THROW(DescriptionRecord("1234567", 40));
    EXPECT_THROW(DescriptionRecord("12345678", 40), std::invalid_argument);
    EXPECT_THROW(DescriptionRecord("", 31), std::invalid_argument);
}

TEST(BigWriter, BinKeyOfItemKeepsTheBinBitsOfTheKey)
{
    // The results fit a mapping that keeps the low 16 bits, moves bits 24 to 27 down to bits 16 to
    // 19 and drops the rest: 0x12345678 gives 0x5678 and the nibble 2, hence 0xFF025678. Different
    // items can therefore share one bin key.
    EXPECT_EQ(BinKeyOfItem(0x12345678), 0xFF025678u);
    EXPECT_EQ(BinKeyOfItem(0x00F0FFFF), 0xFF00FFFFu);
    EXPECT_EQ(BinKeyOfItem(0xFFFFFFFF), 0xFF0FFFFFu);
}

TEST(BigWriter, AnArchiveWithoutFatHasOnlyItsHeader)
{
    BigArchive archive;
    archive.tag = {'T', 'E', 'S', 'T'};

    const BigLayout layout = LayOutBig(archive);

    ASSERT_EQ(layout.bytes.size(), kBigHeaderSize);
    // The tag is stored in reading order, so as a little-endian word its last letter is the
    // highest byte: 'T' 'E' 'S' 'T' reads as 0x54534554.
    EXPECT_EQ(GetU32(layout.bytes, 0), 0x54534554u);
    EXPECT_EQ(GetU32(layout.bytes, 8), 0u);
    EXPECT_EQ(GetU32(layout.bytes, 36), 0u);
    EXPECT_EQ(GetU32(layout.bytes, 40), kNoKey);
}

TEST(BigWriter, RefusesTargetsAndBinsItCannotWrite)
{
    BigArchive noItem;
    // An index equal to the list's size is already out of range; here the lists are empty and the
    // index is 0.
    noItem.fatBlocks = {{{1, ItemTarget(0)}}};
    BigArchive noBin;
    noBin.fatBlocks = {{{1, BinTarget(0)}}};
    BigArchive noModes;
    // A bin needs at least one block mode and a block size above zero. Both bins here hold no
    // files, so the refusal does not depend on there being data to split.
    noModes.bins.push_back({{}, {}, kMaxBlockSize, false});
    BigArchive zeroBlock;
    zeroBlock.bins.push_back({{}, {BlockMode::Raw}, 0, false});

    for (const BigArchive* archive : {&noItem, &noBin, &noModes, &zeroBlock})
    {
        EXPECT_THROW(LayOutBig(*archive), std::invalid_argument);
    }
}

// Each accessor names a field: it holds the value the layout wrote, and a patch there changes those
// four bytes and nothing else.
TEST(BigWriter, AccessorsNameTheFieldThatAPatchChanges)
{
    BigArchive archive = TwoItemArchive();
    // The modes apply to the blocks in turn: the first is Lzo, the second Raw. The bin's decoded
    // stream is 312 bytes, the 300 of the file and 12 that the bin adds, so a block size of 256
    // splits it into 256 and 56.
    archive.bins.push_back(
        {{{0x01000012, std::vector<uint8_t>(300, 'z'), {}, 0}}, {BlockMode::Lzo, BlockMode::Raw}, 256, false});
    archive.fatBlocks[1].push_back({0xFF000012, BinTarget(0)});
    archive.fatBlocks[1].push_back({kBinSizeTableKey, BinSizeTableTarget()});
    const BigLayout layout = LayOutBig(archive);
    const BinLayout& bin = layout.bins[0];
    ASSERT_EQ(bin.blocks.size(), 2u);

    struct Case
    {
        const char* field;
        uint32_t offset;
        uint32_t written;
    };
    // The next field of a descriptor points at the following block's entries, 24 bytes past its
    // descriptor, and the last block holds kNoPosition. A raw block's stored word equals its
    // decoded size, 56 here.
    const Case cases[] = {
        {"header block count", layout.Header(HeaderField::BlockCount), 2},
        {"header universe key", layout.Header(HeaderField::UniverseKey), 0x3D000001},
        {"header highest index", layout.Header(HeaderField::HighestIndex), 4},
        {"descriptor 1 count", layout.Descriptor(1, DescriptorField::Count), 3},
        {"descriptor 0 entries", layout.Descriptor(0, DescriptorField::EntriesOffset), 68},
        {"descriptor 0 next", layout.Descriptor(0, DescriptorField::Next), layout.descriptorOffsets[1] + 24},
        {"descriptor 1 next", layout.Descriptor(1, DescriptorField::Next), kNoPosition},
        {"entry 0.1 key", layout.Entry(0, 1, FatEntryField::Key), kNoKey},
        {"entry 1.0 position", layout.Entry(1, 0, FatEntryField::Position), layout.itemPositions[1]},
        {"entry 1.1 key", layout.Entry(1, 1, FatEntryField::Key), 0xFF000012},
        {"item 1 size word", layout.ItemSizeWord(1), 5},
        {"item 0 data", layout.ItemData(0), 0x05636261}, // "abc", then item 1's size word
        {"bin-size pair 0 key", layout.BinSizePair(0, BinSizeField::BinKey), 0xFF000012},
        {"bin-size pair 0 size", layout.BinSizePair(0, BinSizeField::Size), bin.length},
        {"bin length word", layout.BinLengthWord(0), bin.length},
        {"block 0 decoded size", layout.Block(0, 0, BlockField::DecodedSize), 256},
        {"block 0 stored word", layout.Block(0, 0, BlockField::StoredWord), bin.blocks[0].storedSize},
        {"block 1 decoded size", layout.Block(0, 1, BlockField::DecodedSize), 312 - 256},
        {"block 1 stored word", layout.Block(0, 1, BlockField::StoredWord), 312 - 256},
        {"bin end word", layout.BinEndWord(0), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(GetU32(layout.bytes, c.offset), c.written);
        // The layout is const, so a patch made for one case cannot show up in the word that the
        // next case reads.
        ExpectPatchChangesOnlyTheWord(layout.bytes, c.offset, 0xA5A5A5A5);
    }
    EXPECT_EQ(bin.blocks[0].mode, BlockMode::Lzo);
    EXPECT_EQ(bin.blocks[1].mode, BlockMode::Raw);
}

TEST(BigWriter, AccessorsRefuseRecordsThatDoNotExist)
{
    const BigLayout layout = LayOutBig(TwoItemArchive());
    // Each index is the first one past the end: the archive has two blocks, two slots in block 0,
    // two items, and neither bins nor a bin-size table. The lambdas delay the calls until
    // EXPECT_THROW can catch what they throw.
    const std::function<void()> calls[] = {
        [&] { layout.Descriptor(2, DescriptorField::Count); }, [&] { layout.Entry(0, 2, FatEntryField::Key); },
        [&] { layout.Entry(2, 0, FatEntryField::Key); },       [&] { layout.ItemSizeWord(2); },
        [&] { layout.BinSizePair(0, BinSizeField::Size); },    [&] { layout.BinLengthWord(0); },
        [&] { layout.Block(0, 0, BlockField::Data); },         [&] { layout.BinEndWord(0); },
    };
    for (const auto& call : calls)
    {
        EXPECT_THROW(call(), std::out_of_range);
    }
}

TEST(BigWriter, TruncatesAtAnyByte)
{
    const BigLayout layout = LayOutBig(TwoItemArchive());
    // Both ends are included: size 0 leaves nothing, and the full size must leave the bytes as
    // they are. One byte more is refused, because Truncate does not extend an archive.
    for (size_t size = 0; size <= layout.bytes.size(); ++size)
    {
        std::vector<uint8_t> cut = layout.bytes;
        Truncate(cut, size);
        ASSERT_EQ(cut, std::vector<uint8_t>(layout.bytes.begin(), layout.bytes.begin() + size));
    }
    std::vector<uint8_t> whole = layout.bytes;
    EXPECT_THROW(Truncate(whole, whole.size() + 1), std::out_of_range);
}

TEST(BigWriter, PatchesApplyInOrderAndStayInsideTheArchive)
{
    std::vector<uint8_t> bytes(8, 0);
    // The second patch overwrites byte 2 of the first, so applying them in another order would
    // lose the 0xAB.
    ApplyPatches(bytes, {U32Patch(0, 0x11111111), {2, {0xAB}}, U32Patch(4, 0x04030201)});
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x11, 0x11, 0xAB, 0x11, 1, 2, 3, 4}));
    // A word at offset 5 would end at 9, past the 8 bytes.
    EXPECT_THROW(ApplyPatches(bytes, {U32Patch(5, 0)}), std::out_of_range);
    // Here offset plus length wraps round to 0, so a bounds check that simply adds the two would
    // let the patch through.
    EXPECT_THROW(ApplyPatches(bytes, {{UINT64_MAX, {0}}}), std::out_of_range);
    EXPECT_THROW(GetU32(bytes, 5), std::out_of_range);
}

} // namespace bigwriter_test
