// The description of the rising platform: it rises at a constant speed to a set height above where it
// stood at set-up, started and stopped by two configured messages.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_RisingPlatform
{

inline constexpr std::uint32_t kMessagesKey = 0x3300a16d;
inline constexpr std::uint32_t kSetupKey = 0x3300a170;
inline constexpr std::uint32_t kStartKey = 0x3300a171;
inline constexpr std::uint32_t kRiseKey = 0x3300a173;

inline constexpr VarRow kVars[] = {
    {"mi_Rising", type::Int, 0},        {"mi_StartTrigger", type::Int, 4}, {"mf_BaseZ", type::Float, 8},
    {"mi_Enabled", type::Int, 12},      {"mi_StopTrigger", type::Int, 16}, {"mf_RiseSpeed", type::Float, 20},
    {"mf_RiseHeight", type::Float, 28},
};
inline constexpr std::uint32_t kBlockSize = 32;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the start and stop triggers (track 0)"},
    {kSetupKey, "its base height, receipt on (event 5)"},
    {kStartKey, "a rise resumed, the message function (event 4)"},
    {kRiseKey, "up by the frame's share of the speed to the height (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_RisingPlatform",
    .key = kOwnKeyFirst + 0x5A5,
    .variablesKey = kOwnVariablesFirst + 0x5A5,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kSetupKey}},
};

} // namespace scripts::IO_RisingPlatform
