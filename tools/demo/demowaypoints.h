// The demo's waypoint walk and camera probe in the south-west and north-east of the room.
// Five waypoints W0 to W4 form a network whose link costs "Walker" sets at its first frame (W0->W1 1,
// W1->W4 1, W0->W4 3, W0->W2 1, W2->W3 5, W3->W4 1); it then asks for the cheapest path from W0 to W4
// (three nodes: W0, W1, W4) and prints the node count and the navigation cells at W0 and at the origin
// through native 8005 as world 47; it stands on W0, on W1 from 1 s and on W4 from 2 s of its own frame
// time. "CamProbe" at (8, 6, 1.5) enrols in the broad phase at its first frame, parses the camera
// collision objects of its neighbours (CamWall), prints their count as world 48, sweeps a sphere of
// radius 0.4 from its place 5 units north, prints whether it touched, and moves to the last free step:
// (8, 8.4, 1.5). Their AI items are items of the main world's bin.
#pragma once

#include "scripts/demo/demowaypoints_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoWalker = scripts::DemoWaypoints::kWalkerObjectKey;         // the main world key + 0xA02
inline constexpr uint32_t kDemoCamWall = 0x0E000A05;                                      // the main world key + 0xA03
inline constexpr uint32_t kDemoCamProbe = scripts::DemoWaypoints::kCamProbeObjectKey;     // the main world key + 0xA04
inline constexpr uint32_t kDemoFirstWaypoint = scripts::DemoWaypoints::kFirstWaypointKey; // W0; W1 to W4 follow
inline constexpr uint32_t kDemoWaypointNetwork = scripts::DemoWaypoints::kNetworkKey;
inline constexpr int kDemoWalkerWorldIndex = scripts::DemoWaypoints::kWalkerWorldIndex;
inline constexpr int kDemoCamProbeWorldIndex = scripts::DemoWaypoints::kCamProbeWorldIndex;

// Adds the waypoints, the network's pair and link tables, Walker, CamWall and CamProbe with their items;
// returns the object keys for the world's object list. The network's pair goes into the world's network
// list (kDemoWaypointNetwork).
std::vector<uint32_t> AddDemoWaypoints(WorldArchive& archive);

} // namespace tvm_tools
