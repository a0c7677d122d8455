// Golden pictures of the screen effects: what the fade, the iris and the window mask make for a 64 x 64
// view (the fade's rectangle call, the others' draws of the shared geometry in view pixels), drawn over a
// checkerboard by a device that rasterises through OpenGL (offscreen, EGL) as pre-transformed triangles with
// the effect's colours and blending.
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/screenfades.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/platform_gl/gl_scene.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/png_golden.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
constexpr int kSize = 64;

// The display's colours keep red in the low byte; the device's in the third.
D3DCOLOR DeviceColour(std::uint32_t colour)
{
    return (colour & 0xFF00FF00u) | (colour >> 16 & 0xFF) | (colour & 0xFF) << 16;
}

class ScreenEffectsGolden : public GlSceneTest
{
protected:
    void SetUp() override
    {
        GlSceneTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.display->renderStateFlags |= 0x8;
        fx.SetFrameTime(0.0f);
        fx.RecordGeometryDraws();
        RecordingDriver_Take();
        // 8 x 8 squares of dark and light grey.
        Begin();
        for (int y = 0; y < kSize; y += 8)
        {
            for (int x = 0; x < kSize; x += 8)
            {
                const D3DCOLOR colour = ((x + y) / 8) % 2 ? 0xFFC0C0C0 : 0xFF404040;
                Quad(x - 0.5f, y - 0.5f, x + 7.5f, y + 7.5f, colour);
            }
        }
    }

    void Blending(bool on)
    {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, on);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }

    // The triangles of each draw of the shared geometry, at the view pixels its vertices held.
    void DrawRecordedGeometry()
    {
        ASSERT_FALSE(fx.geometryDraws().empty());
        Blending(false);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        for (const GeometryDraw& draw : fx.geometryDraws())
        {
            std::vector<TEST_ScreenVertex> vertices;
            for (const std::uint16_t v : draw.indices)
            {
                ASSERT_LT(v, draw.positions.size());
                const MATH_Vector& p = draw.positions[v];
                vertices.push_back(
                    {p.x - 0.5f, p.y - 0.5f, 0.5f, 1.0f, DeviceColour(draw.colours.at(v)), 0, 0});
            }
            ASSERT_FALSE(vertices.empty());
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                               sizeof(TEST_ScreenVertex)),
                      D3D_OK);
        }
    }

    PngImage Picture() { return PngFromBgra(Finish(), kSize, kSize); }

    EffectsFixture fx{0, 0, kSize, kSize};
};

TEST_F(ScreenEffectsGolden, AFadeAtAlpha127OverACheckerboard)
{
    // Half way through a fade-in of 0.5 s to black.
    GFX_ScreenFade fade{0x00000000, 0.5f, 1.0f, 0.5f, 0.25f};
    ASSERT_EQ(GFX_RenderScreenFade(nullptr, &fade), 1);
    const std::vector<std::string> calls = RecordingDriver_Take();
    ASSERT_EQ(calls.size(), 1u);
    float x = 0, y = 0, width = 0, height = 0;
    unsigned colour = 0;
    int mode = 0;
    ASSERT_EQ(std::sscanf(calls[0].c_str(), "v_DrawRect(%f, %f, %f, %f, 0x%x, %d)", &x, &y, &width, &height,
                          &colour, &mode),
              6)
        << calls[0];
    ASSERT_EQ(colour >> 24, 127u);
    ASSERT_EQ(mode, 1) << "alpha blending";
    Blending(true);
    // The rectangle's size is a fraction of the screen, as the renderer's rectangle slot takes it.
    Quad(x - 0.5f, y - 0.5f, x + width * kSize - 0.5f, y + height * kSize - 0.5f, DeviceColour(colour));
    EXPECT_TRUE(MatchesGolden(Picture(), "effects/fade127.png"));
}

TEST_F(ScreenEffectsGolden, TheIrisAtFactorHalf)
{
    // No delay, closing in 1 s: half closed at 0.5 s.
    GFX_Iris iris{0xFF000000, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f};
    ASSERT_EQ(GFX_RenderIris(nullptr, &iris), 1);
    DrawRecordedGeometry();
    EXPECT_TRUE(MatchesGolden(Picture(), "effects/iris-half.png"));
}

TEST_F(ScreenEffectsGolden, TheWindowMaskWithItsCornerMarks)
{
    // A centred window of 0.75 x 0.75 of the view, open, black, with white marks.
    GFX_WindowMask mask{};
    mask.maskFlags = GFX_MASK_CENTRED | GFX_MASK_FRACTIONS | GFX_MASK_CORNER_MARKS;
    mask.colour = 0xFF000000;
    mask.markColour = 0xFFFFFFFF;
    mask.left = 0.75f;
    mask.top = 0.75f;
    mask.markInsetX = 2;
    mask.markInsetY = 2;
    mask.markArmX = 10;
    mask.markArmY = 8;
    mask.markThickness = 2;
    ASSERT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1);
    DrawRecordedGeometry();
    EXPECT_TRUE(MatchesGolden(Picture(), "effects/window-mask.png"));
}
} // namespace
