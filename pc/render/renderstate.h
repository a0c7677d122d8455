// The fixed-function device state that depends on what is drawn: the 17 vertex formats and their
// declarations, the vertex streams, texture stage 0, alpha test, colour and depth writes, the 16 blend
// modes, culling, depth test, fog and depth bias. Setters compare and collect dirty bits; Apply, right
// before a draw, sends only what changed. It also sets the vertex-layout bits of the shader key.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

class PCBaseVertexBuffer;
struct MAT_Level;

// Dirty bits.
inline constexpr std::uint32_t RS_SAMPLER = 0x1;
inline constexpr std::uint32_t RS_COLOUR_WRITE = 0x2;
inline constexpr std::uint32_t RS_ALPHA_TEST = 0x4;
inline constexpr std::uint32_t RS_DEPTH_WRITE = 0x10;
inline constexpr std::uint32_t RS_BLEND = 0x20;
inline constexpr std::uint32_t RS_FOG = 0x200;
inline constexpr std::uint32_t RS_TEXTURE_FACTOR = 0x400;
inline constexpr std::uint32_t RS_DEPTH_BIAS = 0x800;
inline constexpr std::uint32_t RS_STREAMS = 0x1000;

inline constexpr int RS_FORMAT_COUNT = 17;
inline constexpr int RS_DECLARATION_ENTRIES = 18;
inline constexpr int RS_NO_FORMAT = 17;

// The element list of a vertex format (without the end marker), its stream count and shader key values.
struct RenderStateFormat
{
    const D3DVERTEXELEMENT9* elements;
    int elementCount;
    bool colour;
    bool lit;
    bool normal;
    std::uint32_t textureSets;
    bool skinned;
};
const RenderStateFormat& RS_Format(int format);

class RenderState
{
public:
    RenderState() { Construct(); }
    virtual ~RenderState() = default;
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    void Init(IDirect3DDevice9* device);
    void ReleaseDeclarations();
    void Invalidate();
    void SetMode(std::uint32_t mode, std::uint32_t alphaReference, std::int32_t texture);
    void SetStreams(int format, PCBaseVertexBuffer* buffer0, PCBaseVertexBuffer* buffer1, bool force);
    void BindStreams();
    void Apply(std::uint32_t drawWord);
    // The colour in the device's order (0xAARRGGBB).
    void SetFog(bool requested, std::uint32_t colour);
    bool FogEnabledFor(std::uint32_t drawWord) const;
    void SetDepthBias(float slopeScale, float bias);
    void CopyStreams(const RenderState& other);
    void CopyMode(const RenderState& other);
    // Every field, as one snapshot (the deferred draw lists keep one per recorded draw).
    void CopyFrom(const RenderState& other);
    void MarkStreamsDirty() { dirty |= RS_STREAMS; }
    // Lets the colour-write mask include alpha (the passes that build the alpha mask and shadow maps).
    void AllowAlphaWrites(bool allow);
    void UnbindStreams();
    // The two-texture set-up of a material level: the second level's texture index and flags word, the
    // level's mode word, alpha reference and texture index, and the texture factor (engine order).
    void SetSecondTexture(std::int32_t secondTexture, std::uint32_t secondFlags, std::uint32_t mode,
                          std::uint32_t alphaReference, std::int32_t texture, std::uint32_t factor);
    void EndSecondTexture();

    bool IsFogOn() const { return fogRequested != 0; }
    std::uint32_t GetFogColour() const { return fogColour; }
    IDirect3DVertexDeclaration9* Declaration(int format) const { return declarations[format]; }

    std::uint32_t lastDrawWord;
    std::uint32_t textureFactor;
    std::uint32_t alphaReference;
    std::int32_t textureIndex;
    IDirect3DBaseTexture9* textureObject;
    std::uint32_t mode;
    std::uint32_t alphaForce;
    std::uint8_t colourWriteOverride;
    std::uint8_t overrideRGB;
    std::uint8_t overrideAlpha;
    IDirect3DDevice9* device;
    std::uint32_t dirty;
    std::uint32_t enabled;
    std::uint32_t fogRequested;
    std::uint32_t fogAllowed;
    std::uint32_t fogColour;
    float slopeScaleBias;
    float depthBias;
    IDirect3DVertexDeclaration9* defaultDeclaration;
    IDirect3DVertexDeclaration9* declarations[RS_DECLARATION_ENTRIES];
    int format;
    PCBaseVertexBuffer* buffers[2];
    IDirect3DVertexBuffer9* bound[2];
    std::uint8_t allowAlphaWrites;

private:
    void Construct();
    void SendStream(int stream, PCBaseVertexBuffer* buffer);
    void SetLayoutKey(const RenderStateFormat& f);
};

extern RenderState g_RenderState;
