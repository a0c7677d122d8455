// Navigation grids for the tests, built from pictures through the writers and the engine's readers (the
// block data attached by hand, the window decoded), and freed through NAV_FreeGrid.
#pragma once

#include "engine/collision/navgrid.h"
#include "engine/collision/navtable.h"
#include "tools/collision/gridwriter.h"

#include <memory>
#include <string>
#include <vector>

struct GridDeleter
{
    void operator()(NAV_Grid* grid) const { NAV_FreeGrid(grid); }
};
using GridPtr = std::unique_ptr<NAV_Grid, GridDeleter>;

// The grid of the description (little-endian, archive form), reset; null when the reader refuses it.
GridPtr ReadGrid(const tvm_tools::GridDesc& desc);
// A grid of the picture (rows from y = 0) with one block per picture and origin (0, 0).
GridPtr PictureGrid(const std::vector<std::string>& rows);
// The window cells as picture rows ('.' 0, '#' a cell with 0x20 and no type, '*' another nonzero cell).
std::vector<std::string> WindowPicture(const NAV_Grid* grid);
// Every node's state is 0.
bool NodesUntouched(const NAV_Grid* grid);
MATH_Vector Point(float x, float y, float z = 0.0f);

// An empty grid of the size (one unit a cell, origin (0, 0)) that the grid natives use, as the only loaded
// one, for the scope.
class ActiveGrid
{
public:
    explicit ActiveGrid(int cells)
        : m_grid(ReadGrid(tvm_tools::GridFromPicture(std::vector<std::string>(cells, std::string(cells, '.')), cells)))
    {
        NAV_Active.count = 1;
        NAV_Active.slots[0] = m_grid.get();
    }
    ~ActiveGrid()
    {
        NAV_Active.count = 0;
        NAV_Active.slots[0] = nullptr;
    }
    ActiveGrid(const ActiveGrid&) = delete;
    ActiveGrid& operator=(const ActiveGrid&) = delete;

private:
    GridPtr m_grid;
};
