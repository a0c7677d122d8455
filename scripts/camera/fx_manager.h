// The feedback manager: gameplay events become camera shakes, pad rumble requests, a hit tint of the
// screen, white flashes with a teleport of the main actor, particle bursts, rings and timed pushes. Every
// procedure takes the manager object first.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::FX_Manager
{

// The feedback object.
inline constexpr std::uint32_t kObjectKey = 0x320031FA;

// Registered functions.
int bhv_init();
int bhv_main();
int bhv_release();
int bhv_rewind_watch();

// Mode 1 queues a request (an eleventh is dropped), mode 0 extends the hold, mode 2 does both; a request
// shorter than a frame still lasts one.
void fn_Rumble_Add(ObjRef manager, std::int32_t mode, float duration, float strength, float overlap);
void fn_Rumble_Clear(ObjRef manager);
// The queued requests' sum: the first at full strength, each later one less its overlap, each term
// rounded to the nearest integer (ties to even).
void fni_Rumble_GetStrength(ObjRef manager, std::int32_t* out);
void fnb_Rumble_IsHeld(ObjRef manager, std::int32_t* out);
// The frame's rumble: the pad output (empty on this platform), then the requests counted down.
void fn_Rumble_Apply(ObjRef manager);
void fn_Rumble_Update(ObjRef manager);
// The request arrays, the count and the hold cleared.
void fn_Reset(ObjRef manager);

// The pushes of the model's data move their objects in world axes.
void fn_Push_Update(ObjRef manager);

// The hit reaction: a camera shake of the shake vector, a rumble of the rumble vector (its x the mode,
// its integer part), and the tint of the mode (-1 stops it) at the shake's y.
void fn_Hit(ObjRef manager, const MATH_Vector& shake, const MATH_Vector& rumble, std::int32_t tintMode);
// Asks the camera (when it has an AI) for an extended shake: message 115 with the two vectors.
void fn_Camera_Shake(ObjRef manager, ObjRef camera, float duration, float p1, float p2, float d1, float d2, float d3);

// Mode 0 is a white flash of 0.4 s, any other a reddish darkening of 0.1 s; an amount not above 0 only
// clears the tint flag.
void fn_HitTint_Start(ObjRef manager, float amount, std::int32_t mode);
void fn_HitTint_Step(ObjRef manager);
void fn_HitTint_Update(ObjRef manager);
void fn_HitTint_Stop(ObjRef manager);

// One message of the manager's queue.
void fn_HandleMessage(ObjRef manager, const AI_Message& message);

} // namespace scripts::FX_Manager
