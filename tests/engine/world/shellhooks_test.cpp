/*
 * Checks how the engine deals with the hooks a shell installs, and with having none. The recording
 * hooks answer from one shared record and write what they are told into it, so a test sets the
 * record, runs an engine step and reads the record back. The closing test installs empty hooks and
 * follows the engine's steps through the journal instead.
 */
#include "engine/world/engine.h"
#include "engine/world/passjournal.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace shellhooks_test
{
// What the recording shell hooks saw and answer.
struct ShellRecord
{
    int localLanguage = 0;
    int textLanguage = -1;
    int frames = 0;
    std::uint32_t errorCode = 0;
};

// One record lives for the whole program, so values set by one test stay until something
// overwrites them.
ShellRecord& Shell()
{
    static ShellRecord record;
    return record;
}

void InstallRecordingShell()
{
    ENG_ShellHooks hooks{};
    hooks.localLanguage = [] { return Shell().localLanguage; };
    hooks.setTextLanguage = [](int language) { Shell().textLanguage = language; };
    hooks.frameHook = [] { ++Shell().frames; };
    hooks.errorCode = [] { return Shell().errorCode; };
    ENG_SetShellHooks(hooks);
}

TEST(ShellHooks, TheStartLanguageFollowsTheLocalSettings)
{
    InstallRecordingShell();
    struct Row
    {
        int settings;
        int text;
    };
    // Settings 2, 3 and 4 map to text languages 4, 2 and 3; values outside 0 to 5, here 6 and -1,
    // fall back to 0.
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, 4}, Row{3, 2}, Row{4, 3}, Row{5, 5}, Row{6, 0}, Row{-1, 0}})
    {
        Shell().localLanguage = row.settings;
        // Set to -1 before each row, so that a row expecting 0 cannot pass on a value left from
        // earlier.
        Shell().textLanguage = -1;
        ENG_SelectStartLanguage();
        EXPECT_EQ(Shell().textLanguage, row.text) << row.settings;
    }
}

TEST(ShellHooks, TheShellsErrorCodeMeansNoTurnAtAll)
{
    InstallRecordingShell();
    Shell().errorCode = 300;
    ENG_WorldRequest = ENG_REQUEST_START_WORLD;
    ENG_MainLoop();
    EXPECT_EQ(Shell().frames, 0);
    EXPECT_EQ(ENG_LoopRunning, 0);
    // The request is still pending, which shows the loop left before acting on it.
    EXPECT_EQ(ENG_WorldRequest, ENG_REQUEST_START_WORLD);
    EXPECT_EQ(g_SuperWorld, nullptr);
}

// The shell's steps are skipped and every engine step after them still runs, to the last.
TEST(ShellHooks, WithoutAShellTheEngineStillClosesSafely)
{
    ENG_SetShellHooks(ENG_ShellHooks{});
    std::vector<std::string> journal;
    ENG_Journal_Open(&journal);
    ENG_Close();
    ENG_CloseInterface();
    // The journal writes into a local vector, so it is detached before that vector goes away.
    ENG_Journal_Open(nullptr);
    // A step that was never journalled gives the journal's length, which is greater than the index
    // of each recorded step.
    const auto at = [&journal](const char* step)
    { return std::find(journal.begin(), journal.end(), step) - journal.begin(); };
    ASSERT_FALSE(journal.empty());
    EXPECT_LT(at("closeLog"), at("LOA_FreeMaps"));
    EXPECT_LT(at("AI_CloseGlobals"), at("DISP_CloseModule"));
    EXPECT_EQ(journal.back(), "recorder");
}

} // namespace shellhooks_test
