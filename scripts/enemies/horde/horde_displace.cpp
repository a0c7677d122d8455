/*
 * Moves a Horde actor apart from its own actions and picks its entry action. The state of a push
 * lives in the actor's variables between frames: a start fills it, fn_Push_Update steps a local
 * copy and writes part of it back, and the reset clears it. A remaining time above 0 is what marks
 * a push as active. fn_FreeZone_Update only starts the glide out of a zone and does not step it,
 * so fn_Push_Update has to run as well for the actor to move. The entry functions at the end leave
 * the push state alone.
 */
#include "scripts/enemies/horde/horde_displace.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

#include <algorithm>

namespace scripts::Horde
{
namespace
{
constexpr float kNone = 9999.0f;
constexpr std::int32_t kMoves = static_cast<std::int32_t>(mai_Move_Action.count);
} // namespace

// The end point and the two acceleration values are kept. Clearing the remaining time is what
// makes fni_Push_IsActive answer 0.
void fn_Push_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Push_Value, 0);
    Set(self, mi_Push_Kind, 0);
    Set(self, mf_Push_Duration, 0.0f);
    Set(self, mf_Push_Remaining, 0.0f);
    Set(self, mf_Push_Speed, 0.0f);
    Set(self, mf_Push_TargetSpeed, 0.0f);
    Set(self, mv_Push_Dir, MATH_Vector{});
    Set(self, mv_Push_Start, MATH_Vector{});
    Set(self, mo_Push_Toward, kNoObject);
}

void fni_Push_IsActive(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mf_Push_Remaining) > 0.0f ? 1 : 0;
}
// Calling this during a glide starts over from the present position with the full time, so callers
// that run each frame must check fni_Push_IsActive first.
void fn_Push_StartToPoint(ObjRef actor, const MATH_Vector& point, float time)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Push_Value, 1);
    Set(self, mi_Push_Kind, 4);
    Set(self, mv_Push_End, point);
    Set(self, mv_Push_Start, Get(self, mv_Position));
    Set(self, mv_Push_Dir, MATH_Vector{});
    Set(self, mf_Push_Duration, time);
    Set(self, mf_Push_Remaining, time);
}

void fn_Push_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector position = Get(self, mv_Position);
    // A local copy for one step: of its fields only speed, duration and remaining time are stored
    // again below. The direction is worked out anew each frame from the kind, the target object,
    // the stored direction and the actor's forward.
    common::ForcedMove move{.kind = Get(self, mi_Push_Kind),
                            .duration = Get(self, mf_Push_Duration),
                            .remaining = Get(self, mf_Push_Remaining),
                            .speed = Get(self, mf_Push_Speed),
                            .aimedSpeed = Get(self, mf_Push_TargetSpeed),
                            .rise = Get(self, mf_Push_Accel),
                            .fall = Get(self, mf_Push_Decel),
                            .direction =
                                common::ForcedMove_Direction(Get(self, mi_Push_Kind), Get(self, mo_Push_Toward),
                                                             Get(self, mv_Push_Dir), Get(self, mv_Forward), position),
                            .start = Get(self, mv_Push_Start),
                            .end = Get(self, mv_Push_End)};
    const common::ForcedMoveStep step = common::ForcedMove_Update(move, position, AI_Time_GetFrameTime());
    Set(self, mf_Push_Speed, move.speed);
    Set(self, mf_Push_Duration, move.duration);
    Set(self, mf_Push_Remaining, move.remaining);
    if (step.place)
    {
        fn_Place(actor, step.point, {});
    }
    // Comes after the placing because fn_Move_By adds to the object's position at that moment; if
    // a step asks for both, the offset is applied on top of the placed point.
    if (step.move)
    {
        fn_Move_By(actor, step.by);
    }
    // Must stay last: the reset clears the speed and times written back above, and an earlier
    // reset would be overwritten by them.
    if (step.stop)
    {
        fn_Push_Reset(actor);
    }
}

void fn_Move_By(ObjRef actor, const MATH_Vector& vector)
{
    Procedure frame(actor, kModel);
    // Reads the position from the object and not from mv_Position, so several moves in one frame
    // add up.
    if (OBJ_GameObject* object = frame.object())
    {
        MATH_Vector here{};
        AI_Obj_GetPosition(object, &here);
        AI_Obj_SetPosition(object, COL_Add(here, vector));
    }
}

void fn_TimedPush_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_TimedPush) == 0)
    {
        return;
    }
    // The helper works on this copy, so timer, ramp and flag are all written back, also on the
    // frame it reports no push. A flag cleared there makes the next call return at the top.
    common::Knockback push{true, Get(self, mf_TimedPush_Timer), Get(self, mf_TimedPush_Ramp)};
    MATH_Vector v{};
    const bool on = common::Knockback_Update(push, Get(self, mv_TimedPush_Dir), Get(self, mf_TimedPush_Speed),
                                             AI_Time_GetFrameTime(), &v);
    Set(self, mf_TimedPush_Timer, push.time);
    Set(self, mf_TimedPush_Ramp, push.ramp);
    Set(self, mb_TimedPush, push.on ? 1 : 0);
    if (on)
    {
        AI_Dyn_SetSpeed(frame.object(), &v);
    }
}

// Only state 2 is ended here, and only once the running action is over; other states pass
// untouched.
void fn_Bump_CheckEnd(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_Bump_State) == 2 && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        Set(self, mi_Bump_State, 0);
    }
}

// Follows the bump's rule on a state of its own, so one side step can end without touching the
// other.
void fn_Avoid_CheckEnd(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_Avoid_State) == 2 && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        Set(self, mi_Avoid_State, 0);
    }
}

void fnf_Move_GetShortest(ObjRef actor, float* out, std::int32_t type)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = kNone;
    if (type != 1 && type != 2)
    {
        return;
    }
    for (std::int32_t i = 0; i < kMoves; ++i)
    {
        // Slots holding 0 or less have no action and are skipped, so an unused slot's delay cannot
        // become the minimum.
        const std::int32_t action = GetAt(self, mai_Move_Action, i);
        if (action > 0)
        {
            const float value =
                type == 1 ? ActionDurationSeconds(frame.object(), action) : GetAt(self, maf_Move_Delay, i);
            *out = std::min(*out, value);
        }
    }
}

void fn_FreeZone_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // These cases skip the end checks and the timed push too, not just the zone test.
    if (!self || Get(self, mi_HitPoints) == 0 || Get(self, mi_Entry_Phase) == 4 || Get(self, mi_Surface) == 2)
    {
        return;
    }
    const auto endChecks = [actor]
    {
        fn_Bump_CheckEnd(actor);
        fn_Avoid_CheckEnd(actor);
        fn_TimedPush_Update(actor);
    };
    const ObjRef fight = Keys()[kFightManager];
    std::int32_t zone = -1;
    Enemies_FightManager::fni_FreeZone_IsIn(fight, &zone, Enemies_FightManager::kZones1To20, Get(self, mo_Self), 0.0f,
                                            0);
    std::int32_t gliding = 0;
    fni_Push_IsActive(actor, &gliding);
    // A running glide must not be started again: a new start each frame would reset its start
    // point and time, and it would never finish. The side-step checks go on meanwhile.
    if (zone == -1 || gliding == 1)
    {
        endChecks();
        return;
    }
    MATH_Vector exit{};
    Enemies_FightManager::fnv_FreeZone_GetBorderPoint(fight, &exit, zone, 0, Get(self, mv_Position),
                                                      Get(self, mv_Forward));
    float leave = 0.0f;
    Enemies_FightManager::fnf_FreeZone_GetLeaveTime(fight, &leave, zone);
    // With no time to leave, the actor is put on the border at once, and this frame's end checks
    // and timed push are left out.
    if (leave == 0.0f)
    {
        fn_Place(actor, exit, MATH_Vector{});
        return;
    }
    // A leave time of 2 seconds gives a glide of 1.8, so the actor is out before the time is up.
    fn_Push_StartToPoint(actor, exit, 0.9f * leave);
    float shortest = 0.0f;
    fnf_Move_GetShortest(actor, &shortest, 1);
    // On the starting frame the checks run only if the shortest movement action fits in the leave
    // time: with 0.8 against a leave time of 0.5 they are skipped. Without any movement action the
    // 9999 has the same effect for ordinary leave times.
    if (leave >= shortest)
    {
        endChecks();
    }
}

// The delay must be exactly 0; a remainder of either sign keeps the entry waiting, as does a
// running cinematic.
void fni_Entry_CanStart(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mf_Idle_Delay) == 0.0f && !CinematicRunning() ? 1 : 0;
}

void fni_Entry_GetAction(ObjRef actor, std::int32_t* out, std::int32_t second)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    const ObjRef point = Get(self, mo_SpawnPoint);
    if (point == kNoObject)
    {
        return;
    }
    if (!RunsModel(point, kSpawnPointModel))
    {
        Diag_Hook("Horde:: The HORDE spawn point has NOT it's AI {Enemies_Navigation_Horde}");
        return;
    }
    std::int32_t kind = 0;
    objects::fni_GetFirstInt(point, &kind);
    struct Entry
    {
        std::int32_t first;
        std::int32_t second;
    };
    // The row is the entry kind: kind 3 gives 5 first and 13 second. Kinds 0 and 6 give 23 both
    // times.
    static constexpr Entry kEntries[] = {{23, 23}, {7, 15}, {8, 16}, {5, 13}, {6, 14}, {9, 17}, {23, 23}};
    // A kind outside the table leaves the result at -1.
    if (kind >= 0 && kind < static_cast<std::int32_t>(std::size(kEntries)))
    {
        *out = second != 0 ? kEntries[kind].second : kEntries[kind].first;
    }
}

} // namespace scripts::Horde
