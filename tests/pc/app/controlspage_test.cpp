// The controls page driven by scripted input through the frame driver: captures, the replace question, the
// game-pad view, the table's scrolling and the profile saved on leaving.
#include "menu/buttoninstcontent.h"
#include "pc/app/controlspage.h"
#include "tests/pc/app/menupages_fixture.h"
#include "tests/pc/app/option_pages_setup.h"
#include "tests/support/menu_frame_driver.h"

#include <memory>

namespace controlspage_test
{
class ControlsPageTest : public MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        SetControlsTexts(m_local);
    }
    // Starts the input over the script, then opens the controls page over the options hub for Ann.
    void EnterControls(const std::string& script)
    {
        driver = std::make_unique<MenuFrameDriver>(script);
        ASSERT_TRUE(driver->Started());
        Enter(m_folder, 2);
        ASSERT_EQ("P_Options P_ControlsMenu ", Stack());
    }
    static std::u16string Text(const char* label)
    {
        return dynamic_cast<TextContent&>(g_ZelMenuManager->GetTopPage()->FindLayer(label)->Content()).string;
    }
    void TearDown() override
    {
        driver.reset();
        MenuPagesTest::TearDown();
    }

    std::unique_ptr<MenuFrameDriver> driver;
};

TEST_F(ControlsPageTest, CapturesMoveClearAndWriteBindingsAndLeavingSavesThem)
{
    InFolder(m_folder,
             [&]
             {
                 EnterControls("pad attach buttons=16; "
                               "@500 key press RETURN; @700 key press SPACE; "
                               "@1500 key press RETURN; @1700 key press W; "
                               "@2500 key press RETURN; @2700 key press ESCAPE; "
                               "@3500 key press RETURN; @3700 key press BACK; "
                               "@4500 key press RETURN; @4700 pad0 down 15; @4800 pad0 up 15");
                 EXPECT_TRUE(dynamic_cast<MenuToggleLayer&>(*MENU_FindWidget("Key_1_1")).checked);
                 // Action 6 is the tenth of the table: the fifth row after six steps down.
                 for (int i = 0; i < 6; ++i)
                     Press("ActionDown");
                 EXPECT_EQ(u"A6", Text("Action_5"));
                 ASSERT_EQ("0:19", Binding(6, 0));
                 ASSERT_EQ("0:57", Binding(0, 0));

                 // Space belongs to action 0: the question names the key and both actions; Yes moves it.
                 MENU_SelectWidget("Key_5_1");
                 driver->RunUntil(600);
                 EXPECT_EQ(u"_", Caption("Key_5_1"));
                 driver->RunUntil(800);
                 ASSERT_EQ("[Space] A0 A6", BoxText());
                 Answer("Yes");
                 EXPECT_EQ("0:57", Binding(6, 0));
                 EXPECT_EQ("-", Binding(0, 0));
                 EXPECT_EQ(u"[Space]", Caption("Key_5_1"));

                 // W belongs to action 39: No leaves both as they were.
                 MENU_SelectWidget("Key_5_2");
                 driver->RunUntil(1800);
                 ASSERT_EQ("[W] A39 A6", BoxText());
                 Answer("No");
                 EXPECT_EQ("0:54", Binding(6, 1));
                 EXPECT_EQ("0:17", Binding(39, 0));

                 // Escape cancels the capture; Backspace clears the slot.
                 MENU_SelectWidget("Key_5_1");
                 driver->RunUntil(2800);
                 EXPECT_EQ("", BoxText());
                 EXPECT_EQ("0:57", Binding(6, 0));
                 EXPECT_EQ(u"[Space]", Caption("Key_5_1"));
                 MENU_SelectWidget("Key_5_1");
                 driver->RunUntil(3800);
                 EXPECT_EQ("-", Binding(6, 0));
                 EXPECT_EQ(u" ", Caption("Key_5_1"));

                 // The pad view: one column, captures into slot 2.
                 Press("Gamepad");
                 EXPECT_EQ(u"Pad", Text("Title"));
                 EXPECT_EQ(0, MENU_FindWidget("Key_5_2")->visible);
                 EXPECT_EQ(0, TopPage()->FindLayer("BlackRectangle3")->visible);
                 EXPECT_FALSE(MENU_FindWidget("Gamepad")->IsEnabled());
                 MENU_SelectWidget("Key_5_1");
                 driver->RunUntil(4900);
                 EXPECT_EQ("2:15", Binding(6, 2));
                 EXPECT_EQ("", BoxText());

                 // Leaving after the changes asks; Yes saves the profile.
                 Press("Back");
                 ASSERT_EQ("Keep?", BoxText());
                 Answer("Yes");
                 EXPECT_EQ("P_Options ", Stack());
                 g_InputManager.ClearBinding(2, 6);
                 g_InputManager.SetBinding(0, 6, 0, 19);
                 ASSERT_TRUE(PCHD_LoadProfileFile((m_folder.Path() / "TVMSBProfiles/Ann/Profile.DAT").c_str(),
                                                  PCHD_CHUNK_INPUT));
                 EXPECT_EQ("-", Binding(6, 0));
                 EXPECT_EQ("2:15", Binding(6, 2));
                 EXPECT_EQ("-", Binding(0, 0));
             });
}

TEST_F(ControlsPageTest, HoldingTheArrowScrollsTheEndStopsAndAPairedActionTakesTheOppositeInput)
{
    InFolder(m_folder,
             [&]
             {
                 EnterControls("pad attach axes=6; @500 mouse down 0; @1200 mouse up 0; "
                               "@3000 key press RETURN; @3200 pad0 axis ry -20000");
                 // The pointer on "ActionDown"; the table's first row, frame by frame.
                 system->PageStack().SetCursorPosition({100, 335});
                 std::string steps;
                 std::u16string shown = Text("Action_1");
                 while (driver->Now() < 1400)
                 {
                     driver->Frames(1);
                     if (Text("Action_1") != shown)
                     {
                         shown = Text("Action_1");
                         steps += std::to_string(driver->Now()) + " ";
                     }
                 }
                 // Pressed in the frame of 510 ms: 0.4 s later, then every 0.15 s, until the release at 1207
                 // ms, whose click steps once more.
                 EXPECT_EQ("901 1054 1207 ", steps);
                 EXPECT_EQ(u"A38", Text("Action_1"));

                 for (int i = 0; i < 20; ++i)
                     Press("ActionDown");
                 EXPECT_EQ(u"A42", Text("Action_1"));
                 EXPECT_EQ(u"A13", Text("Action_5"));
                 EXPECT_FALSE(MENU_FindWidget("ActionDown")->IsEnabled());
                 EXPECT_TRUE(MENU_FindWidget("ActionUp")->IsEnabled());

                 // Action 12 on the second row; the pad's axis has an opposite, which action 14 takes.
                 Press("Gamepad");
                 MENU_SelectWidget("Key_2_1");
                 driver->RunUntil(3300);
                 EXPECT_EQ("", BoxText());
                 EXPECT_EQ("2:40", Binding(12, 2));
                 EXPECT_EQ("2:41", Binding(14, 2));
                 EXPECT_EQ("-", Binding(12, 0));
             });
}

TEST_F(ControlsPageTest, TheDefaultsComeBackOnlyWithYesAndAreSavedAtOnce)
{
    InFolder(m_folder,
             [&]
             {
                 EnterControls("");
                 g_InputManager.SetBinding(0, 6, 0, 30);
                 const std::filesystem::path profile = m_folder.Path() / "TVMSBProfiles/Ann/Profile.DAT";
                 std::filesystem::remove(profile);
                 Press("DefaultSettings");
                 ASSERT_EQ("Defaults?", BoxText());
                 Answer("No");
                 EXPECT_EQ("0:30", Binding(6, 0));
                 EXPECT_FALSE(std::filesystem::exists(profile));
                 Press("DefaultSettings");
                 Answer("Yes");
                 EXPECT_EQ("0:19", Binding(6, 0));
                 EXPECT_EQ("0:57", Binding(0, 0));
                 EXPECT_TRUE(std::filesystem::exists(profile));
                 EXPECT_EQ("P_Options P_ControlsMenu ", Stack());
                 // The defaults are the backup now: leaving asks nothing.
                 Press("Back");
                 EXPECT_EQ(0, APP_MessageBoxCount);
                 EXPECT_EQ("P_Options ", Stack());
             });
}

} // namespace controlspage_test
