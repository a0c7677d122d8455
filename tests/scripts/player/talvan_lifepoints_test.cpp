// The player's life points: the maximum from the upgrades and the difficulty (ties to even), no refill for
// an upgrade already held, losses protected and ignored while invulnerable, never below 0 nor above the
// maximum, one point back a second of real time while the game state asks for it, and the life answer.
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace talvan_lifepoints_test
{
// Each test sets the player's variables by hand, calls one Talvan life function directly on the
// script instance and reads the result back. Difficulty and the regeneration flag live on a
// separate universe instance, which the fixture creates and makes current, while life, maximum and
// upgrade bits live on the player's instance. Protection is a timer on the player, read here
// through its number. Only the regeneration test runs frames in its body; the others see the state
// straight after the call.
constexpr std::int32_t kProtectionTimer = 7;
// Set on the universe instance, not on the player.
constexpr Var<std::int32_t> kRegenerationFlag{160};

class TalvanLifePointsTest : public TalvanTest
{
protected:
    // Named in the constructor, so that the model is in place before any SetUp runs and SetUp can
    // create an actor of it.
    TalvanLifePointsTest() { m_otherModels = {&Universe::kModel}; }
    void SetUp() override
    {
        TalvanTest::SetUp();
        m_universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = m_universe;
        // Level 1 has the factor 1.0, so tests that never touch the difficulty work with unscaled
        // values.
        Difficulty(1);
        RealFrame(10.0f);
    }
    void TearDown() override
    {
        // Undone here rather than at the end of the regeneration test, so that a slowed clock
        // never reaches the next test.
        AI_Time_SetTimeScale(1.0f);
        TalvanTest::TearDown();
    }
    void Difficulty(std::int32_t level) { Set(m_universe, Universe::kDifficulty, level); }
    std::int32_t Life() const { return Get(m_instance, Talvan::mi_Life); }
    std::int32_t Max() const { return Get(m_instance, Talvan::mi_LifeMax); }
    float ProtectionLeft() const { return AI_Time_GetTimerLeft(kProtectionTimer); }

    // Takes the global while the fixture is constructed, before SetUp overwrites it; as a member
    // it outlives TearDown.
    RestoreOnExit<AI_Instance*> m_keepUniverse{ENG_UniverseInstance};
    AI_Instance* m_universe = nullptr;
};

TEST_F(TalvanLifePointsTest, TheMaximumFollowsTheUpgradesAndTheDifficultyRoundingTiesToEven)
{
    struct Case
    {
        const char* what;
        std::int32_t level;
        std::int32_t bits; // already held
        std::int32_t bit;  // collected now (0: recompute)
        std::int32_t maximum;
    };
    const Case cases[] = {
        {"no upgrade: 100.5 rounds to the even 100", 1, 0, 0, 100},
        {"one upgrade", 1, 0, 0x1, 117},
        {"three upgrades: 150.5 rounds to 150", 1, 0x7, 0, 150},
        {"all nine", 1, 0x1FF, 0, 250},
        {"bits past the ninth do not count", 1, 0x1FF | 0x200, 0, 250},
        {"the easy level", 0, 0, 0, 150},
        {"the hard level", 2, 0, 0, 66},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Difficulty(c.level);
        Set(m_instance, Talvan::mi_LifeUpgradeBits, c.bits);
        // Starting from 1 makes the refill visible in every row, also in those that pass bit 0 and
        // only recompute.
        Set(m_instance, Talvan::mi_Life, 1);
        Talvan::fn_UpgradeLife(m_ref, c.bit);
        EXPECT_EQ(Max(), c.maximum);
        EXPECT_EQ(Life(), c.maximum) << "full life after an upgrade";
        // A bit past the ninth adds nothing to the maximum, yet it stays stored.
        EXPECT_EQ(Get(m_instance, Talvan::mi_LifeUpgradeBits), c.bits | c.bit);
    }
}

TEST_F(TalvanLifePointsTest, AnUpgradeAlreadyHeldChangesNothing)
{
    Talvan::fn_UpgradeLife(m_ref, 0x4);
    const std::int32_t maximum = Max();
    // Life is lowered between the two calls, since a refill from full life could not be seen. Bit
    // 0 does refill; a held bit must not.
    Set(m_instance, Talvan::mi_Life, 20);
    Talvan::fn_UpgradeLife(m_ref, 0x4);
    EXPECT_EQ(Max(), maximum);
    EXPECT_EQ(Life(), 20) << "no refill";
}

TEST_F(TalvanLifePointsTest, TheDifficultyScalesTheFixedValues)
{
    struct Case
    {
        std::int32_t level;
        float factor;
        std::int32_t v25, v100, v250;
    };
    // Ties go to the even neighbour in both directions: 25 * 1.5 = 37.5 becomes 38, while 25 *
    // 0.66 = 16.5 becomes 16. Level 3 lies outside the known levels and falls back to the factor
    // 1.0.
    for (const Case& c : {Case{0, 1.5f, 38, 150, 375}, Case{1, 1.0f, 25, 100, 250}, Case{2, 0.66f, 16, 66, 165},
                          Case{3, 1.0f, 25, 100, 250}})
    {
        SCOPED_TRACE(c.level);
        Difficulty(c.level);
        float factor = 0.0f;
        Talvan::fn_GetDifficultyFactor(m_ref, &factor);
        EXPECT_EQ(factor, c.factor);
        std::int32_t v = 0;
        Talvan::fn_GetScaledValue25(m_ref, &v);
        EXPECT_EQ(v, c.v25);
        Talvan::fn_GetScaledValue100(m_ref, &v);
        EXPECT_EQ(v, c.v100);
        Talvan::fn_GetScaledValue250(m_ref, &v);
        EXPECT_EQ(v, c.v250);
        // Takes the scaled 250 as the maximum whatever the upgrades are, for example 375 at level
        // 0.
        Talvan::fn_SetMaxLifeHigh(m_ref);
        EXPECT_EQ(Max(), c.v250);
    }
}

TEST_F(TalvanLifePointsTest, LifeStaysWithinItsBoundsAndLossesAreProtectedUnlessInvulnerable)
{
    struct Case
    {
        const char* what;
        std::int32_t life, amount;
        float protection;
        bool invulnerable;
        std::int32_t after;
        float timer; // the protection left, -10 for none
    };
    const Case cases[] = {
        {"a gain", 50, 30, 0.5f, false, 80, -10.0f},
        {"a gain stops at the maximum", 90, 30, 0.5f, false, 100, -10.0f},
        {"a loss starts the protection", 50, -20, 0.5f, false, 30, 0.5f},
        {"a loss without protection starts no timer", 50, -20, 0.0f, false, 30, -10.0f},
        {"a loss stops at 0", 10, -30, 0.5f, false, 0, 0.5f},
        {"a loss while invulnerable is ignored", 50, -20, 0.5f, true, 50, -10.0f},
    };
    // Fixed by hand, so the upper bound does not depend on upgrades: 90 + 30 is cut to 100.
    Set(m_instance, Talvan::mi_LifeMax, 100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The row before may have left a timer running, and rows that expect none would then read
        // its remainder.
        AI_Time_StopTimer(kProtectionTimer);
        Set(m_instance, Talvan::mi_Life, c.life);
        setVar<std::int32_t>(m_player, "mb_Invulnerable", c.invulnerable ? 1 : 0);
        Talvan::fn_AddLife(m_ref, c.amount, c.protection);
        EXPECT_EQ(Life(), c.after);
        // No frame passes between the call and this read, so a started timer still shows its full
        // length.
        EXPECT_FLOAT_EQ(ProtectionLeft(), c.timer);
    }
    AI_Time_StopTimer(kProtectionTimer);
    // The last row left the player invulnerable, and the loss of 5 below would be ignored.
    setVar<std::int32_t>(m_player, "mb_Invulnerable", 0);
    // This call takes no protection time, so the half second comes from the function itself.
    Talvan::fn_ChangeLife(m_ref, -5);
    EXPECT_FLOAT_EQ(ProtectionLeft(), 0.5f) << "a change protects for half a second";
    std::int32_t out = 0;
    Talvan::fni_GetLife(m_ref, &out);
    EXPECT_EQ(out, Life());
    Talvan::fn_GetMaxLife(m_ref, &out);
    EXPECT_EQ(out, 100);
}

TEST_F(TalvanLifePointsTest, RegenerationGivesOnePointASecondOfRealTimeAlsoInSlowMotion)
{
    Set(m_instance, Talvan::mi_LifeMax, 100);
    Set(m_instance, Talvan::mi_Life, 50);
    // Three seconds pass here, enough for three points if the flag were not needed.
    for (int frame = 0; frame < 30; ++frame)
    {
        RealFrame(0.1f);
        Talvan::fn_RegenerateLife(m_ref);
    }
    EXPECT_EQ(Life(), 50) << "without the game state's flag";
    Set(m_universe, kRegenerationFlag, 1);
    AI_Time_SetTimeScale(0.25f);
    // Stamps the regeneration at the present time, so the three seconds already spent do not count
    // toward the first point.
    setVar<float>(m_player, "mf_RegenTime", TIM_Clock.realTimeSeconds);
    // 35 frames of 0.1 s end midway between the third and the fourth point, so small rounding in
    // the summed clock cannot change the result. Scaled by 0.25, the same stretch would be only
    // 0.875 s and give no point at all.
    for (int frame = 0; frame < 35; ++frame)
    {
        RealFrame(0.1f);
        Talvan::fn_RegenerateLife(m_ref);
    }
    EXPECT_EQ(Life(), 53) << "3.5 s of real time";
}

TEST_F(TalvanLifePointsTest, TheLifeAnswerSaysAliveProtectedOrDead)
{
    struct Case
    {
        const char* what;
        std::int32_t life;
        float protection;
        std::int32_t subState;
        std::int32_t answer, parameter;
    };
    // The parameter means something different for each answer: with life left it tells whether the
    // protection runs, at life 0 it tells sub-state 2104 from 2101.
    const Case cases[] = {
        {"alive", 10, 0.0f, 1000, 1, 0},
        {"alive and protected", 10, 0.5f, 1000, 1, 1},
        {"dead", 0, 0.0f, 2101, 2, 0},
        {"dead and lying", 0, 0.0f, 2104, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Time_StopTimer(kProtectionTimer);
        // The unprotected rows leave the timer stopped instead of starting one of length 0.
        if (c.protection > 0.0f)
        {
            Talvan::fn_StartRealTimer(m_ref, kProtectionTimer, c.protection);
        }
        Set(m_instance, Talvan::mi_Life, c.life);
        Set(m_instance, Talvan::mi_SubState, c.subState);
        Talvan::fn_UpdateCommLife(m_ref);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_CommLife"), c.answer);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_CommLifeParam"), c.parameter);
    }
}

} // namespace talvan_lifepoints_test
