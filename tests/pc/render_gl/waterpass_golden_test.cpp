// The water pass on real OpenGL (offscreen EGL, 64 x 64): a known scene of four coloured quarters in the
// off-screen target, and one flat water surface over the middle of the view drawn by the pass (the mask of
// where water is, then the surface reading the scene through its projected stages). Outside the surface the
// scene is untouched; inside it each pixel is the pass's blend of the scene under it with the material
// colour; the picture against a reference. A device reset between two frames changes nothing.
#include "engine/base/engclock.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/vertexshadermgr.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"
#include "tests/support/water_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace waterpass_golden_test
{
constexpr int kSize = 64;
const D3DCOLOR kQuarters[4] = {0xFFC86432, 0xFF1EDCA0, 0xFF8040FA, 0xFF0A0A0A};
// The surface covers columns and rows 16-47 of the view.
constexpr int kSurfaceFirst = 16;
constexpr int kSurfaceEnd = 48;
// The refraction moves the surface's reads of the scene by about a pixel.
constexpr int kRefractionMargin = 3;

D3DCOLOR QuarterAt(int x, int y)
{
    return kQuarters[(y / (kSize / 2)) * 2 + x / (kSize / 2)];
}

// Channel c (0 blue, 1 green, 2 red) of a pixel over the water: the scene blended with the material colour
// (0xAABBGGRR; white without a material) by 0.085, then with the highlight by 0.1. The highlight, 1 - n.z^8
// of the unit normal, is 0 for a surface facing the view.
int WaterChannel(D3DCOLOR scene, int c, std::uint32_t material = 0xFFFFFFFFu)
{
    const float under = float((scene >> (8 * c)) & 0xFF) / 255.0f;
    const float tint = float((material >> (8 * (2 - c))) & 0xFF) / 255.0f;
    const float tinted = 0.085f * tint + 0.915f * under;
    return int(std::lround(255.0f * (0.1f * 0.0f + 0.9f * tinted)));
}

// Checks every pixel of a frame with the surface over the middle: outside it the scene as it was, inside it
// (away from the edges, where refraction reads across them) the scene tinted by the material colour. The
// number of inside pixels checked.
int CheckFrame(const std::vector<BYTE>& frame, std::uint32_t material)
{
    const auto near = [](int v, int edge) { return std::abs(v - edge) < kRefractionMargin; };
    int checked = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const D3DCOLOR scene = QuarterAt(x, y);
            const BYTE* pixel = &frame[(std::size_t(y) * kSize + x) * 4];
            const bool inside = x >= kSurfaceFirst && x < kSurfaceEnd && y >= kSurfaceFirst && y < kSurfaceEnd;
            const bool edge = x >= kSurfaceFirst - 1 && x <= kSurfaceEnd && y >= kSurfaceFirst - 1 && y <= kSurfaceEnd;
            if (!edge)
            {
                EXPECT_EQ(D3DCOLOR(pixel[0] | pixel[1] << 8 | pixel[2] << 16) | 0xFF000000, scene)
                    << "outside the surface at (" << x << ", " << y << ")";
                continue;
            }
            // Where every read of the scene falls in this pixel's quarter, inside the surface.
            if (!inside || near(x, kSurfaceFirst) || near(x, kSurfaceEnd) || near(y, kSurfaceFirst) ||
                near(y, kSurfaceEnd) || near(x, kSize / 2) || near(y, kSize / 2))
            {
                continue;
            }
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(pixel[c], WaterChannel(scene, c, material), kGoldenTolerance)
                    << "channel " << c << " at (" << x << ", " << y << ")";
            }
            ++checked;
        }
    }
    return checked;
}

class WaterPassOnGl : public RendererGlTest
{
protected:
    void SetUp() override
    {
        RendererGlTest::SetUp();
        if (!available_)
        {
            return;
        }
        MDF_RegisterModifierTypes();
        PC_Settings().features |= PC_FEATURE_EFFECTS;
        AttachForFrame();
        ASSERT_NE(g_PCPostProcessManager.targetA.surface, nullptr);
        g_VertexShaderMgr.CreateWaterShader();
    }
    void TearDown() override
    {
        if (available_)
        {
            g_PCWaterPass.Clear();
        }
        RendererGlTest::TearDown();
    }

    // One frame: the scene, the surface queued and the pass run; the off-screen target's bytes.
    std::vector<BYTE> Frame(const TestWaterSurface& water)
    {
        const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        g_RenderStateCache.SetWorld(identity);
        g_RenderStateCache.SetProjection(identity);
        Scene();
        const MATH_Matrix m = MATH_IdentityMatrix;
        g_PCWaterPass.Add(water.object, &m);
        g_PCWaterPass.Render();
        MDF_Water_BeginFrame();
        return PLAT_D3D_SurfaceBytes(g_PCRender.offscreenSurface);
    }

    void Scene()
    {
        device_->SetRenderTarget(0, g_PCRender.offscreenSurface);
        const int half = kSize / 2;
        for (int q = 0; q < 4; ++q)
        {
            const LONG x = (q % 2) * half;
            const LONG y = (q / 2) * half;
            const D3DRECT rect{x, y, x + half, y + half};
            ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kQuarters[q], 1.0f, 0), D3D_OK);
        }
    }
};

TEST_F(WaterPassOnGl, TheSurfaceBlendsTheSceneUnderItAndLeavesTheRestAlone)
{
    // One patch from -0.5 to 0.5 in x and y at depth 0.5.
    const TestWaterSurface water({{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}});
    // The first frame builds the surface; the second draws it.
    Frame(water);
    const std::vector<BYTE> frame = Frame(water);
    ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
    EXPECT_EQ(CheckFrame(frame, 0xFFFFFFFFu), 4 * 11 * 11);
    EXPECT_TRUE(MatchesGolden(PngFromBgra(frame, kSize, kSize), "render/water-pass.png"));
}

// The material's colour goes to the surface, red first: a blue-first reading would tint the red and blue
// channels the other way round.
TEST_F(WaterPassOnGl, TheSurfaceIsTintedByItsMaterialColour)
{
    const TestWaterSurface water({{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}});
    constexpr std::uint32_t kOrange = 0xFF0080FFu;
    MAT_Material* material = TEST_NewMaterial(nullptr, 0);
    material->colour = kOrange;
    water.object->base->visual->material = &material->header;
    Frame(water);
    const std::vector<BYTE> frame = Frame(water);
    water.object->base->visual->material = nullptr;
    TEST_FreeMaterial(&material->header);
    ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
    EXPECT_EQ(CheckFrame(frame, kOrange), 4 * 11 * 11);
}

// The surface's shaders, the post target that holds its mask and the scene copy, and the pass's device
// go with the reset and come back: the frame after it is the frame before it.
TEST_F(WaterPassOnGl, AFrameAfterADeviceResetEqualsTheFrameBeforeIt)
{
    const TestWaterSurface water({{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}});
    Frame(water);
    const std::vector<BYTE> before = Frame(water);
    ASSERT_EQ(before.size(), std::size_t(kSize) * kSize * 4);
    ASSERT_TRUE(LoseAndResetDevice());
    EXPECT_EQ(g_PCWaterPass.count, 0) << "the reset empties the list";
    const std::vector<BYTE> after = Frame(water);
    ASSERT_EQ(after.size(), before.size());
    int worst = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        worst = std::max(worst, std::abs(int(after[i]) - int(before[i])));
    }
    EXPECT_LE(worst, kGoldenTolerance);
    const BYTE* middle = &after[(std::size_t(kSize / 4 + 4) * kSize + kSize / 4 + 4) * 4];
    EXPECT_NEAR(middle[2], WaterChannel(kQuarters[0], 2), kGoldenTolerance) << "the surface drew";
}

} // namespace waterpass_golden_test
