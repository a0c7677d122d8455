// The descriptions of the demo room's two bodies, the crate and the ball: each model's initialisation
// (event 5) makes its object a body. They keep no variables. Their keys are the demo main world's, so
// their files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoBody
{

inline constexpr std::uint32_t kCrateInstanceKey = 0x0e000222;
inline constexpr std::uint32_t kCrateInitKey = 0x0e000225;
inline constexpr std::uint32_t kBallInstanceKey = 0x0e000226;
inline constexpr std::uint32_t kBallInitKey = 0x0e000229;

inline constexpr KeyRow kCrateKeys[] = {{kCrateInitKey, "makes the crate a body (event 5)"}};
inline constexpr KeyRow kBallKeys[] = {{kBallInitKey, "makes the ball a body sliding west (event 5)"}};

inline constexpr ModelDescription kCrate = {
    .name = "DemoCrate",
    .key = 0x0e000223,
    .variablesKey = 0x0e000224,
    .blockSize = 0,
    .vars = {},
    .keys = kCrateKeys,
    .data = {.events = {0, 0, 0, 0, 0, kCrateInitKey, 0}},
};

inline constexpr ModelDescription kBall = {
    .name = "DemoBall",
    .key = 0x0e000227,
    .variablesKey = 0x0e000228,
    .blockSize = 0,
    .vars = {},
    .keys = kBallKeys,
    .data = {.events = {0, 0, 0, 0, 0, kBallInitKey, 0}},
};

// What the initialisation gives a body.
inline constexpr std::uint32_t kBodyFlags = 0x4 | 0x20000 | 0x80000000u; // force and contact records, awake
inline constexpr float kGravityZ = -9.81f;
inline constexpr float kBallSpeedX = -4.0f;

} // namespace scripts::DemoBody
