// Halo occlusion on real OpenGL (offscreen, 64 x 64): two halos 3 units in front of the camera, one behind
// the demo cube (a wall 1 unit nearer) and one beside it in view. The halo pass measures each with its
// occlusion queries and draws it, added over the scene, with the fraction of its sprite that passed the
// depth test: the hidden halo counts nothing and adds nothing over the cube, the one in view counts all of
// its pixels and shows at full intensity. The picture against a golden. A device reset takes the queries
// away: measured again, the halos draw the same picture.
#include "engine/display/display.h"
#include "engine/display/material.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/modifiers/halomdf.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcrender.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/halo_sprite.h"
#include "tests/pc/render_gl/loaded_block.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tests/support/png_golden.h"
#include "tools/demo/democube.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace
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
            for (DISP_GraphicObject* item : {cubeMaterial_, geometry_})
            {
                if (item)
                {
                    DISP_ReleaseGraphicObject(item);
                }
            }
            for (MDF_HaloData* halo : {&hidden_, &shown_})
            {
                MEM_Free(halo->sprite.points);
            }
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    // The wall, then halo passes until the halo in view has been measured (its visibility starts at 0),
    // and one more: each pass adds its draws, so the halo in view is drawn twice at full intensity,
    // however many passes its measurement took.
    void DrawScene()
    {
        if (!geometry_)
        {
            behind_.matrices = &behindAt_;
            beside_.matrices = &besideAt_;
            TEST_MakeHalo(hidden_, &behind_, look_);
            TEST_MakeHalo(shown_, &beside_, look_);
            geometry_ = TEST_LoadBlock(tvm_tools::WriteDemoCubeGeometry(tvm_tools::Form::Direct));
            cubeMaterial_ = TEST_LoadBlock(tvm_tools::WriteDemoCubeMaterial(tvm_tools::Form::Direct));
            ASSERT_NE(geometry_, nullptr);
            ASSERT_NE(cubeMaterial_, nullptr);
        }
        {
            TEST_ShownObject wall(geometry_, cubeMaterial_, TEST_ShownObject::At({0.0f, -2.0f, 0.0f}));
            DISP_RenderObject(&wall.object);
        }
        const auto pass = [this]
        {
            g_PCOcclusionManager.Request(&hidden_);
            g_PCOcclusionManager.Request(&shown_);
            g_PCOcclusionManager.Render();
        };
        do
        {
            pass();
        } while (g_PCOcclusionManager.previous->at(&shown_)->visibility == 0.0f);
        pass();
    }

    void ExpectMeasured()
    {
        const PCOcclusionManager::Map& measured = *g_PCOcclusionManager.previous;
        ASSERT_EQ(measured.size(), 2u);
        EXPECT_EQ(measured.at(&hidden_)->visibility, 0.0f);
        EXPECT_EQ(measured.at(&shown_)->visibility, 1.0f);
    }

    DISP_GraphicObject* geometry_ = nullptr;
    DISP_GraphicObject* cubeMaterial_ = nullptr;
    TEST_HaloMaterial look_;
    // Camera space: x grows to the screen's left, the camera looks along -y.
    MATH_Matrix behindAt_ = TEST_ShownObject::At({0.0f, -3.0f, 0.0f});
    MATH_Matrix besideAt_ = TEST_ShownObject::At({-1.8f, -3.0f, 0.0f});
    OBJ_GameObject behind_{};
    OBJ_GameObject beside_{};
    MDF_HaloData hidden_{};
    MDF_HaloData shown_{};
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
} // namespace
