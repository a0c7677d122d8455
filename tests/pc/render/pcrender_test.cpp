/*
 * Checks how the renderer creates, loses, resets and reconfigures its Direct3D device, and how it
 * turns a camera into a viewport, projection and gamma ramp. A test first puts settings or
 * injected faults in place, because Attach reads them while creating the device. It then calls
 * driver slots or the renderer directly and compares the log, the renderer's globals and the
 * simulated device with the expected result. TakeLog also empties the log, so calling it before a
 * step confines the next check to what that step writes.
 */
#include "pc/render/pcrender.h"

#include "pc/render/pcbuffers.h"
#include "pc/render/pcd3derror.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/vertexshadermgr.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/log_lines.h"

#include <cstring>
#include <string>
#include <vector>

namespace pcrender_test
{
using PCRenderTest = RendererTest;

// Adds no separator, since the log lines carry their own newlines; an empty log gives an empty
// string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line;
    }
    return text;
}

TEST_F(PCRenderTest, TheDeviceLogOfTheDefaultProfile)
{
    ASSERT_EQ(Attach(), 0);
    EXPECT_EQ(Joined(TakeLog()), DeviceLogLines("64x64 [D3DFMT_A8R8G8B8] (windowed)"));
    EXPECT_EQ(errorCode_, 0u);
}

// The pure device key counts only together with the vertex shader key: alone it leaves 0x26, while
// with shaders it adds 0x10, turning 0x46 into 0x56. The expected mode is the behaviour value
// masked with 0x60, so 0x56 gives 0x40.
TEST_F(PCRenderTest, BehaviourFlagsFollowTheVertexShaderAndPureDeviceKeys)
{
    struct Row
    {
        std::uint32_t caps;
        DWORD behaviour;
        std::uint32_t mode;
    };
    const Row rows[] = {
        {0, 0x26, 0x20},
        {PC_CAPS_PURE_DEVICE, 0x26, 0x20},
        {PC_CAPS_VERTEX_SHADERS_11, 0x46, 0x40},
        {PC_CAPS_VERTEX_SHADERS_11 | PC_CAPS_PURE_DEVICE, 0x56, 0x40},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.behaviour);
        // Both keys are removed from the default set before the row's are added, so a row's result
        // does not depend on what the default profile contains.
        PC_Settings().capabilities =
            (kDefaultProfileCaps & ~(PC_CAPS_VERTEX_SHADERS_11 | PC_CAPS_PURE_DEVICE)) | row.caps;
        ASSERT_EQ(Attach(), 0);
        EXPECT_EQ(PLAT_D3D_BehaviourFlags(device_), row.behaviour);
        EXPECT_EQ(g_PCRender.GetVertexProcessingMode(), row.mode);
        // The flags are fixed when a device is created, so each row needs a device of its own.
        Detach();
    }
}

TEST_F(PCRenderTest, TheSecondAdapterIsTakenWhenTheFirstFails)
{
    PLAT_D3DProfile profile = PLAT_D3D_Profile(PLAT_D3DProfileId::Default);
    // With a second adapter reported and creation failing on adapter 0 alone, Attach can succeed
    // only by moving on to the next adapter.
    profile.adapterCount = 2;
    PLAT_D3D_SetProfile(profile);
    PLAT_D3D_FailCreateDeviceOnAdapter(0);
    EXPECT_EQ(Attach(), 0);
    EXPECT_NE(device_, nullptr);
}

TEST_F(PCRenderTest, NoDeviceIsACleanStopWithError1002)
{
    struct Row
    {
        const char* name;
        void (*inject)();
        // Whether the log has to start with the CreateDevice failure; the last two rows still stop
        // with the same error code but without that line.
        bool line;
    };
    const Row rows[] = {
        {"every adapter fails", [] { PLAT_D3D_FailCreateDeviceOnAdapter(0); }, true},
        {"no adapter", [] { PLAT_D3D_SetProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::NoAdapters)); }, true},
        {"no Direct3D", [] { PLAT_D3D_FailDirect3DCreate(true); }, false},
        {"unreadable identifier",
         [] { PLAT_D3D_SetProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::UnreadableIdentifier)); }, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Removes the fault injected by the previous row, which would otherwise add to this one;
        // the error code and log are cleared below for the same reason.
        PLAT_D3D_ResetControl();
        row.inject();
        errorCode_ = 0;
        TakeLog();
        EXPECT_EQ(Attach(), static_cast<std::int32_t>(E_FAIL));
        EXPECT_EQ(g_PCRender.device, nullptr);
        EXPECT_EQ(errorCode_, PC_ERROR_BUFFER_CREATION);
        const std::vector<std::string> log = TakeLog();
        const std::string failure = "[D3DError] PCRender::Create() - Call to IDirect3D9::CreateDevice() failed";
        // Searching backwards from position 0 makes rfind a prefix test, so whatever follows the
        // fixed text is ignored. The empty check must come first because front() needs an element.
        const bool hasLine = !log.empty() && log.front().rfind(failure, 0) == 0;
        EXPECT_EQ(hasLine, row.line) << Joined(log);
        // Every slot runs safely without a device.
        for (int frame = 0; frame < 3; ++frame)
        {
            PCBeginFrame();
            context_->driver.v_Clear(3, 0);
            context_->driver.v_SetCamera(&context_->camera);
            context_->driver.v_SetRenderMode(-1, 0, 0);
            context_->driver.v_SetRenderTarget(-1, 1);
            context_->driver.v_Flip();
        }
        g_PCRender.SaveBackBufferToFile();
        Detach();
    }
}

TEST_F(PCRenderTest, ALostDeviceIsDrawnOnThenResetWithEverythingReleasedAndRestored)
{
    ASSERT_EQ(Attach(), 0);
    TakeLog();
    // With 3 the device stays lost through two silent frames and the reset comes in the third;
    // with 0, as in the next test, the first frame already tries it.
    PLAT_D3D_LoseDevice(3);
    for (int frame = 0; frame < 2; ++frame)
    {
        PCBeginFrame();
        context_->driver.v_Clear(3, 0);
        context_->driver.v_Flip();
        EXPECT_TRUE(TakeLog().empty()) << frame;
    }
    PCBeginFrame();
    context_->driver.v_Flip();
    const std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Device successfully created\n");
    EXPECT_EQ(log.back(), "\nDevice reset succeeded\n\n");
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    // Direct3D 9 refuses a reset while default-pool resources are held, so the surface has to be
    // released before it and created again afterwards. The declaration and pixel shader are
    // checked to be usable again too.
    EXPECT_NE(g_PCRender.offscreenSurface, nullptr);
    EXPECT_NE(g_RenderState.Declaration(10), nullptr);
    EXPECT_TRUE(g_PixelShaderTable.IsAvailable(1));
    // The frames go on after the reset.
    PCBeginFrame();
    context_->driver.v_Clear(1, 0x00FF0000);
    context_->driver.v_Flip();
}

TEST_F(PCRenderTest, AFailingResetIsLoggedAndTriedAgainNextFrame)
{
    ASSERT_EQ(Attach(), 0);
    TakeLog();
    PLAT_D3D_LoseDevice(0);
    // Fails a single reset, so the second frame succeeds without any change to the set-up here.
    PLAT_D3D_FailNextReset();
    PCBeginFrame();
    context_->driver.v_Flip();
    std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("[D3DError] PCRender::ResetDevice() - Call to IDirect3DDevice9::Reset() failed [", 0), 0u);
    PCBeginFrame();
    context_->driver.v_Flip();
    log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "\nDevice reset succeeded\n\n");
}

TEST_F(PCRenderTest, AnAnalysisFailingAtResetLeavesNoDeviceAndEverySlotSafe)
{
    ASSERT_EQ(Attach(), 0);
    PLAT_D3D_LoseDevice(0);
    // The adapter object reads its profile when it is made: the renderer gets one that cannot name itself.
    PLAT_D3D_SetProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::UnreadableIdentifier));
    // The renderer's reference to the old object is given up before the pointer is overwritten;
    // afterwards the new object's reference belongs to the renderer.
    g_PCRender.d3d->Release();
    g_PCRender.d3d = Direct3DCreate9(31);
    for (int frame = 0; frame < 10; ++frame)
    {
        PCBeginFrame();
        context_->driver.v_Clear(3, 0);
        context_->driver.v_SetCamera(&context_->camera);
        context_->driver.v_SetRenderTarget(-1, 1);
        context_->driver.v_Flip();
    }
    EXPECT_EQ(g_PCRender.device, nullptr);
    // The fixture keeps its own device pointer, which does not follow the renderer's, so it is
    // cleared by hand once the renderer has dropped the device.
    device_ = nullptr;
}

TEST_F(PCRenderTest, OnlyThePresentOptionChangedInAWindowCausesNoReset)
{
    ASSERT_EQ(Attach(), 0);
    TakeLog();
    PC_Settings().switches[PC_SWITCH_PRESENT_IMMEDIATELY] = 1;
    g_PCRender.ApplyDisplayMode();
    // A reset writes its success line, so an empty log shows that none took place. The width
    // change below, from 64 to 80, does bring one.
    EXPECT_TRUE(TakeLog().empty());
    PC_Settings().screenWidth = 80;
    g_PCRender.ApplyDisplayMode();
    const std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "\nDevice reset succeeded\n\n");
    EXPECT_EQ(g_PCRender.presentation.BackBufferWidth, 80u);
    EXPECT_EQ(g_PCRender.mainViewport.Width, 80u);
}

// Fixes the numbers the camera tests rely on: a 640x480 back buffer, set before Attach so that the
// device is created with it, and a depth range of 101 - 1 = 100.
class PCRenderCameraTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        PC_Settings().screenWidth = 640;
        PC_Settings().screenHeight = 480;
        ASSERT_EQ(Attach(), 0);
        DISP_CurrentContext = context_;
        camera_.nearDistance = 1.0f;
        camera_.farDistance = 101.0f;
        // A right angle in radians: the tangent of half of it is 1, which leaves the projection's
        // x and y scales at 1 and -1 for a square view.
        camera_.fieldOfView = 1.5707964f;
        camera_.aspectMultiplier = 1.0f;
        context_->projection.pixelAspect = 1.0f;
        context_->projection.aspectIndex = 0;
        context_->projection.customAspect = 1.0f;
    }

    DISP_Camera camera_{};
};

TEST_F(PCRenderCameraTest, AZeroWidthFractionDrawsFullScreen)
{
    context_->projection.fitFlags = 0;
    // A zero width stands for the whole screen, and the slot writes the replaced values back into
    // the caller's camera, dropping the left offset of 0.3. The later fraction of 0.5 is kept and
    // gives 640 * 0.5 = 320 pixels.
    camera_.viewWidthFraction = 0.0f;
    camera_.viewLeft = 0.3f;
    context_->driver.v_SetCamera(&camera_);
    EXPECT_EQ(camera_.viewLeft, 0.0f);
    EXPECT_EQ(camera_.viewWidthFraction, 1.0f);
    EXPECT_EQ(camera_.viewHeightFraction, 1.0f);
    camera_.viewWidthFraction = 0.5f;
    camera_.viewHeightFraction = 0.5f;
    context_->driver.v_SetCamera(&camera_);
    EXPECT_EQ(camera_.viewWidthFraction, 0.5f);
    EXPECT_EQ(g_PCRender.mainViewport.Width, 320u);
}

TEST_F(PCRenderCameraTest, FitByWidthWithCropOnFourByThree)
{
    context_->projection.fitFlags = 1;
    camera_.viewWidthFraction = 1.0f;
    camera_.viewHeightFraction = 1.0f;
    context_->driver.v_SetCamera(&camera_);
    // The view becomes a square as wide as the screen is high, centred across it: (640 - 480) / 2
    // = 80 pixels are left on either side.
    EXPECT_EQ(g_PCRender.mainViewport.Width, 480u);
    EXPECT_EQ(g_PCRender.mainViewport.Height, 480u);
    EXPECT_EQ(g_PCRender.mainViewport.X, 80u);
    EXPECT_EQ(camera_.originX, 80);
    const D3DMATRIX& p = g_RenderStateCache.projection;
    EXPECT_EQ(p.m[3][2], -0.05f);
    // A 1 here and a 0 in m[3][3] make w equal to the view depth, which is what produces
    // perspective. The depth scale is (101 + 1) / (101 - 1) = 1.02.
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);
    EXPECT_FLOAT_EQ(p.m[2][2], 102.0f / 100.0f);
    EXPECT_NEAR(p.m[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], -1.0f, 1e-6f);
}

TEST_F(PCRenderCameraTest, TheGammaRampOfNeutralSettings)
{
    PC_Settings().capabilities |= PC_CAPS_FULLSCREEN_GAMMA;
    g_PCRender.SetGammaRamp(1.0f, 1.0f, 1.0f);
    D3DGAMMARAMP ramp{};
    device_->GetGammaRamp(0, &ramp);
    // Brightness 1.0 becomes 1.01: every entry is shifted up by 2.56 steps of 256, entry 0 included.
    EXPECT_EQ(ramp.red[0], 655);
    for (int i : {1, 64, 200})
    {
        // Entry 1 is expected near 3.56 * 256 = 911; the tolerance of 300 allows a little more
        // than one step of 256.
        EXPECT_NEAR(ramp.red[i], (i + 2.56) * 256.0, 300.0) << i;
        EXPECT_EQ(ramp.green[i], ramp.red[i]);
    }
    // The shifted value, 257.56 * 256 = 65935, exceeds 16 bits, so it has to be held at the
    // maximum instead of wrapping round.
    EXPECT_EQ(ramp.red[255], 65535);
    PC_Settings().capabilities &= ~PC_CAPS_FULLSCREEN_GAMMA;
    const D3DGAMMARAMP before = ramp;
    // Half values would visibly change the ramp if they reached the device, so an identical copy
    // read back shows that the key blocks the call.
    g_PCRender.SetGammaRamp(0.5f, 0.5f, 0.5f);
    device_->GetGammaRamp(0, &ramp);
    EXPECT_EQ(std::memcmp(&ramp, &before, sizeof ramp), 0) << "no call without FullscreenGamma";
}

} // namespace pcrender_test
