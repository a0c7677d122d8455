// The vertex-shader side of a draw: the shader key, a mirror of the vertex shader constants (transforms,
// lights, fog, texture and shadow transforms, bones) and dirty bits. Setters change the mirror and mark
// bits; Flush, right before every draw, sets the shader when the key changed and sends the dirty groups.
// One main instance; the draw lists keep further ones to save and restore deferred draws.
#pragma once

#include "pc/render/vertexshaderkey.h"
#include "platform/d3d9.h"

#include <cstdint>

struct MATH_Matrix;
class PCIndexList;

// Dirty bits.
inline constexpr std::uint32_t RSC_SHADER = 0x1;
inline constexpr std::uint32_t RSC_BONES = 0x2;
inline constexpr std::uint32_t RSC_TEXTRANSFORM = 0x4;
inline constexpr std::uint32_t RSC_TRANSFORMS = 0x10;
inline constexpr std::uint32_t RSC_PROJECTION = 0x20;
inline constexpr std::uint32_t RSC_LIGHTS = 0x40;
inline constexpr std::uint32_t RSC_FOG = 0x80;
inline constexpr std::uint32_t RSC_CHROME = 0x100;
inline constexpr std::uint32_t RSC_DEPTH_OFFSET = 0x200;
inline constexpr std::uint32_t RSC_PIXEL_LIGHTS = 0x400;
inline constexpr std::uint32_t RSC_DEPTH_SCALE = 0x800;

inline constexpr int RSC_REGISTERS = 256;
inline constexpr int RSC_FIRST_BONE_REGISTER = 47;
inline constexpr int RSC_PALETTE_BONES = 100;
inline constexpr int RSC_LIGHT_SET_REGISTERS = 17;
inline constexpr int RSC_AMBIENT_REGISTER = 30;
// The registers a copy of the state takes: the transforms, texture transforms, fog and offsets below the
// lights.
inline constexpr int RSC_COPIED_REGISTERS = 30;

// A light as the display layer hands it over: positions and directions in object space, the engine
// colour, the range and the cone angles (radians).
struct PCLightParameters
{
    float position[3];
    float direction[3];
    std::uint32_t colour;
    float rangeStart;
    float rangeEnd;
    float innerAngle;
    float outerAngle;
};

struct RenderStateLightSet
{
    std::int32_t number;
    float (*constants)[4]; // the ambient register, then four lights of four registers
    std::int32_t count;
    std::uint32_t typeBits; // key word 0 bits 4-15
    std::uint32_t extra;
};

class RenderStateCache
{
public:
    RenderStateCache();
    virtual ~RenderStateCache() = default;
    RenderStateCache(const RenderStateCache&) = delete;
    RenderStateCache& operator=(const RenderStateCache&) = delete;

    void SetDevice(IDirect3DDevice9* device);
    void Reset();
    // Right before every draw. Most draws change nothing the cache sends: that case is decided here, inline,
    // in one test (the stage flag is only ever cleared on a device).
    void Flush()
    {
        const std::uint32_t changed = (key.word0 ^ lastKey.word0) | (key.word1 ^ lastKey.word1) | (dirty & ~RSC_SHADER);
        if ((changed == 0) & m_stageFlagsCleared)
        {
            dirty = 0;
            return;
        }
        SendChanges();
    }
    void ForceShader(bool force, DWORD fvf);

    void SetWorld(const D3DMATRIX& matrix);
    void SetProjection(const D3DMATRIX& matrix);
    // Six floats of a 2-D affine transform, or null.
    void SetTexTransform2D(const float* t);
    void SetShadowTransforms(const D3DMATRIX* first, const D3DMATRIX* second);
    void SetTexCoordMode(std::uint32_t mode);
    void SetChromeMatrix(const float m[16]);
    void SetWaterMatrices(const float c14[4], const float m[16]);
    void SetChrome(int stage, bool on);
    void SetDepthOffset(float z);
    void SetDepthScaleBias(float a, float b, float c, float d);

    void SetSwapTexSets(bool on) { SetKeyBit(VSK_SWAP_TEXSETS, on, RSC_SHADER); }
    void SetHasColour(bool on) { SetKeyBit(VSK_COLOUR, on, RSC_SHADER); }
    void SetUntransformed(bool on) { SetKeyBit(VSK_UNTRANSFORMED, on, RSC_SHADER); }
    void SetHasNormal(bool on) { SetKeyBit(VSK_NORMAL, on, RSC_SHADER); }
    void SetTexSetCount(std::uint32_t n);
    void SetDisplaced(bool on) { SetKeyBit(VSK_DISPLACED, on, RSC_SHADER); }
    void SetPixelLightVectors(bool on) { SetKeyBit(VSK_PIXEL_LIGHT_VECTORS, on, RSC_PIXEL_LIGHTS | RSC_SHADER); }
    void SetPixelHalfVectors(bool on) { SetKeyBit(VSK_PIXEL_HALF_VECTORS, on, RSC_PIXEL_LIGHTS | RSC_SHADER); }
    void SetPixelLights(std::uint32_t firstSlot, bool two);

    void SetVertexLighting(bool on, bool resetLights);
    void SetAmbientFromContext();
    void SelectLightSet(int n);
    void ClearLights();
    void AddLight(const PCLightParameters& light, std::uint32_t type);
    void SetFog(bool on, float start, float end, float density);
    // A colour in the device's order (red in byte 2).
    void SetSpecularColour(std::uint32_t colour);

    void SetBoneCount(std::uint32_t n);
    void SetBoneMatrix(std::uint32_t i, const MATH_Matrix* matrix);
    // The bones of one part of a split list: bone map `part` of the list.
    void UploadBoneSubset(const PCIndexList& list, std::size_t part);
    void SetWater(bool on);
    // Device states were changed behind the cache: the stage-0 texture-transform flag is sent again.
    void ForgetStageFlags() { m_stageFlagsCleared = false; }
    // v_Flip: the next skinned draw sends its bones again.
    void ForgetSkinnedElement() { m_lastSkinnedElement = nullptr; }

    void CopyFrom(const RenderStateCache& source);
    // What CopyFrom takes from a source whose key asks for no bones (the palette stays as it is), in two
    // parts: the key, bone count and fog switch, and the copied registers.
    void CopyFrom(const VertexShaderKey& sourceKey, std::uint32_t sourceBoneCount, std::int32_t sourceFogOn);
    void CopyRegistersFrom(const float (*registers)[4]);
    void RestoreFrom(RenderStateCache& saved);
    // Back on this instance's own register mirror, palette and light blocks after RestoreFrom, all dirty.
    void UseOwnMirror();
    static std::uint32_t DirtyMaskFromKey(std::uint32_t word0);
    // Changes whenever registers c0-c29 of `constants` may have changed (a write, or `constants` pointed
    // elsewhere), so that a keeper of their copy knows it is still equal without comparing.
    std::uint64_t RegisterWrites() const { return m_registerWrites; }

    std::uint32_t dirty = 0xFFFFFFFFu;
    VertexShaderKey key{};
    VertexShaderKey lastKey{};
    std::uint32_t boneCount = 0;
    D3DMATRIX world;
    D3DMATRIX projection;
    float (*constants)[4];
    float (*palette)[4];
    std::int32_t fogOn = 0;
    RenderStateLightSet lightSets[2];
    RenderStateLightSet* currentSet;
    float specularLight[4][4] = {};
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    IDirect3DDevice9* GetDevice() const { return m_device; }
    const void* LastSkinnedElement() const { return m_lastSkinnedElement; }

private:
    void SendChanges();
    void SetKeyBit(std::uint32_t bit, bool on, std::uint32_t dirtyBits);
    void MarkShaderIfChanged();
    void RecomputeClip();
    void SendLights();
    void SendBones();
    void Send(int first, int count) const;

    IDirect3DDevice9* m_device = nullptr;
    D3DMATRIX m_identity;
    std::uint32_t m_enabled = 1;
    const void* m_lastSkinnedElement = nullptr;
    // The flush last set the stage-0 texture-transform flag to 0 and nothing has changed it since.
    bool m_stageFlagsCleared = false;
    std::uint64_t m_registerWrites = 0;
    float m_mirror[RSC_REGISTERS][4] = {};
    float m_palette[RSC_PALETTE_BONES * 3][4] = {};
    float m_set1[RSC_LIGHT_SET_REGISTERS][4] = {};
};

extern RenderStateCache g_RenderStateCache;
