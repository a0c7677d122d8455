// The player's upgrades, power gauge and time powers: the unlocks of each upgrade level, the rewind's
// permission, the gauge's bounds and messages, slow motion and the time power from the pad, their ramps and
// the way every stop leaves the clock, the dash blur's fade, and bad tuning data that never poisons the
// clock.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/gfx/effectscript.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/recorder_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace scripts;

namespace talvan_timepowers_test
{
constexpr std::uint32_t Bit(int button)
{
    // Buttons count from 0: Bit(4) is 0x10 and Bit(5) is 0x20, so both held together are 0x30.
    return 1u << button;
}
// The message ids the manager hears when the gauge goes down or up; the units are in i1.
constexpr std::int32_t kSpent = 0x00100193;
constexpr std::int32_t kGained = 0x00100192;
constexpr float kFrame = 1.0f / 60.0f;

// The scene's instance values of the powers' tuning, a full recorder and gravity on the player.
class TalvanTimePowersTest : public TalvanTest
{
protected:
    // Set in the constructor because SetUp, which opens the scene, runs after it.
    TalvanTimePowersTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&Combat_Manager::kModel, &fighter_models::kTestFighter};
    }
    // Calls ScriptTest::SetUp directly and opens the scene itself, because the scene needs the
    // manager's object key. The manager is created and mapped to that key before a test runs, and
    // Tuning comes last, as it writes into the player's instance.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({Combat_Manager::kObjectKey});
        UseTestWorld();
        AI_Time_Reset();
        TIM_Clock.realTimeSeconds = 10.0f;
        AI_Glob_SetObject(m_player, 0);
        m_manager = Actor(Manager(), false);
        MapObject(Combat_Manager::kObjectKey, m_manager);
        m_recorder.recorder().budget = 7000000;
        m_kit = std::make_unique<TestActionKit>(m_player);
        Tuning();
    }
    // The time scale and the registered object are global and would carry over into the next test.
    // The action kit was built on the player, so it is released before the scene is torn down.
    void TearDown() override
    {
        AI_Time_SetTimeScale(1.0f);
        AI_Glob_ClearObject(0);
        m_kit.reset();
        ScriptTest::TearDown();
    }
    // Lets a derived fixture put another model behind the manager's key. It is called from SetUp
    // and not from the constructor, where the override would not be reached yet.
    virtual const ModelDescription& Manager() const { return Combat_Manager::kModel; }

    // The powers' numbers are round, so that the bounds can be worked out by hand: a minimum scale
    // of 0.25 allows a player's factor of at most 1 / 0.25 = 4 in slow motion, and 0.1 allows 10
    // in the time power. The effects start at -1, meaning none.
    void Tuning()
    {
        Set(m_instance, Talvan::mf_SlowMotionDuration, 2.0f);
        Set(m_instance, Talvan::mf_SlowMotionScaleRate, 2.0f);
        Set(m_instance, Talvan::mf_SlowMotionFactorRate, 4.0f);
        Set(m_instance, Talvan::mf_SlowMotionMinScale, 0.25f);
        Set(m_instance, Talvan::mf_SlowMotionFactorLimit, 1.0f);
        Set(m_instance, Talvan::mf_SlowMotionTimeScale, 1.0f);
        Set(m_instance, Talvan::mf_SlowMotionPlayerFactor, 1.0f);
        Set(m_instance, Talvan::mf_TimePowerDuration, 3.0f);
        Set(m_instance, Talvan::mf_TimePowerScaleRate, 3.0f);
        Set(m_instance, Talvan::mf_TimePowerFactorRateUp, 6.0f);
        Set(m_instance, Talvan::mf_TimePowerFactorRateDown, 6.0f);
        Set(m_instance, Talvan::mf_TimePowerMinScale, 0.1f);
        Set(m_instance, Talvan::mf_TimePowerFactorLimit, 1.0f);
        Set(m_instance, Talvan::mf_TimePowerTimeScale, 1.0f);
        Set(m_instance, Talvan::mf_TimePowerPlayerFactor, 1.0f);
        Set(m_instance, Talvan::mi_SlowMotionEffect, -1);
        Set(m_instance, Talvan::mi_TimePowerEffect, -1);
        // The maximum is written by hand: for the level 5 set below, fn_UpdatePowerMax would work
        // out 4.
        Set(m_instance, Talvan::mi_PowerMax, 3);
        Set(m_instance, Talvan::mi_Power, 3);
        Set(m_instance, Talvan::mi_UpgradeLevel, 5);
        setVar<std::int32_t>(m_player, "mb_InputOn", 1);
        AI_Dyn_SetFlags(m_player, 0x4, 0);
        // Must not be zero: the slow-motion ramp stands still for a player without gravity.
        const MATH_Vector gravity{0.0f, 0.0f, -25.0f};
        AI_Dyn_SetGravity(m_player, &gravity);
    }

    // A frame with the pad's buttons, read, then the two time inputs as the upkeep runs them.
    void PadFrame(std::uint32_t buttons)
    {
        InputFrame input;
        input.buttons = buttons;
        PlayInput({input});
        RealFrame(kFrame);
        // The buttons have to be read before the two handlers, which act on what was read. The
        // tests move a running slow motion on through this function alone, so PadFrame(0) is also
        // how its ramp advances.
        Talvan::fn_ReadInput(m_ref);
        Talvan::fn_HandleTimeInput(m_ref);
        Talvan::fn_HandleTimePowerInput(m_ref);
    }
    // A tap of button 4 (with the others held).
    void Tap(std::uint32_t held = 0)
    {
        // One frame with the button down and one with it up, the held buttons staying down in
        // both. Tap(Bit(5)) plays 0x30 and then 0x20.
        PadFrame(held | Bit(4));
        PadFrame(held);
    }

    std::int32_t Power() const { return Get(m_instance, Talvan::mi_Power); }
    std::int32_t Mode() const { return Get(m_instance, Talvan::mi_SlowMotionMode); }
    float Scale() const { return Get(m_instance, Talvan::mf_SlowMotionTimeScale); }
    // The owner is a field of Combat_Manager's own block, so this reads something meaningful just
    // where Manager() gives that model. The gauge tests use another model and don't call it.
    ObjRef Owner() const { return Get(AI_InstanceOfObject(m_manager), Combat_Manager::mo_SlowMotionOwner); }
    // The clock's scale and the player's factor, both at exactly 1.
    void ExpectIdleClock() const
    {
        // Compared without a tolerance on purpose: a ramp that merely came close to 1 would leave
        // the game running slightly off speed for good.
        EXPECT_EQ(AI_Time_GetTimeScale(), 1.0f);
        EXPECT_EQ(AI_Obj_GetTimeFactor(m_player), 1.0f);
    }

    RecorderScope m_recorder{1};
    OBJ_GameObject* m_manager = nullptr;
    // Held by pointer so that TearDown can release it ahead of the scene.
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanTimePowersTest, EachUpgradeUnlocksItsPowerAndEverySecondFromTheFourthAddsASlotAndRefills)
{
    struct Row
    {
        std::int32_t level, maximum;
        bool refilled;
        std::int32_t rewind, slowDown, fastForward, wave;
    };
    // The rows build on each other, one upgrade per row, so their order matters. From level 2 the
    // maximum follows 3 + (level - 2) / 2 in whole numbers: level 5 gives 4, level 6 gives 5 and
    // level 9 gives 6. The last row repeats level 9 because the count stops there.
    const Row rows[] = {
        {1, 3, false, 1, 0, 0, 0}, {2, 3, false, 1, 1, 0, 0}, {3, 3, false, 1, 1, 0, 1}, {4, 4, true, 1, 1, 0, 1},
        {5, 4, false, 1, 1, 1, 1}, {6, 5, true, 1, 1, 1, 1},  {7, 5, false, 1, 1, 1, 2}, {8, 6, true, 1, 1, 1, 2},
        {9, 6, false, 1, 1, 1, 3}, {9, 6, false, 1, 1, 1, 3}, // a tenth changes nothing
    };
    Set(m_instance, Talvan::mi_UpgradeLevel, 0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.level);
        // One unit is below each maximum in the table, so a refill can be told from a gauge left
        // alone.
        Set(m_instance, Talvan::mi_Power, 1);
        Talvan::fn_Upgrade(m_ref);
        std::int32_t out = -1;
        Talvan::fn_GetUpgradeCount(m_ref, &out);
        EXPECT_EQ(out, row.level);
        EXPECT_EQ(Get(m_instance, Talvan::mi_PowerMax), row.maximum);
        EXPECT_EQ(Power(), row.refilled ? row.maximum : 1);
        Talvan::fn_HasRewind(m_ref, &out);
        EXPECT_EQ(out, row.rewind);
        Talvan::fn_HasSlowDown(m_ref, &out);
        EXPECT_EQ(out, row.slowDown);
        Talvan::fn_HasFastForward(m_ref, &out);
        EXPECT_EQ(out, row.fastForward);
        Talvan::fn_GetShockWaveLevel(m_ref, &out);
        EXPECT_EQ(out, row.wave);
    }
    Set(m_instance, Talvan::mi_UpgradeLevel, 5);
    // Puts the maximum out of step with the level. The call has to work it out from the level
    // alone, without an upgrade taking place.
    Set(m_instance, Talvan::mi_PowerMax, 3);
    Talvan::fn_UpdatePowerMax(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PowerMax), 4) << "a restored save of level 5";
}

TEST_F(TalvanTimePowersTest, TheRewindIsAllowedWithItsUpgradeTimeInTheRecorderAndAUnit)
{
    struct Case
    {
        const char* what;
        std::int32_t level;
        int recorderState;
        std::int64_t budget;
        std::int32_t power;
        std::int32_t may, onlyPower;
    };
    // Each refused case breaks a single condition and keeps the others met. The second answer,
    // onlyPower, is 1 just where the missing unit is the sole obstacle.
    const Case cases[] = {
        {"granted", 1, 1, 7000000, 2, 1, 0},         {"without the upgrade", 0, 1, 7000000, 2, 0, 0},
        {"while rewinding", 1, 3, 7000000, 2, 0, 0}, {"under 1 % of the recorder", 1, 1, 60000, 2, 0, 0},
        {"an empty gauge", 1, 1, 7000000, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a recorder of its own state and budget, which goes away at the end of the
        // pass.
        RecorderScope recorder(c.recorderState);
        recorder.recorder().budget = c.budget;
        Set(m_instance, Talvan::mi_UpgradeLevel, c.level);
        Set(m_instance, Talvan::mi_Power, c.power);
        // A granted case leaves the lock at 1, which would spoil the check at the end of the next
        // case.
        Set(m_instance, Talvan::mb_BehaviourLock, 0);
        AI_Message answer{};
        // Filled with leftovers on purpose, so that the checks on id and f1 can show the query
        // clearing the whole answer before writing it.
        answer.id = 77;
        answer.f1 = 3.0f;
        Talvan::fn_QueryRewind(m_ref, &answer);
        EXPECT_EQ(answer.i1, c.may);
        EXPECT_EQ(answer.i2, c.onlyPower);
        EXPECT_EQ(answer.id, 0) << "the answer starts zeroed";
        EXPECT_EQ(answer.f1, 0.0f);
        std::int32_t started = -1;
        // Runs after the query because a start spends a unit. The two must agree: what the query
        // allows starts, and what it refuses changes neither the gauge nor the lock.
        Talvan::fn_TryStartRewind(m_ref, &started);
        EXPECT_EQ(started, c.may);
        EXPECT_EQ(Power(), c.may ? c.power - 1 : c.power) << "a started rewind spends one unit";
        EXPECT_EQ(Get(m_instance, Talvan::mb_BehaviourLock), c.may) << "the rewind behaviour forced on track 2";
    }
}

// The combat manager as a recorder of what it hears (the test fighter's row under its key).
std::vector<AI_Message> g_heard;
// A plain function, because the dispatch row holds a function and no object; that is why the
// messages go into a global. The request is copied, so the entry stays valid after the call
// returns.
void Record(ObjRef, AI_Message* answer, AI_Message* request)
{
    g_heard.push_back(*request);
    answer->id = 1;
}
// The row stands under the test fighter's key, so it is found just when the manager is made from
// that model, which TalvanPowerGaugeTest arranges in Manager().
constexpr DispatchRow<Combat_Manager::CommFn> kRecordRows[] = {{fighter_models::kTestFighter.key, Record}};

class TalvanPowerGaugeTest : public TalvanTimePowersTest
{
protected:
    const ModelDescription& Manager() const override { return fighter_models::kTestFighter; }
    void SetUp() override
    {
        TalvanTimePowersTest::SetUp();
        // Cleared after the base has set up the scene, so messages sent during the set-up are not
        // counted.
        g_heard.clear();
    }
    // The units of the messages of the id the manager heard.
    std::vector<std::int32_t> Heard(std::int32_t id) const
    {
        std::vector<std::int32_t> units;
        for (const AI_Message& m : g_heard)
        {
            if (m.id == id)
            {
                units.push_back(m.i1);
            }
        }
        return units;
    }

    // A member, so that the recording row is in the table before SetUp creates the manager and
    // stays there for the length of the test.
    TestRows<DispatchTable<Combat_Manager::CommFn>> m_rows{Combat_Manager::CommunicationTable(), kRecordRows};
};

TEST_F(TalvanPowerGaugeTest, TheGaugeStaysWithinItsBoundsAndTellsTheManagerOfEachChange)
{
    struct Case
    {
        const char* what;
        bool spend;
        std::int32_t power, units;
        bool unlimited;
        std::int32_t after;
        std::vector<std::int32_t> told;
    };
    // The message carries the units that really changed, not those asked for: a cost of 2 with 1
    // in the gauge tells 1, and a gain of 4 from 2 to the maximum of 3 tells 1 as well. A negative
    // amount counts as 0 but is still told, while an empty, full or unlimited gauge sends nothing.
    const Case cases[] = {
        {"one spent", true, 3, 1, false, 2, {1}},
        {"more than there is", true, 1, 2, false, 0, {1}},
        {"an empty gauge spends nothing", true, 0, 1, false, 0, {}},
        {"unlimited power spends nothing", true, 3, 2, true, 3, {}},
        {"a negative cost gives nothing back", true, 2, -5, false, 2, {0}},
        {"a gain up to the maximum", false, 2, 4, false, 3, {1}},
        {"a full gauge gains nothing and tells nothing", false, 3, 1, false, 3, {}},
        {"a negative gain takes nothing", false, 1, -4, false, 1, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_heard.clear();
        Set(m_instance, Talvan::mi_Power, c.power);
        Set(m_instance, Talvan::mb_UnlimitedPower, c.unlimited ? 1 : 0);
        if (c.spend)
        {
            Talvan::fn_SpendPower(m_ref, c.units, 9);
        }
        else
        {
            Talvan::fn_AddPower(m_ref, c.units);
        }
        EXPECT_EQ(Power(), c.after);
        // Filtered by the id of the direction under test; the units must match in number and
        // order.
        EXPECT_EQ(Heard(c.spend ? kSpent : kGained), c.told);
    }
}

TEST_F(TalvanPowerGaugeTest, WithUnlimitedPowerATapStartsSlowMotionAndSpendsNothing)
{
    Set(m_instance, Talvan::mb_UnlimitedPower, 1);
    Tap();
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(Power(), 3);
    // An empty list means that no message went out at all, not one with 0 units.
    EXPECT_TRUE(Heard(kSpent).empty());
}

TEST_F(TalvanTimePowersTest, ATapStartsSlowMotionWhichRampsWithinItsBoundsAndEndsWithTheClockAtOne)
{
    Tap();
    // Without a start the loop below would be skipped and its checks would never run.
    ASSERT_EQ(Mode(), 1);
    EXPECT_EQ(Power(), 2);
    EXPECT_EQ(Owner(), m_ref) << "the player owns slow motion";
    EXPECT_GT(Get(m_instance, Talvan::mi_SlowMotionEffect), 0);
    float lowest = 1.0f;
    int frames = 0;
    // The limit of 2000 frames is about 33 s, far beyond the 2 s duration, so a ramp that never
    // ends fails the test instead of hanging it.
    while (Mode() != 0 && frames < 2000)
    {
        PadFrame(0);
        ++frames;
        const float scale = AI_Time_GetTimeScale();
        lowest = std::min(lowest, scale);
        EXPECT_GE(scale, 0.25f);
        // The player's factor makes up for the slowed clock but may not go past it: at a scale of
        // 0.25 it is at most 4, and 0.25 * 4 = 1 is the usual speed. The small margin is for
        // rounding.
        EXPECT_LE(AI_Obj_GetTimeFactor(m_player), 1.0f / scale + 1e-4f);
    }
    EXPECT_LT(frames, 2000) << "slow motion ends by itself";
    EXPECT_EQ(lowest, 0.25f) << "down to the minimum scale";
    ExpectIdleClock();
    EXPECT_EQ(Owner(), kNoObject) << "the ownership given back";
    // The gravity is checked a frame after slow motion has ended, not in the frame that ends it.
    PadFrame(0);
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(m_player, &gravity);
    EXPECT_EQ(gravity.z, -25.0f) << "the usual gravity again";
}

TEST_F(TalvanTimePowersTest, ATapInSlowMotionJumpsToItsRecoveryAndATapInTheTimePowerOnlyStopsIt)
{
    Tap();
    // A third of a second lets the scale fall below the 0.99 it starts from, so that the second
    // tap meets a ramp under way.
    for (int i = 0; i < 20; ++i)
    {
        PadFrame(0);
    }
    ASSERT_LT(Scale(), 0.99f);
    Tap();
    EXPECT_EQ(Mode(), 1) << "not stopped at once";
    // The tap moves the elapsed time to the full duration of 2 s, so the slowed phase counts as
    // over and the scale climbs back by the usual recovery instead of jumping to 1. It costs no
    // unit: the gauge stays at 2.
    EXPECT_EQ(Get(m_instance, Talvan::mf_SlowMotionElapsed), Get(m_instance, Talvan::mf_SlowMotionDuration));
    EXPECT_LT(Scale(), 1.0f);
    EXPECT_EQ(Power(), 2);

    Talvan::fn_StopSlowMotion(m_ref, 0, 1);
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    // The switch is set by hand here, so the effect has to be made by hand too; it gives the stop
    // a real one to delete.
    Set(m_instance, Talvan::mi_TimePowerEffect, GFX_CreateEffectForObject(m_player, 26));
    Tap();
    EXPECT_EQ(Get(m_instance, Talvan::mb_TimePowerOn), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_TimePowerEffect), -1) << "its effect deleted";
    // Button 4 both stops the time power and starts slow motion. The tap that stops must be used
    // up by it, or it would start slow motion straight away and spend another unit.
    EXPECT_EQ(Mode(), 0) << "no slow motion in the same frame";
    EXPECT_EQ(Power(), 2);
    ExpectIdleClock();
}

TEST_F(TalvanTimePowersTest, ATapIsRefusedWithoutTheUpgradeAUnitOrTheOwnership)
{
    OBJ_GameObject* other = Plain();
    struct Case
    {
        const char* what;
        std::int32_t level, power;
        ObjRef owner;
    };
    // Each case lacks one condition and meets the others, so each refusal is tested alone.
    const Case cases[] = {
        {"without the slow-down", 1, 3, kNoObject},
        {"an empty gauge", 5, 0, kNoObject},
        {"another owner", 5, 3, RefOf(other)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mi_UpgradeLevel, c.level);
        Set(m_instance, Talvan::mi_Power, c.power);
        Set(AI_InstanceOfObject(m_manager), Combat_Manager::mo_SlowMotionOwner, c.owner);
        Tap();
        EXPECT_EQ(Mode(), 0);
        EXPECT_EQ(Power(), c.power);
        // A refused tap must neither take the ownership nor clear that of another actor.
        EXPECT_EQ(Owner(), c.owner);
    }
}

TEST_F(TalvanTimePowersTest, WithoutGravityTheSlowMotionRampStandsStill)
{
    Talvan::fn_StartSlowMotion(m_ref, 1);
    const MATH_Vector none{};
    AI_Dyn_SetGravity(m_player, &none);
    for (int i = 0; i < 30; ++i)
    {
        PadFrame(0);
    }
    // 0.99 is the scale a start writes. After half a second without gravity it is unchanged, and
    // the elapsed time has not moved either, so the duration isn't used up while the ramp waits.
    EXPECT_EQ(Scale(), 0.99f);
    EXPECT_EQ(Get(m_instance, Talvan::mf_SlowMotionElapsed), 0.0f);
    const MATH_Vector gravity{0.0f, 0.0f, -25.0f};
    AI_Dyn_SetGravity(m_player, &gravity);
    PadFrame(0);
    EXPECT_LT(Scale(), 0.99f) << "it moves on with gravity";
    MATH_Vector now{};
    AI_Dyn_GetGravity(m_player, &now);
    // Six times -25 is -150. The factor applies to the usual gravity, so it must not build up from
    // one frame to the next.
    EXPECT_EQ(now.z, -150.0f) << "six times the gravity while slowed";
}

TEST_F(TalvanTimePowersTest, TheFightsButtonsStartTheTimePowerForTwoUnitsAndRefuseItForOne)
{
    // The refusal comes first because a start leaves the special mode and the effect set; in the
    // other order the refused case would find them already there.
    for (const std::int32_t power : {1, 2})
    {
        SCOPED_TRACE(power);
        Set(m_instance, Talvan::mi_State, 10);
        Set(m_instance, Talvan::mi_Power, power);
        Tap(Bit(5));
        const bool started = power == 2;
        EXPECT_EQ(Power(), started ? 0 : 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), started ? 23 : 10);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), started ? 1050 : Get(m_instance, Talvan::mi_SubState));
        std::int32_t special = -1;
        Combat_Manager::fni_MainActorSpecialMode_Get(RefOf(m_manager), &special);
        EXPECT_EQ(special, started ? 1 : 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_TimePowerEffect) > 0, started);
    }
    // Its behaviour switches it on and goes on in the fight's state.
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    // The behaviour isn't played in this test, so what it would leave behind is written by hand:
    // the switch on, the fight's state 10 and button 4 free for another tap.
    Set(m_instance, Talvan::mi_State, 10);
    Set(m_instance, Talvan::mb_Button4Used, 0);
    Tap(Bit(5));
    // Starts at 1, so that the 0 below must have been written by the call.
    std::int32_t on = 1;
    Talvan::fn_IsTimePowerOn(m_ref, &on);
    EXPECT_EQ(on, 0) << "a second press and release ends it";
    ExpectIdleClock();
}

TEST_F(TalvanTimePowersTest, TheTimePowerRampsBetweenItsFloorAndCapWhileTheActionSaysSoAndEndsAtOne)
{
    // The second entry carries 0x4000, which keeps the time power slowed for as long as this
    // action plays. Playing the same action without it, further down, lets the ramp recover.
    m_kit->Play({{0, 0}, {0, 0x4000}}, 0);
    Set(m_instance, Talvan::mi_State, 23);
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    float lowest = 1.0f;
    float highest = 1.0f;
    // Two seconds of frames are enough to reach both bounds and stay there, so going past either
    // one would show.
    for (int i = 0; i < 120; ++i)
    {
        RealFrame(kFrame);
        Talvan::fn_UpdateTimePower(m_ref);
        lowest = std::min(lowest, AI_Time_GetTimeScale());
        highest = std::max(highest, AI_Obj_GetTimeFactor(m_player));
    }
    EXPECT_FLOAT_EQ(lowest, 0.1f) << "never below the minimum scale";
    // The limit of 1 over the minimum scale of 0.1 gives 10, which makes the player run at the
    // usual speed: 10 * 0.1 = 1.
    EXPECT_FLOAT_EQ(highest, 10.0f) << "never above the limit over the minimum scale";
    m_kit->Play({{0, 0}, {0, 0}}, 0);
    int frames = 0;
    while (Get(m_instance, Talvan::mb_TimePowerOn) && frames < 2000)
    {
        RealFrame(kFrame);
        Talvan::fn_UpdateTimePower(m_ref);
        ++frames;
    }
    EXPECT_LT(frames, 2000) << "recovered and ended";
    ExpectIdleClock();
}

TEST_F(TalvanTimePowersTest, TuningThatIsNotFiniteOrAZeroMinimumNeverPoisonsTheClockAndTheRampStillEnds)
{
    struct Case
    {
        const char* what;
        float rate, factorRate, minimum;
    };
    // Each case breaks the arithmetic in its own way. A comparison with NaN is false, so a ramp
    // waiting to pass a threshold would never end. A minimum of 0 could stop the clock and turn
    // the limit divided by the scale into infinity. An infinite rate leaps past its bound in one
    // step.
    const Case cases[] = {
        {"NaN rates", std::nanf(""), std::nanf(""), 0.25f},
        {"a minimum scale of 0", 2.0f, 4.0f, 0.0f},
        {"an infinite rate", INFINITY, 4.0f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mf_SlowMotionScaleRate, c.rate);
        Set(m_instance, Talvan::mf_SlowMotionFactorRate, c.factorRate);
        Set(m_instance, Talvan::mf_SlowMotionMinScale, c.minimum);
        Talvan::fn_StartSlowMotion(m_ref, 1);
        int frames = 0;
        // The ASSERTs inside end the test at the first bad frame, before a broken value can spread
        // through the frames after it.
        while (Mode() != 0 && frames < 5000)
        {
            PadFrame(0);
            ++frames;
            ASSERT_TRUE(std::isfinite(AI_Time_GetTimeScale()));
            ASSERT_GT(AI_Time_GetTimeScale(), 0.0f);
            ASSERT_TRUE(std::isfinite(AI_Obj_GetTimeFactor(m_player)));
            ASSERT_TRUE(std::isfinite(Scale()));
        }
        EXPECT_LT(frames, 5000) << "slow motion still ends";
        ExpectIdleClock();
    }
}

TEST_F(TalvanTimePowersTest, EveryStopLeavesTheClockAtOneAndTheEffectsDeletedOrEnding)
{
    // The two stops differ in the effects alone: an event lets them play out, a hurt deletes them.
    // Both have to bring the clock and the player's factor back to 1 at once, without a recovery
    // ramp.
    for (const bool hurt : {false, true})
    {
        SCOPED_TRACE(hurt ? "a hurt" : "an event");
        Talvan::fn_StartSlowMotion(m_ref, 1);
        for (int i = 0; i < 10; ++i)
        {
            PadFrame(0);
        }
        // Switched on while slow motion is running, so that one call has to end both powers.
        Set(m_instance, Talvan::mb_TimePowerOn, 1);
        const std::int32_t timeEffect = GFX_CreateEffectForObject(m_player, 26);
        Set(m_instance, Talvan::mi_TimePowerEffect, timeEffect);
        // Kept before the stop, because a hurt sets the stored number to -1, while an event has to
        // leave it as it is.
        const std::int32_t slowEffect = Get(m_instance, Talvan::mi_SlowMotionEffect);
        ASSERT_LT(AI_Time_GetTimeScale(), 1.0f);
        if (hurt)
        {
            Talvan::fn_StopTimeEffectsForHurt(m_ref);
        }
        else
        {
            Talvan::fn_StopTimeEffectsForEvent(m_ref);
        }
        ExpectIdleClock();
        EXPECT_EQ(Mode(), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mb_TimePowerOn), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SlowMotionEffect), hurt ? -1 : slowEffect);
        EXPECT_EQ(Get(m_instance, Talvan::mi_TimePowerEffect), hurt ? -1 : timeEffect);
        if (!hurt)
        {
            // Read just after an event: the effect still exists and its value 26100 must be 2.
            // After a hurt there is no effect left to ask.
            EXPECT_EQ(GFX_GetEffectInt(m_player, slowEffect, 26100), 2) << "left to end";
            EXPECT_EQ(GFX_GetEffectInt(m_player, timeEffect, 26100), 2);
        }
    }
}

TEST_F(TalvanTimePowersTest, TheBlurFadesInHalfASecondOfThePlayersFrameTime)
{
    Set(m_instance, Talvan::mf_BlurIntensity, 1.0f);
    // The fade takes 2 per second, so a frame takes 1/30 and the full intensity of 1 lasts 30
    // frames. After 29 of them about 0.033 is left, which is why the blur must still be above 0
    // here.
    for (int i = 0; i < 29; ++i)
    {
        RealFrame(kFrame);
        Talvan::fn_FadeBlur(m_ref);
    }
    EXPECT_GT(Get(m_instance, Talvan::mf_BlurIntensity), 0.0f);
    RealFrame(kFrame);
    Talvan::fn_FadeBlur(m_ref);
    // Thirty steps of a rounded 1/30 need not add up to exactly 1, so a tiny rest is allowed at
    // this point.
    EXPECT_NEAR(Get(m_instance, Talvan::mf_BlurIntensity), 0.0f, 1e-5f);
    // Further frames must bring any rest to exactly 0 and stop there; without that bound the
    // intensity would go negative by 1/30 a frame.
    for (int i = 0; i < 3; ++i)
    {
        RealFrame(kFrame);
        Talvan::fn_FadeBlur(m_ref);
    }
    EXPECT_EQ(Get(m_instance, Talvan::mf_BlurIntensity), 0.0f) << "never below 0";
}

} // namespace talvan_timepowers_test
