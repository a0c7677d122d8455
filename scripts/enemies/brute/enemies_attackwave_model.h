// The description of the attack wave: a zone that expands from its object to a radius.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Enemies_AttackWave
{

// Lays out the attack wave's variable block and binds its behaviours to the engine's slots, as
// compile-time tables. The rows of kVars fix each variable's offset and default, the accessors at
// the end find their row by its name, and kModel gathers the tables under the model's keys. The
// start behaviour sits in event 4; the update fills no slot of the model's data, so it has to be
// put on its track at run time.
inline constexpr std::uint32_t kStartKey = 0x130172c5;
inline constexpr std::uint32_t kUpdateKey = 0x130172ca;

// Length of the hit list, and with it part of the layout: a larger cap moves mi_WaveHitCount,
// mo_WaveFX and the block's end.
inline constexpr std::uint32_t kHitCap = 10;

// The default column holds raw 32-bit words, so floats go in through bit_cast (1.0f as 0x3f800000)
// and integers as they are. The hit list at 44 takes 44 bytes up to 88, one word more than its ten
// 4-byte refs.
inline constexpr VarRow kVars[] = {
    {"mf_Wave_Timer", type::Float, 0},
    {"mf_Wave_Duration", type::Float, 4, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
    {"mf_Wave_Radius", type::Float, 8, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(5.0f)},
    {"mi_WaveHit_HurtKind", type::Int, 12, Storage::Scalar, 1, 0, 4},
    {"mi_WaveHit_Power", type::Int, 16, Storage::Scalar, 1, 0, 2},
    {"mi_WaveHit_PowerOuter", type::Int, 20, Storage::Scalar, 1, 0, 1},
    {"mi_MinDamage", type::Int, 24, Storage::Scalar, 1, 0, 5},
    {"mi_MaxDamage", type::Int, 28, Storage::Scalar, 1, 0, 20},
    {"mi_PlayerMinDamage", type::Int, 32, Storage::Scalar, 1, 0, 10},
    {"mi_PlayerMaxDamage", type::Int, 36, Storage::Scalar, 1, 0, 30},
    {"mb_NoRayCheck", type::Int, 40},
    {"mao_WaveHitList", type::Object, 44, Storage::AiArray, kHitCap},
    {"mi_WaveHitCount", type::Int, 88},
    {"mo_WaveFX", type::Object, 92},
};
inline constexpr std::uint32_t kBlockSize = 96;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "opens the zone and starts the growth, or waits (event 4)"},
    {kUpdateKey, "grows and hits, then removes itself (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Enemies_AttackWave",
    .key = kOwnKeyFirst + 0x8A4,
    .variablesKey = kOwnVariablesFirst + 0x8A4,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, 0, 0}},
};

inline constexpr auto mf_Wave_Timer = VarOf<float>(kVars, "mf_Wave_Timer");
inline constexpr auto mf_Wave_Duration = VarOf<float>(kVars, "mf_Wave_Duration");
inline constexpr auto mf_Wave_Radius = VarOf<float>(kVars, "mf_Wave_Radius");
inline constexpr auto mi_WaveHit_HurtKind = VarOf<std::int32_t>(kVars, "mi_WaveHit_HurtKind");
inline constexpr auto mi_WaveHit_Power = VarOf<std::int32_t>(kVars, "mi_WaveHit_Power");
inline constexpr auto mi_WaveHit_PowerOuter = VarOf<std::int32_t>(kVars, "mi_WaveHit_PowerOuter");
inline constexpr auto mi_MinDamage = VarOf<std::int32_t>(kVars, "mi_MinDamage");
inline constexpr auto mi_MaxDamage = VarOf<std::int32_t>(kVars, "mi_MaxDamage");
inline constexpr auto mi_PlayerMinDamage = VarOf<std::int32_t>(kVars, "mi_PlayerMinDamage");
inline constexpr auto mi_PlayerMaxDamage = VarOf<std::int32_t>(kVars, "mi_PlayerMaxDamage");
inline constexpr auto mb_NoRayCheck = VarOf<std::int32_t>(kVars, "mb_NoRayCheck");
inline constexpr auto mao_WaveHitList = ArrayOf<std::uint32_t>(kVars, "mao_WaveHitList");
inline constexpr auto mi_WaveHitCount = VarOf<std::int32_t>(kVars, "mi_WaveHitCount");
inline constexpr auto mo_WaveFX = VarOf<std::uint32_t>(kVars, "mo_WaveFX");

} // namespace scripts::Enemies_AttackWave
