// The camera's reactions to fight and player events: rationed by a chance that the insert frequency
// option sets, an interval, the distance and the states, a reaction takes a dramatic placement round the
// event's actor, often with slow motion; main-actor state changes start and end slow motions of their own.
// Also the ends of a reaction and the insert mode that some events ask for.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// The reply starts zeroed with the id -666 and gets the event's id when the camera took the event.
void fnm_ProcessFightEvent(ObjRef camera, AI_Message* reply, AI_Message* event);
// The event's parameter goes with it: the chance of event 10 depends on it.
void fnb_Fight_ReactionAllowed(ObjRef camera, std::int32_t* out, std::int32_t event, std::int32_t parameter,
                               ObjRef object);
void fnb_Fight_StateReactionAllowed(ObjRef camera, std::int32_t* out, std::int32_t event);
void fnf_Fight_GetReactionChance(ObjRef camera, float* out, std::int32_t event, std::int32_t parameter);
void fnf_Fight_GetReactionInterval(ObjRef camera, float* out, std::int32_t event);
// No object, or one within 20 of the main actor (2 for event 10).
void fnb_Fight_IsTargetNear(ObjRef camera, std::int32_t* out, std::int32_t event, ObjRef object);
void fnf_Fight_GetStateReactionChance(ObjRef camera, float* out);
// Combat states 8, 10, 13, 15, 17, 20, 22 and 25.
void fnb_Fight_IsStateWithoutReaction(ObjRef camera, std::int32_t* out);
// The combat manager's slow motion is active for someone.
void fnb_Fight_IsSlowMotionOwned(ObjRef camera, std::int32_t* out);
// The universe's camera insert frequency, within 0 to 3.
void fni_GetInsertFrequency(ObjRef camera, std::int32_t* out);
void fni_GetInsertFrequencyCopy(ObjRef camera, std::int32_t* out);

// mi_Fight_EventKind and mi_Fight_EventParam -3, no event object; the fight placement and its slow motion
// end.
void fn_Fight_EndReaction(ObjRef camera);
// Enters the insert mode; out 1.
void fn_Fight_EnterInsertMode(ObjRef camera, std::int32_t* out, ObjRef object);

} // namespace scripts::Camera
