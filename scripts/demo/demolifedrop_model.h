// The description of the demo's life drop: its track 0 takes a quarter of the main actor's maximum life
// from its life once, at 4 s of game time, as a hurt would, so that the in-game interface's life gauge is
// seen to fall. Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoLifeDrop
{

inline constexpr std::uint32_t kObjectKey = 0x0e003401;
inline constexpr std::uint32_t kInstanceKey = 0x0e003402;
inline constexpr std::uint32_t kFrameKey = 0x0e003405;
inline constexpr float kDropTime = 4.0f;
inline constexpr std::int32_t kDropDivisor = 4;

inline constexpr VarRow kVars[] = {
    {"dropped", type::Int, 0},
};
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {
    {kFrameKey, "lowers the main actor's life by a quarter of its maximum at 4 s (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoLifeDrop",
    .key = 0x0e003403,
    .variablesKey = 0x0e003404,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}, .events = {}},
};

inline constexpr auto dropped = VarOf<std::int32_t>(kVars, "dropped", 0);

} // namespace scripts::DemoLifeDrop
