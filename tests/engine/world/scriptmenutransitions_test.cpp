#include "engine/world/scriptmenutransitions.h"

#include "engine/world/shellhooks.h"
#include "tests/support/fake_clock.h"

#include "Extern/Base/common/src/base/clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace scriptmenutransitions_test
{
// A fade target that keeps what the two setters receive.
class ScriptMenuNode final : public ScriptMenuTarget
{
public:
    void SetElementAlpha(std::uint8_t alpha) override { m_elementAlpha = alpha; }
    void SetAltElementAlpha(std::uint8_t alpha) override { m_altElementAlpha = alpha; }
    std::uint8_t ElementAlpha() const { return m_elementAlpha; }
    std::uint8_t AltElementAlpha() const { return m_altElementAlpha; }

private:
    std::uint8_t m_elementAlpha = 255;
    std::uint8_t m_altElementAlpha = 255;
};

float g_stick[2] = {0.0f, 0.0f};
bool g_pressed = false;
bool g_released = false;

// The manager's tables and clock on a fake clock; the shell's input comes from the globals above.
class ScriptMenus : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ticksPerMs = cvn::Clock::GetInstance()->ticksPerMillisecond;
        m_clock = std::make_unique<FakeClockScope>();
        m_saved = ENG_GetShellHooks();
        ENG_ShellHooks hooks = m_saved;
        hooks.isButtonPressed = [](int pad, int) { return pad == 0 && g_pressed; };
        hooks.isButtonReleased = [](int pad, int) { return pad == 0 && g_released; };
        hooks.stickVector = [](int, int, float* v)
        {
            v[0] = g_stick[0];
            v[1] = g_stick[1];
            v[2] = 0.0f;
        };
        ENG_SetShellHooks(hooks);
        ScriptMenu_Close();
        ScriptMenu_UpdateTransitions(); // the clock starts at 0
    }

    void TearDown() override
    {
        ScriptMenu_Close();
        ENG_SetShellHooks(m_saved);
        m_clock.reset();
        g_stick[0] = g_stick[1] = 0.0f;
        g_pressed = g_released = false;
    }

    // Moves the manager clock to the tick and runs the step.
    void StepAt(std::uint64_t tick)
    {
        m_clock->Advance(tick - m_now);
        m_now = tick;
        ScriptMenu_UpdateTransitions();
    }

    void AdvanceMs(std::uint64_t ms) { m_clock->Advance(ms * m_ticksPerMs); }

    std::uint64_t m_ticksPerMs = 0;
    std::uint64_t m_now = 0;
    std::unique_ptr<FakeClockScope> m_clock;
    ENG_ShellHooks m_saved{};
};

ScriptMenuAlphaFade* Fade(int index)
{
    return static_cast<ScriptMenuAlphaFade*>(ScriptMenu_Transitions()[index]);
}

// A fade with its times in ticks, put in the manager's table (which the step walks and the close frees).
ScriptMenuAlphaFade& InTable(int kind, std::uint8_t startAlpha, std::uint8_t endAlpha, std::uint64_t duration,
                             std::uint64_t delay, std::uint64_t end)
{
    auto* fade = new ScriptMenuAlphaFade(nullptr, kind, startAlpha, endAlpha, duration, delay, end);
    ScriptMenu_Transitions().push_back(fade);
    return *fade;
}

TEST_F(ScriptMenus, AFadeHoldsItsStartThroughTheDelayAndJustShortOfItsEndUntilTheEnd)
{
    ScriptMenuNode node;
    ScriptMenuAlphaFade& fade = InTable(0, 0, 255, 1000, 500, 2000);
    fade.AddTarget(&node);
    ASSERT_EQ(fade.Start(), 1);
    EXPECT_EQ(node.ElementAlpha(), 0);
    EXPECT_EQ(fade.Start(), 0); // already started: nothing changes
    node.SetElementAlpha(77);
    StepAt(0);
    EXPECT_EQ(node.ElementAlpha(), 77); // the frame it starts applies nothing
    EXPECT_TRUE(fade.IsRunning());
    struct Row
    {
        std::uint64_t tick;
        int alpha;
        bool running;
    };
    const Row rows[] = {
        {250, 0, true},                        // in the delay
        {500, 0, true},                        // the delay's end
        {1000, 127, true},                     // halfway
        {1499, 254, true}, {1500, 254, true},  // the duration is over: the hold window
        {2499, 254, true}, {2500, 255, false}, // the end: the end alpha, off the running list
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tick);
        StepAt(row.tick);
        EXPECT_EQ(node.ElementAlpha(), row.alpha);
        EXPECT_EQ(fade.IsRunning(), row.running);
    }
    EXPECT_TRUE(ScriptMenu_Running().empty());
    EXPECT_EQ(node.AltElementAlpha(), 255); // kind 0 never touches the second element
}

TEST_F(ScriptMenus, StopAppliesTheEndAndAbortAppliesNothing)
{
    ScriptMenuNode node;
    ScriptMenuAlphaFade fade(nullptr, 1, 10, 200, 1000, 0, 1000);
    fade.AddTarget(&node);
    EXPECT_EQ(fade.Stop(), 0);
    fade.Start();
    EXPECT_EQ(node.AltElementAlpha(), 10);
    EXPECT_EQ(fade.Stop(), 1);
    EXPECT_EQ(node.AltElementAlpha(), 200);
    fade.Start();
    EXPECT_EQ(fade.Abort(), 1);
    EXPECT_EQ(node.AltElementAlpha(), 10);
    EXPECT_FALSE(fade.IsStarted());
    EXPECT_TRUE(ScriptMenu_Running().empty());
}

TEST_F(ScriptMenus, TransitionsThatEndDuringTheWalkLeaveTheOthersUpdated)
{
    ScriptMenuNode a, b, c;
    ScriptMenuAlphaFade& first = InTable(0, 0, 100, 100, 0, 100);
    ScriptMenuAlphaFade& second = InTable(0, 0, 100, 1000, 0, 1000);
    ScriptMenuAlphaFade& third = InTable(0, 0, 100, 100, 0, 100);
    first.AddTarget(&a);
    second.AddTarget(&b);
    third.AddTarget(&c);
    first.Start();
    second.Start();
    third.Start();
    StepAt(0);
    StepAt(500);
    EXPECT_EQ(a.ElementAlpha(), 100);
    EXPECT_EQ(b.ElementAlpha(), 50);
    EXPECT_EQ(c.ElementAlpha(), 100);
    ASSERT_EQ(ScriptMenu_Running().size(), 1u);
    EXPECT_EQ(ScriptMenu_Running()[0], &second);
}

// The step walks the whole table from its last entry to its first, whatever order the fades started in:
// of two fades on one target, the first entry writes last. A fade outside the table is not stepped.
TEST_F(ScriptMenus, TheStepWalksTheTableFromItsLastEntry)
{
    ScriptMenuNode node;
    ScriptMenuAlphaFade& low = InTable(0, 10, 10, 100, 0, 100);
    ScriptMenuAlphaFade& high = InTable(0, 90, 90, 100, 0, 100);
    ScriptMenuAlphaFade outside(nullptr, 1, 0, 200, 100, 0, 100);
    low.AddTarget(&node);
    high.AddTarget(&node);
    outside.AddTarget(&node);
    high.Start();
    low.Start();
    outside.Start();
    StepAt(0);
    StepAt(50);
    EXPECT_EQ(node.ElementAlpha(), 10);
    EXPECT_EQ(node.AltElementAlpha(), 0) << "outside the table: left at its start";
}

TEST_F(ScriptMenus, AbortAllAnswersWhetherAllWereRunning)
{
    ScriptMenuAlphaFade& a = InTable(0, 0, 100, 100, 0, 100);
    ScriptMenuAlphaFade& b = InTable(0, 0, 100, 100, 0, 100);
    const std::vector<ScriptMenuTransition*> list = {&a, nullptr, &b};
    EXPECT_FALSE(ScriptMenu_AnyStarted(list));
    a.Start();
    b.Start();
    EXPECT_TRUE(ScriptMenu_AnyStarted(list));
    EXPECT_EQ(ScriptMenu_AbortAll(list), 0); // both only started
    a.Start();
    b.Start();
    StepAt(10);
    EXPECT_EQ(ScriptMenu_AbortAll(list), 1);
    EXPECT_FALSE(ScriptMenu_AnyStarted(list));
    ScriptMenuNode node;
    ScriptMenu_RetargetAndStart(list, &node);
    EXPECT_TRUE(a.IsStarted());
    EXPECT_TRUE(b.IsStarted());
    EXPECT_EQ(node.ElementAlpha(), 0);
}

TEST_F(ScriptMenus, ABadKindLeavesANullEntryThatEveryWalkerSkips)
{
    ScriptMenuNode node;
    EXPECT_EQ(ScriptMenu_CreateAlphaFade(nullptr, 0, -5, 300, 1.0f, -1.0f, 2.0f), 0);
    EXPECT_EQ(ScriptMenu_CreateAlphaFade(nullptr, 7, 0, 255, 1.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ(ScriptMenu_Transitions()[1], nullptr);
    EXPECT_EQ(ScriptMenu_CreateAlphaFade(nullptr, 1, 0, 255, 1.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ(ScriptMenu_CreateAlphaFade(nullptr, -1, 0, 255, 1.0f, 0.0f, 1.0f), 2);
    ScriptMenu_RetargetAndStart(ScriptMenu_Transitions(), &node);
    EXPECT_EQ(node.ElementAlpha(), 0); // the script's -5 clamped
    StepAt(1);
    EXPECT_EQ(ScriptMenu_AbortAll(ScriptMenu_Transitions()), 1);
    EXPECT_EQ(Fade(0)->AlphaAt(1.0f), 255); // the script's 300 clamped
    // A negative delay counts as none: the fade moves at once.
    ScriptMenu_RetargetAndStart(ScriptMenu_Transitions(), &node);
    StepAt(2);
    StepAt(2 + cvn::Clock::GetInstance()->ticksPerSecond / 2);
    EXPECT_EQ(node.ElementAlpha(), 127);
}

TEST_F(ScriptMenus, RemovingAnOwnersElementsFreesTheirSlots)
{
    int owner = 0, other = 0;
    EXPECT_EQ(ScriptMenu_CreateButtonPressed(&owner, 0, 1), 0);
    EXPECT_EQ(ScriptMenu_CreateStickPush(&other, 0, 0, 2), 1);
    EXPECT_EQ(ScriptMenu_CreateAlphaFade(&owner, 0, 0, 255, 1.0f, 0.0f, 1.0f), 0);
    Fade(0)->Start();
    ScriptMenu_RemoveElements(&owner);
    EXPECT_EQ(ScriptMenu_Conditions()[0], nullptr);
    EXPECT_NE(ScriptMenu_Conditions()[1], nullptr);
    EXPECT_TRUE(ScriptMenu_Running().empty());
    EXPECT_EQ(ScriptMenu_CreateButtonReleased(&owner, 0, 1), 0);
}

TEST(ScriptMenuStick, DirectionsSplitOnTheDiagonals)
{
    struct Row
    {
        float x, y;
        int direction;
    };
    const Row rows[] = {
        {0, 1, 0},   {0, -1, 1}, {-1, 0, 2}, {1, 0, 3}, {1, 1, 0}, // on the diagonal: 0, not 3
        {-1, -1, 1},                                               // on the other side: 1
        {-1, 1, 0},  {1, -1, 1},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(ScriptMenuStickPush::DirectionOf(row.x, row.y), row.direction) << row.x << ", " << row.y;
    }
}

TEST_F(ScriptMenus, AHeldStickFiresAtOnceAfter300MsAndThenEvery50Ms)
{
    ScriptMenuStickPush push(nullptr, 0, 0, 3);
    g_stick[0] = 0.8f;
    struct Row
    {
        std::uint64_t ms; // since the previous test
        int fired;
    };
    const Row rows[] = {{0, 1}, {100, 0}, {199, 0}, {1, 1}, {49, 0}, {1, 1}, {50, 1}, {50, 1}};
    std::uint64_t at = 0;
    for (const Row& row : rows)
    {
        at += row.ms;
        AdvanceMs(row.ms);
        EXPECT_EQ(push.Test(), row.fired) << at << " ms";
    }
    // Let go, or held the wrong way, or too little: released; the next push fires at once.
    g_stick[0] = 0.2f;
    EXPECT_EQ(push.Test(), 0);
    g_stick[0] = 0.8f;
    EXPECT_EQ(push.Test(), 1);
    g_stick[0] = -0.8f;
    EXPECT_EQ(push.Test(), 0);
    g_stick[0] = 0.8f;
    EXPECT_EQ(push.Test(), 1);
    AdvanceMs(100);
    EXPECT_EQ(push.Test(), 0);
    EXPECT_EQ(push.SecondTest(), 1);
}

TEST_F(ScriptMenus, ButtonConditionsFollowThePressAndReleaseEdges)
{
    ScriptMenuButtonPressed pressed(nullptr, 0, 4);
    ScriptMenuButtonReleased released(nullptr, 0, 4);
    ScriptMenuButtonPressed otherPad(nullptr, 1, 4);
    g_pressed = true;
    EXPECT_EQ(pressed.Test(), 1);
    EXPECT_EQ(released.Test(), 0);
    EXPECT_EQ(otherPad.Test(), 0);
    g_pressed = false;
    g_released = true;
    EXPECT_EQ(pressed.Test(), 0);
    EXPECT_EQ(released.Test(), 1);
    EXPECT_EQ(pressed.SecondTest(), 0);
    EXPECT_EQ(released.SecondTest(), 1);
}

} // namespace scriptmenutransitions_test
