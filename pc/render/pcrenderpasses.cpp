// stand-in: see pcrenderpasses.h.
#include "pc/render/pcrenderpasses.h"

#include "pc/render/pcelementdraw.h"

PCOcclusionManager g_PCOcclusionManager;
PCWaterPass g_PCWaterPass;
PCShadowManager g_PCShadowManager;

void PCOcclusionManager::SetDevice(IDirect3DDevice9*) {}
void PCOcclusionManager::ReleaseAll() {}
void PCWaterPass::SetDevice(IDirect3DDevice9*) {}
void PCShadowManager::Init(IDirect3DDevice9*) {}

void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates)
{
    PCDrawElementFaces(element, vertices, coordinates, false);
}
