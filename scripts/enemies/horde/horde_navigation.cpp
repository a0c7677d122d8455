/*
 * Keeps the actor's path over the grid and the mark the actor leaves on the cell it stands in. The
 * path runs backwards: point 0 is the destination, mi_PathIndex names the point being walked to,
 * and -1 means no path. fn_Navigation_Update first lets two checks ask for a new path through
 * mi_DestKind, then picks a destination and passes it to fn_Path_Request, which searches, cleans
 * up and stores the points. fn_Path_Advance then moves the index along them. mf_Repath_Timer and
 * mf_Path_Hold must both be at zero before another search can start. Grid queries are bracketed so
 * that the actor's own mark is lifted while they run.
 */
#include "scripts/enemies/horde/horde_navigation.h"

#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_turn.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kNavigationActorMark = 32;
constexpr std::int32_t kWallCell = 2;
constexpr std::int32_t kNavigationGroundContact = 64;
constexpr std::int32_t kNavigationWallContact = 128;
constexpr float kPassedLimit = 0.785398f;
constexpr float kMaxHeight = 15.0f;
constexpr std::int32_t kPoints = static_cast<std::int32_t>(kPathPoints);

// The zero vector stands for "no point" throughout this code, so a real point at the exact origin
// would be taken as none.
bool NavigationIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool Same(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool NavigationCellFree(ObjRef actor, const MATH_Vector& p)
{
    std::int32_t free = 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, AI_Grid_GetCellAtPoint(&p));
    return free != 0;
}

MATH_Vector SnappedCell(const MATH_Vector& p)
{
    MATH_Vector out{};
    AI_Grid_SnapToCell(&p, &out);
    return out;
}

bool HasPath(const AI_Instance* self)
{
    return Get(self, mi_PathIndex) >= 0;
}

// The own cell given back around a sequence of grid queries: the mark would block the actor's own paths.
class CellGivenBack
{
public:
    // Brackets are not counted. An inner one marks the cell again when it ends, so the remaining
    // queries of an outer one would meet the mark; close one bracket before calling a function
    // that opens its own.
    explicit CellGivenBack(ObjRef actor) : m_actor(actor) { fn_Cell_Release(actor); }
    ~CellGivenBack() { fn_Cell_Mark(m_actor); }
    CellGivenBack(const CellGivenBack&) = delete;
    CellGivenBack& operator=(const CellGivenBack&) = delete;

private:
    ObjRef m_actor;
};

// The path's points copied out of the block for a shared body, and written back when it may change them.
struct PathCopy
{
    explicit PathCopy(AI_Instance* instance, bool writeBack = true) : self(instance), write(writeBack)
    {
        CopyRun(self, mav_Path, std::span<MATH_Vector>(points));
    }
    ~PathCopy()
    {
        // With write false the loop ends at once and the block keeps its points. Otherwise the
        // whole array goes back, so changes made to the block's path while the copy lives are
        // overwritten.
        for (std::int32_t i = 0; write && i < kPoints; ++i)
        {
            SetAt(self, mav_Path, i, points[i]);
        }
    }
    PathCopy(const PathCopy&) = delete;
    PathCopy& operator=(const PathCopy&) = delete;

    AI_Instance* self;
    bool write;
    MATH_Vector points[kPathPoints] = {};
};

// The free point nearest to the point within the radius, for the cell types given; the zero vector when
// none.
MATH_Vector NearestFree(const MATH_Vector& point, float radius, std::initializer_list<std::int32_t> types)
{
    // The list of cell types is state shared with later grid calls: the types added here stay in
    // place after the return, and a caller that needs others must set them again.
    AI_Grid_ClearCellTypes();
    for (std::int32_t type : types)
    {
        AI_Grid_AddCellType(type);
    }
    MATH_Vector out{};
    AI_Grid_QueryFromPoint(radius, 0, &point, &out);
    return out;
}

void TargetHasAttackers(AI_Instance* self, std::int32_t* out)
{
    Enemies_FightManager::fni_Target_HasAttackers(Keys()[kFightManager], out, Get(self, mo_Self), Get(self, mo_Target),
                                                  0);
}

// The point of the path at the index becomes the current one: its cell is read and looked at.
void StepTo(ObjRef actor, AI_Instance* self, std::int32_t index)
{
    Set(self, mi_PathIndex, index);
    const MATH_Vector point = GetAt(self, mav_Path, index);
    Set(self, mi_Path_Cell, AI_Grid_GetCellAtPoint(&point));
    fn_Path_LookAtPoint(actor);
}

// The request's search and clean-up; the current index, or -1 for no path.
std::int32_t SearchPath(ObjRef actor, AI_Instance* self, const MATH_Vector& destination)
{
    std::int32_t attackers = 0;
    TargetHasAttackers(self, &attackers);
    // Both delays are set before the search, so a failed one also has to wait. The hold doubles
    // from 1.5 to 3.0 when the target already has attackers.
    Set(self, mf_Repath_Timer, 0.5f);
    Set(self, mf_Path_Hold, attackers != 0 ? 3.0f : 1.5f);
    SetAt(self, mav_Path, 0, MATH_Vector{});
    MATH_Vector points[kPathPoints] = {};
    const MATH_Vector from = Get(self, mv_Position);
    std::int32_t n = -1;
    {
        // The scope closes right after the query because fni_Path_CleanUp and fn_Path_AvoidWalls
        // below open brackets of their own.
        CellGivenBack bracket(actor);
        n = AI_Grid_TestSegment(ObjectOf(actor), points, kPoints, &from, &destination, 0, 1, 30, 30, 30, 0.4f, 0);
    }
    // The grid's count is clamped to the path's points before any use.
    n = n > kPoints ? kPoints : n;
    // All points are written, not just the n found. The local array starts zeroed, so what the
    // search did not fill is expected to read as zero and nothing of the old path is kept.
    for (std::int32_t i = 0; i < kPoints; ++i)
    {
        SetAt(self, mav_Path, i, points[i]);
    }
    // A count without a first point is no path, since point 0 has to hold the destination.
    if (n != -1 && NavigationIsZero(GetAt(self, mav_Path, 0)))
    {
        n = -1;
    }
    if (n < 0)
    {
        return -1;
    }
    fni_Path_CleanUp(actor, &n, n);
    if (NavigationIsZero(GetAt(self, mav_Path, 0)))
    {
        Diag_Hook("AI Error: Bad Path");
    }
    if (n > 0)
    {
        // Keeping off the walls may shift points, so the clean-up runs a second time on the
        // result. Its count becomes an index: 5 points left give 4, and the walk goes from point 4
        // down to point 0.
        fn_Path_AvoidWalls(actor, n);
        fni_Path_CleanUp(actor, &n, n);
        return n - 1;
    }
    // A clean-up that leaves a count of 0 still yields index 0, so the actor heads straight for
    // point 0.
    if (n == 0)
    {
        return 0;
    }
    Diag_Hook("AI Error: Path CleanUp made too big a clean-up");
    return -1;
}
} // namespace

void fn_Cell_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Puts back the value the cell had before the mark. mb_CellMarked stays set, which is how
    // fn_Cell_Mark knows that there is a mark to restore.
    if (Get(self, mi_Surface) == 1 && Get(self, mb_CellMarked) != 0 && AI_Grid_GetCount() > 0)
    {
        const MATH_Vector cell = Get(self, mv_Cell_Marked);
        AI_Grid_SetCellAtPoint(&cell, Get(self, mi_Cell_Saved));
    }
}

void fn_Cell_Mark(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Unlike the release, this also asks for mb_MarkCell; with that at 0 a released cell keeps its
    // saved value.
    if (Get(self, mi_Surface) == 1 && Get(self, mb_MarkCell) != 0 && Get(self, mb_CellMarked) != 0 &&
        AI_Grid_GetCount() > 0)
    {
        const MATH_Vector cell = Get(self, mv_Cell_Marked);
        AI_Grid_SetCellAtPoint(&cell, kNavigationActorMark);
    }
}

void fn_Cell_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || AI_Grid_GetCount() <= 0)
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Position);
    const MATH_Vector centre = SnappedCell(here);
    const MATH_Vector marked = Get(self, mv_Cell_Marked);
    // Work is done only when the actor has entered another cell. Standing still must not reach the
    // code below, which would read and save the cell afresh.
    if (Same(centre, marked))
    {
        return;
    }
    // The old cell is restored before the new one is read, while mi_Cell_Saved still holds the old
    // cell's value.
    if (Get(self, mb_CellMarked) != 0)
    {
        AI_Grid_SetCellAtPoint(&marked, Get(self, mi_Cell_Saved));
    }
    if (Get(self, mi_Surface) == 1)
    {
        const std::int32_t value = AI_Grid_GetCellAtPoint(&here);
        std::int32_t free = 0;
        Disciple::fnb_Grid_IsCellFree(actor, &free, value);
        // A cell that is not free is left alone, so another actor's mark is not overwritten. With
        // mb_CellMarked at 0 there is then nothing to give back on leaving it.
        if (free != 0)
        {
            AI_Grid_SetCellAtPoint(&here, kNavigationActorMark);
            Set(self, mi_Cell_Saved, value);
        }
        Set(self, mb_CellMarked, free != 0 ? 1 : 0);
    }
    else
    {
        Set(self, mb_CellMarked, 0);
    }
    // Stored whether or not the cell was marked, so an occupied cell is tested once on entry and
    // not again until the actor changes cell.
    Set(self, mv_Cell_Marked, centre);
}

void fn_GridSnap_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Snapping applies on surface 1 alone, and not during entry phase 4 or while the frame counter
    // is still at 0 or 1.
    if (Get(self, mb_GridSnap) == 0 || Get(self, mi_Entry_Phase) == 4 || Get(self, mi_FrameCounter) <= 1 ||
        Get(self, mi_Surface) != 1)
    {
        return;
    }
    const MATH_Vector here = PositionOf(actor);
    const MATH_Vector lastFree = Get(self, mv_LastFreePosition);
    MATH_Vector found{};
    {
        CellGivenBack bracket(actor);
        // The actor's own mark is lifted here, as otherwise its own cell would count against it.
        // The radius grows from 0.45 to 0.55 if the first query finds nothing, and the last free
        // position is the final resort.
        found = NearestFree(here, 0.45f, {kNavigationActorMark});
        if (NavigationIsZero(found))
        {
            found = NearestFree(here, 0.55f, {kNavigationActorMark});
        }
    }
    if (NavigationIsZero(found))
    {
        found = lastFree;
    }
    if (NavigationIsZero(found) || Same(found, here))
    {
        return;
    }
    // The height comes from the last free position, or from the actor's own when there is none,
    // and not from the grid's answer.
    found.z = NavigationIsZero(lastFree) ? Get(self, mv_Position).z : lastFree.z;
    AI_Obj_SetPosition(frame.object(), found);
    fn_Self_Refresh(actor);
}

void fn_GridSnap_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mb_GridSnap, 0);
}

void fn_Path_SetStatus(ObjRef actor, std::int32_t status)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_PathStatus, status);
}

void fn_Path_LookAtPoint(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_PathIndex);
    if (index >= 0)
    {
        fn_LookAt_Set(actor, GetAt(self, mav_Path, index));
    }
}

void fn_Path_Hold(ObjRef actor)
{
    Procedure frame(actor, kModel);
    std::int32_t attackers = 0;
    TargetHasAttackers(frame.instance(), &attackers);
    // While this timer runs, both path checks and the choice of a new destination in
    // fn_Navigation_Update are skipped.
    Set(frame.instance(), mf_Repath_Timer, 0.5f);
}

void fni_Path_CanRequest(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t idle = 0;
    Enemies_FightManager::fni_IsIdle(Keys()[kFightManager], &idle);
    *out = idle != 0 && Get(self, mf_Path_Hold) == 0.0f &&
                   AI_Col_HasReport(frame.object(), kNavigationGroundContact) != 0 && Get(self, mi_SpawnMode) != 2
               ? 1
               : 0;
}

void fn_Path_CheckBlocked(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Without a path there is nothing to be blocked, and during the repath delay the last request
    // is left to stand.
    if (Get(self, mf_Repath_Timer) != 0.0f || !HasPath(self))
    {
        return;
    }
    std::int32_t free = 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, Get(self, mi_Cell_Ahead));
    if (free == 0)
    {
        // Kind 2 asks for a new path and lets fn_Navigation_Update fall back on all three of its
        // destinations.
        Set(self, mi_DestKind, 2);
        return;
    }
    if (AI_Col_HasReport(frame.object(), kNavigationWallContact) != 0)
    {
        OBJ_GameObject* other = AI_Col_GetReportOtherObject(frame.object(), kNavigationWallContact);
        // Touching an object with miscellaneous flag 1 or 2 set does not count as blocked; one
        // with neither flag forces a new path.
        if (other && (AI_Obj_GetMiscFlags(other) & 3) == 0)
        {
            Set(self, mi_DestKind, 2);
        }
    }
}

void fn_Path_CheckDestinationMoved(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mf_Repath_Timer) != 0.0f || Get(self, mo_Target) == kNoObject || !HasPath(self))
    {
        return;
    }
    CellGivenBack bracket(actor);
    // The limit is on the squared distance in the plane: a target 2 units from the path's end
    // gives 4 and asks for a new path, one 1.5 units away gives 2.25 and does not.
    if (DistanceSqXY(Get(self, mv_TargetPos), GetAt(self, mav_Path, 0)) > 3.0f)
    {
        Set(self, mi_DestKind, 3);
    }
}

void fn_Navigation_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_SpawnMode) == 2)
    {
        return;
    }
    const std::uint32_t running = ADDR32_FromPtr(AI_Flow_GetTrackFunction(2));
    // Nothing is to be done when idling with kind 1 and no path, nor in the down behaviour unless
    // the state is 850.
    if ((running == Get(self, mfn_Behaviour_Idle) && Get(self, mi_DestKind) == 1 && !HasPath(self)) ||
        (running == Get(self, mfn_Behaviour_Down) && Get(self, mi_State) != 850))
    {
        return;
    }
    // Both checks must come before the kind is read, since either may change it. If both fire, the
    // second leaves kind 3, which is treated below like kind 2.
    fn_Path_CheckBlocked(actor);
    fn_Path_CheckDestinationMoved(actor);
    const std::int32_t kind = Get(self, mi_DestKind);
    if (Get(self, mf_Repath_Timer) != 0.0f || kind == 1)
    {
        return;
    }
    std::int32_t may = 0;
    fni_Path_CanRequest(actor, &may);
    if (may == 0)
    {
        fn_Path_Hold(actor);
        return;
    }
    // The kind decides how far the fallbacks reach: 2 and 3 try the target, the fight target and
    // the second target; 4 stops at the fight target; 5 uses the target alone. Other kinds give no
    // destination.
    const bool flag1 = kind >= 2 && kind <= 5;
    const bool flag4 = kind >= 2 && kind <= 4;
    const bool flag8 = kind == 2 || kind == 3;
    MATH_Vector d{};
    if (flag1 && Get(self, mo_Target) != kNoObject)
    {
        // Slot 0 reuses the snapped destination of an earlier request. Other slots aim 3 units
        // from the target along mv_FromTargetDir: a target at (10, 0, 0) and a direction of (0, 2,
        // 0) give (10, 3, 0).
        if (Get(self, mi_Layout_Slot) == 0)
        {
            d = Get(self, mv_Dest_Snapped);
        }
        else
        {
            MATH_Vector away = Get(self, mv_FromTargetDir);
            AI_Vec_SetLength(&away, 3.0f);
            d = COL_Add(Get(self, mv_TargetPos), away);
        }
    }
    if (flag4 && NavigationIsZero(d) && ObjectOf(Get(self, mo_FightTarget)))
    {
        d = PositionOf(Get(self, mo_FightTarget));
    }
    if (flag8 && NavigationIsZero(d) && ObjectOf(Get(self, mo_SecondTarget)))
    {
        d = PositionOf(Get(self, mo_SecondTarget));
    }
    // With no destination found the timer is not restarted, so the next update tries again.
    if (!NavigationIsZero(d))
    {
        fn_Path_Request(actor, d);
        fn_Path_Hold(actor);
    }
}

void fn_Path_Request(ObjRef actor, const MATH_Vector& destination)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (NavigationIsZero(destination))
    {
        Diag_Hook("Not a Valid Position to check");
    }
    if (Get(self, mf_Path_Hold) != 0.0f)
    {
        return;
    }
    // Set ahead of the early returns, so a request that ends without a new path leaves status 2;
    // success replaces it with 1 or 4 at the end.
    Set(self, mi_PathStatus, 2);
    if (AI_Grid_GetCount() <= 0 || AI_Grid_IsPointInside(&destination) == 0)
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Position);
    MATH_Vector start{};
    // The start found here serves to compare cells and to choose the cell types. SearchPath itself
    // sets out from the actor's position.
    bool startOnWallCell = false;
    {
        CellGivenBack bracket(actor);
        if (Get(self, mi_Cell_Here) == kWallCell)
        {
            start = NearestFree(here, 2.0f, {kWallCell, kNavigationActorMark});
            if (NavigationIsZero(start))
            {
                start = NearestFree(here, 0.45f, {kWallCell, kNavigationActorMark});
            }
            if (!NavigationIsZero(start))
            {
                start = SnappedCell(start);
                startOnWallCell = true;
            }
        }
        else
        {
            start = SnappedCell(here);
        }
    }
    const MATH_Vector end = SnappedCell(destination);
    // The list is built anew because NearestFree may have left its own. The wall cell type is left
    // out when the start had to be found from a wall cell.
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(kNavigationActorMark);
    if (!startOnWallCell)
    {
        AI_Grid_AddCellType(kWallCell);
    }
    // Start and destination share a cell, so no search is made and the path in hand, if there is
    // one, is kept.
    if (Same(end, start))
    {
        return;
    }
    if (Get(self, mi_Layout_Slot) == 0)
    {
        Set(self, mv_Dest_Snapped, end);
    }
    // A height difference of 17 drops the path without a search; exactly 15 still goes on.
    if (std::fabs(destination.z - here.z) > kMaxHeight)
    {
        Set(self, mi_PathIndex, -1);
        return;
    }
    Enemies_FightManager::fn_ResetSharedDelay(Keys()[kFightManager]);
    // A search that finds no path raises the flag for the rest of the request only.
    const auto noPath = [&]
    {
        Set(self, mi_PathIndex, -1);
        Set(self, mb_NoPath, 1);
        Set(self, mb_NoPath, 0);
    };
    // A flag already raised on arrival skips the search, and noPath lowers it again, so the next
    // request can search.
    if (Get(self, mb_NoPath) != 0)
    {
        noPath();
        return;
    }
    const std::int32_t index = SearchPath(actor, self, destination);
    if (index < 0)
    {
        noPath();
        return;
    }
    // The index has to be stored first, because fni_Path_IsPointPassed reads it from the block. If
    // the first point is already passed the walk begins one nearer the end: 4 becomes 3, while 0
    // becomes -1 and leaves no path.
    Set(self, mi_PathIndex, index);
    std::int32_t passed = 0;
    fni_Path_IsPointPassed(actor, &passed, kPassedLimit);
    if (passed != 0)
    {
        Set(self, mi_PathIndex, index - 1);
    }
    if (!HasPath(self))
    {
        Set(self, mi_PathStatus, 2);
        return;
    }
    // A path whose end lies on a cell that is not free is thrown away, even though the search
    // returned it.
    if (!NavigationCellFree(actor, GetAt(self, mav_Path, 0)))
    {
        Diag_Hook("Horde:: No Path Available to destination. GRID Pathfinding bug");
        fn_Path_DebugDraw(actor);
        Set(self, mi_PathIndex, -1);
        Set(self, mi_PathStatus, 2);
        return;
    }
    // Status 1 means that the path ends on the requested cell's snapped point, 4 that it ends
    // somewhere else.
    Set(self, mi_PathStatus, Same(GetAt(self, mav_Path, 0), end) ? 1 : 4);
    fn_Path_LookAtPoint(actor);
    const MATH_Vector current = GetAt(self, mav_Path, Get(self, mi_PathIndex));
    Set(self, mi_Path_Cell, AI_Grid_GetCellAtPoint(&current));
}

void fni_Path_CleanUp(ObjRef actor, std::int32_t* out, std::int32_t count)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    CellGivenBack bracket(actor);
    // Declared after the bracket, so the points are written back before the cell is marked again.
    // The result is the new count, which SearchPath uses in place of the old.
    PathCopy path(self);
    *out = common::fni_Path_CleanUp(path.points, count);
}

void fn_Path_AvoidWalls(ObjRef actor, std::int32_t count)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // One unit to each side along the two ground axes, as the offsets for the shared body to work
    // with.
    constexpr MATH_Vector kOffsets[] = {
        {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    CellGivenBack bracket(actor);
    PathCopy path(self);
    common::fn_Path_KeepOffWalls(path.points, count, kOffsets);
}

void fni_Path_IsPointPassed(ObjRef actor, std::int32_t* out, float limit)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // A read-only copy: the test must not alter the path, and the index is left for the caller to
    // change.
    const PathCopy path(self, false);
    *out = common::fni_Path_CanSkipPoint(path.points, Get(self, mi_PathIndex), Get(self, mv_Position), limit) ? 1 : 0;
}

void fn_Path_Advance(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_PathIndex);
    if (!self || index < 0)
    {
        return;
    }
    const PathCopy path(self, false);
    const std::int32_t next = common::fn_Path_Follow(path.points, index, Get(self, mv_Position),
                                                     AI_Dyn_GetSpeedNorm(frame.object()), kPassedLimit);
    if (next == index)
    {
        return;
    }
    // A result of 0 or more is the new current point; a negative one means that the path is done,
    // and the index goes to -1.
    if (next >= 0)
    {
        StepTo(actor, self, next);
    }
    else
    {
        Set(self, mi_PathIndex, -1);
    }
}

void fnf_Path_GetDistanceSq(ObjRef actor, float* out, std::int32_t which)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    const std::int32_t index = Get(self, mi_PathIndex);
    if (index < 0)
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Position);
    // Starting from the actor's own position makes the answer 0.0 for an unknown selector, and for
    // selector 3 when the current point is already the last. A caller cannot tell this, or a
    // missing path, from having arrived.
    MATH_Vector point = here;
    if (which == 1)
    {
        point = GetAt(self, mav_Path, 0);
    }
    else if (which == 2)
    {
        point = GetAt(self, mav_Path, index);
    }
    else if (which == 3 && index > 0)
    {
        // The point after the current one has the lower index: at index 2 this measures to point
        // 1.
        point = GetAt(self, mav_Path, index - 1);
    }
    *out = DistanceSqXY(point, here);
}

void fn_Path_DebugDraw(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Debug) == 0)
    {
        return;
    }
    const std::int32_t last = Get(self, mi_PathIndex);
    // Runs from the destination up to the current point, so points already passed, which lie above
    // the index, are not shown.
    for (std::int32_t i = 0; i <= last && i < kPoints; ++i)
    {
        const MATH_Vector p = GetAt(self, mav_Path, i);
        Diag_Hook("Horde:: path point", {p.x, p.y, p.z + 1.0f});
    }
}

} // namespace scripts::Horde
