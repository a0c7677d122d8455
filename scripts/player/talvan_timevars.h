// The player's variables of the time powers, the gauge, the dash blur and the Ashwave charge
// (mb_TimePowerOn is with the fight's).
#pragma once

#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{

// The type in each entry is the type Get and Set work with for that variable, so changing it here
// changes it for every user of the name. The numbers differ from entry to entry; give a new
// variable its own.
inline constexpr auto mb_UnlimitedPower = VarOf<std::int32_t>(kVars, "mb_UnlimitedPower", 560);
inline constexpr auto mi_SlowMotionMode = VarOf<std::int32_t>(kVars, "mi_SlowMotionMode", 494);
// Scale and factor are separate floats, the form in which ApplyRamp takes its scaleVar and
// factorVar.
inline constexpr auto mf_SlowMotionTimeScale = VarOf<float>(kVars, "mf_SlowMotionTimeScale", 568);
inline constexpr auto mf_SlowMotionPlayerFactor = VarOf<float>(kVars, "mf_SlowMotionPlayerFactor", 569);
inline constexpr auto mf_SlowMotionElapsed = VarOf<float>(kVars, "mf_SlowMotionElapsed", 393);
inline constexpr auto mf_SlowMotionDuration = VarOf<float>(kVars, "mf_SlowMotionDuration", 480);
inline constexpr auto mf_SlowMotionScaleRate = VarOf<float>(kVars, "mf_SlowMotionScaleRate", 428);
inline constexpr auto mf_SlowMotionFactorRate = VarOf<float>(kVars, "mf_SlowMotionFactorRate", 444);
inline constexpr auto mf_SlowMotionMinScale = VarOf<float>(kVars, "mf_SlowMotionMinScale", 532);
inline constexpr auto mf_SlowMotionFactorLimit = VarOf<float>(kVars, "mf_SlowMotionFactorLimit", 405);
// Has the type EndPowerEffect takes for a stored effect id; that function treats 0 and below as no
// effect, and writes -1 after deleting one.
inline constexpr auto mi_SlowMotionEffect = VarOf<std::int32_t>(kVars, "mi_SlowMotionEffect", 420);
inline constexpr auto mi_TimePowerEffect = VarOf<std::int32_t>(kVars, "mi_TimePowerEffect", 518);
// bhv_TimePowerStart_OnEnter stores 0.1 here and hands it to the clock; bhv_TimePowerStart stores
// 1 again when the power is allowed.
inline constexpr auto mf_TimePowerTimeScale = VarOf<float>(kVars, "mf_TimePowerTimeScale", 533);
// Set to 10 by bhv_TimePowerStart_OnEnter, which reads it back for both the effect object and the
// player. bhv_TimePowerStart leaves it alone, so it is not reset together with the scale.
inline constexpr auto mf_TimePowerPlayerFactor = VarOf<float>(kVars, "mf_TimePowerPlayerFactor", 456);
// Zeroed in the same branch that records the start time, so the power begins counting from
// nothing; a refusal leaves the old value.
inline constexpr auto mf_TimePowerElapsed = VarOf<float>(kVars, "mf_TimePowerElapsed", 519);
inline constexpr auto mf_TimePowerDuration = VarOf<float>(kVars, "mf_TimePowerDuration", 481);
inline constexpr auto mf_TimePowerScaleRate = VarOf<float>(kVars, "mf_TimePowerScaleRate", 406);
inline constexpr auto mf_TimePowerFactorRateUp = VarOf<float>(kVars, "mf_TimePowerFactorRateUp", 534);
inline constexpr auto mf_TimePowerFactorRateDown = VarOf<float>(kVars, "mf_TimePowerFactorRateDown", 376);
inline constexpr auto mf_TimePowerMinScale = VarOf<float>(kVars, "mf_TimePowerMinScale", 497);
inline constexpr auto mf_TimePowerFactorLimit = VarOf<float>(kVars, "mf_TimePowerFactorLimit", 445);
inline constexpr auto mf_TimePowerPressTime = VarOf<float>(kVars, "mf_TimePowerPressTime", 470);
// This and the next one are kept as 32-bit unsigned values, not as native pointers, so they cannot
// be dereferenced directly.
inline constexpr auto mp_BehaviourBeforeRewind = VarOf<std::uint32_t>(kVars, "mp_BehaviourBeforeRewind", 526);
inline constexpr auto mp_RewindBehaviour = VarOf<std::uint32_t>(kVars, "mp_RewindBehaviour", 423);
inline constexpr auto mf_BlurIntensity = VarOf<float>(kVars, "mf_BlurIntensity", 559);
// Object variables are 32-bit values too, the width in which fnb_KickTouchedObjects holds its
// objects before ObjectOf turns each into a pointer.
inline constexpr auto mo_BlurObject2 = VarOf<std::uint32_t>(kVars, "mo_BlurObject2", 561);
inline constexpr auto mb_StrandActive = VarOf<std::int32_t>(kVars, "mb_StrandActive", 150);
inline constexpr auto mi_ChargeLevel = VarOf<std::int32_t>(kVars, "mi_ChargeLevel", 289);
inline constexpr auto mb_ReleaseAtStepEnd = VarOf<std::int32_t>(kVars, "mb_ReleaseAtStepEnd", 288);
inline constexpr auto mf_ChargeStepTime = VarOf<float>(kVars, "mf_ChargeStepTime", 337);
inline constexpr auto mf_ChargeStartTime = VarOf<float>(kVars, "mf_ChargeStartTime", 175);
inline constexpr auto mo_WaveObject = VarOf<std::uint32_t>(kVars, "mo_WaveObject", 471);
inline constexpr auto mf_WaveTime = VarOf<float>(kVars, "mf_WaveTime", 482);
inline constexpr auto mf_WaveLevelScale = VarOf<float>(kVars, "mf_WaveLevelScale", 578);
inline constexpr auto mf_WaveBaseScale = VarOf<float>(kVars, "mf_WaveBaseScale", 472);
// The three values are separate variables rather than elements of one array, so a level has to be
// mapped to its variable by a branch and cannot serve as an index.
inline constexpr auto mi_WaveValueL1 = VarOf<std::int32_t>(kVars, "mi_WaveValueL1", 579);
inline constexpr auto mi_WaveValueL2 = VarOf<std::int32_t>(kVars, "mi_WaveValueL2", 360);
inline constexpr auto mi_WaveValueL3 = VarOf<std::int32_t>(kVars, "mi_WaveValueL3", 377);

} // namespace scripts::Talvan
