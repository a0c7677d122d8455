// stand-in: see pctexturemanager.h.
#include "pc/render/pctexturemanager.h"

#include "pc/render/pcrender.h"

PCTextureManager g_PCTextureManager;

void PCTextureManager::Init(IDirect3DDevice9* device, std::int32_t, std::int32_t)
{
    m_device = device;
}

void PCTextureManager::Shutdown()
{
    m_device = nullptr;
}

void PCTextureManager::BeforeReset() {}

void PCTextureManager::AfterReset() {}

void PCTextureManager::SetTexture(DWORD stage, std::int32_t)
{
    if (m_device)
    {
        m_device->SetTexture(stage, nullptr);
    }
}

void PCTextureManager::SetRenderTarget(std::int32_t) {}

void PCSetTextureObject(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (IDirect3DDevice9* device = g_PCRender.device)
    {
        device->SetTexture(stage, texture);
    }
}
