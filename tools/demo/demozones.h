// The demo's render-option zone and gate: "TintZone", a box round the camera's place whose zone switches
// the channel levels on with its tint bytes while the camera stands in it, and "Gate", carried by its own
// looping event track back and forth along x through the camera's place, whose gate prints "Activation A"
// when the camera crosses it from its -x side and "Activation B" from its +x side, each followed by a fade
// of option 21.
#pragma once

#include "tools/archive/effectblocks.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoTintZone = 0x0E001600;
inline constexpr uint32_t kDemoGate = 0x0E001601;
inline constexpr uint32_t kDemoGateTracks = 0x0E001602;
// The zone's box about its place, the camera's start.
inline constexpr Vec3 kDemoTintZoneMin{-3.0f, -3.0f, -3.0f};
inline constexpr Vec3 kDemoTintZoneMax{3.0f, 3.0f, 3.0f};
// The gate's box about its place; it travels between x = kDemoGateReach and -kDemoGateReach.
inline constexpr Vec3 kDemoGateMin{-1.0f, -1.0f, -1.0f};
inline constexpr Vec3 kDemoGateMax{1.0f, 1.0f, 1.0f};
inline constexpr float kDemoGateReach = 4.0f;

ZoneBlock DemoTintZone();
GateBlock DemoGate();
EveListDesc DemoGateTracks();
// Adds both objects and the gate's track list; their keys.
std::vector<uint32_t> AddDemoZones(WorldArchive& archive);

} // namespace tvm_tools
