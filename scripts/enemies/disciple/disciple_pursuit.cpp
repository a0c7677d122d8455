// The questions the Disciple's pursuit asks every frame: how far the opponent is as the Disciple measures
// it, which approach or side step to play, whether the grid line to the target is blocked, whom to take as
// target and whether it may attack; and the watch it falls back on when it cannot reach its target.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{
namespace
{
// In fnf_Target_DistanceSq this is compared with a dot product, where it lies at about 64 degrees
// for unit vectors. It is also the limit handed to Enemies::fnb_IsFacing.
constexpr float kLeadCone = 0.436332f;
// Compared with a squared length, so it stands for a lead of about 0.47.
constexpr float kLeadSpeedSq = 0.225f;
// With this option fn_Target_Choose skips the search and takes the main actor.
constexpr std::int32_t kOptionMainActor = 0x80;
// With this option the Disciple uses its own search filter and calls for help even when it would
// be allowed to attack.
constexpr std::int32_t kOptionCryForHelp = 0x10;
constexpr std::int32_t kMotionLinkAttack = 0x20;
constexpr std::int32_t kPursuitScanFlags = 0x30000;

bool Within(ObjRef me, ObjRef object, std::int32_t low, std::int32_t high)
{
    std::int32_t out = 0;
    fni_IsInRange(me, &out, object, low, high);
    return out != 0;
}

bool PursuitCellFree(ObjRef me, const AI_Instance* self, Var<std::int32_t> cell)
{
    std::int32_t out = 0;
    fnb_Grid_IsCellFree(me, &out, Get(self, cell));
    return out != 0;
}

// On a network link with motion flag 0x20: the Disciple attacks from the link.
bool AttacksFromLink(ObjRef me, const AI_Instance* self)
{
    return Answers(fnb_Network_IsOn, me) && (Get(self, mi_Motion_Flags) & kMotionLinkAttack) != 0;
}

// A point found, on a free cell.
bool CellIsFree(const MATH_Vector& point)
{
    return !IsZero(point) && common::CellFreeAt(point);
}

// Which cells count depends on the cell types set on the grid beforehand, so the caller sets those
// first. The point starts at zero, which CellIsFree reads as nothing found.
MATH_Vector QueryFree(const MATH_Vector& point, float radius)
{
    MATH_Vector out{};
    AI_Grid_QueryFromPoint(radius, 0, &point, &out);
    return out;
}
} // namespace

// Gives either the plain squared distance in three dimensions or, when the heading agrees with
// v_TargetSight, a flat one shifted by movement. Callers compare it with squared limits.
void fnf_Target_DistanceSq(ObjRef me, float* out, ObjRef object, std::int32_t noLead)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    OBJ_GameObject* other = ObjectOf(object);
    if (!self || !other)
    {
        return;
    }
    const MATH_Vector position = Get(self, v_Position);
    const MATH_Vector there = PositionOf(object);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(other, &speed);
    // An object standing still has no heading, so the direction from the Disciple to it is used
    // instead.
    const MATH_Vector heading = FlatUnit(speed.x == 0.0f && speed.y == 0.0f ? COL_Sub(there, position) : speed);
    if (COL_Dot(heading, Get(self, v_TargetSight)) <= kLeadCone)
    {
        *out = COL_LengthSq(COL_Sub(there, position));
        return;
    }
    // For the current target the stored position and lead are used; another object is measured by
    // its live position and speed.
    const bool target = Designates(Get(self, o_Target), object);
    MATH_Vector p = COL_Sub(target ? Get(self, v_TargetPosition) : there, position);
    const MATH_Vector lead = target ? Get(self, v_Lead) : speed;
    p.x += lead.x;
    p.y += lead.y;
    // The lead has already been added whatever noLead says; the argument only decides whether the
    // mean speed is taken off again. With an offset of (4,0), a lead of (1,0) and a mean of
    // (0.5,0), the result is 4.5 squared, 20.25, or 25 when noLead is set.
    if (noLead == 0 && COL_LengthSq(lead) > kLeadSpeedSq)
    {
        const MATH_Vector mean = Get(self, v_SpeedMean);
        p.x -= mean.x;
        p.y -= mean.y;
    }
    *out = p.x * p.x + p.y * p.y;
}

// Action 5 is the default. Action 12 replaces it when timer 10 runs and the target is within range
// 1 to 13, or when the actor carries flag 0x40000 and the target is within 1 to 14.
void fni_Attack_ChooseAction(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 5;
    const ObjRef target = Get(self, o_Target);
    const ObjRef actor = target != kNoObject ? target : Get(self, o_Opponent);
    if (actor == kNoObject)
    {
        return;
    }
    const ObjRef fight = Keys()[kFightManager];
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(fight, &running, 10);
    if (running != 0 && Within(me, target, 1, 13))
    {
        *out = 12;
        return;
    }
    std::int32_t flagged = 0;
    Enemies_FightManager::fni_Actor_TestFlags(fight, &flagged, actor, 0x40000);
    if (flagged != 0 && Within(me, target, 1, 14))
    {
        *out = 12;
    }
}

void fni_SideStep_Choose(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // A taken right cell with a free left one gives 59 for certain; the other cases add a random
    // offset to 59.
    const bool right = PursuitCellFree(me, self, mi_Grid_CellRight);
    *out = !right && PursuitCellFree(me, self, mi_Grid_CellLeft) ? 59 : 59 + AI_Rand_Int(0, 2);
}

void fnb_FreeZone_SideTest(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    // Limited to kind 2, and one free cell to the left or right is enough to go on to the zone
    // query.
    if (!self || Get(self, mi_Disciple_Kind) != 2 ||
        (!PursuitCellFree(me, self, mi_Grid_CellLeft) && !PursuitCellFree(me, self, mi_Grid_CellRight)))
    {
        return;
    }
    // Starts as no zone, so the answer is yes only if the query writes another value.
    std::int32_t zone = -1;
    Enemies_FightManager::fni_FreeZone_IsIn(Keys()[kFightManager], &zone, 4, Get(self, o_Me), 0, 1);
    *out = zone != -1 ? 1 : 0;
}

// A negative dot product means that the goal lies more than a quarter turn away from the sight.
// Without a goal the answer is 0.
void fnb_NetworkGoal_IsBehind(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    const ObjRef goal = Get(self, o_Network_Goal);
    *out = goal != kNoObject &&
                   COL_Dot(FlatUnit(COL_Sub(PositionOf(goal), Get(self, v_Position))), Get(self, v_Sight)) < 0.0f
               ? 1
               : 0;
}

void fni_Link_ChooseLandAction(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // Being airborne wins over direction, so the turn is not classified at all in that case.
    if (Answers(fnb_Airborne_Is, me))
    {
        *out = 134;
        return;
    }
    std::int32_t side = 0;
    // Classifies the wanted sight against the present one: side 2 gives 131, side 3 gives 133 and
    // side 4 gives 132. Other sides give -1, no action to play.
    Horde::fni_Direction_Classify(me, &side, Get(self, v_Sight), Get(self, v_Sight_Wanted), 0);
    *out = side == 2 ? 131 : side == 3 ? 133 : side == 4 ? 132 : -1;
}

// First decides whether the question matters in the present navigation mode, then scans the grid
// towards the target. A 0 can therefore mean that no scan was needed, not just that the line is
// clear.
void fnb_Target_LineBlocked(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const ObjRef target = Get(self, o_Target);
    std::int32_t answered = 0;
    if (target != kNoObject)
    {
        fnb_ActorComm_Ask(me, &answered, target, 4, 0x10000000, 3);
    }
    const std::int32_t status = Get(self, mi_Path_Status);
    // In mode 1 it matters in state 51, without the attack flag, once the target has answered. In
    // the other modes path status 2 or 4 is what counts.
    const bool needed = Get(self, mi_Nav_Mode) == 1
                            ? Get(self, mi_State) == 51 && Get(self, mi_AttackFlag) == 0 && answered != 0
                            : status == 2 || status == 4;
    // A needed line without a target counts as blocked. That can happen only outside mode 1, since
    // in mode 1 the target must have answered.
    if (!needed || target == kNoObject)
    {
        *out = needed ? 1 : 0;
        return;
    }
    // Mask 18 needs both a yes from the target and a target more than 0.35 lower; otherwise 20 is
    // used.
    const std::int32_t value = answered != 0 && Get(self, v_ToTarget).z < -0.35f ? 18 : 20;
    const MATH_Vector there = PositionOf(target);
    MATH_Vector snapped{};
    AI_Grid_SnapToCell(&there, &snapped);
    MATH_Vector end{};
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &end, value + kPursuitScanFlags, Get(self, v_Position),
                                      snapped);
    // The heights are made equal so that only a difference in x or y counts as blocked.
    end.z = snapped.z;
    *out = Same(end, snapped) ? 0 : 1;
}

// Picks a free point near the Disciple to watch from, moves the target over to o_Watched and
// enters the combat behaviour in state 54. fn_Watch_Leave is the way back.
void fn_Watch_Start(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Paired with fn_Grid_MarkCell at the end. The cell is restored before the scan and the
    // searches so that the Disciple's own mark does not count against the point it stands on.
    fn_Grid_RestoreCell(me);
    fn_Self_Update(me);
    const std::int32_t state = Get(self, mi_State);
    ObjRef watched = kNoObject;
    // In this range of states a watch is already under way, so the watched actor is kept.
    // Otherwise it is the target, with the main actor set as target first if there is none.
    if (InRange(state, 52, 58))
    {
        watched = Get(self, o_Watched);
    }
    else
    {
        if (Get(self, o_Target) == kNoObject)
        {
            fn_Target_Set(me, kMainActor);
        }
        watched = Get(self, o_Target);
    }
    const MATH_Vector position = Get(self, v_Position);
    MATH_Vector from = position;
    MATH_Vector end{};
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &end, 18 + kPursuitScanFlags, position,
                                      PositionOf(watched));
    // If the scan returned a point, the search starts from the last free cell on the line, at the
    // Disciple's own height; otherwise it starts from where it stands. The last free cell belongs
    // to the scan just made, so no other scan may come between.
    if (!IsZero(end))
    {
        Combat_Manager::fnv_ScanGrid_GetLastFree(Keys()[kCombatManager], &from);
        from.z = position.z;
    }
    // The cell types are shared by the grid queries, so they are cleared before the two wanted
    // here are added for the QueryFree calls below.
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(2);
    AI_Grid_AddCellType(kActorMark);
    // Tries radius 2, then 1, then 0.45, stopping at the first point on a free cell. If none is
    // found, the present position becomes the watch point.
    MATH_Vector point = QueryFree(from, 2.0f);
    if (!CellIsFree(point))
    {
        point = QueryFree(from, 1.0f);
        if (!CellIsFree(point))
        {
            point = QueryFree(from, 0.45f);
        }
    }
    Set(self, v_Watch_Point, CellIsFree(point) ? point : position);
    // A held attack is released before the target is given up below.
    if (Get(self, mi_AttackFlag) != 0)
    {
        fn_Attack_Release(me, 0);
    }
    Set(self, mi_Nav_Mode, 3);
    // Skipped when an actor is already being watched, so starting a watch again does not replace
    // that actor.
    if (Get(self, o_Watched) == kNoObject && Get(self, o_Target) != kNoObject)
    {
        Set(self, o_Watched, Get(self, o_Target));
        fn_Target_Set(me, kNoObject);
    }
    Set(self, f_PauseTimer, 0.25f);
    // State 54 lies within the range tested above, so a further call recognises the watch and
    // keeps its actor.
    Set(self, mi_State, 54);
    fn_Behavior_Switch(me, FunctionIn(self, af_Bhv_Combat));
    fn_Grid_MarkCell(me);
}

void fn_Destination_Set(ObjRef me, const MATH_Vector& point)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, v_Destination, point);
    MATH_Vector offset = COL_Sub(point, Get(self, v_Position));
    // A destination straight above, below or at the Disciple gives no flat direction. The present
    // sight is kept and the destination is moved along it: at (3,2,0) with sight (1,0,0) it
    // becomes (4,2,0).
    if (offset.x == 0.0f && offset.y == 0.0f)
    {
        const MATH_Vector sight = Get(self, v_Sight);
        Set(self, v_Sight_Wanted, sight);
        Set(self, v_Destination, COL_Add(point, sight));
        return;
    }
    MATH_Vector unit{};
    AI_Vec_Normalize(&offset, &unit);
    Set(self, v_Sight_Wanted, unit);
}

void fn_Sight_SetWanted(ObjRef me, const MATH_Vector& sight, std::int32_t onlyIfDifferent)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector wanted = Get(self, v_Sight_Wanted);
    // With the flag set, a sight within 0.01 of the wanted one is ignored, so tiny differences do
    // not rewrite it.
    if (onlyIfDifferent != 0 && AI_Vec_IsInBox(&sight, &wanted, 0.01f) != 0)
    {
        return;
    }
    Set(self, v_Sight_Wanted, sight);
}

void fnb_Action_IsInterruptible(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 2 || InRange(action, 26, 30) ? 1 : 0;
}

void fnb_Action_IsAttackApproach(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 5 || action == 12 ? 1 : 0;
}

void fnb_Anim_PastThreeQuarters(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    *out = Progress(frame.object()) > 0.75f ? 1 : 0;
}

void fni_Link_IsPending(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), mi_LinkPending);
}

void fnb_Network_IsOn(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // Both airborne variables must be set, not just the copy that fn_Net_ChooseNextNode tests.
    const bool airborne = Get(self, mi_Airborne_Copy) != 0 && Get(self, mi_Airborne) != 0;
    // Bit 0x1 counts from the current motion flags or from a link still pending, so the Disciple
    // is on the network as soon as such a link has been chosen.
    const bool linked = (Get(self, mi_Motion_Flags) & 0x1) != 0 ||
                        (Get(self, mi_LinkPending) != 0 && (Get(self, mi_LinkFlags_Pending) & 0x1) != 0);
    *out = airborne && linked ? 1 : 0;
}

void fnv_Lead_Get(ObjRef me, MATH_Vector* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), v_Lead);
}

void fnv_SpeedMean_Get(ObjRef me, MATH_Vector* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), v_SpeedMean);
}

// Gives the sight stretched to the attack distance, using the link's own distance when it attacks
// from a link. fn_Target_Choose passes it to the search as its reach.
void fnv_Sight_Scaled(ObjRef me, MATH_Vector* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    const float reach = AttacksFromLink(me, self) ? Get(self, f_Attack_DistanceLink) : Get(self, f_Attack_Distance);
    *out = COL_Mul(Get(self, v_Sight), reach);
}

void fnb_Option_Test(ObjRef me, std::int32_t* out, std::int32_t bits)
{
    // One matching bit is enough: asking for 0x90 gives 1 even if only 0x10 is set.
    Procedure frame(me, kModel);
    *out = (Get(frame.instance(), mi_Disciple_Options) & bits) != 0 ? 1 : 0;
}

// The call for help takes precedence over mi_NotFlanked. The other two filters differ in a single
// bit, 0x4000, which is added when mi_NotFlanked is set.
void fni_Target_QueryFilter(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = (Get(self, mi_Disciple_Options) & kOptionCryForHelp) != 0 ? 2317
           : Get(self, mi_NotFlanked) != 0                           ? 84239
                                                                     : 67855;
}

// Finds an actor, then attacks it or calls for help, and turns towards it. When none is found it
// falls back to action 2, unless keep is set.
void fn_Target_Choose(ObjRef me, std::int32_t keep)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t options = Get(self, mi_Disciple_Options);
    ObjRef actor = kMainActor;
    if ((options & kOptionMainActor) == 0)
    {
        MATH_Vector reach{};
        fnv_Sight_Scaled(me, &reach);
        std::int32_t filter = 0;
        fni_Target_QueryFilter(me, &filter);
        Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], &actor, Get(self, mi_AlliedType), Get(self, o_Me),
                                          Get(self, v_Position), reach, 0.785398f, 0.785398f, -5.0f, 8.0f, filter);
    }
    if (actor != kNoObject && ObjectOf(actor))
    {
        std::int32_t allowed = 0;
        fnb_Attack_IsAllowed(me, &allowed, actor, 0);
        // The option forces the call for help even when the attack is allowed; without it, the
        // call is what happens when the attack is refused.
        if ((options & kOptionCryForHelp) != 0 || allowed == 0)
        {
            fn_CryForHelp(me, actor);
            Set(self, mi_State, 8);
        }
        else
        {
            std::int32_t started = 0;
            fn_Attack_Start(me, &started, actor);
        }
        // Runs after both branches, so the wanted sight points at the actor whether the Disciple
        // attacks or calls.
        fn_Destination_Set(me, PositionOf(actor));
        return;
    }
    // Action 2 is not started again while it is already the current one.
    if (keep == 0 && AI_Act_GetAction(frame.object()) != 2)
    {
        fn_Action_Set(me, 2, -1, 1, 1);
    }
}

// A chain of refusals: timer 2, the network link, the time in the present state, facing and range,
// and last the actor's own flag. Each returns with 0 already written.
void fnb_Attack_IsAllowed(ObjRef me, std::int32_t* out, ObjRef actor, std::int32_t keep)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const ObjRef fight = Keys()[kFightManager];
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(fight, &running, 2);
    if (running != 0)
    {
        return;
    }
    const bool notFlanked = Get(self, mi_NotFlanked) != 0;
    // The wider bound 5 needs mi_NotFlanked set and keep at 0; in the other cases the actor has to
    // be within 1.
    const std::int32_t upper = keep != 0 || !notFlanked ? 1 : 5;
    const bool onLink = Answers(fnb_Network_IsOn, me);
    const bool linkAttack = (Get(self, mi_Motion_Flags) & kMotionLinkAttack) != 0;
    // On a link, motion flag 0x20 is needed to attack at all. The state must also have lasted
    // longer than half a second.
    if ((onLink && !linkAttack) || !(Get(self, f_StateElapsed) > 0.5f))
    {
        return;
    }
    // Off the network and with mi_NotFlanked clear, neither facing nor range is tested, so only
    // the actor's flag can still refuse.
    if (notFlanked || onLink)
    {
        std::int32_t facing = 0;
        Enemies::fnb_IsFacing(Keys()[kCombatManager], &facing, Get(self, o_Me), actor, kLeadCone);
        if (facing == 0 || !Within(me, actor, 1, upper))
        {
            return;
        }
        if (onLink && DistanceSqXY(PositionOf(actor), Get(self, v_Position)) > Get(self, f_Attack_DistanceLink))
        {
            return;
        }
    }
    std::int32_t flagged = 0;
    Enemies_FightManager::fni_Actor_TestFlags(fight, &flagged, actor, 512);
    *out = flagged == 0 ? 1 : 0;
}

// Makes the actor both target and opponent, announces the attack and starts the approach. It does
// not check permission; fn_Target_Choose asks fnb_Attack_IsAllowed first.
void fn_Attack_Start(ObjRef me, std::int32_t* out, ObjRef actor)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    fn_Target_Set(me, actor);
    Set(self, mi_LookAt_Mode, 1);
    Set(self, o_Opponent, actor);
    Set(self, mi_LookAt_On, 1);
    Set(self, o_LookAt, actor);
    Combat_Manager::fni_CryForHelp_AddZone(Keys()[kCombatManager], static_cast<std::int32_t>(Get(self, o_Me)), actor,
                                           Get(self, v_Position), 10.0f);
    fn_Airborne_Set(me, 0);
    // With immediate at 0 gravity is not set here but ramps to -25 through key 4, so it takes
    // effect as the float table is updated and applied.
    fn_Gravity_Set(me, 0, MATH_Vector{0.0f, 0.0f, -25.0f});
    fn_Attack_Announce(me, actor);
    std::int32_t action = 3;
    fni_Attack_ApproachAction(me, &action);
    // The distance is squared, so 9 means 3 units. Value 182 goes with action 11 from that
    // distance on; otherwise -1 is passed.
    const bool far = DistanceSqXY(PositionOf(actor), Get(self, v_Position)) >= 9.0f;
    fn_Action_Set(me, action, action == 11 && far ? 182 : -1, 1, 1);
}

// A target behind the sight gives 11. One in front or exactly to the side, where the dot product
// is 0, gives 3.
void fni_Attack_ApproachAction(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = COL_Dot(Get(self, v_ToTargetXY), Get(self, v_Sight)) < 0.0f ? 11 : 3;
}

} // namespace scripts::Disciple
