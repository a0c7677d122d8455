// The renderer's textures: one PCTexture per texture index (700), one 256-colour store per palette index
// (150), the shadow passes' targets, and the renderer's own power ramps, colour ramp and noise map.
#pragma once

#include "pc/render/pctexture.h"

#include <array>
#include <cstdint>
#include <vector>

struct TEX_Palette;
struct TEX_ImageInfo;

// SetTexture's indices of the three shadow textures.
inline constexpr std::uint32_t PC_SHADOW_TEXTURE = 0x80000000u;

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

    HRESULT LoadTexture(std::int32_t index, const TEX_ImageInfo& descriptor);
    void UnloadTexture(std::int32_t index);
    void LoadPalette(std::int32_t index, const TEX_Palette* record);
    void RefreshPalette(std::int32_t index, const TEX_Palette* record);
    void UnloadPalette(std::int32_t index);
    void SetTexturePalette(std::int32_t texture, std::int32_t palette, std::int32_t source);

    // Index -1: none; 0x80000000-0x80000002: a shadow texture; otherwise an entry, expanded first when its
    // palette changed.
    void SetTexture(DWORD stage, std::int32_t index);
    // 0-7 the power ramps, 8 the colour ramp, 9 the noise texture.
    void SetSpecialTexture(DWORD stage, std::uint32_t which);
    void UpdateRampTexture(const std::uint32_t* colours, std::uint32_t count);
    void CreateShadowTargets();
    void SetShadowTarget(std::int32_t index);
    // Makes the render surface of an index the colour target (v_SetRenderTarget).
    void SetRenderTarget(std::int32_t index) { SetShadowTarget(index); }

    PCTexture* Entry(std::int32_t index);
    const std::uint32_t* PaletteStore(std::int32_t index) const;
    PCTexture& Shadow(int i) { return m_shadow[i]; }
    PCTexture& PowerRamp(int i) { return m_power[i]; }
    PCTexture& Noise() { return m_noise; }
    std::uint32_t ShadowSize() const { return m_shadowSize; }

private:
    void CreateInternalTextures();
    void ReleaseShadowTargets();

    IDirect3DDevice9* m_device = nullptr;
    std::vector<PCTexture> m_entries;
    std::vector<std::uint32_t*> m_palettes;
    std::uint32_t m_shadowSize = 0;
    PCTexture m_shadow[3];
    PCTexture m_power[8];
    PCTexture m_ramp;
    PCTexture m_noise;
};

// Binds a texture object directly to a stage.
void PCSetTextureObject(DWORD stage, IDirect3DBaseTexture9* texture);
// The device of the texture operations.
IDirect3DDevice9* PCTextureDevice();

extern PCTextureManager g_PCTextureManager;
