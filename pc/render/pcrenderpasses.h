// stand-in: the renderer's passes (heat distortion, halo occlusion, shadow maps, water
// and the deferred draw lists) are not built yet: they keep the device they are given and draw nothing;
// no object casts or receives a shadow, the alpha-mask list records nothing (copies handed to it are freed),
// and elements lit per pixel are drawn plainly.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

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

// An element lit per pixel (tangent frames and the per-pixel passes): drawn plainly.
void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates);

extern PCHeatDistortion g_PCHeatDistortion;
extern PCOcclusionManager g_PCOcclusionManager;
extern PCWaterPass g_PCWaterPass;
extern PCDrawList g_PCAlphaMaskList;
extern PCShadowManager g_PCShadowManager;
