// Translation of the shader assembler's token streams (platform/shadertokens.h) into the GLSL frame of
// gl_glsl.h: vs_1_1 into a whole vertex stage, ps.1.1 and ps.2.0 into a StageColour() body.
#pragma once

#include "platform/gl/gl_glsl.h"

#include <vector>

// Empty when the stream holds an operation or register this translation does not know.
// `passed`: the uniforms the pixel stage takes from it (PLAT_Gl_FragmentSource).
std::string PLAT_Gl_TranslateVertexShader(const std::vector<DWORD>& tokens, const PLAT_GlProgramKey& key,
                                          const PLAT_GlPassedUniforms& passed = {});
std::string PLAT_Gl_TranslatePixelShader(const std::vector<DWORD>& tokens);
