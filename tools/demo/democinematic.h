// The demo's cinematic: a flyover of the actor's start that the cinematic driver plays when the actor
// steps onto its mark south-east of the start, with the camera attached to it for its two seconds, and the feedback
// manager whose shakes the driver asks for. Their AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoCinematic = 0x0E001F10;
// The flyover's keys, a second apart: it starts where zone A's camera stands for an actor on the mark,
// swings east and up, and ends higher and further back, looking down the room at him.
inline constexpr Vec3 kDemoFlyover[3] = {{1.5f, -2.5f, 0.0f}, {2.9f, -1.5f, 1.5f}, {1.5f, 0.0f, 3.0f}};

// Adds the cinematic with its track list, the feedback manager and the driver; gives their keys.
std::vector<uint32_t> AddDemoCinematic(WorldArchive& archive);

} // namespace tvm_tools
