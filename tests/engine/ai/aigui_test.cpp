// The menu natives hand their values to the shell's menus and push the menus' answers.
#include "engine/ai/aishellhooks.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_calls;

class GuiNatives : public AiTest
{
protected:
    void TearDown() override
    {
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
    EXPECT_EQ((std::vector<std::string>{"message 4 7", "close 2", "answer 5"}), g_calls);
}
} // namespace
