// Golden pictures of the minimap panel drawn through the renderer on real OpenGL (offscreen, 64 x 64): a
// material of a dark backing level, the map as a 256-colour palette texture whose 32 blocks of 8 colours
// are distinct, and two icon levels, so that a block in the wrong colour set or a misplaced icon shows.
#include "engine/display/material.h"
#include "engine/display/mattransform.h"
#include "engine/display/teximage.h"
#include "engine/display/texpalette.h"
#include "engine/display/texture.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/minimap.h"
#include "pc/render/pctexturemanager.h"
#include "tests/engine/gfx_gl/effect_scene.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"
#include "tests/support/texture_table.h"

#include <array>
#include <cstdint>
#include <vector>

namespace minimap_golden_test
{
constexpr std::int32_t kId = 22;
// Texture indices: the backing, the map, the two icons.
constexpr std::int32_t kBacking = 20;
constexpr std::int32_t kMap = 21;
constexpr std::int32_t kFirstIcon = 22;
constexpr std::int32_t kPalette = 0;
// The map: 8 x 4 texels, texel k showing colour 8k + (k mod 8), one of each block.
constexpr int kMapWidth = 8;
constexpr int kMapHeight = 4;
constexpr int kIcon = 8;

// Colour c of the palette, every one distinct: red from the entry, green and blue from the block.
std::uint32_t PaletteColour(std::uint32_t c)
{
    const std::uint32_t block = c / 8;
    const std::uint32_t r = 0x40 + (c % 8) * 0x18;
    const std::uint32_t g = (block * 0x50) & 0xFF;
    const std::uint32_t b = (block & 1) ? 0xC0 : 0x20 + block;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

HRESULT Load(std::int32_t index, int width, int height, int depth, std::vector<std::uint8_t>& pixels)
{
    TEX_ImageInfo image{};
    image.width = static_cast<std::uint16_t>(width);
    image.height = static_cast<std::uint16_t>(height);
    image.depth = static_cast<std::uint8_t>(depth);
    image.subFormat = 0x10;
    image.pixels = pixels.data();
    return g_PCTextureManager.LoadTexture(index, image);
}

// A 2 x 2 dot of the colour in the icon's middle, transparent around it: the icon levels clamp their
// coordinates, so the transparent edge is what shows beyond the texture.
std::vector<std::uint8_t> IconPixels(std::uint32_t rgb)
{
    std::vector<std::uint8_t> pixels(kIcon * kIcon * 4, 0);
    for (int y = kIcon / 2 - 1; y <= kIcon / 2; ++y)
    {
        for (int x = kIcon / 2 - 1; x <= kIcon / 2; ++x)
        {
            std::uint8_t* p = &pixels[(y * kIcon + x) * 4];
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
            p[3] = 0xFF;
        }
    }
    return pixels;
}

class MinimapGolden : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        std::vector<std::uint32_t> colours(256);
        for (std::uint32_t c = 0; c < 256; ++c)
        {
            colours[c] = PaletteColour(c);
        }
        TEX_Texture map{};
        map.kindFlags = TEX_KIND_PALETTISED;
        map.wordA = kPalette;
        TEX_Palette palette{};
        palette.flags = TEX_PALETTE_LOADED;
        palette.colours = colours.data();
        std::vector<TEX_Texture> textures(kFirstIcon + 2);
        textures[kMap] = map;
        TextureTable_Set(textures, {palette});
        g_PCTextureManager.LoadPalette(kPalette, TEX_GetPalette(kPalette));

        std::vector<std::uint8_t> backing(4 * 4, 0x30);
        for (std::size_t i = 3; i < backing.size(); i += 4)
        {
            backing[i] = 0xFF;
        }
        ASSERT_EQ(Load(kBacking, 2, 2, 32, backing), D3D_OK);
        std::vector<std::uint8_t> indices(kMapWidth * kMapHeight);
        for (std::size_t k = 0; k < indices.size(); ++k)
        {
            indices[k] = static_cast<std::uint8_t>(8 * k + k % 8);
        }
        ASSERT_EQ(Load(kMap, kMapWidth, kMapHeight, 8, indices), D3D_OK);
        g_PCTextureManager.SetTexturePalette(kMap, kPalette, -1);
        const std::uint32_t iconColours[2] = {0xFFFFFF, 0xFF8000};
        for (int i = 0; i < 2; ++i)
        {
            std::vector<std::uint8_t> icon = IconPixels(iconColours[i]);
            ASSERT_EQ(Load(kFirstIcon + i, kIcon, kIcon, 32, icon), D3D_OK);
        }

        const std::int16_t levelTextures[4] = {kBacking, kMap, kFirstIcon, kFirstIcon + 1};
        for (int i = 0; i < 4; ++i)
        {
            levels_[i].texture = levelTextures[i];
            levels_[i].uWord = levels_[i].vWord = MAT_NEUTRAL_WORD;
        }
        // The icons in their texture's colours (colour source 4), blended over the map by their alpha.
        levels_[2].flags = levels_[3].flags = 4u << 13 | 1u << 16;
        panelMaterial_ = TEST_NewMaterial(levels_.data(), static_cast<int>(levels_.size()));
        MAT_ComputeFlags(panelMaterial_);
        DISP_RetainGraphicObject(&panelMaterial_->header);
        LookAt({0, -4, 0}, {0, 0, 0});
        ASSERT_EQ(GFX_CreateEffectWithId(fixed(), GFX_KIND_MINIMAP, kId, &owner_.object), kId);
        GFX_SetEffectFlag(fixed(), kId, 0, 1);
        GFX_SetEffectMaterial(fixed(), kId, &panelMaterial_->header);
    }
    void TearDown() override
    {
        if (panelMaterial_)
        {
            GFX_DestroyAllEffects(fixed(), 0);
            panelMaterial_->levels = nullptr;
            TEST_FreeMaterial(&panelMaterial_->header);
            TEX_FreeTables();
        }
        EffectScene::TearDown();
    }

    void Vector(std::int32_t number, float x, float y, float z = 0.0f)
    {
        const float v[3] = {x, y, z};
        GFX_SetEffectVectorParam(fixed(), kId, number, v);
    }

    std::array<MAT_Level, 4> levels_{};
    MAT_Material* panelMaterial_ = nullptr;
    EffectOwner owner_;
    // On a 100 x 100 map: the main object at (25, 75), the other at (75, 25).
    EffectOwner main_{{25, 75, 0}};
    EffectOwner other_{{75, 25, 0}};
};

TEST_F(MinimapGolden, TheFixedModePanelWithTwoTrackedObjects)
{
    // The panel over the middle of the view, opened at once (open time 0), blocks 1, 3 and 30 in the third
    // colour set, the rest in the first. The map's u runs from 1 at the panel's left edge. Fixed mode shows
    // the main object's icon only: with the icon offset (0.5, 0.5) its dot sits at a quarter of the
    // panel's width from the left and a quarter of its height from the top.
    Vector(16202, 0, 0);
    Vector(16203, 100, 100);
    Vector(16204, 0.5f, 0.5f);
    Vector(16205, 0.125f, 0.25f, 0.5f);
    Vector(16206, 0.875f, 0.75f, 0.5f);
    GFX_SetEffectFloatParam(fixed(), kId, 16002, 0.0f);
    GFX_SetEffectIntParam(fixed(), kId, 16103, 0x20000005);
    GFX_SetEffectIntParam(fixed(), kId, 16102, 0);
    ASSERT_NE(GFX_SetMinimapObject(fixed(), kId, &main_.object, 0, 0), nullptr);
    ASSERT_NE(GFX_SetMinimapObject(fixed(), kId, &other_.object, 1, 1), nullptr);
    Frame();
    EXPECT_TRUE(MatchesGolden(Frame(), "gauges/minimap-fixed.png"));
}

} // namespace minimap_golden_test
