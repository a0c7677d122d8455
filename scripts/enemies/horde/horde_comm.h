// The Horde's side of the actors' communication: interactions, queries and state questions answered in a
// reply message, the tests they share, and the resets after an accepted interaction.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// The reply starts empty; an interaction request keeps only its low 20 bits, in the caller's message too.
void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* message);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* message);
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& message);
void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& message);
void fni_IsInterruptible(ObjRef actor, std::int32_t* out);
void fni_CanReact(ObjRef actor, std::int32_t* out);
// Whether a watching actor leaves its watch at this point of the action.
void fni_Action_Check_Watching_GoOut(ObjRef actor, std::int32_t* out, std::int32_t action, float progress);
// The value the first known flag selects (1 type, 2 hit points, 4 their maximum, 0x10 allied type, 0x80 the
// mode, and the model's yes/no questions); 0 for flags it does not know.
void fni_GetInfo(ObjRef actor, std::int32_t* out, std::int32_t flags);
void fni_Interact_CanAccept(ObjRef actor, std::int32_t* out, const AI_Message& message);
void fni_Interact_Strike(ObjRef actor, std::int32_t* out);
void fnm_Interact_React(ObjRef actor, AI_Message* out);
void fni_Interact_TurnToInteractor(ObjRef actor, std::int32_t* out);
// slot -1: both look weights.
void fn_Look_ResetWeight(ObjRef actor, std::int32_t slot);
void fn_Anim_ResetFrequency(ObjRef actor, std::int32_t apply);
void fn_VelocityHistory_Fill(ObjRef actor, const MATH_Vector& vector);
void fn_Avoid_Clear(ObjRef actor);
void fn_Bump_Clear(ObjRef actor);

} // namespace scripts::Horde
