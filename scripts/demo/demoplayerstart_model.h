// The description of the demo's player start, an object without a block: its event 4 makes the demo's actor
// the main actor, gives it a body (the dynamics the player's data gives it in the game) and holds its input
// for the first second, which the level and the player's start-up do in the game. The actor's own tracks run the player. Its keys are the demo main world's, so its files travel
// in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoPlayerStart
{

inline constexpr std::uint32_t kInstanceKey = 0x0e001781;
inline constexpr std::uint32_t kStartKey = 0x0e001785;
// The demo's actor, which plays the player.
inline constexpr std::uint32_t kActorKey = 0x0e000180;

// The input hold at the start.
inline constexpr float kStartHoldSeconds = 1.0f;
// The actor's body: force and contact records, awake; gravity.
inline constexpr std::uint32_t kBodyFlags = 0x4 | 0x20000 | 0x80000000u;
inline constexpr float kGravityZ = -25.0f;

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "makes the actor the main actor and holds its input for the first second (event 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoPlayerStart",
    .key = 0x0e001782,
    .variablesKey = 0x0e001783,
    .blockSize = 0,
    .vars = {},
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, 0, 0}},
};

} // namespace scripts::DemoPlayerStart
