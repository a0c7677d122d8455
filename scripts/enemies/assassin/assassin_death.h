// The Assassin's messages: any hit kills it, the life messages link it to cinematic actions, and the
// animation events switch its striking parts and strike the target.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Assassin
{

int bhv_Death();

// Every hit kills: the answer is 1 whatever the hit.
void fnm_Hurt(ObjRef actor, std::int32_t* answer, const AI_Message& message);
// Death action 15 at an edge, else 27, 28 or 29 by the jump it was in.
void fn_Die(ObjRef actor);
// 9 links a cinematic action, 10 plays it, 3 resumes the behaviour; the answer is 0.
void fnm_Life(ObjRef actor, AI_Message* answer, const AI_Message& message);
// Events 213, 214, 400, 401 and 402; the answer is 0.
void fnm_AnimEvent(ObjRef actor, AI_Message* answer, const AI_Message& message);
void fn_Target_Update(ObjRef actor);
// A hurt message to the target: 1.0, or the weapon's damage for a kind other than 0.
void fn_Strike(ObjRef actor, std::int32_t kind);
// Out of the hidden wait into the fight.
void fn_Fight_Engage(ObjRef actor);

} // namespace scripts::Assassin
