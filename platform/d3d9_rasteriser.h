// What draws for real behind the checked device. The headless device checks and journals every call and
// keeps the host copy of every resource; a backend that rasterises (the gl backend) installs a factory, and
// each device made afterwards hands its accepted clears, draws and queries to a rasteriser of its own. A
// surface's pixels then live in two copies, the host's and the rasteriser's, and the surface knows which
// one is newer (HeadlessSurface::Newer).
#pragma once

#include "platform/d3d9types.h"
#include "platform/window.h"

#include <memory>
#include <vector>

class HeadlessIndexBuffer;
class HeadlessQuery;
class HeadlessResource;
class HeadlessSurface;
class HeadlessTexture;
class HeadlessVertexBuffer;
class IDirect3DPixelShader9;
class IDirect3DVertexShader9;
template <class Interface> class HeadlessShader;
using HeadlessVertexShader = HeadlessShader<IDirect3DVertexShader9>;
using HeadlessPixelShader = HeadlessShader<IDirect3DPixelShader9>;

struct PLAT_D3DStreamBinding
{
    const HeadlessVertexBuffer* buffer; // null for the caller's memory of DrawPrimitiveUP
    UINT offset;
    UINT stride;
};

// The device's state as a draw or a clear sees it; the pointers stay valid for the call only.
struct PLAT_D3DDrawState
{
    const DWORD* renderStates;                                 // PLAT_D3D_RENDERSTATE_COUNT
    const DWORD (*samplerStates)[PLAT_D3D_SAMPLERSTATE_COUNT]; // PLAT_D3D_SAMPLER_COUNT rows
    const DWORD (*stageStates)[PLAT_D3D_STAGESTATE_COUNT];     // PLAT_D3D_STAGE_COUNT rows
    const float (*vertexConstants)[4];                         // 256 registers
    const float (*pixelConstants)[4];                          // 32 registers
    HeadlessTexture* textures[PLAT_D3D_SAMPLER_COUNT];
    PLAT_D3DStreamBinding streams[4];
    const HeadlessIndexBuffer* indices;
    const std::vector<D3DVERTEXELEMENT9>* elements; // of the declaration or the FVF
    const HeadlessVertexShader* vertexShader;
    const HeadlessPixelShader* pixelShader;
    HeadlessSurface* renderTarget;
    HeadlessSurface* depthStencil;
    D3DVIEWPORT9 viewport;
};

// One accepted draw. `count` is the number of vertices (or indices) the primitives read.
struct PLAT_D3DDraw
{
    D3DPRIMITIVETYPE type;
    UINT count;
    bool indexed;
    INT baseVertex;
    UINT start;               // first vertex, or first index of an indexed draw
    const void* userVertices; // DrawPrimitiveUP's memory (stream 0), else null
};

class PLAT_D3DRasteriser
{
public:
    virtual ~PLAT_D3DRasteriser() = default;
    // `areas` are already inside the viewport.
    virtual void Clear(const PLAT_D3DDrawState& state, const std::vector<RECT>& areas, DWORD flags, D3DCOLOR colour,
                       float z, DWORD stencil) = 0;
    virtual void Draw(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw) = 0;
    // Brings the host copy of a surface whose rasterised copy is newer up to date.
    virtual void Download(HeadlessSurface* surface) = 0;
    // Copies the source rectangle of one surface into the destination rectangle of another of the same
    // format, each destination pixel taking the source pixel under its centre, in the rasterised copies;
    // false when it does not (the device then copies the host copies).
    virtual bool Stretch(HeadlessSurface*, const RECT&, HeadlessSurface*, const RECT&) { return false; }
    // A surface, texture or buffer goes; what the rasteriser made for it goes with it.
    virtual void Forget(const HeadlessResource* resource) = 0;
    virtual void BeginQuery(const HeadlessQuery* query) = 0;
    virtual void EndQuery(const HeadlessQuery* query) = 0;
    // False while the count is not known yet.
    virtual bool QueryResult(const HeadlessQuery* query, DWORD* samples) = 0;
    virtual void ForgetQuery(const HeadlessQuery* query) = 0;
    // Shows a frame in `window` from the rasterised copy of the back buffer and leaves the frame, without the
    // gamma ramp, in the rasterised copy of `front` (a surface of the back buffer's size and format); false
    // when the frame must be shown from the host copy's rows (the device then reads it back).
    virtual bool Present(HeadlessSurface*, HeadlessSurface*, HWND, const D3DGAMMARAMP&) { return false; }
    // A frame was presented.
    virtual void EndFrame() = 0;
    // The window depths (0 near to 1 far) of a depth surface, rows top first; false when they cannot be
    // read.
    virtual bool ReadDepth(HeadlessSurface* surface, std::vector<float>* depths) = 0;
};

using PLAT_D3DRasteriserFactory = std::unique_ptr<PLAT_D3DRasteriser> (*)();
// Devices made afterwards rasterise through the factory's objects (null: none, the headless default). A
// factory that returns null leaves that device without one.
void PLAT_D3D_SetRasteriserFactory(PLAT_D3DRasteriserFactory factory);
PLAT_D3DRasteriserFactory PLAT_D3D_RasteriserFactory();
