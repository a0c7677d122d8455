// What the cinematics and navigation-map natives reach in the shell: the video requests, the loading
// screen's interstitial names and the navigation map's ten video places.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/base/engclock.h"
#include "engine/world/shellhooks.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/game/navmap.h"
#include "pc/app/enginehooks.h"
#include "pc/app/menumanager.h"
#include "pc/app/savegames.h"
#include "pc/app/savemessages.h"
#include "pc/app/video.h"
#include "pc/app/videostate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cinemashell_test
{
class CinemaShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        APP_InstallEngineHooks();
        // The mask remembers which videos were seen. A video seen in an earlier test would be
        // skippable at its first request here.
        AI_Cine_ClearSeenMask();
        // The map's last open or close, in an earlier test, may be less than its guard ago.
        TIM_Clock.gameTimeSeconds += 1.0f;
    }
    void TearDown() override
    {
        // Moves past the map's 0.5 s guard, as otherwise the close could be refused and the map
        // stay open for the next test. The hooks are emptied last.
        TIM_Clock.gameTimeSeconds += 1.0f;
        APP_CloseNavMap();
        AI_SetShellHooks({});
        ENG_SetShellHooks({});
    }
    // Packs each place into one number: 0 for a free place, negative when the flag is set. Number
    // 11 with its flag becomes -11. The -1 test comes first, or a free place with a set flag would
    // read as 1.
    static std::vector<int> Places()
    {
        std::vector<int> numbers;
        for (int i = 0; i < APP_NAV_MAP_VIDEOS; ++i)
        {
            const APP_NavMapVideo& place = APP_NavMapVideos()[i];
            numbers.push_back(place.number == -1 ? 0 : place.flag ? -place.number : place.number);
        }
        return numbers;
    }
};

TEST_F(CinemaShellTest, NavigationMapVideosQueueOnlyWhileTheMapIsOpen)
{
    AI_Map_QueueVideo(4, 1);
    EXPECT_EQ(AI_Map_IsOpen(), 0);
    AI_Map_Open();
    EXPECT_EQ(AI_Map_IsOpen(), 1);
    EXPECT_EQ(Places(), std::vector<int>(10, 0)) << "nothing queued while closed";
    AI_Map_QueueVideo(4, 1);
    AI_Map_QueueVideo(1, 0);
    APP_QueueNavMapVideo("navmap", true);
    APP_QueueNavMapVideo("navmapXX.bik", true);
    APP_QueueNavMapVideo("nav", true);
    // The native's number is not the one stored: 4 becomes 11, 1 stays 1, and 13 below becomes 18.
    // The three names without digits take no place.
    EXPECT_EQ(Places(), (std::vector<int>{-11, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (int i = 0; i < 10; ++i)
    {
        AI_Map_QueueVideo(13, 0);
    }
    // Eight places were free for ten requests, so two are dropped. Equal numbers are not merged.
    EXPECT_EQ(Places(), (std::vector<int>{-11, 1, 18, 18, 18, 18, 18, 18, 18, 18})) << "the rest finds no place";
    // Opening and closing wait 0.5 s of engine time for each other.
    TIM_Clock.gameTimeSeconds += 0.5f;
    AI_Map_Close();
    TIM_Clock.gameTimeSeconds += 0.5f;
    AI_Map_Open();
    EXPECT_EQ(Places(), std::vector<int>(10, 0)) << "opening clears the places";
}

TEST_F(CinemaShellTest, InterstitialIsAnnouncedToThePlayer)
{
    LoadingVideoPlayer& player = LoadingVideoPlayer::GetInstance();
    // The player is shared by the whole process, so it is cleared before the check and again after
    // it.
    player.ClearInterstitial();
    AI_Cine_SetInterstitial(2, 3);
    EXPECT_TRUE(player.HasInterstitial());
    player.ClearInterstitial();
}

TEST_F(CinemaShellTest, VideosAndMessagesReachTheShell)
{
    // A reference to the shared request, so it shows the values of each later call without being
    // fetched again.
    const VideoPlayback& request = VIDEO_Playback();
    EXPECT_EQ(AI_Video_PlayByType(1, 400, 1, 0), 1);
    // The number is padded to four digits: 400 becomes 0400.
    EXPECT_STREQ(request.fileName, "CINE0400.bik");
    EXPECT_STREQ(request.subfolder, "CINE");
    EXPECT_FALSE(request.skippable);
    EXPECT_EQ(AI_Video_PlayByType(1, 400, 1, 0), 1);
    // The first request marked the video as seen, which makes the second one skippable. A video
    // played by file name is skippable at once.
    EXPECT_TRUE(request.skippable);
    EXPECT_EQ(AI_Video_PlayByType(3, 1, 1, 0), 0) << "no video of category 3";
    EXPECT_EQ(AI_Video_PlayFile("LOGOCRED.BIK", 1, 0), 1);
    EXPECT_STREQ(request.fileName, "LOGOCRED.BIK");
    EXPECT_FALSE(request.hasSubfolder);
    EXPECT_TRUE(request.skippable);
    AI_Video_SetSkipMark(0.5f);
    EXPECT_TRUE(request.computeStop);
    // Puts the shared video state back to idle, so that the requests above do not reach later
    // tests.
    VIDEO_SetStopAtEnd(-1.0f);
    VIDEO_Playing = 0;
    VIDEO_Playback().openRequested = false;
    AI_Cine_SetSaveKind(65);
    EXPECT_EQ(APP_GetSavePlace(), 1);
    // The box the outcome showed has been answered: both report it once.
    APP_MessageBoxCount = 0;
    APP_MessageBoxes[0].answer = MSGBOX_ANSWER_OK;
    EXPECT_EQ(AI_Cine_RequestSaveMessage(5), 1);
    // Reporting the answer also erases it, which is why the next request returns 0.
    EXPECT_EQ(APP_MessageBoxes[0].answer, MSGBOX_ANSWER_NONE);
    EXPECT_EQ(AI_Cine_RequestSaveMessage(5), 0);
    APP_MessageBoxes[0].answer = MSGBOX_ANSWER_YES;
    EXPECT_EQ(AI_Cine_RequestLoadMessage(), 1);
    EXPECT_EQ(AI_Cine_RequestLoadMessage(), 0);
    // The menu transition is global too and must not carry over to another test.
    APP_MenuTransition = {};
}

} // namespace cinemashell_test
