// The frame every generated GLSL program shares, so that a translated shader and a generated fixed stage
// combine freely: the vertex stage writes vD0, vD1, vT[8] and vFog and ends through ToGl(); the pixel stage
// defines `vec4 StageColour()` and the shared main() applies alpha test and fog. The conventions that differ
// between Direct3D 9 and OpenGL are converted here, once each.
#pragma once

#include "platform/wintypes.h"

#include <string>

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

// Declarations of a vertex stage: version, uniforms, outputs and ToGl(vec4 clip) -> gl_Position.
std::string PLAT_Gl_VertexPrelude(const PLAT_GlProgramKey& key);
// The fragment program around a `vec4 StageColour()` body (that may use T[], vD0, vD1, uSampler[],
// uPC[] and Sample*()).
std::string PLAT_Gl_FragmentSource(const PLAT_GlProgramKey& key, const std::string& stageColour);
