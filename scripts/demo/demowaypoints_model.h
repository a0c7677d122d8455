// The descriptions of the demo's waypoint walker and camera probe, whose track 0 runs each frame (the
// interpreted twins are written by the demo data tool). Their keys are the demo main world's, so their
// files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoWaypoints
{

// The objects and the network they use.
inline constexpr std::uint32_t kWalkerObjectKey = 0x0e000a04;
inline constexpr std::uint32_t kCamProbeObjectKey = 0x0e000a06;
inline constexpr std::uint32_t kFirstWaypointKey = 0x0e000a40; // W0; W1 to W4 follow
inline constexpr std::uint32_t kNetworkKey = 0x0e000a45;

inline constexpr std::uint32_t kWalkerInstanceKey = 0x0e000a30;
inline constexpr std::uint32_t kWalkerFrameKey = 0x0e000a33;
inline constexpr std::uint32_t kCamProbeInstanceKey = 0x0e000a34;
inline constexpr std::uint32_t kCamProbeFrameKey = 0x0e000a37;

inline constexpr std::uint32_t kPathCapacity = 8;

// The network's links, whose costs the walker sets at its first frame: the two-link route W0, W1, W4
// (cost 2) is cheaper than the direct link (3) and the route through W2 and W3 (7).
struct Link
{
    int from, to;
    float cost;
};
inline constexpr Link kLinks[] = {{0, 1, 1.0f}, {1, 4, 1.0f}, {0, 4, 3.0f}, {0, 2, 1.0f}, {2, 3, 5.0f}, {3, 4, 1.0f}};

inline constexpr VarRow kWalkerVars[] = {
    {"path", type::Object, 0, Storage::AiArray, kPathCapacity},
    {"count", type::Int, 36},
    {"t", type::Float, 40},
    {"started", type::Int, 44},
};
static_assert(LayoutIsSound(kWalkerVars, 48));

inline constexpr VarRow kCamProbeVars[] = {
    {"started", type::Int, 0},  {"neighbours", type::Int, 4}, {"status", type::Int, 8},
    {"touched", type::Int, 12}, {"swept", type::Vector, 16},
};
static_assert(LayoutIsSound(kCamProbeVars, 28));

inline constexpr KeyRow kWalkerKeys[] = {{kWalkerFrameKey, "finds its path once, then walks it (track 0)"}};
inline constexpr KeyRow kCamProbeKeys[] = {{kCamProbeFrameKey, "sweeps once towards the wall (track 0)"}};

inline constexpr ModelDescription kWalker = {
    .name = "DemoWalker",
    .key = 0x0e000a31,
    .variablesKey = 0x0e000a32,
    .blockSize = 48,
    .vars = kWalkerVars,
    .keys = kWalkerKeys,
    .data = {.tracks = {kWalkerFrameKey}},
};

inline constexpr ModelDescription kCamProbe = {
    .name = "DemoCamProbe",
    .key = 0x0e000a35,
    .variablesKey = 0x0e000a36,
    .blockSize = 28,
    .vars = kCamProbeVars,
    .keys = kCamProbeKeys,
    .data = {.tracks = {kCamProbeFrameKey}},
};

inline constexpr auto path = ArrayOf<std::uint32_t>(kWalkerVars, "path", 0);
inline constexpr auto count = VarOf<std::int32_t>(kWalkerVars, "count", 1);
inline constexpr auto t = VarOf<float>(kWalkerVars, "t", 2);
inline constexpr auto walkerStarted = VarOf<std::int32_t>(kWalkerVars, "started", 3);
inline constexpr auto probeStarted = VarOf<std::int32_t>(kCamProbeVars, "started", 0);
inline constexpr auto neighbours = VarOf<std::int32_t>(kCamProbeVars, "neighbours", 1);
inline constexpr auto status = VarOf<std::int32_t>(kCamProbeVars, "status", 2);
inline constexpr auto touched = VarOf<std::int32_t>(kCamProbeVars, "touched", 3);

// What the two print through the world trace, and under which world index.
inline constexpr int kWalkerWorldIndex = 47;
inline constexpr int kCamProbeWorldIndex = 48;

} // namespace scripts::DemoWaypoints
