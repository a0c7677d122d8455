// The fixed-function stages as generated GLSL: the vertex stage for what the renderer draws without a
// vertex shader (pre-transformed vertices, and untransformed vertices under identity transforms with
// lighting off) and the texture-stage cascade when no pixel shader is set.
#pragma once

#include "platform/gl/gl_glsl.h"

// `passed`: the uniforms the pixel stage takes from it (PLAT_Gl_FragmentSource).
std::string PLAT_Gl_FixedVertexShader(const PLAT_GlProgramKey& key, bool pretransformed, bool pointSizes,
                                      const PLAT_GlPassedUniforms& passed = {});

// `stageStates` is the device's table (PLAT_D3D_STAGE_COUNT rows of PLAT_D3D_STAGESTATE_COUNT); bit s of
// `textured` says whether stage s has a texture. The key of the result: PLAT_Gl_FixedPixelKey.
std::string PLAT_Gl_FixedPixelShader(const DWORD (*stageStates)[33], DWORD textured, bool specularAdd);
// The states the generated cascade depends on, as a cache key.
std::string PLAT_Gl_FixedPixelKey(const DWORD (*stageStates)[33], DWORD textured, bool specularAdd);
