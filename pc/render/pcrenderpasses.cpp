// stand-in: see pcrenderpasses.h.
#include "pc/render/pcrenderpasses.h"

#include "pc/render/pcelementdraw.h"

PCHeatDistortion g_PCHeatDistortion;
PCOcclusionManager g_PCOcclusionManager;
PCWaterPass g_PCWaterPass;
PCDrawList g_PCAlphaMaskList;
PCShadowManager g_PCShadowManager;

void PCHeatDistortion::Init(IDirect3DDevice9*) {}
void PCHeatDistortion::Release() {}
void PCOcclusionManager::SetDevice(IDirect3DDevice9*) {}
void PCOcclusionManager::ReleaseAll() {}
void PCWaterPass::SetDevice(IDirect3DDevice9*) {}
void PCShadowManager::Init(IDirect3DDevice9*) {}

void PCDrawList::Add(void*, PCIndexList*, std::uint8_t* vertexCopy, std::uint32_t)
{
    delete[] vertexCopy;
}

void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates)
{
    PCDrawElementFaces(element, vertices, coordinates, false);
}
