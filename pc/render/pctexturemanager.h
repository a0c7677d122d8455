// stand-in: the renderer's texture manager (device textures, palette stores, render targets) is not built
// yet: it keeps the device, binds no texture (stage textures are set to none) and only remembers the
// palettes it was asked to refresh.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>
#include <vector>

struct TEX_Palette;

class PCTextureManager
{
public:
    PCTextureManager() = default;
    virtual ~PCTextureManager() = default;
    PCTextureManager(const PCTextureManager&) = delete;
    PCTextureManager& operator=(const PCTextureManager&) = delete;

    void Init(IDirect3DDevice9* device, std::int32_t textures, std::int32_t palettes);
    void Shutdown();
    void BeforeReset();
    void AfterReset();
    // Binds the device texture of an index (-1: none) to a stage.
    void SetTexture(DWORD stage, std::int32_t index);
    // Makes the render surface of an index the colour target.
    void SetRenderTarget(std::int32_t index);
    // Copies the record's colours into the palette store of the index.
    virtual void RefreshPalette(std::int32_t index, const TEX_Palette* record)
    {
        m_refreshed.push_back(index);
    }

    // Test control: the indices refreshed since the program started.
    const std::vector<std::int32_t>& RefreshedPalettes() const { return m_refreshed; }

private:
    IDirect3DDevice9* m_device = nullptr;
    std::vector<std::int32_t> m_refreshed;
};

// Binds a texture object directly to a stage.
void PCSetTextureObject(DWORD stage, IDirect3DBaseTexture9* texture);

extern PCTextureManager g_PCTextureManager;
