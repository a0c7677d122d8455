// The description of the demo's player driver, an object without a block that stands for the player's
// upkeep until it exists: its event 4 makes the demo's actor the main actor and holds its input for the
// first second, and its track 0
// runs the main actor's input reading, body zones and behaviour lock each frame and turns the actor to face
// the stick. Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoPlayerDriver
{

inline constexpr std::uint32_t kInstanceKey = 0x0e001781;
inline constexpr std::uint32_t kFrameKey = 0x0e001784;
inline constexpr std::uint32_t kStartKey = 0x0e001785;
// The demo's actor, which plays the player.
inline constexpr std::uint32_t kActorKey = 0x0e000180;

// The stick amount above which the actor turns to the stick, and the input hold at the start.
inline constexpr float kTurnAmount = 0.25f;
inline constexpr float kStartHoldSeconds = 1.0f;

inline constexpr KeyRow kKeys[] = {
    {kFrameKey, "drives the main actor (track 0)"},
    {kStartKey, "makes the actor the main actor and holds its input for the first second (event 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoPlayerDriver",
    .key = 0x0e001782,
    .variablesKey = 0x0e001783,
    .blockSize = 0,
    .vars = {},
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}, .events = {0, 0, 0, 0, kStartKey, 0, 0}},
};

} // namespace scripts::DemoPlayerDriver
