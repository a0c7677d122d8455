// The description of the kill zone: the actor manager kills the actors inside it every frame; while the
// player is inside, its zone effect is on and the pad rumbles, more rarely the longer it stays.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_KillZone
{

inline constexpr std::uint32_t kWatchKey = 0x33005767;
inline constexpr std::uint32_t kInsideKey = 0x33005768;
inline constexpr std::uint32_t kInitKey = 0x3300577A;
inline constexpr std::uint32_t kKillKey = 0x13019165;

inline constexpr VarRow kVars[] = {
    {"mf_EnterTime", type::Float, 0},
    {"mf_Radius", type::Float, 4},
};
inline constexpr std::uint32_t kBlockSize = 8;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kWatchKey, "waits for the main actor to come near (track 1)"},
    {kInsideKey, "follows the player inside the volume (track 1)"},
    {kInitKey, "squares the radius, starts the kill and the watch (track 1 at start)"},
    {kKillKey, "the actor manager's kill pass (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_KillZone",
    .key = kOwnKeyFirst + 0xDC,
    .variablesKey = kOwnVariablesFirst + 0xDC,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kInitKey}},
};

} // namespace scripts::IO_KillZone
