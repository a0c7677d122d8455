/*
 * Builds the GLSL 3.30 text that vertex and pixel stages share, and fixes which attribute location
 * each vertex usage gets. When uniforms are to be passed, the fragment source comes first: it
 * wraps the stage colour body in main(), replaces uniform reads by flat inputs vK0, vK1 and so on,
 * and lists them. The vertex prelude then takes that list and writes the matching outputs. Both
 * need the same key, because its flat flag qualifies vD0 and vD1 on either side. All of it is
 * string work without GL calls or kept state.
 */
#include "platform/gl/gl_glsl.h"

#include "platform/d3d9types.h"

// Locations 0 to 4 are single usages, 5 and 6 the two colours, 7 to 14 the eight texture
// coordinates, which makes PLAT_GL_ATTRIBUTE_COUNT 15. TEXCOORD 3 gives 10, COLOR 2 gives -1. Both
// position usages share location 0.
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

// The uniforms of the pixel stage; `count` 0 for one that is not an array.
struct PixelUniform
{
    const char* name;
    const char* type;
    // Cost of one passed read; for an array this is one element, as each constant index is passed
    // by itself.
    int components;
    int count;
};
constexpr PixelUniform kPixelUniforms[] = {
    {"uPC", "vec4", 4, 32},           {"uTFactor", "vec4", 4, 0},
    {"uStageConstant", "vec4", 4, 8}, {"uBump", "vec4", 4, 8},     // M00, M01, M10, M11 of each stage
    {"uFogColour", "vec4", 4, 0},     {"uFogRange", "vec2", 2, 0}, // start, end
    {"uAlphaRef", "float", 1, 0},
};

// Gives `uniform vec4 uPC[32];` or `uniform vec4 uTFactor;`. The vertex prelude compares these
// lines as text, so one uniform must always yield the same line.
std::string Declaration(const PixelUniform& uniform)
{
    return std::string("uniform ") + uniform.type + " " + uniform.name +
           (uniform.count ? "[" + std::to_string(uniform.count) + "]" : "") + ";\n";
}

bool IdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the read of `uniform` at `at` in `body` (the name, and its constant index for an array),
// 0 when no read of it starts there.
std::size_t ReadAt(const std::string& body, std::size_t at, const PixelUniform& uniform)
{
    const std::size_t length = std::char_traits<char>::length(uniform.name);
    // A preceding identifier character means that this is the tail of a longer name.
    if (body.compare(at, length, uniform.name) != 0 || (at > 0 && IdentifierChar(body[at - 1])))
    {
        return 0;
    }
    std::size_t end = at + length;
    if (uniform.count == 0)
    {
        // The match covers the name alone, so in `uFogRange.y` the `.y` stays behind and applies
        // to the input that replaces it.
        return end < body.size() && IdentifierChar(body[end]) ? 0 : length;
    }
    if (end >= body.size() || body[end] != '[')
    {
        return 0;
    }
    std::size_t close = end + 1;
    while (close < body.size() && body[close] >= '0' && body[close] <= '9')
    {
        ++close;
    }
    // At least one digit and the closing bracket are needed: `uPC[12]` gives 7, while `uPC[i]`
    // gives 0 and goes on reading the uniform.
    return close > end + 1 && close < body.size() && body[close] == ']' ? close + 1 - at : 0;
}

// `body` reading the passed uniforms' flat inputs instead; unchanged (and nothing passed) when their
// components would not fit.
std::string PassUniforms(const std::string& body, int components, PLAT_GlPassedUniforms* passed)
{
    // Cleared first, so that the caller sees an empty list when the body is returned unchanged.
    passed->clear();
    std::string result;
    PLAT_GlPassedUniforms found;
    int used = 0;
    // Copies character by character until a uniform read starts, then writes its vK name and jumps
    // past it. `uPC[7] * uTFactor + uPC[7]` becomes `vK0 * vK1 + vK0` and uses 8 components.
    for (std::size_t at = 0; at < body.size();)
    {
        std::size_t length = 0;
        const PixelUniform* uniform = nullptr;
        for (const PixelUniform& candidate : kPixelUniforms)
        {
            length = ReadAt(body, at, candidate);
            if (length != 0)
            {
                uniform = &candidate;
                break;
            }
        }
        if (!uniform)
        {
            result += body[at++];
            continue;
        }
        const std::string expression = body.substr(at, length);
        std::size_t index = 0;
        // Equal expressions share one input, so a repeated read costs nothing more. The position
        // in `found` is the number in the vK name, so the order must not change later.
        while (index < found.size() && found[index].expression != expression)
        {
            ++index;
        }
        if (index == found.size())
        {
            found.push_back({expression, uniform->type, Declaration(*uniform)});
            used += uniform->components;
        }
        result += "vK" + std::to_string(index);
        at += length;
    }
    // All or nothing: the example above passes with 8 components to spend, and with 7 the original
    // body is returned.
    if (used > components)
    {
        return body;
    }
    *passed = std::move(found);
    return result;
}
} // namespace

std::string PLAT_Gl_VertexPrelude(const PLAT_GlProgramKey& key, const PLAT_GlPassedUniforms& passed)
{
    const std::string flat = Interpolation(key);
    std::string declarations;
    std::string passing;
    for (std::size_t i = 0; i < passed.size(); ++i)
    {
        // uPC[3] and uPC[7] carry the same array declaration, which may appear only once in the
        // shader.
        if (declarations.find(passed[i].declaration) == std::string::npos)
        {
            declarations += passed[i].declaration;
        }
        declarations += "flat out " + passed[i].type + " vK" + std::to_string(i) + ";\n";
        // Runs inside PassUniforms(), which both position functions call; a vertex stage that ends
        // through neither leaves its vK outputs unwritten.
        passing += "    vK" + std::to_string(i) + " = " + passed[i].expression + ";\n";
    }
    // In ToGl, adding w / width moves x by half a pixel, since clip space is two units wide; z of
    // 0 becomes -w and z of w stays w. In ToGlFromWindow, x = 0 in a 640 wide viewport at 0 gives
    // 0.5 / 640 * 2 - 1, the centre of the first pixel. Multiplying by w there cancels GL's later
    // division but keeps interpolation perspective correct. A w of zero counts as one, and an
    // empty depth range gives depth 0.
    return "#version 330 core\n"
           "uniform vec4 uViewport;\n"   // x, y, width, height in pixels
           "uniform vec2 uDepthRange;\n" // MinZ, MaxZ
           "uniform vec3 uPointSize;\n"  // size, minimum, maximum
           "uniform vec4 uVC[256];\n" +
           declarations + flat + "out vec4 vD0;\n" + flat +
           "out vec4 vD1;\n"
           "out vec4 vT[8];\n"
           "out float vFog;\n"
           "void PassUniforms()\n"
           "{\n" +
           passing +
           "}\n"
           // Direct3D clip space to GL's: rows are stored top first (so y turns over), pixel centres lie
           // on integers (half a pixel to the right and down), depth runs 0..w (GL: -w..w).
           "void ToGl(vec4 p)\n"
           "{\n"
           "    PassUniforms();\n"
           "    gl_Position = vec4(p.x + p.w / uViewport.z, -p.y + p.w / uViewport.w, p.z * 2.0 - p.w, "
           "p.w);\n"
           "}\n"
           // Pre-transformed positions: window pixels with the reciprocal of w.
           "void ToGlFromWindow(vec4 p)\n"
           "{\n"
           "    PassUniforms();\n"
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
// The text refers to the local `a` that main() declares, alpha rounded to 0..255, so uAlphaRef has
// to be on that scale too. Values without a case of their own, D3DCMP_ALWAYS among them, pass
// every pixel.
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

std::string PLAT_Gl_FragmentSource(const PLAT_GlProgramKey& key, const std::string& stageColour,
                                   PLAT_GlPassedUniforms* passed, int passComponents)
{
    const std::string flat = Interpolation(key);
    std::string declarations = "#version 330 core\n" + flat + "in vec4 vD0;\n" + flat +
                               "in vec4 vD1;\n"
                               "in vec4 vT[8];\n"
                               "in float vFog;\n"
                               "out vec4 oColour;\n"
                               "uniform sampler2D uSampler[8];\n";
    // Each one is declared even if passed later: reads that stay uniforms, such as a computed
    // index, still need it.
    for (const PixelUniform& uniform : kPixelUniforms)
    {
        declarations += Declaration(uniform);
    }
    // Kept apart from the declarations, because PassUniforms would otherwise rewrite the uniform
    // names inside them. T[] and the Sample functions go ahead of the stage colour body, as GLSL
    // wants names declared before use.
    std::string source = "vec4 T[8];\n";
    // Projected stages divide by the fourth coordinate.
    for (int stage = 0; stage < 8; ++stage)
    {
        const std::string s = std::to_string(stage);
        // A `projected` value of 5 divides in stages 0 and 2 only.
        const std::string coordinate =
            (key.projected >> stage) & 1 ? "T[" + s + "].xy / T[" + s + "].w" : "T[" + s + "].xy";
        source += "vec4 Sample" + s + "() { return texture(uSampler[" + s + "], " + coordinate + "); }\n";
    }
    source += stageColour;
    // T[] has to be filled before StageColour() runs, since the Sample functions read it.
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
        // Rounds to the nearest 8-bit step before comparing: alpha 0.5 becomes floor(128.0) = 128
        // and passes `a >= uAlphaRef` with a reference of 128.
        source += "    float a = floor(clamp(colour.a, 0.0, 1.0) * 255.0 + 0.5);\n"
                  "    if (!(" +
                  std::string(Comparison(key.alphaFunc)) + ")) discard;\n";
    }
    if (key.fog == 2)
    {
        // gl_FragCoord.w is the reciprocal of clip w, so inverting it gives the depth. With start
        // 10, end 30 and depth 15, f is 15 / 20 = 0.75, the share of the colour that remains.
        // Equal start and end give 1, no fog.
        source += "    float depth = 1.0 / gl_FragCoord.w;\n"
                  "    float span = uFogRange.y - uFogRange.x;\n"
                  "    float f = span != 0.0 ? clamp((uFogRange.y - depth) / span, 0.0, 1.0) : 1.0;\n"
                  "    colour.rgb = mix(uFogColour.rgb, colour.rgb, f);\n";
    }
    else if (key.fog == 1)
    {
        // vFog has the same sense as f: 1 keeps the colour, 0 is all fog. Alpha is left alone in
        // both modes.
        source += "    colour.rgb = mix(uFogColour.rgb, colour.rgb, clamp(vFog, 0.0, 1.0));\n";
    }
    source += "    oColour = colour;\n"
              "}\n";
    if (!passed)
    {
        return declarations + source;
    }
    source = PassUniforms(source, passComponents, passed);
    // Names, types and numbering match the outputs of the vertex prelude. Nothing is added when
    // the budget was exceeded, as the list is then empty.
    for (std::size_t i = 0; i < passed->size(); ++i)
    {
        declarations += "flat in " + (*passed)[i].type + " vK" + std::to_string(i) + ";\n";
    }
    return declarations + source;
}
