// Navigation grids: flat rasters of one-unit byte cells at one height, stored as run-length blocks of
// which a rectangular window stays decoded. The cell filter decides which cell values block, for the
// path search, the stamps and the area queries alike.
//
// The cell byte: bits 0-3 the type (2 and 4 link grids of different heights), bits 4-6 wall bits (0x20
// the one the snap and wall-side tests read), bit 7 the fixed mark. Cells outside the window read 0.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

inline constexpr std::uint8_t NAV_CELL_WALL = 0x20;
inline constexpr std::uint8_t NAV_CELL_FIXED = 0x80;
// The value an empty filter receives where blocking must mean something.
inline constexpr std::uint8_t NAV_DEFAULT_FILTER_VALUE = 32;
// The natives' list of cell values holds this many; a value beyond is refused.
inline constexpr int NAV_FILTER_CAPACITY = 28;
// A window larger than this many cells is refused when a grid loads.
inline constexpr std::uint64_t NAV_MAX_WINDOW_CELLS = std::uint64_t{1} << 24;

// Node states.
inline constexpr std::uint8_t NAV_NODE_UNTOUCHED = 0;
inline constexpr std::uint8_t NAV_NODE_CLOSED = 1;
inline constexpr std::uint8_t NAV_NODE_OPEN = 2;

struct NAV_GridNode
{
    float cost;
    std::int16_t parentX; // -1 for the start
    std::int16_t parentY;
    std::uint8_t state;
    std::uint16_t openIndex; // the node's entry in the open list while it is open
};
static_assert(sizeof(NAV_GridNode) == 12);

// The block-data resource as loaded: its size, then the records (each a 32-bit length, the record's size
// with these 4 bytes, and its code stream).
struct NAV_BlockData
{
    std::uint32_t size;
    std::uint8_t bytes[4];
};

// The records, which run on past the four bytes declared to the block data's size: reached from the record's
// start, never by indexing the declared array beyond its bounds.
inline std::uint8_t* NAV_BlockBytes(NAV_BlockData* data)
{
    return reinterpret_cast<std::uint8_t*>(data) + offsetof(NAV_BlockData, bytes);
}
inline const std::uint8_t* NAV_BlockBytes(const NAV_BlockData* data)
{
    return reinterpret_cast<const std::uint8_t*>(data) + offsetof(NAV_BlockData, bytes);
}

struct NAV_Grid
{
    std::int32_t* blockOffsets; // per grid block, row-major; -1 an empty block
    std::uint8_t** blockCopies; // per grid block: a re-encoded record, or null
    NAV_BlockData* blockData;
    std::uint8_t* cells; // the window, row-major
    NAV_GridNode* nodes; // one per window cell
    float originX, originY;
    float height;
    float windowOriginX, windowOriginY;
    std::int16_t blocksX, blocksY;
    std::int16_t windowBlocksX, windowBlocksY;
    std::int16_t windowBlockX, windowBlockY; // the grid block at the window's low corner
    std::int8_t blockSize;
};

struct NAV_CellFilter
{
    std::uint8_t values[NAV_FILTER_CAPACITY];
    std::uint8_t count;
    std::uint32_t mode; // 0: any entry matches; 1: some entry does not match; others: never
};

// Change it only through NAV_ClearCellFilter and NAV_AddCellFilter, which keep NAV_FilterMatches.
extern NAV_CellFilter NAV_Filter;
// The filter test of every cell value, kept with the filter.
extern std::uint8_t NAV_FilterMatches[256];
// Bit 0: NAV_MarkCellAtPoint ignores the filter.
extern std::uint32_t NAV_WriteFlags;
// The two objects the grid tests read (A and B), set by the AI; world re-initialisation clears both, and
// B is cleared after every grid path test.
extern OBJ_GameObject* NAV_FilterObjects[2];
// Set by the first grid path test the AI runs.
extern std::uint32_t NAV_PathTestFlag;

void NAV_ClearCellFilter(std::uint32_t mode);
// The index of an equal entry, else of the appended one; -1 when the list is full.
int NAV_AddCellFilter(std::uint8_t value);
inline int NAV_CellMatchesFilter(std::uint8_t value)
{
    return NAV_FilterMatches[value];
}
// Adds the default value to an empty filter.
void NAV_EnsureCellFilter();
// Nonzero and matched by the filter.
inline bool NAV_NonzeroBlocks(std::uint8_t value)
{
    return value && NAV_CellMatchesFilter(value);
}

// Window size in cells.
inline int NAV_WindowWidth(const NAV_Grid* grid)
{
    return grid->windowBlocksX * grid->blockSize;
}
inline int NAV_WindowHeight(const NAV_Grid* grid)
{
    return grid->windowBlocksY * grid->blockSize;
}
inline bool NAV_InWindow(const NAV_Grid* grid, int x, int y)
{
    return x >= 0 && y >= 0 && x < NAV_WindowWidth(grid) && y < NAV_WindowHeight(grid);
}

// Both outputs are always written; x first. A non-finite coordinate fails.
bool NAV_PointToGridCell(const NAV_Grid* grid, const MATH_Vector* point, int* x, int* y);
// Grid cell to window cell, clamped into the window; false when clamped.
bool NAV_GridCellToWindowCell(const NAV_Grid* grid, int* x, int* y);
bool NAV_PointToWindowCell(const NAV_Grid* grid, const MATH_Vector* point, int* x, int* y);
// The world centre of window cell (x, y) at the grid's height.
MATH_Vector NAV_CellCentre(const NAV_Grid* grid, int x, int y);

// The linear index of window cell (x, y), -1 when x or y is negative or the index is past the window.
// Inline: the path search reads cells and nodes in its inner loop.
inline std::int64_t NAV_WindowIndex(const NAV_Grid* grid, int x, int y)
{
    const std::int64_t width = NAV_WindowWidth(grid);
    const std::int64_t index = x + y * width;
    return x < 0 || y < 0 || index >= width * NAV_WindowHeight(grid) ? -1 : index;
}
inline std::uint8_t NAV_GetCell(const NAV_Grid* grid, int x, int y)
{
    const std::int64_t index = NAV_WindowIndex(grid, x, y);
    return index < 0 ? 0 : grid->cells[index];
}
// Out of range: the first node.
inline NAV_GridNode* NAV_GetNode(const NAV_Grid* grid, int x, int y)
{
    const std::int64_t index = NAV_WindowIndex(grid, x, y);
    return grid->nodes + (index < 0 ? 0 : index);
}
std::uint8_t NAV_GetCellTypeAtPoint(const NAV_Grid* grid, const MATH_Vector* point);
int NAV_WriteCellAtPoint(NAV_Grid* grid, const MATH_Vector* point, std::uint8_t value);
int NAV_MarkCellAtPoint(NAV_Grid* grid, const MATH_Vector* point, std::uint8_t value);

// The largest record of one block: the length word and three bytes per cell.
std::uint32_t NAV_MaxRecordSize(const NAV_Grid* grid);
void NAV_DecodeBlock(NAV_Grid* grid, int windowBlockX, int windowBlockY);
void NAV_DecodeWindow(NAV_Grid* grid, int windowBlocksX, int windowBlocksY);
// Erases the block's dynamic marks in the window and encodes it into scratch (NAV_MaxRecordSize bytes);
// the record's length, 0 for an all-zero block.
std::uint32_t NAV_EncodeBlock(NAV_Grid* grid, int windowBlockX, int windowBlockY, std::uint8_t* scratch);
void NAV_CommitWindow(NAV_Grid* grid, int newBlockX, int newBlockY);
void NAV_CentreWindow(NAV_Grid* grid, int cellX, int cellY);
void NAV_ResetGrid(NAV_Grid* grid);
void NAV_FreeGrid(NAV_Grid* grid);
