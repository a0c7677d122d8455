// Test control of the Direct3D 9-shaped device: adapter and capability profiles, injected failures, the
// count of refused calls and the journal of draws. The settings hold for the whole process; a test starts
// from PLAT_D3D_ResetControl().
#pragma once

#include "platform/d3d9.h"

#include <map>
#include <string>
#include <vector>

// What every adapter of the process reports.
struct PLAT_D3DProfile
{
    UINT adapterCount;
    D3DCAPS9 caps;
    D3DADAPTER_IDENTIFIER9 identifier;
    bool identifierReadable;
    bool occlusionQueries;
    std::vector<D3DFORMAT> textureFormats;
    std::vector<D3DFORMAT> renderTargetFormats;
    std::vector<D3DFORMAT> depthFormats;
    // Render-target formats that may be paired with a depth format of a different size.
    std::vector<std::pair<D3DFORMAT, D3DFORMAT>> depthMatches;
};

enum class PLAT_D3DProfileId
{
    Default,
    NoPixelShaders,
    NoPixelShadersWithTempReg,
    PixelShaders11,
    NoR16F,
    Vendor10DE201,
    Vendor1002Listed,
    Vendor1002Unlisted,
    UnreadableIdentifier,
    NoAdapters,
};

PLAT_D3DProfile PLAT_D3D_Profile(PLAT_D3DProfileId id);
void PLAT_D3D_SetProfile(const PLAT_D3DProfile& profile);

// Back to the default profile, no injected failure, no refusal counted, no watched state.
void PLAT_D3D_ResetControl();

// Injected failures.
void PLAT_D3D_FailDirect3DCreate(bool fail);
// CreateDevice on this adapter fails with D3DERR_NOTAVAILABLE (-1: none).
void PLAT_D3D_FailCreateDeviceOnAdapter(int adapter);
enum class PLAT_D3DCreateCall
{
    VertexBuffer,
    IndexBuffer,
    Texture,
};
// The k-th call (1 = the next one) of that kind fails with D3DERR_OUTOFVIDEOMEMORY; 0 cancels.
void PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall call, unsigned k);
// From now on every device is lost for the next `frames` presents (TestCooperativeLevel: DEVICELOST),
// then reports DEVICENOTRESET until a Reset succeeds.
void PLAT_D3D_LoseDevice(unsigned frames);
// The next Reset fails with D3DERR_DEVICELOST; the device stays waiting for a reset.
void PLAT_D3D_FailNextReset();
// GetData of occlusion queries answers S_FALSE for the next k calls.
void PLAT_D3D_QueryNotReadyFor(unsigned k);
// The pixel count that occlusion queries report (nothing is rasterised).
void PLAT_D3D_SetOcclusionSamples(DWORD samples);

// Refused calls: each refusal is counted under the call's name ("IDirect3DDevice9::Reset", ...).
unsigned PLAT_D3D_RefusalCount();
std::map<std::string, unsigned> PLAT_D3D_Refusals();

// The journal: one record per draw the device accepted, kept for the current and the last frame.
struct PLAT_D3DStreamRecord
{
    IDirect3DVertexBuffer9* buffer;
    UINT offset;
    UINT stride;
};
// A pre-transformed vertex as the draw journal prints it: window position and diffuse colour.
struct PLAT_D3DScreenVertex
{
    float x;
    float y;
    D3DCOLOR colour;
};
struct PLAT_D3DDrawRecord
{
    std::string call; // "DrawPrimitive", "DrawIndexedPrimitive" or "DrawPrimitiveUP"
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT vertexCount;
    INT baseVertex;
    UINT startVertex; // first vertex, or first index of an indexed draw
    UINT minIndex;
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    IDirect3DVertexDeclaration9* declaration; // null under an FVF
    std::vector<D3DVERTEXELEMENT9> elements;  // of the declaration or the FVF, without the end marker
    DWORD fvf;
    PLAT_D3DStreamRecord streams[4];
    IDirect3DIndexBuffer9* indices;
    IDirect3DBaseTexture9* textures[PLAT_D3D_STAGE_COUNT];
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states; // the watched states, in watch order
    // The drawn vertices in draw order, for pre-transformed layouts, while the draw journal file is on.
    std::vector<PLAT_D3DScreenVertex> screenVertices;
    // For a vertex-shader draw of untransformed positions, while the journal file is on and the renderer
    // gave it its position transform: the window rectangle of the drawn vertices in front of the camera
    // (left, top, right, bottom); false when none lies there.
    bool hasWindowBox = false;
    float windowBox[4] = {};
};
// The journal is kept unless turned off (benches time the device without it); turned off, draws are checked
// and accepted as before and no record is kept. PLAT_D3D_ResetControl turns it back on.
void PLAT_D3D_KeepJournal(bool on);
// The render states every draw record copies.
void PLAT_D3D_WatchStates(const std::vector<D3DRENDERSTATETYPE>& states);
std::vector<PLAT_D3DDrawRecord> PLAT_D3D_CurrentFrame(IDirect3DDevice9* device);
std::vector<PLAT_D3DDrawRecord> PLAT_D3D_LastFrame(IDirect3DDevice9* device);
// Presents accepted so far.
unsigned PLAT_D3D_PresentCount(IDirect3DDevice9* device);
// The behaviour flags the device was created with.
DWORD PLAT_D3D_BehaviourFlags(IDirect3DDevice9* device);

// The bytes of a surface (of any pool: tests read default-pool surfaces this way), packed rows.
std::vector<BYTE> PLAT_D3D_SurfaceBytes(IDirect3DSurface9* surface);

// Elements of a flexible vertex format (stream 0) and its stride.
std::vector<D3DVERTEXELEMENT9> PLAT_D3D_FvfElements(DWORD fvf);
UINT PLAT_D3D_FvfStride(DWORD fvf);
