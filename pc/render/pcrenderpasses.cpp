// stand-in: see pcrenderpasses.h.
#include "pc/render/pcrenderpasses.h"

#include "engine/display/colour.h"
#include "pc/render/pcelementdraw.h"

PCPostProcessManager g_PCPostProcessManager;
PCHeatDistortion g_PCHeatDistortion;
PCOcclusionManager g_PCOcclusionManager;
PCWaterPass g_PCWaterPass;
PCDrawList g_PCAlphaMaskList;
PCShadowManager g_PCShadowManager;

void PCPostProcessManager::Create(DISP_DisplayContext*) {}
void PCPostProcessManager::Shutdown() {}
void PCPostProcessManager::ReleaseBeforeReset() {}
void PCPostProcessManager::RestoreAfterReset() {}
void PCPostProcessManager::RenderFrame() {}
void PCHeatDistortion::Init(IDirect3DDevice9*) {}
void PCHeatDistortion::Release() {}
void PCOcclusionManager::SetDevice(IDirect3DDevice9*) {}
void PCOcclusionManager::ReleaseAll() {}
void PCWaterPass::SetDevice(IDirect3DDevice9*) {}
void PCShadowManager::Init(IDirect3DDevice9*) {}

const std::uint32_t* PCPostProcessColourTable()
{
    static std::uint32_t table[256];
    for (int i = 0; i < 256; ++i)
    {
        const std::uint32_t v = DISP_ColorCurveTable[i];
        table[i] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    return table;
}

void PCDrawList::Add(void*, PCIndexList*, std::uint8_t* vertexCopy, std::uint32_t)
{
    delete[] vertexCopy;
}

void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates)
{
    PCDrawElementFaces(element, vertices, coordinates, false);
}
