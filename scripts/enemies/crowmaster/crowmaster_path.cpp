/*
 * Searches a path over the grid, stores it in the instance and walks the enemy along it. Paths are
 * stored goal first: mi_Nav_Node counts down to point 0, and -1 means that there is no path.
 * mi_Nav_Mode carries the reason for a new search from the checks to fn_Path_Refresh, which calls
 * fn_Path_Find once the delays and the fight manager allow it. A search fills the points, cleans
 * them up, moves them off walls and then checks the goal cell. The enemy marks its own cell as
 * occupied, so that mark is lifted around grid queries and put back afterwards.
 */
#include "scripts/enemies/crowmaster/crowmaster_path.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_pathbuffer.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::CrowMaster
{
namespace
{
// Compared with a whole cell value, while kPathNotEnterable, the same number, is tested as a bit:
// a cell of 33 differs from the first but has the second set.
constexpr std::int32_t kPathOccupied = 32;
constexpr std::int32_t kPathNotEnterable = 0x20;
// The values of mi_Nav_Mode start here. For fn_Path_Refresh, kBlocked and kGoalMoved ask for a
// search, kEndsElsewhere does so once no point is left, and kSearchFailed does not.
constexpr std::int32_t kNothingPending = 1;
constexpr std::int32_t kBlocked = 2;
constexpr std::int32_t kGoalMoved = 3;
constexpr std::int32_t kEndsElsewhere = 4;
constexpr std::int32_t kSearchFailed = 5;
constexpr float kMaxHeight = 15.0f;
// This wait bars fn_Path_Find itself; the retry delay below holds back the goal check and
// fn_Path_Refresh.
constexpr float kSearchWait = 2.0f;
constexpr float kRetryDelay = 1.5f;
// A squared distance, about 1.73 in length, which saves the root.
constexpr float kGoalMovedSq = 3.0f;
constexpr std::int32_t kPoints = static_cast<std::int32_t>(kPathPoints);
constexpr std::int32_t kPathCollected = static_cast<std::int32_t>(kCollectedCells);
// One clean-up, its loop stopping before the point before the last, nothing written after the last.
constexpr common::CleanUpRules kCleanUp = {
    .referenceSkipsRepeat = false, .keepsBeforeLast = false, .zeroesAfter = false};

// The own mark taken off for a run of grid queries and put back after.
class MarkOff
{
public:
    explicit MarkOff(ObjRef me) : m_me(me) { fn_Grid_ReleaseCell(me); }
    ~MarkOff() { fn_Grid_OccupyCell(m_me); }
    // A copy would put the mark back at its own end, possibly while the first scope is still
    // querying the grid.
    MarkOff(const MarkOff&) = delete;
    MarkOff& operator=(const MarkOff&) = delete;

private:
    ObjRef m_me;
};

// An exact zero stands for "no point": Search writes it before the query and takes it as failure
// afterwards.
bool PathIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Compares without tolerance, so positions have to be snapped with CellCentre first if two points
// of one cell are to count as equal.
bool Same(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

MATH_Vector CellCentre(const MATH_Vector& p)
{
    MATH_Vector out{};
    AI_Grid_SnapToCell(&p, &out);
    return out;
}

// The result is a copy; fn_Grid_UpdateOccupation has to write changes back.
common::GridMark MarkOf(const AI_Instance* self)
{
    return {Get(self, mb_Grid_Marking), Get(self, mi_Grid_HeldCellValue), Get(self, mv_StartPosition)};
}

void NoPath(AI_Instance* self, std::int32_t hold)
{
    Set(self, mi_Nav_Mode, kSearchFailed);
    Set(self, mi_Nav_Node, -1);
    Set(self, mi_Path_Hold, hold);
}

// The index is written before aiming, because fn_Path_AimAtCurrentPoint reads it from the
// instance. The caller must pass an index inside the path.
void StepTo(ObjRef me, AI_Instance* self, std::int32_t index)
{
    Set(self, mi_Nav_Node, index);
    const MATH_Vector point = GetAt(self, mav_Path, index);
    Set(self, mi_Path_Cell, AI_Grid_GetCellAtPoint(&point));
    fn_Path_AimAtCurrentPoint(me);
}

// The grid search itself, with the own mark off: the number of points written, or -1.
std::int32_t Search(ObjRef me, AI_Instance* self, const MATH_Vector& destination)
{
    // Without this, the goal of an earlier path could pass the zero test at the end of the
    // function.
    SetAt(self, mav_Path, 0, MATH_Vector{});
    common::PathBuffer found;
    const MATH_Vector from = Get(self, mv_Nav_Position);
    std::int32_t n = -1;
    {
        // The inner scope puts the mark back as soon as the query is done.
        MarkOff off(me);
        n = AI_Grid_TestSegment(ObjectOf(Get(self, mo_GridFilter)), found.points, kPoints, &from, &destination, 0, 1,
                                30, 30, 30, 0.4f, 0);
    }
    // The search's count is cut to the path's room; any negative count is no path.
    n = n < 0 ? -1 : std::min(n, kPoints);
    common::StorePath(self, mav_Path, found, n);
    // A first point at zero overrides the count: 5 points with a zero goal still give -1.
    return n != -1 && PathIsZero(GetAt(self, mav_Path, 0)) ? -1 : n;
}

// The end of every search: a hold is reported and cleared; else a path into an occupied cell is dropped,
// and a kept one reads its current cell and gets the mark back.
void EndSearch(ObjRef me, AI_Instance* self, OBJ_GameObject* object, const MATH_Vector& end)
{
    // The report is limited to some frames, but the hold is cleared each time, so it does not
    // outlast this call.
    if (Get(self, mi_Path_Hold) != 0)
    {
        if (AI_Flow_EveryFifthFrame(object) != 0)
        {
            Diag_Hook("PathFinding: UNABLE to select a valid PATH");
        }
        Set(self, mi_Path_Hold, 0);
        return;
    }
    const std::int32_t index = Get(self, mi_Nav_Node);
    if (index == -1)
    {
        return;
    }
    // With the own mark still on, a path ending in the enemy's own cell would read as occupied.
    fn_Grid_ReleaseCell(me);
    const MATH_Vector last = GetAt(self, mav_Path, 0);
    if ((AI_Grid_GetCellAtPoint(&last) & kPathNotEnterable) != 0)
    {
        // The mark stays off until the next frame's update puts it back.
        Diag_Hook("No Path Available to destination. GRID Pathfinding bug");
        // Has to come before the index is cleared, since the display draws points 0 up to the
        // index and -1 draws none.
        fn_Path_DebugDisplay(me);
        Set(self, mi_Nav_Node, -1);
        return;
    }
    // The path is kept all the same; the mode alone tells that its goal is not the centre of the
    // wanted cell.
    if (!Same(last, end))
    {
        Set(self, mi_Nav_Mode, kEndsElsewhere);
    }
    const MATH_Vector current = GetAt(self, mav_Path, index);
    Set(self, mi_Path_Cell, AI_Grid_GetCellAtPoint(&current));
    fn_Grid_OccupyCell(me);
}
} // namespace

// Returns nothing: callers read the outcome from mi_Nav_Node and mi_Nav_Mode. Several early exits
// leave the present path as it was, so an index of 0 or more may belong to an earlier search.
void fn_Path_Find(ObjRef actor, const MATH_Vector& destination)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (PathIsZero(destination))
    {
        Diag_Hook("Not a Valid Position to check");
    }
    if (Get(self, mf_Path_Wait) != 0.0f)
    {
        return;
    }
    if (AI_Grid_GetCount() <= 0 || AI_Grid_IsPointInside(&destination) == 0)
    {
        Set(self, mi_Nav_Mode, kSearchFailed);
        if (Get(self, mi_Nav_Node) == 0)
        {
            fn_Path_Clear(actor);
        }
        return;
    }
    const MATH_Vector here = Get(self, mv_Nav_Position);
    const MATH_Vector end = CellCentre(destination);
    // Already in the goal's cell: this leaves before the timers are set, so no wait is spent.
    if (Same(CellCentre(here), end))
    {
        return;
    }
    // Applies up and down alike; a difference of exactly 15 is still searched.
    if (std::fabs(destination.z - here.z) > kMaxHeight)
    {
        Set(self, mi_Nav_Mode, kSearchFailed);
        Set(self, mi_Nav_Node, -1);
        return;
    }
    Enemies_FightManager::fn_ResetSharedDelay(Keys()[kFightManager]);
    if (Get(self, mi_Path_Hold) != 0)
    {
        NoPath(self, 1);
        EndSearch(actor, self, frame.object(), end);
        return;
    }
    AI_Grid_SetFilterObjectA(nullptr);
    AI_Grid_SetFilterObjectB(nullptr);
    // Both timers start before the search, so a failed one also has to wait and is not repeated
    // each frame.
    Set(self, mf_Path_Wait, kSearchWait);
    Set(self, mf_Path_RetryDelay, kRetryDelay);
    std::int32_t n = Search(actor, self, destination);
    if (n == -1)
    {
        NoPath(self, 1);
        EndSearch(actor, self, frame.object(), end);
        return;
    }
    // The count goes in by value while the result comes back through the pointer, so n can serve
    // as both.
    fn_Path_CleanUp(actor, &n, n);
    if (PathIsZero(GetAt(self, mav_Path, 0)))
    {
        Diag_Hook("AI Error: Bad Path");
    }
    if (n > 0)
    {
        // Walking starts one below the result: 4 starts at point 3 and counts down to 0.
        Set(self, mi_Nav_Node, n - 1);
        fn_Path_KeepOffWalls(actor, n);
    }
    else if (n == 0)
    {
        Set(self, mi_Nav_Node, 0);
    }
    else
    {
        Diag_Hook("AI Error: Path CleanUp made too big a clean-up");
        Set(self, mi_Nav_Node, -1);
        Set(self, mi_Path_Hold, 1);
    }
    EndSearch(actor, self, frame.object(), end);
}

void fn_Path_CleanUp(ObjRef actor, std::int32_t* out, std::int32_t count)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Too short to clean up: one point gives index 0, none gives -1, and the stored points stay
    // untouched.
    if (count <= 1)
    {
        *out = count == 1 ? 0 : -1;
        return;
    }
    MarkOff off(actor);
    common::PathBuffer path = common::LoadPath(self, mav_Path);
    *out = common::fni_Path_CleanUp(path.span(), count, kCleanUp);
    common::StorePath(self, mav_Path, path, path.size);
}

// Works on a copy of the stored path and writes the whole buffer back, with the own mark off so
// that the enemy's cell does not count against its own path.
void fn_Path_KeepOffWalls(ObjRef actor, std::int32_t count)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    MarkOff off(actor);
    common::PathBuffer path = common::LoadPath(self, mav_Path);
    common::fn_Navigation_PathAvoidWalls(path.span(), count, Get(self, mb_Debug) != 0);
    common::StorePath(self, mav_Path, path, path.size);
}

// Moves on by at most one point per call, either by reaching the current point or by passing it.
void fn_Path_Follow(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Nav_Node);
    const common::PathBuffer path = common::LoadPath(self, mav_Path);
    if (!self || index < 0 || index >= path.size)
    {
        return;
    }
    const MATH_Vector point = path.points[index];
    MATH_Vector p = Get(self, mv_Nav_Position);
    // Taking the point's height leaves only the level distance to decide, so slopes and steps do
    // not keep a point from being reached.
    p.z = point.z;
    // A faster enemy covers more ground between two calls and gets the wider box, so it is less
    // likely to step over the point.
    const float tolerance = AI_Dyn_GetSpeedNorm(frame.object()) < 0.75f ? 0.35f : 0.5f;
    if (AI_Vec_IsInBox(&p, &point, tolerance) != 0)
    {
        if (index == 1)
        {
            Set(self, mb_Nav_BlockedAhead, 0);
        }
        if (index == 0)
        {
            // The goal is reached; the index ends the path and the mode is left alone.
            Set(self, mi_Nav_Node, -1);
            return;
        }
        StepTo(actor, self, index - 1);
        return;
    }
    // Passed the current point toward the next one: the index goes on, nothing else this frame.
    if (index > 0 && COL_Dot(COL_Sub(p, point), COL_Sub(path.points[index - 1], point)) > 0.0f)
    {
        // With the point at x 0 and the next at x 2, standing at x 0.6 gives 1.2, above zero,
        // however far off the enemy is in y. A point missed sideways is thus still left behind.
        Set(self, mi_Nav_Node, index - 1);
    }
}

// Only raises the request by setting the mode; the search itself is left to fn_Path_Refresh.
void fn_Path_CheckGoalMoved(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Nav_Node);
    if (!self || Get(self, mi_State) == 13 || Get(self, mf_Path_RetryDelay) != 0.0f ||
        Get(self, mo_Target) == kNoObject || index < 0)
    {
        return;
    }
    MarkOff off(actor);
    MATH_Vector goal = Get(self, mv_Target_Position);
    goal.z = GetAt(self, mav_Path, index).z;
    // On the level, a goal 2 away from the path's end gives 4 and counts as moved, while 1.5 gives
    // 2.25 and does not.
    if (COL_LengthSq(COL_Sub(goal, GetAt(self, mav_Path, 0))) > kGoalMovedSq)
    {
        Set(self, mi_Nav_Mode, kGoalMoved);
    }
}

// Turns a pending mode into a search and picks the behaviour from its outcome: pursuit with a
// path, approach without one.
void fn_Path_Refresh(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Function* pursuit = FunctionIn(self, mfn_Bhv_Navigation);
    // Outside pursuit there is nothing to do without a request; during pursuit the goal check
    // below has to run even then.
    if (!AI_Flow_IsTrackFunction(2, pursuit) && Get(self, mi_Nav_Mode) == kNothingPending)
    {
        return;
    }
    // Must come before the mode is read, since it may set kGoalMoved for this very call.
    fn_Path_CheckGoalMoved(actor);
    if (Get(self, mf_Path_RetryDelay) != 0.0f)
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_Nav_Mode);
    if (mode == kNothingPending)
    {
        // Restarting the delay spaces out the goal checks, which do not run while it is other than
        // zero.
        Set(self, mf_Path_RetryDelay, kRetryDelay);
        return;
    }
    const bool wanted =
        mode == kBlocked || mode == kGoalMoved || (mode == kEndsElsewhere && Get(self, mi_Nav_Node) == -1);
    std::int32_t may = 0;
    fnb_Path_CanSearch(actor, &may);
    OBJ_GameObject* enemy = ObjectOf(Get(self, mo_Player));
    if (!wanted || may == 0 || !enemy)
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(enemy, &at);
    fn_Path_Find(actor, at);
    // No point to walk to, so the enemy falls back to the approach behaviour, and the mode stays
    // as the search left it.
    if (Get(self, mi_Nav_Node) == -1)
    {
        fn_SetAction(actor, 3, -1, 1, 1);
        Set(self, mi_State, 2);
        Set(self, mf_Approach_Timer, 8.0f);
        fn_SwitchBehaviour(actor, FunctionIn(self, mfn_Bhv_Approach));
        return;
    }
    // Clears the request that was just served, otherwise the next call after the delay would
    // search again.
    Set(self, mi_Nav_Mode, kNothingPending);
    Set(self, mi_State, 15);
    fn_SwitchBehaviour(actor, pursuit);
}

void fn_Path_DebugDisplay(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Debug) == 0)
    {
        return;
    }
    // Limits the index to the array; -1 makes the loop draw nothing.
    const std::int32_t last = std::min(Get(self, mi_Nav_Node), kPoints - 1);
    for (std::int32_t i = 0; i <= last; ++i)
    {
        const MATH_Vector p = GetAt(self, mav_Path, i);
        Diag_Hook("CrowMaster:: path point", {p.x, p.y, p.z + 1.0f});
        if (i > 0)
        {
            const MATH_Vector q = GetAt(self, mav_Path, i - 1);
            Diag_Hook("CrowMaster:: path segment", {q.x, q.y, q.z + 1.0f, p.x, p.y, p.z + 1.0f});
        }
    }
}

// Without a path the last destination stays in force.
void fn_Path_AimAtCurrentPoint(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Nav_Node);
    if (index >= 0)
    {
        fn_SetDestination(actor, GetAt(self, mav_Path, index));
    }
}

void fn_Grid_UpdateOccupation(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The shared update works on this copy, so all three values go back together; leaving one out
    // would part the stored state from the mark on the grid.
    common::GridMark mark = MarkOf(self);
    common::UpdateOccupation(mark, Get(self, mv_Nav_Position));
    Set(self, mb_Grid_Marking, mark.marked);
    Set(self, mi_Grid_HeldCellValue, mark.previous);
    Set(self, mv_StartPosition, mark.centre);
}

// Gives 1 when the fight manager is idle and the own wait has run out; idle starts at 0, so the
// answer is no unless the manager says otherwise.
void fnb_Path_CanSearch(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    std::int32_t idle = 0;
    Enemies_FightManager::fni_IsIdle(Keys()[kFightManager], &idle);
    *out = idle != 0 && Get(frame.instance(), mf_Path_Wait) == 0.0f ? 1 : 0;
}

// A pending hold makes a path invalid even when its index is set; without an instance the answer
// is 0.
void fnb_Path_IsValid(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = self && Get(self, mi_Nav_Node) != -1 && Get(self, mi_Path_Hold) == 0 ? 1 : 0;
}

// Drops the path by its index alone: the points stay in mav_Path and the timers keep their values.
void fn_Path_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Nav_Node, -1);
    Set(frame.instance(), mi_Nav_Mode, kNothingPending);
}

// Lets fn_Path_Find search at once, but the retry delay still holds back fn_Path_Refresh. The
// path's index is kept, while a pending request is dropped.
void fn_Path_ResetWait(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_Path_Wait, 0.0f);
    Set(frame.instance(), mi_Nav_Mode, kNothingPending);
}

// Replaces whatever mode was set; fn_Path_Refresh acts on it after the retry delay, even outside
// pursuit.
void fn_Nav_SetBlocked(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Nav_Mode, kBlocked);
}

// Answers 1 unless an occupied cell is found, also without an instance, and leaves the opposite
// answer in mb_Nav_BlockedAhead for later readers.
void fnb_Grid_IsUncrowded(ObjRef actor, std::int32_t* out, const MATH_Vector& offset)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    Set(self, mb_Nav_BlockedAhead, 0);
    // Otherwise the enemy's own cell could be the occupied one that is found.
    MarkOff off(actor);
    std::int32_t cells[kCollectedCells] = {};
    const MATH_Vector here = Get(self, mv_Nav_Position);
    // The clamp keeps both loops inside the array; a negative count becomes 0 and leaves the
    // answer at 1.
    const std::int32_t n = std::clamp(
        AI_Grid_CollectFromPoint(0.4f, &here, &offset, cells, kPathCollected, kPathCollected), 0, kPathCollected);
    // Storing in a loop of its own keeps the full set even when the test below returns early.
    // Entries from n on hold their older values.
    for (std::int32_t i = 0; i < n; ++i)
    {
        SetAt(self, mai_Grid_Collected, i, cells[i]);
    }
    for (std::int32_t i = 0; i < n; ++i)
    {
        if (cells[i] == kPathOccupied)
        {
            Set(self, mb_Nav_BlockedAhead, 1);
            *out = 0;
            return;
        }
    }
}

} // namespace scripts::CrowMaster
