/*
 * Turns navigation grids, described by their cells, into list, grid and block data items. A grid's
 * cells are cut into square blocks, and each block with a nonzero cell is run-length coded into a
 * record. The block data has to be written before its grid, because writing it yields the offsets
 * that the grid item stores after its header. The coder works in little-endian order; big-endian
 * output is made by reversing the 16-bit run lengths of a finished record.
 */
#include "tools/collision/gridwriter.h"

#include "tools/collision/colout.h"

#include <stdexcept>

namespace tvm_tools
{
namespace
{
// One run of the code stream: a single byte, a short run, a byte run or a 16-bit run.
void PutRun(std::vector<uint8_t>& out, uint32_t length, uint8_t value)
{
    // The top two bits of a run's first byte tell its form, so a bare cell must stay below 0x40. A
    // single cell of 0x40 or more falls through to the three-byte form.
    if (length == 1 && value < 0x40)
    {
        out.push_back(value);
    }
    else if (length >= 2 && length < 64 && value < 0x40)
    {
        // The run length sits in the low six bits of the first byte, hence the limit of 63: 16
        // cells of 0x20 become 0xd0 0x20.
        out.insert(out.end(), {static_cast<uint8_t>(0xc0 | length), value});
    }
    else if (length < 256)
    {
        out.insert(out.end(), {0x80, static_cast<uint8_t>(length), value});
    }
    else
    {
        out.insert(out.end(), {0x40, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), value});
    }
}

uint32_t LittleWord(const std::vector<uint8_t>& bytes, size_t at)
{
    // The top byte is widened before its shift because a promoted int would shift into its sign
    // bit. The caller must have four bytes from `at` on.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The cells of grid block (bx, by), row-major.
std::vector<uint8_t> BlockCells(const GridDesc& desc, int bx, int by)
{
    const int size = desc.blockSize;
    const int width = desc.blocksX * size;
    std::vector<uint8_t> cells;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // With blocks of 4 and two blocks across, width is 8, so cell (2, 1) of block (1, 0)
            // is index 8 + 4 + 2 = 14. A cell array that is too short throws here.
            cells.push_back(desc.cells.at(static_cast<size_t>((by * size + y) * width + bx * size + x)));
        }
    }
    return cells;
}

// A little-endian record in big-endian order: the length word and each 16-bit run length reversed.
void SwapRecord(std::vector<uint8_t>& record)
{
    std::swap(record[0], record[3]);
    std::swap(record[1], record[2]);
    size_t at = 4;
    while (at < record.size())
    {
        const uint8_t b = record[at];
        const uint8_t form = b & 0xc0;
        if (form == 0x40)
        {
            std::swap(record[at + 1], record[at + 2]);
        }
        // Steps over the whole run, 1 to 4 bytes by form, so that a length or value byte is not
        // taken for the start of a run.
        at += form == 0x00 ? 1 : form == 0xc0 ? 2 : form == 0x80 ? 3 : 4;
    }
}

WrittenItem Written(const ColItem& item, std::vector<uint32_t> keys)
{
    WrittenItem written;
    written.bytes = item.bytes;
    written.keys = std::move(keys);
    return written;
}
} // namespace

std::vector<uint8_t> CellsFromPicture(const std::vector<std::string>& rows)
{
    std::vector<uint8_t> cells;
    for (const std::string& row : rows)
    {
        if (row.size() != rows.front().size())
        {
            throw std::invalid_argument("grid picture rows differ in length");
        }
        for (const char c : row)
        {
            if (c == '.')
            {
                cells.push_back(0);
            }
            else if (c == '#')
            {
                cells.push_back(0x20);
            }
            else if (c >= '0' && c <= '9')
            {
                cells.push_back(static_cast<uint8_t>(c - '0'));
            }
            else if (c >= 'a' && c <= 'f')
            {
                cells.push_back(static_cast<uint8_t>(c - 'a' + 10));
            }
            else
            {
                throw std::invalid_argument(std::string("grid picture character ") + c);
            }
        }
    }
    return cells;
}

GridDesc GridFromPicture(const std::vector<std::string>& rows, int8_t blockSize)
{
    GridDesc desc;
    desc.blockSize = blockSize;
    const auto columns = static_cast<int>(rows.at(0).size());
    const auto lines = static_cast<int>(rows.size());
    // Only the first row's width is tested here; CellsFromPicture rejects rows that differ from
    // it. For blocks of 4, a picture of 8 by 4 gives 2 by 1 blocks.
    if (columns % blockSize || lines % blockSize)
    {
        throw std::invalid_argument("grid picture is not a whole number of blocks");
    }
    desc.blocksX = desc.windowBlocksX = static_cast<int16_t>(columns / blockSize);
    desc.blocksY = desc.windowBlocksY = static_cast<int16_t>(lines / blockSize);
    desc.cells = CellsFromPicture(rows);
    return desc;
}

std::vector<uint8_t> EncodeGridRecord(const std::vector<uint8_t>& cells)
{
    bool zeros = true;
    for (const uint8_t cell : cells)
    {
        zeros = zeros && cell == 0;
    }
    // An empty cell list also ends here, as no cell is nonzero.
    if (zeros)
    {
        return {};
    }
    // Four bytes are held for the length word, which is known only once the runs are written.
    std::vector<uint8_t> record(4, 0);
    size_t i = 0;
    while (i < cells.size())
    {
        size_t end = i + 1;
        // The cap is the largest 16-bit run length; 70000 equal cells become runs of 65535 and
        // 4465.
        while (end < cells.size() && cells[end] == cells[i] && end - i < 65535)
        {
            ++end;
        }
        PutRun(record, static_cast<uint32_t>(end - i), cells[i]);
        i = end;
    }
    // The length counts its own four bytes: 16 cells of 0x20 make a record of 6.
    const auto length = static_cast<uint32_t>(record.size());
    for (int b = 0; b < 4; ++b)
    {
        record[b] = static_cast<uint8_t>(length >> (8 * b));
    }
    return record;
}

ColItem WriteGridList(const std::vector<GridListEntry>& entries, ByteOrder order, const Overrides& overrides)
{
    ColOut out({Form::Direct, order});
    for (size_t i = 0; i < entries.size(); ++i)
    {
        out.U32("key" + std::to_string(i), entries[i].key);
        std::vector<uint8_t> tag(entries[i].tag.begin(), entries[i].tag.end());
        // Padding or cutting the tag to four bytes keeps each entry at 8 bytes, which the list's
        // layout relies on.
        tag.resize(4, 0);
        out.Raw(tag);
    }
    return out.Done(overrides);
}

ColItem WriteGridBlocks(const GridDesc& desc, ByteOrder order, std::vector<int32_t>* offsets,
                        const Overrides& overrides)
{
    ColOut out({Form::Direct, order});
    offsets->clear();
    size_t at = 0;
    for (int by = 0; by < desc.blocksY; ++by)
    {
        for (int bx = 0; bx < desc.blocksX; ++bx)
        {
            std::vector<uint8_t> record = EncodeGridRecord(BlockCells(desc, bx, by));
            if (record.empty())
            {
                // A block of zeros still takes a place in the offsets, so that they stay indexed
                // by block, row by row.
                offsets->push_back(-1);
                continue;
            }
            offsets->push_back(static_cast<int32_t>(at));
            // The field is numbered by block, not by record: if block 0 is all zeros, the first
            // length word is "record1". It goes out as a number, so ColOut is handed its value and
            // not its bytes.
            out.U32("record" + std::to_string(offsets->size() - 1), LittleWord(record, 0));
            record.erase(record.begin(), record.begin() + 4);
            // SwapRecord starts on the runs at byte 4, so four filler bytes stand in for the
            // length word already written; they are dropped again before the runs go out.
            std::vector<uint8_t> stream(4, 0);
            stream.insert(stream.end(), record.begin(), record.end());
            if (order == ByteOrder::Big)
            {
                SwapRecord(stream);
            }
            out.Raw(std::vector<uint8_t>(stream.begin() + 4, stream.end()));
            // The filler makes this size equal the full record, length word included. After a
            // 6-byte record at offset 0, the next one starts at 6.
            at += stream.size();
        }
    }
    return out.Done(overrides);
}

// The offsets must be those WriteGridBlocks gave for the same grid, since they are written as they
// come, with no check against the block counts.
ColItem WriteGrid(const GridDesc& desc, const std::vector<int32_t>& offsets, ColForm form, const Overrides& overrides)
{
    ColOut out(form);
    const bool full = !out.Compact();
    // The full form has 23 more header bytes than the compact one: 8 before the block data key, 8
    // after it and 7 after the block size, all written as zero.
    if (full)
    {
        out.U32("", 0);
        out.U32("", 0);
    }
    out.U32("block_data_key", desc.blockDataKey);
    if (full)
    {
        out.U32("", 0);
        out.U32("", 0);
    }
    out.F32("height", desc.height);
    out.F32("origin_x", desc.originX);
    out.F32("origin_y", desc.originY);
    out.F32("window_origin_x", desc.windowOriginX);
    out.F32("window_origin_y", desc.windowOriginY);
    out.U16("blocks_x", static_cast<uint16_t>(desc.blocksX));
    out.U16("blocks_y", static_cast<uint16_t>(desc.blocksY));
    out.U16("window_blocks_x", static_cast<uint16_t>(desc.windowBlocksX));
    out.U16("window_blocks_y", static_cast<uint16_t>(desc.windowBlocksY));
    out.U16("window_block_x", static_cast<uint16_t>(desc.windowBlockX));
    out.U16("window_block_y", static_cast<uint16_t>(desc.windowBlockY));
    out.U8("block_size", static_cast<uint8_t>(desc.blockSize));
    if (full)
    {
        out.U32("", 0);
        out.U8("", 0);
        out.U8("", 0);
        out.U8("", 0);
    }
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        // The -1 of a block of zeros is stored as 0xffffffff.
        out.U32("offset" + std::to_string(i), static_cast<uint32_t>(offsets[i]));
    }
    return out.Done(overrides);
}

void AddGrids(WorldArchive& archive, uint32_t listKey, const std::vector<uint32_t>& gridKeys,
              const std::vector<GridDesc>& grids)
{
    std::vector<GridListEntry> entries;
    for (size_t i = 0; i < grids.size(); ++i)
    {
        // at() throws when there are fewer keys than grids, which is what lets gridKeys[i] below
        // go unchecked.
        entries.push_back({gridKeys.at(i), ".gri"});
        std::vector<int32_t> offsets;
        // Both forms of the grid share this one block data item and its offsets, so it is encoded
        // once.
        const ColItem blocks = WriteGridBlocks(grids[i], ByteOrder::Little, &offsets);
        archive.Add(grids[i].blockDataKey, Written(blocks, {}));
        archive.Add(
            gridKeys[i],
            Written(WriteGrid(grids[i], offsets, {Form::Direct, ByteOrder::Little}), {grids[i].blockDataKey}),
            Written(WriteGrid(grids[i], offsets, {Form::Streamed, ByteOrder::Little}), {grids[i].blockDataKey}));
    }
    // The key vectors passed along with the items follow the references: the list carries the grid
    // keys, each grid its block data key, and the block data none.
    archive.Add(listKey, Written(WriteGridList(entries, ByteOrder::Little), gridKeys));
}

} // namespace tvm_tools
