/*
 * Turns a vertex shader key into vs_1_1 assembly text, assembles it and keeps the shader for later
 * draws with the same key. SetShader tries a small table of recent shaders, then the full cache,
 * and only then has CreateShader generate the text. GenerateText chains fragments that hand values
 * on in fixed temporary registers (r0 eye position, r3 eye normal, r8 clip position), so their
 * order matters. The constant register numbers must agree with those the render state cache
 * uploads. Water has one handwritten shader, chosen by a key bit.
 */
#include "pc/render/vertexshadermgr.h"

#include "pc/render/pcd3derror.h"
#include "pc/render/pcsettings.h"
#include "pc/render/shadertext.h"
#include "platform/d3dx.h"
#include "platform/staticorder.h"

VertexShaderMgr g_VertexShaderMgr PLAT_STATIC_STEP(PLAT_kStepVertexShaders);

namespace
{
PLAT_STATIC_MARK(g_VertexShaderMgrMark, PLAT_kStepVertexShaders);

constexpr int kClip = 0;
constexpr int kEye = 4;
constexpr int kNormal = 8;
constexpr int kTexture = 12;
constexpr int kSecondTexture = 16;
// In the clamps x of this register serves as 0 and y as 1.
constexpr int kConstants = 20;
constexpr int kChrome = 21;
// This register is shared: ShadowBuffer takes biases and scales from it, the half-way vector paths
// send it to oD, and its x caps the point size. What it must hold therefore depends on the key.
constexpr int kDepth = 23;
constexpr int kFog = 24;
constexpr int kProjection = 25;
constexpr int kOffset = 29;
constexpr int kAmbient = 30;
constexpr int kBones = 47;
constexpr int kSwitchWater = 7;

constexpr const char* kTransformPosEye = "; s_pszTransformPosEye\nm4x4 r0, v0, c[%d]\n";
// The object-space normal times the rows c21 and c22 gives the two coordinates. A three-component
// normal reads w as 1, so the fourth column acts as an offset.
constexpr const char* kChromeFragment = "; s_pszTexGenChrome\ndp4 oT%d.x, v2, c[%d]\ndp4 oT%d.y, v2, c[%d + 1]\n";

// The constant registers of one light: p the position, d the direction, c the colour, a the range
// terms in x and y and the cone terms in z and w.
struct Slot
{
    int p, d, c, a;
};

Slot SlotRegisters(int n)
{
    // Light 0 takes c31-c34 and light 3 takes c43-c46, ending just below the first bone register,
    // 47. A fifth light would overlap the bones.
    return {31 + 4 * n, 32 + 4 * n, 33 + 4 * n, 34 + 4 * n};
}

// Blends the bone rows of three weights into r9-r11, then the skinned position r4, the eye normal r3,
// the clip position r8 (also oPos) and the eye position r0.
void Skinning(ShaderText& t, std::uint32_t word0, int bones, int normal, int clip, int eye)
{
    t.Printf("; Skinning\n");
    const char components[3] = {'x', 'y', 'z'};
    for (int w = 0; w < 3; ++w)
    {
        // The index is used unscaled and each bone takes three registers, so v7 must already count
        // registers: a value of 6 selects c53-c55, the third bone.
        t.Printf("mov a0.x, v7.%c\n", components[w]);
        for (int row = 0; row < 3; ++row)
        {
            // The first weight starts the sum with mul; the other two add to it with mad.
            if (w == 0)
            {
                t.Printf("mul r%d, v1.%c, c[a0.x + %d]\n", 9 + row, components[w], bones + row);
            }
            else
            {
                t.Printf("mad r%d, v1.%c, c[a0.x + %d], r%d\n", 9 + row, components[w], bones + row, 9 + row);
            }
        }
    }
    // The blended matrix has only three rows, so w is filled with 1 from c20.y. TangentBasis still
    // needs r9-r11 after this.
    t.Printf("dp4 r4.x, v0, r9\ndp4 r4.y, v0, r10\ndp4 r4.z, v0, r11\nmov r4.w, c[%d].y\n", kConstants);
    if (word0 & VSK_NORMAL)
    {
        t.Printf("dp3 r7.x, v2, r9\ndp3 r7.y, v2, r10\ndp3 r7.z, v2, r11\n"
                 "m3x3 r3, r7, c[%d]\ndp3 r3.w, r3, r3\nrsq r3.w, r3.w\nmul r3, r3, r3.w\n",
                 normal);
    }
    t.Printf("m4x4 r8, r4, c[%d]\nmov oPos, r8\nm4x3 r0, r4, c[%d]\n", clip, eye);
}

// r1 = tangent, r2 = binormal (normal x tangent), r3 = normal, all in eye space.
void CrossAndNormalise(ShaderText& t)
{
    // r3 must already have unit length. For the normal (0,0,1) and the tangent (1,0,0) the mul
    // gives 0 and the mad (0,1,0), the binormal.
    t.Printf("dp3 r1.w, r1, r1\nrsq r1.w, r1.w\nmul r1, r1, r1.w\n"
             "mul r2, r3.zxyw, r1.yzxw\nmad r2, r3.yzxw, r1.zxyw, -r2\n");
}

void TangentBasis(ShaderText& t, std::uint32_t word0)
{
    if ((word0 & VSK_UNTRANSFORMED) && (word0 & VSK_SKINNED))
    {
        // Skinning has already left the eye position in r0 and the normal in r3, so only the
        // tangent goes through the blended bone rows here.
        t.Printf("; Tangent Space Basis generation (Skinning)\n"
                 "dp3 r7.x, v10, r9\ndp3 r7.y, v10, r10\ndp3 r7.z, v10, r11\nm3x3 r1, r7, c[%d]\n",
                 kNormal);
    }
    else
    {
        t.Printf(kTransformPosEye, kEye);
        t.Printf("; Tangent Space Basis generation\nm3x3 r1, v10, c[%d]\nm3x3 r3, v2, c[%d]\n"
                 "dp3 r3.w, r3, r3\nrsq r3.w, r3.w\nmul r3, r3, r3.w\n",
                 kNormal, kNormal);
    }
    CrossAndNormalise(t);
}

// r6.y = clamp((A.x - distance to P) * A.y, 0, 1); r5 = the normalised vector to P.
void Attenuation(ShaderText& t, const Slot& s)
{
    // Needs the eye position in r0. rsq followed by rcp yields the distance in r6.x. With A.x =
    // 100 and A.y = 0.02, a distance of 75 gives 0.5, 50 or less gives 1, and 100 or more gives 0.
    t.Printf("add r5, c[%d], -r0\ndp3 r5.w, r5, r5\nrsq r6.w, r5.w\nmul r5.xyz, r5, r6.w\nrcp r6.x, r6.w\n"
             "add r6.y, c[%d].x, -r6.x\nmul r6.y, r6.y, c[%d].y\nmax r6.y, r6.y, c[%d].x\nmin r6.y, r6.y, c[%d].y\n",
             s.p, s.a, s.a, kConstants, kConstants);
}

// r6.z = clamp((L.D - A.z) * A.w, 0, 1) with L in r5.
void Cone(ShaderText& t, const Slot& s)
{
    // Runs after Attenuation, which leaves L in r5. With A.z = 0.5 and A.w = 2.5, a cosine of 0.7
    // gives 0.5 and one of 0.9 gives 1.
    t.Printf("dp3 r6.z, r5, c[%d]\nadd r6.z, r6.z, -c[%d].z\nmul r6.z, r6.z, c[%d].w\n"
             "max r6.z, r6.z, c[%d].x\nmin r6.z, r6.z, c[%d].y\n",
             s.d, s.a, s.a, kConstants, kConstants);
}

// Adds one light to the sum in r2, using r0 and r3 from earlier fragments and r9 as scratch. Types
// 2 and 4 take the angle from the light's fixed direction, type 3 from the vector to its position
// in r5. Type 0, an empty slot, adds nothing.
void VertexLight(ShaderText& t, std::uint32_t type, const Slot& s)
{
    switch (type)
    {
    case 1:
        t.Printf("; s_pszDirectionalLight\ndp3 r9.x, r3.xyz, c[%d]\nmax r9.x, r9, c[%d].x\nmad r2, r9.x, c[%d], r2\n",
                 s.d, kConstants, s.c);
        break;
    case 2:
        t.Printf("; s_pszAttenuatedDirectionalLight\n");
        Attenuation(t, s);
        t.Printf("dp3 r9.x, r3.xyz, c[%d]\nmax r9.x, r9.x, c[%d].x\nmin r9.x, r9.x, c[%d].y\nmul r9.x, r9.x, r6.y\n"
                 "mad r2, r9.x, c[%d], r2\n",
                 s.d, kConstants, kConstants, s.c);
        break;
    case 3:
        t.Printf("; s_pszOmniLight\n");
        Attenuation(t, s);
        t.Printf("dp3 r9.x, r3.xyz, r5\nmax r9.x, r9.x, c[%d].x\nmin r9.x, r9.x, c[%d].y\nmul r9.x, r9.x, r6.y\n"
                 "mad r2, r9.x, c[%d], r2\n",
                 kConstants, kConstants, s.c);
        break;
    case 4:
        t.Printf("; s_pszSpotLight\n");
        Attenuation(t, s);
        Cone(t, s);
        t.Printf("dp3 r9.x, r3.xyz, c[%d]\nmax r9.x, r9.x, c[%d].x\nmin r9.x, r9.x, c[%d].y\nmul r9.x, r9.x, r6.y\n"
                 "mul r9.x, r9.x, r6.z\nmad r2, r9.x, c[%d], r2\n",
                 s.d, kConstants, kConstants, s.c);
        break;
    default:
        break;
    }
}

// The vector in r5 into tangent space, normalised, to oT(out).
void TangentOutput(ShaderText& t, int out)
{
    // The dot products with r1, r2 and r3 are the vector's coordinates along tangent, binormal and
    // normal. Only r7 is overwritten, so callers can still use r6.y and r6.z afterwards.
    t.Printf("dp3 r7.x, r1, r5\ndp3 r7.y, r2, r5\ndp3 r7.z, r3, r5\ndp3 r7.w, r7, r7\nrsq r7.w, r7.w\n"
             "mul r7.xyz, r7, r7.w\nmov r7.w, c[%d].y\nmov oT%d, r7\n",
             kConstants, out);
}

// r5 = the half-way vector of the light direction in r5 and the view direction.
void HalfWay(ShaderText& t)
{
    // The eye is the origin of eye space, so -r0 points from the vertex to it. The sum is left
    // unnormalised because TangentOutput normalises it; r6.y, the attenuation, is kept.
    t.Printf("dp3 r6.w, r0, r0\nrsq r6.w, r6.w\nmad r5.xyz, -r0, r6.w, r5\n");
}

void PixelLight(ShaderText& t, std::uint32_t word0, std::uint32_t type, const Slot& s, int k)
{
    // Light k of the draw uses oT2 and oD0, or oT3 and oD1, leaving oT0 and oT1 to the texture
    // coordinates. When both pixel-light bits are set, the light vector wins over the half-way
    // vector.
    const int out = k + 2;
    if (word0 & VSK_PIXEL_LIGHT_VECTORS)
    {
        switch (type)
        {
        case 1:
            t.Printf("; Output Tangent Space light vector (Dir Light)\nmov r5, c[%d]\n", s.d);
            TangentOutput(t, out);
            t.Printf("mov oD%d, c[%d]\n", k, s.c);
            break;
        case 2:
            t.Printf("; Output Tangent Space light vector (Att. Dir Light)\n");
            Attenuation(t, s);
            // Attenuation leaves the vector to the light's position in r5, so the direction may
            // replace it only after that call.
            t.Printf("mov r5, c[%d]\n", s.d);
            TangentOutput(t, out);
            t.Printf("mul oD%d, c[%d], r6.y\n", k, s.c);
            break;
        case 3:
            t.Printf("; Output Tangent Space light vector (Omni Light)\n");
            Attenuation(t, s);
            TangentOutput(t, out);
            t.Printf("mul oD%d, c[%d], r6.y\n", k, s.c);
            break;
        case 4:
            t.Printf("; Output Tangent Space light vector (Spot Light)\n");
            Attenuation(t, s);
            Cone(t, s);
            TangentOutput(t, out);
            t.Printf("mul r6.y, r6.y, r6.z\nmul oD%d, c[%d], r6.y\n", k, s.c);
            break;
        default:
            break;
        }
        return;
    }
    switch (type)
    {
    case 1:
        t.Printf("; Output Tangent Space half way vector (Dir Light)\nmov r5, c[%d]\n", s.d);
        HalfWay(t);
        TangentOutput(t, out);
        t.Printf("mov oD%d, c[%d]\n", k, kDepth);
        break;
    case 2:
    // A spot light shares the path of type 2: its direction and range count here, its cone does
    // not.
    case 4:
        t.Printf("; Output Tangent Space half way vector (Att Dir Light)\n");
        Attenuation(t, s);
        t.Printf("mov r5, c[%d]\n", s.d);
        HalfWay(t);
        TangentOutput(t, out);
        t.Printf("mul oD%d, c[%d], r6.y\n", k, kDepth);
        break;
    case 3:
        t.Printf("; Output Tangent Space half way vector (Omni light)\n");
        Attenuation(t, s);
        HalfWay(t);
        TangentOutput(t, out);
        t.Printf("mul oD%d, c[%d], r6.y\n", k, kDepth);
        break;
    default:
        break;
    }
}

void PixelLightOutputs(ShaderText& t, const VertexShaderKey& key)
{
    // Word 1 of 5 means first slot 1 and a pair: slots 1 and 2 are output. A value of 7 starts at
    // slot 3 and outputs that light alone.
    const int first = static_cast<int>(key.word1 & VSK1_FIRST_SLOT);
    // A pair that would start at the last slot has no second light: it is drawn as one light.
    const bool two = (key.word1 & VSK1_TWO_LIGHTS) && first < 3;
    PixelLight(t, key.word0, VSK_LightType(key.word0, first), SlotRegisters(first), 0);
    if (two)
    {
        PixelLight(t, key.word0, VSK_LightType(key.word0, first + 1), SlotRegisters(first + 1), 1);
    }
    else if (key.word0 & VSK_PIXEL_HALF_VECTORS)
    {
        // With one light nothing else writes oT3 in the half-way pass, so it is given a constant.
        t.Printf("; s_pszOutputDefaultTex\nmov oT%d, c[%d].x\n", 3, kConstants);
    }
}

void VertexLighting(ShaderText& t, std::uint32_t word0)
{
    t.Printf("; s_pszAmbientLight\nmov r2, c[%d]\n", kAmbient);
    for (int n = 0; n < 4; ++n)
    {
        const std::uint32_t type = VSK_LightType(word0, n);
        // The eye position and normal are emitted once, with the first light, and shared by the
        // later ones. Lights must therefore fill the slots from 0 upwards. Skinned vertices get
        // both registers from Skinning.
        if (n == 0 && type != 0 && !(word0 & VSK_SKINNED))
        {
            t.Printf(kTransformPosEye, kEye);
            t.Printf("; s_pszTransformNormalEye\nm3x3 r3, v2, c[%d]\ndp3 r3.w, r3, r3\nrsq r3.w, r3.w\n"
                     "mul r3, r3, r3.w\n",
                     kNormal);
        }
        VertexLight(t, type, SlotRegisters(n));
    }
    t.Printf("; s_pszOutputDiffuseLighting\nmov oD0, r2\n");
}

// r1 = source by the four rows at `matrix`, w at least 0, to oT(out); r9 = r1.w - c23.(bias);
// oT(depthOut).(component) = r9 * c23.(scale).
void ShadowBuffer(ShaderText& t, const char* source, int matrix, int out, int depthOut, char component, char bias,
                  char scale)
{
    // r1.w and the bias are single components spread over the register, so all of r9 holds the
    // same unscaled difference. Callers rely on that when they copy r9.xy.
    t.Printf("; s_pszTransformTexShadowBuffer\nm4x4 r1, %s, c[%d]\nmax r1.w, r1.w, c[%d].x\nmov oT%d, r1\n"
             "add r9, r1.w, -c[%d].%c\nmul oT%d.%c, r9, c[%d].%c\n",
             source, matrix, kConstants, out, kDepth, bias, depthOut, component, kDepth, scale);
}

void TextureCoordinates(ShaderText& t, std::uint32_t word0)
{
    const std::uint32_t sets = (word0 & VSK_TEXSET_MASK) >> VSK_TEXSET_SHIFT;
    const bool perPixel = word0 & (VSK_PIXEL_LIGHT_VECTORS | VSK_PIXEL_HALF_VECTORS);
    // Skinned vertices must be projected from their blended position in r4, not from the position
    // in the vertex buffer.
    const char* source = (word0 & VSK_SKINNED) ? "r4" : "v0";
    switch (word0 & VSK_TEXMODE_MASK)
    {
    case 0:
        t.Printf("mov oT%d, v%d\n", 0, 9);
        if (perPixel)
        {
            // oT2 and oT3 belong to the light vectors here, so just one more stage is filled, with
            // the same coordinates.
            t.Printf("mov oT%d, v%d\n", 1, 9);
            break;
        }
        for (std::uint32_t n = 1; n < sets && n < 4; ++n)
        {
            t.Printf("mov oT%d, v%d\n", static_cast<int>(n), static_cast<int>(9 + n));
        }
        break;
    case 1:
        if (perPixel)
        {
            // A two-component coordinate reads w as 1, so the third coefficient of a row is the
            // offset: the row (2, 0, 0.5) turns u = 0.25 into 1. Going through r3 overwrites the
            // normal, which the lighting fragments have finished with by now.
            t.Printf(
                "dp3 r3.x, v%d.xyw, c[%d + 0]\ndp3 r3.y, v%d.xyw, c[%d + 1]\nmov oT%d.xy, r3.xy\nmov oT%d.xy, r3.xy\n",
                9, kTexture, 9, kTexture, 0, 1);
        }
        else
        {
            t.Printf("dp3 oT%d.x, v%d.xyw, c[%d + 0]\ndp3 oT%d.y, v%d.xyw, c[%d + 1]\n", 0, 9, kTexture, 0, 9,
                     kTexture);
        }
        break;
    case 2:
        // The last three instructions put 1 - |z/w| into oD0; max of a value and its negative is
        // the absolute value. GenerateText leaves the vertex colour out in this mode because both
        // would write oD0.
        t.Printf("; s_pszTransformTexShadowMap\ndp4 r1.x, v0, c[%d]\ndp4 r1.y, v0, c[%d + 1]\ndp4 r1.z, v0, c[%d + 2]\n"
                 "dp4 r1.w, v0, c[%d + 3]\nmax r1.w, r1.w, c[%d].x\nmov oT0, r1\nrcp r5.w, r1.w\n"
                 "mul r5.z, r1.z, r5.w\nmax r5.z, r5.z, -r5.z\nadd oD0, c[%d].y, -r5.z\n",
                 kTexture, kTexture, kTexture, kTexture, kConstants, kConstants);
        break;
    case 3:
        t.Printf("mov oT%d, v%d\n", 0, 9);
        ShadowBuffer(t, source, kTexture, 1, 2, 'z', 'x', 'y');
        t.Printf("mov oT2.xy, r9\n");
        break;
    case 4:
        t.Printf("mov oT%d, v%d\n", 0, 9);
        ShadowBuffer(t, source, kTexture, 1, 3, 'z', 'x', 'y');
        // The two shadow transforms split c23: x and y are bias and scale of the first, z and w
        // those of the second. Their results share oT3 as z and w.
        ShadowBuffer(t, source, kSecondTexture, 2, 3, 'w', 'z', 'w');
        t.Printf("mov oT3.xy, r9\n");
        break;
    case 5:
        t.Printf("mov oT%d, v%d\n", 0, 9);
        // Passes on clip depth, shifted by c29.z, and clip w. All position paths in GenerateText
        // set r8, so this works for transformed vertices too.
        t.Printf("add oT%d.x, r8.z, c[%d].z\nmov oT%d.y, r8.w\n", 1, kOffset, 1);
        break;
    default:
        break;
    }
}

void Fog(ShaderText& t)
{
    // The factor f is (c24.y - eye depth) * c24.w, clamped to 0..1. With y = 1000, w = 1/800 and a
    // depth of 800, f is 0.25.
    t.Printf("; s_pszFog\nm4x4 r7, v0, c[%d]\nadd r7.x, c[%d].y, -r7.z\nmul r7.x, r7.x, c[%d].w\n", kEye, kFog, kFog);
    if (PC_HasCapability(PC_CAPS_INVERT_FOG_RANGE))
    {
        t.Printf(
            "max r7.x, r7.x, c[%d].x\nmin r7.x, r7.x, c[%d].y\nadd r7.x, c[%d].y, -r7.x\nmul oFog, r7.x, c[%d].z\n",
            kConstants, kConstants, kConstants, kFog);
        return;
    }
    // This form gives 1 - z * (1 - f), the complement of the inverted one. With f = 0.25 and c24.z
    // = 0.8 the result is 0.4 here and 0.6 there.
    t.Printf("max r7.x, r7.x, c[%d].x\nmin r7.x, r7.x, c[%d].y\nmul r7.x, r7.x, c[%d].z\nadd r7.x, c[%d].z, -r7.x\n"
             "add oFog, c[%d].y, -r7.x\n",
             kConstants, kConstants, kFog, kFog, kConstants);
}

// Registers are written as plain numbers, so c0, c4, c8 and c20 must stay equal to kClip, kEye,
// kNormal and kConstants. c12-c14 hold water values where other shaders keep texture transforms.
// Three squarings make the Fresnel term 1 - z^8. The refracted direction minus the straight one
// becomes a screen offset, scaled by a capped depth; multiplying it by clip w makes it survive a
// projective divide. oT1 is the plain screen position, oT2 and oT3 two shifted ones.
constexpr const char* kWaterBody =
    "dcl_position v0\ndcl_normal v2\ndcl_color0 v3\ndcl_texcoord0 v9\n"
    "; Fresnel term from the object-space normal\n"
    "dp3 r1.w, v2, v2\nrsq r1.w, r1.w\nmul r1.z, v2.z, r1.w\nmul r1.z, r1.z, r1.z\nmul r1.z, r1.z, r1.z\n"
    "mul r1.z, r1.z, r1.z\nadd oT0, c[20].y, -r1.z\n"
    "mov oD0, c[14]\n"
    "; eye position and normal\n"
    "m4x4 r0, v0, c[4]\nm3x3 r3, v2, c[8]\ndp3 r3.w, r3, r3\nrsq r3.w, r3.w\nmul r3, r3, r3.w\n"
    "; refraction of the eye direction\n"
    "dp3 r4.w, r0, r0\nrsq r4.w, r4.w\nmul r4.xyz, r0, r4.w\ndp3 r5.x, r4, r3\n"
    "mul r5.y, r5.x, r5.x\nadd r5.y, c[20].y, -r5.y\nmul r5.y, r5.y, c[12].y\nadd r5.y, c[20].y, -r5.y\n"
    "rsq r5.z, r5.y\nrcp r5.z, r5.z\nmad r5.z, r5.x, c[12].x, r5.z\nmul r6.xyz, r3, r5.z\n"
    "mad r6.xyz, r4, c[12].x, -r6\nadd r6.xy, r6.xy, -r4.xy\nmul r6.xy, r6.xy, c[12].zw\n"
    "min r7.x, r0.z, c[13].w\nadd r7.x, r7.x, c[13].z\nmul r6.xy, r6.xy, r7.x\n"
    "; screen position\n"
    "m4x4 r8, v0, c[0]\nmov oPos, r8\n"
    "mul r9.x, r8.x, c[20].z\nmul r9.y, r8.y, -c[20].z\nmad r9.xy, r8.w, c[20].z, r9.xy\nmov r9.zw, r8.zw\n"
    "mov oT1, r9\nmul r6.xy, r6.xy, r8.w\nadd r10.xy, r9.xy, r6.xy\nmov r10.zw, r9.zw\nmov oT2, r10\n"
    "mad r10.xy, r6.xy, c[13].x, r9.xy\nmov oT3, r10\n";
} // namespace

void VertexShaderMgr::GenerateText(const VertexShaderKey& key, ShaderText& t)
{
    const std::uint32_t w = key.word0;
    const std::uint32_t sets = (w & VSK_TEXSET_MASK) >> VSK_TEXSET_SHIFT;
    t.Printf("vs_1_1\n\n");
    t.Printf("dcl_%s v%d\n", "position", 0);
    if (w & VSK_NORMAL)
    {
        t.Printf("dcl_%s v%d\n", "normal", 2);
    }
    if (w & VSK_COLOUR)
    {
        t.Printf("dcl_%s v%d\n", "color0", 3);
    }
    if (w & VSK_SKINNED)
    {
        t.Printf("dcl_%s v%d\n", "blendweight", 1);
        t.Printf("dcl_%s v%d\n", "blendindices", 7);
    }
    if (w & VSK_SWAP_TEXSETS)
    {
        // The sets trade registers: coordinates are always read from v9 and the tangent from v10,
        // whichever set of the vertex holds them.
        t.Printf("dcl_%s v%d\n", "texcoord0", 10);
        t.Printf("dcl_%s v%d\n", "texcoord1", 9);
    }
    else
    {
        static const char* const kSets[4] = {"texcoord0", "texcoord1", "texcoord2", "texcoord3"};
        for (std::uint32_t n = 0; n < sets && n < 4; ++n)
        {
            t.Printf("dcl_%s v%d\n", kSets[n], static_cast<int>(9 + n));
        }
    }
    if (w & VSK_POINT_SIZE)
    {
        t.Printf("dcl_%s v%d\n", "psize", 4);
    }

    if ((w & VSK_UNTRANSFORMED) && (w & VSK_SKINNED))
    {
        Skinning(t, w, kBones, kNormal, kClip, kEye);
    }
    else if (w & VSK_UNTRANSFORMED)
    {
        // Only r8 is set here; oPos is written further down, because displacement may supply a
        // different position.
        t.Printf("m4x4 r8, v0, c[%d]\n", kClip);
    }
    else
    {
        // With VSK_UNTRANSFORMED clear the vertices are already in clip or screen space and pass
        // through unchanged.
        t.Printf("mov r8, v0\nmov oPos, r8\n");
    }

    if (w & (VSK_PIXEL_LIGHT_VECTORS | VSK_PIXEL_HALF_VECTORS))
    {
        TangentBasis(t, w);
        PixelLightOutputs(t, key);
    }
    else if (w & VSK_VERTEX_LIGHTING)
    {
        VertexLighting(t, w);
    }
    else if ((w & VSK_COLOUR) && (w & VSK_TEXMODE_MASK) != 2)
    {
        // Without lighting the vertex colour goes straight to oD0; otherwise the lighting
        // fragments own that register.
        t.Printf("mov oD%d, v%d\n", 0, 3);
    }

    // Chrome on stage 0 replaces the whole texture-coordinate fragment, including the coordinates
    // of the later stages.
    if ((w & VSK_NORMAL) && (w & VSK_CHROME0))
    {
        t.Printf(kChromeFragment, 0, kChrome, 0, kChrome);
    }
    else if (sets != 0)
    {
        TextureCoordinates(t, w);
    }
    // Comes after TextureCoordinates so that the chrome coordinates are the last values written to
    // oT1.
    if ((w & VSK_NORMAL) && (w & VSK_CHROME1))
    {
        t.Printf(kChromeFragment, 1, kChrome, 1, kChrome);
    }

    if (w & VSK_DISPLACED)
    {
        // Moves the vertex along the line from the eye by c29.z and then projects it: an eye
        // position of (0,0,10) with c29.z = -0.5 becomes (0,0,9.5). w is copied unchanged.
        t.Printf(
            "; s_pszDisplacement\nm4x4 r9, v0, c[%d]\ndp3 r10.w, r9, r9\nrsq r10.w, r10.w\nmul r10.xyz, r9, r10.w\n"
            "mad r0.xyz, r10, c[%d].z, r9\nmov r0.w, r9.w\nm4x4 oPos, r0, c[%d]\n",
            kEye, kOffset, kProjection);
    }
    Fog(t);
    // Skinning and displacement have written oPos themselves. For the rest r8 must have survived
    // every fragment since the transform, so none of them may use it as scratch.
    if ((w & VSK_UNTRANSFORMED) && !(w & (VSK_SKINNED | VSK_DISPLACED)))
    {
        t.Printf("mov oPos, r8\n");
    }
    if (w & VSK_POINT_SIZE)
    {
        t.Printf(kTransformPosEye, kEye);
        // The size is divided by the eye distance and then capped: a size of 8 at distance 4 gives
        // 2.
        t.Printf("dp3 r0, r0, r0\nrsq r0.x, r0.x\nmul r0.x, r0.x, v%d.x\nmin oPts, r0.x, c[%d].x\n", 4, kDepth);
    }
    t.Printf("\n");
}

// Release must come before a change of device: the cached shaders belong to the old one, and a
// water shader still held would stop CreateWaterShader from building another.
void VertexShaderMgr::SetDevice(IDirect3DDevice9* device)
{
    m_device = device;
    m_waterCreated = 0;
    CreateWaterShader();
}

void VertexShaderMgr::Release()
{
    for (auto& [key, shader] : m_cache)
    {
        // An entry is null when the text assembled but the device refused the shader.
        if (shader)
        {
            shader->Release();
        }
    }
    m_cache.clear();
    // The recent table repeats pointers from the cache, so it has to be emptied too; otherwise a
    // hit would set a released shader.
    m_recent = {};
    ReleaseWaterShader();
    m_device = nullptr;
}

void VertexShaderMgr::SetShader(const VertexShaderKey& key)
{
    if (!m_device)
    {
        return;
    }
    if (key.word0 & VSK_WATER)
    {
        m_device->SetVertexShader(m_water);
        return;
    }
    RecentShader& recent = m_recent[RecentSlot(key)];
    // The filled flag keeps an unused entry from matching a key whose words are both 0. Word 2 is
    // ignored, as GenerateText does not read it.
    if (recent.filled && recent.word0 == key.word0 && recent.word1 == key.word1)
    {
        m_device->SetVertexShader(recent.shader);
        return;
    }
    const auto found = m_cache.find(key);
    if (found != m_cache.end())
    {
        // Keys that share a slot simply replace each other; the cache still holds both shaders.
        recent = {true, key.word0, key.word1, found->second};
        m_device->SetVertexShader(found->second);
        return;
    }
    CreateShader(key);
}

std::size_t VertexShaderMgr::RecentSlot(const VertexShaderKey& key)
{
    // Multiplying carries the low key bits upwards, so the slot is taken from the top eight bits
    // and lies in 0..255. Word 0 of 1 with word 1 of 0 gives slot 0x9E, or 158.
    const std::uint32_t mixed = (key.word0 ^ (key.word1 * 0x9E3779B1u)) * 0x9E3779B1u;
    return mixed >> 24;
}

namespace
{
// Assembles and creates; null on failure (reported under the operation's name).
IDirect3DVertexShader9* Build(IDirect3DDevice9* device, const ShaderText& text, const char* operation, bool* assembled)
{
    ID3DXBuffer* shader = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT result =
        D3DXAssembleShader(text.Text(), static_cast<UINT>(text.Length()), nullptr, nullptr, 0, &shader, &errors);
    if (errors)
    {
        // The assembler's messages are dropped unread; only the result code is reported.
        errors->Release();
    }
    *assembled = result == D3D_OK && shader;
    // The flag tells the caller which step failed: null with assembled false is an assembler
    // failure, null with assembled true a failed creation.
    if (!*assembled)
    {
        PCReportD3DError(operation, "D3DXAssembleShader", result);
        if (shader)
        {
            shader->Release();
        }
        return nullptr;
    }
    IDirect3DVertexShader9* created = nullptr;
    result = device->CreateVertexShader(static_cast<const DWORD*>(shader->GetBufferPointer()), &created);
    shader->Release();
    if (result != D3D_OK)
    {
        PCReportD3DError(operation, "IDirect3DDevice9::CreateVertexShader", result);
        return nullptr;
    }
    return created;
}
} // namespace

void VertexShaderMgr::CreateShader(const VertexShaderKey& key)
{
    if (!m_device)
    {
        return;
    }
    ShaderText text;
    GenerateText(key, text);
    bool assembled = false;
    IDirect3DVertexShader9* shader = Build(m_device, text, "VertexShaderMgr::CreateShader", &assembled);
    if (!assembled)
    {
        // Nothing is cached, so the next draw with this key tries again, and the device keeps its
        // current shader.
        return;
    }
    // A null from a failed creation is stored too, which stops the same key from being assembled
    // again for every draw. The recent table is filled on the next request.
    m_cache[key] = shader;
    m_device->SetVertexShader(shader);
}

void VertexShaderMgr::CreateWaterShader()
{
    // Both SetDevice and StartUp call this, so an existing shader or a missing device ends it
    // quietly.
    if (m_water || !m_device)
    {
        return;
    }
    const PCRenderSettings& settings = PC_Settings();
    if (!settings.switches[kSwitchWater] || !(settings.capabilities & PC_CAPS_PIXEL_SHADERS_11))
    {
        return;
    }
    ShaderText text;
    text.Printf("vs_1_1\n\n");
    // Passed as an argument, so a percent sign in the body would not be taken as a format.
    text.Printf("%s", kWaterBody);
    text.Printf("\n");
    bool assembled = false;
    m_water = Build(m_device, text, "VertexShaderMgr::CreateWaterShader", &assembled);
    if (m_water)
    {
        // The water shader stays set on the device after creation, until another one is set.
        m_device->SetVertexShader(m_water);
        m_waterCreated = 1;
    }
}

void VertexShaderMgr::ReleaseWaterShader()
{
    // Clearing the pointer lets this run twice and lets CreateWaterShader build again.
    if (m_water)
    {
        m_water->Release();
        m_water = nullptr;
    }
    m_waterCreated = 0;
}

bool VertexShaderMgr::StartUp()
{
    // Makes up for a SetDevice that could not build the water shader; the result is true either
    // way.
    CreateWaterShader();
    return true;
}
