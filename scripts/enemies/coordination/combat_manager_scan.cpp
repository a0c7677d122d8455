// The combat manager's grid line scan: the cells on the straight line between two points, walked in whole
// cells and stopped at obstacles as the flags say, and its results kept for the readers.
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>
#include <cstdlib>

namespace scripts::Combat_Manager
{
namespace
{
// Walks a line of grid cells and reports how far it got, whether it met an obstacle and whether a
// free cell lies behind it. fnv_ScanGrid_Line passes a local state through TestCell, cell by cell,
// until that says stop, and then stores it; fni_ScanGrid_TestCell does the same for a single cell.
// The readers take their answers from the manager's variables, so they have to be called before
// another scan or a reset changes them.
constexpr std::int32_t kDebug = 0x1;
constexpr std::int32_t kWallHitMode = 0x2;
constexpr std::int32_t kSecondWallMode = 0x4;
constexpr std::int32_t kBehindWallMode = 0x8;
constexpr std::int32_t kFirstPasses = 0x10;
constexpr std::int32_t kMarkIsObstacle = 0x10000;
constexpr std::int32_t kWallIsObstacle = 0x20000;
constexpr std::int32_t kFreeBehindQuery = 0x200;
constexpr std::int32_t kWallHitQuery = 0x400;

// With neither obstacle flag set, bit 0x20 alone decides: 32 and 34 are obstacles, 2 is not. With
// only kWallIsObstacle, 2 and 34 are obstacles and 32 is not. With both flags either reason is
// enough.
bool IsObstacle(std::int32_t value, std::int32_t flags)
{
    const bool mark = (value & 0x20) != 0;
    const bool wall = value == 2 || value == 34;
    if ((flags & (kMarkIsObstacle | kWallIsObstacle)) == 0)
    {
        return mark;
    }
    return ((flags & kMarkIsObstacle) != 0 && mark) || ((flags & kWallIsObstacle) != 0 && wall);
}

// Rounding down keeps the result from 0 up to 1 for negative coordinates too: -1.25 gives 0.75, so
// offsets compare alike on both sides of zero.
float Fraction(float v)
{
    return v - std::floor(v);
}

std::int32_t Cells(float d)
{
    // Rounds to the nearest cell, so a difference of 2.9999 left by float arithmetic counts as 3;
    // cutting it off would lose a cell.
    return static_cast<std::int32_t>(std::lround(d));
}

MATH_Vector Snapped(const MATH_Vector& p)
{
    MATH_Vector out = p;
    AI_Grid_SnapToCell(&p, &out);
    return out;
}
// The scan's results as the walk keeps them; the block gets them once, when the walk ends.
struct ScanState
{
    MATH_Vector lastCell;
    // The last cell accepted as free. A scan that accepts none leaves the value of an earlier one
    // here, since the start of a scan does not reset it.
    MATH_Vector lastFree;
    std::int32_t wallHit;
    std::int32_t freeBehind;
    std::int32_t wallCount;
};

ScanState Load(const AI_Instance* self)
{
    return {Get(self, mv_Scan_LastCell), Get(self, mv_Scan_LastFree), Get(self, mb_Scan_WallHit),
            Get(self, mb_Scan_FreeBehind), Get(self, mi_Scan_WallCount)};
}

void Store(AI_Instance* self, const ScanState& state)
{
    Set(self, mv_Scan_LastCell, state.lastCell);
    Set(self, mv_Scan_LastFree, state.lastFree);
    Set(self, mb_Scan_WallHit, state.wallHit);
    Set(self, mb_Scan_FreeBehind, state.freeBehind);
    Set(self, mi_Scan_WallCount, state.wallCount);
}

// One cell of the walk by the flags' mode; whether the walk goes on.
bool TestCell(ScanState& state, const MATH_Vector& cell, std::int32_t flags)
{
    // The cell is accepted as free without a look at the grid. The line scan drops this flag after
    // its start cell, so the exemption covers that cell alone.
    if (flags & kFirstPasses)
    {
        state.lastCell = cell;
        state.lastFree = cell;
        return true;
    }
    const bool obstacle = IsObstacle(AI_Grid_GetCellAtPoint(&cell), flags);
    // The modes are tried in order and the first one set decides, so wall hit wins over second
    // wall, and both win over behind wall.
    if (flags & kWallHitMode)
    {
        state.lastCell = cell;
        if (obstacle)
        {
            state.wallHit = 1;
            return false;
        }
        state.lastFree = cell;
        return true;
    }
    if (flags & kSecondWallMode)
    {
        state.lastCell = cell;
        // True for the cell right after the first obstacle, where the walk ends whatever that cell
        // is. For free, wall, free: the first cell becomes lastFree, the wall raises the count to
        // 1, and the third becomes lastCell and stops the walk.
        const bool crossed = state.wallCount == 1;
        if (obstacle)
        {
            state.wallHit = 1;
            if (!crossed)
            {
                ++state.wallCount;
            }
        }
        else if (!crossed)
        {
            state.lastFree = cell;
        }
        return !crossed;
    }
    if (flags & kBehindWallMode)
    {
        // Both cells stay at the last free one in front of the wall. From then on the walk only
        // looks for a cell that is no obstacle: free, wall, wall, free stops at the fourth with
        // freeBehind set and lastCell still the first.
        if (state.wallHit == 0)
        {
            if (obstacle)
            {
                state.wallHit = 1;
            }
            else
            {
                state.lastCell = cell;
                state.lastFree = cell;
            }
            return true;
        }
        if (!obstacle)
        {
            state.freeBehind = 1;
            return false;
        }
        return true;
    }
    // With no mode set nothing stops the walk, and lastCell follows it to the end.
    state.lastCell = cell;
    return true;
}
} // namespace

// Continues from the stored state instead of starting afresh, so the wall hit and the wall count
// of earlier calls still influence the modes that read them.
void fni_ScanGrid_TestCell(ObjRef manager, std::int32_t* out, const MATH_Vector& cell, std::int32_t flags)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    ScanState state = Load(self);
    *out = TestCell(state, cell, flags) ? 1 : 0;
    Store(self, state);
}

void fnv_ScanGrid_Line(ObjRef manager, MATH_Vector* out, std::int32_t flags, const MATH_Vector& from,
                       const MATH_Vector& to)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector start = Snapped(from);
    MATH_Vector end = Snapped(to);
    if (Fraction(start.x) != Fraction(end.x) || Fraction(start.y) != Fraction(end.y))
    {
        Diag_Hook("Combat_Manager::fnv_ScanGrid_Line: Grid are NOT Alligned. We will NOT be able to make a valid "
                  "Test of the Grid");
        // Gives the end the start's offset within a cell, so that the two differ by whole cells. A
        // start at 0.5 and an end at 3.25 make the end 3.5, three cells away.
        end.x = std::round(end.x) + Fraction(start.x);
        end.y = std::round(end.y) + Fraction(start.y);
    }
    const std::int32_t dx = Cells(end.x - start.x);
    const std::int32_t dy = Cells(end.y - start.y);
    const std::int32_t sx = dx < 0 ? -1 : 1;
    const std::int32_t sy = dy < 0 ? -1 : 1;
    const std::int32_t ax = std::abs(dx);
    const std::int32_t ay = std::abs(dy);
    ScanState state = Load(self);
    state.wallHit = 0;
    state.freeBehind = 0;
    state.wallCount = 0;
    state.lastCell = start;
    if (flags & kDebug)
    {
        Diag_Hook("Combat_Manager {fnv_ScanGrid_Line} : from", {start.x, start.y, start.z});
        Diag_Hook("Combat_Manager {fnv_ScanGrid_Line} : to", {end.x, end.y, end.z});
    }
    if ((flags & kWallHitMode) && (flags & kSecondWallMode))
    {
        Diag_Hook("Combat_Manager {fnv_ScanGrid_Line} : Cannot combine the check of WallHit & SecondWallHit");
    }
    // The start cell is tested like the others, so an obstacle there can end the scan before the
    // first step.
    bool go = TestCell(state, start, flags);
    flags &= ~kFirstPasses;
    // The walk counts whole cells, never more than the line has nor than a loaded grid spans: far points
    // from data cannot make it run on.
    const std::int32_t major = ax > ay ? ax : ay;
    const std::int32_t minor = ax > ay ? ay : ax;
    const std::int32_t steps = major < AI_Grid_GetLargestSpan() ? major : AI_Grid_GetLargestSpan();
    // Decides when the line also steps along its shorter axis. For 5 cells by 2 the error starts
    // at -1 and goes 3, -3, 1, -5, -1, which visits (1,0), (2,1), (3,1), (4,2) and (5,2). With
    // equal sides it never falls below 0, so each step is diagonal.
    std::int32_t error = 2 * minor - major;
    std::int32_t x = 0;
    std::int32_t y = 0;
    for (std::int32_t i = 0; go && i < steps; ++i)
    {
        const bool xMajor = ax > ay;
        (xMajor ? x : y) += xMajor ? sx : sy;
        if (minor != 0)
        {
            if (error < 0)
            {
                error += 2 * minor;
            }
            else
            {
                (xMajor ? y : x) += xMajor ? sy : sx;
                error += 2 * (minor - major);
            }
        }
        const MATH_Vector cell{start.x + static_cast<float>(x), start.y + static_cast<float>(y), start.z};
        if (flags & kDebug)
        {
            Diag_Hook("Combat_Manager {fnv_ScanGrid_Line} : cell", {cell.x, cell.y, cell.z});
        }
        go = TestCell(state, cell, flags);
    }
    // Has to come before the result is read, because out is taken from the stored variable and
    // would otherwise be the previous scan's cell.
    Store(self, state);
    *out = Get(self, mv_Scan_LastCell);
}

void fnv_ScanGrid_GetLastFree(ObjRef manager, MATH_Vector* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mv_Scan_LastFree);
}

// If both query bits are set, the free-behind flag is the one returned; with neither the answer is
// 0.
void fni_ScanGrid_GetFlag(ObjRef manager, std::int32_t* out, std::int32_t query)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = (query & kFreeBehindQuery) != 0 ? Get(self, mb_Scan_FreeBehind)
           : (query & kWallHitQuery) != 0  ? Get(self, mb_Scan_WallHit)
                                           : 0;
}

// Clears just the two flags; the wall count and the two cells keep their values until a line scan
// or a cell test changes them.
void fn_ScanGrid_ResetFlags(ObjRef manager)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mb_Scan_FreeBehind, 0);
    Set(frame.instance(), mb_Scan_WallHit, 0);
}

} // namespace scripts::Combat_Manager
