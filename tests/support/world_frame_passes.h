// The renderer's world-frame passes in the frame's order, each under its own conditions, as the engine's
// world display pass calls them: the shadow casters discarded before the objects are drawn; after them the
// shadow texture matrices, the alpha-mask replay, halo occlusion, water, heat distortion, post-processing
// and the shadow maps for the next frame.
#pragma once

void TEST_BeginWorldFrame();
void TEST_RunWorldFramePasses();
