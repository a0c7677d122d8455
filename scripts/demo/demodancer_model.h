// The description of the demo's Dancer, a second animated object with the demo actor's skeleton, kit and
// channel map, whose track 0 plays actions by game time: action 1 at 3 s, then, once action 1 has ended,
// action 2 forced from its frame 30, printing the frame and the action it then plays. "stage" counts the
// steps done. Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoDancer
{

inline constexpr std::uint32_t kInstanceKey = 0x0e000b30;
inline constexpr std::uint32_t kFrameKey = 0x0e000b33;

inline constexpr float kOnceAt = 3.0f;
inline constexpr std::int32_t kOnce = 1;
inline constexpr std::int32_t kForced = 2;
inline constexpr std::int32_t kForcedFrame = 30;
inline constexpr int kWorldIndex = 51;

inline constexpr VarRow kVars[] = {{"stage", type::Int, 0}};
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {{kFrameKey, "plays action 1, then forces action 2 (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoDancer",
    .key = 0x0e000b31,
    .variablesKey = 0x0e000b32,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}},
};

inline constexpr auto stage = VarOf<std::int32_t>(kVars, "stage", 0);

} // namespace scripts::DemoDancer
