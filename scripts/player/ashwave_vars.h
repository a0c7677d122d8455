// Handles of the Ashwave object's variables and the keys of its objects.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/ashwave_model.h"

namespace scripts::Ashwave
{
// The object under this key serves as ring 0 of a wave and is the source of the other four.
inline constexpr std::uint32_t kRingTemplateKey = 0x0E00101A;
inline constexpr std::uint32_t kCoreKey = 0x0E00101B;

// Each handle gives its row's name and its index in kVars. A row inserted or moved there shifts
// the indices after it, and these must follow.
inline constexpr auto mf_Ramp1End = VarOf<float>(kVars, "mf_Ramp1End", 0);
inline constexpr auto mf_CoreScale = VarOf<float>(kVars, "mf_CoreScale", 1);
inline constexpr auto mi_Ramp2Reverse = VarOf<std::int32_t>(kVars, "mi_Ramp2Reverse", 2);
inline constexpr auto mi_Ramp1Reverse = VarOf<std::int32_t>(kVars, "mi_Ramp1Reverse", 3);
inline constexpr auto mi_HitParam = VarOf<std::int32_t>(kVars, "mi_HitParam", 4);
// The indices jump from 7 to 9 and 11 because scale rows lie between the ring rows. The order also
// sets the collapse's timing: ring 4 starts first at 0.07 s, ring 0 last at 0.35 s.
inline constexpr Var<std::uint32_t> kRings[] = {
    VarOf<std::uint32_t>(kVars, "mo_Ring0", 5),  VarOf<std::uint32_t>(kVars, "mo_Ring1", 6),
    VarOf<std::uint32_t>(kVars, "mo_Ring2", 7),  VarOf<std::uint32_t>(kVars, "mo_Ring3", 9),
    VarOf<std::uint32_t>(kVars, "mo_Ring4", 11),
};
// Runs parallel to kRings: bhv_Start gives ring i the scale at i.
inline constexpr Var<float> kRingScales[] = {
    VarOf<float>(kVars, "mf_Ring0Scale", 8),  VarOf<float>(kVars, "mf_Ring1Scale", 10),
    VarOf<float>(kVars, "mf_Ring2Scale", 12), VarOf<float>(kVars, "mf_Ring3Scale", 13),
    VarOf<float>(kVars, "mf_Ring4Scale", 16),
};
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode", 14);
inline constexpr auto mf_Ramp2Start = VarOf<float>(kVars, "mf_Ramp2Start", 15);
// A yes or no kept as a float; bhv_Expand only asks whether it differs from 0.
inline constexpr auto mf_DurationFlag = VarOf<float>(kVars, "mf_DurationFlag", 17);
inline constexpr auto mv_ScreenPos = VarOf<MATH_Vector>(kVars, "mv_ScreenPos", 18);
inline constexpr auto mf_Ramp2End = VarOf<float>(kVars, "mf_Ramp2End", 19);
// The damage lost for each unit of distance from the centre.
inline constexpr auto mf_HitParam2 = VarOf<float>(kVars, "mf_HitParam2", 20);
inline constexpr auto mf_Ramp1Amplitude = VarOf<float>(kVars, "mf_Ramp1Amplitude", 21);
inline constexpr auto mf_Duration = VarOf<float>(kVars, "mf_Duration", 22);
// Here -1 means that the wave hits nothing; other values are passed on in the hit message.
inline constexpr auto mi_HitFlags = VarOf<std::int32_t>(kVars, "mi_HitFlags", 23);
inline constexpr auto mf_Ramp1Start = VarOf<float>(kVars, "mf_Ramp1Start", 24);
inline constexpr auto mf_Clock = VarOf<float>(kVars, "mf_Clock", 25);
// Also the index of the next free slot in mao_HitObjects.
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount", 26);
inline constexpr auto mao_HitObjects = RunOf<std::uint32_t>(kVars, "mao_HitObjects", 27);
inline constexpr auto mo_Owner = VarOf<std::uint32_t>(kVars, "mo_Owner", 28);
// The level at which an unreversed fade begins.
inline constexpr auto mf_Ramp2Amplitude = VarOf<float>(kVars, "mf_Ramp2Amplitude", 29);
} // namespace scripts::Ashwave
