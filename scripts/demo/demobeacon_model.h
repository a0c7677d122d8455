// The description of the demo's sound beacon, an object without a visual beside the demo actor's start
// whose track 0 makes the main actor the listener's camera and orientation object, keeps itself beside the
// main actor (4 units along x from it) and, while there is a main actor and the player pushes the move
// stick, plays the demo's 3-D noise burst on itself at the start
// of each half-second slot of game time from a quarter second on. "slots" counts the slots begun. Its keys
// are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"

namespace scripts::DemoBeacon
{

inline constexpr std::uint32_t kObjectKey = 0x0e001800;
inline constexpr std::uint32_t kInstanceKey = 0x0e001801;
inline constexpr std::uint32_t kFrameKey = 0x0e001804;

// The demo sound bank's 3-D noise burst (a quarter second long), on the character channel.
inline constexpr std::uint32_t kNoiseEvent = 0x0014002F;
inline constexpr std::int32_t kChannel = 2;
inline constexpr float kFirstBurst = 0.25f;
inline constexpr float kBurstEvery = 0.5f;
// Where the beacon keeps from the main actor.
inline constexpr MATH_Vector kBesideListener{4.0f, 0.0f, 0.0f};
// The stick's length above which the beacon sounds.
inline constexpr float kSwitchOn = 0.5f;

inline constexpr VarRow kVars[] = {{"slots", type::Int, 0}};
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {{kFrameKey, "makes the main actor the listener and plays the noise burst every half "
                                               "second while the stick is pushed (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoBeacon",
    .key = 0x0e001802,
    .variablesKey = 0x0e001803,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}},
};

inline constexpr auto slots = VarOf<std::int32_t>(kVars, "slots", 0);

} // namespace scripts::DemoBeacon
