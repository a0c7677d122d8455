// The extras hub, the artwork hub, the credits and the combo pages, driven through the menu system.
#include "pc/app/video.h"
#include "tests/pc/app/menupages_fixture.h"

namespace extraspages_test
{
class ExtrasPagesTest : public MenuPagesTest
{
protected:
    // The main menu with the extras hub over it.
    void OpenExtras()
    {
        manager->Start();
        manager->ShowPage(7, false, true);
        APP_RequestOpenMenuPage(14, 0);
        Settle();
    }
    // Runs menu frames as the engine does: while a video plays the menus are not updated, and the video ends
    // after one frame. Returns "<frame>:<video>" for each video requested and "<frame>:close" for the close
    // request.
    std::string RunCredits(int frames)
    {
        std::string journal;
        for (int frame = 1; frame <= frames; ++frame)
        {
            if (VIDEO_Playing)
            {
                VIDEO_Playing = 0;
                continue;
            }
            Frames(1);
            if (VIDEO_Playing)
                journal += std::to_string(frame) + ":" + VIDEO_Playback().fileName + " ";
            if (APP_MenuTransition.pendingKind == MENU_REQUEST_CLOSE)
            {
                journal += std::to_string(frame) + ":close ";
                Settle();
                break;
            }
        }
        return journal;
    }
};

TEST_F(ExtrasPagesTest, TheHubsOpenTheirPagesAndBackCloses)
{
    InTemp(
        [&]
        {
            OpenExtras();
            ASSERT_EQ("P_MainMenu P_ExtraFeatures ", Stack());
            struct Row
            {
                const char* widget;
                int32_t page;
            };
            const Row extras[] = {{"Video Gallery", 15}, {"Artwork Gallery", 16}, {"Weapon Gallery", 17}};
            for (const Row& row : extras)
            {
                SCOPED_TRACE(row.widget);
                MENU_FindWidget(row.widget)->Activate();
                EXPECT_EQ(MENU_REQUEST_OPEN, APP_MenuTransition.pendingKind);
                EXPECT_EQ(row.page, APP_MenuTransition.pendingPage);
                APP_MenuTransition.pendingKind = MENU_REQUEST_NONE;
            }
            Press("Artwork Gallery");
            ASSERT_EQ("P_MainMenu P_ExtraFeatures P_ArtworkGallery ", Stack());
            const Row artwork[] = {{"Character", 18}, {"Environment", 19}, {"Illustration", 20}};
            for (const Row& row : artwork)
            {
                SCOPED_TRACE(row.widget);
                MENU_FindWidget(row.widget)->Activate();
                EXPECT_EQ(MENU_REQUEST_OPEN, APP_MenuTransition.pendingKind);
                EXPECT_EQ(row.page, APP_MenuTransition.pendingPage);
                APP_MenuTransition.pendingKind = MENU_REQUEST_NONE;
            }
            // Escape presses "Back" on both hubs.
            Key(MENU_KEY_ESCAPE);
            Settle();
            EXPECT_EQ("P_MainMenu P_ExtraFeatures ", Stack());
            Press("Back");
            EXPECT_EQ("P_MainMenu ", Stack());
            EXPECT_EQ(0, APP_GetErrorCode());
        });
}

TEST_F(ExtrasPagesTest, TheCreditsPlayBothVideosOneFrameAfterEachOtherAndEveryVisit)
{
    InTemp(
        [&]
        {
            // A frame time that counts the timers down exactly.
            TIM_Clock.frameTime = 0.125f;
            VIDEO_Playing = 0;
            OpenExtras();
            for (int visit = 0; visit < 2; ++visit)
            {
                SCOPED_TRACE(visit);
                // Shown at once, not through the fading page request.
                MENU_FindWidget("Credits")->Activate();
                ASSERT_EQ("P_MainMenu P_ExtraFeatures P_Credits ", Stack());
                for (const auto& layer : TopPage()->Layers())
                    EXPECT_EQ(1, layer->hidden) << layer->name;
                // 0.5 s to the first video, the second on the first frame after it, then 0.25 s of fade.
                EXPECT_EQ("5:LOGOCRED.BIK 7:CREDITS.BIK 12:close ", RunCredits(40));
                EXPECT_EQ("P_MainMenu P_ExtraFeatures ", Stack());
            }
        });
}

TEST_F(ExtrasPagesTest, CombosAreLeafedInPlaceAndStartAgainAtTheFirst)
{
    InTemp(
        [&]
        {
            OpenPauseMenu();
            if (HasFatalFailure())
                return;
            const std::string menu = "P_PreInGameMenu P_InGameMenu ";
            Press("Combo List");
            ASSERT_EQ(menu + "P_Combo_1 ", Stack());
            for (int i = 0; i < 3; ++i)
                Press("Next");
            EXPECT_EQ(menu + "P_Combo_4 ", Stack());
            EXPECT_EQ("Next", TopPage()->FocusedLayer()->name);
            Press("Prev");
            EXPECT_EQ(menu + "P_Combo_3 ", Stack());
            EXPECT_EQ("Prev", TopPage()->FocusedLayer()->name);
            // Each step replaced the page before it: "Back" returns to the pause menu.
            Press("Back");
            EXPECT_EQ(menu, Stack());
            Press("Combo List");
            Press("Next");
            EXPECT_EQ(menu + "P_Combo_2 ", Stack());
            // Escape acts as "Back", so the next visit starts at the first page again.
            Key(MENU_KEY_ESCAPE);
            Settle();
            EXPECT_EQ(menu, Stack());
            Press("Combo List");
            Press("Prev");
            EXPECT_EQ(menu + "P_Combo_1 ", Stack());
            for (int i = 0; i < 12; ++i)
                Press("Next");
            EXPECT_EQ(menu + "P_Combo_10 ", Stack());
            EXPECT_FALSE(MENU_FindWidget("Next")->Activate());
            EXPECT_EQ(MENU_REQUEST_NONE, APP_MenuTransition.pendingKind);
            EXPECT_EQ(0, APP_GetErrorCode());
        });
}

} // namespace extraspages_test
