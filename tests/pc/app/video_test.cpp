// The video layer, the playback control and the loading-screen player over real video files, on the
// headless device and the fake clock.
#include "pc/app/video.h"

#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aisave.h"
#include "engine/ai/natives/aitime.h"
#include "engine/display/screentextdraw.h"
#include "engine/gfx/effect.h"
#include "engine/world/engglobals.h"
#include "engine/world/screentexts.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "menu/game/menutransition.h"
#include "pc/app/enginehooks.h"
#include "pc/app/gameinput.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/shellstate.h"
#include "pc/app/videostate.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "platform/dialog.h"
#include "platform/dinput_source.h"
#include "platform/files.h"
#include "platform/handle.h"
#include "tests/engine/loading/text_banks.h"
#include "tests/support/d3d_device.h"
#include "tests/support/fake_clock.h"
#include "tests/support/input_fixture.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"
#include "tests/support/video_files.h"
#include "tests/support/video_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace video_test
{
class VideoTest : public VideoShellTest
{
protected:
    // Runs frames of the playback control, advancing the fake clock one video frame each; the frames run.
    int RunUntilEnded(int limit = 500)
    {
        int frames = 0;
        while (VIDEO_Playing && frames < limit)
        {
            VIDEO_Update();
            clock_.AdvanceMilliseconds(40);
            ++frames;
        }
        return frames;
    }

    // The texture's pixel (A8R8G8B8 word).
    std::uint32_t TexturePixel(unsigned x, unsigned y)
    {
        IDirect3DTexture9* texture = VIDEO_GetTexture();
        D3DSURFACE_DESC description{};
        texture->GetLevelDesc(0, &description);
        const std::vector<BYTE> bytes = LevelBytes(texture, 0);
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, &bytes[(std::size_t(y) * description.Width + x) * 4], 4);
        return pixel;
    }
};

bool Near(std::uint32_t pixel, const mpeg2w::Rgb& c)
{
    return (pixel >> 24) == 0xFF && std::abs(int((pixel >> 16) & 0xFF) - c.r) <= 4 &&
           std::abs(int((pixel >> 8) & 0xFF) - c.g) <= 4 && std::abs(int(pixel & 0xFF) - c.b) <= 4;
}

// A device that takes textures larger than the layer's largest power of two.
class VideoWideDeviceTest : public VideoTest
{
protected:
    VideoWideDeviceTest() { maxTextureSide_ = 8192; }
};

TEST_F(VideoWideDeviceTest, TextureSizeAndScales)
{
    const std::uint32_t capabilities = PC_Settings().capabilities;
    struct Case
    {
        unsigned width, height;
        std::uint32_t capabilities;
        UINT textureWidth, textureHeight;
        float u, v;
    };
    for (const Case& c : {Case{640, 480, 0, 1024, 512, 0.625f, 0.9375f}, Case{640, 480, 0x4000, 640, 480, 1.0f, 1.0f},
                          Case{80, 33, 0, 128, 64, 0.625f, 33.0f / 64.0f}, Case{4097, 16, 0, 4097, 16, 1.0f, 1.0f}})
    {
        SCOPED_TRACE(c.width);
        PC_Settings().capabilities = c.capabilities;
        // The writer's streams stop at 4095 wide: a wider video is a narrower stream under a header that
        // gives the wider size.
        videow::Knobs knobs;
        const unsigned streamWidth = std::min(c.width, 4095u);
        if (streamWidth != c.width)
            knobs.patch = [&c](videow::Header& header) { header.width = c.width; };
        Write("size.bik", Frames(1, streamWidth, c.height), knobs);
        ASSERT_EQ(VIDEO_RequestPlay("size.bik", 1, 0, 0), 1);
        VIDEO_Update();
        ASSERT_TRUE(VIDEO_Playing);
        D3DSURFACE_DESC description{};
        VIDEO_GetTexture()->GetLevelDesc(0, &description);
        EXPECT_EQ(description.Width, c.textureWidth);
        EXPECT_EQ(description.Height, c.textureHeight);
        EXPECT_EQ(description.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(description.Pool, D3DPOOL_MANAGED);
        float u = 0, v = 0;
        VIDEO_GetScales(&u, &v);
        EXPECT_FLOAT_EQ(u, c.u);
        EXPECT_FLOAT_EQ(v, c.v);
        VIDEO_Close();
        VIDEO_Update();
    }
    PC_Settings().capabilities = capabilities;
}

TEST_F(VideoTest, SoundTrackByLanguage)
{
    struct Case
    {
        int language; // local settings: English 0, French 1, German 2, Spanish 3, Italian 4, Dutch 5
        unsigned tracks;
        LONG expected;
    };
    for (const Case& c : {Case{2, 5, 4}, Case{1, 5, 1}, Case{3, 5, 2}, Case{4, 5, 3}, Case{5, 5, 0}, Case{2, 1, 0}})
    {
        SCOPED_TRACE(c.language);
        local_.language = c.language;
        videow::SyntheticOptions options = Frames(2);
        options.tracks = c.tracks;
        Write("tracks.bik", options);
        VIDEO_RequestPlay("tracks.bik", 1, 0, 0);
        VIDEO_Update();
        ASSERT_NE(VIDEO_GetBink(), nullptr);
        EXPECT_EQ(PLAT_BinkPlayingTrack(VIDEO_GetBink()), c.expected);
        VIDEO_Close();
        VIDEO_Update();
    }
}

TEST_F(VideoTest, LoadFailuresReleaseEverything)
{
    Write("good.bik", Frames(2));
    videow::Knobs prefixed;
    prefixed.prefix = 30;
    Write("prefix.bik", Frames(2), prefixed);
    // The load opens the file twice: a probe that reads its tracks, then the video itself. Each open tries
    // the path, then a handle of the file past its 30 leading bytes. A plain file takes two file openings
    // (one per path), a prefixed one four (the paths fail by themselves): the rows that still play show
    // that the failures fall on the openings named.
    struct Case
    {
        const char* what;
        const char* name;
        bool failTexture;
        unsigned opensLetThrough, opensFailing;
        bool plays;
        bool logged;
    };
    for (const Case& c : {Case{"missing file", "missing.bik", false, 0, 0, false, false},
                          Case{"texture creation fails", "good.bik", true, 0, 0, false, true},
                          Case{"name too long", "a-name-much-too-long-for-the-sixty-four-characters-of-the-record.bik",
                               false, 0, 0, false, false},
                          Case{"second open fails", "good.bik", false, 1, 2, false, false},
                          Case{"a plain file's load opens it twice", "good.bik", false, 2, 1, true, false},
                          Case{"second open of a prefixed file fails", "prefix.bik", false, 3, 1, false, false},
                          Case{"a prefixed file's load opens it four times", "prefix.bik", false, 4, 1, true, false}})
    {
        SCOPED_TRACE(c.what);
        if (c.failTexture)
            PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall::Texture, 1);
        const std::size_t buffers = g_PCBufferRegistry.LiveVertexBuffers();
        const std::size_t handles = PLAT_LiveHandleCount();
        PLAT_CaptureDebugOutput(true);
        PLAT_FailCreates(ERROR_ACCESS_DENIED, c.opensLetThrough, c.opensFailing);
        VIDEO_RequestPlay(c.name, 1, 0, 0);
        VIDEO_Update();
        PLAT_FailNextCreate(ERROR_SUCCESS);
        const std::string debug = PLAT_CapturedDebugOutput();
        PLAT_CaptureDebugOutput(false);
        EXPECT_EQ(VIDEO_Playing, c.plays);
        EXPECT_EQ(VIDEO_GetBink() != nullptr, c.plays);
        EXPECT_EQ(VIDEO_GetTexture() != nullptr, c.plays);
        EXPECT_EQ(VIDEO_GetQuadVertices() != nullptr, c.plays);
        // The sound library off in this suite reports its own lines; the layer logs only the texture.
        EXPECT_EQ(debug.find("VIDEO_Load(): Unable to create textures\n") != std::string::npos, c.logged) << debug;
        EXPECT_EQ(debug.find("VIDEO_"), debug.rfind("VIDEO_")) << debug;
        PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall::Texture, 0);
        if (c.plays)
        {
            VIDEO_Close();
            VIDEO_Update();
        }
        EXPECT_EQ(g_PCBufferRegistry.LiveVertexBuffers(), buffers);
        EXPECT_EQ(PLAT_LiveHandleCount(), handles);
    }
}

TEST_F(VideoTest, RenderDrawsTheQuadOverTheWholeBackBuffer)
{
    Write("draw.bik", Frames(3, 320, 240));
    // The device starts from states that the video's draw must change.
    enum Kind
    {
        RENDER,
        SAMPLER,
        STAGE
    };
    struct Row
    {
        const char* name;
        Kind kind;
        DWORD state, before, expected;
    };
    const Row states[] = {
        {"alpha blend", RENDER, D3DRS_ALPHABLENDENABLE, TRUE, FALSE},
        {"alpha test", RENDER, D3DRS_ALPHATESTENABLE, TRUE, FALSE},
        {"depth", RENDER, D3DRS_ZENABLE, TRUE, FALSE},
        {"colour writes", RENDER, D3DRS_COLORWRITEENABLE, 0x1, 0xF},
        {"culling", RENDER, D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE},
        {"min filter", SAMPLER, D3DSAMP_MINFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
        {"mag filter", SAMPLER, D3DSAMP_MAGFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
        {"mip filter", SAMPLER, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR, D3DTEXF_NONE},
        {"colour op", STAGE, D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_SELECTARG1},
        {"colour arg", STAGE, D3DTSS_COLORARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
        {"alpha op", STAGE, D3DTSS_ALPHAOP, D3DTOP_MODULATE, D3DTOP_SELECTARG1},
        {"alpha arg", STAGE, D3DTSS_ALPHAARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    };
    const auto set = [this](const Row& row)
    {
        if (row.kind == RENDER)
            device_->SetRenderState(D3DRENDERSTATETYPE(row.state), row.before);
        else if (row.kind == SAMPLER)
            device_->SetSamplerState(0, D3DSAMPLERSTATETYPE(row.state), row.before);
        else
            device_->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(row.state), row.before);
    };
    const auto get = [this](const Row& row)
    {
        DWORD value = 0;
        if (row.kind == RENDER)
            device_->GetRenderState(D3DRENDERSTATETYPE(row.state), &value);
        else if (row.kind == SAMPLER)
            device_->GetSamplerState(0, D3DSAMPLERSTATETYPE(row.state), &value);
        else
            device_->GetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(row.state), &value);
        return value;
    };
    for (const Row& row : states)
        set(row);
    const unsigned presentsBefore = PLAT_D3D_PresentCount(device_);
    VIDEO_SkipNextClear();
    VIDEO_RequestPlay("draw.bik", 1, 0, 0);
    VIDEO_Update();
    EXPECT_EQ(PLAT_D3D_PresentCount(device_), presentsBefore + 1) << "the load's clear was skipped";
    const std::vector<PLAT_D3DDrawRecord> draws = PLAT_D3D_LastFrame(device_);
    for (const auto& [refusal, count] : PLAT_D3D_Refusals())
        ADD_FAILURE() << refusal << " " << count;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call, "DrawIndexedPrimitive");
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[0].vertexCount, 4u);
    EXPECT_EQ(draws[0].fvf, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(draws[0].streams[0].stride, 28u);
    EXPECT_EQ(draws[0].textures[0], VIDEO_GetTexture());
    for (const Row& row : states)
        EXPECT_EQ(get(row), row.expected) << row.name;
    const void* data = VIDEO_GetQuadVertices();
    ASSERT_NE(data, nullptr);
    float vertices[4][7];
    std::memcpy(vertices, data, sizeof vertices);
    const float expected[4][4] = {{0, 0, 0, 0}, {800, 0, 0.625f, 0}, {800, 600, 0.625f, 0.9375f}, {0, 600, 0, 0.9375f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(vertices[i][0], expected[i][0]);
        EXPECT_FLOAT_EQ(vertices[i][1], expected[i][1]);
        EXPECT_FLOAT_EQ(vertices[i][3], 1.0f);
        EXPECT_FLOAT_EQ(vertices[i][5], expected[i][2]);
        EXPECT_FLOAT_EQ(vertices[i][6], expected[i][3]);
    }
    EXPECT_FLOAT_EQ(APP_MenuTransition.fade, 1.0f);
}

TEST_F(VideoTest, ADeviceResetReleasesTheTextureAndTheOwnedSoundAndRebuildsTheQuad)
{
    Write("reset.bik", Frames(4, 320, 240));
    VIDEO_RequestPlay("reset.bik", 1, 0, 0);
    VIDEO_Update();
    ASSERT_NE(VIDEO_GetTexture(), nullptr);
    ASSERT_NE(VIDEO_GetSoundObject(), nullptr) << "the layer made its own: the sound library is off";
    VIDEO_ReleaseDeviceObjects();
    EXPECT_EQ(VIDEO_GetTexture(), nullptr);
    EXPECT_EQ(VIDEO_GetSoundObject(), nullptr);
    // The back buffer after the reset is smaller: the quad of the playing video spans it at once.
    g_PCRender.presentation.BackBufferWidth = 640;
    g_PCRender.presentation.BackBufferHeight = 480;
    VIDEO_OnDeviceRestored();
    float vertices[4][7];
    ASSERT_NE(VIDEO_GetQuadVertices(), nullptr);
    std::memcpy(vertices, VIDEO_GetQuadVertices(), sizeof vertices);
    EXPECT_FLOAT_EQ(vertices[2][0], 640.0f);
    EXPECT_FLOAT_EQ(vertices[2][1], 480.0f);
    g_PCRender.presentation.BackBufferWidth = 800;
    g_PCRender.presentation.BackBufferHeight = 600;
}

TEST_F(VideoTest, FramesReachTheTextureInOrderAndTheVideoEnds)
{
    Write("order.bik", Frames(8));
    // The end's screen fade goes into the current world's fixed effect list.
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, 16, true);
    WOR_CurrentWorld = world;
    VIDEO_RequestPlay("order.bik", 0, 0, 1);
    std::vector<int> shown;
    while (VIDEO_Playing && shown.size() < 100)
    {
        VIDEO_Update();
        if (VIDEO_GetTexture())
        {
            const std::uint32_t pixel = TexturePixel(4, 30);
            for (unsigned f = 0; f < 8; ++f)
                if (Near(pixel, mpeg2w::FrameRgb(f)) && (shown.empty() || shown.back() != int(f)))
                    shown.push_back(int(f));
        }
        clock_.AdvanceMilliseconds(40);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(VIDEO_Playing);
    EXPECT_NE(GFX_FindEffect(&world->effectLists[GFX_LIST_FIXED], 1023), nullptr);
    WOR_World_Destroy(world);
    WOR_CurrentWorld = nullptr;
}

TEST_F(VideoTest, EndsByKind)
{
    Write("end.bik", Frames(5));
    // Hold at end: the last frame stays until the video is closed.
    VIDEO_RequestPlay("end.bik", 0, 0, 0);
    VIDEO_SetHoldAtEnd(1);
    RunUntilEnded(60);
    EXPECT_TRUE(VIDEO_Playing);
    ASSERT_NE(VIDEO_GetBink(), nullptr);
    EXPECT_EQ(VIDEO_GetBink()->LastFrameNum, 5u);
    EXPECT_TRUE(Near(TexturePixel(4, 30), mpeg2w::FrameRgb(4)));
    VIDEO_Close();
    VIDEO_Update();
    EXPECT_FALSE(VIDEO_Playing);
    // Loop: keeps wrapping past the last frame.
    VIDEO_RequestPlay("end.bik", 0, 1, 0);
    EXPECT_TRUE(VIDEO_Playback().skippable) << "a looping video is always skippable";
    int highest = 0, wraps = 0, previous = 0;
    for (int i = 0; i < 40; ++i)
    {
        VIDEO_Update();
        const int frame = VIDEO_GetFrameNum();
        highest = std::max(highest, frame);
        wraps += frame < previous;
        previous = frame;
        clock_.AdvanceMilliseconds(40);
    }
    EXPECT_TRUE(VIDEO_Playing);
    EXPECT_EQ(highest, 5);
    EXPECT_GE(wraps, 3);
    VIDEO_Close();
    VIDEO_Update();
    // Seek to end: the next update jumps to the last frame.
    VIDEO_RequestPlay("end.bik", 0, 0, 0);
    VIDEO_Update();
    VIDEO_SeekToEnd();
    EXPECT_LE(RunUntilEnded(), 3);
    EXPECT_FALSE(VIDEO_Playing);
}

TEST_F(VideoTest, QueriesWithoutAVideoAndThePrefixedFile)
{
    EXPECT_EQ(VIDEO_GetFrameCount(), -1);
    EXPECT_EQ(VIDEO_GetFrameNum(), -1);
    EXPECT_FLOAT_EQ(VIDEO_GetFrameRate(), -1.0f);
    videow::Knobs knobs;
    knobs.prefix = 30;
    videow::SyntheticOptions options = Frames(4);
    options.rate = 30000;
    options.divisor = 1001;
    Write("prefix.bik", options, knobs);
    VIDEO_RequestPlay("prefix.bik", 0, 0, 0);
    VIDEO_Update();
    ASSERT_TRUE(VIDEO_Playing);
    EXPECT_EQ(VIDEO_GetFrameCount(), 4);
    EXPECT_NEAR(VIDEO_GetFrameRate(), 29.97f, 0.01f);
    RunUntilEnded();
    EXPECT_FALSE(VIDEO_Playing);
}

// The stop point at the end of a 30000/1001 video: the frame rate times the duration must not fall one
// frame short, so the video waits at its last frame.
TEST_F(VideoTest, StopAtEndWaitsAtTheLastFrame)
{
    videow::SyntheticOptions options = Frames(7);
    options.rate = 30000;
    options.divisor = 1001;
    Write("stop.bik", options);
    VIDEO_RequestPlay("stop.bik", 0, 0, 0);
    VIDEO_SetStopAtEnd(1.0f);
    RunUntilEnded(60);
    EXPECT_TRUE(VIDEO_Playing) << "waits for a button";
    EXPECT_EQ(VIDEO_Playback().stopFrame, 7);
    EXPECT_EQ(VIDEO_GetFrameNum(), 7);
}

TEST_F(VideoTest, AFrameWaitsWhileHeldOrPausedUnlessTheLoadingPlayerDrivesIt)
{
    Write("wait.bik", Frames(6));
    struct Case
    {
        const char* name;
        bool held;
        bool paused;
        bool drivenByPlayer;
        bool advances;
    };
    for (const Case& c : {Case{"playing", false, false, false, true}, Case{"held", true, false, false, false},
                          Case{"application paused", false, true, false, false},
                          Case{"both, on the player's thread", true, true, true, true}})
    {
        SCOPED_TRACE(c.name);
        VIDEO_RequestPlay("wait.bik", 0, 0, 0);
        VIDEO_Update();
        clock_.AdvanceMilliseconds(40);
        VIDEO_Update();
        const int frame = VIDEO_GetFrameNum();
        ASSERT_GT(frame, 1);
        c.held ? VIDEO_Hold() : VIDEO_Unhold();
        GamePaused = c.paused ? 1 : 0;
        VIDEO_SetDrivenByPlayer(c.drivenByPlayer);
        for (int update = 0; update < 2; ++update)
        {
            clock_.AdvanceMilliseconds(40);
            VIDEO_Update();
        }
        if (c.advances)
            EXPECT_GT(VIDEO_GetFrameNum(), frame);
        else
            EXPECT_EQ(VIDEO_GetFrameNum(), frame);
        EXPECT_TRUE(VIDEO_Playing);
        VIDEO_Unhold();
        GamePaused = 0;
        VIDEO_SetDrivenByPlayer(false);
        VIDEO_Close();
        VIDEO_Update();
    }
}

TEST_F(VideoTest, PlayMovieNames)
{
    struct Case
    {
        int kind, number;
        int result;
        const char* file;
        const char* subfolder; // null: none
        int galleryFlag;       // the profile flag of word 0 that the video unlocks; -1: none
    };
    const Case cases[] = {
        {13, 3, 1, "CINE0102.bik", "CINE", 56},
        {13, 10, 1, "VIDEO03.bik", "ARTWORKS\\VIDEOS", -1},
        {13, 1, 1, "VIDEO01.bik", "ARTWORKS\\VIDEOS", -1},
        {1, 400, 1, "CINE0400.bik", "CINE", 57},
        {1, 5, 1, "CINE0005.bik", "CINE", 61},
        {1, 401, 1, "CINE0401.bik", "CINE", -1},
        {4, 2, 1, "SWORD02.bik", "WEAPONS\\SWORDS", -1},
        {8, 3, 1, "MAIN030.bik", "WEAPONS\\MAINS\\0", -1},
        {14, 0, 1, "CREDITS.BIK", nullptr, -1},
        {3, 1, 0, nullptr, nullptr, -1},
        {15, 1, 0, nullptr, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind * 1000 + c.number);
        VIDEO_Playback().fileName[0] = '\0';
        for (int word = 0; word < AI_kFlagWords; ++word)
            AI_Save_ClearFlagWord(word);
        EXPECT_EQ(VIDEO_PlayMovie(c.kind, c.number, 1, 0), c.result);
        for (int bit = 0; bit < 32 * AI_kFlagWords; ++bit)
            EXPECT_EQ(AI_Save_GetProfileFlag(0, bit) != 0, bit == c.galleryFlag) << bit;
        if (!c.file)
        {
            EXPECT_STREQ(VIDEO_Playback().fileName, "");
            continue;
        }
        EXPECT_STREQ(VIDEO_Playback().fileName, c.file);
        EXPECT_EQ(VIDEO_Playback().hasSubfolder, c.subfolder != nullptr);
        if (c.subfolder)
        {
            EXPECT_STREQ(VIDEO_Playback().subfolder, c.subfolder);
        }
        VIDEO_Playing = 0;
        VIDEO_Playback().openRequested = false;
        VIDEO_StopSubtitles();
    }
    VIDEO_PlayMovie(1, 400, 1, 0);
    EXPECT_EQ(VIDEO_SubtitleBank(), 0x2F00AF9Bu);
    EXPECT_EQ(VIDEO_SubtitleState(), 1);
    VIDEO_StopSubtitles();
    VIDEO_PlayMovie(1, 101, 1, 0);
    EXPECT_EQ(VIDEO_SubtitleState(), 0);
    VIDEO_Playing = 0;
    VIDEO_Playback().openRequested = false;
}

// The opens and closes of one video played whole: the probe that reads its tracks, then the play.
std::vector<std::string> PlayedWhole(const std::string& name)
{
    return {"open " + name, "close " + name + " at 0/3", "open " + name, "close " + name + " at 3/3"};
}

TEST_F(VideoTest, LoadingScreenPlaysOpeningLoopAndClosing)
{
    for (const char* name : {"LoadIn0.bik", "LoadLop0.bik", "LoadOut0.bik"})
        Write(name, Frames(3));
    LoadingVideoPlayer& player = LoadingVideoPlayer::GetInstance();
    PLAT_BinkJournal(true);
    player.Stop();
    EXPECT_FALSE(player.IsActive()) << "Stop on an idle player returns at once";
    EXPECT_TRUE(PLAT_BinkJournalLines().empty());
    struct Case
    {
        const char* name;
        bool waitForLoop;
        bool loseFocus;
    };
    for (const Case& c : {Case{"stop during the loop", true, false}, Case{"stop during the opening", false, false},
                          Case{"focus lost during the loop", true, true}})
    {
        SCOPED_TRACE(c.name);
        PLAT_BinkJournal(true);
        player.Start();
        EXPECT_TRUE(player.IsActive());
        if (c.waitForLoop)
        {
            // The opening video plays to its end first; the test's time-out guards the wait.
            while (!player.IsLooping())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (c.loseFocus)
            VIDEO_Hold();
        player.Stop();
        VIDEO_Unhold();
        EXPECT_FALSE(player.IsActive());
        EXPECT_FALSE(player.IsLooping());
        EXPECT_FALSE(VIDEO_Playing);
        EXPECT_STREQ(VIDEO_Playback().fileName, "LoadOut0.bik");
        // The opening video ends whole; a loop that had started ends at its last frame (stopping lets it play
        // out); the closing video plays whole before Stop returns.
        std::vector<std::string> expected = PlayedWhole("LoadIn0.bik");
        if (c.waitForLoop)
        {
            for (const std::string& line : PlayedWhole("LoadLop0.bik"))
                expected.push_back(line);
        }
        for (const std::string& line : PlayedWhole("LoadOut0.bik"))
            expected.push_back(line);
        EXPECT_EQ(PLAT_BinkJournalLines(), expected);
    }
    PLAT_BinkJournal(false);
}

// The skip rules and the stop point read the game's buttons: keys and mouse buttons scripted through the
// input manager, one input update before each playback update.
class VideoInputTest : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        PLAT_ResetInput();
        APP_ResetInputMasks();
        APP_SetSecondActionFlag(1);
    }

    void TearDown() override
    {
        APP_ClearButtons();
        g_InputManager.Release();
        PLAT_ResetInput();
        SNDG_SoundOn = false;
        VideoTest::TearDown();
    }

    void Start(const std::string& script)
    {
        g_InputManager.Release();
        APP_ClearButtons();
        UseInputScript(script);
        ASSERT_TRUE(g_InputManager.Start(reinterpret_cast<HWND>(1)));
    }

    // Frames of 40 ms until the video ends (or the limit): the frames run.
    int PlayWithInput(int limit)
    {
        int frames = 0;
        while (VIDEO_Playing && frames < limit)
        {
            APP_UpdateInput();
            VIDEO_Update();
            clock_.AdvanceMilliseconds(40);
            ++frames;
        }
        return frames;
    }
};

// A 3-second video at 25 frames a second runs 75 frames when nothing skips it.
TEST_F(VideoInputTest, SkipRules)
{
    Write("skip.bik", Frames(75));
    const struct
    {
        const char* name;
        int skippable;
        bool gallery;
        const char* script;
        int endsBy; // the frame count at which the video has ended (0: it plays on to its end)
    } rows[] = {
        {"button 0 in the first second", 1, false, "@200 key down SPACE; @300 key up SPACE", 0},
        {"button 9 in the first second", 1, false, "@200 key down ESCAPE; @300 key up ESCAPE", 0},
        {"mouse in the first second", 1, false, "mouse buttons 3; @200 mouse down 0; @300 mouse up 0", 0},
        {"button 0 after the first second", 1, false, "@1500 key down SPACE; @1600 key up SPACE", 42},
        {"button 9 after the first second", 1, false, "@1500 key down ESCAPE; @1600 key up ESCAPE", 42},
        {"mouse after the first second", 1, false, "mouse buttons 3; @1500 mouse down 0; @1600 mouse up 0", 42},
        {"held, not released", 1, false, "@1500 key down SPACE", 0},
        {"a key bound to no button", 1, false, "@1500 key down F12; @1600 key up F12", 0},
        {"not skippable", 0, false, "@1500 key down SPACE; @1600 key up SPACE", 0},
        {"gallery button 1 at once", 1, true, "@200 key down C; @300 key up C", 9},
        {"gallery button 9 at once", 1, true, "@200 key down ESCAPE; @300 key up ESCAPE", 9},
        {"gallery mouse at once", 1, true, "mouse buttons 3; @200 mouse down 0; @300 mouse up 0", 9},
        {"gallery ignores button 0", 1, true, "@1500 key down SPACE; @1600 key up SPACE", 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Start(row.script);
        // The gallery sets its flag before the request, which takes it over.
        VIDEO_Playback().gallery = row.gallery;
        VIDEO_RequestPlay("skip.bik", row.skippable, 0, 0);
        const int frames = PlayWithInput(200);
        EXPECT_FALSE(VIDEO_Playing);
        if (row.endsBy == 0)
        {
            EXPECT_GE(frames, 75);
        }
        else
        {
            EXPECT_LE(frames, row.endsBy);
            EXPECT_GE(frames, row.endsBy - 3);
        }
    }
}

// A looping video asked for as not skippable can be skipped, and its end plays the loop's end event on
// the effects channel, unless the sounds are kept.
TEST_F(VideoInputTest, ALoopingVideoIsSkippableAndItsEndSounds)
{
    Write("loop.bik", Frames(10));
    SNDG_SoundOn = true;
    for (const bool keepSounds : {false, true})
    {
        SCOPED_TRACE(keepSounds);
        Start("@1500 key down SPACE; @1600 key up SPACE");
        VIDEO_RequestPlay("loop.bik", 0, 1, 0);
        VIDEO_SetKeepSounds(keepSounds ? 1 : 0);
        SNDG_TakeGlueCalls();
        const int frames = PlayWithInput(200);
        EXPECT_FALSE(VIDEO_Playing);
        EXPECT_LE(frames, 42);
        const std::vector<std::string> calls = SNDG_TakeGlueCalls();
        const bool played = std::find(calls.begin(), calls.end(), "PlayEventById global 2 0xE0005 0") != calls.end();
        EXPECT_EQ(played, !keepSounds);
        VIDEO_SetLoop(0);
    }
}

// A stop at the end holds the last frame until button 0 or 9 is released; an "UP_" video then goes on
// with its follow-up, whose name comes by the 12-character rule.
TEST_F(VideoInputTest, StopPointAndTheUpFollowUp)
{
    Write("UP_FIRE.bik", Frames(5));
    Write("UP_FIRE1.bik", Frames(5));
    Write("UP_FIRE2.bik", Frames(75));
    Write("plain.bik", Frames(5));
    const struct
    {
        const char* name;
        const char* key;
        const char* next; // the video playing after the press, or null when none
    } rows[] = {
        {"UP_FIRE.bik", "SPACE", "UP_FIRE2.bik"},
        {"UP_FIRE1.bik", "ESCAPE", "UP_FIRE2.bik"},
        {"plain.bik", "SPACE", nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Start(std::string("@2000 key down ") + row.key + "; @2100 key up " + row.key);
        VIDEO_RequestPlay(row.name, 0, 0, 0);
        VIDEO_SetStopAtEnd(1.0f);
        PlayWithInput(40);
        ASSERT_TRUE(VIDEO_Playing) << "waits at the stop for a button";
        EXPECT_EQ(VIDEO_GetFrameNum(), 5);
        PlayWithInput(20);
        if (row.next)
        {
            EXPECT_TRUE(VIDEO_Playing);
            EXPECT_STREQ(VIDEO_Playback().fileName, row.next);
            VIDEO_Close();
            VIDEO_Update();
        }
        else
        {
            EXPECT_FALSE(VIDEO_Playing) << "goes on to its end after the press";
        }
    }
}

// The sounds pause once when a video opens and resume once when it ends, unless they are kept; the AI
// clock stays paused while the video plays. A failed open resumes the sounds, leaves the AI clock alone
// and ends the request.
TEST_F(VideoTest, SoundsAndTheAiClockPauseOncePerVideo)
{
    Write("short.bik", Frames(3));
    SNDG_SoundOn = 1;
    const struct
    {
        const char* name;
        const char* file;
        bool keepSounds;
        int pauses;
        int aiPausesWhilePlaying;
    } rows[] = {
        {"a video", "short.bik", false, 1, 1},
        {"a video keeping the sounds", "short.bik", true, 0, 1},
        {"a missing file", "absent.bik", false, 1, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int pausesBefore = SNDG_PauseAllCount();
        const int resumesBefore = SNDG_ResumeAllCount();
        const int aiPausesBefore = AI_Time.pauseCount;
        VIDEO_RequestPlay(row.file, 0, 0, 0);
        VIDEO_SetKeepSounds(row.keepSounds ? 1 : 0);
        VIDEO_Update();
        EXPECT_EQ(AI_Time.pauseCount - aiPausesBefore, row.aiPausesWhilePlaying);
        RunUntilEnded();
        EXPECT_FALSE(VIDEO_Playing);
        EXPECT_EQ(SNDG_PauseAllCount() - pausesBefore, row.pauses);
        EXPECT_EQ(SNDG_ResumeAllCount() - resumesBefore, row.pauses);
        EXPECT_EQ(AI_Time.pauseCount, aiPausesBefore);
    }
    VIDEO_SetKeepSounds(0);
    SNDG_SoundOn = 0;
}

// What the video layer draws of the screen texts over each frame: the last drawn text's colour.
std::uint32_t g_drawnColour = 0;
int g_drawnTexts = 0;

float RecordText(const char*, float, float, std::uint32_t colour, float, std::uint32_t, std::uint32_t)
{
    g_drawnColour = colour;
    ++g_drawnTexts;
    return 0.0f;
}

// A script's screen text timed by a group that follows the video (as the event screens lay their lines over
// theirs) is drawn over every frame, transparent until its start 1 s into the video, opaque from the end
// of its half-second fade in: the shell gives the groups the video's frame and rate.
TEST_F(VideoTest, AScriptTextTimedByTheVideoShowsOverItsFramesFromItsStart)
{
    APP_InstallEngineHooks();
    TXT_SetScreenTextDrawer(RecordText);
    TXT_GetScreenTexts().Reset();
    // An earlier video of the process may have been closed while it held the timed texts at its stop.
    ScreenTextGroup::PauseAll(false);
    Write("event.bik", Frames(60));
    const std::int32_t entry = AI_Txt_AddScreenText({}, 0xFFFFFF, 20.0f, 1, 0.0f, 0.5f);
    const std::int32_t group = AI_Txt_CreateTextGroup(0.5f, 0xFFFFFF, 0xFFFFFF, 0.0f, 1.0f, 0, 1.0f, 1.5f);
    ASSERT_GE(entry, 0);
    ASSERT_GE(group, 0);
    AI_Txt_AddToTextGroup(entry, group);
    VIDEO_RequestPlay("event.bik", 0, 0, 0);
    int before = 0, after = 0, highest = -1;
    while (VIDEO_Playing)
    {
        g_drawnTexts = 0;
        VIDEO_Update();
        clock_.AdvanceMilliseconds(40);
        // The layer wraps to the first frame as it draws the last one.
        const int frame = VIDEO_GetFrameNum();
        if (g_drawnTexts == 0 || frame <= highest)
        {
            continue;
        }
        highest = frame;
        // 25 frames a second; the frame drawn is the one before the number the layer moved on to.
        if (frame < 24)
        {
            ++before;
            EXPECT_EQ(g_drawnColour >> 24, 0u) << "frame " << frame;
        }
        else if (frame > 39)
        {
            ++after;
            EXPECT_EQ(g_drawnColour, 0xFFFFFFFFu) << "frame " << frame;
        }
    }
    EXPECT_GT(before, 10);
    EXPECT_GT(after, 10);
    TXT_SetScreenTextDrawer(nullptr);
    TXT_GetScreenTexts().Reset();
    AI_SetShellHooks({});
    ENG_SetShellHooks({});
}

// Subtitles over their bank: a line appears at its start as its screen lines (a shadow and a text entry
// each), fades in, and starts fading out its length after it appeared; a length of 0 stays until the next
// line, a negative length fades at once, and a negative start ends the subtitles.
TEST_F(VideoTest, SubtitlesFollowTheirBank)
{
    const TextBanksScope banks({{0x2F00AF9B, {"(12,30)Hello\\nWorld", "(50,0)Stays", "(70,-1)Gone", "(-1,0)Never"}}});
    Write("sub.bik", Frames(250));
    VIDEO_RequestPlay("sub.bik", 0, 0, 0);
    VIDEO_Update();
    VIDEO_StartSubtitles(400);
    ASSERT_EQ(VIDEO_SubtitleBank(), 0x2F00AF9Bu);

    struct Step
    {
        int frame;
        int state;
        std::vector<std::string> texts;
    };
    std::vector<Step> steps;
    while (VIDEO_Playing && steps.size() < 400)
    {
        clock_.AdvanceMilliseconds(40);
        VIDEO_Update();
        Step step{VIDEO_GetFrameNum(), VIDEO_SubtitleState(), {}};
        for (const ScreenTextEntry& entry : TXT_GetScreenTexts().entries)
        {
            if (entry.x != -1 || entry.y != -1)
            {
                step.texts.emplace_back(entry.text);
            }
        }
        steps.push_back(step);
    }
    // The first step at which the state is `state` (any for -1) with the texts shown, from step `from` on.
    auto first = [&](std::size_t from, int state, const std::vector<std::string>& texts) -> std::size_t
    {
        for (std::size_t i = from; i < steps.size(); ++i)
        {
            if ((state == -1 || steps[i].state == state) && (texts.empty() || steps[i].texts == texts))
            {
                return i;
            }
        }
        ADD_FAILURE() << "state " << state << " never comes after step " << from;
        return steps.size();
    };
    const std::size_t hello = first(0, 2, {"Hello", "Hello", "World", "World"});
    ASSERT_LT(hello, steps.size());
    EXPECT_NEAR(steps[hello].frame, 30, 1) << "1.2 s";
    for (std::size_t i = 0; i < hello; ++i)
    {
        EXPECT_EQ(steps[i].state, 1);
        EXPECT_TRUE(steps[i].texts.empty());
    }
    const std::size_t fading = first(hello, 4, {});
    ASSERT_LT(fading, steps.size());
    EXPECT_NEAR(steps[fading].frame, 105, 1) << "3.0 s after it appeared";
    const std::size_t stays = first(fading, 2, {"Stays", "Stays"});
    ASSERT_LT(stays, steps.size());
    EXPECT_NEAR(steps[stays].frame, 125, 1);
    const std::size_t gone = first(stays, -1, {"Gone", "Gone"});
    ASSERT_LT(gone, steps.size());
    EXPECT_NEAR(steps[gone].frame, 175, 1);
    for (std::size_t i = stays + 1; i < gone; ++i)
    {
        EXPECT_NE(steps[i].state, 4) << "a length of 0 stays until the next line";
    }
    EXPECT_EQ(steps[gone].state, 4) << "a negative length fades at once";
    const std::size_t ended = first(gone, 0, {});
    for (std::size_t i = ended; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i].state, 0) << "a negative start ends the subtitles";
    }
    VIDEO_StopSubtitles();
}

} // namespace video_test
