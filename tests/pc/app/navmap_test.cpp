// The navigation map screen: its open and close guards, the in-game menu's hold, the video queue, and the
// labels written over short map videos on the headless device, run frame by frame as the main loop runs
// them (the map's step, then the video's).
#include "menu/game/navmap.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/airecord.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "engine/world/screentexts.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "pc/app/enginehooks.h"
#include "pc/app/menumanager.h"
#include "pc/app/navmapflags.h"
#include "pc/app/video.h"
#include "pc/app/videostate.h"
#include "tests/engine/loading/text_banks.h"
#include "tests/support/folder_child.h"
#include "tests/support/game_menu_fixture.h"
#include "tests/support/menu_frame_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace navmap_test
{
// Keeps the map's engine time, the recorder and the hold in a known state; closes the map at the end.
class NavMapScope
{
public:
    NavMapScope()
    {
        TIM_Clock.gameTimeSeconds = 100.0f;
        APP_InGameMenuHold = 0;
        APP_CurrentObjective = 0;
        // One entry: a pause and a resume have something to shift.
        recorder.entries = entries;
        recorder.entryCount = 1;
        recorder.state = VCR_STATE_RECORDING;
        ENG_Recorder = &recorder;
    }
    ~NavMapScope()
    {
        Advance(1.0f);
        APP_CloseNavMap();
        ENG_Recorder = nullptr;
        APP_InGameMenuHold = 0;
        APP_CurrentObjective = 0;
        TXT_GetScreenTexts().Reset();
    }
    static void Advance(float seconds) { TIM_Clock.gameTimeSeconds += seconds; }

    VCR_Entry entry{};
    VCR_Entry* entries[1] = {&entry};
    VCR_Recorder recorder{};
};

std::vector<int> Queue()
{
    std::vector<int> numbers;
    for (int i = 0; i < APP_NAV_MAP_VIDEOS; ++i)
    {
        const APP_NavMapVideo& entry = APP_NavMapVideos()[i];
        numbers.push_back(entry.flag ? -entry.number : entry.number);
    }
    return numbers;
}

class NavMapTest : public GameMenuTest
{
protected:
    // The map closes before the menus stop: their stop puts the engine clock back to 0, within the map's
    // guard, and a map left open would be open in the next test.
    void TearDown() override
    {
        map_.reset();
        GameMenuTest::TearDown();
    }

    std::unique_ptr<NavMapScope> map_ = std::make_unique<NavMapScope>();
};

TEST_F(NavMapTest, OpeningOverAMenuPageNeedsTheInGameMenusHold)
{
    // In a child in a folder of its own: the package reader reads the shell's folder, once a process.
    const TempDir folder;
    ExpectPassesInFolder(folder.Path(),
                         [&]
                         {
                             Document("TVM5MainMenu.ZKM",
                                      "package Main 5.0\narea PAGE P_MainMenu 10\nlayer BUTTONINST Only\n"
                                      "link LINK X Look\nkeyframe 0 None\nvalue POSITION \"10 10\"\n");
                             manager->ShowPage(7, false, true);
                             ASSERT_FALSE(APP_IsMenuStackEmpty());

                             APP_OpenNavMap();
                             EXPECT_FALSE(APP_IsNavMapOpen()) << "a page is open and nothing held the map";
                             EXPECT_EQ(APP_NavMapShown, 0);
                             // The refused open still counts for the guard.
                             NavMapScope::Advance(0.5f);
                             APP_InGameMenuHold = 1;
                             APP_OpenNavMap();
                             EXPECT_TRUE(APP_IsNavMapOpen());
                             EXPECT_EQ(APP_InGameMenuHold, 0) << "the open takes the hold";
                             EXPECT_EQ(APP_NavMapShown, 1);
                             EXPECT_EQ(map_->recorder.state, VCR_STATE_RECORDING) << "held: the recorder runs on";
                             NavMapScope::Advance(0.5f);
                             APP_CloseNavMap();
                             EXPECT_FALSE(APP_IsNavMapOpen());
                             EXPECT_EQ(APP_NavMapShown, 0);
                             EXPECT_EQ(map_->recorder.state, VCR_STATE_RECORDING);
                         });
}

TEST_F(NavMapTest, OpenAndCloseWaitHalfASecondForEachOther)
{
    struct Row
    {
        float after; // seconds since the last step
        bool open;   // open, else close
        bool isOpen; // the state after the step
    };
    const Row rows[] = {
        {0.0f, true, true},    // no menu page: opens, the recorder pauses
        {0.3f, false, true},   // too soon to close
        {0.2f, false, false},  // 0.5 s after the open
        {0.25f, true, false},  // too soon to open again
        {0.25f, true, true},   // 0.5 s after the close
        {0.6f, true, true},    // already open
        {-2.0f, false, false}, // the clock went back (a rewind): no guard
        {0.1f, true, false},   // too soon to open again
        {-1.0f, true, true},   // back again
        {3.0f, false, false},  // on past where the clock went back from
    };
    for (const Row& row : rows)
    {
        NavMapScope::Advance(row.after);
        if (row.open)
        {
            APP_OpenNavMap();
        }
        else
        {
            APP_CloseNavMap();
        }
        EXPECT_EQ(APP_IsNavMapOpen(), row.isOpen) << row.after << (row.open ? " open" : " close");
        EXPECT_EQ(map_->recorder.state, row.isOpen ? VCR_STATE_PAUSED : VCR_STATE_RECORDING);
    }
}

TEST_F(NavMapTest, TheQueueTakesTheNumberAfterTheSixthCharacter)
{
    APP_QueueNavMapVideo("NavMap05.bik", false);
    EXPECT_EQ(Queue(), std::vector<int>(10, -1)) << "closed: nothing queued";
    APP_OpenNavMap();
    struct Row
    {
        const char* name;
        bool flag;
    };
    const Row rows[] = {
        {"NavMap05.bik", false}, {"navmap12", true}, {"NavMap00.bik", false}, {"NavMapXX.bik", true}, {"NavMap", false},
        {"Nav", false},          {nullptr, false},   {"NavMap-3.bik", false}, {"NavMap7", true},
    };
    for (const Row& row : rows)
    {
        APP_QueueNavMapVideo(row.name, row.flag);
    }
    EXPECT_EQ(Queue(), (std::vector<int>{5, -12, -7, -1, -1, -1, -1, -1, -1, -1}));
    for (int i = 0; i < 10; ++i)
    {
        APP_QueueNavMapVideo("NavMap18.bik", false);
    }
    EXPECT_EQ(Queue(), (std::vector<int>{5, -12, -7, 18, 18, 18, 18, 18, 18, 18})) << "a full queue takes nothing";
}

TEST_F(NavMapTest, AnOpenMapWithoutVideosClosesOnItsFirstUpdatePastTheGuard)
{
    APP_OpenNavMap();
    ASSERT_TRUE(APP_IsNavMapOpen());
    APP_UpdateNavMap();
    EXPECT_TRUE(APP_IsNavMapOpen()) << "within 0.5 s the close is refused";
    NavMapScope::Advance(0.5f);
    APP_UpdateNavMap();
    EXPECT_FALSE(APP_IsNavMapOpen());
    EXPECT_FALSE(VIDEO_Playing);
}

TEST_F(NavMapTest, InputActionsEightAndOneCloseTheMapOnceTheGuardHasPassed)
{
    APP_InstallEngineHooks();
    // Tab is action 8, C action 1. The first Tab comes too soon after the open; the video stays requested
    // (its frames are not run here), so only the input closes the map.
    MenuFrameDriver driver("@100 key down TAB; @150 key up TAB; @900 key down C; @950 key up C; @1500 key "
                           "down TAB; @1550 key up TAB");
    ASSERT_TRUE(driver.Started());
    APP_OpenNavMap();
    APP_QueueNavMapVideo("NavMap01.bik", false);
    driver.RunUntil(400);
    EXPECT_TRUE(APP_IsNavMapOpen()) << "Tab within 0.5 s of the open";
    EXPECT_TRUE(VIDEO_Playing) << "the map asked for its first video";
    driver.RunUntil(1000);
    EXPECT_FALSE(APP_IsNavMapOpen()) << "C";
    // Closed, the step does nothing: Tab does not open it again.
    driver.RunUntil(1600);
    EXPECT_FALSE(APP_IsNavMapOpen());
    VIDEO_Playing = 0;
    VIDEO_Playback().openRequested = false;
    AI_SetShellHooks({});
    ENG_SetShellHooks({});
}

// Map videos on the headless device, the map texts in their bank, and a main actor in a world.
class NavMapVideoTest : public VideoShellTest
{
protected:
    void SetUp() override
    {
        VideoShellTest::SetUp();
        std::vector<std::string> texts(37);
        for (int i = 0; i < 37; ++i)
        {
            texts[i] = "text " + std::to_string(i);
        }
        texts[0] = "Map";
        texts[1] = "Chart";
        texts[13] = "Towers";
        texts[26] = "The bridge";
        texts[36] = "\xBC to close";
        banks_ = std::make_unique<TextBanksScope>(std::vector<TextBank>{{0x7E0000AA, texts}});
        world_ = std::make_unique<WOR_World>();
        std::strcpy(world_->name, "125_Towers");
        actor_.world = world_.get();
        savedActor_ = AI_GlobalObjects[0];
        AI_GlobalObjects[0] = &actor_;
    }

    void TearDown() override
    {
        AI_GlobalObjects[0] = savedActor_;
        map_.reset();
        AI_Gui_SetTitleTextIndex(1);
        banks_.reset();
        VideoShellTest::TearDown();
    }

    void Write(const std::string& name, unsigned frames) { VideoShellTest::Write(name, Frames(frames)); }

    // One frame of the main loop: the map's step while it is open, then the video's while one plays.
    void Frame()
    {
        clock_.AdvanceMilliseconds(40);
        NavMapScope::Advance(0.04f);
        if (APP_IsNavMapOpen())
        {
            APP_UpdateNavMap();
        }
        if (VIDEO_Playing)
        {
            VIDEO_Update();
        }
    }

    struct Shown
    {
        std::string text;
        float x;
        float y;
        std::uint32_t colour;
        int size;
    };
    static std::vector<Shown> Texts()
    {
        std::vector<Shown> shown;
        for (const ScreenTextEntry& entry : TXT_GetScreenTexts().entries)
        {
            if (entry.x != -1 || entry.y != -1)
            {
                shown.push_back(
                    {entry.text, entry.x / 640.0f, 1.0f - entry.y / 480.0f, entry.colour & 0xFFFFFF, entry.fontSize});
            }
        }
        return shown;
    }

    std::unique_ptr<NavMapScope> map_ = std::make_unique<NavMapScope>();
    std::unique_ptr<TextBanksScope> banks_;
    std::unique_ptr<WOR_World> world_;
    OBJ_GameObject actor_{};
    OBJ_GameObject* savedActor_ = nullptr;
};

TEST_F(NavMapVideoTest, TheFirstVideoMovesOnToTheSecondWhichHoldsWithTheLabels)
{
    Write("NavMap01.bik", 4);
    Write("NavMap02.bik", 3);
    APP_CurrentObjective = 12;
    APP_OpenNavMap();
    APP_QueueNavMapVideo("NavMap01.bik", false);
    APP_QueueNavMapVideo("NavMap02.bik", true);
    int labelsFrame = -1;
    int movedFrame = -1;
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
        if (labelsFrame < 0 && APP_NavMapLabelsShown())
        {
            labelsFrame = frame;
            // The first video's last frame moves the map on before the labels' turn.
            EXPECT_EQ(APP_NavMapQueuePosition(), 1);
        }
        if (movedFrame < 0 && APP_NavMapQueuePosition() == 1)
        {
            movedFrame = frame;
        }
    }
    ASSERT_GE(labelsFrame, 0);
    ASSERT_GE(movedFrame, 0);
    ASSERT_GT(labelsFrame, movedFrame);
    EXPECT_TRUE(VIDEO_Playing) << "the flagged last video holds on its last frame";
    EXPECT_EQ(APP_NavMapQueuePosition(), 1);

    const std::vector<Shown> shown = Texts();
    // World label and its shadow, the hint and its shadow, the player marker, two objective markers of five
    // glyphs, the objective label and its shadow: added once.
    ASSERT_EQ(shown.size(), 17u);
    EXPECT_EQ(shown[0].text, "Towers - Chart");
    EXPECT_EQ(shown[0].colour, 0x222222u);
    EXPECT_EQ(shown[1].colour, 0xFFFFFFu);
    EXPECT_EQ(shown[0].size, 18);
    EXPECT_EQ(shown[2].text, "\xBA to close");
    EXPECT_EQ(shown[4].text, "\xD0");
    EXPECT_NEAR(shown[4].x, 365.0f / 640.0f - 0.02f, 2.0f / 640.0f);
    EXPECT_NEAR(shown[4].y, 135.0f / 480.0f - 0.04f, 2.0f / 480.0f);
    EXPECT_EQ(shown[4].size, 24);
    EXPECT_EQ(shown[9].colour, 0x0000BBu);
    EXPECT_NEAR(shown[9].x, 200.0f / 640.0f - 0.01f, 2.0f / 640.0f);
    EXPECT_EQ(shown[14].colour, 0x0000BBu);
    EXPECT_EQ(shown[15].text, "The bridge");
    EXPECT_LT(shown[15].x, 0.0f) << "centred";
}

TEST_F(NavMapVideoTest, AnUnflaggedLastVideoStartsAgain)
{
    Write("NavMap03.bik", 3);
    APP_OpenNavMap();
    APP_QueueNavMapVideo("NavMap03.bik", false);
    int starts = 0;
    bool wasPlaying = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame();
        if (VIDEO_Playing && !wasPlaying)
        {
            ++starts;
        }
        wasPlaying = VIDEO_Playing;
    }
    EXPECT_GE(starts, 2);
    EXPECT_TRUE(APP_IsNavMapOpen());
}

TEST_F(NavMapVideoTest, AWorldWithoutARowHasAnEmptyLabelAndNoMarker)
{
    Write("NavMap04.bik", 3);
    AI_Gui_SetTitleTextIndex(0);
    std::strcpy(world_->name, "999_Nowhere");
    APP_OpenNavMap();
    APP_QueueNavMapVideo("NavMap04.bik", true);
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame();
    }
    ASSERT_TRUE(APP_NavMapLabelsShown());
    const std::vector<Shown> shown = Texts();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, " - Map") << "title choice 0";
    EXPECT_EQ(shown[2].text, "\xBA to close");
    // A second open after closing starts with nothing on the screen and an empty queue.
    NavMapScope::Advance(0.5f);
    APP_CloseNavMap();
    EXPECT_TRUE(Texts().empty());
    NavMapScope::Advance(0.5f);
    APP_OpenNavMap();
    EXPECT_FALSE(APP_NavMapLabelsShown());
    EXPECT_EQ(APP_NavMapVideos()[0].number, -1);
}

} // namespace navmap_test
