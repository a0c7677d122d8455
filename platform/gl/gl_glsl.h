// The frame every generated GLSL program shares, so that a translated shader and a generated fixed stage
// combine freely: the vertex stage writes vD0, vD1, vT[8] and vFog and ends through ToGl(); the pixel stage
// defines `vec4 StageColour()` and the shared main() applies alpha test and fog. The conventions that differ
// between Direct3D 9 and OpenGL are converted here, once each.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <vector>

// Attribute locations by declaration usage; -1 for what no stage reads.
int PLAT_Gl_AttributeLocation(unsigned usage, unsigned usageIndex);
inline constexpr int PLAT_GL_ATTRIBUTE_COUNT = 15;

// What the shared parts of a program depend on besides its shaders. No padding: its bytes are a cache key.
struct PLAT_GlProgramKey
{
    DWORD flat;      // flat shading: the first vertex's colours
    DWORD sprite;    // point sprites: texture coordinates across each point
    DWORD alphaFunc; // D3DCMP_*, 0 without alpha test
    DWORD fog;       // 0 none, 1 vertex fog (vFog), 2 linear table fog
    DWORD projected; // bit per stage: D3DTTFF_PROJECTED
};

// The pixel stage's uniforms (a constant register, the texture factor...) that reach it as flat outputs of
// the vertex stage instead: the software rasteriser loads a uniform for every pixel of a block, each with a
// bounds check, where a flat input is read once per block. The values, and so the pixels, are the same.
struct PLAT_GlPassedUniform
{
    std::string expression;  // as the pixel stage reads it: "uPC[7]", "uTFactor"
    std::string type;        // "vec4", "vec2", "float"
    std::string declaration; // "uniform vec4 uPC[32];"
};
using PLAT_GlPassedUniforms = std::vector<PLAT_GlPassedUniform>;

// Vertex output components the shared frame uses itself (vD0, vD1, vT[8], vFog).
inline constexpr int PLAT_GL_FRAME_OUTPUT_COMPONENTS = 41;

// Declarations of a vertex stage: version, uniforms, outputs and ToGl(vec4 clip) -> gl_Position (which also
// writes the passed uniforms).
std::string PLAT_Gl_VertexPrelude(const PLAT_GlProgramKey& key, const PLAT_GlPassedUniforms& passed = {});
// The fragment program around a `vec4 StageColour()` body (that may use T[], vD0, vD1, uSampler[],
// uPC[] and Sample*()). With `passed`, the uniforms it reads arrive from the vertex stage when their
// components fit in `passComponents` (else none does), and `passed` lists them for the vertex stage.
std::string PLAT_Gl_FragmentSource(const PLAT_GlProgramKey& key, const std::string& stageColour,
                                   PLAT_GlPassedUniforms* passed = nullptr, int passComponents = 0);
