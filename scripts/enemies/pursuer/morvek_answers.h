// The pursuing boss's answers to the combat manager (spawner, location, information by flag, aim, target),
// its interaction acceptance, the reset of its attack's victims and the switches of its hit slots; the
// zone switch of its tentacles' hit slots.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Morvek
{

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner);
void fn_Setup_Actor_Location(ObjRef actor, ObjRef location);
// The first flag bit found decides: type, hit points, their maximum, allied type, mode, and the tests.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out);
void fno_FindTarget(ObjRef actor, ObjRef* out);
void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request);
void fn_Reset_Variables(ObjRef actor);
// The hit slot of the index, or every one for -1; empty slots are skipped.
void fn_Hit_Enable(ObjRef actor, std::int32_t index);
void fn_Hit_Disable(ObjRef actor, std::int32_t index);
void fn_HitGeometry_On(ObjRef actor, std::int32_t index);
void fn_HitGeometry_Off(ObjRef actor, std::int32_t index);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

void fn_Zone_Toggle(ObjRef actor, std::int32_t index);

} // namespace scripts::Morvek_Tentacule
