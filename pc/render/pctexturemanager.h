// stand-in: the renderer's texture manager (device textures, palette stores, render targets) is not built
// yet: it only remembers the palettes it was asked to refresh.
#pragma once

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

    // Copies the record's colours into the palette store of the index.
    virtual void RefreshPalette(std::int32_t index, const TEX_Palette* record)
    {
        m_refreshed.push_back(index);
    }

    // Test control: the indices refreshed since the program started.
    const std::vector<std::int32_t>& RefreshedPalettes() const { return m_refreshed; }

private:
    std::vector<std::int32_t> m_refreshed;
};

extern PCTextureManager g_PCTextureManager;
