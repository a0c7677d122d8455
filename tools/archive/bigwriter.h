// Writer of engine archives ("Talvan.bf"): the 44-byte header, the chained file allocation table,
// items with their size words (per-language tables among them), the special items and the streamed
// bins of raw, LZO and two-pass blocks. Tests and the demo data set build their archives with it.
//
// File order: header, then each FAT block as its descriptor followed by its entries, then the items
// in order, then the bin-size table (when a FAT entry names it), then the bins in order.
// Everything is little-endian. The writer writes what it is given: damage comes from FAT entries that
// point nowhere, from the knobs of the records below, and from patches and truncation applied to the
// laid-out bytes at the offsets that the layout's accessors give.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kNoKey = 0xFFFFFFFF;
inline constexpr uint32_t kNoPosition = 0xFFFFFFFF;
inline constexpr uint32_t kWorldTableKey = 0xFC000001;
inline constexpr uint32_t kBinSizeTableKey = 0xFC000002;
inline constexpr uint32_t kDescriptionKey = 0xFC000003;
inline constexpr uint32_t kLanguageTableBit = 0x80000000; // in an item's size word
inline constexpr uint32_t kTwoPassBit = 0x80000000;       // in a block's stored-size word
inline constexpr uint32_t kMaxBlockSize = 0x20000;        // decoded bytes of one block
inline constexpr uint32_t kBigHeaderSize = 44;
inline constexpr uint32_t kFatDescriptorSize = 24;
inline constexpr uint32_t kFatEntrySize = 8;
inline constexpr uint32_t kBlockHeaderSize = 8;
inline constexpr uint32_t kStreamedHeaderSize = 12;
inline constexpr uint32_t kDescriptionTextOffset = 32;

// An item read directly: its size word, then its bytes.
struct BigItem
{
    std::vector<uint8_t> bytes;
    bool languageTable = false; // sets bit 31 of the size word
};

enum class BlockMode : uint8_t
{
    Raw,     // stored as they are
    Lzo,     // LZO1X-1 once
    TwoPass, // LZO1X-1 twice, bit 31 of the stored-size word set
};

// A file of a bin's decoded stream: the 12-byte header {size, not used, key}, then its bytes.
struct StreamedFile
{
    uint32_t key = 0;
    std::vector<uint8_t> bytes;
    std::optional<uint32_t> declaredSize; // the header's size field; the byte count when unset
    uint32_t unused = 0;                  // the header's middle field
};

struct BigBin
{
    std::vector<StreamedFile> files;
    // Modes of the blocks, one after the other, starting again at the first when the list runs out.
    // A block that a mode would not make smaller than its decoded size is stored with the next
    // simpler mode (two-pass, then LZO, then raw), since a reader copies such a block as it stands.
    std::vector<BlockMode> modes{BlockMode::Lzo};
    uint32_t blockSize = kMaxBlockSize; // decoded bytes per block; the last block may be shorter
    // An uncompressed bin holds its decoded stream in plain pieces of blockSize bytes after the
    // length word, without block headers or end word; the last piece is padded with zeros.
    bool uncompressed = false;
};

enum class TargetKind : uint8_t
{
    Item,         // the item of that index
    Bin,          // the bin of that index
    BinSizeTable, // the table of {bin key, stream length} that the writer builds from the FAT
    NoData,       // position 0xFFFFFFFF
};

struct FatTarget
{
    TargetKind kind = TargetKind::NoData;
    uint32_t index = 0;
};

// One FAT slot {position, key}; key 0xFFFFFFFF makes an empty slot.
struct FatEntry
{
    uint32_t key = kNoKey;
    FatTarget target;
};

struct BigArchive
{
    std::array<uint8_t, 4> tag{'B', 'I', 'G', 0};
    uint32_t universeKey = kNoKey;
    std::vector<BigItem> items;
    std::vector<BigBin> bins;
    std::vector<std::vector<FatEntry>> fatBlocks;
};

inline FatTarget ItemTarget(uint32_t index)
{
    return {TargetKind::Item, index};
}
inline FatTarget BinTarget(uint32_t index)
{
    return {TargetKind::Bin, index};
}
inline FatTarget BinSizeTableTarget()
{
    return {TargetKind::BinSizeTable, 0};
}
inline FatEntry EmptySlot()
{
    return {kNoKey, {TargetKind::NoData, 0}};
}

// A per-language table: one {key, 0} entry per language, with bit 31 set in its size word.
BigItem LanguageTable(const std::vector<uint32_t>& keys);
// The description record: length bytes of zeros holding the text, NUL-terminated, at offset 32.
// Throws std::invalid_argument when the text and its NUL do not fit.
BigItem DescriptionRecord(std::string_view text, uint32_t length);
// The key of the bin that holds an item's streamed form.
uint32_t BinKeyOfItem(uint32_t key);

// Offsets of the fields, from the start of their record.
enum class HeaderField : uint32_t
{
    Tag = 0,
    Unused4 = 4,
    HighestIndex = 8, // FAT slots of all blocks minus one (0 when there is none)
    Unused12 = 12,
    Cleared16 = 16,
    Unused20 = 20, // the first of four unused fields
    BlockCount = 36,
    UniverseKey = 40,
};

enum class DescriptorField : uint32_t
{
    Count = 0,
    Unused4 = 4,
    EntriesOffset = 8,
    Next = 12, // offset of the next descriptor plus 24, or 0xFFFFFFFF for the last
    Unused16 = 16,
    Unused20 = 20,
};

enum class FatEntryField : uint32_t
{
    Position = 0,
    Key = 4,
};

enum class BlockField : uint32_t
{
    DecodedSize = 0,
    StoredWord = 4, // bits 0-30 stored size, bit 31 two-pass
    Data = 8,
};

enum class BinSizeField : uint32_t
{
    BinKey = 0,
    Size = 4,
};

struct BlockLayout
{
    uint32_t offset = 0; // of the block header in the archive
    BlockMode mode = BlockMode::Raw;
    uint32_t decodedSize = 0;
    uint32_t storedSize = 0;
};

struct BinLayout
{
    uint32_t position = 0;             // of the length word
    uint32_t length = 0;               // of the whole stream, the length word included
    std::vector<BlockLayout> blocks;   // empty in an uncompressed bin
    uint32_t endWord = kNoPosition;    // offset of the closing zero word; none in an uncompressed bin
    std::vector<uint8_t> decoded;      // the decoded stream: each file's header and bytes
    std::vector<uint32_t> fileOffsets; // of each file's header within the decoded stream
};

struct BigLayout
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> descriptorOffsets; // one per FAT block
    std::vector<uint32_t> fatBlockSlots;     // entries of each FAT block
    std::vector<uint32_t> itemPositions;     // of each item's size word
    uint32_t binSizeTablePosition = kNoPosition;
    uint32_t binSizePairs = 0;
    std::vector<BinLayout> bins;

    // Where each field landed; throws std::out_of_range for a record that does not exist.
    uint32_t Header(HeaderField field) const;
    uint32_t Descriptor(size_t block, DescriptorField field) const;
    uint32_t Entry(size_t block, size_t slot, FatEntryField field) const;
    uint32_t ItemSizeWord(size_t item) const;
    uint32_t ItemData(size_t item) const;
    uint32_t BinSizePair(size_t pair, BinSizeField field) const;
    uint32_t BinLengthWord(size_t bin) const;
    uint32_t Block(size_t bin, size_t block, BlockField field) const;
    uint32_t BinEndWord(size_t bin) const;
};

// Lays out the archive. Throws std::invalid_argument for a target index out of range, an empty mode
// list or a block size of 0, and std::length_error when an offset would not fit in 32 bits.
BigLayout LayOutBig(const BigArchive& archive);

} // namespace tvm_tools
