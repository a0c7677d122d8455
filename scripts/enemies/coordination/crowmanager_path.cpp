// The flock's grid path: the search from a crow to the goal, its simplification in place, and the crows
// led from point to point until the flock reaches its goal and attacks.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager_shared.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::CrowManager
{
namespace
{
// Keeps one path per manager, not per crow: mav_PathPoints holds it goal first, and
// mi_PathPointIndex counts down from the crow's end to 0, with -1 meaning that no path is in use.
// bhv_PathFollow drives the work: it has fn_Path_Find fill the array for a crow, and fn_FollowPath
// steer that crow to lower indices or search again. A failed search leaves mi_PathFailed for the
// next one to consume. Once Finish has set kPathDone, a later run of the behaviour switches track
// 2 to the attack.
constexpr std::int32_t kPoints = static_cast<std::int32_t>(kPathPoints);
constexpr float kRecalc = 0.5f;
constexpr float kMaxClimb = 15.0f;
constexpr float kFollowerRaise = 1.85f;
constexpr std::int32_t kPathBits = 0x0E00;
constexpr std::int32_t kAttackBits = 0xF000;
constexpr std::int32_t kFlockAttackMode = 0x200000;

// The exact zero vector stands for an unset point, so a real position at the world origin also
// counts as missing.
bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    return COL_Length(COL_Sub(a, b));
}

MATH_Vector Point(const AI_Instance* self, std::int32_t i)
{
    return GetAt(self, mav_PathPoints, i);
}

void Finish(AI_Instance* self)
{
    Set(self, mi_PathPointIndex, -1);
    ChangeFlags(self, kPathBits, kPathDone);
}

// The goal for the crow: the goal's position, raised for every crow but the leader.
void SearchTowardsGoal(ObjRef manager, AI_Instance* self, ObjRef crow)
{
    MATH_Vector goal = PositionOf(Get(self, mo_PathGoal));
    std::int32_t leader = 0;
    fn_Child_Am_I_Leader(manager, &leader, crow);
    if (leader == 0)
    {
        goal.z += kFollowerRaise;
    }
    fn_Path_Find(manager, crow, goal);
}
} // namespace

void fn_Path_ResetTimer(ObjRef manager)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mf_PathRecalcTimer, kRecalc);
}

// Accepts a cell when bit 0 is clear and the low five bits are not 2: 4 is accepted, 3 fails on
// bit 0, and 34 (0x22) fails because its low five bits are 2.
void fni_Path_CellAccepted(ObjRef /*manager*/, std::int32_t* out, std::int32_t value)
{
    *out = ((value & 1) != 0 || (value & 0x1F) == 2) ? 0 : 1;
}

void fn_Path_Draw(ObjRef manager)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t last = Get(self, mi_PathPointIndex);
    for (std::int32_t i = 0; i <= last && i < kPoints; ++i)
    {
        const MATH_Vector p = Point(self, i);
        Diag_Hook("CrowManager::fn_Path_Draw", {p.x, p.y, p.z});
    }
}

// Does nothing while mi_PathPointIndex is negative, so callers must store the index before they
// call.
void fn_Path_Step(ObjRef manager, ObjRef crow, const MATH_Vector& point)
{
    Procedure frame(manager, kModel);
    if (Get(frame.instance(), mi_PathPointIndex) >= 0 && ObjectOf(crow))
    {
        Crow::fn_SetSteerTarget(crow, point);
    }
}

// Writes the kept points over the same array; k stays at or below j - 1, so no point is
// overwritten before it is read. With (0,0), (1,0), (2,0), (3,1), (4,2), (5,3) the direction
// changes at j = 3, so (2,0) goes to index 1, the last point to index 2, and the count is 3.
void fn_Path_Simplify(ObjRef manager, std::int32_t* out, std::int32_t n)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    n = n > kPoints ? kPoints : n;
    // A single point gives 0, which fn_Path_Find treats as a failed search, so a count it goes on
    // to use is at least 2.
    if (n <= 1)
    {
        *out = n == 1 ? 0 : -1;
        return;
    }
    MATH_Vector d = Unit(COL_Sub(Point(self, 1), Point(self, 0)));
    std::int32_t k = 1;
    for (std::int32_t j = 2; j <= n - 2; ++j)
    {
        const MATH_Vector e = Unit(COL_Sub(Point(self, j), Point(self, j - 1)));
        if (std::fabs(d.x) != std::fabs(e.x) && std::fabs(d.y) != std::fabs(e.y))
        {
            SetAt(self, mav_PathPoints, k, Point(self, j - 1));
            ++k;
            d = e;
        }
    }
    SetAt(self, mav_PathPoints, k, Point(self, n - 1));
    if (k < kPoints - 1)
    {
        SetAt(self, mav_PathPoints, k + 1, MATH_Vector{});
    }
    *out = k + 1;
}

void fn_Path_Find(ObjRef manager, ObjRef crow, const MATH_Vector& goal)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (IsZero(goal))
    {
        Diag_Hook("Not a Valid Position to check");
    }
    const MATH_Vector start = PositionOf(crow);
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(1);
    AI_Grid_AddCellType(2);
    // Leaving here or at the same-cell test below keeps mi_PathPointIndex, so a path already
    // stored stays in use; the height test after them drops it.
    if (AI_Grid_IsPointInside(&goal) == 0)
    {
        Diag_Hook("NO PAth found because there is NO grid Available");
        return;
    }
    MATH_Vector startCell{};
    MATH_Vector goalCell{};
    AI_Grid_SnapToCell(&start, &startCell);
    AI_Grid_SnapToCell(&goal, &goalCell);
    if (startCell.x == goalCell.x && startCell.y == goalCell.y && startCell.z == goalCell.z)
    {
        Diag_Hook("The Grid is the Same as the Destination");
        return;
    }
    // A start at height 2 and a goal at 20 differ by 18, above the limit of 15, so no search is
    // made.
    if (std::fabs(goal.z - start.z) > kMaxClimb)
    {
        Set(self, mi_PathPointIndex, -1);
        return;
    }
    Enemies_FightManager::fn_ResetSharedDelay(Keys()[kFightManager]);
    // A failure of the last search costs this call: it clears the flag and gives up, and the call
    // after it may search again.
    if (Get(self, mi_PathFailed) != 0)
    {
        Set(self, mi_PathPointIndex, -1);
        Diag_Hook("PathFinding: UNABLE to select a valid PATH");
        Set(self, mi_PathFailed, 0);
        return;
    }
    AI_Grid_SetFilterObjectA(nullptr);
    AI_Grid_SetFilterObjectB(nullptr);
    Set(self, mf_PathRecalcTimer, kRecalc);
    // The search writes into a local copy of the 30 points; its count is clamped to them before any use.
    MATH_Vector points[kPathPoints] = {};
    std::int32_t n = AI_Grid_TestSegment(frame.object(), points, kPoints, &start, &goal, 0, 1, 30, 50, 30, 0.4f, 0);
    n = n > kPoints ? kPoints : n;
    // All the points are copied, not just n of them, so nothing of the previous path is left
    // behind the new one.
    for (std::int32_t i = 0; i < kPoints; ++i)
    {
        SetAt(self, mav_PathPoints, i, points[i]);
    }
    Set(self, mf_PathPointReachedDist, 3.0f);
    if (n == -1 || IsZero(points[0]))
    {
        SetAt(self, mav_PathPoints, 0, MATH_Vector{});
        Set(self, mi_PathPointIndex, -1);
        Set(self, mi_PathFailed, 1);
        return;
    }
    if (n > 0)
    {
        fn_Path_Simplify(manager, &n, n);
    }
    if (IsZero(Point(self, 0)))
    {
        Diag_Hook("AI Error: Bad Path");
    }
    if (n <= 0)
    {
        Set(self, mi_PathPointIndex, -1);
        Set(self, mi_PathFailed, 1);
        return;
    }
    // Stored before the cell check and the first step, because fn_Path_Draw and fn_Path_Step both
    // read it.
    Set(self, mi_PathPointIndex, n - 1);
    const MATH_Vector end = Point(self, 0);
    std::int32_t accepted = 0;
    fni_Path_CellAccepted(manager, &accepted, AI_Grid_GetCellAtPoint(&end));
    if (accepted == 0)
    {
        Diag_Hook("No Path Available to destination. GRID Pathfinding bug");
        fn_Path_Draw(manager);
        Set(self, mi_PathPointIndex, -1);
        return;
    }
    fn_Path_Step(manager, crow, Point(self, n - 2));
}

void fn_FollowPath(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t i = Get(self, mi_PathPointIndex);
    if (i < 0)
    {
        return;
    }
    const MATH_Vector at = PositionOf(crow);
    // Coming within mf_PathPointReachedDist of point 0, which fn_Path_Find sets to 3, ends the
    // path. A manager without a goal ends it too, and both ways lead on to the attack.
    if (Distance(at, Point(self, 0)) < Get(self, mf_PathPointReachedDist) || Get(self, mo_PathGoal) == kNoObject)
    {
        Finish(self);
        return;
    }
    if (AI_Flow_EveryFifthFrame(ObjectOf(crow)) != 0)
    {
        SearchTowardsGoal(manager, self, crow);
        return;
    }
    if (Distance(at, Point(self, i)) >= (i > 0 ? 1.0f : 0.5f))
    {
        return;
    }
    // Once the path is announced, reaching a point starts a new search instead of a step along the
    // stored one.
    if ((Get(self, mi_Flags) & kPathAnnounced) != 0)
    {
        SearchTowardsGoal(manager, self, crow);
        return;
    }
    --i;
    Set(self, mi_PathPointIndex, i);
    fn_Path_Step(manager, crow, Point(self, i));
}

int bhv_PathFollow()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    const std::int32_t flags = Get(self, mi_Flags);
    // Setting kPathAnnounced keeps this block from running again while the flag stays set. Command
    // 1 is the one AfterSlot stores for spawn mode 1.
    if ((flags & (kPathDone | kPathAnnounced)) == 0 && Get(self, mi_LaunchCommand) == 1)
    {
        ChangeFlags(self, kPathDone | 0x400 | 0x800, kPathAnnounced);
        fn_Children_StartPath(manager);
    }
    // The flags are read again because the block above may just have changed them.
    if (Get(self, mi_PathPointIndex) >= 0 && (Get(self, mi_Flags) & kPathDone) == 0)
    {
        const ObjRef next = Get(self, mo_UpdateChild);
        if (AI_Flow_EveryFifthFrame(AI_CurObject) != 0 && next != kNoObject)
        {
            fn_FollowPath(manager, next);
        }
        return kGoOn;
    }
    const ObjRef fight = Keys()[kFightManager];
    if ((Get(self, mi_Flags) & kPathDone) != 0)
    {
        Enemies_FightManager::fn_Actor_SetModeBits(fight, Get(self, mo_FightActor), kFlockAttackMode);
        ChangeFlags(self, kAttackBits, 0);
        AI_Flow_SwitchTrack(2, Keys().Function(kAttackFn));
        return kGoOn;
    }
    if (Get(self, mf_PathRecalcTimer) != 0.0f)
    {
        return kGoOn;
    }
    std::int32_t idle = 0;
    Enemies_FightManager::fni_IsIdle(fight, &idle);
    if (idle == 0)
    {
        Set(self, mf_PathRecalcTimer, kRecalc);
        return kGoOn;
    }
    const ObjRef goal = Get(self, mo_PathGoal);
    if (goal == kNoObject || (Get(self, mi_Flags) & kPathAnnounced) == 0)
    {
        return kGoOn;
    }
    const std::int32_t count = Get(self, mi_ChildCount);
    // Search and follow must stay paired per crow, since the next crow's search overwrites the
    // shared points. The timer is set here as well because fn_Path_Find can return before it does
    // so.
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kSlots); ++i)
    {
        const ObjRef crow = GetAt(self, mao_Children, i);
        fn_Path_Find(manager, crow, PositionOf(goal));
        fn_FollowPath(manager, crow);
        Set(self, mf_PathRecalcTimer, kRecalc);
    }
    return kGoOn;
}

} // namespace scripts::CrowManager
