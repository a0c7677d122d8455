/*
 * Turns the actor toward a stored look direction, keeps track of whether it sees its target, and
 * sorts action numbers into classes. fn_LookAt_Set only records the direction; fn_Turn_Update
 * later turns the object by a step that depends on the action's class and the path, then refreshes
 * the own and target records. Sight works through a request flag: fn_LOS_Update raises it on the
 * ground when allowed, casts once the cooldown is 0, and lets an old sighting lapse when its
 * validity runs out. The action tests answer through an out parameter, and some also depend on the
 * actor's state or running action.
 */
#include "scripts/enemies/horde/horde_turn.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kTurnState = 0x20000000;
constexpr float kLOSCooldown = 1.5f;
constexpr float kLOSValidity = 2.0f;

// Turns a test with an out parameter into a bool, so the tests can be chained in conditions.
bool Is(void (*test)(ObjRef, std::int32_t*, std::int32_t), ObjRef actor, std::int32_t action)
{
    std::int32_t yes = 0;
    test(actor, &yes, action);
    return yes != 0;
}

// The number alone is not enough: an action that has ended but is still the current one does not
// count as running.
bool Running(OBJ_GameObject* object, std::int32_t action)
{
    return AI_Act_GetAction(object) == action && AI_Act_IsActionEnded(object) == 0;
}

// The acceleration of the turn step by the action's class, in the order the classes are tested.
float Acceleration(ObjRef actor, const AI_Instance* self, std::int32_t action)
{
    // Tested before the attack class because 76 is also an attack number and would otherwise take
    // entry 3.
    if (action == 114 || action == 76)
    {
        return Get(self, mf_TurnTimer) > 0.0f ? 2.0f : 1.5f;
    }
    if (Is(fni_Action_IsAttack, actor, action))
    {
        return GetAt(self, maf_TurnAccel, 3);
    }
    if (Is(fni_Action_IsMove22to33, actor, action))
    {
        return GetAt(self, maf_TurnAccel, 0);
    }
    if (Is(fni_Action_IsApproachTurn, actor, action))
    {
        return GetAt(self, maf_TurnAccel, 2);
    }
    // Comes true for any number while 108 or 109 runs, so the fixed values below are reached only
    // when neither does.
    if (Is(fni_Action_IsDodge, actor, action))
    {
        return GetAt(self, maf_TurnAccel, 4);
    }
    if (action == 103 || action == 104 || action == 105)
    {
        return 0.2f;
    }
    if (action >= 96 && action <= 99)
    {
        return 0.05f;
    }
    return GetAt(self, maf_TurnAccel, 1);
}

// The speed factor of the path's current point; 1 off a path.
float PathMultiplier(ObjRef actor)
{
    std::int32_t active = 0;
    fni_Path_IsActive(actor, &active);
    if (active == 0)
    {
        return 1.0f;
    }
    float d = 0.0f;
    fnf_Path_GetDistanceSq(actor, &d, 2);
    // The distance handed over is squared. The result multiplies the acceleration, so the 1
    // returned off a path leaves it as it is.
    return common::fnf_Turn_PathFactor(d);
}

} // namespace

void fn_LookAt_Set(ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mv_LookPoint, point);
    MATH_Vector d = COL_Sub(point, Get(self, mv_Position));
    // The height is dropped, so the look direction is level even when the point lies above or
    // below the actor.
    d.z = 0.0f;
    if (d.x != 0.0f || d.y != 0.0f)
    {
        MATH_Vector unit{};
        AI_Vec_Normalize(&d, &unit);
        Set(self, mv_LookDir, unit);
    }
    else
    {
        // The point is straight above, below or at the actor and gives no direction. The facing is
        // kept, and the look point moves one forward vector ahead so that point and direction
        // agree.
        Set(self, mv_LookDir, Get(self, mv_Forward));
        Set(self, mv_LookPoint, COL_Add(point, Get(self, mv_Forward)));
    }
    if (Get(self, mb_Debug) != 0)
    {
        const MATH_Vector look = Get(self, mv_LookDir);
        Diag_Hook("Horde:: look at", {point.x, point.y, point.z, look.x, look.y, look.z});
    }
}

void fn_Turn_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || RunsBehaviour(self, mfn_Behaviour_Cinematic))
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    const ObjRef target = Get(self, mo_Target);
    if (Is(fni_Action_IsAttack, actor, action) || action == 76 || action == 114)
    {
        // The limit is a squared distance, so 9 means 3 units. When the target says yes, the
        // procedure ends without a turn and without the refresh at the end.
        if (ObjectOf(target) && AI_Obj_GetDistanceSqXY(object, ObjectOf(target)) < 9.0f &&
            Asks(actor, target, 7, kTurnState))
        {
            return;
        }
    }
    else if (Get(self, mf_Push_Duration) > 0.0f)
    {
        return;
    }
    bool turns = false;
    // The turn speed carries over from frame to frame in mf_Turn_Speed. Either the permission or a
    // turn timer other than 0 lets it build up.
    float step = common::fnf_Turn_Step(
        Get(self, mf_Turn_Speed), Get(self, mi_TurnAllowed) != 0 || Get(self, mf_TurnTimer) != 0.0f,
        Acceleration(actor, self, action) * PathMultiplier(actor), AI_Time_GetFrameTime(), &turns);
    Set(self, mf_Turn_Speed, step);
    const MATH_Vector look = Get(self, mv_LookDir);
    // A zero look direction gives nothing to turn toward, so the step is skipped while the speed
    // is still kept.
    if (turns && (look.x != 0.0f || look.y != 0.0f || look.z != 0.0f))
    {
        if (common::fnb_Turn_Toward(object, look, Get(self, mv_Forward), &step, nullptr))
        {
            // The facing is read back from the object after the turn, so mv_Forward holds what was
            // reached and not what was aimed at.
            MATH_Vector sight{};
            AI_Obj_GetSight(object, &sight);
            Set(self, mv_Forward, sight);
        }
        // Stored a second time because the turn receives the step by pointer and may change it.
        Set(self, mf_Turn_Speed, step);
    }
    // The order matters: the target record is worked out from the position that the refresh
    // writes.
    fn_Self_Refresh(actor);
    if (target != kNoObject)
    {
        fn_Target_Set(actor, target);
    }
}

void fni_LOS_CanRequest(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = self && Get(self, mi_LOS_Requested) == 0 && Get(self, mf_LOS_Cooldown) <= 0.0f &&
                   !RunsBehaviour(self, mfn_Behaviour_Down) && !CinematicRunning()
               ? 1
               : 0;
}

void fn_LOS_Request(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Only a report: a request that comes too soon after the last one is still made.
    if (Get(self, mf_LOS_SinceRequest) < 0.2f)
    {
        Diag_Hook("Horde:: Watch'it,  TOO many Line Of Sight Request are done");
    }
    Set(self, mf_LOS_SinceRequest, 0.0f);
    Set(self, mi_LOS_Requested, 1);
}

void fn_LOS_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mf_LOS_Cooldown, 0.0f);
    Set(self, mf_LOS_Validity, 0.0f);
    Set(self, mi_LOS_Requested, 0);
    Set(self, mb_TargetVisible, 0);
    // Far above the 0.2 s limit, so the first request after a reset is not reported as too early.
    Set(self, mf_LOS_SinceRequest, 10.0f);
}

void fn_LOS_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool ground = Get(self, mi_Surface) == 1;
    if (ground)
    {
        // Validity runs down only on the ground; off it, an earlier sighting does not age.
        Set(self, mf_LOS_Validity, CountDown(Get(self, mf_LOS_Validity), AI_Time_GetFrameTime()));
        std::int32_t may = 0;
        fni_LOS_CanRequest(actor, &may);
        if (may != 0)
        {
            fn_LOS_Request(actor);
        }
    }
    // Not limited to the ground: a request raised elsewhere is served here too. While the cooldown
    // lasts, the flag stays up and the request waits.
    if (Get(self, mi_LOS_Requested) != 0 && Get(self, mf_LOS_Cooldown) == 0.0f)
    {
        const common::SightRay sight =
            common::SightRay_Cast(Keys()[kCombatManager], frame.object(), Get(self, mv_Position), Get(self, mo_Target),
                                  Get(self, mv_ToTarget), Get(self, mo_FightTarget));
        // Nothing was cast, so the request stays raised and the cooldown stays at 0; the next
        // update tries again.
        if (!sight.cast)
        {
            return;
        }
        Set(self, mf_LOS_Cooldown, kLOSCooldown);
        if (sight.seen)
        {
            Set(self, mb_TargetVisible, 1);
        }
        if (Get(self, mb_Debug) != 0)
        {
            Diag_Hook("Horde:: line of sight",
                      {sight.from.x, sight.from.y, sight.from.z, sight.ray.x, sight.ray.y, sight.ray.z});
        }
        Set(self, mi_LOS_Requested, 0);
        Set(self, mf_LOS_Validity, kLOSValidity);
        return;
    }
    // The exact comparison works because CountDown turns a timer that passes below 0 into exactly
    // 0.
    if (ground && Get(self, mf_LOS_Validity) == 0.0f && Get(self, mb_TargetVisible) == 1)
    {
        Set(self, mb_TargetVisible, 0);
        Set(self, mf_LOS_Validity, kLOSValidity);
    }
}

void fn_TurnAllowed_Set(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_TurnAllowed, value);
}

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t history[mai_ActionHistory.count] = {};
    const std::size_t n = CopyRun(self, mai_ActionHistory, std::span<std::int32_t>(history));
    // Works on a copy: the variables are written only when the full run was read and the helper
    // accepted the action. Otherwise the history stays as it was.
    if (n == mai_ActionHistory.count && common::fn_Action_Remember(history, action, force))
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            SetAt(self, mai_ActionHistory, static_cast<std::int64_t>(i), history[i]);
        }
    }
}

// 66 is left out of the range: 65 and 67 answer 1, 66 answers 0.
void fni_Action_IsAttack(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 64 || action == 65 || (action >= 67 && action <= 91) ? 1 : 0;
}

void fni_Action_IsMove22to33(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action >= 22 && action <= 33 ? 1 : 0;
}

// Depends on the state as well as the number: with a target in state 160, action 40 answers 1 and
// action 25 answers 0.
void fni_Action_IsApproachTurn(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    *out = (action < 22 || action > 33) && Get(self, mo_Target) != kNoObject && state >= 150 && state <= 199 ? 1 : 0;
}

void fni_Action_Is108Running(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Running(frame.object(), 108) ? 1 : 0;
}

void fni_Action_Is109Running(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Running(frame.object(), 109) ? 1 : 0;
}

// The running action counts as well as the one asked about: while 108 or 109 runs, every number
// answers 1.
void fni_Action_IsDodge(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    std::int32_t move = 0;
    fni_Action_IsMove(actor, &move, action);
    *out = Running(frame.object(), 108) || Running(frame.object(), 109) || move != 0 ? 1 : 0;
}

} // namespace scripts::Horde
