// The description of the homing pickup: a collectable that becomes available after a delay for a while
// and, when the main actor comes near in that time, flies onto it, reports its value and goes.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_HomingPickup
{

inline constexpr std::uint32_t kInitKey = 0x280000b0;
inline constexpr std::uint32_t kStartKey = 0x280000b1;
inline constexpr std::uint32_t kMessagesKey = 0x280000ad;
inline constexpr std::uint32_t kPhaseKey = 0x280000b6;

inline constexpr VarRow kVars[] = {
    {"mf_FlightLeft", type::Float, 0},    {"mi_Attached", type::Int, 4},        {"mf_DelayLeft", type::Float, 8},
    {"mf_LifeLeft", type::Float, 12},     {"mf_WindowLeft", type::Float, 16},   {"mi_RewardValue", type::Int, 20},
    {"mf_PickupRadius", type::Float, 24}, {"mo_Visual", type::Object, 28},      {"mf_StartDelay", type::Float, 32},
    {"mf_WindowTime", type::Float, 36},   {"mo_TargetPoint", type::Object, 40}, {"mo_TargetPoint2", type::Object, 44},
    {"mf_FlightTime", type::Float, 48},
};
inline constexpr std::uint32_t kBlockSize = 52;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "squares the radius, finds the main actor's target points (event 5)"},
    {kStartKey, "activates (event 4)"},
    {kMessagesKey, "110 activates, 111 cancels (track 0)"},
    {kPhaseKey, "delay, window, flight and the while on the actor (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_HomingPickup",
    .key = kOwnKeyFirst + 0xCB,
    .variablesKey = kOwnVariablesFirst + 0xCB,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, kInitKey}},
};

} // namespace scripts::IO_HomingPickup
