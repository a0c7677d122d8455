// The cheat input on pad 0, with the sequences the local set-up writes: sequence 0 (0 1 2 3 0 1 2 3) gives the
// life back, sequence 1 (3 2 1 0 3 2 1 0) the power; the modifier (button 11) is held throughout, from
// before the pause that starts an entry (its own press counts as a wrong button); a wrong
// button breaks only the sequence it misses; a pause of more than half a second starts the entry again; in a
// cinematic freeze nothing is read.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace talvan_cheats_test
{
constexpr auto mai_CheatProgress = RunOf<std::int32_t>(Talvan::kVars, "mai_CheatProgress");
constexpr std::uint32_t kModifier = 1u << 11;

class TalvanCheatTest : public TalvanTest
{
protected:
    TalvanCheatTest() { m_otherModels = {&Global::kModel, &Combat_Manager::kModel}; }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({Global::kObjectKey, Combat_Manager::kObjectKey});
        MapObject(Global::kObjectKey, QuietActor(Global::kModel));
        MapObject(Combat_Manager::kObjectKey, QuietActor(Combat_Manager::kModel));
        AI_Time_Reset();
        TIM_Clock.realTimeSeconds = 10.0f;
        AI_Glob_SetObject(m_player, 0);
        Talvan::fn_LocalInit(m_ref, 0);
    }
    void TearDown() override
    {
        AI_Time_Reset();
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    // A press of the button (and its release) a tenth of a second later, the modifier held or not; the
    // reader runs in both frames, as the per-frame function runs it.
    void Press(std::int32_t button, bool modifier, float after = 0.1f)
    {
        const std::uint32_t held = modifier ? kModifier : 0;
        PlayInput({InputFrame{.buttons = held | (1u << button)}});
        RealFrame(after);
        Talvan::fn_ReadCheatInput(m_ref);
        PlayInput({InputFrame{.buttons = held}});
        RealFrame(0.05f);
        Talvan::fn_ReadCheatInput(m_ref);
    }
    void HoldModifier()
    {
        for (const float seconds : {1.0f / 60.0f, 0.6f})
        {
            PlayInput({InputFrame{.buttons = kModifier}});
            RealFrame(seconds);
            Talvan::fn_ReadCheatInput(m_ref);
        }
    }
    std::vector<std::int32_t> Progress()
    {
        return {GetAt(m_instance, mai_CheatProgress, 0), GetAt(m_instance, mai_CheatProgress, 1)};
    }
};

TEST_F(TalvanCheatTest, SequencesAreReadWithTheModifierAndBreakOrRestartAsEntered)
{
    const struct
    {
        const char* what;
        std::vector<std::int32_t> buttons;
        bool modifier;
        float gap; // before each press
        std::int32_t state;
        std::vector<std::int32_t> progress;
        std::int32_t life;
        std::int32_t power;
    } cases[] = {
        {"sequence 0 gives the life back", {0, 1, 2, 3, 0, 1, 2, 3}, true, 0.1f, 0, {0, 0}, 100, 0},
        {"sequence 1 fills the power", {3, 2, 1, 0, 3, 2, 1, 0}, true, 0.1f, 0, {0, 0}, 10, 3},
        {"without the modifier nothing counts", {0, 1, 2}, false, 0.1f, 0, {0, 0}, 10, 0},
        {"a wrong button breaks only the sequence it misses", {3, 2}, true, 0.1f, 0, {-1, 2}, 10, 0},
        {"presses more than half a second apart start each again",
         {0, 1, 2, 3, 0, 1, 2, 3},
         true,
         0.6f,
         0,
         {-1, 1},
         10,
         0},
        {"in a cinematic freeze nothing is read", {0, 1, 2}, true, 0.1f, Talvan::state::CinematicFreeze, {0, 0}, 10, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RealFrame(1.0f); // a pause: every entry starts afresh
        for (std::int64_t i = 0; i < 5; ++i)
        {
            SetAt(m_instance, mai_CheatProgress, i, 0);
        }
        Set(m_instance, Talvan::mi_State, c.state);
        Set(m_instance, Talvan::mi_Life, 10);
        Set(m_instance, Talvan::mi_LifeMax, 100);
        Set(m_instance, Talvan::mi_Power, 0);
        Set(m_instance, Talvan::mi_PowerMax, 3);
        if (c.modifier)
        {
            // The modifier's own press breaks every sequence; held past the pause, the entry starts afresh.
            HoldModifier();
        }
        for (const std::int32_t button : c.buttons)
        {
            Press(button, c.modifier, c.gap);
        }
        EXPECT_EQ(Progress(), c.progress);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.life);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Power), c.power);
    }
}

} // namespace talvan_cheats_test
