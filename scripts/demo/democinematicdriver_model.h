// The description of the demo's cinematic driver: its track 0 plays the demo's flyover cinematic the first
// time the main actor steps onto its mark south-east of his start (off every other way through the room, and
// not while he waits: the cinematic clears the transient effects the room shows), and asks the feedback
// manager for its lightest camera shake every four seconds. Its keys are the demo main world's, so its files travel in
// that world's bin.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"

namespace scripts::DemoCinematicDriver
{

inline constexpr std::uint32_t kObjectKey = 0x0e001f00;
inline constexpr std::uint32_t kInstanceKey = 0x0e001f01;
inline constexpr std::uint32_t kFrameKey = 0x0e001f05;

// The demo's cinematic, which the demo data places.
inline constexpr std::uint32_t kCinematicObject = 0x0e001f10;

inline constexpr MATH_Vector kMark{1.5f, -6.5f, 0.0f};
inline constexpr float kMarkRadius = 0.6f;
inline constexpr float kShakeEvery = 4.0f;
inline constexpr std::int32_t kShakeCommand = 10;

inline constexpr VarRow kVars[] = {
    {"played", type::Int, 0},
    {"shakesSent", type::Int, 4},
};
static_assert(LayoutIsSound(kVars, 8));

inline constexpr KeyRow kKeys[] = {
    {kFrameKey, "plays the cinematic when the actor steps on its mark, shakes the camera every 4 s (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoCinematicDriver",
    .key = 0x0e001f03,
    .variablesKey = 0x0e001f04,
    .blockSize = 8,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}, .events = {}},
};

inline constexpr auto played = VarOf<std::int32_t>(kVars, "played", 0);
inline constexpr auto shakesSent = VarOf<std::int32_t>(kVars, "shakesSent", 1);

} // namespace scripts::DemoCinematicDriver
