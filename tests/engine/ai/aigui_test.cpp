// The menu natives hand their values to the shell's menus and push the menus' answers.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aisave.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aigui_test
{
// The hooks are lambdas without captures, so what they record has to live at namespace scope.
std::vector<std::string> g_calls;

class GuiNatives : public AiTest
{
protected:
    void TearDown() override
    {
        // Drops the hooks so that no later test reaches these lambdas, and empties the log because
        // the tests compare it whole.
        AI_SetShellHooks({});
        g_calls.clear();
        AiTest::TearDown();
    }
};

TEST_F(GuiNatives, MenuMessagesAndMessageBoxesReachTheShell)
{
    // Without a shell every native answers 0.
    EXPECT_EQ(0, CallWithInts(16186, {4, 7}));
    EXPECT_EQ(0, CallWithInts(16185, {1}));

    AI_ShellHooks hooks{};
    hooks.sendMenuMessage = [](int message, int value)
    {
        g_calls.push_back("message " + std::to_string(message) + " " + std::to_string(value));
        // The three hooks answer differently (8, the level itself, 3), so the value a native
        // pushes also shows which hook it asked.
        return 8;
    };
    hooks.closeMessageBox = [](int level)
    {
        g_calls.push_back("close " + std::to_string(level));
        return level;
    };
    hooks.messageBoxAnswer = [](int level)
    {
        g_calls.push_back("answer " + std::to_string(level));
        return 3;
    };
    AI_SetShellHooks(hooks);
    EXPECT_EQ(8, CallWithInts(16186, {4, 7}));
    EXPECT_EQ(2, CallWithInts(16184, {2}));
    EXPECT_EQ(3, CallWithInts(16185, {5}));
    // This direct call reaches the same hook as native 16185, which is why "answer 5" stands twice
    // in the log.
    EXPECT_EQ(3, AI_Gui_GetMessageBoxAnswer(5)) << "the compiled scripts' call";
    EXPECT_EQ((std::vector<std::string>{"message 4 7", "close 2", "answer 5", "answer 5"}), g_calls);
}

int g_menuOpen = 0;
std::uint32_t g_profileWords[4];
int g_profileSaves = 0;

TEST_F(GuiNatives, MenuOpenAndPackedSettingsAskTheShell)
{
    EXPECT_EQ(0, CallWithInts(16101, {}));
    EXPECT_EQ(0, CallWithInts(16319, {}));

    AI_ShellHooks hooks{};
    hooks.menuOpen = [] { return g_menuOpen; };
    hooks.packSettings = [](std::uint32_t base)
    {
        g_calls.push_back("pack " + std::to_string(base));
        return 0x0F0F0206u;
    };
    AI_SetShellHooks(hooks);
    struct Row
    {
        int shell;
        int pushed;
    };
    // Any non-zero answer is pushed as 1: the shell's 7 comes out as 1, not 7.
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{7, 1}})
    {
        g_menuOpen = row.shell;
        EXPECT_EQ(row.pushed, CallWithInts(16101, {})) << row.shell;
    }
    // The packed word is pushed unchanged, and the log shows that the native passes 0 as the base.
    EXPECT_EQ(0x0F0F0206, CallWithInts(16319, {}));
    EXPECT_EQ((std::vector<std::string>{"pack 0"}), g_calls);
}

TEST_F(GuiNatives, TheFlagWordMirrorCopiesTheFourWordsWithoutSaving)
{
    // Gives the words 0x11, 0x22, 0x44 and 0x88, all different, so a copy into the wrong word
    // would show. Each is cleared first because the next call only adds bits.
    for (int word = 0; word < 4; ++word)
    {
        AI_Save_ClearFlagWord(word);
        AI_Save_OrFlagWord(word, 0x11u << word);
    }
    // Without a shell nothing is written anywhere.
    CallWithInts(16318, {9});
    // The argument is consumed and nothing is pushed, with a shell or without one, so the result
    // of CallWithInts means nothing for this native.
    EXPECT_EQ(AI_StackCount, 0u);

    AI_ShellHooks hooks{};
    hooks.profileFlagWord = [](int word) { return word >= 0 && word < 4 ? &g_profileWords[word] : nullptr; };
    hooks.saveProfile = [](const char*, int)
    {
        ++g_profileSaves;
        return 1;
    };
    AI_SetShellHooks(hooks);
    // Starting from all ones, this word must end as 0x44, which proves that the native overwrites
    // the profile word and does not merge bits into it.
    g_profileWords[2] = 0xFFFFFFFFu;
    CallWithInts(16318, {0});
    EXPECT_EQ(AI_StackCount, 0u);
    for (int word = 0; word < 4; ++word)
    {
        EXPECT_EQ(g_profileWords[word], 0x11u << word) << word;
        // Clears the source word again so that its bits do not carry over into later tests.
        AI_Save_ClearFlagWord(word);
    }
    EXPECT_EQ(g_profileSaves, 0);
}

} // namespace aigui_test
