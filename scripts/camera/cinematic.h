// The cinematic's procedures that other models call. stand-in: the rest of the cinematic model is not built
// yet: its start and its stop log what they are handed in the stand-ins' log (talvan_calllog.h) while a
// test records, whether the cinematic has played is its int at byte 1172, and the interface object's hold is
// what a test set (0 at first).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cinematic
{

// Whether a cinematic runs: the interface object counts them.
void fni_IsCinematicRunning(ObjRef global, std::int32_t* out);
// One more running cinematic; one less, never below 0.
void fn_RaiseRunningCount(ObjRef global);
void fn_LowerRunningCount(ObjRef global);
// Started by the requester (none: by a message), stopped. Stand-ins: they log their calls.
void fn_Start(ObjRef cinematic, ObjRef requester);
void fn_Stop(ObjRef cinematic);

inline constexpr std::int32_t kActorSlots = 16;
// The actor in slot 0 to 15; an index above 15 is reported and stores nothing.
void fn_SetActor(ObjRef cinematic, ObjRef actor, std::int32_t index);
// Where the slot's place marker stands.
void fnv_GetActorPlacePosition(ObjRef cinematic, MATH_Vector* out, std::int32_t index);
void fni_HasPlayed(ObjRef cinematic, std::int32_t* out);
// A cinematic of play mode 5, 6 or 7 made ready to play again after an insert: its flags cleared, its record
// value 65, its event tracks reset and its matrices refreshed. Other modes stay ended.
void fn_Rearm(ObjRef cinematic);
void fnf_GetFieldOfView(ObjRef cinematic, float* out);
// The interface object's hold value: no thrower starts a throw while it is not 0.
void fni_GetHold(ObjRef global, std::int32_t* out);
void SetHold(std::int32_t value);

} // namespace scripts::Cinematic
