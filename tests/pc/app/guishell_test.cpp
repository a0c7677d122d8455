// What the interface natives ask of the real shell: whether a menu page is open, the packed settings word
// of the current profile and the profile's mirror of the AI flag set.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aisave.h"
#include "engine/world/shellhooks.h"
#include "menu/game/gamemenusystem.h"
#include "menu/menusystem.h"
#include "pc/app/enginehooks.h"
#include "pc/app/gamesettings.h"
#include "pc/app/menumanager.h"
#include "pc/app/shellstate.h"
#include "tests/support/folder_child.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/menu/menuwriter.h"

#include <gtest/gtest.h>

namespace guishell_test
{
class GuiShellTest : public ::testing::Test
{
protected:
    void SetUp() override { APP_InstallEngineHooks(); }
    void TearDown() override
    {
        delete APP_Shell().settings;
        APP_Shell().settings = nullptr;
        for (int word = 0; word < 4; ++word)
        {
            AI_Save_ClearFlagWord(word);
        }
        AI_SetShellHooks({});
        ENG_SetShellHooks({});
    }
};

TEST_F(GuiShellTest, PackedSettingsAndTheFlagMirrorUseTheCurrentSettings)
{
    // Without a settings manager: 0, and the mirror writes nowhere.
    EXPECT_EQ(AI_Gui_GetPackedSettings(), 0);
    AI_Save_OrFlagWord(1, 0x80000001u);
    AI_Save_MirrorFlagWords();

    APP_Shell().settings = new GameSettingsMgr;
    GameSettingsMgr& settings = *APP_Shell().settings;
    settings.SetHintFrequency(3);
    settings.SetVolume(0, 1.0f);
    EXPECT_EQ(static_cast<std::uint32_t>(AI_Gui_GetPackedSettings()), settings.PackOptionsWord(0));
    EXPECT_EQ(AI_Gui_GetPackedSettings() & 3, 3);

    settings.SetFeatures(3, 0xDEADBEEFu);
    AI_Save_OrFlagWord(2, 0x40u);
    AI_Save_MirrorFlagWords();
    EXPECT_EQ(settings.GetFeatures(0), 0u);
    EXPECT_EQ(settings.GetFeatures(1), 0x80000001u);
    EXPECT_EQ(settings.GetFeatures(2), 0x40u);
    EXPECT_EQ(settings.GetFeatures(3), 0u) << "the whole set is copied";
}

TEST_F(GuiShellTest, TheMenuOpenQueryFollowsTheMenuStack)
{
    // In a child in a folder of its own: the package reader reads the shell's folder, once a process.
    const TempDir folder;
    ExpectPassesInFolder(folder.Path(),
                         [&]
                         {
                             EXPECT_EQ(AI_Gui_IsMenuOpen(), 0) << "no menu system";
                             std::map<std::string, std::string> files;
                             files["Menu\\TVM5MainMenu.ZKM"] = tvm_tools::WriteMenuDocument(
                                 "package Main 5.0\narea PAGE P_MainMenu 10\nlayer BUTTONINST Only\nlink LINK X Look\n"
                                 "keyframe 0 None\nvalue POSITION \"10 10\"\n");
                             MENU_SetSystem(new GameMenuSystem());
                             MENU_SetFileSystem(new MemoryFileSystem(files));
                             {
                                 ZelMenu_Manager manager;
                                 EXPECT_EQ(AI_Gui_IsMenuOpen(), 0);
                                 manager.ShowPage(7, false, true);
                                 EXPECT_EQ(AI_Gui_IsMenuOpen(), 1);
                                 manager.CloseAllPages();
                                 EXPECT_EQ(AI_Gui_IsMenuOpen(), 0);
                             }
                             MENU_ReleaseSystem();
                         });
}

} // namespace guishell_test
