// stand-in: the cinematic model is not built yet. Raising the running-cinematics count and the camera's take-over log what they
// are handed in the stand-ins' log (talvan_calllog.h) while a test records; the actor-slot store logs its calls
// there too and refuses a slot outside 0 to 15 with a diagnostic; a slot's marker stands at the origin; whether
// the cinematic has played is its int at byte 1172; the interface object's hold is what a test set (0 at
// first).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cinematic
{

// Whether a cinematic runs: the interface object counts them.
void fni_IsCinematicRunning(ObjRef global, std::int32_t* out);
// The interface object counts one more running cinematic.
void fn_RaiseRunningCount(ObjRef interface);
// The camera takes over for the cinematic object with its target, in mode 2 or 3.
void fn_TakeOver(ObjRef camera, ObjRef cinematic, ObjRef target, std::int32_t mode);

inline constexpr std::int32_t kActorSlots = 16;
void fn_SetActorSlot(ObjRef cinematic, ObjRef actor, std::int32_t slot);
void fnv_GetSlotPosition(ObjRef cinematic, MATH_Vector* out, std::int32_t slot);
void fni_HasPlayed(ObjRef cinematic, std::int32_t* out);
void fnf_GetFieldOfView(ObjRef cinematic, float* out);
// The interface object's hold value: no thrower starts a throw while it is not 0.
void fni_GetHold(ObjRef global, std::int32_t* out);
void SetHold(std::int32_t value);

} // namespace scripts::Cinematic
