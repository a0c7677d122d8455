// The renderer's world-frame passes all at once on real OpenGL (offscreen EGL, 64 x 64), every renderer
// option on: a wall that receives the main actor's shadow, a grey cube, an alpha-mask triangle, a halo behind
// the cube and one beside it, a water surface and a heat source, then the passes of the view and the
// post-processing chain. The device is lost and reset in the middle of the frame sequence: the first frame
// after it differs only where the halos and the shadow wait for new measurements and maps, and once they
// have them the frames are the frames before the reset. Each pass shows in the frame, so the cycle covers
// them all.
#include "engine/ai/aiglobals.h"
#include "engine/display/display.h"
#include "engine/display/effecthooks.h"
#include "engine/display/light.h"
#include "engine/display/material.h"
#include "engine/gfx/effect.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcposteffects.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/renderoptions.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/vertexshadermgr.h"
#include "pc/render/worldframe.h"
#include "platform/crtrand.h"
#include "tests/pc/render/format9_vertices.h"
#include "tests/pc/render/shadow_objects.h"
#include "tests/pc/render_gl/halo_scene.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tests/support/png_golden.h"
#include "tests/support/water_surface.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace worldframe_gl_test
{
constexpr int kSize = 64;
// Frames for the afterimage's blend of the last frame and the halos' measurements to settle.
constexpr int kSettleFrames = 8;
constexpr unsigned kNoiseSeed = 7;
// What a frame can leave out.
constexpr unsigned kNoMask = 1;
constexpr unsigned kNoCaster = 2;
constexpr unsigned kNoWater = 4;
constexpr unsigned kNoHalos = 8;
constexpr unsigned kNoHeat = 16;

using Picture = std::vector<BYTE>;

int WorstDifference(const Picture& a, const Picture& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    {
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return a.size() == b.size() ? worst : 255;
}

// A small triangle, alpha 0xC0, for the alpha mask.
std::uint8_t* MaskTriangle()
{
    return TEST_Format9Vertices({{-0.15f, -0.1f, 0.0f}, {0.0f, 0.15f, 0.0f}, {0.15f, -0.1f, 0.0f}}, 0xC0FFFFFF);
}

// The main actor's caster: a flat square facing the light at the camera.
std::uint8_t* CasterSquare()
{
    return TEST_Format9Vertices({{-0.2f, 0.0f, -0.2f},
                                 {0.2f, 0.0f, -0.2f},
                                 {-0.2f, 0.0f, 0.2f},
                                 {-0.2f, 0.0f, 0.2f},
                                 {0.2f, 0.0f, -0.2f},
                                 {0.2f, 0.0f, 0.2f}});
}

class WorldFrameOnGl : public RendererGlTest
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
        PC_Settings().capabilities2 |= PC_CAPS2_HEAT_SHIMMERING;
        PC_Settings().features |= PC_FEATURE_R5G6B5_TARGETS;
        PC_Settings().capabilities |= PC_CAPS_COLOR_DIFFUSION;
        AttachForFrame();
        GFX_InstallDisplayHooks();
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_Camera_SetFromMatrix(&context_->camera, &MATH_IdentityMatrix);
        context_->camera.nearDistance = 0.1f;
        context_->screenWidth = kSize;
        context_->screenHeight = kSize;
        g_VertexShaderMgr.CreateWaterShader();
        ASSERT_TRUE(DISP_IsHaloPassOn());

        halos_ = std::make_unique<TEST_HaloScene>();
        ASSERT_NE(halos_->geometry, nullptr);
        ASSERT_NE(halos_->cubeMaterial, nullptr);

        // The light at the camera, the actor between it and the cube.
        light_ = ShadowTestObject_AddLight(objects_, context_, {0.0f, 0.0f, 0.0f}, DISP_LIGHT_POINT, 1.4f, 10.0f);
        actor_ = ShadowTestObject_Add(objects_, {0.5f, -1.0f, -0.3f}, 0.3f);
        wall_ = ShadowTestObject_Add(objects_, {0.0f, 0.0f, 0.0f}, 6.0f);
        actor_->identityFlags |= OBJ_ID_ANIMATED;
        AI_GlobalObjects[0] = actor_;
        g_PCShadowManager.recording = 1;

        // A patch 0.6 wide in the lower left, 1.2 in front of the camera, facing it.
        water_ = std::make_unique<TestWaterSurface>(std::vector<MATH_Vector>{
            {-0.6f, -0.5f, 0.0f}, {0.0f, -0.5f, 0.0f}, {-0.6f, 0.1f, 0.0f}, {0.0f, 0.1f, 0.0f}});
        waterAt_.m[3][2] = 1.2f;
        maskAt_.m[3][0] = -0.5f;
        maskAt_.m[3][1] = 0.5f;
        maskAt_.m[3][2] = 1.5f;

        // The options are the process's: put back as they were at the end.
        savedOptions_ = g_PCPostProcessManager.optionBits;
        for (const Parameter& p : kParameters)
        {
            savedParameters_.push_back(DISP_GetRenderOptionParam(p.id, p.number));
        }
        for (int id = 0; id < PC_OPTION_COUNT; ++id)
        {
            DISP_SetRenderOption(id, 1);
        }
        for (const Parameter& p : kParameters)
        {
            DISP_SetRenderOptionParam(p.id, p.number, p.value);
        }
        // The device made its textures without the heat shimmer: a reset makes its noise, from a known seed.
        crt_srand(kNoiseSeed);
        ASSERT_TRUE(LoseAndResetDevice());
    }

    void TearDown() override
    {
        if (available_)
        {
            g_PCOcclusionManager.ReleaseAll();
            g_PCShadowManager.DiscardCasters();
            g_PCShadowManager.recording = 0;
            g_PCWaterPass.Clear();
            AI_GlobalObjects[0] = nullptr;
            DISP_LightList_Free(&context_->lightsB);
            water_.reset();
            halos_.reset();
            DISP_SetEffectHooks({});
            for (std::size_t i = 0; i < savedParameters_.size(); ++i)
            {
                DISP_SetRenderOptionParam(kParameters[i].id, kParameters[i].number, savedParameters_[i]);
            }
            g_PCPostProcessManager.optionBits = savedOptions_;
        }
        RendererGlTest::TearDown();
    }

    // The wall behind everything, 4 in front of the camera, drawn as a shadow receiver: white texture, grey
    // vertex colour (doubled by the receiver's shader to full white where lit).
    void ShadowedWall()
    {
        context_->currentObject = wall_;
        context_->driver.v_SetObjectMatrix(&context_->camera.worldToView);
        g_RenderState.SetMode(0, 0, -1);
        g_RenderState.textureObject = g_PCTextureManager.PowerRamp(0).texture;
        context_->work->baseColour = 0xFF606060;
        context_->work->coloursToDraw = nullptr;
        context_->work->coordinateColour = 0;
        g_PCShadowManager.DrawReceiver(&wallElement_, wallVertices_, wallCoordinates_);
        g_RenderState.textureObject = nullptr;
    }

    // One world frame as the world display runs it: the objects drawn (each leaving its work for a pass),
    // the passes over the finished scene, the shadow maps for the next frame, the view's end and the flip.
    // The picture presented.
    Picture Frame(unsigned leftOut = 0)
    {
        PCBeginFrame();
        DISP_BeginFrame(context_);
        context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, 0xFF302010);
        MDF_Water_BeginFrame();
        DISP_LightList_Clear(&context_->lightsB);
        DISP_LightList_Push(&context_->lightsB, light_);
        ShadowedWall();
        halos_->DrawWall();
        if (!(leftOut & kNoMask))
        {
            context_->driver.v_SetObjectMatrix(&maskAt_);
            g_RenderStateCache.SetVertexLighting(false, false);
            g_RenderState.SetMode(0x8, 0, -1);
            g_PCAlphaMaskList.Add(nullptr, nullptr, MaskTriangle(), 1);
        }
        if (!(leftOut & kNoCaster))
        {
            context_->currentObject = actor_;
            g_PCShadowManager.QueueCaster(actor_, nullptr, CasterSquare(), 2);
        }
        if (!(leftOut & kNoWater))
        {
            g_PCWaterPass.Add(water_->object, &waterAt_);
        }
        if (!(leftOut & kNoHalos))
        {
            halos_->Request();
        }
        if (!(leftOut & kNoHeat))
        {
            const float heatAt[3] = {0.3f, -1.5f, 0.0f};
            g_PCHeatDistortion.AddSource(heatAt, 0.6f, 0.6f, 4.0f);
        }
        RND_PostProcessPasses(context_);
        RND_SceneEnd();
        Picture picture = PLAT_D3D_SurfaceBytes(g_PCRender.offscreenSurface);
        RND_EndView();
        context_->driver.v_Flip();
        return picture;
    }

    // Frames until the picture settles; the last one, checked against the one before it.
    Picture SettledFrame(unsigned leftOut = 0)
    {
        Picture last;
        for (int n = 0; n < kSettleFrames; ++n)
        {
            last = Frame(leftOut);
        }
        Picture next = Frame(leftOut);
        EXPECT_LE(WorstDifference(next, last), kGoldenTolerance) << "the picture settles";
        return next;
    }

    struct Parameter
    {
        int id, number;
        float value;
    };
    // Mild settings, so that no effect hides the others' work in a saturated picture. Colour diffusion
    // spreads what the alpha mask marks.
    static constexpr Parameter kParameters[] = {
        {1, 0, 0.25f},  {8, 0, 0.6f},    {17, 0, 4.0f},   {17, 9, 96.0f},  {21, 0, 1.0f},   {21, 5, 32.0f},
        {21, 6, 1.0f},  {25, 0, 240.0f}, {25, 1, 250.0f}, {25, 2, 245.0f}, {26, 0, 64.0f},  {26, 1, 64.0f},
        {26, 2, 64.0f}, {26, 3, 0.2f},   {27, 0, 0.2f},   {29, 0, 128.0f}, {29, 1, 128.0f}, {29, 2, 120.0f},
    };

    std::uint32_t savedOptions_ = 0;
    std::vector<float> savedParameters_;
    std::unique_ptr<TEST_HaloScene> halos_;
    std::deque<ShadowTestObject> objects_;
    OBJ_GameObject* light_ = nullptr;
    OBJ_GameObject* actor_ = nullptr;
    OBJ_GameObject* wall_ = nullptr;
    DISP_Face wallFaces_[2] = {{{0, 2, 1}, {0, 0, 0}, 0}, {{2, 3, 1}, {0, 0, 0}, 0}};
    DISP_Element wallElement_{2, 0, wallFaces_, nullptr, nullptr};
    const MATH_Vector wallVertices_[4] = {
        {3.0f, -4.0f, 3.0f}, {-3.0f, -4.0f, 3.0f}, {3.0f, -4.0f, -3.0f}, {-3.0f, -4.0f, -3.0f}};
    // Every corner samples the ramp texture's white corner.
    const float wallCoordinates_[8] = {0.998f, 0.998f, 0.998f, 0.998f, 0.998f, 0.998f, 0.998f, 0.998f};
    std::unique_ptr<TestWaterSurface> water_;
    // In view space (the model-view matrices the world display hands on).
    MATH_Matrix waterAt_ = MATH_IdentityMatrix;
    MATH_Matrix maskAt_ = MATH_IdentityMatrix;
};

TEST_F(WorldFrameOnGl, TheFramesAfterADeviceResetAreTheFramesBeforeIt)
{
    // Where the halos and the shadow show: those wait for their measurements and maps after a reset.
    const Picture without = SettledFrame(kNoHalos | kNoCaster);
    const Picture before = SettledFrame();
    ASSERT_EQ(before.size(), std::size_t(kSize) * kSize * 4);
    // A frame in which the afterimage has no copy of the last frame to lay over, as after a reset.
    auto* afterimage = dynamic_cast<PCAfterimageEffect*>(g_PCPostProcessManager.Effect(1));
    ASSERT_NE(afterimage, nullptr);
    afterimage->skip = 1;
    const Picture skipped = Frame();
    EXPECT_LE(WorstDifference(SettledFrame(), before), kGoldenTolerance);
    const std::uint32_t options = g_PCPostProcessManager.optionBits;
    const float phase = g_PCHeatDistortion.phase;
    const int lights = g_PCShadowManager.lightCount;
    ASSERT_EQ(lights, 1);
    // The reset makes the shimmer's noise again from the random sequence: the same seed gives the same noise.
    crt_srand(kNoiseSeed);
    ASSERT_TRUE(LoseAndResetDevice());
    EXPECT_EQ(g_PCPostProcessManager.optionBits, options);
    EXPECT_EQ(g_PCHeatDistortion.phase, phase);
    EXPECT_EQ(g_PCShadowManager.lightCount, lights);
    for (const Parameter& p : kParameters)
    {
        EXPECT_EQ(DISP_GetRenderOptionParam(p.id, p.number), p.value) << p.id << ", " << p.number;
    }
    // The first frame: everywhere the halos and the shadow leave alone (and their neighbours, which the
    // blurs reach), the frame without the afterimage.
    const Picture first = Frame();
    ASSERT_EQ(first.size(), before.size());
    int checked = 0;
    for (int y = 1; y < kSize - 1; ++y)
    {
        for (int x = 1; x < kSize - 1; ++x)
        {
            bool touched = false;
            for (int n = 0; n < 9; ++n)
            {
                const std::size_t at = (std::size_t(y + n / 3 - 1) * kSize + x + n % 3 - 1) * 4;
                for (int c = 0; c < 3; ++c)
                {
                    touched = touched || without[at + c] != before[at + c];
                }
            }
            if (touched)
            {
                continue;
            }
            const std::size_t at = (std::size_t(y) * kSize + x) * 4;
            for (int c = 0; c < 3; ++c)
            {
                ASSERT_LE(std::abs(int(first[at + c]) - int(skipped[at + c])), kGoldenTolerance)
                    << "channel " << c << " at (" << x << ", " << y << ")";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, kSize * kSize / 2);
    // Then the halos are measured and the shadow maps drawn again: a few frames on, every frame is the
    // frame before the reset.
    int differing = 1;
    for (int n = 1; n < kSettleFrames; ++n)
    {
        const bool same = WorstDifference(Frame(), before) <= kGoldenTolerance;
        EXPECT_TRUE(same || differing == n) << "frame " << n << " after the reset went back";
        differing += same ? 0 : 1;
    }
    // The halos' first measurement, then the afterimage's fade to them.
    EXPECT_LE(differing, 5) << "frames after the reset until the frame before it";
}

// Each pass, each effect, changes the settled frame: left out, the picture differs in at least a few
// pixels. The camera blur is left out of the table: with the camera still it has nothing to smear.
TEST_F(WorldFrameOnGl, EachPassShowsInTheFrame)
{
    constexpr int kNoOption = -1;
    struct Row
    {
        const char* name;
        unsigned leftOut;
        int option; // switched off for the row
    };
    const Row rows[] = {
        {"alpha mask", kNoMask, kNoOption},
        {"shadow", kNoCaster, kNoOption},
        {"water", kNoWater, kNoOption},
        {"halos", kNoHalos, kNoOption},
        {"heat", kNoHeat, kNoOption},
        {"afterimage", 0, 1},
        {"brightness", 0, 8},
        {"lens warp", 0, 17},
        {"colour diffusion", 0, 21},
        {"soft glow", 0, 22},
        {"channel levels", 0, 25},
        {"contrast and tint", 0, 26},
        {"colour curve", 0, 27},
        {"colour fill", 0, 29},
    };
    const std::uint32_t options = g_PCPostProcessManager.optionBits;
    const Picture all = SettledFrame();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.option != kNoOption)
        {
            g_PCPostProcessManager.optionBits = options & ~(1u << row.option);
        }
        const Picture without = SettledFrame(row.leftOut);
        g_PCPostProcessManager.optionBits = options;
        ASSERT_EQ(without.size(), all.size());
        int changed = 0;
        for (std::size_t i = 0; i < all.size(); i += 4)
        {
            bool differs = false;
            for (int c = 0; c < 3; ++c)
            {
                differs = differs || std::abs(int(all[i + c]) - int(without[i + c])) > kGoldenTolerance;
            }
            changed += differs;
        }
        EXPECT_GE(changed, 8) << "pixels the pass changes";
    }
}

} // namespace worldframe_gl_test
