// The player's variables of the time powers, the gauge, the dash blur and the Ashwave charge
// (mb_TimePowerOn is with the fight's).
#pragma once

#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{

inline constexpr auto mb_UnlimitedPower = VarOf<std::int32_t>(kVars, "mb_UnlimitedPower");
inline constexpr auto mi_SlowMotionMode = VarOf<std::int32_t>(kVars, "mi_SlowMotionMode");
inline constexpr auto mf_SlowMotionTimeScale = VarOf<float>(kVars, "mf_SlowMotionTimeScale");
inline constexpr auto mf_SlowMotionPlayerFactor = VarOf<float>(kVars, "mf_SlowMotionPlayerFactor");
inline constexpr auto mf_SlowMotionElapsed = VarOf<float>(kVars, "mf_SlowMotionElapsed");
inline constexpr auto mf_SlowMotionDuration = VarOf<float>(kVars, "mf_SlowMotionDuration");
inline constexpr auto mf_SlowMotionScaleRate = VarOf<float>(kVars, "mf_SlowMotionScaleRate");
inline constexpr auto mf_SlowMotionFactorRate = VarOf<float>(kVars, "mf_SlowMotionFactorRate");
inline constexpr auto mf_SlowMotionMinScale = VarOf<float>(kVars, "mf_SlowMotionMinScale");
inline constexpr auto mf_SlowMotionFactorLimit = VarOf<float>(kVars, "mf_SlowMotionFactorLimit");
inline constexpr auto mi_SlowMotionEffect = VarOf<std::int32_t>(kVars, "mi_SlowMotionEffect");
inline constexpr auto mi_TimePowerEffect = VarOf<std::int32_t>(kVars, "mi_TimePowerEffect");
inline constexpr auto mf_TimePowerTimeScale = VarOf<float>(kVars, "mf_TimePowerTimeScale");
inline constexpr auto mf_TimePowerPlayerFactor = VarOf<float>(kVars, "mf_TimePowerPlayerFactor");
inline constexpr auto mf_TimePowerElapsed = VarOf<float>(kVars, "mf_TimePowerElapsed");
inline constexpr auto mf_TimePowerDuration = VarOf<float>(kVars, "mf_TimePowerDuration");
inline constexpr auto mf_TimePowerScaleRate = VarOf<float>(kVars, "mf_TimePowerScaleRate");
inline constexpr auto mf_TimePowerFactorRateUp = VarOf<float>(kVars, "mf_TimePowerFactorRateUp");
inline constexpr auto mf_TimePowerFactorRateDown = VarOf<float>(kVars, "mf_TimePowerFactorRateDown");
inline constexpr auto mf_TimePowerMinScale = VarOf<float>(kVars, "mf_TimePowerMinScale");
inline constexpr auto mf_TimePowerFactorLimit = VarOf<float>(kVars, "mf_TimePowerFactorLimit");
inline constexpr auto mf_TimePowerPressTime = VarOf<float>(kVars, "mf_TimePowerPressTime");
inline constexpr auto mp_BehaviourBeforeRewind = VarOf<std::uint32_t>(kVars, "mp_BehaviourBeforeRewind");
inline constexpr auto mp_RewindBehaviour = VarOf<std::uint32_t>(kVars, "mp_RewindBehaviour");
inline constexpr auto mf_BlurIntensity = VarOf<float>(kVars, "mf_BlurIntensity");
inline constexpr auto mo_BlurObject2 = VarOf<std::uint32_t>(kVars, "mo_BlurObject2");
inline constexpr auto mb_StrandActive = VarOf<std::int32_t>(kVars, "mb_StrandActive");
inline constexpr auto mi_ChargeLevel = VarOf<std::int32_t>(kVars, "mi_ChargeLevel");
inline constexpr auto mb_ReleaseAtStepEnd = VarOf<std::int32_t>(kVars, "mb_ReleaseAtStepEnd");
inline constexpr auto mf_ChargeStepTime = VarOf<float>(kVars, "mf_ChargeStepTime");
inline constexpr auto mf_ChargeStartTime = VarOf<float>(kVars, "mf_ChargeStartTime");
inline constexpr auto mo_WaveObject = VarOf<std::uint32_t>(kVars, "mo_WaveObject");
inline constexpr auto mf_WaveTime = VarOf<float>(kVars, "mf_WaveTime");
inline constexpr auto mf_WaveLevelScale = VarOf<float>(kVars, "mf_WaveLevelScale");
inline constexpr auto mf_WaveBaseScale = VarOf<float>(kVars, "mf_WaveBaseScale");
inline constexpr auto mi_WaveValueL1 = VarOf<std::int32_t>(kVars, "mi_WaveValueL1");
inline constexpr auto mi_WaveValueL2 = VarOf<std::int32_t>(kVars, "mi_WaveValueL2");
inline constexpr auto mi_WaveValueL3 = VarOf<std::int32_t>(kVars, "mi_WaveValueL3");

} // namespace scripts::Talvan
