/*
 * Keeps a window of decoded cells over a larger grid whose blocks are stored as run-length
 * records, and answers point queries and cell writes inside that window. A block is decoded from
 * its re-encoded copy if it has one, else from the loaded block data. NAV_CommitWindow moves the
 * window: it encodes the blocks that stay, drops the copies of those that leave and only then
 * decodes at the new place, so marks without NAV_CELL_FIXED are lost. The filter functions share
 * NAV_Filter and rebuild the match table that the marking of cells consults.
 */
#include "engine/collision/navgrid.h"

#include "engine/loading/loadermaps.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

NAV_CellFilter NAV_Filter;
// Starts as all 0, which already agrees with the zero-initialised filter: without entries no value
// matches.
std::uint8_t NAV_FilterMatches[256];
std::uint32_t NAV_WriteFlags;
OBJ_GameObject* NAV_FilterObjects[2];
std::uint32_t NAV_PathTestFlag;

namespace
{
std::uint32_t ReadLength(const std::uint8_t* record)
{
    std::uint32_t length;
    // Copied bytewise because a record may start at any byte offset, where a direct 32-bit read
    // could be misaligned.
    std::memcpy(&length, record, sizeof length);
    return length;
}

void WriteLength(std::uint8_t* record, std::uint32_t length)
{
    std::memcpy(record, &length, sizeof length);
}

int BlockCount(const NAV_Grid* grid)
{
    return grid->blocksX * grid->blocksY;
}

// One axis of NAV_PointToGridCell.
bool AxisToCell(float coordinate, float origin, int extent, int* index)
{
    // Non-finite values are caught before the cast below, since converting them to int is
    // undefined. Both infinities end up at index 0.
    if (!std::isfinite(coordinate) || coordinate < origin)
    {
        *index = 0;
        return false;
    }
    if (coordinate > origin + static_cast<float>(extent))
    {
        *index = extent - 1;
        return false;
    }
    *index = static_cast<int>(coordinate - origin);
    // The difference is not negative here, so the cast rounds down: origin 10 and coordinate 12.75
    // give cell 2.
    return true;
}

// The upper bound is inclusive. False tells the caller that the value had to be changed.
bool Clamp(int* value, int high)
{
    if (*value < 0)
    {
        *value = 0;
        return false;
    }
    if (*value > high)
    {
        *value = high;
        return false;
    }
    return true;
}

// Fills the cells of one window block in row order; runs are clipped at the block's end.
class BlockFiller
{
public:
    // m_first is the block's low corner in the window. With block size 8 and a window 4 blocks
    // wide, block (1, 2) starts at 16 * 32 + 8 = 520. The members are initialised in declaration
    // order, so m_size has to stay declared before m_total and m_first.
    BlockFiller(NAV_Grid* grid, int windowBlockX, int windowBlockY)
        : m_grid(grid), m_size(grid->blockSize), m_total(m_size * m_size),
          m_first(grid->cells + (windowBlockY * m_size) * NAV_WindowWidth(grid) + windowBlockX * m_size)
    {
    }

    bool Full() const { return m_next >= m_total; }

    // Row segment by row segment: a segment never passes its row, nor so the block's end.
    void Run(std::uint32_t length, std::uint8_t value)
    {
        // Every nonzero cell that comes from a record gets the fixed mark, which later protects it
        // from the point writes and lets NAV_EncodeBlock keep it.
        const std::uint8_t cell = value ? static_cast<std::uint8_t>(value | NAV_CELL_FIXED) : 0;
        while (length && !Full())
        {
            const int column = m_next % m_size;
            // Splits a run at the row's end, because the block's next row lies a whole window
            // width further on. With block size 8, a run of 5 from cell 6 fills 2 cells, then 3 in
            // the next row.
            const auto count = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(m_size - column));
            std::memset(m_first + (m_next / m_size) * NAV_WindowWidth(m_grid) + column, cell, count);
            m_next += static_cast<int>(count);
            length -= count;
        }
    }

    // The rest of the block becomes 0.
    void Finish() { Run(static_cast<std::uint32_t>(m_total), 0); }

private:
    NAV_Grid* m_grid;
    int m_size;
    int m_total;
    std::uint8_t* m_first;
    int m_next = 0;
};

// Decodes the code stream between at and end; a code cut short by the end is dropped.
void DecodeStream(BlockFiller& filler, const std::uint8_t* at, const std::uint8_t* end)
{
    while (!filler.Full() && at < end)
    {
        const std::uint8_t b = *at++;
        const std::uint8_t form = b & 0xc0;
        std::uint32_t length = 1;
        // The number of bytes that must follow the first one, checked before any of them is read.
        std::size_t needed = 0;
        if (form == 0xc0)
        {
            length = b & 0x3f;
            needed = 1;
        }
        else if (form == 0x80)
        {
            needed = 2;
        }
        else if (form == 0x40)
        {
            needed = 3;
        }
        if (static_cast<std::size_t>(end - at) < needed)
        {
            return;
        }
        std::uint8_t value = b;
        if (form == 0x80)
        {
            length = at[0];
        }
        else if (form == 0x40)
        {
            length = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8;
        }
        if (form)
        {
            value = at[needed - 1];
            at += needed;
        }
        filler.Run(length, value);
    }
}

// The stored record of a grid block, or null when the offset names none inside the block data.
const std::uint8_t* StoredRecord(const NAV_Grid* grid, int index)
{
    const std::int32_t offset = grid->blockOffsets[index];
    const NAV_BlockData* data = grid->blockData;
    // An empty block is an ordinary case and stays silent; only a bad offset or length is reported
    // below.
    if (offset == -1 || !data)
    {
        return nullptr;
    }
    const std::uint64_t size = data->size;
    const char* fault = nullptr;
    // The sum is made in 64 bits so that it cannot wrap. It also ensures that the length word lies
    // inside the data before it is read.
    if (offset < 0 || static_cast<std::uint64_t>(offset) + 4 > size)
    {
        fault = "offset outside the block data";
    }
    else
    {
        const std::uint32_t length = ReadLength(NAV_BlockBytes(data) + offset);
        // The length counts its own 4 bytes, hence the lower limit. At offset 100 in 120 bytes of
        // data a record may be at most 20 long.
        if (length < 4 || static_cast<std::uint64_t>(offset) + length > size)
        {
            fault = "record length outside the block data";
        }
    }
    if (fault)
    {
        char line[120];
        std::snprintf(line, sizeof line, "Grid block %d refused: %s\n", index, fault);
        OutputDebugStringA(line);
        return nullptr;
    }
    return NAV_BlockBytes(data) + offset;
}

// Writes the forms DecodeStream reads, the shortest that fits first. Values with the fixed mark
// cannot use the first two forms, so a single cell 0x82 becomes 80 01 82: three bytes, the worst
// case per cell that NAV_MaxRecordSize allows for.
void PutRun(std::uint8_t*& out, std::uint32_t length, std::uint8_t value)
{
    if (length == 1 && !(value & 0xc0))
    {
        *out++ = value;
    }
    else if (length <= 63 && value < 0x40 && length > 1)
    {
        *out++ = static_cast<std::uint8_t>(length | 0xc0);
        *out++ = value;
    }
    else if (length <= 255)
    {
        *out++ = 0x80;
        *out++ = static_cast<std::uint8_t>(length);
        *out++ = value;
    }
    else
    {
        *out++ = 0x40;
        *out++ = static_cast<std::uint8_t>(length);
        *out++ = static_cast<std::uint8_t>(length >> 8);
        *out++ = value;
    }
}

void FreeCopy(NAV_Grid* grid, int index)
{
    MEM_Free(grid->blockCopies[index]);
    // Cleared because null is what sends NAV_DecodeBlock back to the stored record.
    grid->blockCopies[index] = nullptr;
}
} // namespace

namespace
{
// The filter test of a cell value: mode 0 any entry matches, mode 1 some entry does not, others never.
std::uint8_t FilterTest(std::uint8_t value)
{
    // An entry matches on any shared wall bit or on an equal nonzero type; the fixed mark plays no
    // part. Entry 0x20 matches 0x30 and 0xa1, entry 2 matches 0x82 but not 6.
    const auto matches = [value](std::uint8_t entry)
    { return ((entry & 0x70) && (value & 0x70)) || ((entry & 0x0f) && (entry & 0x0f) == (value & 0x0f)); };
    if (NAV_Filter.mode > 1)
    {
        return 0;
    }
    for (int i = 0; i < NAV_Filter.count; ++i)
    {
        // One test serves both modes: mode 0 looks for the first entry that matches, mode 1 for
        // the first that does not. With entries 2 and 4, mode 1 accepts every value, as none has
        // both types.
        if (matches(NAV_Filter.values[i]) == (NAV_Filter.mode == 0))
        {
            return 1;
        }
    }
    return 0;
}

void UpdateFilterMatches()
{
    // The counter is an int because an 8-bit one would wrap and never reach 256.
    for (int value = 0; value < 256; ++value)
    {
        NAV_FilterMatches[value] = FilterTest(static_cast<std::uint8_t>(value));
    }
}
} // namespace

void NAV_ClearCellFilter(std::uint32_t mode)
{
    NAV_Filter.count = 0;
    NAV_Filter.mode = mode;
    // With no entries left the whole table becomes 0, in mode 1 as well.
    UpdateFilterMatches();
}

int NAV_AddCellFilter(std::uint8_t value)
{
    // Duplicates are looked for before the capacity test, so an equal entry is still found in a
    // full list. The table needs no rebuild then.
    for (int i = 0; i < NAV_Filter.count; ++i)
    {
        if (NAV_Filter.values[i] == value)
        {
            return i;
        }
    }
    if (NAV_Filter.count >= NAV_FILTER_CAPACITY)
    {
        return -1;
    }
    NAV_Filter.values[NAV_Filter.count] = value;
    const int index = NAV_Filter.count++;
    UpdateFilterMatches();
    return index;
}

void NAV_EnsureCellFilter()
{
    // Leaves the mode and any existing entries as they are.
    if (!NAV_Filter.count)
    {
        NAV_AddCellFilter(NAV_DEFAULT_FILTER_VALUE);
    }
}

bool NAV_PointToGridCell(const NAV_Grid* grid, const MATH_Vector* point, int* x, int* y)
{
    // Both axes are worked out before the results are combined; a short-circuit on x would leave y
    // unwritten.
    const bool xInside = AxisToCell(point->x, grid->originX, grid->blocksX * grid->blockSize, x);
    const bool yInside = AxisToCell(point->y, grid->originY, grid->blocksY * grid->blockSize, y);
    return xInside && yInside;
}

bool NAV_GridCellToWindowCell(const NAV_Grid* grid, int* x, int* y)
{
    *x -= grid->windowBlockX * grid->blockSize;
    *y -= grid->windowBlockY * grid->blockSize;
    // Clamped to the last cell index. With the window at block 3 and block size 16, grid cell 50
    // becomes window cell 2, while grid cell 40 becomes -8 and is clamped to 0.
    const bool xInside = Clamp(x, NAV_WindowWidth(grid) - 1);
    const bool yInside = Clamp(y, NAV_WindowHeight(grid) - 1);
    return xInside && yInside;
}

bool NAV_PointToWindowCell(const NAV_Grid* grid, const MATH_Vector* point, int* x, int* y)
{
    const bool inGrid = NAV_PointToGridCell(grid, point, x, y);
    // Runs even when the point is off the grid, so that x and y still end up as a cell of the
    // window.
    const bool inWindow = NAV_GridCellToWindowCell(grid, x, y);
    return inGrid && inWindow;
}

MATH_Vector NAV_CellCentre(const NAV_Grid* grid, int x, int y)
{
    // Cells are one unit wide, so adding a half gives the middle.
    return {grid->originX + static_cast<float>(grid->windowBlockX * grid->blockSize + x) + 0.5f,
            grid->originY + static_cast<float>(grid->windowBlockY * grid->blockSize + y) + 0.5f, grid->height};
}

std::uint8_t NAV_GetCellTypeAtPoint(const NAV_Grid* grid, const MATH_Vector* point)
{
    int x, y;
    // The mask drops the fixed mark and bit 6. A point outside gives 0, not the value of the cell
    // it was clamped to.
    return NAV_PointToWindowCell(grid, point, &x, &y) ? NAV_GetCell(grid, x, y) & 0x3f : 0;
}

// Returns 0 only for a point outside the window; a fixed cell is left alone and still counts as 1.
// The value is stored whole, so one with the fixed mark makes the cell fixed.
int NAV_WriteCellAtPoint(NAV_Grid* grid, const MATH_Vector* point, std::uint8_t value)
{
    int x, y;
    if (!NAV_PointToWindowCell(grid, point, &x, &y))
    {
        return 0;
    }
    std::uint8_t& cell = grid->cells[x + y * NAV_WindowWidth(grid)];
    if (!(cell & NAV_CELL_FIXED))
    {
        cell = value;
    }
    return 1;
}

int NAV_MarkCellAtPoint(NAV_Grid* grid, const MATH_Vector* point, std::uint8_t value)
{
    int x, y;
    if (!NAV_PointToWindowCell(grid, point, &x, &y))
    {
        return 1;
    }
    // Must come before the filter test, since an empty filter matches nothing and would let every
    // cell that is not fixed be overwritten.
    NAV_EnsureCellFilter();
    std::uint8_t& cell = grid->cells[x + y * NAV_WindowWidth(grid)];
    // A cell the filter matches keeps its value unless bit 0 of NAV_WriteFlags is set; a fixed
    // cell keeps it in either case. With the default filter, 0 is overwritten and 0x20 is not.
    if (!(cell & NAV_CELL_FIXED) && ((NAV_WriteFlags & 1) || !NAV_CellMatchesFilter(cell)))
    {
        // Without the top bit, the mark stays erasable by NAV_EncodeBlock.
        cell = value & 0x7f;
    }
    return 1;
}

std::uint32_t NAV_MaxRecordSize(const NAV_Grid* grid)
{
    // Block size 16 gives 4 + 3 * 256 = 772 bytes.
    return 4 + 3 * static_cast<std::uint32_t>(grid->blockSize * grid->blockSize);
}

void NAV_DecodeBlock(NAV_Grid* grid, int windowBlockX, int windowBlockY)
{
    const int blockX = grid->windowBlockX + windowBlockX;
    const int blockY = grid->windowBlockY + windowBlockY;
    BlockFiller filler(grid, windowBlockX, windowBlockY);
    // A window block past the grid's edge holds nothing: cleared, so that no cell of the block that was
    // there before stays behind.
    if (blockX < 0 || blockY < 0 || blockX >= grid->blocksX || blockY >= grid->blocksY)
    {
        filler.Finish();
        return;
    }
    const int index = blockY * grid->blocksX + blockX;
    // The copy goes first: it holds the fixed cells as they were when the window last moved.
    const std::uint8_t* record = grid->blockCopies[index];
    if (!record)
    {
        record = StoredRecord(grid, index);
    }
    if (record)
    {
        DecodeStream(filler, record + 4, record + ReadLength(record));
    }
    // Clears whatever the stream did not fill, which is the whole block when there is no record.
    filler.Finish();
}

// NAV_DecodeBlock adds windowBlockX and windowBlockY, so both must already name the new position.
void NAV_DecodeWindow(NAV_Grid* grid, int windowBlocksX, int windowBlocksY)
{
    for (int x = 0; x < windowBlocksX; ++x)
    {
        for (int y = 0; y < windowBlocksY; ++y)
        {
            NAV_DecodeBlock(grid, x, y);
        }
    }
}

std::uint32_t NAV_EncodeBlock(NAV_Grid* grid, int windowBlockX, int windowBlockY, std::uint8_t* scratch)
{
    const int size = grid->blockSize;
    const int width = NAV_WindowWidth(grid);
    std::uint8_t* first = grid->cells + windowBlockY * size * width + windowBlockX * size;
    for (int row = 0; row < size; ++row)
    {
        for (int column = 0; column < size; ++column)
        {
            std::uint8_t& cell = first[row * width + column];
            // A fixed mark without any other bit counts as empty too, just as Run turns value 0
            // into a plain 0.
            if (!(cell & NAV_CELL_FIXED) || cell == NAV_CELL_FIXED)
            {
                cell = 0;
            }
        }
    }
    std::uint8_t* out = scratch + 4;
    const int total = size * size;
    std::uint32_t run = 0;
    std::uint8_t value = first[0];
    // One pass more than there are cells: the last pass reads no cell and only writes out the
    // final run. In a block of size 2, cells 82 82 00 00 become 80 02 82 c2 00, a record of 9
    // bytes with its length word.
    for (int i = 0; i <= total; ++i)
    {
        const bool end = i == total;
        const std::uint8_t cell = end ? 0 : first[(i / size) * width + i % size];
        if (!end && cell == value)
        {
            ++run;
            continue;
        }
        // A single run of zeros over the whole block needs no record; scratch is left unwritten.
        if (end && run == static_cast<std::uint32_t>(total) && value == 0)
        {
            return 0;
        }
        PutRun(out, run, value);
        run = 1;
        value = cell;
    }
    const auto length = static_cast<std::uint32_t>(out - scratch);
    WriteLength(scratch, length);
    return length;
}

void NAV_CommitWindow(NAV_Grid* grid, int newBlockX, int newBlockY)
{
    auto* scratch = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(NAV_MaxRecordSize(grid)));
    for (int x = 0; x < grid->windowBlocksX; ++x)
    {
        for (int y = 0; y < grid->windowBlocksY; ++y)
        {
            const int blockX = grid->windowBlockX + x;
            const int blockY = grid->windowBlockY + y;
            // The window may reach past the grid's far edge, since NAV_CentreWindow limits only
            // its low corner. Such blocks have no entry in blockCopies.
            if (blockX >= grid->blocksX || blockY >= grid->blocksY)
            {
                continue;
            }
            const int index = blockY * grid->blocksX + blockX;
            const bool stays = blockX >= newBlockX && blockX < newBlockX + grid->windowBlocksX && blockY >= newBlockY &&
                               blockY < newBlockY + grid->windowBlocksY;
            // A block that leaves the window gets length 0, so its copy is freed and a later
            // decode takes the stored record.
            const std::uint32_t length = stays ? NAV_EncodeBlock(grid, x, y, scratch) : 0;
            // A reference into blockCopies, so it sees the null that FreeCopy writes and stores
            // the new address directly.
            std::uint8_t*& copy = grid->blockCopies[index];
            if (!length)
            {
                FreeCopy(grid, index);
                continue;
            }
            // A copy of equal length is overwritten in place; otherwise a block of the exact size
            // replaces it.
            if (!copy || ReadLength(copy) != length)
            {
                FreeCopy(grid, index);
                copy = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(length));
            }
            std::memcpy(copy, scratch, length);
        }
    }
    MEM_Free(scratch);
    // Moved only after the loop, which needs the old position for its indices, and before the
    // decode, which overwrites the cells and reads the new one.
    grid->windowBlockX = static_cast<std::int16_t>(newBlockX);
    grid->windowBlockY = static_cast<std::int16_t>(newBlockY);
    NAV_DecodeWindow(grid, grid->windowBlocksX, grid->windowBlocksY);
    // Block size 16, block 3 and grid origin 10 put the window's origin at 58.
    grid->windowOriginX = grid->originX + static_cast<float>(grid->blockSize * newBlockX);
    grid->windowOriginY = grid->originY + static_cast<float>(grid->blockSize * newBlockY);
}

void NAV_CentreWindow(NAV_Grid* grid, int cellX, int cellY)
{
    // Cell 100 with block size 16 lies in block 6; a window 4 blocks wide then starts at block 4.
    int blockX = cellX / grid->blockSize - grid->windowBlocksX / 2;
    int blockY = cellY / grid->blockSize - grid->windowBlocksY / 2;
    Clamp(&blockX, grid->blocksX - 1);
    Clamp(&blockY, grid->blocksY - 1);
    // Without a move nothing is encoded, so the erasable marks in the window survive.
    if (blockX == grid->windowBlockX && blockY == grid->windowBlockY)
    {
        return;
    }
    NAV_CommitWindow(grid, blockX, blockY);
}

void NAV_ResetGrid(NAV_Grid* grid)
{
    if (!grid)
    {
        return;
    }
    for (int i = 0; i < BlockCount(grid); ++i)
    {
        // The copies must be gone before the decode below, which would otherwise prefer them to
        // the stored records.
        FreeCopy(grid, i);
    }
    grid->windowBlockX = 0;
    grid->windowBlockY = 0;
    NAV_DecodeWindow(grid, grid->windowBlocksX, grid->windowBlocksY);
}

void NAV_FreeGrid(NAV_Grid* grid)
{
    if (!grid)
    {
        return;
    }
    // Accepts a grid whose blockCopies array is null. The copies are freed while the array and the
    // block counts can still be read; the grid itself goes last.
    for (int i = 0; grid->blockCopies && i < BlockCount(grid); ++i)
    {
        FreeCopy(grid, i);
    }
    // The address is given up before the memory behind it is freed, here and for the grid below.
    LOA_ForgetAddress(grid->blockData);
    MEM_Free(grid->blockData);
    MEM_Free(grid->blockOffsets);
    MEM_Free(grid->blockCopies);
    MEM_Free(grid->cells);
    MEM_Free(grid->nodes);
    LOA_ForgetAddress(grid);
    MEM_Free(grid);
}
