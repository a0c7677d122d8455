// The menus' scenarios played as the player plays them: each row is an input script run by the frame driver
// from the first page that the interface's message opens, with what must hold at given times (the stacked
// pages, the box on top, the requests posted, the files) and the log lines of the whole run.
#include "tests/pc/app/menupages_fixture.h"
#include "tests/pc/app/option_pages_setup.h"
#include "tests/support/input_fixture.h"
#include "tests/support/menu_frame_driver.h"

#include "engine/ai/natives/aisave.h"
#include "pc/app/profilepages.h"
#include "pc/app/shellstate.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace menuscenarios_test
{
using Requested = std::vector<std::pair<std::int32_t, std::int32_t>>;
const std::string kAnnFile = "TVMSBProfiles/Ann/Profile.DAT";

// A new profile as the file format gives it: the five chunks of the default settings in type order (the
// default bindings with the three-button mouse and no pad; the video preset of rating 4 applied to the
// device, 1024 x 768 with every level 2, whose effects are the record's defaults; the audio and game
// defaults; no progress flags). The video chunk carries the machine's shadows option.
std::string NewProfileBytes(const std::u16string& name, std::uint32_t shadowsOption)
{
    std::int32_t video[30];
    DefaultVideoFields(video);
    video[0] = 1024;
    video[1] = 768;
    return ProfileFileBytes(name,
                            {{1, InputChunkBytes(257, DefaultKeyboardRecords(true), 0.44f, 1.0f)},
                             {2, ChunkBodyBytes(261, VideoChunkWords261(video, shadowsOption))},
                             {4, ChunkBodyBytes(256, {FloatWord(1.0f), FloatWord(1.0f), FloatWord(1.0f), 1, 1, 0})},
                             {8, ChunkBodyBytes(258, {1, 1, 2, 1, 1, 1})},
                             {16, ChunkBodyBytes(256, {0, 0, 0, 0})}});
}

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
                                 {
                                     EXPECT_EQ(*expect.requests, watched);
                                 }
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
    static std::u16string CurrentProfile() { return PROF_GetCurrentProfile() ? PROF_GetCurrentProfile()->name : u""; }
    // A key pressed count times, one press every step milliseconds from the given time.
    static std::string Presses(const char* key, std::uint64_t from, int count, std::uint64_t step = 34)
    {
        std::string script;
        for (int i = 0; i < count; ++i)
            script += "@" + std::to_string(from + step * i) + " key press " + key + "; ";
        return script;
    }
    // Ann's profile chosen: the interface's message 4 then opens the main menu.
    void AnnChosen()
    {
        CreateProfileFile(Folder(), u"Ann");
        PROF_RefreshProfileList();
        PROF_SelectProfile(u"Ann");
        manager->profileLoaded = true;
    }

    std::size_t SaveRows() const
    {
        return dynamic_cast<ListContent&>(TopPage()->FindLayer("SaveList")->Content()).rows.size();
    }

    int32_t LoadRow() const
    {
        return dynamic_cast<ListContent&>(TopPage()->FindLayer("SaveLoadList")->Content()).selectedRow;
    }

    // The selection sounds (menu sound 0) played since the last look.
    static int SelectionSounds() { return SoundsPlayed(0xE0006); }

    std::u16string Text(const char* label) const
    {
        return dynamic_cast<TextContent&>(TopPage()->FindLayer(label)->Content()).string;
    }
    bool ProfileSaved() const { return Exists("TVMSBProfiles/Ann/Profile.DAT"); }
    void RemoveProfileFile() const { std::filesystem::remove(Folder().Path() / "TVMSBProfiles/Ann/Profile.DAT"); }

    std::unique_ptr<MenuFrameDriver> m_driver;
    std::string m_annBytes;
    JournalVideoSettings* m_video = nullptr;
    GameVideoSettings m_videoBefore{};
    const TempDir* m_scenarioFolder = nullptr;
};

TEST_F(MenuScenariosTest, TheMenusPlayedByScriptedInput)
{
    const Scenario scenarios[] = {
        {"M1 the first profile",
         nullptr,
         4,
         "@300 type Bob1; @600 key press RETURN",
         {{200, "P_CreateProfile ", ""},
          {1500, "P_MainMenu ", "", Requested{},
           [&]
           {
               EXPECT_EQ(NewProfileBytes(u"Bob1", APP_GetSettingsManager()->GetHardwareOptions() >> 12 & 1),
                         Folder().Read("TVMSBProfiles/Bob1/Profile.DAT"));
               EXPECT_EQ(u"Bob1", CurrentProfile());
               EXPECT_FALSE(MENU_FindWidget("LoadGame")->IsEnabled());
               EXPECT_EQ("NewGame", Focused());
           }}},
         {}},
        {"M2 refused names",
         [&]
         {
             CreateProfileFile(Folder(), u"bob1");
             // A folder under the refused name: the name is refused before any lookup, so 60, not 61.
             CreateProfileFile(Folder(), u"Bo_b");
         },
         4,
         "@1000 key press DOWN; @1050 key press DOWN; @1100 key press DOWN; @1200 key press RETURN; "
         "@2500 key press RETURN; @3000 key press RETURN; "
         "@4000 key press RETURN; @4500 key press RETURN; "
         "@5100 key press BACK; @5120 key press BACK; @5140 key press BACK; @5160 key press BACK; "
         "@5200 type bob1; @5500 key press RETURN; @6000 key press RETURN; "
         "@7100 key press BACK; @7120 key press BACK; @7140 key press BACK; @7160 key press BACK; "
         "@7200 type CON; @7500 key press RETURN; "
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
               EXPECT_EQ(2u, PROF_GetProfileCount());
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
         "@7100 key press DOWN; @7200 key press DOWN; @7300 key press DOWN; @7400 key press RETURN; "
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
         // Chosen with Enter, the box closed; later (below) a profile that cannot be opened, its box closed;
         // then "Quit" and Yes.
         "@1000 key press RETURN; @1400 key press RETURN; @2700 key press RETURN; " + Presses("DOWN", 3500, 4, 100) +
             "@4000 key press RETURN; @4200 key press UP; @4400 key press RETURN",
         {{900, "P_ProfileMenu ", "", std::nullopt,
           [&]
           {
               // Progress from before and a run in safe mode: the damaged file's defaults replace the first,
               // and a load that failed leaves the second.
               AI_Save_OrFlagWord(1, 0x24);
               APP_GetSettingsManager()->SetFeatures(3, 0x81);
               APP_Shell().safeMode = 1;
           }},
          {1200, "P_ProfileMenu P_MessageBox ", "ProfileLoadError %s", std::nullopt,
           [&]
           {
               EXPECT_TRUE(PCHD_LoadProfileFile((Folder().Path() / kAnnFile).c_str(), PCHD_MASK_ALL));
               EXPECT_EQ(u"", CurrentProfile());
               for (int word = 0; word < AI_kFlagWords; ++word)
               {
                   EXPECT_EQ(0u, AI_Save_GetFlagWord(word)) << word;
                   EXPECT_EQ(0u, APP_GetSettingsManager()->GetFeatures(word)) << word;
               }
               EXPECT_EQ(1, APP_IsSafeMode());
           }},
          {2500, "P_ProfileMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(u"", CurrentProfile());
               // The file cannot be read (a folder stands in its place once the list is filled): the same
               // box, and nothing is written in its place.
               m_annBytes = Folder().Read(kAnnFile);
               std::filesystem::remove(Folder().Path() / kAnnFile);
               std::filesystem::create_directory(Folder().Path() / kAnnFile);
               MENU_LoadSelectedProfile();
           }},
          {2600, "P_ProfileMenu P_MessageBox ", "ProfileLoadError %s", std::nullopt,
           [&]
           {
               EXPECT_TRUE(std::filesystem::is_directory(Folder().Path() / kAnnFile));
               EXPECT_TRUE(std::filesystem::is_empty(Folder().Path() / kAnnFile));
               EXPECT_EQ(u"", CurrentProfile());
               std::filesystem::remove(Folder().Path() / kAnnFile);
               Folder().Write(kAnnFile, m_annBytes);
           }},
          {3300, "P_ProfileMenu ", "", std::nullopt, [&] { EXPECT_EQ("ProfileList", Focused()); }},
          // The arrow that leaves the list is released on "Select": more than 0.4 s later, the focus is still
          // where the arrows took it.
          {3950, "P_ProfileMenu ", "", std::nullopt, [&] { EXPECT_EQ("Quit", Focused()); }},
          {4100, "P_ProfileMenu P_MessageBox ", "ConfirmQuit %s", std::nullopt, [&] { EXPECT_EQ(0, QuitRequested); }},
          {5000, "", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(1, QuitRequested);
               EXPECT_EQ(1, APP_IsSafeMode());
               APP_Shell().safeMode = 0;
           }}},
         {"[Error] Profile load failed -> using default options\n"}},
        {"M5 the music volume kept with Yes and put back with No",
         [&]
         {
             AnnChosen();
             m_local.Set("SoundApplyConfirm", "Text", "Keep the sound?");
             m_local.Set("SoundApplyConfirm", "Cancel", "Cancel");
         },
         4,
         // Down past the disabled "LoadGame" to "Options", then "Sounds"; down to the music slider, Home, 37
         // steps right; up to "Back", up from the box's default (its second choice) to Yes. Again: three
         // steps right, "Back", the second choice.
         "@1000 key press DOWN; @1200 key press RETURN; @2400 key press DOWN; @2600 key press RETURN; "
         "@3800 key press DOWN; @4000 key press DOWN; @4200 key press HOME; " +
             Presses("RIGHT", 4300, 37) +
             "@5800 key press UP; @6000 key press UP; @6200 key press RETURN; @6500 key press UP; "
             "@6600 key press RETURN; @7800 key press DOWN; @8000 key press RETURN; @9200 key press DOWN; "
             "@9400 key press DOWN; " +
             Presses("RIGHT", 9600, 3) +
             "@10000 key press UP; @10200 key press UP; @10400 key press RETURN; @10800 key press RETURN",
         {{1100, "P_MainMenu ", "", std::nullopt, [&] { EXPECT_EQ("Options", Focused()); }},
          {3600, "P_MainMenu P_Options P_SoundsMenu ", "", std::nullopt,
           [&] { EXPECT_EQ(100, MENU_GetSliderValue("MusicSlider")); }},
          {4100, "P_MainMenu P_Options P_SoundsMenu ", "", std::nullopt, [&] { EXPECT_EQ("MusicSlider", Focused()); }},
          {5700, "P_MainMenu P_Options P_SoundsMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(37, MENU_GetSliderValue("MusicSlider"));
               EXPECT_FLOAT_EQ(0.375f, APP_GetSettingsManager()->GetVolume(0));
           }},
          {6400, "P_MainMenu P_Options P_SoundsMenu P_MessageBox ", "Keep the sound?"},
          {7600, "P_MainMenu P_Options ", "", std::nullopt,
           [&]
           {
               EXPECT_FLOAT_EQ(0.375f, APP_GetSettingsManager()->GetVolume(0));
               EXPECT_FLOAT_EQ(0.375f, StoredMusic(Folder()));
           }},
          {9000, "P_MainMenu P_Options P_SoundsMenu ", "", std::nullopt,
           [&] { EXPECT_EQ(37, MENU_GetSliderValue("MusicSlider")); }},
          {9900, "P_MainMenu P_Options P_SoundsMenu ", "", std::nullopt,
           [&] { EXPECT_EQ(40, MENU_GetSliderValue("MusicSlider")); }},
          {10700, "P_MainMenu P_Options P_SoundsMenu P_MessageBox ", "Keep the sound?"},
          {11800, "P_MainMenu P_Options ", "", std::nullopt,
           [&]
           {
               EXPECT_FLOAT_EQ(0.375f, APP_GetSettingsManager()->GetVolume(0));
               EXPECT_FLOAT_EQ(0.375f, StoredMusic(Folder()));
           }}},
         {}},
        {"M6 captures on the controls page",
         [&]
         {
             AnnChosen();
             SetControlsTexts(m_local);
         },
         4,
         // "Options", "Controls". The table is scrolled and its cell chosen by clicks (below); the keys
         // capture, answer and move between the cells.
         "pad attach buttons=16; "
         "@1000 key press DOWN; @1200 key press RETURN; @2400 key press DOWN; @2600 key press DOWN; "
         "@2800 key press RETURN; "
         "@4200 key press RETURN; @4400 key press SPACE; @4600 key press UP; @4800 key press RETURN; "
         "@5200 key press RIGHT; @5400 key press RETURN; @5600 key press W; @5800 key press RETURN; "
         "@6200 key press LEFT; @6400 key press RETURN; @6600 key press ESCAPE; "
         "@7000 key press RETURN; @7200 key press BACK; "
         "@7600 key press RETURN; @7800 pad0 down 15; @7900 pad0 up 15; "
         "@8200 key press ESCAPE; @8400 key press UP; @8600 key press RETURN",
         {{4100, "P_MainMenu P_Options P_ControlsMenu ", "", std::nullopt,
           [&]
           {
               RemoveProfileFile();
               EXPECT_TRUE(dynamic_cast<MenuToggleLayer&>(*MENU_FindWidget("Key_1_1")).checked);
               // Action 6 is the tenth of the table: the fifth row after six steps down.
               for (int i = 0; i < 6; ++i)
                   Press("ActionDown");
               EXPECT_EQ(u"A6", Text("Action_5"));
               EXPECT_EQ("0:19", Binding(6, 0));
               EXPECT_EQ("0:57", Binding(0, 0));
               MENU_SelectWidget("Key_5_1");
           }},
          {4300, "P_MainMenu P_Options P_ControlsMenu ", "", std::nullopt,
           [&] { EXPECT_EQ(u"_", Caption("Key_5_1")); }},
          // Space belongs to action 0: the question names the key and both actions; Yes moves it.
          {4500, "P_MainMenu P_Options P_ControlsMenu P_MessageBox ", "[Space] A0 A6"},
          {5000, "P_MainMenu P_Options P_ControlsMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ("0:57", Binding(6, 0));
               EXPECT_EQ("-", Binding(0, 0));
               EXPECT_EQ(u"[Space]", Caption("Key_5_1"));
           }},
          // W belongs to action 39: No leaves both as they were.
          {5700, "P_MainMenu P_Options P_ControlsMenu P_MessageBox ", "[W] A39 A6"},
          {6000, "P_MainMenu P_Options P_ControlsMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ("0:54", Binding(6, 1));
               EXPECT_EQ("0:17", Binding(39, 0));
           }},
          // Escape cancels the capture; Backspace clears the slot.
          {6800, "P_MainMenu P_Options P_ControlsMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ("0:57", Binding(6, 0));
               EXPECT_EQ(u"[Space]", Caption("Key_5_1"));
           }},
          {7400, "P_MainMenu P_Options P_ControlsMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ("-", Binding(6, 0));
               EXPECT_EQ(u" ", Caption("Key_5_1"));
               // The pad view: one column, captures into slot 2.
               Press("Gamepad");
               EXPECT_EQ(u"Pad", Text("Title"));
               EXPECT_EQ(0, MENU_FindWidget("Key_5_2")->visible);
               EXPECT_FALSE(MENU_FindWidget("Gamepad")->IsEnabled());
               MENU_SelectWidget("Key_5_1");
           }},
          {8100, "P_MainMenu P_Options P_ControlsMenu ", "", std::nullopt, [&] { EXPECT_EQ("2:15", Binding(6, 2)); }},
          // Escape presses "Back": leaving after the changes asks; Yes saves the profile.
          {8300, "P_MainMenu P_Options P_ControlsMenu P_MessageBox ", "Keep?"},
          {9600, "P_MainMenu P_Options ", "", std::nullopt,
           [&]
           {
               g_InputManager.ClearBinding(2, 6);
               g_InputManager.SetBinding(0, 6, 0, 19);
               ASSERT_TRUE(ProfileSaved());
               ASSERT_TRUE(
                   PCHD_LoadProfileFile((Folder().Path() / "TVMSBProfiles/Ann/Profile.DAT").c_str(), PCHD_CHUNK_INPUT));
               EXPECT_EQ("-", Binding(6, 0));
               EXPECT_EQ("2:15", Binding(6, 2));
               EXPECT_EQ("-", Binding(0, 0));
           }}},
         {}},
        {"M7 a new display mode applied, then not kept",
         [&]
         {
             Folder().Write("Hardware.INI", kHardware);
             SetVideoTexts(m_local);
             m_video = &InstallJournalVideoSettings();
             AnnChosen();
         },
         4,
         // "Options", "Video"; down past the disabled buttons to the resolution slider, two modes up; up to
         // "Back": Yes to applying, No to keeping the new mode.
         "@1000 key press DOWN; @1200 key press RETURN; @2400 key press RETURN; "
         "@3600 key press DOWN; @3800 key press DOWN; @4000 key press DOWN; "
         "@4400 key press RIGHT; @4600 key press RIGHT; @4800 key press UP; @5000 key press UP; "
         "@5200 key press UP; @5400 key press RETURN; @5600 key press UP; @5800 key press RETURN; "
         "@6000 key press DOWN; @6200 key press RETURN",
         {{3500, "P_MainMenu P_Options P_VideoMenu ", "", std::nullopt,
           [&]
           {
               m_videoBefore = m_video->GetVideoSettings();
               EXPECT_EQ(800, m_videoBefore.width);
               RemoveProfileFile();
           }},
          {4300, "P_MainMenu P_Options P_VideoMenu ", "", std::nullopt,
           [&] { EXPECT_EQ("ResolutionSlider", Focused()); }},
          {4700, "P_MainMenu P_Options P_VideoMenu ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(2, MENU_GetSliderValue("ResolutionSlider"));
               EXPECT_EQ(u"1280x960x32", Text("ResolutionVal"));
               EXPECT_TRUE(m_video->resets.empty()) << "nothing applied before leaving";
           }},
          {5500, "P_MainMenu P_Options P_VideoMenu P_MessageBox ", "Apply?"},
          {5900, "P_MainMenu P_Options P_VideoMenu P_MessageBox ", "Keep?", std::nullopt,
           [&] { EXPECT_EQ((std::vector<std::string>{"1280x960"}), m_video->resets); }},
          {6400, "P_MainMenu P_Options ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ((std::vector<std::string>{"1280x960", "800x600"}), m_video->resets);
               EXPECT_TRUE(m_video->GetVideoSettings() == m_videoBefore);
               EXPECT_TRUE(ProfileSaved());
           }}},
         {}},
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
             m_local.Set("SaveDeleteConfirm", "Text", "Delete?");
             PROF_RefreshProfileList();
             PROF_SelectProfile(u"Ann");
             manager->inGame = true;
         },
         7,
         "@1000 key press RETURN; @2500 key press DOWN; @2600 key press DOWN; @2800 key press RETURN; "
         "@3000 key press UP; @3100 key press RETURN; "
         // Again: down the list to the oldest row, on to "Delete", Yes.
         "@4600 key press DOWN; @4700 key press DOWN; @4800 key press DOWN; @4900 key press DOWN; "
         "@5500 key press RETURN; @5700 key press UP; @5800 key press RETURN",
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
          {3600, "", "", Requested{{20, 0}},
           [&]
           {
               manager->inGame = true;
               APP_HandleMenuMessage(7, 0);
           }},
          // The arrow that left the list was released on "Save": 0.4 s on, the focus is still on "Delete".
          {5450, "P_SaveGame ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ("Delete", Focused());
               EXPECT_EQ(3u, SaveRows());
           }},
          {5600, "P_SaveGame P_MessageBox ", "Delete?"},
          {6800, "P_SaveGame ", "", Requested{},
           [&]
           {
               EXPECT_FALSE(Exists("TVMSBProfiles/Ann/Save0.SAV"));
               EXPECT_TRUE(Exists("TVMSBProfiles/Ann/Save1.SAV"));
               EXPECT_EQ(2u, SaveRows());
           }}},
         {}},
        {"M9 the load page scrolled by a held key",
         [&]
         {
             AnnChosen();
             for (int n = 0; n < 8; ++n)
             {
                 SaveFileFields fields;
                 fields.place = n + 1;
                 const std::uint16_t time[8] = {2004, 12, 3, 1, 10, 20, static_cast<std::uint16_t>(n), 0};
                 std::copy(std::begin(time), std::end(time), std::begin(fields.time));
                 Folder().Write("TVMSBProfiles/Ann/Save" + std::to_string(n) + ".SAV",
                                SaveFileBytes(fields, PatternedSaveData(PCHD_SAVE_DATA_SIZE, 0)));
             }
         },
         4,
         "@1000 key press RETURN; @2500 key down DOWN; @3300 key up DOWN; @3600 key press RETURN",
         {{900, "P_MainMenu ", "", std::nullopt, [&] { EXPECT_EQ("LoadGame", Focused()); }},
          {2400, "P_MainMenu P_LoadSavedGame ", "", std::nullopt, [&] { EXPECT_EQ(0, LoadRow()); }},
          // Down at once, again 0.4 s later, then every 0.15 s while held: the frames where the row moves,
          // the place whose thumbnail shows and the selection sounds played, and any frame with a sound.
          {2490, "P_MainMenu P_LoadSavedGame ", "", std::nullopt,
           [&]
           {
               EXPECT_EQ(8, ThumbnailPlace());
               SelectionSounds();
               std::string moves;
               for (int32_t row = LoadRow(); m_driver->Now() < 3500;)
               {
                   m_driver->Frames(1);
                   const int sounds = SelectionSounds();
                   if (LoadRow() != row || sounds != 0)
                   {
                       row = LoadRow();
                       moves += std::to_string(m_driver->Now()) + " place " + std::to_string(ThumbnailPlace()) +
                                " sounds " + std::to_string(sounds) + "; ";
                   }
               }
               // Pressed in the frame of 2516 ms, which counts its own frame time. Row r shows the save of
               // place 8 - r (the newest is the eighth file).
               EXPECT_EQ("2516 place 7 sounds 1; 2907 place 6 sounds 1; 3060 place 5 sounds 1; "
                         "3213 place 4 sounds 1; ",
                         moves);
               EXPECT_EQ(4, LoadRow());
           }},
          // The newest save is row 0: row 4 is the fourth file.
          {4800, "", "", Requested{{21, 3}}, [&] { EXPECT_TRUE(manager->loadRequested); }}},
         {}},
        {"M9 a save at place 52 plays its cinematic instead",
         [&]
         {
             AnnChosen();
             SaveFileFields fields;
             fields.place = 52;
             Folder().Write("TVMSBProfiles/Ann/Save0.SAV",
                            SaveFileBytes(fields, PatternedSaveData(PCHD_SAVE_DATA_SIZE, 0)));
         },
         4,
         "@1000 key press RETURN; @2500 key press RETURN",
         {{900, "P_MainMenu ", "", std::nullopt, [&] { EXPECT_EQ("LoadGame", Focused()); }},
          {2400, "P_MainMenu P_LoadSavedGame ", ""},
          {3500, "P_MainMenu ", "", Requested{},
           [&]
           {
               EXPECT_FALSE(manager->loadRequested);
               EXPECT_TRUE(VIDEO_Playback().openRequested);
               EXPECT_EQ("CINE0004.bik", std::string(VIDEO_Playback().fileName).substr(0, 12));
           }}},
         {}},
        {"M10 the pause menu, resuming and quitting to the main menu",
         nullptr,
         5,
         "@1900 key down SPACE; @2000 key press ESCAPE; @2600 key up SPACE; "
         "@5000 key press DOWN; @5100 key press DOWN; @5200 key press DOWN; "
         "@5400 key press RETURN; @5600 key press UP; @5700 key press RETURN",
         {{100, "P_PreInGameMenu ", "", std::nullopt, [&] { EXPECT_TRUE(manager->inGame); }},
          {900, "P_PreInGameMenu P_InGameMenu ", "", std::nullopt, [&] { EXPECT_EQ(1, GamePaused); }},
          {1900, "P_PreInGameMenu P_InGameMenu ", "", std::nullopt, [&] { EXPECT_EQ(1, GamePaused); }},
          {1950, "P_PreInGameMenu P_InGameMenu ", "", std::nullopt,
           [&]
           {
               // Each frame: P the escape flag pressed, D Space's flag down, . nothing. Resuming sends one
               // escape pulse, then ten frames see no input although Space is held.
               std::string frames;
               while (m_driver->Now() < 2500)
               {
                   m_driver->Frames(1);
                   frames += APP_IsButtonPressed(0, 9) ? 'P' : APP_IsButtonDown(0, 0) ? 'D' : '.';
               }
               EXPECT_NE(std::string::npos, frames.find("P..........D")) << frames;
               EXPECT_EQ(1, std::count(frames.begin(), frames.end(), 'P')) << frames;
           }},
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

} // namespace menuscenarios_test
