// The demo's strand and rope: a curtain of 4 x 6 points (fixed top row, links along and across, the floor
// as its plane) in the ball's path, whose points drive a group of 24 bead objects, and a rope of 8
// segments hanging from a fixed knot beside Gust, whose segments drive a group of 8 knot objects hung
// under the rope's owner (a knot reaches its rope through its initial father). Beads and knots are shown
// whatever the main world's fade threshold.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoCurtain = 0x0E001310;
inline constexpr uint32_t kDemoFirstBead = 0x0E001312;
inline constexpr int kDemoCurtainColumns = 4;
inline constexpr int kDemoCurtainRows = 6;
inline constexpr uint32_t kDemoRope = 0x0E001330;
inline constexpr uint32_t kDemoFirstKnot = 0x0E001332;
inline constexpr int kDemoRopeSegments = 8;
inline constexpr float kDemoRopeSegmentLength = 1.0f;
// The rope's owner, its root.
inline constexpr Vec3 kDemoRopeTop{-1.5f, -4.0f, 8.5f};

// The curtain's point (column, row) at rest: the top row fixed, rows going down.
Vec3 DemoCurtainPoint(int column, int row);

// Adds the curtain, the rope, their groups and the beads and knots; the keys for the world's object list.
std::vector<uint32_t> AddDemoStrands(WorldArchive& archive, uint32_t cubeGraphicKey, uint32_t cubeMaterialKey);

} // namespace tvm_tools
