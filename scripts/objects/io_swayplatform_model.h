// The description of the sway platform: a platform that levels out and wobbles about its X axis while an
// actor stands on it, turns by quarters and tilts to a configured angle on command.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_SwayPlatform
{

inline constexpr std::uint32_t kTiltKey = 0x057CCA7E;
inline constexpr std::uint32_t kLevelKey = 0x057CCA7F;
inline constexpr std::uint32_t kInitKey = 0x057CCA80;
inline constexpr std::uint32_t kTurnKey = 0x057CCA81;
inline constexpr std::uint32_t kMessagesKey = 0x057CCA82;
inline constexpr std::uint32_t kWobbleKey = 0x057CCA9F;

inline constexpr VarRow kVars[] = {
    {"mf_WobblePeriod", type::Float, 0},
    {"mv_TurnTarget", type::Vector, 4},
    {"mf_WobbleStart", type::Float, 16},
    {"mi_Quarter", type::Int, 20},
    {"mf_ActorOffset", type::Float, 24},
    {"mb_Reverse", type::Int, 28},
    {"mi_SwayState", type::Int, 32},
    {"mi_SwaySign", type::Int, 36},
    {"maf_TiltAngles", type::Float, 40, Storage::PlainRun, 4},
    {"mf_WobbleTarget", type::Float, 60},
    {"mv_FlatSight", type::Vector, 64},
};
inline constexpr std::uint32_t kBlockSize = 76;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kTiltKey, "tilts to the quarter's angle (track 2)"},
    {kLevelKey, "levels the platform, then wobbles (track 2)"},
    {kInitKey, "set-up, then the message function (event 5)"},
    {kTurnKey, "turns a quarter, then wobbles (track 2)"},
    {kMessagesKey, "an actor on it, the turns and the tilt (track 0)"},
    {kWobbleKey, "sways by where the actor stands (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_SwayPlatform",
    .key = kOwnKeyFirst + 0xC9,
    .variablesKey = kOwnVariablesFirst + 0xC9,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kInitKey}},
};

} // namespace scripts::IO_SwayPlatform
