// The descriptions of the demo's Probe and Trigger, whose track 0 runs each frame (the interpreted twins
// are written by the demo data tool). Probe casts a ray and moves to its last hit point; Trigger watches
// the crate enter its zone. Their keys are the demo main world's, so their files travel in that world's
// bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoProbes
{

inline constexpr std::uint32_t kCrateObjectKey = 0x0e000204;
inline constexpr std::uint32_t kProbeInstanceKey = 0x0e000a10;
inline constexpr std::uint32_t kProbeFrameKey = 0x0e000a13;
inline constexpr std::uint32_t kTriggerInstanceKey = 0x0e000a20;
inline constexpr std::uint32_t kTriggerFrameKey = 0x0e000a23;

// Probe's ray: a kind-1 cast from its place along the room's y axis, meeting objects whose identity flags
// hold 0x100.
inline constexpr float kRayStart[3] = {0.0f, -5.0f, 1.0f};
inline constexpr float kRay[3] = {0.0f, 10.0f, 0.0f};
inline constexpr std::int32_t kRayInclude = 0x100;
inline constexpr std::int32_t kRayType = 1;

// Trigger's zone, the user flag it sets and the world index it prints the answer under, once (the
// universe prints its frame count under world 0).
inline constexpr std::int32_t kTriggerZone = 0;
inline constexpr std::int32_t kSeenFlag = 0x0100;
inline constexpr int kTriggerWorldIndex = 49;

inline constexpr VarRow kTriggerVars[] = {{"seen", type::Int, 0}};
static_assert(LayoutIsSound(kTriggerVars, 4));

inline constexpr KeyRow kProbeKeys[] = {{kProbeFrameKey, "casts its ray, moves to the hit (track 0)"}};
inline constexpr KeyRow kTriggerKeys[] = {{kTriggerFrameKey, "watches the crate enter its zone (track 0)"}};

inline constexpr ModelDescription kProbe = {
    .name = "DemoProbe",
    .key = 0x0e000a11,
    .variablesKey = 0x0e000a12,
    .blockSize = 0,
    .vars = {},
    .keys = kProbeKeys,
    .data = {.tracks = {kProbeFrameKey}},
};

inline constexpr ModelDescription kTrigger = {
    .name = "DemoTrigger",
    .key = 0x0e000a21,
    .variablesKey = 0x0e000a22,
    .blockSize = 4,
    .vars = kTriggerVars,
    .keys = kTriggerKeys,
    .data = {.tracks = {kTriggerFrameKey}},
};

inline constexpr auto seen = VarOf<std::int32_t>(kTriggerVars, "seen", 0);

} // namespace scripts::DemoProbes
