/*
 * Checks a grid of coloured cells: how vector parameters store sizes and palette indices in its
 * record, and how the renderer turns the record into one batch of pixel-space quads. The fixture
 * creates the effect by id and keeps a pointer to its record, so tests can write through the
 * parameter setters and read the fields directly, or do the reverse. Bad indices are turned away
 * when a parameter is set, whereas the row and column counts are stored as given and limited only
 * when the grid is rendered.
 */
#include "engine/gfx/cellgrid.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace cellgrid_test
{
class CellGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.RecordGeometryDraws();
        fx.display->renderStateFlags |= 0x8;
        ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 7, 1, nullptr), 1);
        // This points into the effect's own data, so it is valid only while effect 1 stays in the
        // fixed list.
        grid = static_cast<GFX_CellGrid*>(GFX_FindEffect(fx.fixed(), 1)->data);
    }

    // The setter takes three floats, so the third is passed as 0 for sizes, which use only an
    // index and a size.
    void Set(std::int32_t number, float a, float b, float c = 0)
    {
        const float value[3] = {a, b, c};
        GFX_SetEffectVectorParam(fx.fixed(), 1, number, value);
    }

    EffectsFixture fx{0, 0, 640, 480};
    GFX_CellGrid* grid = nullptr;
};

TEST_F(CellGrid, ThreeRowsOfTwoCellsAtTheirPixels)
{
    grid->rows = 3;
    grid->columns = 2;
    grid->origin = {0.1f, 0.2f, 0.5f};
    // Row 1 becomes 0.2 high and column 0 becomes 0.05 wide. The others keep their starting size
    // of 0.1.
    Set(7201, 1, 0.2f);
    Set(7202, 0, 0.05f);
    // Sizes beyond the counts change nothing drawn.
    Set(7201, 5, 0.9f);
    Set(7202, 4, 0.9f);
    grid->palette[3] = 0xFF112233;
    // The three values are row, column and palette index, so the last cell takes palette entry 3.
    Set(7203, 2, 1, 3);
    EXPECT_EQ(GFX_RenderCellGrid(nullptr, grid), 1);
    ASSERT_EQ(fx.geometryDraws().size(), 1u);
    const GeometryDraw& draw = fx.geometryDraws()[0];
    EXPECT_EQ(draw.triangles, 12u);
    ASSERT_EQ(draw.positions.size(), 24u);
    // Fractions of the 640 x 480 view: x starts at 0.1 x 640 = 64, then adds 32 and 64. y starts
    // at 0.2 x 480 = 96, then adds 48, 96 and 48.
    const float left[2] = {64, 96};
    const float right[2] = {96, 160};
    const float top[3] = {96, 144, 240};
    const float bottom[3] = {144, 240, 288};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 2; ++c)
        {
            SCOPED_TRACE(r * 10 + c);
            // Cells follow each other row by row with four vertices apiece, so row 2, column 1
            // starts at vertex 20.
            const MATH_Vector* q = &draw.positions[4 * (2 * r + c)];
            EXPECT_FLOAT_EQ(q[0].x, left[c]);
            EXPECT_FLOAT_EQ(q[0].y, top[r]);
            EXPECT_FLOAT_EQ(q[2].x, right[c]);
            EXPECT_FLOAT_EQ(q[2].y, bottom[r]);
            EXPECT_FLOAT_EQ(q[3].z, 0.5f);
            const std::uint32_t colour = (r == 2 && c == 1) ? 0xFF112233u : 0xFFFFFFFFu;
            EXPECT_EQ(draw.colours[4 * (2 * r + c)], colour);
        }
    }
}

TEST_F(CellGrid, VectorSettersKeepEveryIndexInRange)
{
    struct Row
    {
        const char* name;
        std::int32_t number;
        float value[3];
        int cell;          // the cell checked (row x 8 + column), -1 none
        int expectedValue; // its palette index
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A finite palette index keeps its low three bits: 9 becomes 1 and -1 becomes 7. A row or
    // column outside 0 to 7 writes nothing, while a NaN value or one too large for an integer
    // stores 0.
    const Row rows[] = {
        {"value 9", 7203, {1, 2, 9}, 10, 1},     {"value -1", 7203, {1, 2, -1}, 10, 7},
        {"row 8", 7203, {8, 0, 3}, -1, 0},       {"column -1", 7203, {0, -1, 3}, -1, 0},
        {"row NaN", 7203, {nan, 0, 3}, -1, 0},   {"value NaN", 7203, {0, 0, nan}, 0, 0},
        {"huge row", 7203, {3e9f, 0, 3}, -1, 0}, {"huge value", 7203, {0, 0, -3e9f}, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::fill(std::begin(grid->cells), std::end(grid->cells), 0);
        Set(row.number, row.value[0], row.value[1], row.value[2]);
        // Going through all 64 cells also catches a write that lands in the wrong cell.
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(grid->cells[i], i == row.cell ? row.expectedValue : 0) << i;
        }
    }
}

TEST_F(CellGrid, RowAndColumnSizes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Index -1 sets the whole array of heights at once.
    Set(7201, -1, 0.05f);
    for (const float height : grid->rowHeights)
    {
        EXPECT_EQ(height, 0.05f);
    }
    // None of these is a usable index: 8 is one past the end, -2 is not the "whole array" index,
    // and the others do not convert to an integer. The sizes must therefore still be 0.05 and 0.1
    // below.
    for (const float value : {8.0f, -2.0f, nan, 1e20f})
    {
        Set(7201, value, 0.3f);
        Set(7202, value, 0.3f);
    }
    // Here the index is good and the size is not, so row 0 keeps its height.
    Set(7201, 0, nan);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(grid->rowHeights[i], 0.05f) << i;
        EXPECT_EQ(grid->columnWidths[i], 0.1f) << i;
    }
    Set(7202, 7, 0.25f);
    EXPECT_EQ(grid->columnWidths[7], 0.25f);
}

TEST_F(CellGrid, CountsSetFromScriptsAreClampedAtTheRender)
{
    GFX_SetEffectIntParam(fx.fixed(), 1, 7101, 20);
    GFX_SetEffectIntParam(fx.fixed(), 1, 7102, 255);
    EXPECT_EQ(GFX_RenderCellGrid(nullptr, grid), 1);
    ASSERT_EQ(fx.geometryDraws().size(), 1u);
    // Both counts are limited to 8, giving 8 x 8 cells of two triangles each, 128 in total.
    EXPECT_EQ(fx.geometryDraws()[0].triangles, 128u);
    // A count of 0 is allowed: the render returns 1 and submits no geometry.
    GFX_SetEffectIntParam(fx.fixed(), 1, 7101, 0);
    fx.geometryDraws().clear();
    EXPECT_EQ(GFX_RenderCellGrid(nullptr, grid), 1);
    EXPECT_TRUE(fx.geometryDraws().empty());
}

} // namespace cellgrid_test
