// The Disciple's grid paths: the occupation mark of its cell, the per-frame request, the search and its
// clean-up, the walk, and the push back onto a free cell. The path rules are the enemies' shared bodies;
// every grid query runs with the Disciple's own mark taken off.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kWallCell = 2;
constexpr std::int32_t kGroundContact = 64;
constexpr std::int32_t kWallContact = 128;
constexpr float kSkipLimit = 0.785398f;
// The limit is on the difference in height between the Disciple and the destination, in either
// direction; a difference of exactly 15 still passes.
constexpr float kMaxHeight = 15.0f;
// The signed form of the capacity, so that it can be compared with path indexes, which may be -1.
constexpr std::int32_t kPoints = static_cast<std::int32_t>(kPathPoints);
// Four one-unit steps along x and y with no z part, so the push off walls stays within the level
// of the path.
constexpr MATH_Vector kWallOffsets[] = {
    {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

// The path's elements as the block holds them: bounded by the array's dimension word and its layout.
Run<MATH_Vector> PathElements(const AI_Instance* self)
{
    // The word is read as unsigned, so a value that would be negative as a signed number becomes a
    // very large one and is cut to the array's own count like any other oversized word.
    const std::uint32_t word = Get(self, Var<std::uint32_t>{v_Path.offset});
    // The elements start four bytes in, after the dimension word.
    return {v_Path.offset + 4, std::min(word, v_Path.count)};
}

// The path copied out: its first `size` points (the rest is left unset unless the copy is made with {}).
struct PathCopy
{
    MATH_Vector points[kPathPoints];
    std::int32_t size = 0;
    std::span<MATH_Vector> span() { return {points, static_cast<std::size_t>(size)}; }
};

// The path's first points, at most `limit` (a walk reads only up to its current point).
PathCopy LoadPath(const AI_Instance* self, std::int32_t limit = kPoints)
{
    // Left without {} because callers read no further than size, which is set from what was really
    // copied.
    PathCopy copy;
    // The clamp takes any limit: a negative one gives an empty copy, and one above the capacity
    // gives the whole path.
    const std::size_t room = static_cast<std::size_t>(std::clamp(limit, 0, kPoints));
    copy.size = static_cast<std::int32_t>(CopyRun(self, PathElements(self), std::span<MATH_Vector>(copy.points, room)));
    return copy;
}

// The limit that loads the points up to the index (the index from the block, any value).
std::int32_t ThroughPoint(std::int32_t index)
{
    // Comparing before adding keeps index + 1 from overflowing. Index 3 loads four points, -1
    // loads none, and the largest int gives the full capacity.
    return index < kPoints ? index + 1 : kPoints;
}

// Writes back as many points as the copy holds, so a copy made with a smaller limit leaves the
// rest of the block's path as it was.
void StorePath(AI_Instance* self, const PathCopy& copy)
{
    const Run<MATH_Vector> run = PathElements(self);
    for (std::int32_t i = 0; i < copy.size; ++i)
    {
        SetAt(self, run, i, copy.points[i]);
    }
}

// Gathers the three block fields that describe the mark. It is a copy: a change made to it reaches
// the block only if the caller writes it back, as fn_Grid_UpdateOccupation does.
common::GridMark MarkOf(const AI_Instance* self)
{
    return {Get(self, mi_Grid_CellMarked), Get(self, mi_Grid_PreviousCell), Get(self, v_Grid_MarkedCell)};
}

// The own mark taken off for a run of grid queries and put back after.
class MarkOff
{
public:
    // Without this the Disciple's own mark would count as an occupied cell in its own queries. The
    // scope of the object must cover all the queries; the destructor restores the mark on each way
    // out, early returns included. Copying is deleted because a second object would put the mark
    // back twice.
    explicit MarkOff(ObjRef me) : m_me(me) { fn_Grid_RestoreCell(me); }
    ~MarkOff() { fn_Grid_MarkCell(m_me); }
    MarkOff(const MarkOff&) = delete;
    MarkOff& operator=(const MarkOff&) = delete;

private:
    ObjRef m_me;
};

bool FreeAt(const MATH_Vector& p)
{
    return common::CellFreeAt(p);
}

// Points of the same cell snap to the same centre, so comparing two centres tells whether two
// points share a cell.
MATH_Vector CellCentre(const MATH_Vector& p)
{
    MATH_Vector out{};
    AI_Grid_SnapToCell(&p, &out);
    return out;
}

// The point at the index becomes the current one: its cell is read and aimed at.
void StepTo(ObjRef me, AI_Instance* self, std::int32_t index)
{
    // The index must be stored first: fn_Path_AimAtCurrentPoint reads it back from the block to
    // pick the point.
    Set(self, mi_Path_Index, index);
    const MATH_Vector point = GetAt(self, v_Path, index);
    Set(self, mi_Path_Cell, AI_Grid_GetCellAtPoint(&point));
    fn_Path_AimAtCurrentPoint(me);
}

// Drops the path and a pending hold together, so the hold does not also stop the next search.
// fn_Path_Clear, by contrast, leaves the hold alone.
void NoPath(AI_Instance* self)
{
    Set(self, mi_Path_Index, -1);
    Set(self, mi_Path_Hold, 0);
}

// The search itself, with the own mark off; the number of points kept in the path, or -1.
std::int32_t Search(ObjRef me, AI_Instance* self, const MATH_Vector& destination)
{
    // A zero first point is the sign of no path, so the old one is wiped before the search and
    // tested after it.
    SetAt(self, v_Path, 0, MATH_Vector{});
    // Points past the search's count read as zero.
    PathCopy found{};
    const MATH_Vector from = Get(self, v_Position);
    std::int32_t n = -1;
    {
        // The inner braces end the object's life right after the search, so the cell is marked
        // again before the result is handled.
        MarkOff off(me);
        n = AI_Grid_TestSegment(ObjectOf(me), found.points, kPoints, &from, &destination, 0, 1, 30, 30, 30, 0.4f, 0);
    }
    // The search's count is the data's: it is cut to the path's capacity before any use, and any
    // negative count is no path.
    n = n < 0 ? -1 : std::min(n, kPoints);
    // Loaded for its size alone, which is how many points the block can take; all the points are
    // then overwritten from the search result, so nothing of the previous path remains among them.
    PathCopy path = LoadPath(self);
    std::copy_n(found.points, path.size, path.points);
    StorePath(self, path);
    // A count of zero or more is still turned into -1 when the first point is zero, so callers
    // have one value to test for failure.
    return n != -1 && IsZero(GetAt(self, v_Path, 0)) ? -1 : n;
}
} // namespace

void fnb_Grid_IsCellFree(ObjRef, std::int32_t* out, std::int32_t value)
{
    *out = common::CellIsFree(value) ? 1 : 0;
}

void fni_Grid_AreNeighboursFree(ObjRef, std::int32_t* out, const MATH_Vector& point)
{
    *out = common::NeighboursFree(point) ? 1 : 0;
}

void fn_Grid_RestoreCell(ObjRef me)
{
    Procedure frame(me, kModel);
    common::RestoreCell(MarkOf(frame.instance()));
}

void fn_Grid_MarkCell(ObjRef me)
{
    Procedure frame(me, kModel);
    // The marking flag goes along with the mark, so the shared body knows whether this Disciple
    // marks cells at all; EnterOffline clears that flag.
    common::MarkCell(MarkOf(frame.instance()), Get(frame.instance(), mi_Grid_Marking) != 0);
}

void fn_Grid_UpdateOccupation(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The shared body works on a local copy, and the three fields are then written back. Without
    // that, the next fn_Grid_RestoreCell would work from the old cell.
    common::GridMark mark = MarkOf(self);
    common::UpdateOccupation(mark, Get(self, v_Position));
    Set(self, mi_Grid_CellMarked, mark.marked);
    Set(self, mi_Grid_PreviousCell, mark.previous);
    Set(self, v_Grid_MarkedCell, mark.centre);
}

void fn_Path_Refresh(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_Nav_Mode);
    // Two cases need no path work: pursuit with mode 1 and no path, and the offline behaviour in
    // any state but 105, the one entered by actions 97 to 99.
    if ((RunsBehaviour(self, af_Bhv_Pursuit) && mode == 1 && Get(self, mi_Path_Index) == -1) ||
        (RunsBehaviour(self, af_Bhv_Offline) && Get(self, mi_State) != 105))
    {
        return;
    }
    // Both checks may change the mode, which is why it is read again below. The goal check comes
    // second, so when both fire its mode 3 replaces the 2 of the blocked check.
    fn_Path_CheckBlocked(me);
    fn_Path_CheckGoalMoved(me);
    const std::int32_t request = Get(self, mi_Nav_Mode);
    // Mode 1 means that nothing is requested; a running retry delay postpones the request without
    // losing it.
    if (Get(self, f_Path_RetryDelay) != 0.0f || request == 1)
    {
        return;
    }
    std::int32_t may = 0;
    fni_Path_CanSearch(me, &may);
    // A refused search also starts the delay, so the conditions are not asked again on every call.
    if (may == 0)
    {
        fn_Path_SetRetryDelay(me);
        return;
    }
    // Each mode becomes a set of bits naming where a destination may come from. Mode 2 gives 1 + 4
    // + 8 = 13: the target, then the opponent, then the goal object. The tests below run from the
    // lowest bit up, and the first source to give a nonzero point wins.
    const std::int32_t sources = request == 4   ? 1 | 4
                                 : request == 3 ? 4 | 8
                                 : request == 2 ? 1 | 4 | 8
                                 : request == 5 ? 1
                                                : 0;
    MATH_Vector destination{};
    if ((sources & 1) && Get(self, o_Target) != kNoObject)
    {
        // Settled: a missing slot is -1, so slot 0 uses its centre like the others.
        if (Get(self, mi_LayoutSlot) != -1)
        {
            destination = Get(self, v_LayoutSlotCentre);
        }
        else
        {
            // Without a layout slot the aim is a point three units from the target along its
            // approach offset: a target at (10, 4, 0) with offset (0, 2, 0) gives (10, 7, 0).
            destination = COL_Add(Get(self, v_TargetPosition), COL_Mul(Unit(Get(self, v_ApproachOffset)), 3.0f));
        }
    }
    if ((sources & 2) && IsZero(destination))
    {
        destination = Get(self, v_GoalPoint);
    }
    if ((sources & 4) && IsZero(destination) && ObjectOf(Get(self, o_Opponent)))
    {
        destination = PositionOf(Get(self, o_Opponent));
    }
    if ((sources & 8) && IsZero(destination) && ObjectOf(Get(self, o_GoalObject)))
    {
        destination = PositionOf(Get(self, o_GoalObject));
    }
    // Zero stands for no destination. Then neither a search nor a delay is started, and the mode
    // stays as it is for the next refresh.
    if (!IsZero(destination))
    {
        fn_Path_Find(me, destination);
        fn_Path_SetRetryDelay(me);
    }
}

// Runs one search and turns it into the current path. Point 0 is the destination's end and the
// highest index the start, so the walk counts down. Status 2 means no usable path, 1 a path that
// ends in the destination's cell, 4 one that ends elsewhere.
void fn_Path_Find(ObjRef me, const MATH_Vector& destination)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (IsZero(destination))
    {
        // This is only a report; the checks below go on with the point as given.
        Diag_Hook("Not a Valid Position to check");
    }
    if (Get(self, f_Path_Wait) != 0.0f)
    {
        return;
    }
    // Set before the checks, so that each early return below leaves the status saying that no new
    // path was found.
    Set(self, mi_Path_Status, 2);
    // The list of cell types is cleared before it is filled, since it may still hold what an
    // earlier query added. The wall type is left out while the Disciple itself stands on a wall
    // cell.
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(kActorMark);
    if (Get(self, mi_Grid_CellUnder) != kWallCell)
    {
        AI_Grid_AddCellType(kWallCell);
    }
    // This return and the same-cell one below do not touch the index, so a path already being
    // walked stays current. The height check further down does drop it.
    if (AI_Grid_GetCount() <= 0 || AI_Grid_IsPointInside(&destination) == 0)
    {
        return;
    }
    const MATH_Vector here = Get(self, v_Position);
    const MATH_Vector end = CellCentre(destination);
    if (Same(CellCentre(here), end))
    {
        return;
    }
    // A Disciple with a layout slot has the slot's centre moved to the cell centre, which the next
    // refresh then takes as its destination.
    if (Get(self, mi_LayoutSlot) != -1)
    {
        Set(self, v_LayoutSlotCentre, end);
    }
    if (std::fabs(destination.z - here.z) > kMaxHeight)
    {
        Set(self, mi_Path_Index, -1);
        return;
    }
    const ObjRef fight = Keys()[kFightManager];
    Enemies_FightManager::fn_ResetSharedDelay(fight);
    // A hold uses up one search: NoPath clears it, so the next call can go through.
    if (Get(self, mi_Path_Hold) != 0)
    {
        NoPath(self);
        return;
    }
    AI_Grid_SetFilterObjectA(nullptr);
    AI_Grid_SetFilterObjectB(nullptr);
    std::int32_t attackers = 0;
    Enemies_FightManager::fni_Target_HasAttackers(fight, &attackers, Get(self, o_Me), Get(self, o_Target), 0);
    // Both timers are set before the search, so a failed search makes the Disciple wait just as a
    // successful one does. The wait is 3.0 when the target has attackers and 1.5 otherwise.
    Set(self, f_Path_RetryDelay, 0.5f);
    Set(self, f_Path_Wait, attackers == 1 ? 3.0f : 1.5f);
    std::int32_t n = Search(me, self, destination);
    if (n == -1)
    {
        NoPath(self);
        return;
    }
    if (n >= 1)
    {
        // The count is passed by value, so the result can go into the same variable.
        fni_Path_CleanUp(me, &n, n);
        if (IsZero(GetAt(self, v_Path, 0)))
        {
            Diag_Hook("AI Error: Bad Path");
        }
    }
    // The clean-up runs again because pushing points off the walls has moved them. The walk then
    // starts at the last point: a count of 4 gives index 3.
    if (n > 0)
    {
        fn_Path_KeepOffWalls(me, n);
        fni_Path_CleanUp(me, &n, n);
        Set(self, mi_Path_Index, n - 1);
    }
    else if (n == 0)
    {
        Set(self, mi_Path_Index, 0);
    }
    else
    {
        Diag_Hook("AI Error: Path CleanUp made too big a clean-up");
        NoPath(self);
        return;
    }
    std::int32_t skip = 0;
    // If the first point to walk to can be skipped, the walk starts one nearer the destination. At
    // index 0 that leaves -1, which the next test treats as no path.
    fni_Path_CanSkipPoint(me, &skip, kSkipLimit);
    if (skip != 0)
    {
        Set(self, mi_Path_Index, Get(self, mi_Path_Index) - 1);
    }
    if (Get(self, mi_Path_Index) == -1)
    {
        Set(self, mi_Path_Status, 2);
        return;
    }
    // The mark comes off by hand here because FreeAt would otherwise see it if the path ends on
    // the Disciple's own marked cell.
    fn_Grid_RestoreCell(me);
    if (!FreeAt(GetAt(self, v_Path, 0)))
    {
        // The mark stays off until the next frame's refresh puts it back.
        Diag_Hook("DISCIPLE:: No Path Available to destination. GRID Pathfinding bug");
        fn_Path_DebugDisplay(me);
        Set(self, mi_Path_Index, -1);
        Set(self, mi_Path_Status, 2);
        return;
    }
    // The last point is compared with the snapped destination, not with the raw one, since both
    // must be cell centres to match.
    Set(self, mi_Path_Status, Same(GetAt(self, v_Path, 0), end) ? 1 : 4);
    fn_Path_AimAtCurrentPoint(me);
    const MATH_Vector current = GetAt(self, v_Path, Get(self, mi_Path_Index));
    Set(self, mi_Path_Cell, AI_Grid_GetCellAtPoint(&current));
    fn_Grid_MarkCell(me);
}

void fni_Path_CleanUp(ObjRef me, std::int32_t* out, std::int32_t count)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // Short paths need no shared clean-up, so the mark and the block are left untouched: a count
    // of 1 gives 0, and anything lower gives -1.
    if (count <= 1)
    {
        *out = count == 1 ? 0 : -1;
        return;
    }
    MarkOff off(me);
    PathCopy path = LoadPath(self);
    *out = common::fni_Path_CleanUp(path.span(), count);
    StorePath(self, path);
}

void fn_Path_KeepOffWalls(ObjRef me, std::int32_t count)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    MarkOff off(me);
    PathCopy path = LoadPath(self);
    common::fn_Path_KeepOffWalls(path.span(), count, kWallOffsets);
    StorePath(self, path);
}

void fn_Path_Follow(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Path_Index);
    if (!self || index < 0)
    {
        return;
    }
    // Points beyond the current one are already behind the walk, so they are not copied.
    PathCopy path = LoadPath(self, ThroughPoint(index));
    // The result has three meanings: the same index keeps the current aim, a negative one ends the
    // path, and any other becomes the new current point through StepTo.
    const std::int32_t next = common::fn_Path_Follow(path.span(), index, Get(self, v_Position),
                                                     AI_Dyn_GetSpeedNorm(frame.object()), kSkipLimit);
    if (next == index)
    {
        return;
    }
    if (next < 0)
    {
        Set(self, mi_Path_Index, -1);
        return;
    }
    StepTo(me, self, next);
}

void fni_Path_CanSkipPoint(ObjRef me, std::int32_t* out, float sineLimit)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Path_Index);
    PathCopy path = LoadPath(self, ThroughPoint(index));
    *out = common::fni_Path_CanSkipPoint(path.span(), index, Get(self, v_Position), sineLimit) ? 1 : 0;
}

void fn_Path_AimAtCurrentPoint(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Path_Index);
    // Without a path the destination set earlier stays in force.
    if (index >= 0)
    {
        fn_Destination_Set(me, GetAt(self, v_Path, index));
    }
}

void fni_Path_CanSearch(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    std::int32_t idle = 0;
    // A search needs an idle fight manager, no path wait and a ground contact report. The object
    // is tested before its reports are asked for.
    Enemies_FightManager::fni_IsIdle(Keys()[kFightManager], &idle);
    *out = idle != 0 && Get(frame.instance(), f_Path_Wait) == 0.0f && frame.object() &&
                   AI_Col_HasReport(frame.object(), kGroundContact) != 0
               ? 1
               : 0;
}

void fn_Path_SetRetryDelay(ObjRef me)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), f_Path_RetryDelay, 0.5f);
}

// Asks for a new path by setting mode 2 when the walk is obstructed. It acts only with a current
// path and no retry delay, so a fresh search is not requested again at once.
void fn_Path_CheckBlocked(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, f_Path_RetryDelay) != 0.0f || Get(self, mi_Path_Index) < 0)
    {
        return;
    }
    if (!common::CellIsFree(Get(self, mi_Grid_CellAhead)))
    {
        Set(self, mi_Nav_Mode, 2);
        return;
    }
    OBJ_GameObject* object = frame.object();
    if (AI_Col_HasReport(object, kWallContact) != 0)
    {
        OBJ_GameObject* other = AI_Col_GetReportOtherObject(object, kWallContact);
        // The contact counts only if both low flag bits of the other object are clear: flags of 4
        // raise the request, flags of 1 do not.
        if (other && (AI_Obj_GetMiscFlags(other) & 3) == 0)
        {
            Set(self, mi_Nav_Mode, 2);
        }
    }
}

void fn_Path_CheckGoalMoved(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, f_Path_RetryDelay) != 0.0f || Get(self, o_Target) == kNoObject ||
        Get(self, mi_Path_Index) < 0)
    {
        return;
    }
    MarkOff off(me);
    // Point 0 is where the path ends. The distance is squared and ignores height, so the limit is
    // about 1.73 units: a target off by (1, 1) gives 2 and keeps the path, one off by (2, 0) gives
    // 4 and asks for a new one.
    if (DistanceSqXY(Get(self, v_TargetPosition), GetAt(self, v_Path, 0)) > 3.0f)
    {
        Set(self, mi_Nav_Mode, 3);
    }
}

void fn_Nav_SetMode(ObjRef me, std::int32_t mode)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_Nav_Mode, mode);
}

void fn_Path_Clear(ObjRef me)
{
    Procedure frame(me, kModel);
    // Index -1 drops the path, and mode 1 keeps fn_Path_Refresh from searching until another mode
    // is set.
    Set(frame.instance(), mi_Path_Index, -1);
    Set(frame.instance(), mi_Nav_Mode, 1);
}

void fni_Path_IsValid(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = Get(self, mi_Path_Index) != -1 && Get(self, mi_Path_Hold) == 0 ? 1 : 0;
}

void fn_Path_DebugDisplay(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_DebugDisplay) == 0)
    {
        return;
    }
    // The index is capped to the array; with no path it is -1 and the loop does not run.
    const std::int32_t last = std::min(Get(self, mi_Path_Index), kPoints - 1);
    for (std::int32_t i = 0; i <= last; ++i)
    {
        const MATH_Vector p = GetAt(self, v_Path, i);
        Diag_Hook("Disciple:: path point", {p.x, p.y, p.z + 1.0f});
    }
}

// Moves a Disciple whose place is not usable onto the point the grid query gives. The steer flag,
// cinematic state, frame stamp and health must all allow it, and an actor on the network is left
// alone.
void fn_Navigation_GRID_WALL_Process(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_SteerFlag) == 0 || Get(self, mi_Cinematic_State) == 4 || Get(self, mi_FrameStamp) <= 1 ||
        Get(self, mi_HP) == 0)
    {
        return;
    }
    std::int32_t onNetwork = 0;
    fnb_Network_IsOn(me, &onNetwork);
    if (onNetwork != 0)
    {
        return;
    }
    // The mark comes off first, or the query would meet the Disciple's own cell as an occupied
    // one.
    fn_Grid_RestoreCell(me);
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(kActorMark);
    const MATH_Vector here = PositionOf(me);
    MATH_Vector found{};
    AI_Grid_QueryFromPoint(0.45f, 1, &here, &found);
    const MATH_Vector lastFree = Get(self, v_LastFreePosition);
    // A zero result means that the query found nothing, so the last free position stands in for
    // it.
    if (IsZero(found))
    {
        Diag_Hook("Disciple:: Grid : fn_Navigation_GRID_WALL_Process - No Position Available");
        found = lastFree;
    }
    if (Same(found, here))
    {
        return;
    }
    // Only x and y come from the query; the height is that of the last free position, or the
    // current one if none was noted.
    found.z = IsZero(lastFree) ? Get(self, v_Position).z : lastFree.z;
    const auto place = [&]
    {
        // The position is changed first, so that the update which follows works from the new
        // place.
        AI_Obj_SetPosition(frame.object(), found);
        fn_Self_Update(me);
    };
    const MATH_Vector target = Get(self, v_TargetPosition);
    if (IsZero(target))
    {
        place();
        return;
    }
    std::int32_t landed = 0;
    fni_Grid_FindLanding(me, &landed, 1, target, 0.5f, found, 0.75f);
    // With a target known, a landing is tried first; the plain placement is the fallback when none
    // was found.
    if (landed == 0)
    {
        place();
    }
}

} // namespace scripts::Disciple
