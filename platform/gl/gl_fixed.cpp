/*
 * Generates GLSL text for draws that lack a vertex or pixel shader of their own. The vertex stage
 * comes out as a whole shader, the texture stages as one function, StageColour, which the caller
 * must place after declarations of the varyings, samplers and uniforms it names. The key and the
 * cascade walk the same stage table and both stop at the first stage whose colour operation is
 * disabled.
 */
#include "platform/gl/gl_fixed.h"

#include "platform/d3d9types.h"

// The functions below spell the row width as 33 in their parameter types; this stops the build if
// the device's table gets another width.
static_assert(PLAT_D3D_STAGESTATE_COUNT == 33);

std::string PLAT_Gl_FixedVertexShader(const PLAT_GlProgramKey& key, bool pretransformed, bool pointSizes,
                                      const PLAT_GlPassedUniforms& passed)
{
    std::string source = PLAT_Gl_VertexPrelude(key, passed);
    // The texture coordinate array takes one location per element, 7 to 14, so another input
    // cannot be put there.
    source += "layout(location = 0) in vec4 aPosition;\n"
              "layout(location = 4) in vec4 aPointSize;\n"
              "layout(location = 5) in vec4 aDiffuse;\n"
              "layout(location = 6) in vec4 aSpecular;\n"
              "layout(location = 7) in vec4 aTexCoord[8];\n"
              "void main()\n"
              "{\n";
    // Under identity transforms the position is already in clip space.
    source += pretransformed ? "    ToGlFromWindow(aPosition);\n" : "    ToGl(vec4(aPosition.xyz, 1.0));\n";
    source += "    vD0 = aDiffuse;\n"
              "    vD1 = aSpecular;\n"
              "    for (int i = 0; i < 8; ++i)\n"
              "    {\n"
              "        vT[i] = aTexCoord[i];\n"
              "    }\n"
              // Vertex fog travels in the specular colour's alpha.
              "    vFog = aSpecular.a;\n";
    // The choice is fixed in the text: a shader made for per-vertex sizes cannot serve a draw that
    // takes its size from the uniform.
    source += pointSizes ? "    SetPointSize(aPointSize.x);\n" : "    SetPointSize(uPointSize.x);\n";
    return source + "}\n";
}

namespace
{
// Returns a GLSL expression, not a value; `texture` is the name of the variable holding the
// stage's sampled colour.
std::string Argument(DWORD argument, int stage, const std::string& texture)
{
    std::string value;
    switch (argument & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        value = "vD0";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        value = texture;
        break;
    case D3DTA_TFACTOR:
        value = "uTFactor";
        break;
    case D3DTA_SPECULAR:
        value = "vD1";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    case D3DTA_CONSTANT:
        value = "uStageConstant[" + std::to_string(stage) + "]";
        break;
    default:
        value = "vec4(0.0)";
        break;
    }
    // The modifiers nest, complement first: the texture factor with both becomes vec4(((1.0 -
    // uTFactor)).a). The parentheses keep the subtraction whole when an operation multiplies the
    // argument.
    if (argument & D3DTA_COMPLEMENT)
    {
        value = "(1.0 - " + value + ")";
    }
    if (argument & D3DTA_ALPHAREPLICATE)
    {
        value = "vec4((" + value + ").a)";
    }
    return value;
}

// The value of one operation over arguments 1, 2 and 0.
std::string Operation(DWORD op, const std::string& a1, const std::string& a2, const std::string& a0,
                      const std::string& texture)
{
    // The sums and products come back without outer parentheses, so the caller must wrap them
    // before taking .rgb or .a; otherwise the swizzle would bind to the last operand alone.
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        // Argument 0 is the weight of argument 1: at 0.25 the result is a quarter of argument 1
        // and three quarters of argument 2.
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", (" + texture + ").a)";
    default:
        return "current";
    }
}
} // namespace

std::string PLAT_Gl_FixedPixelKey(const DWORD (*stageStates)[33], DWORD textured, bool specularAdd)
{
    // Each stage state the generator reads must be listed here, or two different cascades would
    // share one key.
    static constexpr DWORD kStates[] = {D3DTSS_COLOROP,
                                        D3DTSS_COLORARG1,
                                        D3DTSS_COLORARG2,
                                        D3DTSS_ALPHAOP,
                                        D3DTSS_ALPHAARG1,
                                        D3DTSS_ALPHAARG2,
                                        D3DTSS_COLORARG0,
                                        D3DTSS_ALPHAARG0,
                                        D3DTSS_RESULTARG,
                                        D3DTSS_TEXCOORDINDEX,
                                        D3DTSS_TEXTURETRANSFORMFLAGS};
    // The key is binary and holds zero bytes, so it must be compared by its length and not as a C
    // string. One byte comes first, then 45 for each active stage: a texture flag and eleven
    // four-byte states. Two stages make 91 bytes.
    std::string key(1, char(specularAdd ? 1 : 0));
    // Stages past the first disabled one are left out, so leftover states there do not make a
    // second key for the same text.
    for (int stage = 0; stage < 8 && stageStates[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++stage)
    {
        key += char((textured >> stage) & 1);
        for (DWORD state : kStates)
        {
            const DWORD value = stageStates[stage][state];
            key.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
    }
    return key;
}

std::string PLAT_Gl_FixedPixelShader(const DWORD (*stageStates)[33], DWORD textured, bool specularAdd)
{
    // `current` starts as the diffuse colour, so a first stage that reads D3DTA_CURRENT gets
    // diffuse, and a cascade with no active stage returns it unchanged.
    std::string source = "vec4 StageColour()\n"
                         "{\n"
                         "    vec4 current = vD0;\n"
                         "    vec4 temp = vec4(0.0);\n"
                         "    vec4 result;\n";
    for (int stage = 0; stage < 8; ++stage)
    {
        const DWORD* ts = stageStates[stage];
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE)
        {
            break;
        }
        const std::string s = std::to_string(stage);
        const std::string texture = "tex" + s;
        // The mask keeps the index within the eight coordinate sets; higher bits of the state are
        // ignored.
        const std::string coordinate = "T[" + std::to_string(ts[D3DTSS_TEXCOORDINDEX] & 7) + "]";
        // Projection divides by the fourth component: (2, 4, 0, 2) samples at (1, 2).
        const std::string uv = (ts[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED)
                                   ? coordinate + ".xy / " + coordinate + ".w"
                                   : coordinate + ".xy";
        // A stage without a texture reads opaque white, as the original device does.
        source += "    vec4 " + texture + " = " +
                  (((textured >> stage) & 1) ? "texture(uSampler[" + s + "], " + uv + ")" : std::string("vec4(1.0)")) +
                  ";\n";
        const std::string colour = Operation(ts[D3DTSS_COLOROP], Argument(ts[D3DTSS_COLORARG1], stage, texture),
                                             Argument(ts[D3DTSS_COLORARG2], stage, texture),
                                             Argument(ts[D3DTSS_COLORARG0], stage, texture), texture);
        // With the alpha operation disabled the stage takes its alpha from `current`, even when
        // its result goes to `temp`.
        const std::string alpha = ts[D3DTSS_ALPHAOP] == D3DTOP_DISABLE
                                      ? "current"
                                      : Operation(ts[D3DTSS_ALPHAOP], Argument(ts[D3DTSS_ALPHAARG1], stage, texture),
                                                  Argument(ts[D3DTSS_ALPHAARG2], stage, texture),
                                                  Argument(ts[D3DTSS_ALPHAARG0], stage, texture), texture);
        // A stage that writes `temp` leaves `current` as it was, so a later stage can combine the
        // two.
        const std::string target = (ts[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP ? "temp" : "current";
        // Each stage's result is saturated.
        source += "    result = vec4((" + colour + ").rgb, (" + alpha +
                  ").a);\n"
                  "    " +
                  target + " = clamp(result, 0.0, 1.0);\n";
    }
    // The specular colour is added once, after the last stage, and leaves alpha alone: red 0.75
    // plus specular 0.5 is held at 1.0.
    if (specularAdd)
    {
        source += "    current.rgb = clamp(current.rgb + vD1.rgb, 0.0, 1.0);\n";
    }
    return source + "    return current;\n}\n";
}
