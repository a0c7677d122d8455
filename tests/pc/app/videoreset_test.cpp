// The video layer on a renderer attached through the PC driver: a device lost while a video plays is reset
// by the video's own draw, which then clears and presents once more before the frame; the loading
// player's thread leaves the reset to the main thread.
#include "pc/app/video.h"

#include "pc/app/shellstate.h"
#include "pc/app/videostate.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcshellhooks.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace videoreset_test
{
// Joins the renderer fixture to the video layer: an attached device, the two video hooks and a
// 20-frame synthetic file to play by name.
class VideoResetTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_EQ(Attach(), 0);
        PCShellHooks hooks{};
        hooks.releaseVideoObjects = VIDEO_ReleaseDeviceObjects;
        hooks.videoDeviceReset = VIDEO_OnDeviceRestored;
        PC_SetShellHooks(hooks);
        APP_Shell().videoFolder = (folder_.Path() / "Video").string() + "\\";
        videow::SyntheticOptions options;
        options.frames = 20;
        options.width = 32;
        options.height = 16;
        WriteVideoFile(folder_, "Video/reset.bik", options);
        VIDEO_Playback().keepSounds = false;
    }
    void TearDown() override
    {
        // What the tests change is global state, so it is put back by hand; an assertion that
        // returns early would otherwise leave a playing video to the next test.
        VIDEO_SetDrivenByPlayer(false);
        VIDEO_Close();
        VIDEO_Playing = 0;
        VIDEO_Playback().openRequested = false;
        // The video's device objects go before the base fixture's teardown, and the hooks are
        // emptied only after that release.
        VIDEO_ReleaseDeviceObjects();
        APP_Shell().videoFolder.clear();
        PC_SetShellHooks({});
        RendererTest::TearDown();
    }

    // Takes the pending log lines, so a second call sees just what was logged since; the last case
    // relies on this when it asks twice.
    bool ResetLogged()
    {
        const std::vector<std::string> log = TakeLog();
        return std::find(log.begin(), log.end(), "\nDevice reset succeeded\n\n") != log.end();
    }

    FakeClockScope clock_;
    TempDir folder_;
};

TEST_F(VideoResetTest, ALostDeviceIsResetByTheVideosDrawWhichClearsAndPresentsFirst)
{
    struct Case
    {
        const char* name;
        bool lost;
        bool drivenByPlayer;
        bool reset;
        // Presents made by the one measured update: 1 for a plain frame, 2 when the reset adds its
        // cleared frame, 0 when the player's draw meets a lost device.
        unsigned presents;
    };
    for (const Case& c : {Case{"not lost", false, false, false, 1}, Case{"lost", true, false, true, 2},
                          Case{"lost, drawn by the loading player's thread", true, true, false, 0}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(VIDEO_RequestPlay("reset.bik", 1, 0, 0), 1);
        VIDEO_Update();
        ASSERT_TRUE(VIDEO_Playing);
        // Drops the lines logged while the video opened, so that ResetLogged judges the next
        // update alone.
        TakeLog();
        if (c.lost)
            PLAT_D3D_LoseDevice(0);
        VIDEO_SetDrivenByPlayer(c.drivenByPlayer);
        const unsigned presents = PLAT_D3D_PresentCount(device_);
        clock_.AdvanceMilliseconds(40);
        VIDEO_Update();
        EXPECT_EQ(ResetLogged(), c.reset);
        EXPECT_EQ(PLAT_D3D_PresentCount(device_) - presents, c.presents);
        if (c.reset)
        {
            EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
            // The extra present comes first, so the last frame is the video's own: one draw of two
            // triangles with the video texture.
            const std::vector<PLAT_D3DDrawRecord> draws = PLAT_D3D_LastFrame(device_);
            ASSERT_EQ(draws.size(), 1u) << "the frame after the extra present holds the video";
            EXPECT_EQ(draws[0].textures[0], VIDEO_GetTexture());
            EXPECT_EQ(draws[0].primitiveCount, 2u);
        }
        if (c.lost && !c.reset)
        {
            // This result means the device can be reset but has not been, so the player's draw
            // left the job undone.
            EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
            // The main thread's next draw resets it.
            VIDEO_SetDrivenByPlayer(false);
            clock_.AdvanceMilliseconds(40);
            VIDEO_Update();
            EXPECT_TRUE(ResetLogged());
            EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
        }
        VIDEO_Close();
        VIDEO_Update();
    }
}

} // namespace videoreset_test
