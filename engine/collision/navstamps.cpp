/*
 * Turns points in world space into cells of a navigation grid, then stamps values into those cells
 * or answers geometric questions about them. The marking functions first collect a list of points,
 * one for each cell to stamp, and then hand them to NAV_MarkCellAtPoint. The disc query scans the
 * blocking cells around a point, gets one push per cell from CellPush and merges it into a running
 * correction with Combine, so the scan order can influence the result. Cells are one unit wide,
 * hence the steps of 1 and half offsets of 0.5. Nothing is stored here between calls, but the cell
 * filter is shared state that the disc and sight queries ensure before they test cells.
 */
#include "engine/collision/navstamps.h"

#include "engine/collision/navpath.h"
#include "engine/collision/navtable.h"

#include <cmath>

namespace
{
// Cosine of 45 degrees, the limit at which CellPush switches between the x faces and the y faces
// of a cell.
constexpr float kDiagonal = 0.70710678f;

// The grid cell of a point (clamped) and its low corner in world space.
void Cell(const NAV_Grid* grid, const MATH_Vector* p, int* x, int* y, float* lowX, float* lowY)
{
    NAV_PointToGridCell(grid, p, x, y);
    *lowX = grid->originX + static_cast<float>(*x);
    *lowY = grid->originY + static_cast<float>(*y);
}

float SideStep(float coordinate, float low)
{
    // A point past the middle of its cell leans to the higher neighbour, otherwise to the lower
    // one: with low 12, a coordinate of 12.7 gives 1 and exactly 12.5 gives -1.
    return coordinate - low > 0.5f ? 1.0f : -1.0f;
}

std::uint8_t CellIfInWindow(const NAV_Grid* grid, int x, int y)
{
    // Outside the window the value is 0, so a caller looking for walls finds none there and needs
    // no bounds test of its own.
    return NAV_InWindow(grid, x, y) ? NAV_GetCell(grid, x, y) : 0;
}

bool Walled(const NAV_Grid* grid, int x, int y)
{
    return (CellIfInWindow(grid, x, y) & 0x3f) & NAV_CELL_WALL;
}

// trunc(value) kept within [0, limit].
int Extent(float value, int limit)
{
    // The range is tested before the cast because converting an out-of-range float to int is
    // undefined. A value at or above the limit gives the limit; a negative value or NaN fails both
    // comparisons and gives 0.
    return value >= 0.0f && value < static_cast<float>(limit) ? static_cast<int>(value) : value > 0.0f ? limit : 0;
}

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// The push of one blocking cell centred at w on the disc of radius r at p.
void CellPush(const MATH_Vector* p, const MATH_Vector& w, float r, float* px, float* py)
{
    *px = *py = 0.0f;
    const float vx = p->x - w.x, vy = p->y - w.y;
    const float length = Length(vx, vy);
    // The point lies exactly on the cell's centre: there is no direction to push in, and the
    // division below would be by zero.
    if (length == 0.0f)
    {
        return;
    }
    const float ux = vx / length, uy = vy / length;
    float nx, ny;
    // Chooses the normal of the cell face the point looks at: a y face when the direction is
    // within 45 degrees of the y axis, otherwise an x face.
    if (uy < -kDiagonal)
    {
        nx = 0, ny = -1;
    }
    else if (uy >= kDiagonal)
    {
        nx = 0, ny = 1;
    }
    else
    {
        nx = ux > 0.0f ? 1.0f : -1.0f, ny = 0;
    }
    // k is the cosine between the direction and the face normal. The choice of face keeps it at
    // about 0.7071 or more, and the clamp catches rounding below that.
    float k = nx * ux + ny * uy;
    if (k < kDiagonal)
    {
        k = 0.70710677f;
    }
    // m is the distance from the cell's centre, along the direction, at which the disc clears the
    // cell. With r = 1, straight out of a face it is 1.5 / 1 = 1.5; towards a corner 1.5 / 0.7071
    // = 2.12 is more than needed, so it is capped at r plus half the cell's diagonal, 1.7071.
    float m = (r + 0.5f) / k;
    if (m > r + 0.7071067f)
    {
        m = r + 0.7071067f;
    }
    // The push is just the missing distance, and 0 once the point is m or further away: m = 1.5
    // and length = 1.2 push by 0.3.
    const float push = m - (length < m ? length : m);
    *px = push * ux;
    *py = push * uy;
}

// Combines a cell's push P into the correction C; false when the query ends without a position.
bool Combine(const MATH_Vector* p, float r, float px, float py, float* cx, float* cy)
{
    // With no correction yet there is nothing to merge, so the push is taken over as it is.
    if (*cx == 0.0f && *cy == 0.0f)
    {
        *cx = px;
        *cy = py;
        return true;
    }
    // A negative dot product means the two pushes work against each other, so following one would
    // undo part of the other. It also implies that both lengths are nonzero, which the divisions
    // below rely on.
    if (px * *cx + py * *cy < 0.0f)
    {
        const float lc = Length(*cx, *cy), lp = Length(px, py);
        // Each push becomes a circle whose centre lies r behind p, opposite to the push, and whose
        // radius is r plus the push length. The circle therefore passes through p moved by that
        // push, and a point where both circles meet satisfies both distances.
        const float c1x = p->x - r * *cx / lc, c1y = p->y - r * *cy / lc;
        const float c2x = p->x - r * px / lp, c2y = p->y - r * py / lp;
        float ax, ay, bx, by;
        if (NAV_IntersectCircles(c1x, c1y, lc + r, c2x, c2y, lp + r, &ax, &ay, &bx, &by))
        {
            // Of the two meeting points the one closer to p wins, which keeps the displacement
            // small.
            const bool second = Length(bx - p->x, by - p->y) < Length(ax - p->x, ay - p->y);
            *cx = (second ? bx : ax) - p->x;
            *cy = (second ? by : ay) - p->y;
            return true;
        }
        if (!NAV_CirclesOverlap(c1x, c1y, lc + r, c2x, c2y, lp + r))
        {
            return false;
        }
        // The circles overlap without meeting, so one lies inside the other or they share a
        // centre. The longer push is kept.
        if (lc + r < lp + r)
        {
            *cx = px;
            *cy = py;
        }
        return true;
    }
    if (px == 0.0f && py == 0.0f)
    {
        return true;
    }
    // Merges one axis of two pushes that do not oppose each other. With equal signs the larger
    // magnitude covers both, so 0.3 and 0.2 give 0.3 rather than 0.5; with different signs they
    // add, so 0.3 and -0.1 give 0.2.
    const auto axis = [](float c, float q)
    {
        if (c > 0.0f && q > 0.0f)
        {
            return c > q ? c : q;
        }
        if (c <= 0.0f && q <= 0.0f)
        {
            return c < q ? c : q;
        }
        return c + q;
    };
    *cx = axis(*cx, px);
    *cy = axis(*cy, py);
    return true;
}
} // namespace

int NAV_BoxFootprint(const NAV_Grid* grid, const MATH_Vector* point, float halfSize, MATH_Vector* out)
{
    int x, y;
    float lowX, lowY;
    Cell(grid, point, &x, &y, &lowX, &lowY);
    const MATH_Vector c{lowX + 0.5f, lowY + 0.5f, 0.0f};
    // e is how far the point may be from the cell's centre before a box of this half size crosses
    // the cell's edge. With halfSize 0.3, e is 0.2, so dx = 0.25 reaches 0.55 from the centre and
    // brings in the neighbour at +1.
    const float e = 0.5f - halfSize;
    const float dx = point->x - c.x, dy = point->y - c.y;
    const float sx = dx > e ? 1.0f : dx < -e ? -1.0f : 0.0f;
    const float sy = dy > e ? 1.0f : dy < -e ? -1.0f : 0.0f;
    int count = 0;
    out[count++] = c;
    if (sx != 0.0f)
    {
        out[count++] = {c.x + sx, c.y, 0.0f};
    }
    if (sy != 0.0f)
    {
        out[count++] = {c.x, c.y + sy, 0.0f};
    }
    // The diagonal cell is touched only when the box crosses an edge on both axes. One neighbour
    // per axis at most keeps the result within 4 points.
    if (sx != 0.0f && sy != 0.0f)
    {
        out[count++] = {c.x + sx, c.y + sy, 0.0f};
    }
    return count;
}

int NAV_EdgeFootprint(const NAV_Grid* grid, const MATH_Vector* point, int single, const MATH_Vector* direction,
                      MATH_Vector* out)
{
    out[0] = *point;
    if (single)
    {
        return 1;
    }
    int x, y;
    float lowX, lowY;
    Cell(grid, point, &x, &y, &lowX, &lowY);
    out[1] = *point;
    // The direction only selects the axis, with ties going to x and a zero direction to y. Which
    // neighbour is taken depends on where the point lies in its cell, not on the direction's sign.
    if (std::fabs(direction->x) >= std::fabs(direction->y) && direction->x != 0.0f)
    {
        out[1].x += SideStep(point->x, lowX);
    }
    else
    {
        out[1].y += SideStep(point->y, lowY);
    }
    return 2;
}

int NAV_BlockFootprint(const NAV_Grid* grid, const MATH_Vector* point, int mode, MATH_Vector* out)
{
    const MATH_Vector& p = *point;
    if (mode == 0)
    {
        int x, y;
        float lowX, lowY;
        Cell(grid, point, &x, &y, &lowX, &lowY);
        // Takes the 2 by 2 block that surrounds the point most closely: a point 0.7 into its cell
        // on x and 0.2 on y steps +1 and -1. The four points are written in order around the
        // block.
        const float sx = SideStep(p.x, lowX), sy = SideStep(p.y, lowY);
        out[0] = p;
        out[1] = {p.x + sx, p.y, p.z};
        out[2] = {p.x + sx, p.y + sy, p.z};
        out[3] = {p.x, p.y + sy, p.z};
        return 4;
    }
    out[0] = p;
    if (mode != 2)
    {
        return 1;
    }
    // The eight neighbours; the centre is already in out[0], so these fill out[1] to out[8].
    constexpr float kNine[8][2] = {{-1, 0}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        out[i + 1] = {p.x + kNine[i][0], p.y + kNine[i][1], p.z};
    }
    return 9;
}

int NAV_MarkBoxFootprint(NAV_Grid* grid, const MATH_Vector* point, float halfSize, MATH_Vector* out, std::uint8_t value)
{
    const int count = NAV_BoxFootprint(grid, point, halfSize, out);
    for (int i = 0; i < count; ++i)
    {
        NAV_MarkCellAtPoint(grid, &out[i], value);
    }
    return 1;
}

int NAV_MarkEdgeFootprint(NAV_Grid* grid, const MATH_Vector* point, int single, std::uint8_t value,
                          const MATH_Vector* direction)
{
    MATH_Vector points[20];
    const int count = NAV_EdgeFootprint(grid, point, single, direction, points);
    for (int i = 0; i < count; ++i)
    {
        NAV_MarkCellAtPoint(grid, &points[i], value);
    }
    return 1;
}

int NAV_MarkBlockFootprint(NAV_Grid* grid, const MATH_Vector* point, int mode, std::uint8_t value)
{
    MATH_Vector points[20];
    const int count = NAV_BlockFootprint(grid, point, mode, points);
    for (int i = 0; i < count; ++i)
    {
        NAV_MarkCellAtPoint(grid, &points[i], value);
    }
    return 1;
}

int NAV_MarkRectangle(NAV_Grid* grid, const MATH_Vector* first, const MATH_Vector* second, std::uint8_t value)
{
    int x, y;
    float x1, y1, x2, y2;
    // Both points are reduced to the low corners of their cells, so the rectangle covers whole
    // cells, both end cells included, and the points may be opposite corners in either order.
    Cell(grid, first, &x, &y, &x1, &y1);
    Cell(grid, second, &x, &y, &x2, &y2);
    if (x1 > x2)
    {
        std::swap(x1, x2);
    }
    if (y1 > y2)
    {
        std::swap(y1, y2);
    }
    MATH_Vector cells[NAV_MAX_RECTANGLE_CELLS];
    int count = 0;
    for (float cx = x1; cx <= x2; cx += 1.0f)
    {
        for (float cy = y1; cy <= y2; cy += 1.0f)
        {
            cells[count++] = {cx, cy, first->z};
            // Cells are gathered before the first mark, so a refusal here leaves the grid
            // untouched. The test follows the store, so 14 by 14 cells (196) pass while 10 by 20
            // (200) are refused.
            if (count == NAV_MAX_RECTANGLE_CELLS)
            {
                return 0;
            }
        }
    }
    for (int i = 0; i < count; ++i)
    {
        NAV_MarkCellAtPoint(grid, &cells[i], value);
    }
    return 1;
}

bool NAV_SnapPointToFreeCell(const NAV_Grid* grid, MATH_Vector* point)
{
    int x, y;
    if (!NAV_PointToWindowCell(grid, point, &x, &y))
    {
        return false;
    }
    // The point's own cell comes first, then the ring around it, starting at -x. The first cell
    // without a wall wins, so the order decides between several free neighbours, whatever their
    // distance from the point.
    constexpr int kOrder[9][2] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    for (const auto& n : kOrder)
    {
        if (!(CellIfInWindow(grid, x + n[0], y + n[1]) & NAV_CELL_WALL))
        {
            // The point moves to the cell's centre even when its own cell was free; its z is kept.
            const MATH_Vector centre = NAV_CellCentre(grid, x + n[0], y + n[1]);
            point->x = centre.x;
            point->y = centre.y;
            return true;
        }
    }
    return false;
}

int NAV_CollectCellTypes(const NAV_Grid* grid, float radius, const MATH_Vector* base, const MATH_Vector* offset,
                         std::uint8_t* out, int capacity)
{
    const MATH_Vector p{base->x + offset->x, base->y + offset->y, base->z + offset->z};
    int cx, cy;
    if (!grid || !NAV_PointToWindowCell(grid, &p, &cx, &cy))
    {
        // The given grid is only a first choice. The lookup can return a grid that does not
        // contain the point, so the point is tested again before its cell is used.
        grid = NAV_FindGridForPoint(&p);
        if (!grid || !NAV_PointToWindowCell(grid, &p, &cx, &cy))
        {
            return 0;
        }
    }
    if (capacity < 1)
    {
        return 0;
    }
    if (radius <= 0.5f)
    {
        out[0] = NAV_GetCell(grid, cx, cy) & 0x3f;
        return 1;
    }
    const int r = NAV_CellRadius(grid, radius);
    int count = 0;
    for (int y = cy - r; y <= cy + r; ++y)
    {
        for (int x = cx - r; x <= cx + r; ++x)
        {
            // Cells come row by row from the lowest y, so a small buffer receives the first part
            // of the square. A radius of 1 gives r = 1 and 9 cells; with capacity 4 the last two
            // rows are cut short or missing.
            if (count == capacity)
            {
                return count;
            }
            if (NAV_InWindow(grid, x, y))
            {
                out[count++] = NAV_GetCell(grid, x, y) & 0x3f;
                continue;
            }
            // A cell beyond the window is looked up by its world position in whichever grid is
            // found there, at the base's height without the offset's z. With no active grid it
            // counts as the default filter value.
            MATH_Vector centre = NAV_CellCentre(grid, x, y);
            centre.z = base->z;
            const NAV_Grid* other = NAV_FindGridForPoint(&centre);
            out[count++] = other ? NAV_GetCellTypeAtPoint(other, &centre) : NAV_DEFAULT_FILTER_VALUE;
        }
    }
    return count;
}

void NAV_FindClearPosition(float radius, std::uint32_t, const NAV_Grid* grid, const MATH_Vector* point,
                           MATH_Vector* out)
{
    *out = {0.0f, 0.0f, 0.0f};
    // The zero vector already in out is the failure result, and each early return leaves it there.
    // Non-finite input is refused before it reaches the cell arithmetic.
    if (!grid || !std::isfinite(radius) || !std::isfinite(point->x) || !std::isfinite(point->y))
    {
        return;
    }
    NAV_EnsureCellFilter();
    int cx, cy;
    NAV_PointToWindowCell(grid, point, &cx, &cy);
    const MATH_Vector centre = NAV_CellCentre(grid, cx, cy);
    const float dx = point->x - centre.x, dy = point->y - centre.y;
    const int width = NAV_WindowWidth(grid), height = NAV_WindowHeight(grid);
    // The cells the disc can reach on each side, counted from the point's own cell. With radius
    // 0.6 and dx = 0.3, the low side gives trunc(0.8) = 0 and the high side trunc(1.4) = 1, so
    // only the neighbour the point leans towards is scanned.
    const int lowX = cx - Extent(radius - dx + 0.5f, width), highX = cx + Extent(dx + radius + 0.5f, width);
    const int lowY = cy - Extent(radius - dy + 0.5f, height), highY = cy + Extent(dy + radius + 0.5f, height);
    float correctionX = 0.0f, correctionY = 0.0f;
    for (int x = lowX > 0 ? lowX : 0; x <= highX && x < width; ++x)
    {
        for (int y = lowY > 0 ? lowY : 0; y <= highY && y < height; ++y)
        {
            if (!NAV_NonzeroBlocks(NAV_GetCell(grid, x, y)))
            {
                continue;
            }
            float px, py;
            CellPush(point, NAV_CellCentre(grid, x, y), radius, &px, &py);
            if (!Combine(point, radius, px, py, &correctionX, &correctionY))
            {
                return;
            }
        }
    }
    const MATH_Vector moved{point->x + correctionX, point->y + correctionY, point->z};
    int mx, my;
    NAV_PointToWindowCell(grid, &moved, &mx, &my);
    // Merging pushes pair by pair does not guarantee a free spot, so the cell of the moved point
    // must pass the clearance test before it is reported.
    if (NAV_HasClearance(radius, grid, mx, my))
    {
        *out = moved;
    }
}

int NAV_TestSight(const MATH_Vector* direction, const NAV_Grid* grid, const MATH_Vector* position, MATH_Vector* out)
{
    int x, y;
    if (!grid || !std::isfinite(direction->x) || !std::isfinite(direction->y) ||
        !NAV_PointToWindowCell(grid, position, &x, &y) || (direction->x == 0.0f && direction->y == 0.0f))
    {
        return 0;
    }
    NAV_EnsureCellFilter();
    // The line's start in window units; each step crosses into the neighbour whose edge the line meets
    // first, so every cell the line passes through is visited once, in order.
    const float startX = position->x - grid->originX - static_cast<float>(grid->windowBlockX * grid->blockSize);
    const float startY = position->y - grid->originY - static_cast<float>(grid->windowBlockY * grid->blockSize);
    const int stepX = direction->x > 0.0f ? 1 : direction->x < 0.0f ? -1 : 0;
    const int stepY = direction->y > 0.0f ? 1 : direction->y < 0.0f ? -1 : 0;
    // The line parameter, in multiples of the direction vector, at which the first edge on this
    // axis is met: start 2.25 in cell 2 with d = 0.5 gives (3 - 2.25) / 0.5 = 1.5. An axis without
    // movement gets infinity and is never stepped.
    const auto edgeAt = [](float start, int cell, int step, float d)
    { return step == 0 ? INFINITY : (static_cast<float>(cell + (step > 0 ? 1 : 0)) - start) / d; };
    float nextX = edgeAt(startX, x, stepX, direction->x), nextY = edgeAt(startY, y, stepY, direction->y);
    // The parameter needed to cross one whole cell, so the direction need not have unit length.
    const float deltaX = stepX ? std::fabs(1.0f / direction->x) : INFINITY;
    const float deltaY = stepY ? std::fabs(1.0f / direction->y) : INFINITY;
    float entered = 0.0f;
    // A straight line crosses fewer edges than this before it leaves the window, so the count
    // merely bounds the loop.
    const int limit = NAV_WindowWidth(grid) + NAV_WindowHeight(grid);
    for (int i = 0; i <= limit; ++i)
    {
        if (i > 0 && NAV_NonzeroBlocks(NAV_GetCell(grid, x, y)))
        {
            *out = {position->x + direction->x * entered, position->y + direction->y * entered, position->z};
            return 1;
        }
        // When the line meets a cell corner exactly, the y step goes first, so the cell beside the
        // corner is tested as well and can block the sight.
        if (nextX < nextY)
        {
            entered = nextX;
            nextX += deltaX;
            x += stepX;
        }
        else
        {
            entered = nextY;
            nextY += deltaY;
            y += stepY;
        }
        if (!NAV_InWindow(grid, x, y))
        {
            return 0;
        }
    }
    return 0;
}

bool NAV_IsBetweenWalls(const NAV_Grid* grid, const MATH_Vector* position, const MATH_Vector* direction)
{
    NAV_EnsureCellFilter();
    int x, y;
    if (!NAV_PointToWindowCell(grid, position, &x, &y))
    {
        return false;
    }
    // The larger component decides which way counts as forward; equal components count as along x.
    const bool alongY = std::fabs(direction->x) < std::fabs(direction->y);
    const float ahead = alongY ? direction->y : direction->x;
    // (side, row) in grid terms: sides across the direction, rows along it.
    const auto walled = [&](int side, int row)
    { return alongY ? Walled(grid, x + side, y + row) : Walled(grid, x + row, y + side); };
    const int sideA = alongY ? -1 : 1, sideB = alongY ? 1 : -1;
    bool a = walled(sideA, 0), b = walled(sideB, 0);
    if (a && b)
    {
        return true;
    }
    // A side without a wall directly beside the position may still count through the cell one row
    // ahead. Heading +y from (5, 5), walls at (4, 5) and (6, 6) are enough. A zero direction has
    // no row ahead.
    if (ahead != 0.0f)
    {
        const int row = ahead > 0.0f ? 1 : -1;
        a = a || walled(sideA, row);
        b = b || walled(sideB, row);
    }
    return a && b;
}

int NAV_LastPointNearWall(const NAV_Grid*, const NAV_Grid* grid, const MATH_Vector* points, int count)
{
    constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    // Searching from the end makes the first hit the last such point. The result is its index + 1,
    // so a hit at index 2 gives 3 and 0 stays free for none.
    for (int i = count - 1; i >= 0; --i)
    {
        int gx, gy;
        bool fails = !grid || !NAV_PointToGridCell(grid, &points[i], &gx, &gy);
        for (int k = 0; !fails && k < 8; ++k)
        {
            // The ring is shifted from grid cells to window cells. A neighbour outside the window
            // counts as a wall, as does a point outside the grid; the point's own cell is not
            // tested.
            const int x = gx + kRing[k][0] - grid->windowBlockX * grid->blockSize;
            const int y = gy + kRing[k][1] - grid->windowBlockY * grid->blockSize;
            fails = !NAV_InWindow(grid, x, y) || NAV_NonzeroBlocks(NAV_GetCell(grid, x, y));
        }
        if (fails)
        {
            return i + 1;
        }
    }
    return 0;
}

bool NAV_CirclesOverlap(float x1, float y1, float r1, float x2, float y2, float r2)
{
    // The comparison is strict, so circles that touch from outside do not overlap.
    return r1 + r2 > Length(x2 - x1, y2 - y1);
}

bool NAV_CircleInsideCircle(float x1, float y1, float r1, float x2, float y2, float r2)
{
    // True whichever of the two is the inner one. Touching from inside does not count, so that
    // case still yields an intersection.
    return std::fabs(r1 - r2) > Length(x2 - x1, y2 - y1);
}

bool NAV_IntersectCircles(float x1, float y1, float r1, float x2, float y2, float r2, float* outX1, float* outY1,
                          float* outX2, float* outY2)
{
    const float d = Length(x2 - x1, y2 - y1);
    if (d == 0.0f || !NAV_CirclesOverlap(x1, y1, r1, x2, y2, r2) || NAV_CircleInsideCircle(x1, y1, r1, x2, y2, r2))
    {
        return false;
    }
    // a is the distance from the first centre, along the line of centres, to the chord through
    // both points, and h is half that chord. Two circles of radius 5 with centres 6 apart give a =
    // 3 and h = 4. The maximum with 0 keeps rounding from giving the square root a negative
    // argument.
    const float a = (r1 * r1 - r2 * r2 + d * d) / (2.0f * d);
    const float h = std::sqrt(std::fmax(r1 * r1 - a * a, 0.0f));
    const float px = x1 + a * (x2 - x1) / d, py = y1 + a * (y2 - y1) / d;
    const float qx = -(y2 - y1) / d, qy = (x2 - x1) / d;
    *outX1 = px + h * qx;
    *outY1 = py + h * qy;
    *outX2 = px - h * qx;
    *outY2 = py - h * qy;
    return true;
}
