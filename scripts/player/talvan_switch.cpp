// The player's state and behaviour switches. The behaviour lock keeps a forced behaviour on track 2
// against the ordinary switches made in the same update; switches from other tracks are never blocked.
// A behaviour whose key named nothing (a null function) switches nothing: it would empty the track.
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{

void fn_SetState(ObjRef actor, std::int32_t state)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_State, state);
}

void fn_SwitchBehaviour(ObjRef actor, AI_Function* behaviour)
{
    Procedure frame(actor, kModel);
    if (behaviour && Get(frame.instance(), mb_BehaviourLock) == 0)
    {
        AI_Flow_SwitchTrack(kBehaviourTrack, behaviour);
    }
}

void fn_SwitchCurrentTrack(ObjRef actor, AI_Function* behaviour)
{
    Procedure frame(actor, kModel);
    if (behaviour && (Get(frame.instance(), mb_BehaviourLock) == 0 || AI_Flow_GetRunningTrack() != kBehaviourTrack))
    {
        AI_Flow_SwitchCurrentTrack(behaviour);
    }
}

void fn_ForceBehaviour(ObjRef actor, AI_Function* behaviour)
{
    Procedure frame(actor, kModel);
    if (!behaviour)
    {
        return;
    }
    AI_Flow_SwitchTrack(kBehaviourTrack, behaviour);
    Set(frame.instance(), mb_BehaviourLock, 1);
    Set(frame.instance(), mp_LockedBehaviour, ADDR32_FromPtr(behaviour));
}

void fn_LeaveGroundDefault(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump,
                           std::int32_t transition, std::int32_t transitionFlags, std::int32_t blend,
                           std::int32_t options)
{
    Procedure frame(actor, kModel);
    fn_LeaveGroundNoAttack(actor, action, takeOff, jump, transition, transitionFlags, blend, options, 0);
}

} // namespace scripts::Talvan
