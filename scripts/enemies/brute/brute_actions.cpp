// The Brute's action changes with their history, its behaviour switch, its turning requests, where it
// looks, and the camera's framing of it.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/camera.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Brute
{
namespace
{
// A direct change always restarts and is recorded first; a transition is not recorded.
constexpr common::TransitionRules kTransition{
    .reportsInvalidAction = true, .recordsFirstAndRestarts = true, .recordsTransition = false};
// Bit of mi_ActionFlags that fn_Action_OnAttackStart takes down, so a new attack never inherits it
// from the one before.
constexpr std::int32_t kAttackWindow = 0x200;

// The camera manager hears the request at once; the object goes in the sender field, which it reads.
void CameraRequest(ObjRef object, std::int32_t id, const MATH_Vector& position = {}, const MATH_Vector& direction = {},
                   std::int32_t value = 0)
{
    // A world closing may have removed the camera before the Brute.
    if (!ObjectOf(Keys()[kCamera]))
    {
        return;
    }
    AI_Message request{};
    AI_Message answer{};
    request.sender = object;
    request.object = object;
    request.id = id;
    request.vec1 = position;
    request.vec2 = direction;
    request.i1 = value;
    // The request is one-way: the answer exists because the call needs one, and it is dropped on
    // return.
    Camera::fnm_ProcessRequest(Keys()[kCamera], &answer, &request);
}
} // namespace

// A change runs in three steps: clean-up for the action being left, the transition itself, then
// the attack bookkeeping for the new action. The last two parameters are unnamed and have no
// effect.
void fn_Action_Set(ObjRef brute, std::int32_t action, std::int32_t transition, std::int32_t, std::int32_t)
{
    Procedure frame(brute, kModel);
    if (!frame.instance())
    {
        return;
    }
    // Read before the transition, so that fn_Action_OnLeave gets the action being left and not the
    // new one.
    const std::int32_t current = AI_Act_GetAction(frame.object());
    Diag_Hook("NEW ACTION (OnActionChange)");
    fn_Action_OnLeave(brute, current);
    fn_Action_Transition(brute, action, transition);
    fn_Action_OnAttackStart(brute, action);
}

void fn_Action_Transition(ObjRef brute, std::int32_t action, std::int32_t transition)
{
    Procedure frame(brute, kModel);
    if (!frame.instance())
    {
        return;
    }
    // An action of -1 is only reported here; it still goes on to the shared transition, whose
    // rules ask for invalid actions to be reported.
    if (action == -1)
    {
        Diag_Hook("Brute::fn_Action_Transition", {static_cast<float>(brute)});
    }
    // fn_Action_Remember goes along as a callback, so the shared code records into this Brute's
    // own history when the rules call for it.
    common::fn_Action_Transition(brute, frame.object(), action, transition, kTransition, fn_Action_Remember);
}

// Works on a local copy of the history: the shared routine decides whether the action is recorded,
// and the object's variables are written only when it says so.
void fn_Action_Remember(ObjRef brute, std::int32_t action, std::int32_t force)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t history[kHistoryEntries] = {};
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kHistoryEntries); ++i)
    {
        history[i] = GetAt(self, mai_Action_History, i);
    }
    // The newest entry is the last action set: the two are one value.
    history[kHistoryEntries - 1] = Get(self, mi_Action_Last);
    if (common::fn_Action_Remember(history, action, force))
    {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kHistoryEntries); ++i)
        {
            SetAt(self, mai_Action_History, i, history[i]);
        }
        // Must be written together with the array: the next call fills the newest entry from
        // mi_Action_Last, so a stale value here would replace the action just recorded.
        Set(self, mi_Action_Last, action);
    }
}

void fn_Action_OnLeave(ObjRef brute, std::int32_t action)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    // Leaving action 140, for example, drops the wait flag and keeps the other bits; leaving
    // action 120 changes nothing.
    if (InRange(action, 136, 143))
    {
        Set(self, mi_ActionFlags, Get(self, mi_ActionFlags) & ~kFlagWaitAction);
    }
}

void fn_Action_OnAttackStart(ObjRef brute, std::int32_t action)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    // With action 115 and flags 0x201, the last attack becomes 115 and the flags become 0x001.
    // Actions outside the range leave the remembered attack as it was.
    if (InRange(action, 101, 131))
    {
        Set(self, mi_Attack_LastAction, action);
        Set(self, mi_ActionFlags, Get(self, mi_ActionFlags) & ~kAttackWindow);
    }
}

void fn_Behaviour_Switch(ObjRef brute, AI_Function* behaviour)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Function* running = AI_Flow_GetTrackFunction(2);
    // Asking for the offline behaviour while it runs returns early, which keeps mfn_Previous
    // pointing at what ran before it instead of at the offline behaviour itself.
    if (behaviour == FunctionIn(self, mfn_Offline) && running == behaviour)
    {
        return;
    }
    // Any other request records the running function, even when it equals the requested one and no
    // switch follows.
    Set(self, mfn_Previous, ADDR32_FromPtr(running));
    if (running != behaviour)
    {
        AI_Flow_SwitchTrack(2, behaviour);
    }
}

void fn_Turn_SetSpeed(ObjRef brute, float value)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mf_Turn_Speed, value);
}

void fn_Turn_SetRequest(ObjRef brute, float value)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mf_Turn_Request, value);
}

void fn_Turn_Enable(ObjRef brute, std::int32_t on)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mb_Turn_Active, on);
}

void fn_Sight_SetTarget(ObjRef brute, const MATH_Vector& point)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The full point is kept, height included, even when no direction can be derived from it
    // below.
    Set(self, mv_Sight_Target, point);
    const MATH_Vector home = Get(self, mv_Home);
    // Height is left out so the Brute turns only in the horizontal plane: home (1, 1, 0) and point
    // (4, 5, 9) give (3, 4, 0).
    const MATH_Vector d{point.x - home.x, point.y - home.y, 0.0f};
    if (!IsZero(d))
    {
        Set(self, mv_Sight_Wanted, Unit(d));
    }
    else
    {
        // A point straight above or below home gives no horizontal direction, so the present sight
        // becomes the wanted one and no zero vector reaches Unit.
        Set(self, mv_Sight_Wanted, Get(self, mv_Sight));
        Diag_Hook("AI Error: Invalid Sight");
    }
    if (Get(self, mb_Path_Debug) != 0)
    {
        Diag_Hook("Brute: sight marker", {point.x, point.y, point.z, 0.2f});
        Diag_Hook("Brute: sight line", {home.x, home.y, home.z, point.x, point.y, point.z});
    }
}

void fn_Camera_FocusOn(ObjRef, ObjRef object)
{
    CameraRequest(object, 201);
}

void fn_Camera_FocusOff(ObjRef, ObjRef object)
{
    CameraRequest(object, 203);
}

void fn_Camera_SendMessage202(ObjRef, ObjRef object)
{
    CameraRequest(object, 202);
}

void fn_Camera_SendMessage204(ObjRef, ObjRef object)
{
    CameraRequest(object, 204);
}

void fn_Camera_SendMessage205(ObjRef, ObjRef object)
{
    CameraRequest(object, 205);
}

void fn_Camera_SendMessage206(ObjRef, ObjRef object)
{
    CameraRequest(object, 206);
}

// Unlike the other camera requests here, this one fills both vectors and the value; the others
// send them as zero through the defaults.
void fn_Camera_SendMessage207(ObjRef, ObjRef object, const MATH_Vector& position, const MATH_Vector& direction,
                              std::int32_t value)
{
    CameraRequest(object, 207, position, direction, value);
}

} // namespace scripts::Brute
