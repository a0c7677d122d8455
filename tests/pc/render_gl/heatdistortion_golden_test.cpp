// The heat shimmer on real OpenGL (offscreen EGL) over a picture of vertical stripes: the source's grid
// re-reads the scene through the noise's bump offsets, so inside the grid the stripes move, while outside
// the grid the picture is left exactly as it was.
#include "engine/display/displaycontext.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"

#include <cstdlib>
#include <vector>

namespace heatdistortion_golden_test
{
constexpr int kSize = 64;
constexpr D3DCOLOR kDark = 0xFF102030;
constexpr D3DCOLOR kLight = 0xFFE0D0C0;

class HeatDistortionOnGl : public RendererGlTest
{
protected:
    // Vertical stripes four pixels wide, dark first.
    void Stripes(IDirect3DSurface9* surface)
    {
        ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kDark, 1.0f, 0), D3D_OK);
        std::vector<D3DRECT> light;
        for (LONG x = 4; x < kSize; x += 8)
        {
            light.push_back({x, 0, x + 4, kSize});
        }
        ASSERT_EQ(device_->Clear(DWORD(light.size()), light.data(), D3DCLEAR_TARGET, kLight, 1.0f, 0), D3D_OK);
    }

    static D3DCOLOR StripeAt(int x) { return (x / 4) % 2 ? kLight : kDark; }
};

TEST_F(HeatDistortionOnGl, TheStripesMoveInsideTheGridAndStayOutsideIt)
{
    PC_Settings().capabilities2 |= PC_CAPS2_HEAT_SHIMMERING;
    AttachForFrame();
    context_->camera.placement = MATH_IdentityMatrix;
    context_->camera.worldToView = MATH_IdentityMatrix;
    const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    g_RenderStateCache.SetProjection(identity);
    // The scene the grid reads, and the same picture in the back buffer it draws over.
    Stripes(g_PCRender.offscreenSurface);
    Stripes(g_PCRender.backBuffer);
    // The pass draws with the render flags the last object left; its grid's rows run up the screen, so it
    // shows where those flags turn culling off (render flag 0x800), as a double-sided object leaves them.
    context_->currentRenderFlags |= 0x800;
    // In front of the camera, well within its radius: half the view wide and high, around its middle
    // (pixels 16-48).
    const float position[3] = {0.0f, 0.0f, 1.0f};
    g_PCHeatDistortion.AddSource(position, 1.0f, 1.0f, 4.0f);
    g_PCHeatDistortion.Render();
    const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(g_PCRender.backBuffer);
    ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
    int moved = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const BYTE* p = frame.data() + (std::size_t(y) * kSize + x) * 4;
            const D3DCOLOR actual = D3DCOLOR(p[0] | p[1] << 8 | p[2] << 16) | 0xFF000000;
            const bool outside = x < 15 || x > 48 || y < 15 || y > 48;
            if (outside)
            {
                ASSERT_EQ(actual, StripeAt(x)) << "outside the grid at (" << x << ", " << y << ")";
            }
            else if (std::abs(int(p[2]) - int((StripeAt(x) >> 16) & 0xFF)) > 32)
            {
                ++moved;
            }
        }
    }
    // The offsets reach about a pixel where the grid is strongest: the stripes' edges there change colour.
    EXPECT_GT(moved, 20);
}

} // namespace heatdistortion_golden_test
