// Writers of the navigation-grid items: the grid list (8-byte entries {key, tag}), the ".gri" grid (the
// archive form with its editor fields, 60 bytes of header, or the streamed form, 37) and its block data
// (records of a 32-bit length and the run-length code stream). Written from the item formats alone, apart
// from the engine's encoder and readers. A grid is described by a picture of its stored cells.
//
// Field names: "key<i>", "tag<i>" (lists); "block_data_key", "height", "origin_x", "origin_y",
// "window_origin_x", "window_origin_y", "blocks_x", "blocks_y", "window_blocks_x", "window_blocks_y",
// "window_block_x", "window_block_y", "block_size", "offset<i>" (grids); "record<i>" (the length word of
// block i's record in the block data).
#pragma once

#include "tools/collision/colwriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

struct GridDesc
{
    uint32_t blockDataKey = kNoKey;
    float height = 0;
    float originX = 0, originY = 0;
    float windowOriginX = 0, windowOriginY = 0;
    int16_t blocksX = 1, blocksY = 1;
    int16_t windowBlocksX = 1, windowBlocksY = 1;
    int16_t windowBlockX = 0, windowBlockY = 0;
    int8_t blockSize = 1;
    // The stored cells, (blocks x * block size) columns by (blocks y * block size) rows, row-major.
    std::vector<uint8_t> cells;
};

// Picture rows, the first row y = 0, one character per cell: '.' 0, '#' 0x20, a digit its value, a
// letter 'a' to 'f' the values 10 to 15. Throws std::invalid_argument for other characters or rows of
// different lengths.
std::vector<uint8_t> CellsFromPicture(const std::vector<std::string>& rows);
// A grid of the picture's size (a multiple of the block size on both axes) with a window covering it.
GridDesc GridFromPicture(const std::vector<std::string>& rows, int8_t blockSize);

// The record of one block's cells (block size x block size, row-major) in little-endian order; empty
// for a block of zeros, which is stored as no record.
std::vector<uint8_t> EncodeGridRecord(const std::vector<uint8_t>& cells);

struct GridListEntry
{
    uint32_t key = kNoKey;
    std::string tag = ".gri"; // four characters
};

ColItem WriteGridList(const std::vector<GridListEntry>& entries, ByteOrder order, const Overrides& overrides = {});
// The block data of the grid's blocks, and each block's offset in it (-1 for a block of zeros).
ColItem WriteGridBlocks(const GridDesc& desc, ByteOrder order, std::vector<int32_t>* offsets,
                        const Overrides& overrides = {});
ColItem WriteGrid(const GridDesc& desc, const std::vector<int32_t>& offsets, ColForm form,
                  const Overrides& overrides = {});

// Adds a grid list under listKey naming the grids, each grid i under gridKeys[i] with its block data
// under desc.blockDataKey, in both forms (little-endian).
void AddGrids(WorldArchive& archive, uint32_t listKey, const std::vector<uint32_t>& gridKeys,
              const std::vector<GridDesc>& grids);

} // namespace tvm_tools
