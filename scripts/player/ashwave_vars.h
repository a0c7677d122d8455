// Handles of the Ashwave object's variables and the keys of its objects.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/ashwave_model.h"

namespace scripts::Ashwave
{
inline constexpr std::uint32_t kRingTemplateKey = 0x0E00101A;
inline constexpr std::uint32_t kCoreKey = 0x0E00101B;

inline constexpr auto mf_Ramp1End = VarOf<float>(kVars, "mf_Ramp1End");
inline constexpr auto mf_CoreScale = VarOf<float>(kVars, "mf_CoreScale");
inline constexpr auto mi_Ramp2Reverse = VarOf<std::int32_t>(kVars, "mi_Ramp2Reverse");
inline constexpr auto mi_Ramp1Reverse = VarOf<std::int32_t>(kVars, "mi_Ramp1Reverse");
inline constexpr auto mi_HitParam = VarOf<std::int32_t>(kVars, "mi_HitParam");
inline constexpr Var<std::uint32_t> kRings[] = {
    VarOf<std::uint32_t>(kVars, "mo_Ring0"), VarOf<std::uint32_t>(kVars, "mo_Ring1"),
    VarOf<std::uint32_t>(kVars, "mo_Ring2"), VarOf<std::uint32_t>(kVars, "mo_Ring3"),
    VarOf<std::uint32_t>(kVars, "mo_Ring4"),
};
inline constexpr Var<float> kRingScales[] = {
    VarOf<float>(kVars, "mf_Ring0Scale"), VarOf<float>(kVars, "mf_Ring1Scale"), VarOf<float>(kVars, "mf_Ring2Scale"),
    VarOf<float>(kVars, "mf_Ring3Scale"), VarOf<float>(kVars, "mf_Ring4Scale"),
};
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
inline constexpr auto mf_Ramp2Start = VarOf<float>(kVars, "mf_Ramp2Start");
inline constexpr auto mf_DurationFlag = VarOf<float>(kVars, "mf_DurationFlag");
inline constexpr auto mv_ScreenPos = VarOf<MATH_Vector>(kVars, "mv_ScreenPos");
inline constexpr auto mf_Ramp2End = VarOf<float>(kVars, "mf_Ramp2End");
inline constexpr auto mf_HitParam2 = VarOf<float>(kVars, "mf_HitParam2");
inline constexpr auto mf_Ramp1Amplitude = VarOf<float>(kVars, "mf_Ramp1Amplitude");
inline constexpr auto mf_Duration = VarOf<float>(kVars, "mf_Duration");
inline constexpr auto mi_HitFlags = VarOf<std::int32_t>(kVars, "mi_HitFlags");
inline constexpr auto mf_Ramp1Start = VarOf<float>(kVars, "mf_Ramp1Start");
inline constexpr auto mf_Clock = VarOf<float>(kVars, "mf_Clock");
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount");
inline constexpr auto mao_HitObjects = RunOf<std::uint32_t>(kVars, "mao_HitObjects");
inline constexpr auto mo_Owner = VarOf<std::uint32_t>(kVars, "mo_Owner");
inline constexpr auto mf_Ramp2Amplitude = VarOf<float>(kVars, "mf_Ramp2Amplitude");
} // namespace scripts::Ashwave
