#include "pc/render/pcscenedepth.h"

#include "engine/display/driverinterface.h"
#include "pc/render/pcdriver.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"

#include <cfloat>

namespace pcscenedepth_test
{
class SceneDepth : public RendererTest
{
};

// The headless device draws nothing: every request goes unanswered, the frame tries the read once, and
// the unsupported request is reported the first time only.
TEST_F(SceneDepth, HeadlessLeavesTheRequestUnansweredAndReadsOncePerFrame)
{
    AttachForFrame();
    TakeDebug();
    const unsigned before = PCSceneDepthReads();
    DISP_DepthQuery query{10, 10, -1};
    EXPECT_EQ(Xbox_l_Request(DISP_REQUEST_SCENE_DEPTH, reinterpret_cast<std::intptr_t>(&query)), 0);
    EXPECT_EQ(Xbox_l_Request(DISP_REQUEST_SCENE_DEPTH, reinterpret_cast<std::intptr_t>(&query)), 0);
    EXPECT_EQ(query.depth, -1.0f);
    EXPECT_EQ(PCSceneDepthReads(), before + 1);
    EXPECT_EQ(TakeDebug(),
              (std::vector<std::string>{"\nWARNING: Xbox_l_Request(): Unsupported request id (0x0000001b)\n"}));
    // A clear of the depth surface starts a new copy; a clear of the colour alone does not.
    context_->driver.v_Clear(DISP_CLEAR_COLOUR, 0);
    Xbox_l_Request(DISP_REQUEST_SCENE_DEPTH, reinterpret_cast<std::intptr_t>(&query));
    EXPECT_EQ(PCSceneDepthReads(), before + 1);
    context_->driver.v_Clear(DISP_CLEAR_DEPTH_STENCIL, 0);
    Xbox_l_Request(DISP_REQUEST_SCENE_DEPTH, reinterpret_cast<std::intptr_t>(&query));
    EXPECT_EQ(PCSceneDepthReads(), before + 2);
    EXPECT_EQ(Xbox_l_Request(DISP_REQUEST_SCENE_DEPTH, 0), 0);
    EXPECT_TRUE(TakeDebug().empty());
}

TEST_F(SceneDepth, WindowDepthsBecomeViewDepthsThroughTheProjection)
{
    const D3DMATRIX saved = g_RenderStateCache.projection;
    struct Row
    {
        const char* name;
        float p33, p34, p43;
        float window;
        float view;
    };
    // Perspective: d = P33 + P43 / z; orthographic: d = P33 z + P43.
    const Row rows[] = {
        {"perspective near", 1.0f + 0.002f, 1.0f, -0.05f, 1.0f + 0.002f - 0.05f / 2.0f, 2.0f},
        {"perspective on the divisor", 1.5f, 1.0f, -0.05f, 1.5f, FLT_MAX},
        {"orthographic", 0.01f, 0.0f, 0.1f, 0.1f + 0.01f * 30.0f, 30.0f},
        {"orthographic without depth", 0.0f, 0.0f, 0.1f, 0.5f, FLT_MAX},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        D3DMATRIX projection{};
        projection.m[2][2] = row.p33;
        projection.m[2][3] = row.p34;
        projection.m[3][2] = row.p43;
        g_RenderStateCache.projection = projection;
        EXPECT_NEAR(PCViewDepthOfWindowDepth(row.window), row.view, row.view * 1e-4f);
    }
    g_RenderStateCache.projection = saved;
}

} // namespace pcscenedepth_test
