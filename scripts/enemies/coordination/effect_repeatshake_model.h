// The description of the repeated shake: once started, a shake-and-rumble through the feedback object a
// given number of times at random intervals.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Effect_RepeatShake
{

inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x162;
inline constexpr std::uint32_t kMessagesKey = 0x280000F2;
inline constexpr std::uint32_t kInitKey = 0x280000F5;
inline constexpr std::uint32_t kSaveStateKey = 0x280000F7;
// Put on track 4 by a start message, hence missing from the track table below.
inline constexpr std::uint32_t kFrameKey = 0x280000F8;
// A second key for the same save, so that events 7 and 8 each have their own.
inline constexpr std::uint32_t kSaveStateAgainKey = 0x280000F9;

// Twelve four-byte rows fill the block exactly, 0 to 47. mi_RecordKey begins as all ones, the -1
// that disables the saved state.
inline constexpr VarRow kVars[] = {
    {"mf_IntervalMin", type::Float, 0},
    {"mi_Count", type::Int, 4},
    {"mf_IntervalMax", type::Float, 8},
    {"mf_ShakeFadeOut", type::Float, 12},
    {"mf_LastTime", type::Float, 16},
    {"mf_ShakeAmplitude", type::Float, 20},
    {.name = "mi_RecordKey", .type = type::Int, .offset = 24, .init = 0xFFFFFFFFu},
    {"mf_RumbleStrength", type::Float, 28},
    {"mf_RumbleKind", type::Float, 32},
    {"mf_ShakeDuration", type::Float, 36},
    {"mf_Interval", type::Float, 40},
    {"mf_RumbleDuration", type::Float, 44},
};
inline constexpr std::uint32_t kBlockSize = 48;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start and stop messages (track 0)"},
    {kInitKey, "enables receipt, clamps the rumble and restores a running repeat (event 5)"},
    {kSaveStateKey, "saves whether the repeat runs (event 8)"},
    {kFrameKey, "plays the effects at random intervals (track 4)"},
    {kSaveStateAgainKey, "the same save (event 7)"},
};

// The index in each list is the track or event number, so the zeros are needed to bring the keys
// to 5, 7 and 8.
inline constexpr ModelDescription kModel = {
    .name = "Effect_RepeatShake",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x162,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, 0, kInitKey, 0, kSaveStateAgainKey, kSaveStateKey}},
};

// The closing number is the row's index in kVars and must follow if rows are reordered.
inline constexpr auto mf_IntervalMin = VarOf<float>(kVars, "mf_IntervalMin", 0);
// Counted down by bhv_Frame and not set back by a start; 1 or less plays nothing.
inline constexpr auto mi_Count = VarOf<std::int32_t>(kVars, "mi_Count", 1);
inline constexpr auto mf_IntervalMax = VarOf<float>(kVars, "mf_IntervalMax", 2);
inline constexpr auto mf_ShakeFadeOut = VarOf<float>(kVars, "mf_ShakeFadeOut", 3);
inline constexpr auto mf_LastTime = VarOf<float>(kVars, "mf_LastTime", 4);
inline constexpr auto mf_ShakeAmplitude = VarOf<float>(kVars, "mf_ShakeAmplitude", 5);
inline constexpr auto mi_RecordKey = VarOf<std::int32_t>(kVars, "mi_RecordKey", 6);
// In data units of 0 to 155 until bhv_Init, and 0 or above 100 up to 255 afterwards.
inline constexpr auto mf_RumbleStrength = VarOf<float>(kVars, "mf_RumbleStrength", 7);
inline constexpr auto mf_RumbleKind = VarOf<float>(kVars, "mf_RumbleKind", 8);
inline constexpr auto mf_ShakeDuration = VarOf<float>(kVars, "mf_ShakeDuration", 9);
// 0 right after a start, then a fresh draw between the two limits after each effect.
inline constexpr auto mf_Interval = VarOf<float>(kVars, "mf_Interval", 10);
inline constexpr auto mf_RumbleDuration = VarOf<float>(kVars, "mf_RumbleDuration", 11);

} // namespace scripts::Effect_RepeatShake
