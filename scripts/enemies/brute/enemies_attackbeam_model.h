// The description of the attack beam: a long thin zone that grows out of its object, holds and shrinks.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Enemies_AttackBeam
{

// The first three keys are placed in the model's tables below; kUpdateKey is not, because the
// update runs only between a start and the end of a stop.
inline constexpr std::uint32_t kMessagesKey = 0x13018e19;
inline constexpr std::uint32_t kInitKey = 0x13018e1c;
inline constexpr std::uint32_t kAutoStartKey = 0x13018e1d;
inline constexpr std::uint32_t kUpdateKey = 0x13018e21;

// The most objects one run can hurt. It sizes mao_HitList, so a new value moves every offset after
// that row and changes kBlockSize.
inline constexpr std::uint32_t kHitCap = 4;
inline constexpr std::uint32_t kTimeFactorObjects = 4;

// The last column is a variable's starting value as raw bits, which is why the float defaults go
// through std::bit_cast while the whole numbers stand as they are. Written plainly, a float would
// be converted to an integer and 0.5 would become 0.
inline constexpr VarRow kVars[] = {
    {"mi_PlayerHit", type::Int, 0},
    {"mf_Shrink_Timer", type::Float, 4},
    {"mf_Grow_Timer", type::Float, 8},
    {"mf_Hold_Timer", type::Float, 12},
    {"mb_Stopping", type::Int, 16},
    {"mf_Extent", type::Float, 20},
    {"mf_Grow_Duration", type::Float, 24, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.5f)},
    {"mf_Hold_Duration", type::Float, 28, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
    {"mf_Shrink_Duration", type::Float, 32, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.5f)},
    {"mf_Length", type::Float, 36, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(6.0f)},
    {"mi_Hit_HurtKind", type::Int, 40, Storage::Scalar, 1, 0, 4},
    {"mi_Hit_Power", type::Int, 44, Storage::Scalar, 1, 0, 2},
    {"mi_Hit_Strength", type::Int, 48, Storage::Scalar, 1, 0, 10},
    {"mi_TipHit_HurtKind", type::Int, 52, Storage::Scalar, 1, 0, 5},
    {"mi_TipHit_Power", type::Int, 56, Storage::Scalar, 1, 0, 3},
    {"mi_TipHit_Strength", type::Int, 60, Storage::Scalar, 1, 0, 20},
    {"mao_HitList", type::Object, 64, Storage::AiArray, kHitCap},
    {"mi_HitCount", type::Int, 84},
    {"mb_AutoStart", type::Int, 88},
    {"mo_Emitter_A", type::Object, 92},
    {"mo_Emitter_B", type::Object, 96},
    {"mo_Visual", type::Object, 100},
    {"mo_FX", type::Object, 104},
    {"mf_PlayerHit_Time", type::Float, 108},
    {"mao_TimeFactorObjects", type::Object, 112, Storage::AiArray, kTimeFactorObjects},
};
// An array takes one word more than its elements: the hit list runs from 64 to 64 + 4 + 4 x 4 =
// 84, where mi_HitCount starts, and the last array from 112 to 132.
inline constexpr std::uint32_t kBlockSize = 132;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start (110) and stop (111), one message a run (track 0)"},
    {kInitKey, "receives messages, takes the visual's effect channel (event 5)"},
    {kAutoStartKey, "starts itself when asked to (event 4)"},
    {kUpdateKey, "grows, holds, shrinks and hits (track 2)"},
};

// Position gives the number: messages are read on track 0, the auto start is event 4 and the
// set-up event 5.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_AttackBeam",
    .key = kOwnKeyFirst + 0x8A3,
    .variablesKey = kOwnVariablesFirst + 0x8A3,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kAutoStartKey, kInitKey, 0}},
};

// 1 once the main actor has been hit in this run; both the start and the end of a run put it back
// to 0.
inline constexpr auto mi_PlayerHit = VarOf<std::int32_t>(kVars, "mi_PlayerHit");
// Loaded by a stop only, so a beam that was never stopped goes from its hold to waiting at full
// length.
inline constexpr auto mf_Shrink_Timer = VarOf<float>(kVars, "mf_Shrink_Timer");
inline constexpr auto mf_Grow_Timer = VarOf<float>(kVars, "mf_Grow_Timer");
inline constexpr auto mf_Hold_Timer = VarOf<float>(kVars, "mf_Hold_Timer");
// Set by a stop and read only when all three timers have run out, where it selects the end of the
// run over the wait.
inline constexpr auto mb_Stopping = VarOf<std::int32_t>(kVars, "mb_Stopping");
// The share of the length reached, 0 to 1. The growth writes it, the hold and the shrink scale by
// it, and it returns to 0 at the end.
inline constexpr auto mf_Extent = VarOf<float>(kVars, "mf_Extent");
inline constexpr auto mf_Grow_Duration = VarOf<float>(kVars, "mf_Grow_Duration");
inline constexpr auto mf_Hold_Duration = VarOf<float>(kVars, "mf_Hold_Duration");
inline constexpr auto mf_Shrink_Duration = VarOf<float>(kVars, "mf_Shrink_Duration");
// The visual's Z scale at full growth. Zone 3 gets three times this as its Y size, so a new length
// changes both.
inline constexpr auto mf_Length = VarOf<float>(kVars, "mf_Length");
inline constexpr auto mi_Hit_HurtKind = VarOf<std::int32_t>(kVars, "mi_Hit_HurtKind");
inline constexpr auto mi_Hit_Power = VarOf<std::int32_t>(kVars, "mi_Hit_Power");
inline constexpr auto mi_Hit_Strength = VarOf<std::int32_t>(kVars, "mi_Hit_Strength");
// The three tip values replace the plain hit values when the main actor is struck near the beam's
// far end.
inline constexpr auto mi_TipHit_HurtKind = VarOf<std::int32_t>(kVars, "mi_TipHit_HurtKind");
inline constexpr auto mi_TipHit_Power = VarOf<std::int32_t>(kVars, "mi_TipHit_Power");
inline constexpr auto mi_TipHit_Strength = VarOf<std::int32_t>(kVars, "mi_TipHit_Strength");
inline constexpr auto mao_HitList = ArrayOf<std::uint32_t>(kVars, "mao_HitList");
// How many entries of mao_HitList count, from the front. The two are cleared together.
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount");
inline constexpr auto mb_AutoStart = VarOf<std::int32_t>(kVars, "mb_AutoStart");
inline constexpr auto mo_Emitter_A = VarOf<std::uint32_t>(kVars, "mo_Emitter_A");
inline constexpr auto mo_Emitter_B = VarOf<std::uint32_t>(kVars, "mo_Emitter_B");
inline constexpr auto mo_Visual = VarOf<std::uint32_t>(kVars, "mo_Visual");
// Filled by bhv_Init from the visual, so it is derived and not a setting.
inline constexpr auto mo_FX = VarOf<std::uint32_t>(kVars, "mo_FX");
inline constexpr auto mf_PlayerHit_Time = VarOf<float>(kVars, "mf_PlayerHit_Time");
inline constexpr auto mao_TimeFactorObjects = ArrayOf<std::uint32_t>(kVars, "mao_TimeFactorObjects");

} // namespace scripts::Enemies_AttackBeam
