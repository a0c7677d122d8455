/*
 * Checks the table of on-screen texts and the groups that fade them, with a recorder in place of
 * the real text drawer and the engine clock set by hand. A test adds texts to the table, puts
 * their entry numbers in a group, starts and registers it, moves the clock and draws. Drawing
 * updates the registered groups, so the results are read from the entries' colours. The clock,
 * drawer, pause state and group registry are shared by the whole program, which is why the fixture
 * resets them around each test.
 */
#include "engine/base/engclock.h"
#include "engine/display/screentextdraw.h"
#include "engine/world/screentexts.h"
#include "engine/world/shellhooks.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace screentexts_test
{
std::vector<std::string> g_drawn;

// Writes each text down as "text x y colour size".
float RecordText(const char* text, float x, float y, std::uint32_t colour, float size, std::uint32_t, std::uint32_t)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s %.1f %.1f %08X %.2f", text ? text : "", x, y, colour, size);
    g_drawn.emplace_back(line);
    return 0.0f;
}

// Swapping hands over the recorded lines and empties the record in one go, so each call returns
// what was drawn since the last.
std::vector<std::string> TakeDrawn()
{
    std::vector<std::string> taken;
    taken.swap(g_drawn);
    return taken;
}

class ScreenTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        TIM_Clock = TIM_EngineClock{};
        TXT_SetScreenTextDrawer(RecordText);
        TakeDrawn();
    }
    void TearDown() override
    {
        // The registry holds a pointer to the fixture's group, so it must be taken out before the
        // fixture goes. Tests that never registered it pass through here too.
        table.Reset();
        TXT_UnregisterScreenTextGroup(&group);
        TXT_SetScreenTextDrawer(nullptr);
        ScreenTextGroup::PauseAll(false);
        TIM_Clock = TIM_EngineClock{};
    }
    // Game time is counted in microseconds: 1.5 seconds becomes 1,500,000.
    static void At(float seconds) { TIM_Clock.gameTime = static_cast<std::int64_t>(seconds * 1e6f); }
    std::uint32_t Alpha(int entry) const { return table.entries[entry].colour >> 24; }

    ScreenTextTable table;
    ScreenTextGroup group;
};

TEST_F(ScreenTexts, TheTableHoldsTwentyTextsAndDrawsThemScaled)
{
    // Opened before the first Add and checked after Reset, so whatever the entries took must have
    // been given back by then.
    AllocBalance balance;
    EXPECT_EQ(table.Add("first", 0.5f, 0.25f, 0xFF102030, 1, 0, 0, 12), 0);
    for (int i = 1; i < TXT_SCREEN_ENTRIES; ++i)
    {
        EXPECT_EQ(table.Add("more", 0.0f, 0.0f, 0, 1, 0, 0, 10), i);
    }
    EXPECT_EQ(table.Add("one too many", 0.0f, 0.0f, 0, 1, 0, 0, 10), -1);
    // Places are fractions of a 640 by 480 screen with y measured from the bottom: 0.5 x 640 = 320
    // and (1 - 0.25) x 480 = 360.
    EXPECT_EQ(table.entries[0].x, 320);
    EXPECT_EQ(table.entries[0].y, 360);
    table.scale = 2.0f;
    table.xOffset = 0.5f;
    table.Draw();
    const std::vector<std::string> drawn = TakeDrawn();
    ASSERT_EQ(drawn.size(), 20u);
    // The scale acts on the size, 12 x 2 = 24, while y stays at 360.
    EXPECT_EQ(drawn[0], "first 640.0 360.0 FF102030 24.00");
    table.Reset();
    table.Draw();
    EXPECT_TRUE(TakeDrawn().empty());
    EXPECT_TRUE(balance.AtStart());
}

// What a script places may lie anywhere or be no number: the entry is held within a million pixels.
TEST_F(ScreenTexts, AFarOrUnnumberedPlaceIsHeldOffTheScreen)
{
    struct Case
    {
        float x, y;
        std::int32_t atX, atY;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    // The flip of y turns 2e9 into a huge negative number, hence the lower limit. No number at all
    // also ends at the lower limit. Limiting has to come before the conversion, since C++ leaves a
    // float that does not fit an integer undefined.
    const Case cases[] = {{-4.8e32f, 0.0f, -1000000, 480},
                          {1e9f, 2e9f, 1000000, -1000000},
                          {none, none, -1000000, -1000000},
                          {0.5f, 0.5f, 320, 240}};
    for (const Case& c : cases)
    {
        const int entry = table.Add("far", c.x, c.y, 0, 1, 0, 0, 10);
        ASSERT_GE(entry, 0);
        EXPECT_EQ(table.entries[entry].x, c.atX) << c.x;
        EXPECT_EQ(table.entries[entry].y, c.atY) << c.y;
    }
}

TEST_F(ScreenTexts, GroupsFadeAfterTheirDelay)
{
    struct Row
    {
        float at;
        std::uint32_t alpha;
        std::uint32_t red;
    };
    const int entry = table.Add("subtitle", 0.1f, 0.1f, 0x00FFFFFF, 1, 0, 0, 10);
    // Starts 1 s late, fades over 2 s from transparent black to opaque red.
    group.Init(-1.0f, -1.0f, 2.0f, 0x000000, 0xFF0000, 0.0f, 1.0f, false, false);
    // A start of -1 is read as a delay of 1 second, and an end of -1 as no end.
    EXPECT_EQ(group.delay, 1.0f);
    EXPECT_EQ(group.endTime, TXT_FOREVER);
    ASSERT_TRUE(group.AddText(entry));
    group.Start();
    TXT_RegisterScreenTextGroup(&group);
    // Before the delay is over the text keeps its own colour, so red is still FF. At 2 s the fade
    // is half done: 0.5 x 255 = 127.5, cut to 127. The end colour then holds, since the group has
    // no end time.
    const Row rows[] = {{0.5f, 0, 0xFF}, {1.0f, 0, 0x00}, {2.0f, 127, 0x7F}, {3.0f, 255, 0xFF}, {400.0f, 255, 0xFF}};
    for (const Row& row : rows)
    {
        At(row.at);
        table.Draw();
        EXPECT_EQ(Alpha(entry), row.alpha) << row.at;
        EXPECT_EQ(table.entries[entry].colour >> 16 & 0xFF, row.red) << row.at;
    }
    group.Clear();
    EXPECT_EQ(group.endAlpha, 1.0f);
    EXPECT_EQ(group.slots[0], -1);
}

// A repeating group swings back and forth and keeps running while the texts are paused; others wait and
// resume where they were.
TEST_F(ScreenTexts, RepeatAndPause)
{
    const int swinging = table.Add("blink", 0.0f, 0.0f, 0, 1, 0, 0, 10);
    group.Init(0.0f, -1.0f, 1.0f, -1, -1, 0.0f, 1.0f, true, false);
    group.AddText(swinging);
    group.Start();
    TXT_RegisterScreenTextGroup(&group);
    At(1.0f);
    table.Draw();
    EXPECT_EQ(Alpha(swinging), 255u);
    // The draw that reaches full alpha also turns the direction round, so the next half second
    // leads down to 127 and a further quarter to 63.
    EXPECT_EQ(group.direction, -1);
    At(1.5f);
    table.Draw();
    EXPECT_EQ(Alpha(swinging), 127u);
    ScreenTextGroup::PauseAll(true);
    At(1.75f);
    table.Draw();
    EXPECT_EQ(Alpha(swinging), 63u);

    ScreenTextGroup still;
    still.Init(0.0f, -1.0f, 1.0f, -1, -1, 0.0f, 1.0f, false, false);
    // Unpaused first, so that the new group starts in running time at 1.75 s. The pause that
    // follows lasts until 5.0 s, and those 3.25 s must not count for it.
    ScreenTextGroup::PauseAll(false);
    const int waiting = table.Add("wait", 0.0f, 0.0f, 0, 1, 0, 0, 10);
    still.AddText(waiting);
    still.Start();
    TXT_RegisterScreenTextGroup(&still);
    ScreenTextGroup::PauseAll(true);
    At(5.0f);
    table.Draw();
    EXPECT_EQ(Alpha(waiting), 0u);
    ScreenTextGroup::PauseAll(false);
    At(5.5f);
    table.Draw();
    EXPECT_EQ(Alpha(waiting), 127u); // started at 1.75 s: 0.5 s of its own time
    // This group is a local variable, so it has to leave the registry before the test returns.
    TXT_UnregisterScreenTextGroup(&still);
}

TEST_F(ScreenTexts, VideoGroupsFollowTheVideosFrames)
{
    ENG_ShellHooks hooks{};
    hooks.videoFrameNumber = [] { return 45; };
    hooks.videoFrameRate = [] { return 30.0f; };
    ENG_SetShellHooks(hooks);
    const int entry = table.Add("caption", 0.0f, 0.0f, 0, 1, 0, 0, 10);
    group.Init(0.0f, -1.0f, 3.0f, -1, -1, 0.0f, 1.0f, false, true);
    group.AddText(entry);
    // Updated directly, without a start or a registration and with the clock still at 0, so the
    // elapsed time can come only from the two video hooks.
    group.Update(&table);
    EXPECT_EQ(Alpha(entry), 127u); // 1.5 s of video of the 3 s fade
    ENG_SetShellHooks(ENG_ShellHooks{});
}

} // namespace screentexts_test
