// The video options pages over a settings manager that journals what reaches the device.
#include "pc/app/shellstate.h"
#include "pc/app/videopages.h"
#include "tests/pc/app/menupages_fixture.h"
#include "tests/pc/app/option_pages_setup.h"
#include "tests/support/menu_frame_driver.h"

#include <array>

namespace videopages_test
{
// Exercises the video options page from the outside: tests move sliders, press buttons and answer
// message boxes, then compare the page stack, the label texts and the journal of screen resets and
// gamma ramps. The fixture writes the hardware file before each test body, and each body runs
// inside InFolder and calls EnterVideo before it touches a widget. The settings object EnterVideo
// returns is shared with the page, so a test can read what reached the device and also alter the
// stored settings.
class VideoPagesTest : public MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        SetVideoTexts(m_local);
        m_folder.Write("Hardware.INI", kHardware);
    }
    // The journaling settings manager in place of the plain one, then the video page over the options hub.
    JournalVideoSettings& EnterVideo()
    {
        // The journaling manager has to be in place before the page opens, so that everything the
        // page does from its opening on goes through it.
        JournalVideoSettings& settings = InstallJournalVideoSettings();
        Enter(m_folder, 1);
        return settings;
    }
    static std::u16string Text(const char* label)
    {
        // Looks only at the top page, so the label must exist there and hold text; the reference
        // cast throws std::bad_cast for any other content.
        return dynamic_cast<TextContent&>(g_ZelMenuManager->GetTopPage()->FindLayer(label)->Content()).string;
    }
    void Slide(const char* slider, int value)
    {
        // The value goes in first and Activate follows, so the activation already works with the
        // new number.
        MENU_SetSliderValue(slider, value);
        MENU_FindWidget(slider)->Activate();
    }
    static bool Shown(const char* name)
    {
        // A missing, an invisible and a disabled widget all give false. Where a test needs to know
        // that the widget exists but is disabled, it calls IsEnabled directly.
        MenuControlLayer* widget = MENU_FindWidget(name);
        return widget && widget->visible && widget->IsEnabled();
    }
};

TEST_F(VideoPagesTest, ANewModeIsAppliedOnLeavingAndTheBackupComesBackWhenItIsNotKept)
{
    InFolder(m_folder,
             [&]
             {
                 JournalVideoSettings& settings = EnterVideo();
                 ASSERT_EQ(0, APP_GetErrorCode());
                 ASSERT_EQ("P_Options P_VideoMenu ", Stack());
                 // This must be a copy: GetVideoSettings gives access to the live object, and a
                 // reference would make the comparison at the end compare the settings with
                 // themselves.
                 const GameVideoSettings before = settings.GetVideoSettings();
                 ASSERT_EQ(800, before.width);
                 EXPECT_EQ(u"800x600x32", Text("ResolutionVal"));
                 EXPECT_EQ(0, MENU_GetSliderValue("ResolutionSlider"));
                 // The gamma reaches the screen at once.
                 Slide("GammaSlider", 150);
                 // An assertion rather than an expectation, because back() on an empty vector is
                 // undefined.
                 ASSERT_FALSE(settings.ramps.empty());
                 // Only the first of the three ramp values follows this slider. 150 is shown as
                 // 1.50, so 100 stands for 1.00.
                 EXPECT_EQ((std::array<std::int32_t, 3>{150, 100, 100}), settings.ramps.back());
                 EXPECT_EQ(u"1.50", Text("GammaVal"));
                 Slide("ResolutionSlider", 2);
                 EXPECT_EQ(u"1280x960x32", Text("ResolutionVal"));
                 EXPECT_TRUE(settings.resets.empty());
                 // With the profile deleted here, finding it again at the end proves that leaving
                 // the page wrote it.
                 std::filesystem::remove(m_folder.Path() / "TVMSBProfiles/Ann/Profile.DAT");

                 Press("Back");
                 ASSERT_EQ("Apply?", BoxText());
                 Answer("Yes");
                 ASSERT_EQ("Keep?", BoxText());
                 Answer("No");
                 EXPECT_EQ("P_Options ", Stack());
                 // Two resets in this order: Yes to "Apply?" switches to 1280x960, then No to
                 // "Keep?" switches back to 800x600.
                 EXPECT_EQ((std::vector<std::string>{"1280x960", "800x600"}), settings.resets);
                 EXPECT_TRUE(settings.GetVideoSettings() == before);
                 EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "TVMSBProfiles/Ann/Profile.DAT"));
             });
}

// Scenario M7 played by the keyboard: down to the resolution slider, two steps right, up to "Back", Yes to
// applying, No to keeping the new mode.
TEST_F(VideoPagesTest, KeysPickANewModeAndNoToKeepingItPutsTheOldOneBack)
{
    InFolder(m_folder,
             [&]
             {
                 MenuFrameDriver driver("@200 key press DOWN; @400 key press DOWN; @600 key press DOWN; "
                                        "@1000 key press RIGHT; @1200 key press RIGHT; "
                                        "@1400 key press UP; @1600 key press UP; @1800 key press UP; "
                                        "@2000 key press RETURN; @2200 key press UP; @2400 key press RETURN; "
                                        "@2600 key press DOWN; @2800 key press RETURN");
                 ASSERT_TRUE(driver.Started());
                 JournalVideoSettings& settings = EnterVideo();
                 ASSERT_EQ("P_Options P_VideoMenu ", Stack());
                 const GameVideoSettings before = settings.GetVideoSettings();
                 ASSERT_EQ(800, before.width);
                 std::filesystem::remove(m_folder.Path() / "TVMSBProfiles/Ann/Profile.DAT");

                 // Each stop falls between two scripted keys: 900 comes after the third DOWN at
                 // 600 and before the first RIGHT at 1000. If a key time is moved, the stops
                 // around it must move too.
                 driver.RunUntil(900);
                 EXPECT_EQ("ResolutionSlider", TopPage()->FocusedLayer()->name) << "the disabled buttons are passed";
                 driver.RunUntil(1300);
                 EXPECT_EQ(2, MENU_GetSliderValue("ResolutionSlider"));
                 EXPECT_EQ(u"1280x960x32", Text("ResolutionVal"));
                 EXPECT_TRUE(settings.resets.empty()) << "nothing applied before leaving";
                 driver.RunUntil(2100);
                 ASSERT_EQ("Apply?", BoxText());
                 driver.RunUntil(2500);
                 // Only the first reset is there at this point, so the new mode is already on
                 // screen while the player is asked about keeping it.
                 EXPECT_EQ((std::vector<std::string>{"1280x960"}), settings.resets);
                 ASSERT_EQ("Keep?", BoxText());
                 driver.RunUntil(3000);
                 EXPECT_EQ("", BoxText());
                 EXPECT_EQ("P_Options ", Stack());
                 EXPECT_EQ((std::vector<std::string>{"1280x960", "800x600"}), settings.resets);
                 EXPECT_TRUE(settings.GetVideoSettings() == before);
                 EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "TVMSBProfiles/Ann/Profile.DAT"));
             });
}

TEST_F(VideoPagesTest, TabsUnknownModesAndDiscardedGamma)
{
    InFolder(m_folder,
             [&]
             {
                 JournalVideoSettings& settings = EnterVideo();
                 // Written straight into the live settings while the page is open; the page is
                 // then closed and opened again so that it shows them.
                 settings.GetVideoSettings().width = 640;
                 settings.GetVideoSettings().height = 480;
                 settings.GetVideoSettings().fullScreen = 0;
                 // A windowed size that the adapter does not list.
                 APP_RequestCloseMenuPage(0, false);
                 Settle();
                 APP_RequestOpenMenuPage(1, 0);
                 Settle();
                 // The first visit shows the effects tab; the advanced page cannot be reached.
                 EXPECT_EQ(u"SpecialFX", Text("Item1_Label"));
                 EXPECT_TRUE(Shown("Item4_Choice1"));
                 EXPECT_FALSE(Shown("Item4_Choice3"));
                 EXPECT_TRUE(Shown("Basic"));
                 // The button of the tab being shown is disabled, while the other tab's button can
                 // be pressed.
                 EXPECT_FALSE(MENU_FindWidget("Effects")->IsEnabled());
                 EXPECT_FALSE(Shown("Advanced"));
                 EXPECT_EQ(u"NotSet", Text("ResolutionVal"));

                 Press("Basic");
                 EXPECT_EQ(u"Filtering", Text("Item1_Label"));
                 EXPECT_FALSE(Shown("Item2_Choice3"));
                 EXPECT_FALSE(Shown("Item3_Choice1"));
                 EXPECT_FALSE(Shown("Item4_Choice1"));
                 // Pressing "Basic" moves the focus to the button of the other tab.
                 EXPECT_EQ("Effects", TopPage()->FocusedLayer()->name);

                 // Leaving with the discard answer puts the old gamma back and resets the tab.
                 Slide("GammaSlider", 120);
                 Press("Back");
                 ASSERT_EQ("Apply?", BoxText());
                 // Drops the ramp that moving the slider to 120 sent, so that the journal holds
                 // only what the discard answer sends.
                 settings.ramps.clear();
                 // "OK" discards here, unlike the "Yes" that applies in the first test, so the
                 // journal gets one ramp of 100s and no reset.
                 Answer("OK");
                 EXPECT_EQ("P_Options ", Stack());
                 EXPECT_EQ((std::vector<std::array<std::int32_t, 3>>{{100, 100, 100}}), settings.ramps);
                 EXPECT_TRUE(settings.resets.empty());
                 APP_RequestOpenMenuPage(1, 0);
                 Settle();
                 EXPECT_EQ(u"SpecialFX", Text("Item1_Label"));
                 // Without a change "Back" closes at once, and the tab chosen stays for the next visit.
                 Press("Basic");
                 Press("Back");
                 EXPECT_EQ(0, APP_MessageBoxCount);
                 EXPECT_EQ("P_Options ", Stack());
                 APP_RequestOpenMenuPage(1, 0);
                 Settle();
                 EXPECT_EQ(u"Filtering", Text("Item1_Label"));
             });
}

TEST_F(VideoPagesTest, TheAdvancedPageNeverOffersTheThreeUnsupportedEffects)
{
    InFolder(m_folder,
             [&]
             {
                 EnterVideo();
                 // Page 4 is shown directly through the manager, since its button on the video
                 // page is not available.
                 manager->ShowPage(4, false, true);
                 for (const char* stem : {"XMen", "Predator", "PerPixelLighting"})
                 {
                     // Both halves of each pair are checked, for example "XMenOn" and "XMenOff",
                     // so the effect can be switched neither way.
                     EXPECT_FALSE(MENU_FindWidget((std::string(stem) + "On").c_str())->IsEnabled()) << stem;
                     EXPECT_FALSE(MENU_FindWidget((std::string(stem) + "Off").c_str())->IsEnabled()) << stem;
                 }
                 EXPECT_TRUE(MENU_FindWidget("PinchOn")->IsEnabled());
                 // The contrast to the loop: this pair is usable, and activating one half must
                 // check it and clear the other.
                 EXPECT_TRUE(MENU_FindWidget("PinchOff")->Activate());
                 EXPECT_TRUE(dynamic_cast<MenuToggleLayer&>(*MENU_FindWidget("PinchOff")).checked);
                 EXPECT_FALSE(dynamic_cast<MenuToggleLayer&>(*MENU_FindWidget("PinchOn")).checked);
             });
}

} // namespace videopages_test
