/*
 * Builds a whole archive in memory in two stages. The bins are encoded first, because their stream
 * lengths feed both the bin-size table and the positions; then one pass assigns a position to each
 * record and a second writes the bytes in the same order. BigLayout carries the results between
 * the stages, and its accessors later turn them into offsets for patching.
 */
#include "tools/archive/bigwriter.h"

#include "tools/archive/lebytes.h"
#include "tools/archive/lzo.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

namespace tvm_tools
{
namespace
{

// Sizes share their word with a flag in bit 31.
uint32_t FlaggedSize(uint64_t size)
{
    // Bit 31 has to stay free for the flag: a size of 0x80000000 would read back as size 0 with
    // the flag set. The language-table and two-pass bits have the same value, so one check serves
    // both.
    if (size >= kLanguageTableBit)
    {
        throw std::length_error("size does not fit in 31 bits");
    }
    return static_cast<uint32_t>(size);
}

// Runs before any layout work, so that later code can index items and bins by target without
// checking again. The other two target kinds ignore their index.
void Validate(const BigArchive& archive)
{
    for (const std::vector<FatEntry>& block : archive.fatBlocks)
    {
        for (const FatEntry& entry : block)
        {
            const FatTarget& t = entry.target;
            if ((t.kind == TargetKind::Item && t.index >= archive.items.size()) ||
                (t.kind == TargetKind::Bin && t.index >= archive.bins.size()))
            {
                throw std::invalid_argument("FAT entry of key " + std::to_string(entry.key) +
                                            " names a record that does not exist");
            }
        }
    }
    for (const BigBin& bin : archive.bins)
    {
        // Both values are divisors in EncodeBin, and a block size of 0 would also keep its block
        // loop from advancing. The mode list is required even for an uncompressed bin, which does
        // not use it.
        if (bin.modes.empty() || bin.blockSize == 0)
        {
            throw std::invalid_argument("a bin needs at least one block mode and a block size above 0");
        }
    }
}

// Joins the files without padding and records where each header starts. Files of 5 and 3 bytes get
// offsets 0 and 17 (12 + 5), and the stream is 32 bytes long.
std::vector<uint8_t> DecodedStream(const BigBin& bin, std::vector<uint32_t>& fileOffsets)
{
    std::vector<uint8_t> decoded;
    for (const StreamedFile& file : bin.files)
    {
        fileOffsets.push_back(NarrowU32(decoded.size()));
        // A declared size changes the header alone; the file's bytes are still written in full, so
        // the next header does not move.
        PutU32(decoded, file.declaredSize.value_or(NarrowU32(file.bytes.size())));
        PutU32(decoded, file.unused);
        PutU32(decoded, file.key);
        PutBytes(decoded, file.bytes);
    }
    // Called for its range check on the total; the result is not needed.
    NarrowU32(decoded.size());
    return decoded;
}

// Appends one block {decoded size, stored word, stored bytes} to the stream.
BlockLayout EncodeBlock(std::span<const uint8_t> piece, BlockMode wanted, std::vector<uint8_t>& stream)
{
    // The offset counts from the start of the bin's stream here; LayOutBig adds the bin's position
    // once that is known.
    BlockLayout block{NarrowU32(stream.size()), BlockMode::Raw, NarrowU32(piece.size()), 0};
    std::vector<uint8_t> stored(piece.begin(), piece.end());
    if (wanted != BlockMode::Raw)
    {
        std::vector<uint8_t> once = LzoCompress(piece);
        std::vector<uint8_t> twice = wanted == BlockMode::TwoPass ? LzoCompress(once) : std::vector<uint8_t>{};
        // Each form is compared with the raw piece, not with the other form: for 100 raw bytes, 90
        // after one pass and 95 after two, the two-pass form is kept. An equal size does not count
        // as smaller, so a stored size equal to the decoded size marks a raw block.
        if (wanted == BlockMode::TwoPass && twice.size() < piece.size())
        {
            block.mode = BlockMode::TwoPass;
            stored = std::move(twice);
        }
        else if (once.size() < piece.size())
        {
            block.mode = BlockMode::Lzo;
            stored = std::move(once);
        }
    }
    block.storedSize = FlaggedSize(stored.size());
    PutU32(stream, block.decodedSize);
    PutU32(stream, block.storedSize | (block.mode == BlockMode::TwoPass ? kTwoPassBit : 0));
    PutBytes(stream, stored);
    return block;
}

// The bin's stream with offsets counted from its start.
std::vector<uint8_t> EncodeBin(const BigBin& bin, BinLayout& layout)
{
    layout.decoded = DecodedStream(bin, layout.fileOffsets);
    const std::span<const uint8_t> decoded(layout.decoded);
    std::vector<uint8_t> stream;
    PutU32(stream, 0); // the length, known at the end
    if (bin.uncompressed)
    {
        PutBytes(stream, decoded);
        // Fills up the last piece: 40 decoded bytes with a block size of 16 leave a tail of 8, so
        // 8 zeros follow. A tail of 0 must add nothing, or a full extra piece would appear.
        const size_t tail = decoded.size() % bin.blockSize;
        stream.resize(stream.size() + (tail == 0 ? 0 : bin.blockSize - tail), 0);
    }
    else
    {
        // An empty decoded stream yields no blocks, leaving just the length word and the end word,
        // 8 bytes in all.
        for (size_t start = 0, n = 0; start < decoded.size(); start += bin.blockSize, ++n)
        {
            const std::span<const uint8_t> piece =
                decoded.subspan(start, std::min<size_t>(bin.blockSize, decoded.size() - start));
            layout.blocks.push_back(EncodeBlock(piece, bin.modes[n % bin.modes.size()], stream));
        }
        layout.endWord = NarrowU32(stream.size());
        PutU32(stream, 0);
    }
    // The length is taken after the padding or end word and counts its own 4 bytes, which are then
    // overwritten in place, low byte first.
    layout.length = NarrowU32(stream.size());
    for (int i = 0; i < 4; ++i)
    {
        stream[i] = static_cast<uint8_t>(layout.length >> (8 * i));
    }
    return stream;
}

// Gives the position of the record's leading size or length word, not of its data.
uint32_t TargetPosition(const BigLayout& layout, const FatTarget& target)
{
    switch (target.kind)
    {
    case TargetKind::Item:
        return layout.itemPositions[target.index];
    case TargetKind::Bin:
        return layout.bins[target.index].position;
    case TargetKind::BinSizeTable:
        return layout.binSizeTablePosition;
    case TargetKind::NoData:
        break;
    }
    return kNoPosition;
}

} // namespace

BigItem LanguageTable(const std::vector<uint32_t>& keys)
{
    BigItem item{{}, true};
    for (uint32_t key : keys)
    {
        PutU32(item.bytes, key);
        PutU32(item.bytes, 0);
    }
    return item;
}

BigItem DescriptionRecord(std::string_view text, uint32_t length)
{
    // The first test keeps the unsigned subtraction from wrapping. The second leaves room for the
    // NUL: a 40-byte record has 8 bytes after the offset and takes at most 7 characters.
    if (length < kDescriptionTextOffset || length - kDescriptionTextOffset <= text.size())
    {
        throw std::invalid_argument("description text and its NUL do not fit in the record");
    }
    BigItem item{std::vector<uint8_t>(length, 0), false};
    std::copy(text.begin(), text.end(), item.bytes.begin() + kDescriptionTextOffset);
    return item;
}

// Moves bits 24-27 of the key down to bits 16-19 and keeps the low 16 bits: 0x12345678 gives
// 0xFF025678. Keys that differ only in bits 16-23 or 28-31 share one bin key.
uint32_t BinKeyOfItem(uint32_t key)
{
    return 0xFF000000 | ((key >> 8) & 0x000F0000) | (key & 0x0000FFFF);
}

BigLayout LayOutBig(const BigArchive& archive)
{
    Validate(archive);
    BigLayout layout;
    std::vector<std::vector<uint8_t>> streams;
    for (const BigBin& bin : archive.bins)
    {
        layout.bins.emplace_back();
        streams.push_back(EncodeBin(bin, layout.bins.back()));
    }

    // The bin-size table lists every bin key of the FAT, in FAT order.
    std::vector<uint8_t> binSizes;
    bool binSizesNamed = false;
    uint64_t slots = 0;
    for (const std::vector<FatEntry>& block : archive.fatBlocks)
    {
        slots += block.size();
        for (const FatEntry& entry : block)
        {
            binSizesNamed = binSizesNamed || entry.target.kind == TargetKind::BinSizeTable;
            // A bin named under two keys gets two pairs with the same length; a slot with the
            // empty key gets none, even if it targets a bin.
            if (entry.target.kind == TargetKind::Bin && entry.key != kNoKey)
            {
                PutU32(binSizes, entry.key);
                PutU32(binSizes, layout.bins[entry.target.index].length);
                ++layout.binSizePairs;
            }
        }
    }

    // Counted in 64 bits so that an archive too large for 32-bit offsets is caught by the
    // narrowing calls instead of wrapping. With one FAT block of 3 slots, the first item lands at
    // 44 + 24 + 3 * 8 = 92.
    uint64_t position = kBigHeaderSize;
    for (const std::vector<FatEntry>& block : archive.fatBlocks)
    {
        layout.descriptorOffsets.push_back(NarrowU32(position));
        layout.fatBlockSlots.push_back(NarrowU32(block.size()));
        position += kFatDescriptorSize + uint64_t{kFatEntrySize} * block.size();
    }
    for (const BigItem& item : archive.items)
    {
        layout.itemPositions.push_back(NarrowU32(position));
        position += 4 + uint64_t{FlaggedSize(item.bytes.size())};
    }
    if (binSizesNamed)
    {
        layout.binSizeTablePosition = NarrowU32(position);
        position += 4 + uint64_t{FlaggedSize(binSizes.size())};
    }
    // Turns the stream-relative offsets of the blocks and end word into archive offsets. An
    // uncompressed bin has no end word, and its marker value must stay untouched for BinEndWord to
    // recognise.
    for (BinLayout& bin : layout.bins)
    {
        bin.position = NarrowU32(position);
        for (BlockLayout& block : bin.blocks)
        {
            block.offset += bin.position;
        }
        if (bin.endWord != kNoPosition)
        {
            bin.endWord += bin.position;
        }
        position += bin.length;
    }
    NarrowU32(position);

    std::vector<uint8_t>& out = layout.bytes;
    // From here on, the order and sizes of the writes must match the position pass above, since
    // the FAT entries and layout offsets are already fixed by it.
    out.reserve(position);
    PutBytes(out, archive.tag);
    PutU32(out, 0);
    PutU32(out, slots == 0 ? 0 : NarrowU32(slots - 1));
    for (int field = 0; field < 6; ++field)
    {
        PutU32(out, 0);
    }
    PutU32(out, NarrowU32(archive.fatBlocks.size()));
    PutU32(out, archive.universeKey);
    for (size_t b = 0; b < archive.fatBlocks.size(); ++b)
    {
        const bool last = b + 1 == archive.fatBlocks.size();
        PutU32(out, layout.fatBlockSlots[b]);
        PutU32(out, 0);
        PutU32(out, layout.descriptorOffsets[b] + kFatDescriptorSize);
        // The link points at the next block's entries, not at its descriptor: after a first block
        // of 2 slots the next descriptor is at 84, and 108 is stored.
        PutU32(out, last ? kNoPosition : layout.descriptorOffsets[b + 1] + kFatDescriptorSize);
        PutU32(out, 0);
        PutU32(out, 0);
        for (const FatEntry& entry : archive.fatBlocks[b])
        {
            PutU32(out, TargetPosition(layout, entry.target));
            PutU32(out, entry.key);
        }
    }
    for (const BigItem& item : archive.items)
    {
        // The plain cast loses nothing, as the position pass has already put this size through
        // FlaggedSize.
        PutU32(out, static_cast<uint32_t>(item.bytes.size()) | (item.languageTable ? kLanguageTableBit : 0));
        PutBytes(out, item.bytes);
    }
    if (binSizesNamed)
    {
        PutU32(out, static_cast<uint32_t>(binSizes.size()));
        PutBytes(out, binSizes);
    }
    for (const std::vector<uint8_t>& stream : streams)
    {
        PutBytes(out, stream);
    }
    return layout;
}

uint32_t BigLayout::Header(HeaderField field) const
{
    return static_cast<uint32_t>(field);
}

uint32_t BigLayout::Descriptor(size_t block, DescriptorField field) const
{
    return descriptorOffsets.at(block) + static_cast<uint32_t>(field);
}

// The checked lookup of the block comes first, which lets the later one go unchecked. In the first
// block, the key of slot 2 is at 44 + 24 + 16 + 4 = 88.
uint32_t BigLayout::Entry(size_t block, size_t slot, FatEntryField field) const
{
    if (slot >= fatBlockSlots.at(block))
    {
        throw std::out_of_range("no such FAT slot");
    }
    return descriptorOffsets[block] + kFatDescriptorSize + kFatEntrySize * static_cast<uint32_t>(slot) +
           static_cast<uint32_t>(field);
}

uint32_t BigLayout::ItemSizeWord(size_t item) const
{
    return itemPositions.at(item);
}

uint32_t BigLayout::ItemData(size_t item) const
{
    return itemPositions.at(item) + 4;
}

uint32_t BigLayout::BinSizePair(size_t pair, BinSizeField field) const
{
    // Pairs are counted even when no FAT entry names the table, so the count alone does not show
    // that the table was written.
    if (binSizeTablePosition == kNoPosition || pair >= binSizePairs)
    {
        throw std::out_of_range("no such bin-size pair");
    }
    return binSizeTablePosition + 4 + 8 * static_cast<uint32_t>(pair) + static_cast<uint32_t>(field);
}

uint32_t BigLayout::BinLengthWord(size_t bin) const
{
    return bins.at(bin).position;
}

// Throws for an uncompressed bin whatever the block index, because its block list is empty.
uint32_t BigLayout::Block(size_t bin, size_t block, BlockField field) const
{
    return bins.at(bin).blocks.at(block).offset + static_cast<uint32_t>(field);
}

uint32_t BigLayout::BinEndWord(size_t bin) const
{
    if (bins.at(bin).endWord == kNoPosition)
    {
        throw std::out_of_range("an uncompressed bin has no end word");
    }
    return bins[bin].endWord;
}

} // namespace tvm_tools
