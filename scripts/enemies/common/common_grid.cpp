/*
 * Tests and writes the values of AI grid cells for actors that walk on them. The tests ask whether
 * a point's cell, or the cells one unit around it, can be entered. Occupation runs on a GridMark,
 * which keeps the cell an actor stands in and the value that cell had before: the old cell gets
 * its value back, then the new one is marked. The slide pulls a blocked point back toward the last
 * good one, axis by axis.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/collision/colvec.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kActorMark = 0x20;
constexpr std::int32_t kWall = 2;

bool Same(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

bool CellIsFree(std::int32_t value)
{
    // The low five bits are compared as one number, so 0x42 is a wall (0x42 & 0x1F is 2) while
    // 0x03 is free.
    return (value & kActorMark) == 0 && (value & 0x1F) != kWall;
}

bool CellFreeAt(const MATH_Vector& point)
{
    return CellIsFree(AI_Grid_GetCellAtPoint(&point));
}

bool NeighboursFree(const MATH_Vector& point)
{
    constexpr MATH_Vector kOffsets[] = {
        {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    for (const MATH_Vector& offset : kOffsets)
    {
        if (!CellFreeAt(COL_Add(point, offset)))
        {
            return false;
        }
    }
    return true;
}

bool CellIsBlocked(const MATH_Vector& point)
{
    const std::int32_t value = AI_Grid_GetCellAtPoint(&point);
    // Bits 0x8 and 0x10 block only together: 0x18 is blocked, 0x08 alone is not. CellIsFree draws
    // the line elsewhere: it refuses 2 and lets 0x18 through.
    return ((value & 0x8) != 0 && (value & 0x10) != 0) || (value & kActorMark) != 0;
}

void fnb_Grid_IsPointClear(ObjRef, std::int32_t* out, const MATH_Vector& point)
{
    constexpr MATH_Vector kOffsets[] = {
        {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    *out = 1;
    for (const MATH_Vector& offset : kOffsets)
    {
        if (CellIsBlocked(COL_Add(point, offset)))
        {
            *out = 0;
        }
    }
}

void RestoreCell(const GridMark& mark)
{
    if (mark.marked != 0 && AI_Grid_GetCount() > 0)
    {
        AI_Grid_SetCellAtPoint(&mark.centre, mark.previous);
    }
}

void MarkCell(const GridMark& mark, bool marking)
{
    if (marking && mark.marked != 0 && AI_Grid_GetCount() > 0)
    {
        AI_Grid_SetCellAtPoint(&mark.centre, kActorMark);
    }
}

void UpdateOccupation(GridMark& mark, const MATH_Vector& position)
{
    if (AI_Grid_GetCount() <= 0)
    {
        return;
    }
    MATH_Vector centre{};
    AI_Grid_SnapToCell(&position, &centre);
    if (Same(centre, mark.centre))
    {
        return;
    }
    // This must come before the mark is overwritten below, while it still names the old cell and
    // its value.
    RestoreCell(mark);
    const std::int32_t value = AI_Grid_GetCellAtPoint(&centre);
    if ((value & kActorMark) != 0)
    {
        // The cell already carries a mark, so no value is saved; with marked at 0, RestoreCell
        // leaves that cell alone when the actor moves on.
        mark.marked = 0;
    }
    else
    {
        AI_Grid_SetCellAtPoint(&centre, kActorMark);
        mark.previous = value;
        mark.marked = 1;
    }
    mark.centre = centre;
}

void fnv_Grid_Slide(ObjRef, MATH_Vector* out, MATH_Vector* point, const MATH_Vector& lastGood, std::int32_t mask,
                    SlideFallback fallback)
{
    const auto blocked = [mask](const MATH_Vector& at) { return (AI_Grid_GetCellAtPoint(&at) & mask) != 0; };
    MATH_Vector& p = *point;
    if (blocked(p))
    {
        const MATH_Vector before = p;
        // Each axis is tried alone from the last good point, so a move into a wall keeps the
        // component that runs along it.
        const bool xBlocked = blocked(MATH_Vector{p.x, lastGood.y, lastGood.z});
        if (xBlocked)
        {
            p.x = lastGood.x;
        }
        const bool yBlocked = blocked(MATH_Vector{lastGood.x, p.y, lastGood.z});
        if (yBlocked)
        {
            p.y = lastGood.y;
        }
        // With a last good point of (0, 0) and a blocked (1, 1) whose cells at (1, 0) and (0, 1)
        // are open, no axis was pulled back, and either fallback returns to the last good point.
        if (fallback == SlideFallback::WhenNoAxisBlocked ? !xBlocked && !yBlocked : Same(p, before))
        {
            p = lastGood;
        }
    }
    *out = p;
}

} // namespace scripts::common
