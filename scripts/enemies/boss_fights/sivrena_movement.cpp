/*
 * Turns the boss, keeps it on free grid cells and plans its paths. Free places come from
 * FreePoint, where a zero vector means that none was found, which is why results are tested with
 * IsZero before use. The boss marks its own cell as held, so the code that moves it releases that
 * cell before asking the grid and occupies one again afterwards. The turning keeps mv_Nav_Sight
 * current, and the check for blocked cells reads its direction from there. Planning is driven by
 * mi_Nav_State, which becomes 1 when a path is found.
 */
#include "scripts/enemies/boss_fights/sivrena_movement.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/gridprobe.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <cmath>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kNotEnterable = 0x20;
constexpr float kMostTurnRate = 0.785398f;
constexpr float kHighestRate = 3.141593f;
constexpr float kTurnStepRate = 0.2f;
constexpr std::int32_t kCinematicTaken = 4;
constexpr const char* kBelowHorizon =
    "AI Error: Worst Error - The Z Should always be Positive, otherwise we can get a bad sight";

bool MovementBetween(std::int32_t v, std::int32_t low, std::int32_t high)
{
    return v >= low && v <= high;
}

bool ZeroXY(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

bool IsZero(const MATH_Vector& v)
{
    return ZeroXY(v) && v.z == 0.0f;
}

// The nearest point of a cell free of actors (cells an actor holds count as taken).
MATH_Vector FreePoint(float radius, std::int32_t option, const MATH_Vector& point)
{
    // The list of cell types belongs to the grid and outlasts the call, so it is emptied first;
    // otherwise types added by an earlier query would still count.
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(kCellHeld);
    MATH_Vector found{};
    AI_Grid_QueryFromPoint(radius, option, &point, &found);
    return found;
}

bool Blocked(const MATH_Vector& point)
{
    return (AI_Grid_GetCellAtPoint(&point) & kNotEnterable) != 0;
}

void Place(ObjRef actor, OBJ_GameObject* object, const MATH_Vector& at)
{
    // The navigation state is refreshed after the move, so that it is worked out from the new
    // position.
    AI_Obj_SetPosition(object, at);
    fn_Navigation_UpdateState(actor);
}

// The highest rate and its rise per second by what the boss does (mode 2 is not used).
void TurnRates(ObjRef actor, const AI_Instance* self, std::int32_t action, float* most, float* rise)
{
    // The first match wins: an action in range A takes mode 3 even if it is also in range B.
    // Actions 23 to 26 skip the tables and use 0.2 for both values, and whatever is left takes
    // mode 1.
    std::int32_t attacking = 0;
    std::int32_t idle = 0;
    fnb_Action_InRangeA(actor, &attacking, action);
    fnb_Action_InRangeB(actor, &idle, action);
    std::int32_t mode = 1;
    if (attacking != 0)
    {
        mode = 3;
    }
    else if (idle != 0)
    {
        mode = 0;
    }
    else if (action == 20 || MovementBetween(action, 30, 32))
    {
        mode = 4;
    }
    else if (MovementBetween(action, 23, 26))
    {
        *most = kTurnStepRate;
        *rise = kTurnStepRate;
        return;
    }
    *most = GetAt(self, maf_TurnRate_Max, mode);
    *rise = GetAt(self, maf_TurnRate_Accel, mode);
}
} // namespace

// Turns the boss towards mv_Nav_WantedDir at a rate that builds up from frame to frame in
// mf_TurnRate. It does nothing during a cinematic or while a slide has strength.
void fn_Orientation_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object || CinematicRunning())
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    const ObjRef target = Get(self, mo_Target);
    std::int32_t attacking = 0;
    fnb_Action_InRangeA(actor, &attacking, action);
    if (attacking != 0 && target != kNoObject)
    {
        float d = 0.0f;
        // The distance is squared, so 9 means within 3 units.
        fnf_GetTargetDistanceSq(actor, &d, target, 0);
        // A target close by that holds the boss off keeps its heading for the strike.
        if (d < 9.0f && Answers(actor, target, 7, 0x20000000, 0))
        {
            return;
        }
    }
    if (Get(self, mf_Slide_Strength) > 0.0f)
    {
        return;
    }
    const bool driven = Get(self, mi_Item_Orient) != 0 || Get(self, mf_Turn_Hold) != 0.0f;
    float most = 0.0f;
    float rise = 0.0f;
    TurnRates(actor, self, action, &most, &rise);
    std::int32_t onPath = 0;
    fnb_Navigation_HasPath(actor, &onPath);
    if (onPath != 0)
    {
        float d = 0.0f;
        fnf_PathPoint_DistanceSq(actor, &d, 2);
        const float scale = common::fnf_Turn_PathFactor(d);
        most *= scale;
        rise *= scale;
    }
    // kMostTurnRate is the smaller constant and decides the cap: a table value of 2.0 comes down
    // to 0.785398. The cap follows the path factor, and the rise is not capped.
    most = std::min({most, kHighestRate, kMostTurnRate});
    bool turns = false;
    // The step also decides whether to turn at all, through turns. The rate is stored only further
    // down because fnb_Turn_Toward receives it by pointer and may change it.
    float rate = common::fnf_Turn_Step(Get(self, mf_TurnRate), driven, rise, AI_Time_GetFrameTime(), &turns, most);
    const MATH_Vector wanted = Get(self, mv_Nav_WantedDir);
    if (turns && !IsZero(wanted) &&
        common::fnb_Turn_Toward(object, wanted, Get(self, mv_Nav_Sight), &rate, kBelowHorizon))
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(object, &sight);
        Set(self, mv_Nav_Sight, sight);
    }
    Set(self, mf_TurnRate, rate);
    fn_Navigation_UpdateState(actor);
    if (target != kNoObject)
    {
        fn_SetTarget(actor, target);
    }
}

// Looks for a free place beside the circle around centre. *out is 1 for a place taken from a
// crossing of the circles, 2 for one near point itself and 0 for none. The boss is moved only in
// mode 1; other modes just report.
void fn_Grid_SlideAround(ObjRef actor, std::int32_t* out, std::int32_t mode, const MATH_Vector& centre, float r1,
                         const MATH_Vector& point, float r2)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (!frame.instance() || ZeroXY(centre) || ZeroXY(point) || std::fabs(centre.z - point.z) >= 1.5f)
    {
        return;
    }
    AI_Message crossing{};
    camera::fnm_CircleIntersection(actor, &crossing, centre, r1, point, r2);
    MATH_Vector candidate{};
    if (crossing.i1 == 2)
    {
        // The crossing vectors are used as offsets from point and doubled: with point (4, 0) and
        // an offset of (0, 0.5) the search starts at (4, 1).
        MATH_Vector first = COL_Add(point, COL_Mul(crossing.vec1, 2.0f));
        MATH_Vector second = COL_Add(point, COL_Mul(crossing.vec2, 2.0f));
        // The side that is not blocked is tried first; the other remains as the fallback if no
        // free place is found there.
        if (Blocked(first))
        {
            std::swap(first, second);
        }
        candidate = FreePoint(0.45f, 1, first);
        if (IsZero(candidate))
        {
            candidate = FreePoint(0.45f, 1, second);
        }
        *out = IsZero(candidate) ? 0 : 1;
    }
    else if (crossing.i1 == 1)
    {
        candidate = FreePoint(0.55f, 0, point);
        *out = IsZero(candidate) ? 0 : 2;
    }
    // Set only after the IsZero tests, since a height other than 0 would make an empty result look
    // like a found place.
    candidate.z = point.z;
    if (mode != 1)
    {
        return;
    }
    if (*out == 2)
    {
        fn_Place_At(actor, candidate, {});
    }
    else if (*out == 1)
    {
        Place(actor, frame.object(), candidate);
    }
}

// Puts the boss back on a free place, trying around its position first, then around the last free
// place, and finally that place itself.
void fn_Navigation_GRID_WALL_Process(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object || Get(self, mb_GridWall_On) == 0 || Get(self, mi_Cinematic_State) == kCinematicTaken)
    {
        return;
    }
    // Without this the boss's own cell would count as taken and push it off the place where it
    // stands. From here on there is no early return, so the cell is always occupied again at the
    // end.
    fn_Grid_ReleaseCell(actor);
    const MATH_Vector here = PositionOf(actor);
    const MATH_Vector lastFree = Get(self, mv_LastFreeHome);
    MATH_Vector point = FreePoint(0.45f, 1, here);
    if (IsZero(point))
    {
        point = FreePoint(0.5f, 1, lastFree);
    }
    if (IsZero(point))
    {
        Diag_Hook("Sivrena::fn_Navigation_GRID_WALL_Process: Invalid Position from Grid (NullVector)");
        point = lastFree;
    }
    // Without a last free place either, the boss stays where it is rather than go to the origin.
    if (!IsZero(point) && (point.x != here.x || point.y != here.y || point.z != here.z))
    {
        point.z = IsZero(lastFree) ? here.z : lastFree.z;
        const MATH_Vector target = Get(self, mv_Target_Position);
        std::int32_t slid = 0;
        if (!IsZero(target))
        {
            // Circles of radius 0.5 and 0.75 cross at two points when their centres are between
            // 0.25 and 1.25 apart. If no sliding place comes out of it, the boss is put on the
            // free point directly.
            fn_Grid_SlideAround(actor, &slid, 1, target, 0.5f, point, 0.75f);
        }
        if (slid == 0)
        {
            Place(actor, object, point);
        }
    }
    fn_Grid_OccupyCell(actor);
}

void fn_Move_TowardsTarget(ObjRef actor, std::int32_t* moved, float step, float progress, std::int32_t slide,
                           std::int32_t keepHeight)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *moved = 0;
    if (!self || !object)
    {
        return;
    }
    // With -1 the move is spread over the first tenth of the action: progress 0.05 gives 0.5, and
    // from 0.1 on the boss aims at the full goal.
    const float t = progress == -1.0f ? std::min(ActionProgress(object) * 10.0f, 1.0f) : 0.0f;
    const MATH_Vector here = PositionOf(actor);
    // The goal lies step units short of the target: a target at x 10 with direction (1, 0) and
    // step 2 gives x 8.
    MATH_Vector goal = COL_Sub(Get(self, mv_Target_Position), COL_Mul(Get(self, mv_Target_DirXY), step));
    if (keepHeight == 0)
    {
        goal.z = here.z;
    }
    MATH_Vector toward{};
    AI_Vec_Lerp(&here, &goal, t, &toward);
    fn_Grid_ReleaseCell(actor);
    const MATH_Vector free = FreePoint(0.5f, 1, toward);
    // Occupied again before the result is tested, so the early return does not leave the boss
    // without a cell.
    fn_Grid_OccupyCell(actor);
    if (IsZero(free))
    {
        return;
    }
    *moved = 1;
    if (slide == 0)
    {
        fn_Place_At(actor, free, {});
    }
}

// Plans a new path when the state calls for one: state 5 at once, state 4 only without a path,
// states 2 and 3 only while the fight is idle. State 1 just restarts the delay of 3.
void fn_Navigation_UpdateRequest(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool extraIdle = Get(self, mfn_Bhv_Extra) == 0 || RunsBehaviour(self, mfn_Bhv_Extra);
    if (Get(self, mi_Nav_State) == 1 && extraIdle)
    {
        return;
    }
    // Both checks run even while the delay holds planning back. The state is read only after them,
    // so a change they make counts in this same call.
    fn_Navigation_CheckBlocked(actor);
    fn_Navigation_CheckTargetMoved(actor);
    if (Get(self, mf_Nav_CheckDelay) != 0.0f)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_Nav_State);
    std::int32_t hasPath = 0;
    fnb_Navigation_HasPath(actor, &hasPath);
    bool plan = state == 5 || (state == 4 && hasPath == 0);
    if (state == 1)
    {
        Set(self, mf_Nav_CheckDelay, 3.0f);
    }
    else if (state == 2 || state == 3)
    {
        std::int32_t idle = 0;
        fnb_Fight_IsIdle(actor, &idle);
        plan = idle != 0;
    }
    if (!plan)
    {
        return;
    }
    MATH_Vector destination{};
    if (Get(self, mo_Target) != kNoObject)
    {
        destination = Get(self, mi_LayoutSlot) != 0 ? COL_Add(Get(self, mv_Target_Position), {6.0f, 6.0f, 0.0f})
                                                    : Get(self, mv_LayoutSlotCentre);
    }
    else if (ObjectOf(Get(self, mo_Focus)))
    {
        destination = PositionOf(Get(self, mo_Focus));
    }
    else if (ObjectOf(Get(self, mo_Focus2)))
    {
        destination = PositionOf(Get(self, mo_Focus2));
    }
    else
    {
        return;
    }
    fn_Navigation_FindPath(actor, destination);
    fnb_Navigation_HasPath(actor, &hasPath);
    // If no path was found the state stays as it was, so a later call can try again.
    if (hasPath != 0)
    {
        Set(self, mi_Nav_State, 1);
    }
}

// Side 1 looks ahead and side 2 behind. All three points must be blocked: at the origin with sight
// (1, 0), side 1 tests (1, 0), (1, 1) and (1, -1), so a single open cell gives 0.
void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t side)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || (side != 1 && side != 2))
    {
        return;
    }
    const MATH_Vector sight = Get(self, mv_Nav_Sight);
    const MATH_Vector across{-sight.y, sight.x, 0.0f};
    const MATH_Vector at = COL_Add(Get(self, mv_Nav_Position), COL_Mul(sight, side == 1 ? 1.0f : -1.0f));
    *out = Blocked(at) && Blocked(COL_Add(at, across)) && Blocked(COL_Sub(at, across)) ? 1 : 0;
}

} // namespace scripts::Sivrena
