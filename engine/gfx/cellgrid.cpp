/*
 * Draws a grid of plain coloured rectangles on the screen. GFX_CellGrid_SetVector changes row
 * heights, column widths and the palette index of single cells, and drops input it cannot use.
 * GFX_RenderCellGrid adds these sizes up from the origin, writes one quad per visible cell into
 * the shared geometry and draws them all at once.
 */
#include "engine/gfx/cellgrid.h"

#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/kindrecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::int32_t kRowHeights = 7201;
constexpr std::int32_t kColumnWidths = 7202;
constexpr std::int32_t kCell = 7203;
constexpr int kSide = 8;

// A script float as an integer; false for a non-number or one outside the int range.
bool ToInt(float value, int* out)
{
    // Written as a negated range test so that NaN fails too. The upper bound is exclusive because
    // 2147483648 is one more than an int holds, and converting such a value would be undefined.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
    {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// Takes an index and a size: {2, 0.3} sets the third entry, {-1, 0.3} all eight, and {8, 0.3}
// nothing. A fractional index is cut towards zero, so 2.9 also means entry 2.
void SetSizes(float* sizes, const float* value)
{
    int index;
    if (!ToInt(value[0], &index) || !std::isfinite(value[1]))
    {
        return;
    }
    if (index == -1)
    {
        std::fill(sizes, sizes + kSide, value[1]);
    }
    else if (index >= 0 && index < kSide)
    {
        sizes[index] = value[1];
    }
}
} // namespace

void* GFX_CreateCellGrid(OBJ_GameObject*)
{
    auto* grid = GFX_NewKindRecord<GFX_CellGrid>();
    grid->rows = kSide;
    grid->columns = kSide;
    std::fill(std::begin(grid->palette), std::end(grid->palette), 0xFFFFFFFFu);
    // Sizes are fractions of the view, so eight rows or columns of 0.1 cover 0.8 of it.
    std::fill(std::begin(grid->rowHeights), std::end(grid->rowHeights), 0.1f);
    std::fill(std::begin(grid->columnWidths), std::end(grid->columnWidths), 0.1f);
    return grid;
}

void GFX_CellGrid_SetVector(void* data, std::int32_t number, std::uint16_t, const float* value)
{
    auto* grid = static_cast<GFX_CellGrid*>(data);
    if (number == kRowHeights)
    {
        SetSizes(grid->rowHeights, value);
        return;
    }
    if (number == kColumnWidths)
    {
        SetSizes(grid->columnWidths, value);
        return;
    }
    int r;
    int c;
    int cell;
    // The conversions come first in the chain, so r, c and cell are read only once they have been
    // set.
    if (number == kCell && ToInt(value[0], &r) && ToInt(value[1], &c) && ToInt(value[2], &cell) && r >= 0 &&
        r < kSide && c >= 0 && c < kSide)
    {
        // The non-negative remainder: a palette index is always 0 to 7.
        grid->cells[kSide * r + c] = static_cast<std::uint8_t>(cell & 7);
    }
}

int GFX_RenderCellGrid(GFX_Effect*, void* data)
{
    const auto* grid = static_cast<const GFX_CellGrid*>(data);
    // The counts are bytes any script can set: beyond 8 they would walk off the size and cell arrays.
    const int rows = std::min<int>(grid->rows, kSide);
    const int columns = std::min<int>(grid->columns, kSide);
    const int n = rows * columns;
    // The shared geometry is reserved for all cells up front, since the quads are written one by
    // one and drawn together.
    if (n == 0 || !GFX_ReserveQuads(n))
    {
        return 1;
    }
    const GFX_ViewRect view = GFX_GetViewRect();
    const float depth = grid->origin.z;
    float y = view.top + view.height * grid->origin.y;
    int q = 0;
    for (int r = 0; r < rows; ++r)
    {
        const float bottom = y + view.height * grid->rowHeights[r];
        float x = view.left + view.width * grid->origin.x;
        for (int c = 0; c < columns; ++c)
        {
            const float right = x + view.width * grid->columnWidths[c];
            const MATH_Vector corners[4] = {GFX_ViewToWorld(x, y, depth), GFX_ViewToWorld(right, y, depth),
                                            GFX_ViewToWorld(right, bottom, depth), GFX_ViewToWorld(x, bottom, depth)};
            // The row stride is the full eight even when fewer columns are shown, matching the
            // setter: row 1, column 2 is cell 10 whatever the column count.
            GFX_SetQuad(q++, corners, grid->palette[grid->cells[kSide * r + c] & 7]);
            // The next cell starts at this exact edge, so neighbouring cells leave no gap.
            x = right;
        }
        y = bottom;
    }
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
    return 1;
}
