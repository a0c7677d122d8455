// stand-in: the renderer's passes (post-processing, heat distortion, halo occlusion, shadow maps, water
// and the deferred draw lists) are not built yet: they keep the device they are given and draw nothing;
// no object casts or receives a shadow, the alpha-mask list records nothing (copies handed to it are freed),
// elements lit per pixel are drawn plainly, and the colour table is a grey ramp.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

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

class PCIndexList;
struct DISP_Element;
struct MATH_Vector;

class PCDrawList
{
public:
    // Takes an element to draw later: its index list, or a copy of its vertices that the list owns.
    void Add(void* owner, PCIndexList* list, std::uint8_t* vertexCopy, std::uint32_t faceCount);

    IDirect3DDevice9* device = nullptr;
};

class PCShadowManager
{
public:
    void Init(IDirect3DDevice9* device);
};

// The post-processing colour table (256 colours, 0xAARRGGBB) of the colour ramp texture: a grey ramp
// through the display layer's colour curve.
const std::uint32_t* PCPostProcessColourTable();

// An element lit per pixel (tangent frames and the per-pixel passes): drawn plainly.
void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates);

extern PCPostProcessManager g_PCPostProcessManager;
extern PCHeatDistortion g_PCHeatDistortion;
extern PCOcclusionManager g_PCOcclusionManager;
extern PCWaterPass g_PCWaterPass;
extern PCDrawList g_PCAlphaMaskList;
extern PCShadowManager g_PCShadowManager;
