// How the Horde takes a hurt: the message decoded into its hurt fields, the damage with its low stage,
// the reaction chosen and started, the hit stops, sparks and pelvis effects, and the reaction word.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// The whole hurt; out = the answer to the striker (0: not taken; kind 2 answers 0 whatever happened).
void fn_Hurt_Receive(ObjRef actor, std::int32_t* out, const AI_Message& message);
// The message's fields into the actor's; a hurt sent by the actor to itself becomes the main actor's (the
// message's sender is replaced).
void fn_Hurt_GetInfoFromMsg(ObjRef actor, AI_Message& message);
// floor: with mayKill clear a hit at or below the threshold leaves at least 1; mayKill: a crossing hit
// whose rest reaches the threshold kills.
void fn_Hurt_ApplyDamage(ObjRef actor, float damage, std::int32_t floor, std::int32_t mayKill);
void fn_LowStage_Start(ObjRef actor);
void fn_LowStage_Mark(ObjRef actor, std::int32_t flag);
void fn_Hurt_React(ObjRef actor, std::int32_t* out);
// 118 or 119 at even chance.
void fni_Hurt_LightAction(ObjRef actor, std::int32_t* out);
void fni_Charger_IsBoosted(ObjRef actor, std::int32_t* out);
void fn_Charger_BoostFall(ObjRef actor);
// A copy of the boost's end effect where the actor stands.
void fn_BoostEnd_Spawn(ObjRef actor);
void fn_HitStop(ObjRef actor, float duration);
void fn_HitStop_PlayerSlowMotion(ObjRef actor, float duration);
void fn_Hurt_Sparks(ObjRef actor, ObjRef aggressor, std::int32_t direction, std::int32_t weaponId);
void fn_HitEffect_Show(ObjRef actor, ObjRef weapon);
void fn_Hurt_PelvisEffect(ObjRef actor);
// The reaction word's request machine; every request restarts the reaction's 3 s.
void fn_Reaction_Request(ObjRef actor, std::int32_t request);

} // namespace scripts::Horde
