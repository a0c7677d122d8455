// The game's in-game interface in the demo's main world: the GameInterfaceManager object under its game key
// (its compiled model with the start values its description gives), which shows the main actor's life;
// the life drop (scripts/demo/demolifedrop_model.h), which lowers that life at 4 s so that the gauge is
// seen to fall; and the interface's skin (scripts/demo/demointerfaceskin_model.h) with the carrier of the
// pictures the interface names by frame number. Their AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// The interface's frames, picture n for frame n. The life gauge's round parts are rings about the centre
// of the frame's disc, so that the gauge's clock wipes show arcs of them; the pictures no part of the
// demo's interface shows are clear, the last among them, which the parts that name no frame take.
// The frame's disc and the life gauge's pictures are each of their own size, so that a journalled draw
// names its frame.
std::vector<DemoTexture> DemoGameInterfaceFrames();
inline constexpr uint32_t kDemoInterfaceFrameCount = 56;

// Adds the objects with their items; gives their keys.
std::vector<uint32_t> AddDemoGameInterface(WorldArchive& archive, uint32_t worldKey);

} // namespace tvm_tools
