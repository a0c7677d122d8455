// The description of the demo's Clock, a text object whose track 0 writes the game time in seconds, with
// one decimal, into its string 0 every frame. Its keys are the demo main world's, so its files travel in
// that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoClock
{

inline constexpr std::uint32_t kObjectKey = 0x0e0010e0;
inline constexpr std::uint32_t kInstanceKey = 0x0e0010e1;
inline constexpr std::uint32_t kFrameKey = 0x0e0010e4;

inline constexpr std::int32_t kString = 0;
inline constexpr std::int32_t kDecimals = 1;

inline constexpr KeyRow kKeys[] = {{kFrameKey, "writes the game time into string 0 (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoClock",
    .key = 0x0e0010e2,
    .variablesKey = 0x0e0010e3,
    .blockSize = 0,
    .vars = {},
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}},
};

} // namespace scripts::DemoClock
