// The renderer's answer to the scene-depth request on the gl backend, end to end: what the device drew is
// read back once per frame and turned into view depths through the projection last set.
#include "engine/display/driverinterface.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcscenedepth.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"

#include <cfloat>

namespace scenedepth_gl_test
{
struct ScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class SceneDepthGl : public RendererGlTest
{
protected:
    // A pre-transformed rectangle in window pixels at window depth z.
    void Quad(float left, float top, float right, float bottom, float z)
    {
        const ScreenVertex corners[4] = {{left, top, z, 1, 0xFFFFFFFF},
                                         {right, top, z, 1, 0xFFFFFFFF},
                                         {left, bottom, z, 1, 0xFFFFFFFF},
                                         {right, bottom, z, 1, 0xFFFFFFFF}};
        device_->SetFVF(kScreenFvf);
        device_->SetRenderState(D3DRS_ZENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(ScreenVertex));
    }

    static std::intptr_t Ask(DISP_DepthQuery* query)
    {
        return Xbox_l_Request(DISP_REQUEST_SCENE_DEPTH, reinterpret_cast<std::intptr_t>(query));
    }
};

TEST_F(SceneDepthGl, AQuadOverHalfTheViewAnswersItsViewDepthAndTheFarDepthBesideIt)
{
    AttachForFrame();
    const D3DMATRIX saved = g_RenderStateCache.projection;
    // A perspective projection with near 0.1 and far 100: d = P33 + P43 / z.
    D3DMATRIX projection{};
    projection.m[2][2] = 100.0f / 99.9f;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -0.1f * 100.0f / 99.9f;
    g_RenderStateCache.projection = projection;

    context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, 0xFF000000);
    // Window depth 0.9 lies at view depth P43 / (0.9 - P33), about 0.99.
    Quad(0, 0, 32, 64, 0.9f);
    const float quadDepth = PCViewDepthOfWindowDepth(0.9f);
    ASSERT_NEAR(quadDepth, 0.999f, 0.01f);

    const unsigned before = PCSceneDepthReads();
    struct Row
    {
        float x, y;
        float view;
    };
    const Row rows[] = {{4, 4, quadDepth}, {31, 63, quadDepth}, {40, 10, 100.0f}, {63, 63, 100.0f}};
    for (const Row& row : rows)
    {
        DISP_DepthQuery query{row.x, row.y, -1.0f};
        ASSERT_EQ(Ask(&query), 1) << row.x << ", " << row.y;
        // A 24-bit depth buffer: a step of 2^-24 in window depth, far more at the far plane in view depth.
        EXPECT_NEAR(query.depth, row.view, row.view * 1e-3f) << row.x << ", " << row.y;
    }
    EXPECT_EQ(PCSceneDepthReads(), before + 1) << "one read serves the frame";

    DISP_DepthQuery outside{64, 10, -1.0f};
    EXPECT_EQ(Ask(&outside), 0) << "a pixel past the surface";
    EXPECT_EQ(outside.depth, -1.0f);

    // The next clear of the depth surface makes the next request read again, and sees the new scene.
    context_->driver.v_Clear(DISP_CLEAR_DEPTH_STENCIL, 0);
    DISP_DepthQuery cleared{4, 4, -1.0f};
    ASSERT_EQ(Ask(&cleared), 1);
    EXPECT_NEAR(cleared.depth, 100.0f, 0.1f);
    EXPECT_EQ(PCSceneDepthReads(), before + 2);
    g_RenderStateCache.projection = saved;
    Detach();
}

} // namespace scenedepth_gl_test
