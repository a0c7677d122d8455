// Halo occlusion: every halo drawn in a frame is measured with occlusion queries (its sprite's pixels with
// the depth test off against those passing it) and drawn with the visible fraction as its intensity. Up to
// three measurements of a halo are in flight; the one drawn with is one to three frames old.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>
#include <map>

struct MDF_HaloData;

inline constexpr int PC_OCCLUSION_RING = 3;

class PCOcclusionQuery
{
public:
    explicit PCOcclusionQuery(MDF_HaloData* halo);
    ~PCOcclusionQuery() { Release(); }
    PCOcclusionQuery(const PCOcclusionQuery&) = delete;
    PCOcclusionQuery& operator=(const PCOcclusionQuery&) = delete;

    void Release();
    void Issue();
    void Update();

    IDirect3DQuery9* total[PC_OCCLUSION_RING] = {};
    IDirect3DQuery9* visible[PC_OCCLUSION_RING] = {};
    MDF_HaloData* halo;
    float visibility = 0.0f;
    int issueIndex = 0;
    int readIndex = 0;
    int pending = 0;
};

class PCOcclusionManager
{
public:
    PCOcclusionManager() = default;
    ~PCOcclusionManager() { ReleaseAll(); }
    PCOcclusionManager(const PCOcclusionManager&) = delete;
    PCOcclusionManager& operator=(const PCOcclusionManager&) = delete;

    void SetDevice(IDirect3DDevice9* device);
    PCOcclusionQuery* Request(MDF_HaloData* halo);
    // A halo that goes leaves both frames' maps with its query object.
    void Forget(MDF_HaloData* halo);
    void Render();
    void ReleaseAll();

    using Map = std::map<MDF_HaloData*, PCOcclusionQuery*>;
    IDirect3DDevice9* device = nullptr;
    Map maps[2];
    Map* current = &maps[0];
    Map* previous = &maps[1];
};

extern PCOcclusionManager g_PCOcclusionManager;

// The user's halo-occlusion switch and the device's occlusion queries: halos are drawn by the halo pass.
int DISP_IsHaloPassOn();
// A halo displayed this frame asks to be measured and drawn by the halo pass.
void DISP_HaloPass_Register(MDF_HaloData* halo);
// A destroyed halo is never measured or drawn again.
void DISP_HaloPass_Forget(MDF_HaloData* halo);
// The visible fraction the halo pass last drew the halo with; -1 for a halo it holds no measurement of.
float DISP_HaloPass_Visibility(MDF_HaloData* halo);
