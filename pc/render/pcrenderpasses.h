// stand-in: the renderer's passes (post-processing, heat distortion, halo occlusion, shadow maps, water
// and the deferred draw lists) are not built yet: they keep the device they are given and draw nothing;
// no object casts or receives a shadow and the alpha-mask list records nothing.
#pragma once

#include "platform/d3d9.h"

struct DISP_DisplayContext;

class PCPostProcessManager
{
public:
    void Create(DISP_DisplayContext* context);
    void Shutdown();
    void ReleaseBeforeReset();
    void RestoreAfterReset();
    void RenderFrame();
};

class PCHeatDistortion
{
public:
    void Init(IDirect3DDevice9* device);
    void Release();
};

class PCOcclusionManager
{
public:
    void SetDevice(IDirect3DDevice9* device);
    void ReleaseAll();
};

class PCWaterPass
{
public:
    void SetDevice(IDirect3DDevice9* device);
};

class PCDrawList
{
public:
    IDirect3DDevice9* device = nullptr;
};

class PCShadowManager
{
public:
    void Init(IDirect3DDevice9* device);
};

extern PCPostProcessManager g_PCPostProcessManager;
extern PCHeatDistortion g_PCHeatDistortion;
extern PCOcclusionManager g_PCOcclusionManager;
extern PCWaterPass g_PCWaterPass;
extern PCDrawList g_PCAlphaMaskList;
extern PCShadowManager g_PCShadowManager;
