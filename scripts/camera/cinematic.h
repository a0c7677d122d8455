// stand-in: the cinematic model is not built yet. Its question whether a cinematic runs answers what a
// test sets (0 by default); the actor-slot store logs its calls in the player stand-ins' log
// (talvan_calllog.h) and refuses a slot outside 0 to 15 with a diagnostic; a slot's marker stands at the
// origin; whether the cinematic has played is its int at byte 1172.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cinematic
{

void fni_IsCinematicRunning(ObjRef cinematic, std::int32_t* out);
// The stand-in's answer.
std::int32_t& RunningAnswer();

inline constexpr std::int32_t kActorSlots = 16;
void fn_SetActorSlot(ObjRef cinematic, ObjRef actor, std::int32_t slot);
void fnv_GetSlotPosition(ObjRef cinematic, MATH_Vector* out, std::int32_t slot);
void fni_HasPlayed(ObjRef cinematic, std::int32_t* out);

} // namespace scripts::Cinematic
