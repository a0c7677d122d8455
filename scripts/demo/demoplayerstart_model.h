// The description of the demo room's player start, an object without a block: its event 4 makes the demo's
// actor the main actor and gives it a body without friction, and shows the main weapon; once the player's
// start-up has run, its track switches his input on (his start-up still holds it for its first four seconds).
// The demo level leaves all of it to the game's own models: the player's start-up registers him and gives
// him his body, a sector switches his input on and the demo universe starts with the weapon shown. The
// actor's own tracks run the player. Its keys are the demo main world's, so its files travel in that world's
// bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoPlayerStart
{

inline constexpr std::uint32_t kInstanceKey = 0x0e001781;
inline constexpr std::uint32_t kStartKey = 0x0e001785;
inline constexpr std::uint32_t kInputKey = 0x0e002200;
// The demo's actor, which plays the player.
inline constexpr std::uint32_t kActorKey = 0x0e000180;

// The actor's body: force and contact records, awake; gravity.
inline constexpr std::uint32_t kBodyFlags = 0x4 | 0x20000 | 0x80000000u;
inline constexpr float kGravityZ = -25.0f;

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "makes the actor the main actor and gives it a body (event 4)"},
    {kInputKey, "switches the player's input on once his start-up has run (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoPlayerStart",
    .key = 0x0e001782,
    .variablesKey = 0x0e001783,
    .blockSize = 0,
    .vars = {},
    .keys = kKeys,
    .data = {.tracks = {kInputKey}, .events = {0, 0, 0, 0, kStartKey, 0, 0}},
};

} // namespace scripts::DemoPlayerStart
