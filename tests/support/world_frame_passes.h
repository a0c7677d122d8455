// The renderer's world-frame passes in the frame's order, each under its own conditions, as the engine's
// world display pass calls them after the objects are drawn: the alpha-mask replay, halo occlusion, water,
// heat distortion and post-processing.
#pragma once

void TEST_RunWorldFramePasses();
