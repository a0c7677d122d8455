/*
 * Draws the room's walls as a character picture and turns it into the stored navigation grid.
 */
#include "tools/demo/demogrid.h"

#include "tools/collision/gridwriter.h"

namespace tvm_tools
{

void AddDemoGrid(WorldArchive& archive, uint32_t listKey)
{
    constexpr int kSize = 20;
    std::vector<std::string> rows(kSize, std::string(kSize, '.'));
    for (int i = 0; i < kSize; ++i)
    {
        rows[0][i] = rows[kSize - 1][i] = rows[i][0] = rows[i][kSize - 1] = '#';
    }
    // The inner wall spans x -10 to 4 and y -0.5 to 0.5.
    for (int x = 0; x <= 13; ++x)
    {
        // With cells one unit wide from -10, columns 0 to 13 reach x 4 and rows 9 and 10 cover y
        // -1 to 1; columns 14 to 18 stay open.
        rows[9][x] = rows[10][x] = '#';
    }
    GridDesc grid = GridFromPicture(rows, 5);
    grid.blockDataKey = listKey + 2;
    grid.originX = grid.originY = -10.0f;
    grid.windowOriginX = grid.windowOriginY = -10.0f;
    AddGrids(archive, listKey, {listKey + 1}, {grid});
}

} // namespace tvm_tools
