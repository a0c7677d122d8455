// Golden pictures of the compound effect's quad widgets drawn through the renderer on real OpenGL
// (offscreen, 64 x 64): each widget alone in slot 0 of a compound effect of the fixed list, whose material
// is an atlas of sub-materials in distinct colours, so that a wrong element material shows.
#include "Extern/Base/common/src/base/clock.h"
#include "engine/base/engclock.h"
#include "engine/display/material.h"
#include "engine/display/teximage.h"
#include "engine/display/visual.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/gaugewidgets.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "pc/render/pctexturemanager.h"
#include "tests/engine/gfx_gl/effect_scene.h"
#include "tests/support/clock_measure.h"
#include "tests/support/fake_clock.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gauge_goldens_test
{
constexpr std::int32_t kId = 20;
// One colour a sub-material, as the texture's bytes give it.
constexpr std::array<std::uint32_t, 12> kAtlas = {0xE04040, 0x40E040, 0x4040E0, 0xE0E040, 0xE040E0, 0x40E0E0,
                                                  0xE08020, 0x2080E0, 0x80E020, 0xE02080, 0x808080, 0xF0F0F0};
// The image's texture holds the first four colours, one a texel, so that its turn shows.
constexpr std::size_t kImage = 8;
constexpr std::int32_t kFirstTexture = 10;
constexpr float kNone = 255.0f;

class GaugeGoldens : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // Each sub-material one texture under the vertex colours (doubled: 0x808080 keeps it), blended.
        std::vector<DISP_GraphicObject*> subMaterials;
        for (std::size_t i = 0; i < kAtlas.size(); ++i)
        {
            std::vector<std::uint8_t> pixels;
            for (std::size_t p = 0; p < 4; ++p)
            {
                const std::uint32_t colour = i == kImage ? kAtlas[p] : kAtlas[i];
                pixels.insert(pixels.end(), {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                             static_cast<std::uint8_t>(colour >> 16), 0xFF});
            }
            TEX_ImageInfo image{};
            image.width = image.height = 2;
            image.depth = 32;
            image.subFormat = 0x10;
            image.pixels = pixels.data();
            const auto texture = static_cast<std::int32_t>(kFirstTexture + i);
            ASSERT_EQ(g_PCTextureManager.LoadTexture(texture, image), D3D_OK);
            levels_[i].texture = texture;
            levels_[i].flags = (3u << 13) | (1u << 16);
            MAT_Material* sub = TEST_NewMaterial(&levels_[i], 1);
            MAT_ComputeFlags(sub);
            subMaterials.push_back(&sub->header);
        }
        atlas_ = MAT_ListNewEmpty();
        MAT_ListSetCount(atlas_, static_cast<std::int32_t>(subMaterials.size()));
        std::copy(subMaterials.begin(), subMaterials.end(), atlas_->subMaterials);
        DISP_RetainGraphicObject(&atlas_->header);
        LookAt({0, -4, 0}, {0, 0, 0});
        MakeFixed(24, kId, &atlas_->header);
        GFX_SetEffectFloatParam(fixed(), kId, 24001, 1.0f);
    }
    void TearDown() override
    {
        if (atlas_)
        {
            GFX_DestroyAllEffects(fixed(), 0);
            for (std::int32_t i = 0; i < atlas_->count; ++i)
            {
                reinterpret_cast<MAT_Material*>(atlas_->subMaterials[i])->levels = nullptr;
                TEST_FreeMaterial(atlas_->subMaterials[i]);
            }
            TEST_FreeMaterial(&atlas_->header);
        }
        EffectScene::TearDown();
    }

    // One drawn widget (component flag 0x1 and the extra flags) in slot 0, at x, y in fractions of the
    // 64 x 64 view (the radials centre their square there), three quarters of the view on a side.
    void Add(GFX_QuadClass quadClass, std::uint32_t flags, float x, float y, float main, float fill,
             float width = 0.75f, float height = 0.75f)
    {
        GFX_AddQuadComponent(quadClass, nullptr, kId, 0, 0x1 | flags, x, y, width, height, main, fill);
        ASSERT_NE(GFX_GetComponent(kId, 0), nullptr);
    }

    std::array<MAT_Level, kAtlas.size()> levels_{};
    MAT_MaterialList* atlas_ = nullptr;
};

TEST_F(GaugeGoldens, TheBarAtHalfWithItsGlowQuad)
{
    // Main material 0, fill 1, main overlay 3; the glow quad takes material 31, the atlas's last colour.
    // Its own param 1 makes the bar 2.8 widths long; level 0.5 ends the fill past the left cap.
    Add(GFX_QuadClass::Bar, GFX_CF_GLOW, 0.125f, 0.375f, 0, 1, 0.25f, 0.25f);
    GFX_SetComponentLevel(nullptr, kId, 0, 0.5f);
    GFX_SetComponentBytes(nullptr, kId, 0, kNone, 255, 3);
    // The flash runs on the stopwatch, here on the fake clock, which only the frame's own waits move: a
    // frame time of half a second raises it to its peak (255) in the first frame after the restart. The
    // clock measures its rate first.
    MeasureClockExactly();
    FakeClockScope clock;
    GFX_RestartComponent(nullptr, kId, 0);
    TIM_Clock.frameTime = 0.5f;
    const PngImage picture = Frame();
    ASSERT_EQ(GFX_GetComponent(kId, 0)->flash, 255);
    EXPECT_TRUE(MatchesGolden(picture, "gauges/bar-0.5-glow.png"));
}

TEST_F(GaugeGoldens, TheStateIconAtStatesThreeAndZero)
{
    // State 3 draws the upper half in the main material + 3; state 0 the main material, mirrored below.
    Add(GFX_QuadClass::StateIcon, 0, 0.125f, 0.125f, 3, kNone);
    for (const int state : {3, 0})
    {
        GFX_SetComponentParam(nullptr, kId, 0, static_cast<float>(state));
        EXPECT_TRUE(MatchesGolden(Frame(), "gauges/state-icon-" + std::to_string(state) + ".png"));
    }
}

TEST_F(GaugeGoldens, TheRadialAtThreeTenthsAndTheSignedRadialAtMinusSixTenths)
{
    const struct
    {
        GFX_QuadClass quadClass;
        float level;
        const char* golden;
    } rows[] = {{GFX_QuadClass::Radial, 0.3f, "gauges/radial-0.3.png"},
                {GFX_QuadClass::SignedRadial, -0.6f, "gauges/signed-radial--0.6.png"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.golden);
        Add(row.quadClass, 0, 0.5f, 0.5f, 7, kNone);
        GFX_SetComponentLevel(nullptr, kId, 0, row.level);
        EXPECT_TRUE(MatchesGolden(Frame(), row.golden));
    }
}

TEST_F(GaugeGoldens, TheImageQuadTurnedAQuarterTurn)
{
    Add(GFX_QuadClass::Image, 0x10, 0.125f, 0.125f, static_cast<float>(kImage), kNone);
    EXPECT_TRUE(MatchesGolden(Frame(), "gauges/image-quarter-turn.png"));
}

TEST_F(GaugeGoldens, TheScreenGaugesPanelLevelGaugeTubeAndFrame)
{
    // Kind 23 draws with its owner's visual material: the atlas. The tube and the frame take the image's
    // four texels, so that their texture coordinates show.
    constexpr std::int32_t kGauge = 21;
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    owner->base->visual->material = &atlas_->header;
    ASSERT_EQ(GFX_CreateEffectWithId(fixed(), 23, kGauge, owner), kGauge);
    GFX_SetEffectFlag(fixed(), kGauge, 0, 1);
    const struct
    {
        std::int32_t a, b;
        float x, y, width, height, fill;
        const char* golden;
    } rows[] = {{2, -1, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f, "gauges/screen-panel.png"},
                {0, 1, 0.375f, 0.125f, 0.25f, 0.75f, 0.6f, "gauges/screen-level-0.6.png"},
                {static_cast<std::int32_t>(kImage), -2, 0.375f, 0.125f, 0.25f, 0.75f, 0.0f, "gauges/screen-tube.png"},
                {static_cast<std::int32_t>(kImage), -4, 0.0f, 0.0f, 0.75f, 0.75f, 0.0f, "gauges/screen-frame--4.png"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.golden);
        GFX_SetEffectIntParam(fixed(), kGauge, 23100, row.a);
        GFX_SetEffectIntParam(fixed(), kGauge, 23101, row.b);
        const float numbers[] = {row.x, row.y, row.width, row.height, row.fill};
        for (std::int32_t i = 0; i < 5; ++i)
        {
            GFX_SetEffectFloatParam(fixed(), kGauge, 23000 + i, numbers[i]);
        }
        EXPECT_TRUE(MatchesGolden(Frame(), row.golden));
    }
    GFX_RemoveEffectById(fixed(), kGauge);
    owner->base->visual->material = nullptr;
    OBJ_GameObject_Remove(owner, 0);
}

} // namespace gauge_goldens_test
