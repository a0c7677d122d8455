/*
 * Keeps a copy in memory of the vertex shader constants and of the key that selects the vertex
 * shader, so that a draw sends the device only what changed. Most setters write registers into the
 * copy or bits into the key and collect dirty bits; SendChanges then sets the shader, sends the
 * register groups marked dirty and clears the bits. The water constants and the per-part bone
 * subsets go straight to the device instead. Registers, palette and light sets are reached through
 * pointers, so a cache can read another cache's storage after RestoreFrom until UseOwnMirror
 * points it back.
 */
#include "pc/render/renderstatecache.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/fasttables.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/lightapply.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstate.h"
#include "pc/render/vertexshadermgr.h"
#include "platform/draw_journal.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

RenderStateCache g_RenderStateCache PLAT_STATIC_STEP(PLAT_kStepRenderStateCache);

namespace
{
PLAT_STATIC_MARK(g_RenderStateCacheMark, PLAT_kStepRenderStateCache);

// Bits of key word 0 that Reset turns off; the other bits of that word survive a Reset.
constexpr std::uint32_t kResetClearedBits = 0xF | 0x10000 | 0x400000 | 0x800000 | 0x20000000 | 0x40000000;

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
    {
        m.m[i][i] = 1.0f;
    }
    return m;
}

// Fills four registers, one per column of m, so a shader can get each component of a row vector
// times m with one dot product.
void StoreTransposed(float (*registers)[4], const D3DMATRIX& m)
{
    D3DMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    std::memcpy(registers, t.m, sizeof t.m);
}

void SetRegister(float* r, float x, float y, float z, float w)
{
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
}

// (red, green, blue) / 255 of an engine colour (red in byte 0), alpha 1.
void EngineColour(float* r, std::uint32_t colour)
{
    SetRegister(r, static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                static_cast<float>((colour >> 16) & 0xFF) / 255.0f, 1.0f);
}

// A point (w = 1) or a direction (w = 0) by the world matrix, as a row vector.
void Transform(float* out, const float* v, float w, const D3DMATRIX& m)
{
    for (int c = 0; c < 3; ++c)
    {
        out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c] + w * m.m[3][c];
    }
    out[3] = w;
}

// Six bits of the first capability word, so the result is 0 to 63: a word of 0x500 gives 20.
std::uint32_t BoneLimit()
{
    return (PCRenderCaps[0] >> 6) & 0x3F;
}

// Serves only as an identity, to tell whether the bones last sent belong to the element being
// drawn now.
const void* CurrentElement()
{
    return DISP_CurrentContext ? DISP_CurrentContext->currentGraphicObject : nullptr;
}
} // namespace

// Light set 0 lives inside the register mirror while set 1 has its own storage. Both have the same
// layout, ambient first, and go to the same device registers, so switching sets means sending the
// other block.
RenderStateCache::RenderStateCache()
{
    m_identity = Identity();
    world = m_identity;
    projection = m_identity;
    constants = m_mirror;
    palette = m_palette;
    lightSets[0] = {0, &m_mirror[RSC_AMBIENT_REGISTER], 0, 0, 0};
    lightSets[1] = {1, m_set1, 0, 0, 0};
    currentSet = &lightSets[0];
}

// Accepts null to detach the device; ForceShader with true touches only lastKey, so it is valid
// before the null test.
void RenderStateCache::SetDevice(IDirect3DDevice9* device)
{
    m_device = device;
    // A new or reset device has no vertex shader set: the next flush must set the key's shader again.
    ForceShader(true, 0);
    // The texture transform flags of this device are unknown, so the next SendChanges without a
    // texture transform must clear them again.
    m_stageFlagsCleared = false;
    if (!device)
    {
        return;
    }
    device->SetTransform(D3DTS_VIEW, &m_identity);
    device->SetTransform(D3DTS_PROJECTION, &m_identity);
}

// Raises dirtyBits only if the bit really flips, so repeated calls with the same value cost no
// shader change.
void RenderStateCache::SetKeyBit(std::uint32_t bit, bool on, std::uint32_t dirtyBits)
{
    const std::uint32_t word = on ? (key.word0 | bit) : (key.word0 & ~bit);
    if (word != key.word0)
    {
        key.word0 = word;
        dirty |= dirtyBits;
    }
}

// Compares with the key last sent, not with the previous value: a key that was changed and changed
// back needs no new shader.
void RenderStateCache::MarkShaderIfChanged()
{
    if (key.word0 != lastKey.word0 || key.word1 != lastKey.word1)
    {
        dirty |= RSC_SHADER;
    }
}

void RenderStateCache::Reset()
{
    key.word1 &= ~VSK1_FIRST_SLOT;
    key.word0 = (key.word0 & ~kResetClearedBits) | VSK_UNTRANSFORMED | (1u << VSK_TEXSET_SHIFT);
    boneCount = 0;
    currentSet->typeBits = 0;
    MarkShaderIfChanged();
}

void RenderStateCache::Send(int first, int count) const
{
    m_device->SetVertexShaderConstantF(static_cast<UINT>(first), constants[first], static_cast<UINT>(count));
}

// Sends the whole block of the selected set, ambient and all light slots, whatever the light count
// is.
void RenderStateCache::SendLights()
{
    m_device->SetVertexShaderConstantF(RSC_AMBIENT_REGISTER, currentSet->constants[0], RSC_LIGHT_SET_REGISTERS);
}

// Each bone takes three registers, so 20 bones send 60. With bone splitting the matrices come from
// the separate palette and are sent here only if all of them fit; a larger skeleton relies on
// UploadBoneSubset for each part of the mesh. Without splitting they lie in the mirror, after the
// other constants.
void RenderStateCache::SendBones()
{
    const std::uint32_t n = boneCount;
    if (n == 0)
    {
        return;
    }
    if (PC_HasCapability(PC_CAPS_USE_BONE_SPLITTING))
    {
        if (n > BoneLimit() || n > RSC_PALETTE_BONES)
        {
            return;
        }
        m_device->SetVertexShaderConstantF(RSC_FIRST_BONE_REGISTER, palette[0], 3 * n);
    }
    else
    {
        const void* element = CurrentElement();
        const std::uint32_t fits = (RSC_REGISTERS - RSC_FIRST_BONE_REGISTER) / 3;
        // Further draws of the same element reuse the bones already on the device. The bone
        // splitting branch has no such shortcut, because UploadBoneSubset may have replaced the
        // registers in between.
        if (element == m_lastSkinnedElement || n > fits)
        {
            return;
        }
        Send(RSC_FIRST_BONE_REGISTER, static_cast<int>(3 * n));
    }
    m_lastSkinnedElement = CurrentElement();
}

void RenderStateCache::SendChanges()
{
    if (!m_device)
    {
        return;
    }
    // The bit alone is not enough: setters can raise it and then restore the old key, and the
    // comparison saves that shader change.
    if ((dirty & RSC_SHADER) && (key.word0 != lastKey.word0 || key.word1 != lastKey.word1))
    {
        g_VertexShaderMgr.SetShader(key);
        lastKey = key;
    }
    if (dirty & RSC_BONES)
    {
        SendBones();
    }
    // Covers c12 to c19, enough for two matrices. Sending them also resets m_stageFlagsCleared, so
    // the first later flush without a texture transform clears the stage flags once and the
    // following ones skip the call.
    if (dirty & RSC_TEXTRANSFORM)
    {
        Send(12, 8);
        m_stageFlagsCleared = false;
    }
    else if (!m_stageFlagsCleared)
    {
        m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
        m_stageFlagsCleared = true;
    }
    // c0 to c3 hold the clip transform, c4 to c7 the world matrix and c8 to c11 its inverse. The
    // projection is tested inside this block, so RSC_PROJECTION has no effect without
    // RSC_TRANSFORMS; SetProjection raises both.
    if (dirty & RSC_TRANSFORMS)
    {
        Send(0, 12);
        // Registers c0-c3 are the clip transform every vertex shader applies to the positions.
        PLAT_DrawJournal_SetPositionTransform(constants);
        if (dirty & RSC_PROJECTION)
        {
            Send(25, 4);
        }
    }
    if (dirty & (RSC_LIGHTS | RSC_PIXEL_LIGHTS))
    {
        SendLights();
    }
    if (dirty & RSC_FOG)
    {
        Send(24, 1);
    }
    if (dirty & RSC_CHROME)
    {
        Send(21, 2);
    }
    if (dirty & RSC_DEPTH_OFFSET)
    {
        Send(29, 1);
    }
    // The specular product is formed only now, because the light slot, the light colour and the
    // specular colour come from different setters. A light red of 0.5 and a specular red of 0.5
    // give 0.25 in c23.
    if (dirty & RSC_PIXEL_LIGHTS)
    {
        const float* light = specularLight[key.word1 & VSK1_FIRST_SLOT];
        SetRegister(constants[23], light[0] * specular[0], light[1] * specular[1], light[2] * specular[2], 0.0f);
        ++m_registerWrites;
        Send(23, 1);
        if (PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
        {
            m_device->SetPixelShaderConstantF(7, constants[RSC_AMBIENT_REGISTER], 1);
        }
    }
    if (dirty & RSC_DEPTH_SCALE)
    {
        Send(23, 1);
    }
    dirty = 0;
}

// With force, lastKey becomes all ones so that the real key compares as different; SendChanges
// still looks at it only when RSC_SHADER is dirty. Without force, the device is switched to a
// plain vertex format with no vertex shader. That path leaves lastKey alone, so going back to the
// same key needs a call with force.
void RenderStateCache::ForceShader(bool force, DWORD fvf)
{
    if (force)
    {
        lastKey.word0 = 0xFFFFFFFFu;
        lastKey.word1 = 0xFFFFFFFFu;
        return;
    }
    if (!m_device)
    {
        return;
    }
    g_RenderState.UnbindStreams();
    m_device->SetFVF(fvf);
    m_device->SetVertexShader(nullptr);
}

// Must run after each change of world or projection. No view matrix enters the product, so world
// must already lead to the space the projection expects.
void RenderStateCache::RecomputeClip()
{
    D3DMATRIX clip;
    D3DXMatrixMultiply(&clip, &world, &projection);
    StoreTransposed(&constants[0], clip);
    dirty |= RSC_TRANSFORMS;
    // Also counts the world and projection registers its callers wrote.
    ++m_registerWrites;
}

void RenderStateCache::SetWorld(const D3DMATRIX& matrix)
{
    world = matrix;
    StoreTransposed(&constants[4], world);
    // Starts as identity so that the registers get defined values even if the world matrix has no
    // inverse.
    D3DMATRIX inverse = m_identity;
    D3DXMatrixInverse(&inverse, nullptr, &world);
    // Stored without transposing, unlike the other matrices: dot products with these rows multiply
    // by the inverse transpose, which is what keeps normals perpendicular under uneven scaling.
    std::memcpy(&constants[8], inverse.m, sizeof inverse.m);
    RecomputeClip();
}

void RenderStateCache::SetProjection(const D3DMATRIX& matrix)
{
    projection = matrix;
    StoreTransposed(&constants[25], projection);
    dirty |= RSC_PROJECTION;
    RecomputeClip();
}

void RenderStateCache::SetTexTransform2D(const float* t)
{
    if (!t)
    {
        if ((lastKey.word0 & VSK_TEXMODE_MASK) == 1)
        {
            key.word0 &= ~VSK_TEXMODE_MASK;
            dirty |= RSC_SHADER;
        }
        return;
    }
    // t is a 3 by 2 matrix with the translation in t[4] and t[5]. After the transpose c12 starts
    // with t[0], t[2], t[4] and c13 with t[1], t[3], t[5], so a dot product with (u, v, 1, 0)
    // gives each new coordinate. With t[0] = 2, t[2] = 0 and t[4] = 0.5, u = 0.25 becomes 1.
    SetRegister(constants[12], t[0], t[1], 0.0f, 0.0f);
    SetRegister(constants[13], t[2], t[3], 0.0f, 0.0f);
    SetRegister(constants[14], t[4], t[5], 0.0f, 1.0f);
    D3DMATRIX m;
    std::memcpy(m.m, &constants[12], sizeof m.m);
    StoreTransposed(&constants[12], m);
    key.word0 = (key.word0 & ~VSK_TEXMODE_MASK) | 1;
    dirty |= RSC_SHADER | RSC_TEXTRANSFORM;
    ++m_registerWrites;
}

// One matrix selects mode 3 and two select mode 4, with the second in c16 to c19. A null first
// matrix ends only these two modes, so a 2D texture transform is left alone.
void RenderStateCache::SetShadowTransforms(const D3DMATRIX* first, const D3DMATRIX* second)
{
    if (!first)
    {
        const std::uint32_t mode = lastKey.word0 & VSK_TEXMODE_MASK;
        if (mode == 3 || mode == 4)
        {
            key.word0 &= ~VSK_TEXMODE_MASK;
            dirty |= RSC_SHADER;
        }
        return;
    }
    StoreTransposed(&constants[12], *first);
    std::uint32_t mode = 3;
    if (second)
    {
        StoreTransposed(&constants[16], *second);
        mode = 4;
    }
    key.word0 = (key.word0 & ~VSK_TEXMODE_MASK) | mode;
    dirty |= RSC_SHADER | RSC_TEXTRANSFORM;
    ++m_registerWrites;
}

// Changes the key only; c12 to c19 keep what they held, so a mode that reads a matrix needs it
// stored separately.
void RenderStateCache::SetTexCoordMode(std::uint32_t mode)
{
    const std::uint32_t word = (key.word0 & ~VSK_TEXMODE_MASK) | (mode & VSK_TEXMODE_MASK);
    if (word != key.word0)
    {
        key.word0 = word;
        dirty |= RSC_SHADER;
    }
}

// The factor -0.5 and the offset 0.5 map a dot product from -1..1 to a texture coordinate from 1
// to 0: 1 gives 0, 0 gives 0.5 and -1 gives 1.
void RenderStateCache::SetChromeMatrix(const float m[16])
{
    SetRegister(constants[21], -0.5f * m[0], -0.5f * m[4], -0.5f * m[8], 0.5f);
    SetRegister(constants[22], -0.5f * m[1], -0.5f * m[5], -0.5f * m[9], 0.5f);
    dirty |= RSC_CHROME;
    ++m_registerWrites;
}

void RenderStateCache::SetWaterMatrices(const float c14[4], const float m[16])
{
    SetChromeMatrix(m);
    if (m_device)
    {
        // c14 goes to the device at once and is not kept in the mirror, so a later flush with
        // RSC_TEXTRANSFORM overwrites it. The chrome registers above wait for the next flush.
        m_device->SetVertexShaderConstantF(14, c14, 1);
    }
}

void RenderStateCache::SetChrome(int stage, bool on)
{
    if (stage == 0 || stage == 1)
    {
        SetKeyBit(stage == 0 ? VSK_CHROME0 : VSK_CHROME1, on, RSC_SHADER);
    }
}

void RenderStateCache::SetDepthOffset(float z)
{
    SetRegister(constants[29], 0.0f, 0.0f, z, 0.0f);
    dirty |= RSC_DEPTH_OFFSET;
    ++m_registerWrites;
}

// c23 is shared with the specular light colour, which SendChanges writes over these values when
// RSC_PIXEL_LIGHTS is dirty. The two uses cannot be combined in one flush.
void RenderStateCache::SetDepthScaleBias(float a, float b, float c, float d)
{
    SetRegister(constants[23], a, b, c, d);
    dirty |= RSC_DEPTH_SCALE;
    ++m_registerWrites;
}

void RenderStateCache::SetTexSetCount(std::uint32_t n)
{
    const std::uint32_t word = (key.word0 & ~VSK_TEXSET_MASK) | ((n << VSK_TEXSET_SHIFT) & VSK_TEXSET_MASK);
    if (word != key.word0)
    {
        key.word0 = word;
        dirty |= RSC_SHADER;
    }
}

void RenderStateCache::SetPixelLights(std::uint32_t firstSlot, bool two)
{
    const std::uint32_t word = (key.word1 & ~(VSK1_FIRST_SLOT | VSK1_TWO_LIGHTS)) | (firstSlot & VSK1_FIRST_SLOT) |
                               (two ? VSK1_TWO_LIGHTS : 0);
    if (word != key.word1)
    {
        key.word1 = word;
        // c23 holds the colour of the light in the first slot, so a new slot needs new constants
        // as well as a new shader.
        dirty |= RSC_PIXEL_LIGHTS | RSC_SHADER;
    }
}

void RenderStateCache::SetVertexLighting(bool on, bool resetLights)
{
    // When the state does not change, resetLights is ignored too: the light counts stay as they
    // are.
    if (((key.word0 & VSK_VERTEX_LIGHTING) != 0) == on)
    {
        return;
    }
    if (on)
    {
        key.word0 |= VSK_VERTEX_LIGHTING;
        SetAmbientFromContext();
        if (resetLights)
        {
            lightSets[0].count = 0;
            lightSets[1].count = 0;
            dirty |= RSC_LIGHTS | RSC_SHADER;
        }
    }
    else
    {
        key.word0 &= ~VSK_VERTEX_LIGHTING;
        if (resetLights)
        {
            ClearLights();
        }
    }
    dirty |= RSC_SHADER;
}

// Writes both sets, so that SelectLightSet can switch without fetching the ambient colour again.
// It raises no dirty bit; the caller has to.
void RenderStateCache::SetAmbientFromContext()
{
    const std::uint32_t colour = DISP_AmbientColour(DISP_CurrentContext);
    EngineColour(lightSets[0].constants[0], colour);
    EngineColour(lightSets[1].constants[0], colour);
}

void RenderStateCache::SelectLightSet(int n)
{
    RenderStateLightSet* set = &lightSets[n & 1];
    if (set != currentSet)
    {
        currentSet = set;
        dirty |= RSC_SHADER | RSC_LIGHTS;
    }
    // AddLight records light types only in the set, and this line carries them into the key. It
    // therefore runs even when the set stays the same, and the set should be selected again after
    // its lights are added.
    key.word0 = (key.word0 & ~VSK_LIGHT_TYPES) | (currentSet->typeBits & VSK_LIGHT_TYPES);
}

void RenderStateCache::ClearLights()
{
    currentSet->typeBits = 0;
    lightSets[0].count = 0;
    lightSets[1].count = 0;
}

// A set holds four lights and a fifth is dropped. Register 0 of the set is the ambient colour,
// then each light takes four: position, direction, colour, and range with cone. The light with n =
// 2 starts at register 9 and its three type bits sit 6 above VSK_LIGHT_SHIFT. Type 1 writes no
// position or range and type 3 no direction; those registers keep their old contents.
void RenderStateCache::AddLight(const PCLightParameters& light, std::uint32_t type)
{
    RenderStateLightSet* set = currentSet;
    const int n = set->count;
    if (n >= 4)
    {
        return;
    }
    float(*slot)[4] = &set->constants[1 + 4 * n];
    set->typeBits = (set->typeBits & ~(7u << (VSK_LIGHT_SHIFT + 3 * n))) | ((type & 7) << (VSK_LIGHT_SHIFT + 3 * n));
    if (type != 1)
    {
        Transform(slot[0], light.position, 1.0f, world);
        const float cosOuter = MATH_FastCos(light.outerAngle);
        const float cosInner = MATH_FastCos(light.innerAngle);
        // Scales the cosine above cosOuter to 0..1 across the soft edge: with cosines 0.9 and 0.8
        // the factor is 10, so 0.85 gives 0.5. Equal angles would divide by zero, and FLT_MAX
        // gives a hard edge instead.
        const float cone = light.innerAngle == light.outerAngle ? FLT_MAX : 1.0f / (cosInner - cosOuter);
        SetRegister(slot[3], light.rangeEnd, 1.0f / (light.rangeEnd - light.rangeStart), cosOuter, cone);
    }
    if (type != 3)
    {
        Transform(slot[1], light.direction, 0.0f, world);
        MATH_Vector direction{slot[1][0], slot[1][1], slot[1][2]};
        // The world matrix may contain scale, so the direction has to be brought back to unit
        // length.
        D3DXVec3Normalize(&direction, &direction);
        SetRegister(slot[1], direction.x, direction.y, direction.z, 0.0f);
    }
    EngineColour(slot[2], light.colour);
    // Only set 1 feeds the specular colours that SendChanges picks by first slot; lights added to
    // set 0 leave them alone.
    if (set->number == 1)
    {
        if (PC_Settings().features & PC_FEATURE_SETTINGS_SPECULAR_COLOUR)
        {
            SetRegister(specularLight[n], 1.0f, 1.0f, 1.0f, 1.0f);
        }
        else
        {
            std::memcpy(specularLight[n], slot[2], sizeof specularLight[n]);
        }
    }
    ++set->count;
    dirty |= RSC_SHADER;
}

// Turning fog off also withdraws constants still waiting to be sent. The last component saves the
// shader a division: start 100 and end 300 give 0.005. The two distances must differ.
void RenderStateCache::SetFog(bool on, float start, float end, float density)
{
    dirty = on ? (dirty | RSC_FOG) : (dirty & ~RSC_FOG);
    fogOn = on ? 1 : 0;
    if (on)
    {
        SetRegister(constants[24], start, end, density, 1.0f / (end - start));
        ++m_registerWrites;
    }
    dirty |= RSC_SHADER;
}

// Red is in bits 16 to 23 here, unlike EngineColour, which takes it from byte 0: 0xFF804020 gives
// about (0.50, 0.25, 0.13, 1). Only the value is stored; it reaches c23 when RSC_PIXEL_LIGHTS is
// next flushed.
void RenderStateCache::SetSpecularColour(std::uint32_t colour)
{
    SetRegister(specular, static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                static_cast<float>(colour >> 24) / 255.0f);
}

// Marks the bones for sending even if the count is unchanged, since SetBoneMatrix raises no dirty
// bit itself.
void RenderStateCache::SetBoneCount(std::uint32_t n)
{
    boneCount = n;
    if (n != 0)
    {
        dirty |= RSC_BONES;
    }
    SetKeyBit(VSK_SKINNED, n != 0, RSC_SHADER);
}

void RenderStateCache::SetBoneMatrix(std::uint32_t i, const MATH_Matrix* matrix)
{
    const bool split = PC_HasCapability(PC_CAPS_USE_BONE_SPLITTING);
    const std::uint32_t capacity = split ? RSC_PALETTE_BONES : (RSC_REGISTERS - RSC_FIRST_BONE_REGISTER) / 3;
    if (i >= capacity)
    {
        // Skin data naming a bone past the registers: the bone is left out rather than overrunning them.
        DISP_LogPrintf("RenderStateCache::SetBoneMatrix: bone %u ignored\n", i);
        return;
    }
    D3DMATRIX m;
    PCConvertEngineMatrix(&m.m[0][0], matrix);
    D3DMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    // After the transpose the first three rows hold the whole affine matrix, so the fourth is
    // dropped. Bone 5 starts at row 15 of the palette, or 15 registers after the first bone
    // register.
    float(*bone)[4] = split ? &palette[3 * i] : &constants[RSC_FIRST_BONE_REGISTER + 3 * i];
    std::memcpy(bone, t.m, 3 * sizeof bone[0]);
}

// Packs the bones one mesh part uses into consecutive registers, in the order of its map, so the
// part's bone indices must follow that order. The map's second value counts palette registers, not
// bones: 21 means the bone that SetBoneMatrix stored as number 7. A part without a map sends
// nothing.
void RenderStateCache::UploadBoneSubset(const PCIndexList& list, std::size_t part)
{
    if (!m_device || part >= list.boneMaps.size() || !list.boneMaps[part])
    {
        return;
    }
    float gathered[RSC_PALETTE_BONES * 3][4];
    std::uint32_t count = 0;
    for (const auto& [bone, firstRegister] : list.boneMaps[part]->map)
    {
        // The palette holds 100 bones: a longer map, or a register past the palette, is not read.
        if (count == RSC_PALETTE_BONES || firstRegister + 3u > RSC_PALETTE_BONES * 3u)
        {
            break;
        }
        std::memcpy(gathered[3 * count], palette[firstRegister], 3 * sizeof gathered[0]);
        ++count;
    }
    if (count)
    {
        m_device->SetVertexShaderConstantF(RSC_FIRST_BONE_REGISTER, gathered[0], 3 * count);
    }
    // The device now holds only this part's bones, so the next flush has to send the full palette
    // again.
    dirty |= RSC_BONES;
}

void RenderStateCache::SetWater(bool on)
{
    SetKeyBit(VSK_WATER, on, RSC_SHADER);
    dirty |= RSC_SHADER;
    if (on)
    {
        static const float kWater[2][4] = {{0.6f, 0.36f, 0.04375f, 0.009375f}, {0.5f, 0.0f, 1.0f, 3.0f}};
        if (m_device)
        {
            m_device->SetVertexShaderConstantF(12, kWater[0], 2);
        }
        g_RenderStateCache.dirty &= ~RSC_SHADER;
        return;
    }
    // The water constants overwrote c12 and c13 on the device but not in the mirror, so leaving
    // water sends the mirror's c12 to c19 again.
    dirty |= RSC_TEXTRANSFORM;
    Flush();
}

// Lists the register groups that a shader with this key reads, for a cache whose device contents
// cannot be relied on after a copy. Skinned keys add bit 0x2 to the base mask.
std::uint32_t RenderStateCache::DirtyMaskFromKey(std::uint32_t word0)
{
    std::uint32_t mask = (word0 & VSK_SKINNED) ? 0x9B : 0x99;
    if (word0 & (VSK_PIXEL_LIGHT_VECTORS | VSK_PIXEL_HALF_VECTORS))
    {
        mask |= RSC_PIXEL_LIGHTS;
    }
    if (word0 & VSK_DISPLACED)
    {
        mask |= RSC_DEPTH_OFFSET;
    }
    if (word0 & VSK_VERTEX_LIGHTING)
    {
        mask |= RSC_LIGHTS;
    }
    const std::uint32_t mode = word0 & VSK_TEXMODE_MASK;
    if (mode == 1 || mode == 2)
    {
        mask |= RSC_TEXTRANSFORM;
    }
    if (word0 & (VSK_CHROME0 | VSK_CHROME1))
    {
        mask |= RSC_CHROME;
    }
    return mask;
}

void RenderStateCache::CopyFrom(const RenderStateCache& source)
{
    CopyFrom(source.key, source.boneCount, source.fogOn);
    CopyRegistersFrom(source.constants);
    // The dirty bits come from the copied key, so the palette copy is skipped for anything that is
    // not skinned.
    if (dirty & RSC_BONES)
    {
        std::memcpy(m_palette, source.palette, sizeof m_palette);
    }
}

void RenderStateCache::CopyFrom(const VertexShaderKey& sourceKey, std::uint32_t sourceBoneCount,
                                std::int32_t sourceFogOn)
{
    key.word0 = sourceKey.word0;
    key.word1 = sourceKey.word1;
    // A zero lastKey makes any nonzero key count as changed, whatever shader the device has.
    lastKey.word0 = 0;
    lastKey.word1 = 0;
    dirty = DirtyMaskFromKey(key.word0);
    boneCount = sourceBoneCount;
    fogOn = sourceFogOn;
}

// Writes this cache's own mirror, not the storage that constants points to. After RestoreFrom the
// two can differ, and the copy is then not sent until UseOwnMirror is called.
void RenderStateCache::CopyRegistersFrom(const float (*registers)[4])
{
    // Register by register: the compiler makes this fixed-size copy a string move, slow to start, which
    // the draw lists' replay would pay for every entry.
    for (int r = 0; r < RSC_COPIED_REGISTERS; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            m_mirror[r][c] = registers[r][c];
        }
    }
    ++m_registerWrites;
}

// Takes over the saved state without copying registers: constants and palette point into the saved
// cache afterwards. That cache must stay alive, and setters called here write into its storage,
// until UseOwnMirror.
void RenderStateCache::RestoreFrom(RenderStateCache& saved)
{
    dirty = saved.dirty;
    if (saved.key.word0 == lastKey.word0 && saved.key.word1 == lastKey.word1)
    {
        dirty &= ~RSC_SHADER;
    }
    else
    {
        key = saved.key;
    }
    lastKey.word0 = 0;
    lastKey.word1 = 0;
    boneCount = saved.boneCount;
    fogOn = saved.fogOn;
    for (int i = 0; i < 2; ++i)
    {
        lightSets[i].count = saved.lightSets[i].count;
        lightSets[i].typeBits = saved.lightSets[i].typeBits;
        lightSets[i].extra = saved.lightSets[i].extra;
    }
    // The set is found again by number, because the saved pointer refers to the other cache's
    // array.
    currentSet = &lightSets[saved.currentSet->number];
    lightSets[1].constants = saved.lightSets[1].constants;
    lightSets[0].constants = &m_mirror[RSC_AMBIENT_REGISTER];
    if (constants != saved.constants)
    {
        constants = saved.constants;
        ++m_registerWrites;
    }
    palette = saved.palette;
}

// Ends the sharing begun by RestoreFrom. The device may still hold values from the other storage,
// so every group is marked dirty.
void RenderStateCache::UseOwnMirror()
{
    constants = m_mirror;
    ++m_registerWrites;
    palette = m_palette;
    lightSets[0].constants = &m_mirror[RSC_AMBIENT_REGISTER];
    lightSets[1].constants = m_set1;
    dirty = 0xFFFFFFFFu;
}
