/*
 * Drives the menu transition frame by frame and reads back the stacked pages, the fade and the
 * journal of sound calls. A request leaves its kind and page in APP_MenuTransition,
 * APP_UpdateMenus moves the fade, and the page change is carried out once the fade is down to 0.
 * The message box and the immediate closes act without waiting for a frame. The menu system, the
 * manager, the transition and the sound switch are globals shared by the tests, so TearDown resets
 * them.
 */
#include "menu/game/menutransition.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/base/engclock.h"
#include "menu/game/gamemenusystem.h"
#include "menu/menupage.h"
#include "pc/app/menumanager.h"
#include "tests/kelm/files/sndfiles_fixture.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/music_recorder.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"
#include "tools/menu/menuwriter.h"
#include "tools/sound/sounddescription.h"

#include <gtest/gtest.h>

namespace menutransition_test
{
// In a folder of its own, where a test may start the sound library over a sound disk.
class MenuTransitionTest : public SndFilesTest
{
protected:
    MusicRecorderScope music_;
    void SetUp() override
    {
        SndFilesTest::SetUp();
        MENU_SetSystem(new GameMenuSystem());
        MENU_SetFileSystem(new MemoryFileSystem(files));
        files["Menu\\TVM5Common.ZKM"] = tvm_tools::WriteMenuDocument("package Common 5.0\narea PAGE P_MessageBox 10\n");
        // Requests name pages by number: 7 opens P_MainMenu, 8 P_CreateProfile and 9
        // P_ProfileMenu, so the package has to hold all three.
        files["Menu\\TVM5MainMenu.ZKM"] = tvm_tools::WriteMenuDocument(
            "package Main 5.0\narea PAGE P_MainMenu 10\narea PAGE P_CreateProfile 10\narea PAGE P_ProfileMenu 10\n");
        g_ZelMenuManager = &manager;
        APP_MenuTransition = {};
        // At 0.1 s a frame the fade moves by 0.2, which the expected fades rely on.
        TIM_Clock.frameTime = 0.1f;
        music_.Journal().clear();
    }
    void TearDown() override
    {
        // The global points at a member of this fixture, so it is cleared before that member is
        // destroyed.
        g_ZelMenuManager = nullptr;
        MENU_ReleaseSystem();
        APP_MenuTransition = {};
        SNDG_SoundOn = 0;
        SndFilesTest::TearDown();
    }

    // The names of the stacked pages, bottom first.
    std::string Stack() const
    {
        // A space follows each name, so the expected strings end in one and an empty stack gives
        // an empty string.
        std::string names;
        for (const auto& entry : MENU_GetSystem()->PageStack().Entries())
            names += entry.page->name + " ";
        return names;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            APP_UpdateMenus();
    }

    std::map<std::string, std::string> files;
    ZelMenu_Manager manager;
};

TEST_F(MenuTransitionTest, RequestsWaitForTheFadeAndFlushEachOther)
{
    APP_RequestOpenMenuPage(8, 0);
    // The same request again does not flush the pending one, so the stack is still empty.
    APP_RequestOpenMenuPage(8, 0);
    EXPECT_EQ(MENU_REQUEST_OPEN, APP_MenuTransition.pendingKind);
    EXPECT_EQ("", Stack());
    // Nothing shown: the fade is already at 0, so the next frame opens the page.
    Frames(1);
    EXPECT_EQ("P_CreateProfile ", Stack());
    EXPECT_TRUE(APP_IsMenuTransitionActive());
    // The opening frame leaves the fade at 0; four more steps of 0.2 make 0.8, and the fifth ends
    // the transition.
    Frames(4);
    EXPECT_FLOAT_EQ(0.8f, APP_MenuTransition.fade);
    Frames(1);
    EXPECT_FLOAT_EQ(1.0f, APP_MenuTransition.fade);
    EXPECT_FALSE(APP_IsMenuTransitionActive());

    // Another page fades the shown one out first; a different request flushes the pending one.
    APP_RequestOpenMenuPage(9, 1);
    // Two steps take the fade from 1.0 to 0.6, so the old page is still up.
    Frames(2);
    EXPECT_EQ("P_CreateProfile ", Stack());
    // The flush opens page 9 at once. Its second argument of 1 makes it replace the stacked page,
    // and page 7 becomes the pending one.
    APP_RequestOpenMenuPage(7, 1);
    EXPECT_EQ("P_ProfileMenu ", Stack());
    EXPECT_EQ(7, APP_MenuTransition.pendingPage);
    // Three steps of 0.2 from 0.6 leave a rounding rest above 0: the fourth frame carries the request out.
    Frames(4);
    EXPECT_EQ("P_MainMenu ", Stack());
}

TEST_F(MenuTransitionTest, TheMessageBoxOpensAtOnceOnTopOfAPendingOpen)
{
    APP_RequestOpenMenuPage(8, 0);
    // The box first carries out the pending open of page 8 and then goes on top of it, so nothing
    // is left pending.
    APP_RequestOpenMenuPage(kMenuMessageBoxPage, 0);
    EXPECT_EQ("P_CreateProfile P_MessageBox ", Stack());
    EXPECT_FLOAT_EQ(1.0f, APP_MenuTransition.fade);
    EXPECT_EQ(MENU_REQUEST_NONE, APP_MenuTransition.pendingKind);
}

TEST_F(MenuTransitionTest, ImmediateClosesAndTheRestingFade)
{
    Frames(3);
    EXPECT_FLOAT_EQ(0.0f, APP_MenuTransition.fade);
    APP_RequestOpenMenuPage(8, 0);
    Frames(6);
    // The two closes leave different fades behind: closing everything keeps it at 1, while closing
    // the one page further down ends at 0.
    APP_RequestCloseAllMenus(true);
    EXPECT_EQ("", Stack());
    EXPECT_FLOAT_EQ(1.0f, APP_MenuTransition.fade);
    APP_RequestOpenMenuPage(9, 0);
    Frames(1);
    APP_RequestCloseMenuPage(0, true);
    EXPECT_EQ("", Stack());
    EXPECT_FLOAT_EQ(0.0f, APP_MenuTransition.fade);
}

TEST_F(MenuTransitionTest, RevealGrowsAsADiamondFromTheCentre)
{
    // Before any request the colour comes back unchanged, although the fade is 0.
    EXPECT_EQ(0xFF123456u, APP_GetMenuRevealAlpha(0.0f, 0.0f, 0xFF123456u));
    APP_RequestOpenMenuPage(8, 0);
    Frames(1);
    // Only the alpha byte changes. The values fit 255 x (2 x fade - d), cut off at 0, with d = 0
    // at the centre and 1 at a corner: fade 0.25 gives 127 (0x7F) at the centre, fade 0.6 gives 51
    // (0x33) at the corner.
    APP_MenuTransition.fade = 0.25f;
    EXPECT_EQ(0x7F123456u, APP_GetMenuRevealAlpha(0.5f, 0.5f, 0xFF123456u));
    EXPECT_EQ(0x00123456u, APP_GetMenuRevealAlpha(0.0f, 0.0f, 0xFF123456u));
    APP_MenuTransition.fade = 0.5f;
    EXPECT_EQ(0x00123456u, APP_GetMenuRevealAlpha(0.0f, 0.0f, 0xFF123456u));
    APP_MenuTransition.fade = 0.6f;
    EXPECT_EQ(0x33123456u, APP_GetMenuRevealAlpha(0.0f, 0.0f, 0xFF123456u));
}

TEST_F(MenuTransitionTest, MusicStartsOnceSoundIsOnAndNoBankLoads)
{
    APP_PlayMenuPageSound();
    APP_StartMenuMusic();
    EXPECT_TRUE(music_.Journal().empty());
    SNDG_SoundOn = 1;
    // The call made while sound was off does not stand in the way of this one.
    APP_StartMenuMusic();
    EXPECT_EQ((std::vector<std::string>{"23 0 -1", "4 0 -1", "2 0x14002e -1"}), music_.Journal());
    EXPECT_TRUE(APP_MenuTransition.musicPlaying);
    music_.Journal().clear();
    APP_PlayMenuPageSound();
    APP_PlayMenuSound2();
    APP_PlayMenuSound5();
    APP_StopMenuMusic();
    // The music has already stopped, so the second stop adds no entry.
    APP_StopMenuMusic();
    EXPECT_EQ((std::vector<std::string>{"1 0x190001 -1", "1 0x190002 -1", "1 0x190005 -1", "23 0 -1"}),
              music_.Journal());
}
// The sound library runs over a sound disk while a bank set loads: the menu music waits for the load and
// starts at the first menu frame after it.
TEST_F(MenuTransitionTest, MusicWaitsForABankSetLoadAndStartsAfterIt)
{
    std::vector<SndArchiveFile> files;
    for (const tvm_tools::SoundFileOut& file : tvm_tools::SoundDescriptionFiles(tvm_tools::ParseSoundDescription(
             "toc menu.sb0\nbankset menu menu\nbank menu\ndata tone 22050 1 16 440 0.5 22050\nsample 0x00010000\n",
             ".")))
    {
        files.push_back({"sound/" + file.name, std::string(file.bytes.begin(), file.bytes.end())});
    }
    // Both archives are written before the library starts, the local one empty, because the start
    // parameters point it at this folder.
    SaveArchive("Sound/Sound", files);
    SaveArchive("Sound/SoundLocal", {});
    const SndStartParams params{nullptr, nullptr, "Sound/"};
    ASSERT_EQ(SND_fn_bInitSound3D(&params), 1);
    SND_fn_vSetMasterDirectory("sound/");
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    ASSERT_NE(SND_fn_hLoadBankSetSnd("menu", 1), nullptr);
    // The commit comes before the music start, so the bank load is still busy when the next menu
    // frame runs.
    SND_fn_vCommitBankSetRequestsSnd();
    SNDG_SoundOn = 1;
    APP_StartMenuMusic();
    Frames(1);
    EXPECT_TRUE(music_.Journal().empty());
    EXPECT_TRUE(APP_MenuTransition.musicStartPending);
    // The bound ends the loop even if the load never finishes; the assertion after it then fails
    // instead of the test hanging.
    for (int i = 0; i < 100000 && SND_fn_bIsBankLoadBusySnd(); ++i)
    {
        SND_fn_lPollBankSetLoadSnd();
    }
    ASSERT_FALSE(SND_fn_bIsBankLoadBusySnd());
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"23 0 -1", "4 0 -1", "2 0x14002e -1"}), music_.Journal());
    EXPECT_FALSE(APP_MenuTransition.musicStartPending);
    SND_fn_vDesInitSound3D();
}

} // namespace menutransition_test
