/*
 * Collects the wanted draw state (mode word, texture, streams, fog, depth bias) and sends it to
 * the Direct3D 9 device just before a draw. The setters compare new values with stored ones and
 * raise RS_ bits in dirty; Apply then sends the groups whose bits are set and clears them. Init
 * must run first, since it creates one vertex declaration per format and stores the device that
 * Apply needs. SetStreams and SetMode come before Apply, and SetSecondTexture is paired with
 * EndSecondTexture around a two-texture draw. Values that shape the vertex stage go to
 * g_RenderStateCache, and pixel stage programs are picked through g_PixelShaderTable.
 */
#include "pc/render/renderstate.h"

#include "engine/display/displaycontext.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcd3derror.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstatecache.h"
#include "platform/staticorder.h"

#include <cstring>

RenderState g_RenderState PLAT_STATIC_STEP(PLAT_kStepRenderState);

namespace
{
PLAT_STATIC_MARK(g_RenderStateMark, PLAT_kStepRenderState);

constexpr BYTE kF1 = D3DDECLTYPE_FLOAT1;
constexpr BYTE kF2 = D3DDECLTYPE_FLOAT2;
constexpr BYTE kF3 = D3DDECLTYPE_FLOAT3;
constexpr BYTE kF4 = D3DDECLTYPE_FLOAT4;
constexpr BYTE kColour = D3DDECLTYPE_D3DCOLOR;
constexpr BYTE kShort4 = D3DDECLTYPE_SHORT4;
constexpr BYTE kPos = D3DDECLUSAGE_POSITION;
constexpr BYTE kPosT = D3DDECLUSAGE_POSITIONT;
constexpr BYTE kNormal = D3DDECLUSAGE_NORMAL;
constexpr BYTE kTex = D3DDECLUSAGE_TEXCOORD;
constexpr BYTE kCol = D3DDECLUSAGE_COLOR;
constexpr BYTE kIndices = D3DDECLUSAGE_BLENDINDICES;
constexpr BYTE kWeights = D3DDECLUSAGE_BLENDWEIGHT;
constexpr BYTE kSize = D3DDECLUSAGE_PSIZE;

// In these lists the first number is the stream and the second the byte offset in that stream's
// vertex. They carry no end marker; Init appends it. Elements with stream 1 need a second buffer,
// so a format using such a list must also be named in TwoStreamFormat.
constexpr D3DVERTEXELEMENT9 kTwoStreamsColour[] = {
    {0, 0, kF3, 0, kPos, 0}, {0, 12, kF2, 0, kTex, 0}, {1, 0, kColour, 0, kCol, 0}, {1, 4, kF2, 0, kTex, 1}};
constexpr D3DVERTEXELEMENT9 kNormalTex[] = {
    {0, 0, kF3, 0, kPos, 0}, {0, 12, kF3, 0, kNormal, 0}, {0, 24, kF2, 0, kTex, 0}};
// The bone indices are four shorts (8 bytes) and the weights three floats, which puts the texture
// coordinates at 24 + 8 + 12 = 44.
constexpr D3DVERTEXELEMENT9 kSkinned[] = {{0, 0, kF3, 0, kPos, 0},
                                          {0, 12, kF3, 0, kNormal, 0},
                                          {0, 24, kShort4, 0, kIndices, 0},
                                          {0, 32, kF3, 0, kWeights, 0},
                                          {0, 44, kF2, 0, kTex, 0}};
constexpr D3DVERTEXELEMENT9 kNormalTexColour[] = {
    {0, 0, kF3, 0, kPos, 0}, {0, 12, kF3, 0, kNormal, 0}, {0, 24, kF2, 0, kTex, 0}, {1, 0, kColour, 0, kCol, 0}};
// The second coordinate set has three components, not two, so it takes 12 bytes from offset 32.
constexpr D3DVERTEXELEMENT9 kNormalTwoTex[] = {
    {0, 0, kF3, 0, kPos, 0}, {0, 12, kF3, 0, kNormal, 0}, {0, 24, kF2, 0, kTex, 0}, {0, 32, kF3, 0, kTex, 1}};
constexpr D3DVERTEXELEMENT9 kSkinnedTwoTex[] = {{0, 0, kF3, 0, kPos, 0},          {0, 12, kF3, 0, kNormal, 0},
                                                {0, 24, kShort4, 0, kIndices, 0}, {0, 32, kF3, 0, kWeights, 0},
                                                {0, 44, kF2, 0, kTex, 0},         {0, 52, kF3, 0, kTex, 1}};
constexpr D3DVERTEXELEMENT9 kNormalTwoTexColour[] = {{0, 0, kF3, 0, kPos, 0},
                                                     {0, 12, kF3, 0, kNormal, 0},
                                                     {0, 24, kF2, 0, kTex, 0},
                                                     {0, 32, kF3, 0, kTex, 1},
                                                     {1, 0, kColour, 0, kCol, 0}};
constexpr D3DVERTEXELEMENT9 kNormalColourTex[] = {
    {0, 0, kF3, 0, kPos, 0}, {0, 12, kF3, 0, kNormal, 0}, {0, 24, kColour, 0, kCol, 0}, {0, 28, kF2, 0, kTex, 0}};
constexpr D3DVERTEXELEMENT9 kColourTex[] = {
    {0, 0, kF3, 0, kPos, 0}, {0, 12, kColour, 0, kCol, 0}, {0, 16, kF2, 0, kTex, 0}};
// Positions here are already in screen space (POSITIONT), so the vertices bypass the transform.
// Four formats share this list and differ only in how many leading elements they use, so the order
// of its entries matters.
constexpr D3DVERTEXELEMENT9 kScreen[] = {{0, 0, kF4, 0, kPosT, 0}, {0, 16, kColour, 0, kCol, 0},
                                         {0, 20, kF2, 0, kTex, 0}, {0, 28, kF2, 0, kTex, 1},
                                         {0, 36, kF2, 0, kTex, 2}, {0, 44, kF2, 0, kTex, 3}};
constexpr D3DVERTEXELEMENT9 kPointSize[] = {
    {0, 0, kF3, 0, kPos, 0}, {0, 12, kF1, 0, kSize, 0}, {0, 16, kColour, 0, kCol, 0}};

// Expands to two initialisers, the list and its element count. The count is given by hand because
// a format may use just the start of a list: kScreen with 3 elements stops after the first texture
// coordinate set.
#define RS_ELEMENTS(list, n) list, n
// Indexed by format number, so a row's place is its meaning: TwoStreamFormat, RequiredStreamFormat
// and the default declaration taken from row 10 all rely on this order.
const RenderStateFormat kFormats[RS_FORMAT_COUNT] = {
    {RS_ELEMENTS(kTwoStreamsColour, 4), true, true, false, 2, false},
    {RS_ELEMENTS(kTwoStreamsColour, 4), true, true, false, 2, false},
    {RS_ELEMENTS(kNormalTex, 3), false, true, true, 1, false},
    {RS_ELEMENTS(kSkinned, 5), false, true, true, 1, true},
    {RS_ELEMENTS(kNormalTexColour, 4), true, true, true, 1, false},
    {RS_ELEMENTS(kNormalTexColour, 4), true, true, true, 1, false},
    {RS_ELEMENTS(kNormalTwoTex, 4), false, true, true, 2, false},
    {RS_ELEMENTS(kSkinnedTwoTex, 6), false, true, true, 2, true},
    {RS_ELEMENTS(kNormalTwoTexColour, 5), true, true, true, 2, false},
    {RS_ELEMENTS(kNormalColourTex, 4), true, true, true, 1, false},
    {RS_ELEMENTS(kColourTex, 3), true, true, false, 1, false},
    {RS_ELEMENTS(kScreen, 2), true, false, false, 0, false},
    {RS_ELEMENTS(kScreen, 3), true, false, false, 1, false},
    {RS_ELEMENTS(kScreen, 4), true, false, false, 2, false},
    {RS_ELEMENTS(kScreen, 6), true, false, false, 4, false},
    {RS_ELEMENTS(kPointSize, 3), true, true, false, 0, false},
    {RS_ELEMENTS(kNormalTwoTex, 4), false, true, true, 2, false},
};
#undef RS_ELEMENTS

// Formats whose element list reads from stream 1; BindStreams refuses them unless both buffers are
// given. Keep in step with kFormats.
bool TwoStreamFormat(int format)
{
    return format == 0 || format == 1 || format == 4 || format == 5 || format == 8;
}

// Formats that use stream 0 alone and are not bound without a buffer. The remaining single-stream
// formats let a null buffer through, which clears stream 0.
bool RequiredStreamFormat(int format)
{
    return format == 2 || format == 3 || format == 6 || format == 7;
}

// Takes bits 16-19. SetMode also runs it on the XOR of two mode words, where a result other than 0
// means that the blend mode changed.
std::uint32_t BlendMode(std::uint32_t mode)
{
    return (mode >> 16) & 0xF;
}

// Turns the blend field into source and destination factors, where the result is source colour
// times the first plus target colour times the second. Bit 0x80 inverts the factors of some modes,
// and bit 0x1000 makes modes 2, 3 and 6 use the target's alpha instead of the source's. Example:
// 0x60000 gives SRCALPHA and ONE, an addition weighted by alpha, and 0x61000 gives DESTALPHA and
// ONE.
void SendBlend(IDirect3DDevice9* device, std::uint32_t mode)
{
    const bool bit7 = mode & 0x80;
    const DWORD a = (mode & 0x1000) ? D3DBLEND_DESTALPHA : D3DBLEND_SRCALPHA;
    const DWORD inverseA = (mode & 0x1000) ? D3DBLEND_INVDESTALPHA : D3DBLEND_INVSRCALPHA;
    DWORD source;
    DWORD destination;
    switch (BlendMode(mode))
    {
    // Returns early because the shared tail below would switch blending on again.
    case 0:
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        return;
    case 1:
        source = bit7 ? D3DBLEND_INVSRCALPHA : D3DBLEND_SRCALPHA;
        destination = bit7 ? D3DBLEND_SRCALPHA : D3DBLEND_INVSRCALPHA;
        break;
    case 2:
        source = D3DBLEND_ONE;
        destination = a;
        break;
    case 3:
        source = D3DBLEND_ZERO;
        destination = bit7 ? inverseA : a;
        break;
    case 4:
        source = D3DBLEND_ONE;
        destination = D3DBLEND_ONE;
        break;
    // The target is multiplied by one minus the source colour, so white turns it black and black
    // leaves it alone.
    case 5:
    case 15:
        source = D3DBLEND_ZERO;
        destination = D3DBLEND_INVSRCCOLOR;
        break;
    case 6:
        source = a;
        destination = D3DBLEND_ONE;
        break;
    case 10:
        source = D3DBLEND_SRCALPHA;
        destination = D3DBLEND_ZERO;
        break;
    case 11:
        source = D3DBLEND_SRCALPHA;
        destination = D3DBLEND_SRCALPHA;
        break;
    case 12:
    case 14:
        source = D3DBLEND_ZERO;
        destination = bit7 ? D3DBLEND_INVSRCCOLOR : D3DBLEND_SRCCOLOR;
        break;
    // Both products are source times target, so the sum is twice their product: 0.5 and 0.5 give
    // 0.5.
    case 13:
        source = D3DBLEND_DESTCOLOR;
        destination = D3DBLEND_SRCCOLOR;
        break;
    default:
        return; // 7, 8 and 9 leave the blend states as they were
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
}

// Passes the current camera's world-to-view matrix on for chrome mapping. Without a display
// context the matrix set earlier stays in place.
void CameraToCache()
{
    if (!DISP_CurrentContext)
    {
        return;
    }
    float m[16];
    PCConvertEngineMatrix(m, &DISP_CurrentContext->camera.worldToView);
    g_RenderStateCache.SetChromeMatrix(m);
}
} // namespace

// The index is not checked, so callers must pass 0 to RS_FORMAT_COUNT - 1.
const RenderStateFormat& RS_Format(int format)
{
    return kFormats[format];
}

// Sets the fields to their start values and all dirty bits, so that the first Apply sends every
// group. The declaration pointers are zeroed without a Release, so ReleaseDeclarations has to run
// before a state that owns some is constructed again.
void RenderState::Construct()
{
    lastDrawWord = 0xFFFFFFFFu;
    textureFactor = 0;
    alphaReference = 0;
    textureIndex = 0;
    textureObject = nullptr;
    mode = 0;
    alphaForce = 0;
    colourWriteOverride = 0;
    overrideRGB = 0;
    overrideAlpha = 0;
    device = nullptr;
    dirty = 0xFFFFFFFFu;
    enabled = 1;
    fogRequested = 0;
    // The stored mode word is 0, whose blend mode allows fog: a first draw in blend mode 0 must fog.
    fogAllowed = 1;
    fogColour = 0;
    slopeScaleBias = 0.0f;
    depthBias = 0.0f;
    defaultDeclaration = nullptr;
    std::memset(declarations, 0, sizeof declarations);
    format = RS_NO_FORMAT;
    buffers[0] = buffers[1] = nullptr;
    bound[0] = bound[1] = nullptr;
    allowAlphaWrites = 0;
}

// Resets the state and then creates a declaration for each format. A null device leaves a
// constructed state on which Apply does nothing. A format whose declaration fails is logged and
// keeps null, and the others are still created.
void RenderState::Init(IDirect3DDevice9* newDevice)
{
    Construct();
    device = newDevice;
    if (!device)
    {
        return;
    }
    for (int f = 0; f < RS_FORMAT_COUNT; ++f)
    {
        // The longest list has 6 elements, which with the end marker makes 7. A list of more than
        // 7 elements would overrun this array.
        D3DVERTEXELEMENT9 elements[8];
        std::memcpy(elements, kFormats[f].elements, sizeof elements[0] * kFormats[f].elementCount);
        elements[kFormats[f].elementCount] = D3DDECL_END;
        const HRESULT result = device->CreateVertexDeclaration(elements, &declarations[f]);
        if (result != D3D_OK)
        {
            declarations[f] = nullptr;
            PCReportD3DError("RenderState::Init", "IDirect3DDevice9::CreateVertexDeclaration", result);
        }
    }
    // A second pointer to the position, colour and texture format, without a reference of its own;
    // ReleaseDeclarations therefore only nulls it.
    defaultDeclaration = declarations[10];
    device->SetVertexDeclaration(defaultDeclaration);
}

void RenderState::ReleaseDeclarations()
{
    for (IDirect3DVertexDeclaration9*& declaration : declarations)
    {
        if (declaration)
        {
            declaration->Release();
            declaration = nullptr;
        }
    }
    defaultDeclaration = nullptr;
}

// For use when the device no longer matches what was stored. Setting the dirty bits is not enough:
// depth test and culling depend on the draw word alone, so lastDrawWord gets its start value to
// make the next ordinary draw word count as changed.
void RenderState::Invalidate()
{
    dirty = 0xFFFFFFFFu;
    lastDrawWord = 0xFFFFFFFFu;
    g_RenderStateCache.ForgetStageFlags();
}

// Permits alpha writes but does not force them: Apply also wants bit 0x08 or 0x20 in the mode
// word.
void RenderState::AllowAlphaWrites(bool allow)
{
    const std::uint8_t value = allow ? 1 : 0;
    if (allowAlphaWrites != value)
    {
        allowAlphaWrites = value;
        dirty |= RS_COLOUR_WRITE;
    }
}

// Stores a new mode word and marks the groups whose bits differ from the old one. Nothing but the
// chrome settings leaves this method; the device is untouched until Apply. Marks add up over
// several calls, so calling it twice before a draw is harmless.
void RenderState::SetMode(std::uint32_t newMode, std::uint32_t reference, std::int32_t texture)
{
    // Holds a 1 for each bit that changed, so every test below asks about a change and not about a
    // value.
    const std::uint32_t d = newMode ^ mode;
    if (d & 0x7)
    {
        dirty |= RS_SAMPLER;
    }
    if (d & 0x68)
    {
        dirty |= RS_COLOUR_WRITE;
    }
    // Bit 0x10 switches the alpha test and 0x80 picks its direction. The latter also inverts blend
    // factors, which is why it appears in the blend mask too.
    if ((d & 0x90) || reference != alphaReference)
    {
        dirty |= RS_ALPHA_TEST;
        alphaReference = reference;
    }
    if (d & 0x200)
    {
        dirty |= RS_DEPTH_WRITE;
    }
    if (d & 0xF1080)
    {
        dirty |= RS_BLEND;
    }
    if (d & 0xE400)
    {
        dirty |= RS_TEXTURE_FACTOR;
        // Bit 0x400 forces the factor's alpha to 0xFF before the XOR below. The value is kept
        // between calls and only worked out again when one of these bits changes.
        alphaForce = (newMode & 0x400) ? 0xFF000000u : 0;
    }
    const DISP_FrameWorkArea* work = DISP_CurrentContext ? DISP_CurrentContext->work : nullptr;
    // Compared on every call, even if the mode word is the same, because the colours in the work
    // area can change by themselves. Example: base 0x00102030 with alphaForce 0xFF000000 and
    // coordinate colour 0 gives 0xFF102030.
    const std::uint32_t factor = work ? ((work->baseColour | alphaForce) ^ work->coordinateColour) : alphaForce;
    if (factor != textureFactor)
    {
        dirty |= RS_TEXTURE_FACTOR;
        textureFactor = factor;
    }
    // Fog is kept for blend modes 0-3 and 14 only. Going from 0x10000 to 0x60000 gives a
    // difference of 7, so the mode is looked at again, and 6 switches fog off.
    if (BlendMode(d) != 0)
    {
        const std::uint32_t blend = BlendMode(newMode);
        fogAllowed = (blend <= 3 || blend == 14) ? 1 : 0;
        dirty |= RS_FOG;
    }
    // Bits 20-23 with value 2 ask for chrome mapping on stage 0. The camera matrix is taken at the
    // moment of the change.
    if ((d >> 20) & 0xF)
    {
        const bool reflection = ((newMode >> 20) & 0xF) == 2;
        g_RenderStateCache.SetChrome(0, reflection);
        if (reflection)
        {
            CameraToCache();
        }
    }
    textureIndex = texture;
    // An index replaces a texture object, which Apply would otherwise prefer. To draw with an
    // object, set textureObject after this call.
    textureObject = nullptr;
    mode = newMode;
}

// Records the format and buffers for the next Apply and marks the streams if anything differs. The
// buffers are kept as plain pointers and read again by BindStreams, so they must live at least
// until then. With force the streams are bound again even if nothing changed.
void RenderState::SetStreams(int newFormat, PCBaseVertexBuffer* buffer0, PCBaseVertexBuffer* buffer1, bool force)
{
    bool changed = force || newFormat != format || buffer0 != buffers[0] || buffer1 != buffers[1];
    PCBaseVertexBuffer* const given[2] = {buffer0, buffer1};
    for (int s = 0; s < 2; ++s)
    {
        if (!given[s])
        {
            continue;
        }
        // Uploaded here because unchanged streams skip BindStreams, and the draw would then use
        // old vertices.
        if (given[s]->dirty)
        {
            given[s]->Upload();
        }
        // Read after the upload, to notice a buffer object whose device buffer is not the one last
        // bound.
        changed = changed || given[s]->device != bound[s];
    }
    if (changed)
    {
        dirty |= RS_STREAMS;
    }
    format = newFormat;
    buffers[0] = buffer0;
    buffers[1] = buffer1;
}

// A null buffer clears the stream. The device buffer is recorded in bound, which SetStreams
// compares against.
void RenderState::SendStream(int stream, PCBaseVertexBuffer* buffer)
{
    if (buffer && buffer->dirty)
    {
        buffer->Upload();
    }
    IDirect3DVertexBuffer9* deviceBuffer = buffer ? buffer->device : nullptr;
    device->SetStreamSource(static_cast<UINT>(stream), deviceBuffer, 0, buffer ? buffer->stride : 0);
    bound[stream] = deviceBuffer;
}

// Describes the vertex layout to the state cache. Only formats without skinning reset the bone
// count; for skinned ones the count already set stays valid.
void RenderState::SetLayoutKey(const RenderStateFormat& f)
{
    g_RenderStateCache.SetHasColour(f.colour);
    g_RenderStateCache.SetHasNormal(f.normal);
    g_RenderStateCache.SetUntransformed(f.lit);
    g_RenderStateCache.SetTexSetCount(f.textureSets);
    if (!f.skinned)
    {
        g_RenderStateCache.SetBoneCount(0);
    }
}

// Binds the buffers, declaration and layout key of the current format. If the format is out of
// range or a buffer it requires is missing, it returns before touching any of them, so the earlier
// binding remains.
void RenderState::BindStreams()
{
    if (!device || format < 0 || format >= RS_FORMAT_COUNT)
    {
        return;
    }
    if (TwoStreamFormat(format))
    {
        if (!buffers[0] || !buffers[1])
        {
            return;
        }
        SendStream(0, buffers[0]);
        SendStream(1, buffers[1]);
    }
    else if (RequiredStreamFormat(format))
    {
        if (!buffers[0])
        {
            return;
        }
        SendStream(0, buffers[0]);
        // Clears what a two-stream format may have left on stream 1.
        SendStream(1, nullptr);
    }
    else
    {
        SendStream(0, buffers[0]);
        SendStream(1, nullptr);
    }
    device->SetVertexDeclaration(declarations[format]);
    device->SetFVF(0);
    SetLayoutKey(kFormats[format]);
}

// Sends the pending state for one draw; drawWord holds the bits for depth test, culling and fog.
// Streams and the stage 0 texture are handled even when enabled is 0, the rest only when it is
// set.
void RenderState::Apply(std::uint32_t drawWord)
{
    if (!device)
    {
        return;
    }
    if (dirty & RS_STREAMS)
    {
        BindStreams();
    }
    if (textureObject)
    {
        PCSetTextureObject(0, textureObject);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
    else
    {
        // The texture and its stage operations are sent on each call, without a dirty bit.
        // MODULATE2X doubles the product, so a vertex colour of 128 leaves a texel about unchanged
        // (128 / 255 * 2 is roughly 1).
        g_PCTextureManager.SetTexture(0, textureIndex);
        const bool none = textureIndex == -1;
        // With index -1 there is no texel to multiply, so argument 2, the diffuse colour or
        // texture factor chosen further down, is shown alone.
        device->SetTextureStageState(0, D3DTSS_COLOROP, none ? D3DTOP_SELECTARG2 : D3DTOP_MODULATE2X);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, none ? D3DTOP_SELECTARG2 : D3DTOP_MODULATE);
    }
    // Leaves dirty as it is, so the groups still pending are sent by the first Apply after enabled
    // is set again.
    if (!enabled)
    {
        return;
    }
    if (dirty & RS_SAMPLER)
    {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, (mode & 1) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, (mode & 2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
        DWORD filter = D3DTEXF_POINT;
        DWORD mip = D3DTEXF_LINEAR;
        // With bit 4 the filtering setting decides: 0 gives point sampling throughout, 1 linear
        // filtering within a level, 2 and above also linear blending between mip levels.
        if (mode & 4)
        {
            const std::int32_t level = PC_Settings().filtering;
            filter = level > 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            mip = level > 1 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        }
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, mip);
    }
    if (colourWriteOverride)
    {
        device->SetRenderState(D3DRS_COLORWRITEENABLE, (overrideRGB ? 7u : 0u) | (overrideAlpha ? 8u : 0u));
    }
    else if (dirty & RS_COLOUR_WRITE)
    {
        // 7 is the red, green and blue bits and 8 is alpha. Mode 0x48 with alpha writes allowed
        // gives 8: only alpha is written.
        DWORD write = (mode & 0x40) ? 0 : 7;
        if ((mode & 0x28) && allowAlphaWrites)
        {
            write |= 8;
        }
        device->SetRenderState(D3DRS_COLORWRITEENABLE, write);
    }
    if (dirty & RS_ALPHA_TEST)
    {
        // The override drops the alpha test for this apply only; the stored mode keeps its bit.
        const std::uint32_t test = colourWriteOverride ? (mode & ~0x10u) : mode;
        if (test & 0x10)
        {
            // Mode 0x10 keeps pixels with alpha above the reference, 0x90 those below it; a pixel
            // equal to the reference fails either way.
            device->SetRenderState(D3DRS_ALPHAFUNC, (mode & 0x80) ? D3DCMP_LESS : D3DCMP_GREATER);
            device->SetRenderState(D3DRS_ALPHAREF, alphaReference);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        }
        else
        {
            device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        }
    }
    if (dirty & RS_DEPTH_WRITE)
    {
        // The bit is inverted: 0x200 set means no depth writes.
        device->SetRenderState(D3DRS_ZWRITEENABLE, (mode & 0x200) ? 0 : 1);
    }
    if (dirty & RS_BLEND)
    {
        SendBlend(device, mode);
    }
    // Has to stay ahead of the fog block, since bit 0x4000 of the draw word takes part in the fog
    // decision and the mark set here is used just below. Example: 0x1004000 turns the depth test
    // on, culls clockwise faces and allows fog.
    if (drawWord != lastDrawWord)
    {
        device->SetRenderState(D3DRS_ZENABLE, (drawWord & 0x1000000) ? 1 : 0);
        dirty |= RS_FOG;
        const DWORD cull = (drawWord & 0x800) ? D3DCULL_NONE : (drawWord & 0x2000) ? D3DCULL_CCW : D3DCULL_CW;
        device->SetRenderState(D3DRS_CULLMODE, cull);
        lastDrawWord = drawWord;
    }
    if (dirty & RS_FOG)
    {
        // Sent without the red and blue swap that the texture factor gets, so SetFog expects the
        // colour in the device's own order.
        device->SetRenderState(D3DRS_FOGCOLOR, fogColour);
        device->SetRenderState(D3DRS_FOGENABLE, FogEnabledFor(drawWord) ? 1 : 0);
    }
    if (dirty & RS_TEXTURE_FACTOR)
    {
        // Bits 13-15 choose where argument 2 comes from: 0x4000 gives 2 and 0x8000 gives 4, both
        // taking colour and alpha from the texture factor. Otherwise the vertex colour is used,
        // with bit 0x400 replacing only its alpha by the factor's, which SetMode has forced.
        const std::uint32_t source = (mode >> 13) & 7;
        if (source == 2 || source == 4)
        {
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        }
        else
        {
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG2, (mode & 0x400) ? D3DTA_TFACTOR : D3DTA_DIFFUSE);
        }
        device->SetRenderState(D3DRS_TEXTUREFACTOR, PCSwapRedBlue(textureFactor));
    }
    if (dirty & RS_DEPTH_BIAS)
    {
        DWORD word;
        // Render states are DWORDs, and Direct3D expects the float's bit pattern here, not a
        // converted number.
        std::memcpy(&word, &slopeScaleBias, sizeof word);
        device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, word);
        std::memcpy(&word, &depthBias, sizeof word);
        device->SetRenderState(D3DRS_DEPTHBIAS, word);
    }
    dirty = 0;
}

// The request goes to the device at once, without the checks of FogEnabledFor. The next Apply that
// is enabled replaces it with the full decision for its draw.
void RenderState::SetFog(bool requested, std::uint32_t colour)
{
    fogRequested = requested ? 1 : 0;
    fogColour = colour;
    dirty |= RS_FOG;
    if (device)
    {
        device->SetRenderState(D3DRS_FOGENABLE, fogRequested);
    }
}

// Fog needs all of these together: the draw's own bit 0x4000, the device capability, the user
// setting, a request through SetFog and a blend mode that allows it.
bool RenderState::FogEnabledFor(std::uint32_t drawWord) const
{
    return (drawWord & 0x4000) && PC_HasCapability(PC_CAPS_PIXEL_FOG) && PC_Settings().switches[8] && fogRequested &&
           fogAllowed;
}

// Does nothing on a device without the capability, so the stored values then stay as they were.
void RenderState::SetDepthBias(float slopeScale, float bias)
{
    if (!PC_HasCapability(PC_CAPS_ZBIAS) || (slopeScale == slopeScaleBias && bias == depthBias))
    {
        return;
    }
    slopeScaleBias = slopeScale;
    depthBias = bias;
    dirty |= RS_DEPTH_BIAS;
}

// Takes over the bound pointers too, but marks the streams so that the next Apply binds them
// anyway.
void RenderState::CopyStreams(const RenderState& other)
{
    format = other.format;
    buffers[0] = other.buffers[0];
    buffers[1] = other.buffers[1];
    bound[0] = other.bound[0];
    bound[1] = other.bound[1];
    dirty |= RS_STREAMS;
}

void RenderState::CopyMode(const RenderState& other)
{
    mode = other.mode;
    alphaReference = other.alphaReference;
    textureIndex = other.textureIndex;
    CopyStreams(other);
}

// Copies the device and declaration pointers without adding references. Both objects then share
// one reference per declaration, so only one of them may call ReleaseDeclarations.
void RenderState::CopyFrom(const RenderState& other)
{
    lastDrawWord = other.lastDrawWord;
    textureFactor = other.textureFactor;
    alphaReference = other.alphaReference;
    textureIndex = other.textureIndex;
    textureObject = other.textureObject;
    mode = other.mode;
    alphaForce = other.alphaForce;
    colourWriteOverride = other.colourWriteOverride;
    overrideRGB = other.overrideRGB;
    overrideAlpha = other.overrideAlpha;
    device = other.device;
    dirty = other.dirty;
    enabled = other.enabled;
    fogRequested = other.fogRequested;
    fogAllowed = other.fogAllowed;
    fogColour = other.fogColour;
    slopeScaleBias = other.slopeScaleBias;
    depthBias = other.depthBias;
    defaultDeclaration = other.defaultDeclaration;
    std::memcpy(declarations, other.declarations, sizeof declarations);
    format = other.format;
    buffers[0] = other.buffers[0];
    buffers[1] = other.buffers[1];
    bound[0] = other.bound[0];
    bound[1] = other.bound[1];
    allowAlphaWrites = other.allowAlphaWrites;
}

// Detaches both buffers from the device, so that it holds no reference to them through a stream.
// The format and buffers stay stored, and the mark makes the next Apply bind them again.
void RenderState::UnbindStreams()
{
    if (device)
    {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetStreamSource(1, nullptr, 0, 0);
        device->SetVertexDeclaration(defaultDeclaration);
    }
    bound[0] = bound[1] = nullptr;
    dirty |= RS_STREAMS;
    // Matches the default declaration set above, which has a vertex colour.
    g_RenderStateCache.SetHasColour(true);
}

// Sets up a draw with a second, chrome-mapped texture on stage 1 over the ordinary one on stage 0.
// Bits 13-15 and 0x80 of secondFlags choose the pixel program: field 0 gives 7 or 9, field 2 gives
// 8 or 6 with factor as colour, and other values give 6. Apply must still follow, and
// EndSecondTexture after the draw.
void RenderState::SetSecondTexture(std::int32_t secondTexture, std::uint32_t secondFlags, std::uint32_t levelMode,
                                   std::uint32_t reference, std::int32_t texture, std::uint32_t factor)
{
    g_PCTextureManager.SetTexture(1, secondTexture);
    // Without bit 0x20, only bit 0x08 can still turn on alpha writes in Apply.
    SetMode(levelMode & ~0x20u, reference, texture);
    const std::uint32_t m = (secondFlags >> 13) & 7;
    const bool bit7 = secondFlags & 0x80;
    int shader = 6;
    if (m == 0)
    {
        shader = bit7 ? 7 : 9;
    }
    else if (m == 2)
    {
        shader = bit7 ? 8 : 6;
        // Red is in the lowest byte: 0xFF0080FF becomes 1.0, 0.502, 0.0, 1.0. The fixed-function
        // path below hands over the same colour as a texture factor, whose lowest byte is blue,
        // hence the swap.
        const float colour[4] = {
            static_cast<float>(factor & 0xFF) / 255.0f, static_cast<float>((factor >> 8) & 0xFF) / 255.0f,
            static_cast<float>((factor >> 16) & 0xFF) / 255.0f, static_cast<float>(factor >> 24) / 255.0f};
        if (device && PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
        {
            device->SetPixelShaderConstantF(0, colour, 1);
        }
        else if (device)
        {
            device->SetRenderState(D3DRS_TEXTUREFACTOR, PCSwapRedBlue(factor));
        }
    }
    else if (m != 0 && device && PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
    {
        // The assembled form of shader 6 reads its factor from c0, which the fixed program sets to white
        // itself: without this the second texture took whatever the last draw left there.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        device->SetPixelShaderConstantF(0, white, 1);
    }
    // Falls back to program 0 if the chosen one is not available on this device.
    g_PixelShaderTable.Select(g_PixelShaderTable.IsAvailable(shader) ? shader : 0);
    // Comes after SetMode, which may just have switched chrome on for stage 0; here it belongs to
    // stage 1 only.
    g_RenderStateCache.SetChrome(0, false);
    g_RenderStateCache.SetChrome(1, true);
    CameraToCache();
}

// Undoes the stage 1 set-up, so that later draws do not pick up the second texture or its program.
// Index -1 stands for no texture, as in Apply. The light and half vector flags are cleared as
// well, although SetSecondTexture does not set them itself.
void RenderState::EndSecondTexture()
{
    g_RenderStateCache.SetChrome(1, false);
    g_PCTextureManager.SetTexture(1, -1);
    g_PixelShaderTable.Select(0);
    g_RenderStateCache.SetPixelLightVectors(false);
    g_RenderStateCache.SetPixelHalfVectors(false);
}
