// The boss model's attacks (its table by boss and fight, the choice by distance and priority, the charge
// and the busy target), its slow-motion attack, the hurt its attack sends a victim, its dialog lines and
// what it tells the combat manager about itself.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

void fn_Attack_Setup(ObjRef actor);
// x: the squared horizontal distance to the target; -1 when no attack is available.
void fni_Attack_Select(ObjRef actor, std::int32_t* out, float x);
void fnb_Attack_IsAvailable(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action);
void fnf_Attack_MaxRange(ObjRef actor, float* out);
void fn_Attack_MarkUsed(ObjRef actor, std::int32_t action);
void fn_Attack_AddRest(ObjRef actor, std::int32_t action);
void fni_Attack_CountRest(ObjRef actor, std::int32_t* out, std::int32_t action);
void fn_Attack_Start(ObjRef actor, float x);
void fnb_SlowMotion_AttackAvailable(ObjRef actor, std::int32_t* out);
void fn_SlowMotion_AttackStart(ObjRef actor);
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim);
void fni_Attack_Damage(ObjRef actor, std::int32_t* out);
// The boss's sight; in its throw (action 57) toward the nearest throw target ahead of it, from the victim.
void fnv_Attack_Direction(ObjRef actor, MATH_Vector* out, ObjRef victim);
void fnv_Attack_Position(ObjRef actor, MATH_Vector* out);
void fn_Dialog_Play(ObjRef actor, std::int32_t kind);
void fn_Dialog_SpeakerDone(ObjRef actor);
// The first flag present answers: kind, health, its maximum, allied type, mode, the interruptible tests.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flags);
void fni_NoConstraint(ObjRef actor, std::int32_t* out);
// A granted attack (non-zero) waits to start; 0 gives the turn back.
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value);

} // namespace scripts::Sivrena
