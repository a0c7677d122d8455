// The menus' scenarios played as the player plays them: each row is an input script run by the frame driver
// from the first page that the interface's message opens, with what must hold at given times (the stacked
// pages, the box on top, the requests posted, the files) and the log lines of the whole run.
#include "tests/pc/app/menupages_fixture.h"
#include "tests/support/menu_frame_driver.h"

#include "platform/files.h"

#include <functional>
#include <memory>
#include <optional>

namespace
{
using Requested = std::vector<std::pair<std::int32_t, std::int32_t>>;
const std::string kAnnFile = "TVMSBProfiles/Ann/Profile.DAT";

class MenuScenariosTest : public MenuPagesTest
{
protected:
    // What holds once the driver's clock reaches `at` milliseconds.
    struct Expect
    {
        std::uint64_t at;
        std::string stack;
        std::string box;
        // The requests of the given ids posted since the check before; unset: not checked.
        std::optional<Requested> requests = std::nullopt;
        std::function<void()> more = nullptr;
    };
    struct Scenario
    {
        const char* name;
        // Runs before the manager starts, in the scenario's folder.
        std::function<void()> before;
        std::int32_t message;
        std::string script;
        std::vector<Expect> expects;
        std::vector<std::string> logLines;
    };

    // Request ids the rows look at; the main menu re-posts the settings each time it shows.
    static bool Watched(std::int32_t id)
    {
        return id == static_cast<std::int32_t>(kStartNewGame) || id == 20 || id == 21 || id == 0;
    }

    void Play(const Scenario& scenario)
    {
        SCOPED_TRACE(scenario.name);
        const TempDir folder;
        m_scenarioFolder = &folder;
        InFolder(folder,
                 [&]
                 {
                     if (scenario.before)
                         scenario.before();
                     const std::string log = LogLinesOf(
                         [&]
                         {
                             m_driver = std::make_unique<MenuFrameDriver>(scenario.script, true);
                             ASSERT_TRUE(m_driver->Started());
                             manager->Start();
                             APP_HandleMenuMessage(scenario.message, 0);
                             Requests();
                             for (const Expect& expect : scenario.expects)
                             {
                                 m_driver->RunUntil(expect.at);
                                 SCOPED_TRACE(std::to_string(expect.at) + " ms");
                                 EXPECT_EQ(expect.stack, Stack());
                                 EXPECT_EQ(expect.box, BoxText());
                                 Requested watched;
                                 for (const auto& request : Requests())
                                 {
                                     if (Watched(request.first))
                                         watched.push_back(request);
                                 }
                                 if (expect.requests)
                                     EXPECT_EQ(*expect.requests, watched);
                                 if (expect.more)
                                     expect.more();
                             }
                             m_driver.reset();
                         });
                     for (const std::string& line : scenario.logLines)
                         EXPECT_NE(std::string::npos, log.find(line)) << line;
                 });
        m_scenarioFolder = nullptr;
    }

    const TempDir& Folder() const { return *m_scenarioFolder; }
    bool Exists(const std::string& path) const { return std::filesystem::exists(Folder().Path() / path); }
    std::string Focused() const
    {
        const MenuLayer* focused = TopPage() ? TopPage()->FocusedLayer() : nullptr;
        return focused ? focused->name : "";
    }
    static std::u16string CurrentProfile()
    {
        return PROF_GetCurrentProfile() ? PROF_GetCurrentProfile()->name : u"";
    }
    // The chunk types of a profile file, each checked against its header.
    std::vector<std::uint32_t> ChunkTypes(const std::string& path) const
    {
        const std::string bytes = Folder().Read(path);
        std::vector<std::uint32_t> types;
        const auto word = [&](std::size_t at)
        {
            std::uint32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
            return value;
        };
        if (bytes.compare(0, 4, "TVM4") != 0)
            return types;
        for (std::size_t at = 26; at + PCHD_CHUNK_HEADER_SIZE <= bytes.size();)
        {
            const std::uint32_t size = word(at + 4);
            if (at + PCHD_CHUNK_HEADER_SIZE + size > bytes.size() ||
                ProfileCheck(bytes.substr(at + PCHD_CHUNK_HEADER_SIZE, size)) != word(at + 8))
                return {0};
            types.push_back(word(at));
            at += PCHD_CHUNK_HEADER_SIZE + size;
        }
        return types;
    }

    ListContent& ProfileList() const
    {
        return dynamic_cast<ListContent&>(TopPage()->FindLayer("ProfileList")->Content());
    }

    int32_t LoadRow() const
    {
        return dynamic_cast<ListContent&>(TopPage()->FindLayer("SaveLoadList")->Content()).selectedRow;
    }

    std::unique_ptr<MenuFrameDriver> m_driver;
    const TempDir* m_scenarioFolder = nullptr;
};

TEST_F(MenuScenariosTest, TheMenusPlayedByScriptedInput)
{
    const Scenario scenarios[] = {
        {"M1 the first profile",
         nullptr,
         4,
         "@300 key down LSHIFT; @317 key press B; @351 key up LSHIFT; @400 type ob1; @600 key press RETURN",
         {{200, "P_CreateProfile ", ""},
          {1500, "P_MainMenu ", "", Requested{},
           [&]
           {
               EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 4, 8, 16}),
                         ChunkTypes("TVMSBProfiles/Bob1/Profile.DAT"));
               EXPECT_EQ(u"Bob1", CurrentProfile());
               EXPECT_FALSE(MENU_FindWidget("LoadGame")->IsEnabled());
               EXPECT_EQ("NewGame", Focused());
           }}},
         {}},
        {"M2 refused names",
         [&] { CreateProfileFile(Folder(), u"bob1"); },
         4,
         "@1000 key press DOWN; @1100 key press DOWN; @1200 key press RETURN; "
         "@2500 key press RETURN; @3000 key press RETURN; "
         "@4000 key press RETURN; @4500 key press RETURN; "
         "@5100 key press BACK; @5120 key press BACK; @5140 key press BACK; @5160 key press BACK; "
         "@5200 type bob1; @5500 key press RETURN; @6000 key press RETURN; "
         "@7100 key press BACK; @7120 key press BACK; @7140 key press BACK; @7160 key press BACK; "
         "@7200 key down LSHIFT; @7210 type con; @7350 key up LSHIFT; @7500 key press RETURN; "
         "@8000 key press RETURN; @9000 key press RETURN; @9500 key press RETURN",
         {{2300, "P_CreateProfile ", ""},
          {2800, "P_CreateProfile P_MessageBox ", "ProfileEmptyName %s"},
          {3900, "P_CreateProfile ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(u"", NameField());
               // The keyboard types letters and digits only: the refused character is put in the field.
               SetNameField(u"Bo_b");
           }},
          {4300, "P_CreateProfile P_MessageBox ", "ProfileInvalidName %s"},
          {5000, "P_CreateProfile ", "", std::nullopt, [&] { EXPECT_EQ(u"Bo_b", NameField()); }},
          {5800, "P_CreateProfile P_MessageBox ", "ProfileAlreadyExists bob1"},
          {7000, "P_CreateProfile ", "", std::nullopt, [&] { EXPECT_EQ(u"bob1", NameField()); }},
          {7450, "P_CreateProfile ", "", std::nullopt,
           [&]
           {
               // The system refuses a device name as a folder.
               PLAT_FailNextCreate(ERROR_INVALID_NAME);
           }},
          {7800, "P_CreateProfile P_MessageBox ", "ProfileReservedName CON"},
          {8900, "P_CreateProfile ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(u"CON", NameField());
               EXPECT_FALSE(Exists("TVMSBProfiles/CON"));
               SetNameField(u"Zed");
               PLAT_FailWritesAfter(0);
           }},
          {9300, "P_CreateProfile P_MessageBox ", "ProfileCreationFailed %s", std::nullopt,
           [&]
           {
               PLAT_FailWritesAfter(-1);
               EXPECT_FALSE(Exists("TVMSBProfiles/Zed"));
           }},
          {10500, "P_CreateProfile ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(u"Zed", NameField());
               EXPECT_EQ(1u, PROF_GetProfileCount());
           }}},
         {}},
        {"M3 choosing and deleting profiles",
         [&]
         {
             CreateProfileFile(Folder(), u"Ann");
             CreateProfileFile(Folder(), u"Bob");
         },
         4,
         "@1000 key press DOWN; @1200 key press RETURN; "
         "@2500 key press DOWN; @2600 key press DOWN; @2700 key press DOWN; @2800 key press DOWN; "
         "@2900 key press RETURN; "
         "@4300 key press DOWN; @4400 key press DOWN; @4500 key press DOWN; @4600 key press RETURN; "
         "@4800 key press RETURN; "
         "@5900 key press DOWN; @6000 key press DOWN; @6100 key press DOWN; @6200 key press DOWN; "
         "@6300 key press RETURN; @6500 key press RETURN; "
         "@7100 key press DOWN; @7200 key press DOWN; @7400 key press RETURN; "
         "@7600 key press UP; @7700 key press RETURN",
         {{200, "P_ProfileMenu ", ""},
          {2300, "P_MainMenu ", "", std::nullopt, [&] { EXPECT_EQ(u"Bob", CurrentProfile()); }},
          {4200, "P_ProfileMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(u"", CurrentProfile());
               EXPECT_EQ(1, ProfileList().selectedRow);
           }},
          {4700, "P_ProfileMenu P_MessageBox ", "ConfirmProfileDelete Bob"},
          {5800, "P_ProfileMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_FALSE(Exists("TVMSBProfiles/Bob"));
               EXPECT_EQ(1u, ProfileList().rows.size());
           }},
          {6400, "P_ProfileMenu P_MessageBox ", "ConfirmQuit %s"},
          {7000, "P_ProfileMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(1u, ProfileList().rows.size());
               EXPECT_EQ(0, QuitRequested);
           }},
          {7500, "P_ProfileMenu P_MessageBox ", "ConfirmProfileDelete Ann"},
          {9000, "P_CreateProfile ", "", std::nullopt,
           [&]
           {
               EXPECT_FALSE(Exists("TVMSBProfiles/Ann"));
               EXPECT_EQ(0u, PROF_GetProfileCount());
           }}},
         {}},
        {"M4 a damaged profile",
         [&]
         {
             CreateProfileFile(Folder(), u"Ann");
             std::string damaged = Folder().Read(kAnnFile);
             damaged[damaged.size() - 3] ^= 0x01;
             Folder().Write(kAnnFile, damaged);
         },
         4,
         "@1000 key press RETURN; @1400 key press RETURN",
         {{1200, "P_ProfileMenu P_MessageBox ", "ProfileLoadError %s", std::nullopt,
           [&]
           {
               EXPECT_TRUE(PCHD_LoadProfileFile((Folder().Path() / kAnnFile).c_str(), PCHD_MASK_ALL));
               EXPECT_EQ(u"", CurrentProfile());
           }},
          {2500, "P_ProfileMenu ", "", std::nullopt, [&] { EXPECT_EQ(u"", CurrentProfile()); }}},
         {"[Error] Profile load failed -> using default options\n"}},
        {"M8 the save point",
         [&]
         {
             CreateProfileFile(Folder(), u"Ann");
             for (int n = 0; n < 2; ++n)
             {
                 SaveFileFields fields;
                 const std::uint16_t time[8] = {2004, 2, 3, static_cast<std::uint16_t>(3 + n), 9, 5, 0, 0};
                 std::copy(std::begin(time), std::end(time), std::begin(fields.time));
                 Folder().Write("TVMSBProfiles/Ann/Save" + std::to_string(n) + ".SAV",
                                SaveFileBytes(fields, PatternedSaveData(PCHD_SAVE_DATA_SIZE, 0)));
             }
             m_local.Set("SaveOverwriteConfirm", "Text", "Overwrite?");
             PROF_RefreshProfileList();
             PROF_SelectProfile(u"Ann");
             manager->inGame = true;
         },
         7,
         "@1000 key press RETURN; @2500 key press DOWN; @2600 key press DOWN; @2800 key press RETURN; "
         "@3000 key press UP; @3100 key press RETURN",
         {{900, "P_SaveGame ", ""},
          {1500, "", "", Requested{{20, -1}},
           [&]
           {
               EXPECT_TRUE(manager->saveRequested);
               manager->inGame = true;
               APP_HandleMenuMessage(7, 0);
           }},
          {2400, "P_SaveGame ", ""},
          {2900, "P_SaveGame P_MessageBox ", "Overwrite?"},
          {3600, "", "", Requested{{20, 0}}}},
         {}},
        {"M9 the load page scrolled by a held key",
         [&]
         {
             CreateProfileFile(Folder(), u"Ann");
             for (int n = 0; n < 8; ++n)
             {
                 SaveFileFields fields;
                 fields.place = n + 1;
                 const std::uint16_t time[8] = {2004, 12, 3, 1, 10, 20, static_cast<std::uint16_t>(n), 0};
                 std::copy(std::begin(time), std::end(time), std::begin(fields.time));
                 Folder().Write("TVMSBProfiles/Ann/Save" + std::to_string(n) + ".SAV",
                                SaveFileBytes(fields, PatternedSaveData(PCHD_SAVE_DATA_SIZE, 0)));
             }
             PROF_RefreshProfileList();
             PROF_SelectProfile(u"Ann");
             manager->profileLoaded = true;
         },
         4,
         "@1000 key press RETURN; @2500 key down DOWN; @3300 key up DOWN; @3600 key press RETURN",
         {{900, "P_MainMenu ", "", std::nullopt, [&] { EXPECT_EQ("LoadGame", Focused()); }},
          {2400, "P_MainMenu P_LoadSavedGame ", "", std::nullopt, [&] { EXPECT_EQ(0, LoadRow()); }},
          // Down at once, again 0.4 s later, then every 0.15 s while held: the frames where the row moves.
          {2490, "P_MainMenu P_LoadSavedGame ", "", std::nullopt,
           [&]
           {
               std::string moves;
               for (int32_t row = LoadRow(); m_driver->Now() < 3500;)
               {
                   m_driver->Frames(1);
                   if (LoadRow() != row)
                   {
                       row = LoadRow();
                       moves += std::to_string(m_driver->Now()) + " ";
                   }
               }
               // Pressed in the frame of 2516 ms, which counts its own frame time.
               EXPECT_EQ("2516 2907 3060 3213 ", moves);
               EXPECT_EQ(4, LoadRow());
           }},
          // The newest save is row 0: row 4 is the fourth file.
          {4800, "", "", Requested{{21, 3}}, [&] { EXPECT_TRUE(manager->loadRequested); }}},
         {}},
        {"M10 the pause menu, resuming and quitting to the main menu",
         nullptr,
         5,
         "@2000 key press ESCAPE; "
         "@5000 key press DOWN; @5100 key press DOWN; @5200 key press DOWN; "
         "@5400 key press RETURN; @5600 key press UP; @5700 key press RETURN",
         {{100, "P_PreInGameMenu ", "", std::nullopt, [&] { EXPECT_TRUE(manager->inGame); }},
          {900, "P_PreInGameMenu P_InGameMenu ", "", std::nullopt, [&] { EXPECT_EQ(1, GamePaused); }},
          {1900, "P_PreInGameMenu P_InGameMenu ", "", std::nullopt, [&] { EXPECT_EQ(1, GamePaused); }},
          {2100, "", "", Requested{},
           [&]
           {
               EXPECT_EQ(0, GamePaused);
               EXPECT_FALSE(manager->inGame);
               APP_HandleMenuMessage(5, 0);
           }},
          {4900, "P_PreInGameMenu P_InGameMenu ", ""},
          {5500, "P_PreInGameMenu P_InGameMenu P_MessageBox ", "ConfirmInGameQuit %s"},
          {6600, "P_PreInGameMenu P_InGameMenu ", "", Requested{}},
          {6800, "", "", Requested{{kQuitToMenu, 0x0E00016C}}}},
         {}},
    };
    for (const Scenario& scenario : scenarios)
        Play(scenario);
}
} // namespace
