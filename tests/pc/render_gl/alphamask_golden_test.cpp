// The alpha-mask list replayed on real OpenGL (offscreen EGL): the replay clears the target's alpha and
// draws the recorded triangles into the alpha only, so the colour of the scene stays as it was everywhere
// and the alpha marks exactly what the triangles cover.
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/format9_vertices.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"

namespace alphamask_golden_test
{
constexpr int kSize = 64;
constexpr D3DCOLOR kScene = 0xFF336699;

// The vertex colour of the triangle: its alpha is what the mask gets, its red must never show.
constexpr D3DCOLOR kVertexColour = 0x80FF0000;

// A triangle over the middle of the view under identity transforms: corners at x -0.5 and 0.5 along the
// bottom and its apex at the top middle, in the order the default culling keeps.
std::uint8_t* Triangle()
{
    return TEST_Format9Vertices({{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}}, kVertexColour);
}

class AlphaMaskOnGl : public RendererGlTest
{
protected:
    void TearDown() override
    {
        if (available_)
        {
            g_PCAlphaMaskList.Discard();
        }
        RendererGlTest::TearDown();
    }
};

TEST_F(AlphaMaskOnGl, TheReplayMarksTheTrianglesInTheAlphaAndLeavesTheColour)
{
    AttachForFrame();
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kScene, 1.0f, 0), D3D_OK);
    const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    g_RenderStateCache.SetWorld(identity);
    g_RenderStateCache.SetProjection(identity);
    // Unlit: the vertex colour goes through.
    g_RenderStateCache.SetVertexLighting(false, false);
    // A recorded mode that asks for alpha writes (bit 3); the replay draws it unblended into the alpha.
    g_RenderState.SetMode(0x00010008u, 0, -1);
    g_PCAlphaMaskList.Add(nullptr, nullptr, Triangle(), 1);
    g_PCAlphaMaskList.FlushAlphaMask();
    const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
    target->Release();
    ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const BYTE* at = frame.data() + (std::size_t(y) * kSize + x) * 4;
            ASSERT_EQ(at[0] | at[1] << 8 | at[2] << 16, 0x336699) << "colour at (" << x << ", " << y << ")";
            // Inside the triangle, well away from its edges: rows 24..46 of the view (y up: apex on top),
            // columns narrowing towards the apex.
            const float nx = (x + 0.5f) / 32.0f - 1.0f;
            const float ny = 1.0f - (y + 0.5f) / 32.0f;
            const bool inside = ny > -0.45f && ny < 0.4f && std::abs(nx) < (0.5f - ny) / 2.0f - 0.05f;
            const bool outside = ny < -0.55f || ny > 0.55f || std::abs(nx) > (0.5f - ny) / 2.0f + 0.05f;
            if (inside)
            {
                EXPECT_EQ(at[3], kVertexColour >> 24) << "alpha inside at (" << x << ", " << y << ")";
                ++covered;
            }
            else if (outside)
            {
                EXPECT_EQ(at[3], 0) << "alpha outside at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(covered, 200);
}

} // namespace alphamask_golden_test
