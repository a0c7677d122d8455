// The game's menu pages driven through the menu system: the demo packages, the real settings, input manager
// and profile storage in a temporary folder, and the interface object journaling the requests.
#pragma once

#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/gametexturestage.h"
#include "menu/game/menuimagetable.h"
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/imagecontent.h"
#include "menu/listcontent.h"
#include "menu/menupage.h"
#include "menu/menusystem.h"
#include "menu/textcontent.h"
#include "pc/app/commonmenuhandlers.h"
#include "pc/app/errorcode.h"
#include "pc/app/gameinput.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/menuhandlers.h"
#include "pc/app/menumanager.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/profiles.h"
#include "pc/app/savegames.h"
#include "pc/app/savemessages.h"
#include "pc/app/videostate.h"
#include "tests/pc/app/settings_child.h"
#include "tests/pc/app/settings_shell.h"
#include "tests/support/game_menu_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/profile_bytes.h"
#include "tests/support/save_bytes.h"
#include "tools/demo/demomenus.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr std::uint32_t kStartNewGame = 999;
inline constexpr std::uint32_t kQuitToMenu = 0;

// The local texts the pages and boxes read: each box text names its section.
inline const char* const kBoxSections[] = {
    "ProfileEmptyName", "ProfileInvalidName",   "ProfileAlreadyExists", "ProfileReservedName", "ProfileCreationFailed",
    "ConfirmQuit",      "ConfirmProfileDelete", "ProfileLoadError",     "ConfirmInGameQuit",   "ProfileDeletingFailed"};

class MenuPagesTest : public SettingsShellTest, public GameMenuWorld
{
protected:
    void SetUp() override
    {
        SettingsShellTest::SetUp();
        GameMenuWorld::Start();
        for (const char* section : kBoxSections)
        {
            m_local.Set(section, "Text", (std::string(section) + " %s").c_str());
            m_local.Set(section, "OK", "OK");
        }
        m_local.Set("P_CreateProfile", "Back", "Back");
        m_local.Set("P_CreateProfile", "Quit", "Quit");
        m_local.Set("P_MainMenu", "Version", "v1");
        APP_Shell().localSettings = &m_local;
        Document("TVM5Common.ZKM", tvm_tools::kDemoMenuCommon);
        Document("TVM5MainMenu.ZKM", tvm_tools::kDemoMenuMain);
        Document("TVM5InGameMenu.ZKM", tvm_tools::kDemoMenuInGame);
        APP_SetErrorCode(0);
        QuitRequested = 0;
        GamePaused = 0;
    }
    void TearDown() override
    {
        APP_Shell().localSettings = nullptr;
        GameMenuWorld::Stop();
        SettingsShellTest::TearDown();
    }

    // The manager's start (registrations, packages, profile list) and the first page the interface opens.
    void Open(int32_t message)
    {
        manager->Start();
        APP_HandleMenuMessage(message, 0);
        Settle();
    }
    // In game (message 5): frames until the pause menu is over the pre-in-game page.
    void OpenPauseMenu()
    {
        TIM_Clock.frameTime = 0.1f;
        Open(5);
        for (int i = 0; i < 40 && Stack() != "P_PreInGameMenu P_InGameMenu "; ++i)
            Frames(1);
        ASSERT_EQ("P_PreInGameMenu P_InGameMenu ", Stack());
    }
    // Frames until no page request is pending and the fade is up.
    void Settle()
    {
        for (int i = 0; i < 40 && APP_IsMenuTransitionActive(); ++i)
            Frames(1);
    }
    void Key(int32_t code, int32_t character = 0)
    {
        const MenuKeyEvent event{code, character};
        system->PageStack().OnKeyDown(event);
        system->PageStack().OnKeyUp(event);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(MENU_KEY_CHAR, c);
    }
    // Activates the named widget of the top page as a click would.
    void Press(const char* name)
    {
        MenuControlLayer* widget = MENU_FindWidget(name);
        ASSERT_NE(nullptr, widget) << name;
        widget->Activate();
        Settle();
    }
    void SetNameField(const std::u16string& text)
    {
        auto& field = dynamic_cast<EditBoxContent&>(TopPage()->FindLayer("ProfileName")->Content());
        field.SetText(text);
    }
    std::u16string NameField() const
    {
        return dynamic_cast<EditBoxContent&>(TopPage()->FindLayer("ProfileName")->Content()).text;
    }
    // The profiles' files, then the interface's first page.
    void OpenOverProfiles(const TempDir& folder, std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            CreateProfileFile(folder, name);
        Open(4);
    }
    ListContent& ProfileList() const
    {
        return dynamic_cast<ListContent&>(TopPage()->FindLayer("ProfileList")->Content());
    }
    // The plays of the sound event of the editor id since the last look.
    static int SoundsPlayed(std::uint32_t editorId)
    {
        char event[16];
        std::snprintf(event, sizeof event, " %#x ", EventOf(editorId));
        int count = 0;
        for (const std::string& call : SNDG_TakeGlueCalls())
        {
            if (call.rfind("PlayEvent ", 0) == 0 && call.find(event) != std::string::npos)
                ++count;
        }
        return count;
    }
    // The text of the box on top, or "" without one.
    static std::string BoxText()
    {
        return APP_MessageBoxCount > 0 ? APP_MessageBoxes[APP_MessageBoxCount - 1].text : "";
    }
    // Answers the box on top through its page's button.
    void Answer(const char* button)
    {
        Press(button);
        Frames(2);
        Settle();
    }
    // The requests posted to the menu interface object: {id, parameter}.
    std::vector<std::pair<std::int32_t, std::int32_t>> Requests()
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> requests;
        for (OBJ_GameObject* object : {m_menuObject, m_inGameObject})
        {
            for (const AI_Message& message : TakeMessages(object))
                requests.emplace_back(message.i1, message.i2);
        }
        return requests;
    }
    // The difficulties of the new games requested.
    std::vector<std::int32_t> StartRequests()
    {
        std::vector<std::int32_t> difficulties;
        for (const auto& [id, parameter] : Requests())
        {
            if (static_cast<std::uint32_t>(id) == kStartNewGame)
                difficulties.push_back(parameter);
        }
        return difficulties;
    }
    // The place whose picture the load page's thumbnail shows, or 0 when it shows none.
    int32_t ThumbnailPlace() const
    {
        const MenuLayer* layer = TopPage()->FindLayer("Load Thumb");
        if (!layer || !layer->visible)
            return 0;
        const auto& stage =
            dynamic_cast<const GameTextureStage&>(*dynamic_cast<const ImageContent&>(layer->Content()).material);
        return stage.imageIndex - MENU_FindImageIndex("SaveThumb01") + 1;
    }
    // Runs the body in a child whose current folder is the test's own: the profile and log folders are
    // taken from the first current folder seen.
    void InTemp(const std::function<void()>& body) { InFolder(m_folder, body); }
    // Ann is the current profile; the options hub is open on the main menu.
    void Enter(const TempDir& folder, int32_t page)
    {
        CreateProfileFile(folder, u"Ann");
        PROF_RefreshProfileList();
        ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
        manager->Start();
        manager->ShowPage(3, false, true);
        APP_RequestOpenMenuPage(page, 0);
        Settle();
    }
    // The music volume that Ann's profile file holds.
    static float StoredMusic(const TempDir& folder)
    {
        GameSettingsMgr& settings = *APP_GetSettingsManager();
        const float now = settings.GetVolume(0);
        EXPECT_TRUE(PCHD_LoadProfileFile((folder.Path() / "TVMSBProfiles/Ann/Profile.DAT").c_str(), PCHD_CHUNK_AUDIO));
        const float stored = settings.GetVolume(0);
        settings.SetVolume(0, now);
        return stored;
    }
    void CreateProfileFile(const TempDir& folder, const char16_t* name)
    {
        std::string folderName;
        for (const char16_t* c = name; *c != 0; ++c)
        {
            folderName += static_cast<char>(*c);
        }
        std::filesystem::create_directories(folder.Path() / "TVMSBProfiles" / folderName);
        ASSERT_EQ(0, PCHD_CreateNewProfile(name));
    }

    PCLocalSettings m_local;
    TempDir m_folder;
};
