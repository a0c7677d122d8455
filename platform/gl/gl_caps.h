// What the adapter reports under the gl backend: the default profile less what the current OpenGL context
// cannot do, with the neutral vendor identity so that no vendor-specific technique is chosen.
#pragma once

#include "platform/d3d9_control.h"

struct PLAT_GlContextFeatures
{
    bool s3tc;         // DXT1/3/5 textures upload compressed
    bool floatTargets; // R16F can be a colour attachment
};

// Needs a current OpenGL 3.3 core context.
PLAT_GlContextFeatures PLAT_Gl_QueryFeatures();
// Whether texels copy between textures of one format without a draw (glCopyImageSubData); needs a current
// context.
bool PLAT_Gl_CopiesImages();

PLAT_D3DProfile PLAT_Gl_AdjustProfile(PLAT_D3DProfile profile, const PLAT_GlContextFeatures& features);
