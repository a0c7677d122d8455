// The description of the demo's level driver, which stands in for the player's hands at two of the level's
// objects: its track 0 grabs the lever two seconds after the start and turns it through the lever's own
// procedures, as the player turns one, until it stops at its limit, then lets go; its track 1 wakes the
// pickup at once and collects it five seconds after the start with the collection message the player sends. Its keys
// are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoLevelDriver
{

inline constexpr std::uint32_t kObjectKey = 0x0e001e20;
inline constexpr std::uint32_t kInstanceKey = 0x0e001e21;
inline constexpr std::uint32_t kLeverKey = 0x0e001e24;
inline constexpr std::uint32_t kPickupKey = 0x0e001e25;

// The objects it works, the demo's lever and pickup.
inline constexpr std::uint32_t kLeverObject = 0x0e001e30;
inline constexpr std::uint32_t kPickupObject = 0x0e001e3a;

inline constexpr float kGrabAt = 2.0f;
// The lever stops at its limit well within this; a lever that never does is let go then.
inline constexpr float kLongestTurn = 3.0f;
inline constexpr float kCollectAt = 5.0f;

inline constexpr std::int32_t kWaiting = 0;
inline constexpr std::int32_t kTurning = 1;
inline constexpr std::int32_t kAwake = 1;
inline constexpr std::int32_t kDone = 2;

inline constexpr VarRow kVars[] = {
    {"leverStep", type::Int, 0},
    {"grabbedAt", type::Float, 4},
    {"pickupStep", type::Int, 8},
};
static_assert(LayoutIsSound(kVars, 12));

inline constexpr KeyRow kKeys[] = {
    {kLeverKey, "grabs and turns the lever from 2 s until it stops, then lets go (track 0)"},
    {kPickupKey, "wakes the pickup, collects it at 5 s (track 1)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoLevelDriver",
    .key = 0x0e001e22,
    .variablesKey = 0x0e001e23,
    .blockSize = 12,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kLeverKey, kPickupKey}, .events = {}},
};

inline constexpr auto leverStep = VarOf<std::int32_t>(kVars, "leverStep", 0);
inline constexpr auto grabbedAt = VarOf<float>(kVars, "grabbedAt", 1);
inline constexpr auto pickupStep = VarOf<std::int32_t>(kVars, "pickupStep", 2);

} // namespace scripts::DemoLevelDriver
