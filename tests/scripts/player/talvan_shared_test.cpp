// The player's shared procedures: the unscaled clock and its timers, the angle wrap, the frequency
// clamp, the setters, and the behaviour switches under the lock.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "platform/addr32.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace talvan_shared_test
{
// Calls the player's shared procedures directly and compares what they write, through out
// pointers, into the player's variables or as diagnostics, with tables of cases. The time tests
// move the global clock by hand, so real and game seconds can run apart. The lock test instead
// gives tracks 0 and 2 small functions of its own and runs whole frames, since a switch made from
// inside a running track has to be tried as well as one made from outside.
class TalvanSharedTest : public TalvanTest
{
protected:
    void SetUp() override { TalvanTest::SetUp(); }
    // The time scale and object slot 0 are global, so a test that slows time or registers the
    // player would otherwise pass that on to the next test.
    void TearDown() override
    {
        AI_Time_SetTimeScale(1.0f);
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(TalvanSharedTest, RealTimeTestsCountUnscaledSeconds)
{
    TIM_Clock.realTimeSeconds = 100.0f;
    const float now = AI_Time_GetRealTime();
    struct Case
    {
        const char* name;
        float start;
        float duration;
        std::int32_t elapsed;
        float ratio;
    };
    // The two procedures part at the edges. A start of -5 counts as elapsed although only 105 of
    // its 1000 seconds have gone, while its ratio is still 105 / 1000 = 0.105. The ratio is held
    // between 0 and 1: three seconds of two give 1, a start one second ahead gives 0. With no
    // duration the ratio is 1 even for a future start, which has not elapsed.
    const Case cases[] = {
        {"never stamped", 0.0f, 50.0f, 1, 1.0f},
        {"stamped below zero", -5.0f, 1000.0f, 1, 0.105f},
        {"now with no duration", now, 0.0f, 1, 1.0f},
        {"half way", now - 1.0f, 2.0f, 0, 0.5f},
        {"past", now - 3.0f, 2.0f, 1, 1.0f},
        {"in the future", now + 1.0f, 2.0f, 0, 0.0f},
        {"in the future with no duration", now + 1.0f, 0.0f, 0, 1.0f},
        {"a start that is not a number", std::nanf(""), 2.0f, 1, 0.0f},
        {"a duration that is not a number", now - 1.0f, std::nanf(""), 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No case expects -1, so a procedure that leaves its result unwritten fails here.
        std::int32_t elapsed = -1;
        float ratio = -1.0f;
        Talvan::fn_IsRealTimeElapsed(m_ref, &elapsed, c.start, c.duration);
        Talvan::fn_GetRealTimeRatio(m_ref, &ratio, c.start, c.duration);
        EXPECT_EQ(elapsed, c.elapsed);
        EXPECT_FLOAT_EQ(ratio, c.ratio);
    }
    // At a tenth of the speed, the game clock lags and the player's clock does not.
    AI_Time_SetTimeScale(0.1f);
    float start = 0.0f;
    Talvan::fn_GetRealTime(m_ref, &start);
    // The steps keep the scale of 0.1: 0.05 real seconds against 0.005 game seconds. Read from the
    // game clock, the wait of 0.05 would not be over.
    TIM_Clock.realTimeSeconds += 0.05f;
    TIM_Clock.gameTimeSeconds += 0.005f;
    std::int32_t elapsed = -1;
    Talvan::fn_IsRealTimeElapsed(m_ref, &elapsed, start, 0.05f);
    EXPECT_EQ(elapsed, 1);
    float ratio = 0.0f;
    Talvan::fn_GetRealTimeRatio(m_ref, &ratio, start, 0.1f);
    // Near 100 neighbouring floats lie about 7.6e-6 apart, so the 0.05 added above comes back
    // slightly off and the ratio needs this wider tolerance.
    EXPECT_NEAR(ratio, 0.5f, 1e-3f);
}

TEST_F(TalvanSharedTest, TimersRunOnTheUnscaledClock)
{
    float left = 0.0f;
    Talvan::fn_GetTimerLeft(m_ref, &left, 21);
    EXPECT_EQ(left, -10.0f) << "never started";
    AI_Time_SetTimeScale(0.1f);
    // The half second is counted in real time: 0.2 s later 0.3 is left. Counted at the tenfold
    // slower game speed, 0.48 would be.
    Talvan::fn_StartRealTimer(m_ref, 21, 0.5f);
    TIM_Clock.realTimeSeconds += 0.2f;
    Talvan::fn_GetTimerLeft(m_ref, &left, 21);
    EXPECT_NEAR(left, 0.3f, 1e-4f);
}

TEST_F(TalvanSharedTest, AnglesWrapIntoTheHalfOpenCircle)
{
    // The wrap's pi is 3.1415929, a little above the float nearest pi (3.14159274).
    constexpr float kPi = 3.1415929f;
    constexpr float kFloatPi = 3.14159265f;
    const struct
    {
        float angle;
        float wrapped;
    } cases[] = {
        {kPi, kPi},
        {-kPi, 6.283185f - kPi},
        {kFloatPi, kFloatPi},
        {-kFloatPi, -kFloatPi},
        {1.5f * kPi, -0.5f * kPi},
        {-3.5f * kPi, 0.5f * kPi},
        {0.25f, 0.25f},
    };
    for (const auto& c : cases)
    {
        float out = 0.0f;
        Talvan::fn_WrapAngle(m_ref, &out, c.angle);
        EXPECT_NEAR(out, c.wrapped, 1e-5f) << c.angle;
        // The two values of pi differ by less than the tolerance above, so only this check holds
        // the exact ends: the lower excluded, the upper included.
        EXPECT_TRUE(out > -kPi && out <= kPi) << c.angle;
    }
}

TEST_F(TalvanSharedTest, FrequenciesAreClampedAndReported)
{
    const struct
    {
        float given;
        const char* report; // null: none
    } cases[] = {{1.0f, nullptr},
                 {255.0f, nullptr},
                 {0.5f, "Frequency was too low !!! clamped to 1."},
                 {300.0f, "Frequency was too high !!! clamped to 255."},
                 {std::nanf(""), "Frequency was too low !!! clamped to 1."}};
    for (const auto& c : cases)
    {
        // Cleared for each case, so the single report expected below can only come from this call.
        // The limits 1 and 255 themselves pass without one, and a value that is not a number is
        // reported as too low.
        m_diagnostics.clear();
        Talvan::fn_SetAnimFrequency(m_ref, 0, c.given);
        if (c.report)
        {
            ASSERT_EQ(m_diagnostics.size(), 1u) << c.given;
            EXPECT_EQ(m_diagnostics[0], c.report);
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty()) << c.given;
        }
    }
    // Fitting an action of no length into no time asks for 0/0: clamped as well.
    m_diagnostics.clear();
    Talvan::fn_FitAnimToTime(m_ref, 0, 0.0f);
    ASSERT_EQ(m_diagnostics.size(), 1u);
    EXPECT_EQ(m_diagnostics[0], "Frequency was too low !!! clamped to 1.");
}

TEST_F(TalvanSharedTest, SettersAndSmallProcedures)
{
    Talvan::fn_SetState(m_ref, 25);
    Talvan::fn_SetWeaponState(m_ref, 1004);
    Talvan::fn_SetSavedMode(m_ref, 2);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_State"), 25);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_WeaponState"), 1004);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_SavedMode"), 2);
    // Shape 7 shows that every non-zero value counts as on and that the answer is still a plain 1,
    // not the shape's number.
    for (std::int32_t shape : {0, 1, 7})
    {
        setVar<std::int32_t>(m_player, "mi_Shape", shape);
        std::int32_t on = -1;
        std::int32_t off = -1;
        Talvan::fn_IsShapeOn(m_ref, &on);
        Talvan::fn_IsShapeOff(m_ref, &off);
        EXPECT_EQ(on, shape != 0);
        EXPECT_EQ(off, shape == 0);
    }

    OBJ_GameObject* other = Plain();
    // With the player in slot 0, kMainActor and m_ref name the same object. The first two cases
    // need this: the exclusion must see the match although the references differ.
    AI_Glob_SetObject(m_player, 0);
    const struct
    {
        ObjRef reference;
        ObjRef excluded;
        ObjRef expected;
    } cases[] = {
        {kMainActor, m_ref, kNoObject},         {m_ref, kMainActor, kNoObject},
        {kMainActor, RefOf(other), kMainActor}, {RefOf(other), RefOf(other), kNoObject},
        {kSecondSlot, kNoObject, kSecondSlot},
    };
    for (const auto& c : cases)
    {
        ObjRef out = 12345;
        Talvan::fn_ExcludeObject(m_ref, &out, c.reference, c.excluded);
        // A reference that is kept comes back in the form it was given, so kMainActor stays
        // kMainActor and is not turned into the player's own reference.
        EXPECT_EQ(out, c.expected) << c.reference << " without " << c.excluded;
    }

    // The default form of the leaving entry: the camera not told by message (sub-mode 2), the take-off asked,
    // the leaving position recorded (option bit 0 clear) with the flag of option bit 1 (clear in 8).
    AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
    Talvan::fn_LeaveGroundDefault(m_ref, 40, 1, 0, 41, 2, 3, 8);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_State"), 4);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_SubState"), 1041);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_CommAction"), 2);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_CommActionParam"), 2);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_WallingEntryZ"), 3.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_WallingWallFound"), 0);
}

// Functions the player's tracks run in the lock test: the behaviour on track 2 tries both ordinary
// switches, and the upkeep on track 0 switches its own track.
AI_Function* g_forced = nullptr;
// The track functions are plain functions without access to the fixture, so their targets and run
// counts go through globals, which the test must fill before the first frame.
AI_Function* g_other = nullptr;
AI_Function* g_upkeepTarget = nullptr;
int g_forcedRuns = 0;
int g_upkeepTargetRuns = 0;

int ForcedBehaviour()
{
    ++g_forcedRuns;
    // Both calls aim at g_other. Under the lock neither may move track 2; once it is clear they
    // do, which the last check of the test relies on.
    Talvan::fn_SwitchBehaviour(kMainActor, g_other);
    Talvan::fn_SwitchCurrentTrack(kMainActor, g_other);
    return 1000;
}
int Upkeep()
{
    Talvan::fn_SwitchCurrentTrack(kMainActor, g_upkeepTarget);
    return 1000;
}
int UpkeepTarget()
{
    ++g_upkeepTargetRuns;
    return 1000;
}
int Other()
{
    return 1000;
}

TEST_F(TalvanSharedTest, TheLockHoldsTrackTwoAgainstOrdinarySwitches)
{
    AI_Glob_SetObject(m_player, 0);
    g_forced = Compiled(ForcedBehaviour);
    g_other = Compiled(Other);
    g_upkeepTarget = Compiled(UpkeepTarget);
    g_forcedRuns = g_upkeepTargetRuns = 0;
    AI_Instance* instance = AI_InstanceOfObject(m_player);
    instance->tracks[0].function = Compiled(Upkeep);
    // The cursor has to follow the function, or the track would go on from a place in the function
    // it held before.
    instance->tracks[0].cursor = AI_NodeWord(instance->tracks[0].function->nodes);

    Talvan::fn_ForceBehaviour(kMainActor, g_forced);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_BehaviourLock"), 1);
    EXPECT_EQ(var<std::uint32_t>(m_player, "mp_LockedBehaviour"), ADDR32_FromPtr(g_forced));
    EXPECT_EQ(instance->tracks[2].function, g_forced);
    Talvan::fn_SwitchBehaviour(kMainActor, g_other);
    EXPECT_EQ(instance->tracks[2].function, g_forced) << "outside a track";

    Frames(2);
    EXPECT_EQ(instance->tracks[2].function, g_forced);
    // One run in each of the two frames, so the refused switches neither stop nor restart the
    // behaviour.
    EXPECT_EQ(g_forcedRuns, 2);
    EXPECT_EQ(instance->tracks[0].function, g_upkeepTarget) << "track 0 is never held";
    // Only a minimum is asked, which leaves open whether the new function already runs in the
    // frame of the switch.
    EXPECT_GE(g_upkeepTargetRuns, 1);

    // A forced switch goes through the lock; with the lock clear, ordinary switches do too.
    Talvan::fn_ForceBehaviour(kMainActor, g_other);
    EXPECT_EQ(instance->tracks[2].function, g_other);
    // The lock is cleared by hand here, because the forced switch above is no proof that ordinary
    // ones are free again.
    setVar<std::int32_t>(m_player, "mb_BehaviourLock", 0);
    Talvan::fn_SwitchBehaviour(kMainActor, g_forced);
    EXPECT_EQ(instance->tracks[2].function, g_forced);
    Frame();
    EXPECT_EQ(instance->tracks[2].function, g_other) << "the behaviour's own switch now goes through";
}

} // namespace talvan_shared_test
