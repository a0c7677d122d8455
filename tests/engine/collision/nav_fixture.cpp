/*
 * Turns picture rows or descriptions into grids the navigation tests can search, and turns a
 * grid's window back into rows for comparison. PictureGrid pads its rows to one square block and
 * passes the description to ReadGrid, which writes it out, reads it back through the engine and
 * decodes the window.
 */
#include "tests/engine/collision/nav_fixture.h"

#include "engine/collision/navtable.h"

GridPtr ReadGrid(const tvm_tools::GridDesc& desc)
{
    // The blocks are written first because this fills the offsets that the grid item stores.
    std::vector<std::int32_t> offsets;
    const tvm_tools::ColItem blocks = tvm_tools::WriteGridBlocks(desc, tvm_tools::ByteOrder::Little, &offsets);
    const tvm_tools::ColItem item = tvm_tools::WriteGrid(desc, offsets, {});
    GridPtr grid(NAV_ReadGrid(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), false));
    if (grid)
    {
        // Attached before the reset, which decodes the window from this data.
        grid->blockData = NAV_ReadGridBlocks(blocks.bytes.data(), static_cast<std::uint32_t>(blocks.bytes.size()));
        NAV_ResetGrid(grid.get());
    }
    return grid;
}

GridPtr PictureGrid(const std::vector<std::string>& rows)
{
    const auto width = static_cast<int>(rows.at(0).size());
    const auto height = static_cast<int>(rows.size());
    tvm_tools::GridDesc desc;
    // The longer side wins: 12 by 3 becomes a block of 12. Sides must stay within 127 to fit the
    // signed byte.
    desc.blockSize = static_cast<std::int8_t>(width > height ? width : height);
    // Square blocks: the picture is padded with zeros to the block's size.
    std::vector<std::string> padded = rows;
    for (std::string& row : padded)
    {
        row.resize(static_cast<std::size_t>(desc.blockSize), '.');
    }
    padded.resize(static_cast<std::size_t>(desc.blockSize), std::string(static_cast<std::size_t>(desc.blockSize), '.'));
    desc.cells = tvm_tools::CellsFromPicture(padded);
    return ReadGrid(desc);
}

std::vector<std::string> WindowPicture(const NAV_Grid* grid)
{
    std::vector<std::string> rows;
    for (int y = 0; y < NAV_WindowHeight(grid); ++y)
    {
        std::string row;
        for (int x = 0; x < NAV_WindowWidth(grid); ++x)
        {
            // The mask drops the fixed bit, so a stored wall 0xa0 becomes 0x20 and shows as '#'.
            const std::uint8_t cell = NAV_GetCell(grid, x, y) & 0x7f;
            row += cell == 0 ? '.' : cell == NAV_CELL_WALL ? '#' : '*';
        }
        rows.push_back(row);
    }
    return rows;
}

bool NodesUntouched(const NAV_Grid* grid)
{
    for (int i = 0; i < NAV_WindowWidth(grid) * NAV_WindowHeight(grid); ++i)
    {
        if (grid->nodes[i].state != NAV_NODE_UNTOUCHED)
        {
            return false;
        }
    }
    return true;
}

MATH_Vector Point(float x, float y, float z)
{
    return {x, y, z};
}
