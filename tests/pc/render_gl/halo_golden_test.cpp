// Halo occlusion on real OpenGL (offscreen, 64 x 64): two halos 3 units in front of the camera, one behind
// the demo cube (a wall 1 unit nearer) and one beside it in view. The halo pass measures each with its
// occlusion queries and draws it, added over the scene, with the fraction of its sprite that passed the
// depth test: the hidden halo counts nothing and adds nothing over the cube, the one in view counts all of
// its pixels and shows at full intensity. The picture against a golden. A device reset takes the queries
// away: measured again, the halos draw the same picture.
#include "engine/display/visual.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcrender.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/halo_scene.h"
#include "tests/support/png_golden.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace halo_golden_test
{
constexpr int kSize = 64;

class HaloOcclusionOnGl : public CapturedFrameTest
{
protected:
    void SetUp() override
    {
        CapturedFrameTest::SetUp();
        if (!available_)
        {
            return;
        }
        BeginFrame(0xFF000000);
    }
    void TearDown() override
    {
        if (available_)
        {
            g_PCOcclusionManager.ReleaseAll();
            scene_.reset();
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    // The wall, then halo passes until the halo in view has been measured (its visibility starts at 0),
    // and one more: each pass adds its draws, so the halo in view is drawn twice at full intensity,
    // however many passes its measurement took.
    void DrawScene()
    {
        if (!scene_)
        {
            scene_ = std::make_unique<TEST_HaloScene>();
            ASSERT_NE(scene_->geometry, nullptr);
            ASSERT_NE(scene_->cubeMaterial, nullptr);
        }
        scene_->DrawWall();
        const auto pass = [this]
        {
            scene_->Request();
            g_PCOcclusionManager.Render();
        };
        do
        {
            pass();
        } while (g_PCOcclusionManager.previous->at(&scene_->shown)->visibility == 0.0f);
        pass();
    }

    void ExpectMeasured()
    {
        const PCOcclusionManager::Map& measured = *g_PCOcclusionManager.previous;
        ASSERT_EQ(measured.size(), 2u);
        EXPECT_EQ(measured.at(&scene_->hidden)->visibility, 0.0f);
        EXPECT_EQ(measured.at(&scene_->shown)->visibility, 1.0f);
    }

    std::unique_ptr<TEST_HaloScene> scene_;
};

TEST_F(HaloOcclusionOnGl, AHaloBehindAWallCountsNothingAndOneInViewCountsAll)
{
    DrawScene();
    ExpectMeasured();
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    // Over the cube's middle nothing is added: its grey.
    const std::uint8_t* middle = frame->At(kSize / 2, kSize / 2);
    EXPECT_EQ((std::array<int, 3>{middle[0], middle[1], middle[2]}), (std::array<int, 3>{0x80, 0x80, 0x80}));
    EXPECT_TRUE(MatchesGolden(*frame, "render/halo-occlusion.png"));
}

TEST_F(HaloOcclusionOnGl, AfterADeviceResetTheHalosAreMeasuredAgainAndDrawTheSame)
{
    DrawScene();
    const std::optional<PngImage> before = PresentFrame();
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(LoseAndResetDevice());
    EXPECT_TRUE(g_PCOcclusionManager.previous->empty()) << "the queries went with the device";
    EXPECT_TRUE(g_PCOcclusionManager.current->empty());
    DISP_BeginFrame(context_);
    context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, 0xFF000000);
    DrawScene();
    ExpectMeasured();
    const PngImage after = PngFromBgra(PLAT_D3D_SurfaceBytes(g_PCRender.currentMainTarget), kSize, kSize);
    int worst = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                worst = std::max(worst, std::abs(int(after.At(x, y)[c]) - int(before->At(x, y)[c])));
            }
        }
    }
    EXPECT_LE(worst, kGoldenTolerance);
}

} // namespace halo_golden_test
