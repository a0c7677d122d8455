/*
 * Brings up the renderer and the shell's video state on a test device, and takes both down again
 * so that the next test starts from cleared globals. The shell gets pointers into the fixture and
 * a folder inside its temporary directory, where the write helper puts its videos.
 */
#include "tests/support/video_shell.h"

#include "pc/app/shellstate.h"
#include "pc/app/video.h"
#include "pc/app/videostate.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "platform/d3d9_control.h"
#include "tests/support/video_files.h"

void VideoShellTest::SetUp()
{
    D3DDeviceTest::SetUp();
    // A test must set the side before this runs. The change goes into a copy of the default
    // profile, and width and height get the same limit.
    if (maxTextureSide_ != 0)
    {
        PLAT_D3DProfile profile = PLAT_D3D_Profile(PLAT_D3DProfileId::Default);
        profile.caps.MaxTextureWidth = maxTextureSide_;
        profile.caps.MaxTextureHeight = maxTextureSide_;
        PLAT_D3D_SetProfile(profile);
        // The adapter object takes the profile when it is made.
        d3d_->Release();
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
    }
    ASSERT_TRUE(CreateDevice(0x46, 800, 600));
    g_PCRender.device = device_;
    // The same size as the device was created with; change the two together.
    g_PCRender.presentation.BackBufferWidth = 800;
    g_PCRender.presentation.BackBufferHeight = 600;
    g_PCRender.SetVertexProcessingMode(0x40);
    g_PCBufferRegistry.SetDevice(device_);
    // The game keeps a scene open between frames.
    g_PCRender.BeginScene();
    APP_Shell().localSettings = &local_;
    // The closing backslash lets a file name be appended directly.
    APP_Shell().videoFolder = (folder_.Path() / "Video").string() + "\\";
    VIDEO_Playback().keepSounds = false;
}

void VideoShellTest::TearDown()
{
    // Playback is closed and its device objects are released while the device still exists; the
    // base class's tear-down comes last.
    VIDEO_Close();
    VIDEO_Playing = 0;
    VIDEO_Playback().openRequested = false;
    VIDEO_Playback().held = false;
    VIDEO_SetLoop(0);
    VIDEO_SetHoldAtEnd(0);
    VIDEO_SetKeepSounds(0);
    VIDEO_ReleaseDeviceObjects();
    // The settings object is a member of the fixture, so the shell must not keep its address.
    APP_Shell().localSettings = nullptr;
    APP_Shell().settings = nullptr;
    APP_Shell().videoFolder.clear();
    g_PCBufferRegistry.Shutdown();
    g_PCRender.EndScene();
    g_PCRender.device = nullptr;
    D3DDeviceTest::TearDown();
}

void VideoShellTest::Write(const std::string& name, const videow::SyntheticOptions& options, const videow::Knobs& knobs)
{
    WriteVideoFile(folder_, "Video/" + name, options, knobs);
}

videow::SyntheticOptions VideoShellTest::Frames(unsigned frames, unsigned width, unsigned height)
{
    videow::SyntheticOptions options;
    options.frames = frames;
    options.width = width;
    options.height = height;
    return options;
}
