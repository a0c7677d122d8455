// The menus' scenarios played as the player plays them: each row is an input script run by the frame driver
// from the first page that the interface's message opens, with what must hold at given times (the stacked
// pages, the box on top, the requests posted, the files) and the log lines of the whole run.
#include "tests/pc/app/menupages_fixture.h"
#include "tests/support/menu_frame_driver.h"

#include <functional>
#include <memory>
#include <optional>

namespace
{
using Requested = std::vector<std::pair<std::int32_t, std::int32_t>>;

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
    };
    for (const Scenario& scenario : scenarios)
        Play(scenario);
}
} // namespace
