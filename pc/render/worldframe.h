// The renderer's steps of a world view, which the world display pass calls after the objects are drawn:
// the passes over the finished scene, the shadow maps for the next frame, and the end of the view.
#pragma once

struct DISP_DisplayContext;

// The shadow texture matrices, the alpha-mask replay, halo occlusion, water, heat distortion and the
// post-processing chain, in that order, each only under its own settings and capabilities.
void RND_PostProcessPasses(DISP_DisplayContext* context);
// The shadow maps that the next frame's receivers sample, from the casters this view recorded.
void RND_SceneEnd();
// The casters this view recorded are let go (their vertex copies freed), so that the next view records
// its own.
void RND_EndView();
