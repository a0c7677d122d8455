// The driver's screen drawing on real OpenGL (offscreen EGL, 64 x 64): a flat rectangle covers exactly the
// pixels its fraction of the back buffer names, and a quad turned an eighth of a turn covers the diamond
// around its centre and nothing of the square's corners.
#include "engine/display/displaycontext.h"
#include "engine/display/driverinterface.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace screendraw_golden_test
{
constexpr int kSize = 64;

class ScreenDrawOnGl : public RendererGlTest
{
protected:
    void SetUp() override
    {
        RendererGlTest::SetUp();
        if (!available_)
        {
            return;
        }
        AttachForFrame();
        context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, 0xFF000000);
    }

    std::vector<BYTE> Frame()
    {
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
        target->Release();
        EXPECT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
        return frame;
    }

    // Red, green, blue of a pixel.
    static std::array<int, 3> At(const std::vector<BYTE>& frame, int x, int y)
    {
        const BYTE* p = frame.data() + (std::size_t(y) * kSize + x) * 4;
        return {p[2], p[1], p[0]};
    }
};

TEST_F(ScreenDrawOnGl, ARectangleCoversExactlyItsPixels)
{
    // From pixel (8, 8), a quarter of the width and half the height: columns 8-23, rows 8-39. An engine
    // colour holds red in its low byte.
    context_->driver.v_DrawRect(8.0f, 8.0f, 0.25f, 0.5f, 0xFFC08040, 0);
    const std::vector<BYTE> frame = Frame();
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const bool inside = x >= 8 && x < 24 && y >= 8 && y < 40;
            const std::array<int, 3> expected = inside ? std::array<int, 3>{0x40, 0x80, 0xC0} : std::array<int, 3>{};
            ASSERT_EQ(At(frame, x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(ScreenDrawOnGl, AQuadTurnedAnEighthCoversTheDiamondAroundItsCentre)
{
    // The middle half of the screen turned by pi / 4: a diamond of half-diagonal 16 x sqrt 2 around (32, 32).
    // Untextured, the quad shows its colours halved, as the stage set-up of an untextured mode passes them.
    const std::uint32_t white = 0xFFFFFFFF;
    context_->driver.v_DrawQuad(0.25f, 0.25f, 0.75f, 0.75f, 0.0f, 1.0f, 1.0f, 0.0f, white, white, white, white,
                                std::numbers::pi_v<float> / 4.0f, 0, -1);
    const std::vector<BYTE> frame = Frame();
    const float reach = 16.0f * std::numbers::sqrt2_v<float>;
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // Pixel centres lie on whole coordinates here (the driver takes half a pixel off).
            const float distance = std::abs(x - 32.0f) + std::abs(y - 32.0f);
            if (distance < reach - 1.0f)
            {
                EXPECT_EQ(At(frame, x, y), (std::array<int, 3>{0x7F, 0x7F, 0x7F})) << "(" << x << ", " << y << ")";
                ++covered;
            }
            else if (distance > reach + 1.0f)
            {
                EXPECT_EQ(At(frame, x, y), (std::array<int, 3>{})) << "(" << x << ", " << y << ")";
            }
        }
    }
    // About 2 x reach^2 = 1024 pixels.
    EXPECT_GT(covered, 900);
}

} // namespace screendraw_golden_test
