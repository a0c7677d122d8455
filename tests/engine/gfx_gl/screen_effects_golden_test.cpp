// Golden pictures of the screen effects drawn through the renderer on real OpenGL (offscreen, 64 x 64): the
// fade, the iris and the window mask in the world's fixed effect list, over a checkerboard that a cell grid
// of the same list draws behind them, in the view pass's screen-space pass.
#include "engine/display/material.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/screenfades.h"
#include "engine/world/world.h"
#include "tests/engine/gfx_gl/effect_scene.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"

#include <cstdint>
#include <string>

namespace screen_effects_golden_test
{
constexpr std::int32_t kBlack = static_cast<std::int32_t>(0xFF000000u);
constexpr std::int32_t kDark = static_cast<std::int32_t>(0xFF404040u);
constexpr std::int32_t kLight = static_cast<std::int32_t>(0xFFC0C0C0u);
// Drawn first (the fixed list keeps higher ids first) and farther than any screen effect.
constexpr std::int32_t kGridId = 20;
constexpr std::int32_t kEffectId = 5;
constexpr float kGridDepth = 10.0f;

class ScreenEffectsGolden : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // Untextured, each vertex in its own colour: what the kinds write is what reaches the screen.
        level_.texture = -1;
        level_.flags = 3u << 13;
        flat_ = TEST_NewMaterial(&level_, 1);
        MAT_ComputeFlags(flat_);
        DISP_RetainGraphicObject(&flat_->header);
        LookAt({0, -4, 0}, {0, 0, 0});
        // 8 x 8 squares of dark and light grey.
        Make(7, kGridId);
        const MATH_Vector origin{0, 0, kGridDepth};
        GFX_SetEffectVectorParam(fixed(), kGridId, 7200, &origin.x);
        GFX_SetEffectIntParam(fixed(), kGridId, 7103, kDark);
        GFX_SetEffectIntParam(fixed(), kGridId, 7104, kLight);
        for (const int number : {7201, 7202})
        {
            const MATH_Vector all{-1, 0.125f, 0};
            GFX_SetEffectVectorParam(fixed(), kGridId, number, &all.x);
        }
        for (int r = 0; r < 8; ++r)
        {
            for (int c = 0; c < 8; ++c)
            {
                const MATH_Vector cell{static_cast<float>(r), static_cast<float>(c), static_cast<float>((r + c) % 2)};
                GFX_SetEffectVectorParam(fixed(), kGridId, 7203, &cell.x);
            }
        }
    }
    void TearDown() override
    {
        if (flat_)
        {
            GFX_DestroyAllEffects(fixed(), 0);
            flat_->levels = nullptr;
            TEST_FreeMaterial(&flat_->header);
        }
        EffectScene::TearDown();
    }

    // An active effect of the kind in the fixed list, drawn with the flat material.
    void Make(int kind, std::int32_t id) { MakeFixed(kind, id, &flat_->header); }
    void Int(std::int32_t number, std::int32_t value) { GFX_SetEffectIntParam(fixed(), kEffectId, number, value); }
    void Float(std::int32_t number, float value) { GFX_SetEffectFloatParam(fixed(), kEffectId, number, value); }

    MAT_Level level_{};
    MAT_Material* flat_ = nullptr;
};

TEST_F(ScreenEffectsGolden, AFadeAtAlpha127OverACheckerboard)
{
    // Black, half way through a fade-in of 0.5 s: the fade's clock advances only while it is drawn.
    ASSERT_EQ(GFX_CreateEffectWithId(fixed(), 25, kEffectId, nullptr), kEffectId);
    Int(25100, 0);
    Float(25000, 0.5f);
    Float(25001, 1.0f);
    Float(25002, 0.5f);
    PngImage picture;
    for (int frame = 0; frame < 16; ++frame)
    {
        picture = Frame();
    }
    EXPECT_TRUE(MatchesGolden(picture, "effects/fade127.png"));
}

TEST_F(ScreenEffectsGolden, TheIrisAtFactorHalf)
{
    // No delay, closing in 1 s: half closed after 30 frames.
    Make(15, kEffectId);
    Int(15100, kBlack);
    Float(15001, 1.0f);
    Float(15002, 1.0f);
    Float(15003, 1.0f);
    EXPECT_TRUE(MatchesGolden(FrameUntil(30), "effects/iris-half.png"));
}

TEST_F(ScreenEffectsGolden, TheWindowMaskWithItsCornerMarks)
{
    // A centred window of 0.75 x 0.75 of the view, open, black, with white marks.
    Make(14, kEffectId);
    Int(14100, GFX_MASK_CENTRED | GFX_MASK_FRACTIONS | GFX_MASK_CORNER_MARKS);
    Int(14101, kBlack);
    Int(14102, static_cast<std::int32_t>(0xFFFFFFFFu));
    Float(14000, 0.75f);
    Float(14001, 0.75f);
    Float(14007, 2);
    Float(14008, 2);
    Float(14009, 10);
    Float(14010, 8);
    Float(14011, 2);
    EXPECT_TRUE(MatchesGolden(Frame(), "effects/window-mask.png"));
}

} // namespace screen_effects_golden_test
