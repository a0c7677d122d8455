// The player's death on track 2: the walk through its four states, the end at once without a rewind
// budget, the budget drained ten times faster with button 1 held, and timer 38 freezing it all.
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aitime.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_deathvalue.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_death_test
{
// Drives the death behaviour frame by frame on track 2 and checks the state number, the action,
// the delay, the fade and the rewind budget. SetUp installs the behaviour together with a
// recorder, an interface object and a rewind manager; a test then writes a starting state and
// action through Dying, so it can begin anywhere in the walk from 2101 to 2104, and moves on with
// Step. The recorder's budget affects both the length of the delay and whether there is any lying
// at all. A frame of 1/32 s is exact in binary, so frame times add up without rounding.
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::int64_t kFullBudget = 7000000;

class TalvanDeathTest : public TalvanTrack2Test
{
protected:
    TalvanDeathTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&Global::kModel, &VCR_Manager::kModel};
    }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        // The interface object, which fades the screen.
        m_global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, m_global);
        m_rewindManager = QuietActor(VCR_Manager::kModel);
        MapObject(VCR_Manager::kObjectKey, m_rewindManager);
        VCR_Init(&m_recorder);
        // The global points into the fixture, so TearDown has to clear it before the recorder is
        // destroyed.
        ENG_Recorder = &m_recorder;
        m_kit = std::make_unique<TestActionKit>(m_player);
        ASSERT_NE(Install(Talvan::kDeathKey), nullptr);
    }
    void TearDown() override
    {
        m_kit.reset();
        ENG_Recorder = nullptr;
        VCR_Destroy(&m_recorder);
        TalvanTrack2Test::TearDown();
    }
    // The interface object's black fade: {fade-in, hold, fade-out}; empty without one.
    std::vector<float> BlackFade() const
    {
        // Looked up first, so that a missing fade gives an empty list, which matches no expected
        // triple, and no parameter is read from an absent effect.
        if (!GFX_FindEffectInList(GFX_ScriptList(Global::kBlackFadeId), Global::kBlackFadeId))
        {
            return {};
        }
        std::vector<float> fade;
        for (const std::int32_t parameter : {25000, 25001, 25002})
        {
            fade.push_back(GFX_GetEffectFloat(m_global, Global::kBlackFadeId, parameter));
        }
        return fade;
    }
    // The recorder counts in millionths of a second, so 3.5 is stored as 3500000.
    void Budget(float seconds) { m_recorder.budget = static_cast<std::int64_t>(seconds * 1000000.0f); }
    float BudgetLeft() const { return static_cast<float>(m_recorder.budget) / 1000000.0f; }
    // Places the player in the middle of the walk. The earlier states do not run, so whatever they
    // would have set keeps its present value.
    void Dying(std::int32_t state, std::int32_t action)
    {
        Talvan::fn_SetPlayerState(m_ref, state);
        Set(m_instance, Talvan::mi_CurrentAction, action);
    }
    void Step(bool onGround, InputFrame input = {})
    {
        // Input and ground contact go in before the frame, because the behaviour runs within it
        // and has to find them there.
        PlayInput({input});
        if (onGround)
        {
            OnGround();
        }
        RealFrame(kFrame);
    }
    std::int32_t State() const { return Get(m_instance, Talvan::mi_SubState); }
    // Only the low 16 bits are compared as the action number.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    VCR_Recorder m_recorder{};
    std::unique_ptr<TestActionKit> m_kit;
    OBJ_GameObject* m_global = nullptr;
    OBJ_GameObject* m_rewindManager = nullptr;
};

TEST_F(TalvanDeathTest, AFallLandsLiesOutTimer22ThenFadesAndReportsTheLoss)
{
    OpenGameMenu();
    Budget(3.5f); // half the budget: a five-second delay
    Set(m_instance, Talvan::mi_AshSlots, 1);
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    m_kit->Play({{0, 0}}, 0);
    Dying(2101, 430); // a fall (kind 2)
    Step(true);
    EXPECT_EQ(State(), 2102);
    EXPECT_EQ(Action(), 47);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathLieAction), 49);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathEndAction), 50);
    EXPECT_NEAR(Get(m_instance, Talvan::mf_DeathDelay), 5.0f, 1e-3f);
    EXPECT_EQ(TakeRumbleRequests(), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_TimePowerOn), 0) << "the time powers stop";

    Set(m_instance, Talvan::mi_CurrentAction, 47); // a fall of no kind now: the lie action is played
    // The landing action is ended by hand rather than by playing it out, and the next step then
    // leaves 2102.
    m_kit->EndAction();
    Step(false);
    EXPECT_EQ(State(), 2103);
    EXPECT_EQ(Action(), 49);

    Step(false); // timer 22 starts with 3 s
    EXPECT_NEAR(AI_Time_GetTimerLeft(22), 3.0f, kFrame);
    // Three seconds are 96 frames of 1/32 s; the limit of 200 only keeps a walk that never moves
    // on from looping for good.
    for (int i = 0; i < 200 && State() == 2103; ++i)
    {
        Step(false);
    }
    EXPECT_EQ(State(), 2104);
    EXPECT_EQ(Get(m_instance, Talvan::mf_DeathDelay), 2.0f);
    EXPECT_EQ(Action(), 50); // the end action, outside a kind-2 fall
    EXPECT_EQ(var<float>(m_rewindManager, "mf_BlockTime"), 0.0f) << "the death's value 0 holds nothing back";
    Talvan::fn_ReportDeathValue(m_ref, 5);
    EXPECT_EQ(var<float>(m_rewindManager, "mf_BlockTime"), 5.0f) << "a value is kept by the rewind manager";
    EXPECT_EQ(BlackFade(), (std::vector<float>{2.0f, 2.0f, 0.0f})) << "in over the delay, held as long";

    // The page count is checked before each step, so the page may appear only with the step that
    // empties the track. A delay of 2 s takes 64 frames, well within the limit of 100.
    for (int i = 0; i < 100 && m_instance->tracks[2].function; ++i)
    {
        EXPECT_EQ(GameOverPages(), 0);
        Step(false);
    }
    EXPECT_EQ(GameOverPages(), 1);
}

TEST_F(TalvanDeathTest, TheThreeSecondsLyingRunOnTheUnscaledClock)
{
    Budget(3.5f);
    m_kit->Play({{0, 0}}, 0);
    Dying(2103, 49);
    AI_Time_SetTimeScale(0.5f);
    Step(false); // timer 22 starts with 3 s
    // The 32 frames make one real second, taking the timer from 3 to 2. On the slowed clock only
    // half a second would pass and 2.5 would be left, far outside the tolerance of 0.0625.
    for (int i = 0; i < 32; ++i)
    {
        Step(false);
    }
    // The scale is engine state and not the fixture's, so it is put back before the check.
    AI_Time_SetTimeScale(1.0f);
    EXPECT_NEAR(AI_Time_GetTimerLeft(22), 2.0f, 2.0f * kFrame) << "a second of real time gone, slowed or not";
}

TEST_F(TalvanDeathTest, WithoutABudgetTheFallEndsAtOnceWithAOneSecondFade)
{
    Budget(0.0f);
    Dying(2101, 0);
    // A single step leads from 2101 straight to 2104, with no landing and no lying in between.
    Step(false);
    EXPECT_EQ(State(), 2104);
    EXPECT_EQ(Get(m_instance, Talvan::mf_DeathDelay), 1.0f);
    EXPECT_EQ(BlackFade(), (std::vector<float>{1.0f, 1.0f, 0.0f}));
}

TEST_F(TalvanDeathTest, ButtonOneOrNoAshDrainsTheBudgetTenTimesFasterAndTimer38FreezesIt)
{
    struct Case
    {
        const char* what;
        std::uint32_t buttons;
        std::int32_t ash;
        bool frozen;
        // One frame is 0.03125 s, so a value of 10 takes 0.3125 s and leaves 3.1875 of the 3.5.
        float drained; // frames' worth
    };
    // The last row has both causes of the fast drain present as well, which shows that the timer
    // overrides them.
    const Case cases[] = {
        {"lying still", 0, 1, false, 1.0f},
        {"button 1 held", 1u << 1, 1, false, 10.0f},
        {"no Ash left", 0, 0, false, 10.0f},
        {"timer 38 running", 1u << 1, 0, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Budget(3.5f);
        Set(m_instance, Talvan::mi_AshSlots, c.ash);
        // Stopped first, so that a timer left running cannot freeze a case that is meant to drain.
        AI_Time_StopTimer(38);
        if (c.frozen)
        {
            AI_Time_StartRealTimer(38, 10.0f);
        }
        // Action 0 without ground contact keeps the player in 2101, so the drain is measured over
        // one frame in one state.
        Dying(2101, 0);
        InputFrame in;
        in.buttons = c.buttons;
        Step(false, in);
        EXPECT_EQ(State(), 2101);
        EXPECT_NEAR(BudgetLeft(), 3.5f - c.drained * kFrame, 1e-4f);
    }
}

TEST_F(TalvanDeathTest, TheRewindButtonWithinItsWindowTriesTheRewindUntilTheFade)
{
    Budget(3.5f);
    Set(m_instance, Talvan::mi_AshSlots, 1);
    Set(m_instance, Talvan::mi_UpgradeLevel, 1);
    Dying(2101, 0);
    SetAt(m_instance, Talvan::maf_ButtonPressTime, 4, 4.0f); // pressed at the clock's start, a frame ago
    Step(false);
    EXPECT_EQ(Get(m_instance, Talvan::mb_RewindTried), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AshSlots), 0) << "the rewind started and spent its unit";

    // The unit is given back so that a second rewind would show: it would bring the count to 0
    // again.
    Set(m_instance, Talvan::mi_AshSlots, 1);
    Dying(2104, 0);
    Step(false);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AshSlots), 1) << "no rewind tried after the fade";
}

} // namespace talvan_death_test
