// The description of the demo's Tracer, the demo's own heartbeat beside the compiled universe: its track 0
// counts the frames it ran in and its track 1 traces the count once a second under world 0 (native 8005).
// Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoTracer
{

inline constexpr std::uint32_t kObjectKey = 0x0e001910;
inline constexpr std::uint32_t kInstanceKey = 0x0e001911;
inline constexpr std::uint32_t kCountKey = 0x0e001914;
inline constexpr std::uint32_t kTraceKey = 0x0e001915;

inline constexpr std::int32_t kTraceWorld = 0;
inline constexpr float kTracePeriod = 1.0f;

inline constexpr VarRow kVars[] = {
    {.name = "frames", .type = type::Int, .offset = 0, .flags = kVarSaved},
};
inline constexpr std::uint32_t kBlockSize = 4;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kCountKey, "counts its frames (track 0)"},
    {kTraceKey, "traces the frame count once a second (track 1)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoTracer",
    .key = 0x0e001912,
    .variablesKey = 0x0e001913,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kCountKey, kTraceKey}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames", 0);

} // namespace scripts::DemoTracer
