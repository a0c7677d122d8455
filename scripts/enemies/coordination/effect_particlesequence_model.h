// The description of the particle sequence: up to ten particle generators started one after the other
// after their own delays, the first with a camera shake and a rumble.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Effect_ParticleSequence
{

inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x163;
inline constexpr std::uint32_t kMessagesKey = 0x700000B8;
inline constexpr std::uint32_t kInitKey = 0x700000BB;
// In neither table of kModel; Start puts it on track 4 and the save looks for it there.
inline constexpr std::uint32_t kFrameKey = 0x700000BC;
inline constexpr std::uint32_t kSaveStateKey = 0x32035ABB;
inline constexpr std::uint32_t kRewindKey = 0x320702F1;

// Sizes three arrays whose offsets are written out. Each takes 44 bytes, one word more than its
// ten elements, which gives 8, 52, 96 and then 140 for the next variable; another count moves
// everything behind them.
inline constexpr std::uint32_t kGenerators = 10;

// The record key starts as all ones, which reads as -1 in a signed int, the value that turns
// saving and loading off.
inline constexpr VarRow kVars[] = {
    {"mb_RumblePending", type::Int, 0},
    {"mf_StartTime", type::Float, 4},
    {"mai_Fired", type::Int, 8, Storage::AiArray, kGenerators},
    {"mao_Generators", type::Object, 52, Storage::AiArray, kGenerators},
    {"maf_Delays", type::Float, 96, Storage::AiArray, kGenerators},
    {"mf_ShakePosAmplitude", type::Float, 140},
    {"mf_ShakeRotAmplitude", type::Float, 144},
    {"mb_SelfGenerator", type::Int, 148},
    {.name = "mi_RecordKey", .type = type::Int, .offset = 152, .init = 0xFFFFFFFFu},
    {"mf_ShakeFadeIn", type::Float, 156},
    {"mi_GeneratorCount", type::Int, 160},
    {"mi_Remaining", type::Int, 164},
    {"mb_Started", type::Int, 168},
    {"mb_Repeatable", type::Int, 172},
    {"mf_ShakeDuration", type::Float, 176},
    {"mb_ShakePending", type::Int, 180},
    {"mf_ShakeFadeOut", type::Float, 184},
    {"mi_RumbleStrength", type::Int, 188},
};
// The last variable sits at 188 and takes four bytes.
inline constexpr std::uint32_t kBlockSize = 192;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start, stop and save messages (track 0)"},
    {kInitKey, "readies the generators and restores a running sequence (event 5)"},
    {kFrameKey, "starts each generator after its delay (track 4)"},
    {kSaveStateKey, "saves whether the sequence runs and was started (event 8)"},
    {kRewindKey, "the end of a rewind changes nothing (event 7)"},
};

// Position selects the slot: events 5, 7 and 8 are filled, and the zeros keep the places before
// them.
inline constexpr ModelDescription kModel = {
    .name = "Effect_ParticleSequence",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x163,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, 0, kInitKey, 0, kRewindKey, kSaveStateKey}},
};

// The number must be the row's index in kVars; 0 to 17 here match the eighteen rows.
inline constexpr auto mb_RumblePending = VarOf<std::int32_t>(kVars, "mb_RumblePending", 0);
inline constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime", 1);
// 1 once the generator in the same slot of mao_Generators has started, 0 again on the next start.
inline constexpr auto mai_Fired = ArrayOf<std::int32_t>(kVars, "mai_Fired", 2);
inline constexpr auto mao_Generators = ArrayOf<std::uint32_t>(kVars, "mao_Generators", 3);
// Measured from mf_StartTime, not from the generator before, so the slots need not be in order of
// time.
inline constexpr auto maf_Delays = ArrayOf<float>(kVars, "maf_Delays", 4);
inline constexpr auto mf_ShakePosAmplitude = VarOf<float>(kVars, "mf_ShakePosAmplitude", 5);
inline constexpr auto mf_ShakeRotAmplitude = VarOf<float>(kVars, "mf_ShakeRotAmplitude", 6);
inline constexpr auto mb_SelfGenerator = VarOf<std::int32_t>(kVars, "mb_SelfGenerator", 7);
inline constexpr auto mi_RecordKey = VarOf<std::int32_t>(kVars, "mi_RecordKey", 8);
inline constexpr auto mf_ShakeFadeIn = VarOf<float>(kVars, "mf_ShakeFadeIn", 9);
// Recomputed by bhv_Init, so a value from the data does not survive.
inline constexpr auto mi_GeneratorCount = VarOf<std::int32_t>(kVars, "mi_GeneratorCount", 10);
inline constexpr auto mi_Remaining = VarOf<std::int32_t>(kVars, "mi_Remaining", 11);
inline constexpr auto mb_Started = VarOf<std::int32_t>(kVars, "mb_Started", 12);
inline constexpr auto mb_Repeatable = VarOf<std::int32_t>(kVars, "mb_Repeatable", 13);
inline constexpr auto mf_ShakeDuration = VarOf<float>(kVars, "mf_ShakeDuration", 14);
inline constexpr auto mb_ShakePending = VarOf<std::int32_t>(kVars, "mb_ShakePending", 15);
inline constexpr auto mf_ShakeFadeOut = VarOf<float>(kVars, "mf_ShakeFadeOut", 16);
// Holds 0 or 101 to 255 once bhv_Init has run.
inline constexpr auto mi_RumbleStrength = VarOf<std::int32_t>(kVars, "mi_RumbleStrength", 17);

} // namespace scripts::Effect_ParticleSequence
