// The texture and palette slots of the PC driver: thin calls into the texture manager.
#include "pc/render/pcdriverslots.h"

#include "pc/render/pctexturemanager.h"

std::int32_t PCLoadTexture(DISP_DisplayContext*, TEX_Texture*, TEX_ImageInfo* image, std::int32_t index)
{
    // An image pointer of null gives D3DERR_INVALIDCALL without reaching the manager; otherwise
    // the manager's own HRESULT goes back to the caller.
    return image ? g_PCTextureManager.LoadTexture(index, *image) : D3DERR_INVALIDCALL;
}

std::int32_t PCLoadPalette(DISP_DisplayContext*, TEX_Palette* palette, std::int32_t index)
{
    // The manager's LoadPalette returns nothing, so this slot answers 0 whatever happened inside
    // it.
    g_PCTextureManager.LoadPalette(index, palette);
    return 0;
}

// The unnamed third argument is dropped; only the texture, palette and source indices reach the
// manager.
void PCSetTexturePalette(DISP_DisplayContext*, std::int32_t texture, std::uint32_t, std::int32_t palette,
                         std::int32_t sourceTexture)
{
    g_PCTextureManager.SetTexturePalette(texture, palette, sourceTexture);
}

void PCUnloadTexture(DISP_DisplayContext*, std::int32_t index)
{
    g_PCTextureManager.UnloadTexture(index);
}

void PCUnloadPalette(DISP_DisplayContext*, std::int32_t index)
{
    g_PCTextureManager.UnloadPalette(index);
}
