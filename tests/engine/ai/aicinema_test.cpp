// The cinematics, video, screen-text and navigation-map natives over a recording shell.
#include "engine/ai/aiinterp.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/base/engclock.h"
#include "engine/world/screentexts.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <bit>

#include <string>
#include <vector>

namespace aicinema_test
{
// The hooks are lambdas without captures, so the log they write to has to be global. SetUp empties
// it for each test.
std::vector<std::string> g_shell;

// One call becomes one line, which the tests compare as text. Lines are cut at 127 characters, so
// a longer expected string could not match.
template <class... A> void Note(const char* format, A... arguments)
{
    char line[128];
    std::snprintf(line, sizeof line, format, arguments...);
    g_shell.emplace_back(line);
}

class CinemaNativesTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        g_shell.clear();
        // The mask is global and would otherwise carry bits over from an earlier test, making a
        // first showing look like a repeat.
        AI_Cine_ClearSeenMask();
        AI_ShellHooks hooks{};
        hooks.requestVideo = [](const char* name, int a, int b, int c, int d, int e, int language, int f, int g)
        {
            Note("request %s %d %d %d %d %d %d %d %d", name, a, b, c, d, e, language, f, g);
            // An arbitrary result that the video test expects back from AI_Video_PlayFile, showing
            // that the hook's return value is passed through.
            return 7;
        };
        hooks.playVideoByType = [](int category, int number, int skippable, int value, int flag)
        {
            Note("type %d %d %d %d %d", category, number, skippable, value, flag);
            return 1;
        };
        hooks.setSaveKind = [](int kind) { Note("save kind %d", kind); };
        hooks.queueNavMapVideo = [](const char* name, int flag) { Note("queue %s %d", name, flag); };
        AI_SetShellHooks(hooks);
    }
    void TearDown() override
    {
        // Empty hooks replace the recording ones so that later tests do not write into this log.
        AI_SetShellHooks({});
        AiTest::TearDown();
    }
    void Call(std::uint32_t id, std::initializer_list<std::int32_t> ints) { CallWithInts(id, ints); }
};

TEST_F(CinemaNativesTest, TheFirstShowingOfAListedCinematicCannotBeSkipped)
{
    // The arguments are category, number, skippable and value. Skipping is asked for, but the hook
    // gets 0 because bit 9, the one for 400, is still clear; this call sets it, so the identical
    // next call passes 1.
    Call(16201, {1, 400, 1, 5});
    EXPECT_EQ(TopInt(), 1);
    EXPECT_EQ(AI_CineSeenMask, 1u << 9);
    Call(16201, {1, 400, 1, 5});
    Call(16201, {1, 401, 1, 5});
    Call(16201, {1, 7101, 0, 5});
    Call(16201, {2, 400, 1, 5});
    EXPECT_EQ(g_shell, (std::vector<std::string>{"type 1 400 0 5 0", "type 1 400 1 5 0", "type 1 401 1 5 0",
                                                 "type 1 7101 0 5 0", "type 2 400 1 5 0"}));
    EXPECT_EQ(AI_CineSeenMask, 1u << 9) << "unlisted, unskippable and other categories change no bit";
    // The earlier showing of 7101 did not ask for skipping and left its bit clear. This one asks,
    // so bit 22 joins bit 9.
    Call(16201, {1, 7101, 1, 0});
    EXPECT_EQ(AI_CineSeenMask, (1u << 9) | (1u << 22));
    AI_ResetUniverse();
    EXPECT_EQ(AI_CineSeenMask, 0u);
}

TEST_F(CinemaNativesTest, AVideoFileIsQueuedWithItsSettings)
{
    // Only the name and the first two numbers come from the caller; the remaining six in the
    // logged line are filled in by the function.
    EXPECT_EQ(AI_Video_PlayFile("LOGOCRED.BIK", 2, 3), 7);
    EXPECT_EQ(g_shell, std::vector<std::string>{"request LOGOCRED.BIK 2 3 0 1 -1 -1 -1 -1"});
}

TEST_F(CinemaNativesTest, NavigationMapVideosByArea)
{
    struct Case
    {
        std::int32_t area, flag;
        const char* queued;
    };
    // The number in the file name is not simply the area's: 4 gives 11 and 13 gives 18. A flag of
    // 2 reaches the hook as 0, and areas 0, -3 and 14 queue nothing.
    for (const Case c :
         {Case{4, 1, "queue navmap11.bik 1"}, Case{1, 2, "queue navmap01.bik 0"}, Case{13, 1, "queue navmap18.bik 1"},
          Case{14, 1, nullptr}, Case{0, 1, nullptr}, Case{-3, 1, nullptr}})
    {
        g_shell.clear();
        Call(19004, {c.area, c.flag});
        EXPECT_EQ(g_shell, c.queued ? std::vector<std::string>{c.queued} : std::vector<std::string>{}) << c.area;
    }
}

TEST_F(CinemaNativesTest, SaveKindsOutsideTheirRangeBecomeMinusOne)
{
    // The values sit at the edges of the range 1 to 53. Taking 64 off fits the two largest: 65
    // comes out as 1, while 64 would leave 0 and so becomes -1.
    for (std::int32_t kind : {54, 65, 1, 53, 0, 64})
    {
        Call(16500, {kind});
    }
    EXPECT_EQ(g_shell, (std::vector<std::string>{"save kind -1", "save kind 1", "save kind 1", "save kind 53",
                                                 "save kind -1", "save kind -1"}));
}

TEST_F(CinemaNativesTest, ScreenTextsAndGroups)
{
    ScreenTextTable& table = TXT_GetScreenTexts();
    EXPECT_EQ(AI_Txt_AddScreenText({}, 3, 0.5f, 1, 0.9f, 0.25f), 0);
    EXPECT_EQ(table.entries[0].x, static_cast<std::int32_t>(-0.0033f * 640.0f)) << "centred whatever x is given";
    // Height is measured from the other edge: 0.25 becomes 1 - 0.25 = 0.75, and 0.75 * 480 is 360.
    EXPECT_EQ(table.entries[0].y, static_cast<std::int32_t>(0.75f * 480.0f));
    EXPECT_EQ(table.entries[0].colour, 3u);
    // The entry keeps its float settings as raw 32-bit patterns, so they are compared by bits and
    // not by value.
    EXPECT_EQ(table.entries[0].size, std::bit_cast<std::uint32_t>(1.0f));
    EXPECT_EQ(table.entries[0].styleA, std::bit_cast<std::uint32_t>(1.0f));
    EXPECT_EQ(table.entries[0].styleB, std::bit_cast<std::uint32_t>(0.5f));
    EXPECT_EQ(AI_Txt_AddScreenText({}, 3, 0.5f, 0, 0.5f, 0.25f), 1);
    // Without centring the given x counts: 0.5 * 640 = 320.
    EXPECT_EQ(table.entries[1].x, 320);
    // Two entries are already taken; filling the rest makes the next add fail with -1.
    for (int i = 2; i < TXT_SCREEN_ENTRIES; ++i)
    {
        table.Add("x", 0.0f, 0.0f, 0, 1, 0, 0, 10);
    }
    EXPECT_EQ(AI_Txt_AddScreenText({}, 3, 0.5f, 0, 0.5f, 0.25f), -1);

    EXPECT_EQ(AI_Txt_CreateTextGroup(0.5f, 1, 2, 0.25f, 0.75f, 1, 5.0f, 6.0f), 0);
    AI_Txt_AddToTextGroup(1, 0);
    ScreenTextGroup* group = TXT_ScreenTextGroupAt(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->slots[0], 1);
    EXPECT_EQ(group->fade, 0.5f);
    EXPECT_EQ(group->startColour, 1);
    EXPECT_EQ(group->endAlpha, 0.75f);
    EXPECT_EQ(group->endTime, 6.0f);
    EXPECT_EQ(group->repeat, 1);
    EXPECT_EQ(group->videoTime, 0);
    // Only group 0 exists so far, so place 1 is within the table but unused, while -1 can be no
    // index. Slot 1 of group 0 must stay at -1, its free mark.
    for (std::int32_t place : {1, 30, -1})
    {
        AI_Txt_AddToTextGroup(2, place);
    }
    EXPECT_EQ(group->slots[1], -1) << "no group at those places";
    for (int i = 1; i < TXT_MAX_GROUPS; ++i)
    {
        EXPECT_EQ(AI_Txt_CreateTextGroup(0.0f, 0, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f), i);
    }
    EXPECT_EQ(AI_Txt_CreateTextGroup(0.0f, 0, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f), -1);
    Call(17551, {});
    EXPECT_EQ(table.entries[0].text, nullptr);
}

TEST_F(CinemaNativesTest, SystemTimeIsTheClocksNowInSeconds)
{
    // The clock counts millionths of a second: 2500000 / 1000000 = 2.5.
    TIM_Clock.now = 2500000;
    Call(16505, {});
    EXPECT_FLOAT_EQ(TopFloat(), 2.5f);
    // The clock is global, so it is put back to 0 for the tests that follow.
    TIM_Clock.now = 0;
}

TEST_F(CinemaNativesTest, ZeroVectorReplacesTheTopValue)
{
    // The 42 must be gone afterwards: a count of 1 with a vector on top shows that the native
    // consumed it and did not push beside it.
    Call(16600, {42});
    EXPECT_EQ(AI_StackCount, 1u);
    EXPECT_EQ(Top().type, AI_kTypeVector);
    EXPECT_EQ(static_cast<const float*>(Top().address)[0], 0.0f);
}

} // namespace aicinema_test
