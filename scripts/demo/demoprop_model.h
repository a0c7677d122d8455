// The description of the demo's scripted prop: track 0 counts the frames in which the world's AI pass
// ran it, its event 4 the times it was initialised. Its keys are the demo main world's, so its files
// travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoProp
{

inline constexpr std::uint32_t kInstanceKey = 0x0e000502;
inline constexpr std::uint32_t kCountFrameKey = 0x0e000505;
inline constexpr std::uint32_t kCountInitKey = 0x0e000506;

inline constexpr VarRow kVars[] = {
    {"frames", type::Int, 0},
    {"inits", type::Int, 4},
};
static_assert(LayoutIsSound(kVars, 8));

inline constexpr KeyRow kKeys[] = {
    {kCountFrameKey, "counts a frame (track 0)"},
    {kCountInitKey, "counts an initialisation (event 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoScriptedProp",
    .key = 0x0e000503,
    .variablesKey = 0x0e000504,
    .blockSize = 8,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kCountFrameKey}, .events = {0, 0, 0, 0, kCountInitKey, 0, 0}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames", 0);
inline constexpr auto inits = VarOf<std::int32_t>(kVars, "inits", 1);

} // namespace scripts::DemoProp
