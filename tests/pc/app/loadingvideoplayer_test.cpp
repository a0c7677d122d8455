// The loading-screen player against a streaming-loader double: the interstitial's withdrawn permission and
// the wait for an idle loader, which only the main thread can run, starts and stops in a row, and the
// clock, sounds and script requests that stay the main thread's (the thread sanitizer's run covers this
// suite).
#include "pc/app/loadingvideoplayer.h"

#include "engine/ai/natives/aitime.h"
#include "pc/app/streamingloader.h"
#include "pc/app/video.h"
#include "pc/app/videostate.h"
#include "pc/render/pcbuffers.h"
#include "platform/d3d9_control.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"
#include "tests/support/video_shell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loadingvideoplayer_test
{
// A loader in the middle of a list: idle only after the main thread has given it a number of turns. It
// journals what the player asks, with the video of that moment and whether it still plays; a wait that
// gets no turn for ten seconds ends with "gave up", so that a broken player fails instead of hanging.
class LoaderDouble : public StreamingLoader
{
public:
    explicit LoaderDouble(int turns) : m_turnsLeft(turns) {}

    void SetLoadAllowed(bool allowed) override { Note(allowed ? "allowed" : "withdrawn"); }
    bool IsIdle() const override
    {
        if (m_turnsLeft == 0)
        {
            if (!m_idleSeen.exchange(true))
                Note("idle");
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (m_lastProgress.load() == std::chrono::steady_clock::time_point{})
            m_lastProgress = now;
        if (now - m_lastProgress.load() > std::chrono::seconds(10))
        {
            Note("gave up");
            m_turnsLeft = 0;
        }
        return false;
    }
    void Resume() override
    {
        if (std::this_thread::get_id() != m_main)
            Note("turn off the main thread");
        if (m_turnsLeft > 0)
            --m_turnsLeft;
        ++m_turns;
        m_lastProgress = std::chrono::steady_clock::now();
    }

    std::vector<std::string> Journal() const
    {
        const std::lock_guard lock(m_mutex);
        return m_journal;
    }
    int Turns() const { return m_turns; }

private:
    void Note(const char* what) const
    {
        const std::lock_guard lock(m_mutex);
        m_journal.push_back(std::string(what) + " " + VIDEO_Playback().fileName + (VIDEO_Playing ? " playing" : ""));
    }

    mutable std::atomic<int> m_turnsLeft;
    std::atomic<int> m_turns{0};
    mutable std::atomic<bool> m_idleSeen{false};
    const std::thread::id m_main = std::this_thread::get_id();
    mutable std::atomic<std::chrono::steady_clock::time_point> m_lastProgress{};
    mutable std::mutex m_mutex;
    mutable std::vector<std::string> m_journal;
};

class LoadingPlayerTest : public VideoShellTest
{
protected:
    void SetUp() override
    {
        VideoShellTest::SetUp();
        // Three frames of a millisecond each: every update of the player's thread draws the whole screen.
        videow::SyntheticOptions options = Frames(3);
        options.rate = 1000;
        for (const char* name : {"LoadIn0.bik", "LoadLop0.bik", "LoadOut0.bik"})
            Write(name, options);
    }
    void TearDown() override
    {
        LoadingVideoPlayer::GetInstance().Stop();
        APP_SetStreamingLoader(nullptr);
        VideoShellTest::TearDown();
    }
    static void WaitForLoop(LoadingVideoPlayer& player)
    {
        // The opening video plays to its end first; the test's time-out guards the wait.
        while (!player.IsLooping())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST_F(LoadingPlayerTest, AnInterstitialWithdrawsPermissionAndAwaitsTheIdleLoaderBeforeTheLoopEnds)
{
    struct Case
    {
        const char* name;
        bool interstitial;
        std::vector<std::string> journal;
        bool turns;
    };
    const Case cases[] = {
        {"an interstitial, the loader mid-list",
         true,
         {"allowed LoadIn0.bik", "withdrawn LoadLop0.bik playing", "idle LoadLop0.bik playing", "allowed LoadOut0.bik"},
         true},
        // The close of the opening and of every video allows loading again; the loader is never waited for.
        {"no interstitial", false, {"allowed LoadIn0.bik", "allowed LoadLop0.bik", "allowed LoadOut0.bik"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoaderDouble loader(3);
        APP_SetStreamingLoader(&loader);
        LoadingVideoPlayer& player = LoadingVideoPlayer::GetInstance();
        player.Start();
        WaitForLoop(player);
        if (c.interstitial)
            player.SetInterstitial(1, 7);
        player.Stop();
        EXPECT_FALSE(player.IsActive());
        EXPECT_EQ(loader.Journal(), c.journal);
        EXPECT_EQ(loader.Turns() >= 3, c.turns) << "the loader ran only in the turns Stop gave it";
        EXPECT_FALSE(player.HasInterstitial()) << "the close of the loop video clears it";
        APP_SetStreamingLoader(nullptr);
    }
}

TEST_F(LoadingPlayerTest, StartsAndStopsInARow)
{
    LoaderDouble loader(0);
    APP_SetStreamingLoader(&loader);
    LoadingVideoPlayer& player = LoadingVideoPlayer::GetInstance();
    // Stopped in the opening and in the loop, each with and without an interstitial, twice.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        player.Start();
        if (i % 4 >= 2)
            WaitForLoop(player);
        if (i % 2 == 1)
            player.SetInterstitial(0, i);
        player.Stop();
        EXPECT_FALSE(player.IsActive());
        EXPECT_FALSE(player.IsLooping());
        EXPECT_FALSE(VIDEO_Playing);
    }
    LoadingVideoPlayer::Destroy();
}

TEST_F(LoadingPlayerTest, TheMainThreadsDeviceCallsNeverFallInsideTheVideosDraw)
{
    // The main thread loads meanwhile: it makes geometry buffers and textures and sets device state, as
    // a world's loading does. None of it may land between the video's states and its draw.
    PLAT_D3D_WatchStates({D3DRS_ZENABLE, D3DRS_CULLMODE});
    IDirect3DTexture9* other = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    const std::size_t liveBuffers = g_PCBufferRegistry.LiveVertexBuffers();
    LoadingVideoPlayer& player = LoadingVideoPlayer::GetInstance();
    player.Start();
    WaitForLoop(player);
    const unsigned presents = PLAT_D3D_PresentCount(device_);
    unsigned videoDraws = 0;
    while (PLAT_D3D_PresentCount(device_) < presents + 40)
    {
        device_->SetFVF(D3DFVF_XYZ);
        device_->SetRenderState(D3DRS_ZENABLE, TRUE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device_->SetTexture(0, other);
        if (PCVertexBuffer* geometry = g_PCBufferRegistry.CreateVertexBuffer(16, 12, 0))
            geometry->Release();
        for (const PLAT_D3DDrawRecord& draw : PLAT_D3D_LastFrame(device_))
        {
            ++videoDraws;
            EXPECT_EQ(draw.fvf, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
            EXPECT_NE(draw.textures[0], other);
            ASSERT_EQ(draw.states.size(), 2u);
            EXPECT_EQ(draw.states[0].second, DWORD(FALSE));
            EXPECT_EQ(draw.states[1].second, DWORD(D3DCULL_NONE));
        }
    }
    player.Stop();
    device_->SetTexture(0, nullptr);
    EXPECT_GT(videoDraws, 0u);
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
    EXPECT_EQ(g_PCBufferRegistry.LiveVertexBuffers(), liveBuffers) << "the video's quad and the geometry are gone";
}

TEST_F(LoadingPlayerTest, TheMainThreadPausesTheClockAndSoundsAndHoldsScriptRequestsUntilThePlayerStops)
{
    // The game step runs on this thread while the player's thread plays: it reads the clock and the sound
    // counts, and a script asks for a video, which must not reach the record the player's thread reads.
    struct Case
    {
        const char* name;
        std::function<int()> request;
        const char* file;
        bool skippable;
    };
    const Case cases[] = {
        {"a video by name", [] { return VIDEO_RequestPlay("Script.bik", 1, 0, 0); }, "Script.bik", true},
        {"a movie by kind", [] { return VIDEO_PlayMovie(14, 0, 0, 0); }, "CREDITS.BIK", false},
    };
    SNDG_SoundOn = 1;
    LoadingVideoPlayer& player = LoadingVideoPlayer::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int clockPauses = AI_Time.pauseCount;
        const int soundPauses = SNDG_PauseAllCount();
        const int soundResumes = SNDG_ResumeAllCount();
        PLAT_BinkJournal(true);
        player.Start();
        EXPECT_EQ(AI_Time.pauseCount, clockPauses + 1) << "Start paused the clock";
        EXPECT_EQ(SNDG_PauseAllCount(), soundPauses + 1) << "Start paused the sounds";
        WaitForLoop(player);
        EXPECT_EQ(c.request(), 1);
        EXPECT_EQ(AI_Time.pauseCount, clockPauses + 1);
        EXPECT_EQ(SNDG_PauseAllCount(), soundPauses + 1) << "the player's videos pause nothing";
        EXPECT_EQ(SNDG_ResumeAllCount(), soundResumes);
        player.Stop();
        EXPECT_EQ(AI_Time.pauseCount, clockPauses) << "Stop resumed the clock";
        EXPECT_EQ(SNDG_ResumeAllCount(), soundResumes + 1) << "Stop resumed the sounds";
        const std::vector<std::string> journal = PLAT_BinkJournalLines();
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back(), "close LoadOut0.bik at 3/3") << "the loading screen played to its end";
        for (const std::string& line : journal)
            EXPECT_EQ(line.find(c.file), std::string::npos) << line;
        // The request waited and is the record's now, for the main thread's next update.
        EXPECT_STREQ(VIDEO_Playback().fileName, c.file);
        EXPECT_TRUE(VIDEO_Playback().openRequested);
        EXPECT_EQ(VIDEO_Playback().skippable, c.skippable);
        EXPECT_TRUE(VIDEO_Playing);
        VIDEO_Playback().openRequested = false;
        VIDEO_Playing = 0;
    }
    PLAT_BinkJournal(false);
    SNDG_SoundOn = 0;
}

} // namespace loadingvideoplayer_test
