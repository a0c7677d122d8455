#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/collision/navgrid.h"
#include "engine/collision/navtable.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tools/collision/gridwriter.h"

#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace navgrid_test
{
// A grid of 2 x 2 blocks of 4 cells at origin (10, 20), the window one block at grid block (1, 1).
GridPtr SmallGrid()
{
    tvm_tools::GridDesc desc;
    desc.originX = 10;
    desc.originY = 20;
    desc.blocksX = desc.blocksY = 2;
    desc.blockSize = 4;
    desc.cells.assign(64, 0);
    GridPtr grid = ReadGrid(desc);
    grid->windowBlockX = grid->windowBlockY = 1;
    return grid;
}

// A grid of the cells with the window over all of it; every cell value given is stored.
GridPtr StoredGrid(int blocksX, int blocksY, int windowBlocks, std::int8_t blockSize,
                   const std::vector<std::uint8_t>& cells)
{
    tvm_tools::GridDesc desc;
    desc.blocksX = static_cast<std::int16_t>(blocksX);
    desc.blocksY = static_cast<std::int16_t>(blocksY);
    desc.windowBlocksX = desc.windowBlocksY = static_cast<std::int16_t>(windowBlocks);
    desc.blockSize = blockSize;
    desc.cells = cells;
    return ReadGrid(desc);
}

MATH_Vector CellPoint(const NAV_Grid* grid, int x, int y)
{
    return NAV_CellCentre(grid, x, y);
}

// The cell filter and the write flag are the process's: they go back to how a program starts (an empty
// filter of mode 0, so the next path or mark takes the default; flags not written).
struct CellFilterTest : testing::Test
{
    void TearDown() override
    {
        NAV_ClearCellFilter(0);
        NAV_WriteFlags = 0;
    }
};
using NavFilter = CellFilterTest;
using NavCells = CellFilterTest;

TEST(NavConversion, PointsToGridAndWindowCells)
{
    const GridPtr grid = SmallGrid();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        MATH_Vector point;
        int gridX, gridY;
        bool inGrid;
        int windowX, windowY;
        bool inWindow;
    };
    const Case cases[] = {
        {{15.5f, 25.5f, 0}, 5, 5, true, 1, 1, true},
        {{18.0f, 27.0f, 0}, 8, 7, true, 3, 3, false},  // the far edge maps to the extent
        {{9.9f, 27.0f, 0}, 0, 7, false, 0, 3, false},  // below the origin
        {{14.0f, 30.0f, 0}, 4, 7, false, 0, 3, false}, // above the far edge
        {{11.0f, 21.0f, 0}, 1, 1, true, 0, 0, false},  // in the grid, before the window
        {{nan, 25.0f, 0}, 0, 5, false, 0, 1, false},
        {{15.0f, inf, 0}, 5, 0, false, 1, 0, false},
        {{-inf, -inf, 0}, 0, 0, false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        int x = -7, y = -7;
        EXPECT_EQ(NAV_PointToGridCell(grid.get(), &c.point, &x, &y), c.inGrid) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(x, c.gridX);
        EXPECT_EQ(y, c.gridY);
        EXPECT_EQ(NAV_PointToWindowCell(grid.get(), &c.point, &x, &y), c.inGrid && c.inWindow);
        EXPECT_EQ(x, c.windowX);
        EXPECT_EQ(y, c.windowY);
    }
}

TEST(NavConversion, CellReadsOutsideTheWindow)
{
    const GridPtr grid = SmallGrid();
    grid->cells[0] = 0x85;
    EXPECT_EQ(NAV_GetCell(grid.get(), 0, 0), 0x85);
    EXPECT_EQ(NAV_GetCell(grid.get(), -1, 0), 0);
    EXPECT_EQ(NAV_GetCell(grid.get(), 0, 4), 0);
    EXPECT_EQ(NAV_GetNode(grid.get(), 0, 4), grid->nodes);
    EXPECT_EQ(NAV_GetNode(grid.get(), 1, 1), grid->nodes + 5);
    const MATH_Vector point{14.5f, 24.5f, 0};
    EXPECT_EQ(NAV_GetCellTypeAtPoint(grid.get(), &point), 0x05);
    const MATH_Vector outside{10.5f, 24.5f, 0};
    EXPECT_EQ(NAV_GetCellTypeAtPoint(grid.get(), &outside), 0);
}

TEST_F(NavFilter, ModesAndMatchRule)
{
    struct Case
    {
        std::vector<std::uint8_t> entries;
        std::uint32_t mode;
        std::uint8_t cell;
        int blocks;
    };
    const Case cases[] = {
        {{0x20}, 0, 0x20, 1},       {{0x20}, 0, 0x45, 1}, // any wall bit against any wall bit
        {{0x20}, 0, 0x05, 0},       {{0x05}, 0, 0x85, 1}, // equal types
        {{0x05}, 0, 0x06, 0},       {{0x10}, 0, 0x00, 0},
        {{0x05, 0x20}, 1, 0x05, 1}, // 0x20 does not match a plain type
        {{0x05, 0x25}, 1, 0x25, 0}, // both match
        {{}, 1, 0x25, 0},           {{0x20}, 2, 0x20, 0},
    };
    for (const Case& c : cases)
    {
        NAV_ClearCellFilter(c.mode);
        for (const std::uint8_t entry : c.entries)
        {
            NAV_AddCellFilter(entry);
        }
        EXPECT_EQ(NAV_CellMatchesFilter(c.cell), c.blocks) << int(c.cell) << " mode " << c.mode;
    }
}

TEST_F(NavFilter, HoldsTwentyEightValuesAndRefusesMore)
{
    NAV_ClearCellFilter(0);
    for (int i = 0; i < NAV_FILTER_CAPACITY; ++i)
    {
        EXPECT_EQ(NAV_AddCellFilter(static_cast<std::uint8_t>(i + 1)), i);
    }
    EXPECT_EQ(NAV_AddCellFilter(3), 2);
    EXPECT_EQ(NAV_AddCellFilter(200), -1);
    EXPECT_EQ(NAV_Filter.count, NAV_FILTER_CAPACITY);
}

TEST_F(NavCells, MarkAddsTheDefaultFilterAndSparesWallsAndFixedCells)
{
    const GridPtr grid = PictureGrid({"#.", ".."});
    NAV_ClearCellFilter(0);
    const MATH_Vector wall = CellPoint(grid.get(), 0, 0);
    const MATH_Vector floor = CellPoint(grid.get(), 1, 0);
    EXPECT_EQ(NAV_MarkCellAtPoint(grid.get(), &wall, 0x13), 1);
    EXPECT_EQ(NAV_Filter.count, 1);
    EXPECT_EQ(NAV_Filter.values[0], 32);
    EXPECT_EQ(NAV_GetCell(grid.get(), 0, 0), 0xa0); // stored: fixed
    grid->cells[0] = 0x20;                          // a dynamic wall
    NAV_MarkCellAtPoint(grid.get(), &wall, 0x13);
    EXPECT_EQ(NAV_GetCell(grid.get(), 0, 0), 0x20);
    NAV_WriteFlags = 1;
    NAV_MarkCellAtPoint(grid.get(), &wall, 0x93);
    EXPECT_EQ(NAV_GetCell(grid.get(), 0, 0), 0x13); // the fixed bit is never marked
    NAV_WriteFlags = 0;
    NAV_MarkCellAtPoint(grid.get(), &floor, 0x04);
    EXPECT_EQ(NAV_GetCell(grid.get(), 1, 0), 0x04);
    const MATH_Vector outside{-5, -5, 0};
    EXPECT_EQ(NAV_MarkCellAtPoint(grid.get(), &outside, 0x04), 1);
    EXPECT_EQ(NAV_WriteCellAtPoint(grid.get(), &outside, 0x04), 0);
}

// 0x85 written through a point is fixed: later writes leave it, a window move that keeps its block keeps
// it, one that drops its block loses it; a dynamic mark goes with any re-encoding of its block.
TEST(NavWindow, FixedCellsAndDynamicMarksAcrossWindowMoves)
{
    tvm_tools::GridDesc desc;
    desc.blocksX = 4;
    desc.blocksY = 1;
    desc.windowBlocksX = 2;
    desc.blockSize = 2;
    desc.cells.assign(16, 0);
    const GridPtr grid = ReadGrid(desc);
    NAV_Grid* g = grid.get();
    const MATH_Vector fixedPoint{0.5f, 0.5f, 0};
    const MATH_Vector markPoint{2.5f, 0.5f, 0};
    EXPECT_EQ(NAV_WriteCellAtPoint(g, &fixedPoint, 0x85), 1);
    NAV_WriteCellAtPoint(g, &fixedPoint, 0x01);
    NAV_MarkCellAtPoint(g, &markPoint, 0x03);
    EXPECT_EQ(NAV_GetCell(g, 0, 0), 0x85);
    EXPECT_EQ(NAV_GetCell(g, 2, 0), 0x03);

    // Centred on its own centre block: nothing is re-encoded, the dynamic mark stays.
    NAV_CentreWindow(g, 2, 0);
    EXPECT_EQ(g->windowBlockX, 0);
    EXPECT_EQ(NAV_GetCell(g, 2, 0), 0x03);

    // Window at blocks 1-2: block 0 leaves, block 1 is re-encoded.
    NAV_CentreWindow(g, 4, 0);
    EXPECT_EQ(g->windowBlockX, 1);
    EXPECT_FLOAT_EQ(g->windowOriginX, 2.0f);
    EXPECT_EQ(NAV_GetCell(g, 0, 0), 0);
    EXPECT_EQ(g->blockCopies[1], nullptr); // all zero after erasing the mark
    NAV_WriteCellAtPoint(g, &markPoint, 0x85);
    NAV_CentreWindow(g, 2, 0);
    EXPECT_EQ(g->windowBlockX, 0);
    EXPECT_EQ(NAV_GetCell(g, 0, 0), 0);    // lost with its block
    EXPECT_EQ(NAV_GetCell(g, 2, 0), 0x85); // kept in its block's copy
    EXPECT_NE(g->blockCopies[1], nullptr);

    // The window origin is clamped to the last block, so the window reaches past the grid.
    NAV_CentreWindow(g, 9, 0);
    EXPECT_EQ(g->windowBlockX, 3);
    EXPECT_EQ(NAV_GetCell(g, 2, 0), 0);
    NAV_ResetGrid(g);
    EXPECT_EQ(g->windowBlockX, 0);
    EXPECT_EQ(NAV_GetCell(g, 2, 0), 0);
    EXPECT_EQ(g->blockCopies[1], nullptr);
}

TEST(NavCodec, StoredRunsDecodeWithTheFixedBit)
{
    const GridPtr grid = StoredGrid(1, 1, 1, 3, {5, 5, 5, 0, 0, 0, 0x20, 0x3f, 1});
    EXPECT_EQ(NAV_GetCell(grid.get(), 0, 0), 0x85);
    EXPECT_EQ(NAV_GetCell(grid.get(), 2, 0), 0x85);
    EXPECT_EQ(NAV_GetCell(grid.get(), 1, 1), 0);
    EXPECT_EQ(NAV_GetCell(grid.get(), 0, 2), 0xa0);
    EXPECT_EQ(NAV_GetCell(grid.get(), 1, 2), 0xbf);
    EXPECT_EQ(NAV_GetCell(grid.get(), 2, 2), 0x81);
}

// Runs that start inside a row and cross into the next ones fill their own block only: the right block's
// runs would otherwise spill over the window's row end into the left block's next row.
TEST(NavCodec, RunsCrossingRowsStayInTheirBlock)
{
    const std::vector<std::string> picture = {"123799", "456999", "781555"};
    const GridPtr grid = ReadGrid(tvm_tools::GridFromPicture(picture, 3));
    const std::vector<std::uint8_t> cells = tvm_tools::CellsFromPicture(picture);
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            const std::uint8_t stored = cells[static_cast<std::size_t>(y * 6 + x)];
            EXPECT_EQ(NAV_GetCell(grid.get(), x, y), stored | NAV_CELL_FIXED) << x << "," << y;
        }
    }
}

// Blocks of runs of the lengths that change the code form, crossing rows: the engine's encoder and the
// writer's give the same record, and the record decodes to the block.
TEST(NavCodec, EncoderRoundTripAndWriterAgreement)
{
    std::mt19937 random(30);
    for (const std::int8_t size : {std::int8_t{1}, std::int8_t{3}, std::int8_t{16}, std::int8_t{127}})
    {
        const int total = size * size;
        for (const int runLength : {1, 2, 63, 64, 255, 256, 1000, 16129})
        {
            std::vector<std::uint8_t> cells;
            while (static_cast<int>(cells.size()) < total)
            {
                const std::uint8_t value = random() % 3 == 0 ? 0 : static_cast<std::uint8_t>(0x80 | random() % 128);
                const int length = random() % 2 ? runLength : 1 + static_cast<int>(random() % 5);
                cells.insert(cells.end(), static_cast<std::size_t>(length), value);
            }
            cells.resize(static_cast<std::size_t>(total));
            // The window holds the block as it stands; the writer stores the same values.
            const GridPtr grid = StoredGrid(1, 1, 1, size, std::vector<std::uint8_t>(cells.size(), 0));
            std::copy(cells.begin(), cells.end(), grid->cells);
            std::vector<std::uint8_t> scratch(NAV_MaxRecordSize(grid.get()));
            const std::uint32_t length = NAV_EncodeBlock(grid.get(), 0, 0, scratch.data());
            std::vector<std::uint8_t> erased = cells;
            for (std::uint8_t& cell : erased)
            {
                cell = cell == 0x80 ? 0 : cell;
            }
            const std::vector<std::uint8_t> written = tvm_tools::EncodeGridRecord(erased);
            ASSERT_EQ(length, written.size()) << int(size) << " " << runLength;
            EXPECT_TRUE(std::equal(written.begin(), written.end(), scratch.begin()));
            std::fill(grid->cells, grid->cells + total, 0x11);
            auto* copy = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(length ? length : 1));
            std::copy(scratch.begin(), scratch.begin() + length, copy);
            grid->blockCopies[0] = length ? copy : nullptr;
            if (!length)
            {
                MEM_Free(copy);
            }
            NAV_DecodeBlock(grid.get(), 0, 0);
            EXPECT_TRUE(std::equal(erased.begin(), erased.end(), grid->cells)) << int(size) << " " << runLength;
        }
    }
}

TEST(NavCodec, WriterRecordsOfEachForm)
{
    struct Case
    {
        std::vector<std::uint8_t> cells;
        std::vector<std::uint8_t> record;
    };
    const Case cases[] = {
        {{5}, {5, 0, 0, 0, 5}},
        {{0x85}, {7, 0, 0, 0, 0x80, 1, 0x85}},
        {{5, 5, 5, 5}, {6, 0, 0, 0, 0xc4, 5}},
        {{0x85, 0x85, 0x85, 0x85}, {7, 0, 0, 0, 0x80, 4, 0x85}},
        {{0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tvm_tools::EncodeGridRecord(c.cells), c.record);
    }
    EXPECT_EQ(tvm_tools::EncodeGridRecord(std::vector<std::uint8_t>(300, 7)),
              (std::vector<std::uint8_t>{8, 0, 0, 0, 0x40, 0x2c, 0x01, 7}));
}

// Records that do not fit the block data, and code streams that end early or overrun the block.
TEST(NavCodec, DamagedRecordsDecodeSafely)
{
    tvm_tools::GridDesc desc;
    desc.blockSize = 2;
    desc.cells = {1, 1, 1, 1};
    struct Case
    {
        std::vector<std::uint8_t> data;
        std::int32_t offset;
        std::vector<std::uint8_t> window;
    };
    const Case cases[] = {
        {{6, 0, 0, 0, 0xc2, 1}, 0, {0x81, 0x81, 0, 0}},            // ends before the block is full
        {{7, 0, 0, 0, 0x80, 200, 3}, 0, {0x83, 0x83, 0x83, 0x83}}, // run clipped at the block's end
        {{7, 0, 0, 0, 0x40, 0xff, 0xff}, 0, {0, 0, 0, 0}},         // code cut by the record's end
        {{3, 0, 0, 0, 0xc4, 1}, 0, {0, 0, 0, 0}},                  // length below 4
        {{9, 0, 0, 0, 0xc4, 1}, 0, {0, 0, 0, 0}},                  // length past the data
        {{6, 0, 0, 0, 0xc4, 1}, 4, {0, 0, 0, 0}},                  // offset past the data
        {{6, 0, 0, 0, 0xc4, 1}, -5, {0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0xc4, 2}, 8, {0x82, 0x82, 0x82, 0x82}},
    };
    PLAT_CaptureDebugOutput(true);
    for (const Case& c : cases)
    {
        const GridPtr grid = ReadGrid(desc);
        MEM_Free(grid->blockData);
        grid->blockData = NAV_ReadGridBlocks(c.data.data(), static_cast<std::uint32_t>(c.data.size()));
        grid->blockOffsets[0] = c.offset;
        NAV_ResetGrid(grid.get());
        EXPECT_TRUE(std::equal(c.window.begin(), c.window.end(), grid->cells)) << c.offset;
    }
    EXPECT_NE(PLAT_CapturedDebugOutput().find("Grid block 0 refused"), std::string::npos);
    PLAT_CaptureDebugOutput(false);
}

} // namespace navgrid_test
