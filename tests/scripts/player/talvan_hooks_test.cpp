// A player behaviour's enter and leave hooks: listeners of events 10 and 11 on the player's own instance,
// registered by the behaviour each time it runs, reached through the player's keys.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/player/talvan.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_hooks_test
{
// The hang behaviour's keys: the behaviour and its two hooks.
constexpr std::uint32_t kBehaviourKey = 0xBB000019;
constexpr std::uint32_t kEnterKey = 0x3D000824;
constexpr std::uint32_t kLeaveKey = 0x3D000825;
constexpr int kEnterEvent = 10;
constexpr int kLeaveEvent = 11;

int g_behaviourRuns = 0;
int g_enters = 0;
int g_leaves = 0;

KeyCache<2>& Hooks()
{
    static KeyCache<2> cache({{type::Function, kEnterKey}, {type::Function, kLeaveKey}});
    cache.Refresh();
    return cache;
}

int Behaviour()
{
    ++g_behaviourRuns;
    OBJ_GameObject* self = ObjectOf(kMainActor);
    AI_Flow_SetEventListener(self, self, kEnterEvent, Hooks().Function(0));
    AI_Flow_SetEventListener(self, self, kLeaveEvent, Hooks().Function(1));
    return 1000;
}
int EnterHook()
{
    ++g_enters;
    return 1000;
}
int LeaveHook()
{
    ++g_leaves;
    OBJ_GameObject* self = ObjectOf(kMainActor);
    AI_Flow_RemoveEventListener(self, self, kEnterEvent);
    AI_Flow_RemoveEventListener(self, self, kLeaveEvent);
    return 1000;
}
int Elsewhere()
{
    return 1000;
}

constexpr KeyRow kHookKeys[] = {{kBehaviourKey, "the behaviour"}, {kEnterKey, "enter"}, {kLeaveKey, "leave"}};
constexpr ModelDescription kHookFunctions =
    OneWordModel("HookFunctions", kOwnKeyFirst + 0x72, kOwnVariablesFirst + 0x72, kHookKeys);

class TalvanHooksTest : public TalvanTest
{
protected:
    TalvanHooksTest()
    {
        m_otherModels = {&kHookFunctions};
        m_testRows = {{kAnyPosition, kBehaviourKey, Behaviour},
                      {kAnyPosition, kEnterKey, EnterHook},
                      {kAnyPosition, kLeaveKey, LeaveHook}};
        g_behaviourRuns = g_enters = g_leaves = 0;
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(TalvanHooksTest, TheEnterHookRunsOnceAndTheLeaveHookOnceThenBothAreGone)
{
    AI_Glob_SetObject(m_player, 0);
    // Loading an instance of the model loads its function files.
    ASSERT_NE(Actor(kHookFunctions, false), nullptr);
    KeyCache<1> behaviour({{type::Function, kBehaviourKey}});
    behaviour.Refresh();
    ASSERT_NE(behaviour.Function(0), nullptr);
    Talvan::fn_SwitchBehaviour(m_ref, behaviour.Function(0));
    Frames(3);
    EXPECT_EQ(g_behaviourRuns, 3);
    EXPECT_EQ(g_enters, 1) << "registering the listener it already has does nothing";
    EXPECT_EQ(g_leaves, 0);

    Talvan::fn_SwitchBehaviour(m_ref, Compiled(Elsewhere));
    Frames(2);
    EXPECT_EQ(g_leaves, 1) << "a new track-2 function raises event 11 once";
    EXPECT_EQ(g_enters, 1);

    // The leave hook removed both listeners: nothing hears the next change.
    Talvan::fn_SwitchBehaviour(m_ref, Compiled(Elsewhere));
    Frames(2);
    EXPECT_EQ(g_leaves, 1);
    EXPECT_EQ(g_enters, 1);
}

} // namespace talvan_hooks_test
