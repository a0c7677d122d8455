// The player's powers over time and what pays for them: the upgrades that unlock them, the gauge of power
// units, slow motion, the time power, the rewind's entry and end, and the dash blur the time power fades.
// fn_RefillPower, fn_EmptyPower, fn_StopTimeEffectsForHurt, fn_StopTimeEffectsForEvent, fn_UpdatePowerMax and
// fn_GetUpgradeCount are declared with the player's procedures (talvan.h), fn_IsTimePowerOn with the
// fight's (talvan_fight.h).
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Upgrades: one more (nothing at 9); levels 4, 6 and 8 add a power slot, refill and tell the interface.
void fn_Upgrade(ObjRef actor);
void fn_HasRewind(ObjRef actor, std::int32_t* out);
void fn_HasSlowDown(ObjRef actor, std::int32_t* out);
void fn_HasFastForward(ObjRef actor, std::int32_t* out);
// 3 above level 8, 2 above 6, 1 above 2, else 0.
void fn_GetShockWaveLevel(ObjRef actor, std::int32_t* out);
// The answer zeroed, then i1 1 when a rewind may start now, i2 1 when only an empty gauge prevents it.
void fn_QueryRewind(ObjRef actor, AI_Message* answer);

// The gauge: never below 0 nor above the maximum; with unlimited power nothing is spent.
std::int32_t fn_GetPower(ObjRef actor, std::int32_t* out);
void fn_SpendPower(ObjRef actor, std::int32_t units, std::int32_t interfaceCode);
void fn_AddPower(ObjRef actor, std::int32_t units);
void fn_IsSlowMotionOn(ObjRef actor, std::int32_t* out);
// Elapsed over duration (0 for a duration of 0).
void fn_GetSlowMotionProgress(ObjRef actor, float* out);
void fn_GetTimePowerProgress(ObjRef actor, float* out);

// The pad's time input, every frame: the gravity of slow motion, the rewind (button 4 held), slow motion (a
// tap of button 4); then the time power and the Ashwave hold (button 4 with button 5 in the fight).
void fn_HandleTimeInput(ObjRef actor);
void fn_HandleTimePowerInput(ObjRef actor);

// Slow motion: started in a mode (the pad's is 1), ramped each frame, stopped (the ownership given back,
// scale and factor 1) and ended by itself.
void fn_StartSlowMotion(ObjRef actor, std::int32_t mode);
void fn_UpdateSlowMotion(ObjRef actor);
void fn_StopSlowMotion(ObjRef actor, std::int32_t skipVolumeFade, std::int32_t deleteEffect);
void fn_EndSlowMotion(ObjRef actor);
void fn_SendSlowMotionEnd(ObjRef actor);
// The time power, from the fight's state 10: started, ramped each frame, stopped (scale and factor 1) and
// ended (with recover, back into the fight with action 650).
void fn_StartTimePower(ObjRef actor);
void fn_UpdateTimePower(ObjRef actor);
void fn_StopTimePower(ObjRef actor, std::int32_t deleteEffect);
void fn_EndTimePower(ObjRef actor, std::int32_t recover);
void fn_StartAshwave(ObjRef actor);
// Both powers back to idle without messages or effects.
void fn_ResetTimeEffects(ObjRef actor);
void fn_ShowSlowMotionRefused(ObjRef actor);
void fn_ShowTimePowerRefused(ObjRef actor);

// The rewind: out 1 when it was granted and its behaviour forced on track 2; its end puts the player back.
void fn_TryStartRewind(ObjRef actor, std::int32_t* out);
void fn_EndRewind(ObjRef actor);

// The dash blur on the four blur objects: faded by twice the frame time each frame, or off at once.
void fn_FadeBlur(ObjRef actor);
void fn_ResetBlur(ObjRef actor);

} // namespace scripts::Talvan
