#include "platform/gl/gl_glsl.h"

#include "platform/d3d9types.h"

int PLAT_Gl_AttributeLocation(unsigned usage, unsigned usageIndex)
{
    switch (usage)
    {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        return usageIndex == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL:
        return usageIndex == 0 ? 3 : -1;
    case D3DDECLUSAGE_PSIZE:
        return usageIndex == 0 ? 4 : -1;
    case D3DDECLUSAGE_COLOR:
        return usageIndex < 2 ? 5 + int(usageIndex) : -1;
    case D3DDECLUSAGE_TEXCOORD:
        return usageIndex < 8 ? 7 + int(usageIndex) : -1;
    default:
        return -1;
    }
}

namespace
{
std::string Interpolation(const PLAT_GlProgramKey& key)
{
    return key.flat ? "flat " : "";
}
} // namespace

std::string PLAT_Gl_VertexPrelude(const PLAT_GlProgramKey& key)
{
    const std::string flat = Interpolation(key);
    return "#version 330 core\n"
           "uniform vec4 uViewport;\n"   // x, y, width, height in pixels
           "uniform vec2 uDepthRange;\n" // MinZ, MaxZ
           "uniform vec3 uPointSize;\n"  // size, minimum, maximum
           "uniform vec4 uVC[256];\n" +
           flat + "out vec4 vD0;\n" + flat +
           "out vec4 vD1;\n"
           "out vec4 vT[8];\n"
           "out float vFog;\n"
           // Direct3D clip space to GL's: rows are stored top first (so y turns over), pixel centres lie
           // on integers (half a pixel to the right and down), depth runs 0..w (GL: -w..w).
           "void ToGl(vec4 p)\n"
           "{\n"
           "    gl_Position = vec4(p.x + p.w / uViewport.z, -p.y + p.w / uViewport.w, p.z * 2.0 - p.w, "
           "p.w);\n"
           "}\n"
           // Pre-transformed positions: window pixels with the reciprocal of w.
           "void ToGlFromWindow(vec4 p)\n"
           "{\n"
           "    float w = p.w == 0.0 ? 1.0 : 1.0 / p.w;\n"
           "    vec2 ndc = (p.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
           "    float range = uDepthRange.y - uDepthRange.x;\n"
           "    float z = range > 0.0 ? (p.z - uDepthRange.x) / range * 2.0 - 1.0 : 0.0;\n"
           "    gl_Position = vec4(ndc * w, z * w, w);\n"
           "}\n"
           "void SetPointSize(float size)\n"
           "{\n"
           "    gl_PointSize = clamp(size, uPointSize.y, uPointSize.z);\n"
           "}\n";
}

namespace
{
const char* Comparison(DWORD func)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a < uAlphaRef";
    case D3DCMP_EQUAL:
        return "a == uAlphaRef";
    case D3DCMP_LESSEQUAL:
        return "a <= uAlphaRef";
    case D3DCMP_GREATER:
        return "a > uAlphaRef";
    case D3DCMP_NOTEQUAL:
        return "a != uAlphaRef";
    case D3DCMP_GREATEREQUAL:
        return "a >= uAlphaRef";
    default:
        return "true";
    }
}
} // namespace

std::string PLAT_Gl_FragmentSource(const PLAT_GlProgramKey& key, const std::string& stageColour)
{
    const std::string flat = Interpolation(key);
    std::string source = "#version 330 core\n" + flat + "in vec4 vD0;\n" + flat +
                         "in vec4 vD1;\n"
                         "in vec4 vT[8];\n"
                         "in float vFog;\n"
                         "out vec4 oColour;\n"
                         "uniform sampler2D uSampler[8];\n"
                         "uniform vec4 uPC[32];\n"
                         "uniform vec4 uTFactor;\n"
                         "uniform vec4 uStageConstant[8];\n"
                         "uniform vec4 uBump[8];\n" // M00, M01, M10, M11 of each stage
                         "uniform vec4 uFogColour;\n"
                         "uniform vec2 uFogRange;\n" // start, end
                         "uniform float uAlphaRef;\n"
                         "vec4 T[8];\n";
    // Projected stages divide by the fourth coordinate.
    for (int stage = 0; stage < 8; ++stage)
    {
        const std::string s = std::to_string(stage);
        const std::string coordinate =
            (key.projected >> stage) & 1 ? "T[" + s + "].xy / T[" + s + "].w" : "T[" + s + "].xy";
        source += "vec4 Sample" + s + "() { return texture(uSampler[" + s + "], " + coordinate + "); }\n";
    }
    source += stageColour;
    source += "void main()\n"
              "{\n"
              "    for (int i = 0; i < 8; ++i)\n"
              "    {\n";
    // gl_PointCoord counts from the lower left, which is the top row here (rows are stored top first).
    source += key.sprite ? "        T[i] = vec4(gl_PointCoord, 0.0, 1.0);\n" : "        T[i] = vT[i];\n";
    source += "    }\n"
              "    vec4 colour = StageColour();\n";
    if (key.alphaFunc != 0)
    {
        source += "    float a = floor(clamp(colour.a, 0.0, 1.0) * 255.0 + 0.5);\n"
                  "    if (!(" +
                  std::string(Comparison(key.alphaFunc)) + ")) discard;\n";
    }
    if (key.fog == 2)
    {
        source += "    float depth = 1.0 / gl_FragCoord.w;\n"
                  "    float span = uFogRange.y - uFogRange.x;\n"
                  "    float f = span != 0.0 ? clamp((uFogRange.y - depth) / span, 0.0, 1.0) : 1.0;\n"
                  "    colour.rgb = mix(uFogColour.rgb, colour.rgb, f);\n";
    }
    else if (key.fog == 1)
    {
        source += "    colour.rgb = mix(uFogColour.rgb, colour.rgb, clamp(vFog, 0.0, 1.0));\n";
    }
    source += "    oColour = colour;\n"
              "}\n";
    return source;
}
