// Whether there is something to fight: the forced locations, the 12-m test before an attack, the near test
// by the kind of foe, the sheathe delays by what is around (1, 2 and 4 s), the timer an enemy within 18
// stops, the settling time after a draw, and the target release.
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_foes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace talvan_targettests_test
{
// The timer slot the tests stop, start and read directly. It has to be the slot
// fn_ShouldSheatheWeapon itself uses, or TimerLeft would say nothing about the sheathe delay.
constexpr std::int32_t kSheatheTimer = 3;
// Delays are measured in whole steps of this length: a delay of 2 s is answered at frame 20.
constexpr float kStep = 0.1f;

class TalvanTargetTestsTest : public TalvanFoesTest
{
protected:
    // The clock is moved on before the draw time is written, so that a draw 5 s ago is a time
    // above 0; a draw time of 0 means a sheathed weapon. Five seconds also keep the rules for a
    // fresh draw out of the tests that don't ask for them.
    void SetUp() override
    {
        TalvanFoesTest::SetUp();
        RealFrame(10.0f);
        DrawnAgo(5.0f);
    }
    float Now()
    {
        float now = 0.0f;
        Talvan::fn_GetRealTime(m_ref, &now);
        return now;
    }
    void DrawnAgo(float seconds) { Set(m_instance, Talvan::mf_MainWeaponDrawTime, Now() - seconds); }
    ObjRef Listed(const MATH_Vector& at, const ModelDescription& model = fighter_models::kTestFighter)
    {
        m_foes.push_back(Foe(at, model));
        return m_foes.back();
    }
    // Takes the listed foes out of the manager, so that a case doesn't find those of the case
    // before it. The list must hold registered foes alone: a test that removes one itself has to
    // clear the list too.
    void NoFoes()
    {
        for (ObjRef foe : m_foes)
        {
            Actor_Manager::fn_RemoveActor(m_manager, 1, foe);
        }
        m_foes.clear();
    }
    // Asking is not a plain read: the call may start the timer, cut it shorter or stop it. The
    // number and order of calls in a test therefore matter.
    std::int32_t Sheathe(std::int32_t nearMode)
    {
        std::int32_t out = -1;
        Talvan::fn_ShouldSheatheWeapon(m_ref, &out, nearMode);
        return out;
    }
    // The seconds of 0.1-s frames from the first test until it answers 1 (-1 within 10 s: never).
    float SecondsUntilSheathed(std::int32_t nearMode)
    {
        // The question comes before the frame, so the first call starts the delay at time 0 and
        // the frame number gives the seconds since then. With a delay of 2 s, frames 0 to 19
        // answer 0 and frame 20 returns 2.0.
        for (int frame = 0; frame <= 100; ++frame)
        {
            if (Sheathe(nearMode) == 1)
            {
                return frame * kStep;
            }
            RealFrame(kStep);
        }
        return -1.0f;
    }
    // A stopped timer reads -10, which the tests use to tell it from one that has run down.
    float TimerLeft()
    {
        float left = 0.0f;
        Talvan::fn_GetTimerLeft(m_ref, &left, kSheatheTimer);
        return left;
    }
    std::int32_t Available(std::int32_t drawFlag, float reach)
    {
        std::int32_t out = -1;
        Talvan::fn_IsTargetAvailable(m_ref, &out, drawFlag, reach);
        return out;
    }
    std::int32_t Near()
    {
        std::int32_t out = -1;
        Talvan::fn_IsTargetNear(m_ref, &out);
        return out;
    }

    std::vector<ObjRef> m_foes;
};

TEST_F(TalvanTargetTestsTest, InTheForcedLocationsATargetIsAlwaysPresentAndTheWeaponStaysDrawn)
{
    struct Case
    {
        const char* what;
        std::int32_t location;
        std::int32_t savedWord;
        std::int32_t forced;
    };
    // 0x04000163 lies right beside the forced 0x04000162, so a match by range or by the upper
    // digits alone would fail the first case.
    const Case cases[] = {
        {"an ordinary location", 0x04000163, 0, 0}, {"location 0x04000162", 0x04000162, 0, 1},
        {"location 0x04000F64", 0x04000F64, 0, 1},  {"location 0x4D07964A", 0x4D07964A, 0, 1},
        {"location 0x4D07964B", 0x4D07964B, 0, 1},  {"elsewhere the saved word is the answer", 0x04000163, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An unforced case ends with Sheathe(1), which leaves a one-second timer running; the next
        // forced case would then not read -10.
        AI_Time_StopTimer(kSheatheTimer);
        Set(m_universe, Universe::kLoadedWorld, c.location);
        setVar<std::int32_t>(m_player, "mi_SavedWord", c.savedWord);
        std::int32_t forced = -1;
        Talvan::fn_IsFightForced(m_ref, &forced);
        EXPECT_EQ(forced, c.forced);
        EXPECT_EQ(Available(0, 6.0f), c.forced) << "nobody around";
        EXPECT_EQ(Near(), c.forced);
        EXPECT_EQ(SecondsUntilSheathed(0), c.forced ? -1.0f : 2.0f);
        // The call on the left runs first, so the timer is read after the question. In an unforced
        // case Sheathe(1) answers 0 as well, but it has just started a timer of 1 s, so the whole
        // condition is false.
        EXPECT_EQ(Sheathe(1) == 0 && TimerLeft() == -10.0f, c.forced == 1) << "the timer is left alone";
    }
}

TEST_F(TalvanTargetTestsTest, TheAttackTargetTestLooksTwelveMetresAround)
{
    for (const float distance : {11.0f, 13.0f})
    {
        SCOPED_TRACE(distance);
        // Without this the foe at 11 would still be listed and would answer for the one at 13.
        NoFoes();
        Listed({0.0f, distance, 0.0f});
        std::int32_t out = -1;
        Talvan::fn_HasTargetInRange(m_ref, &out, 0);
        EXPECT_EQ(out, distance < 12.0f ? 1 : 0);
    }
}

TEST_F(TalvanTargetTestsTest, ANearTargetIsAnEnemy269OrACrowWithinNineOrAnyTargetWithinFourAndAHalf)
{
    struct Case
    {
        const char* what;
        const ModelDescription* model;
        float distance;
        std::int32_t crowMode; // a flying crow (mode 2) answers its query, a resting one (0) not
        std::int32_t near;
    };
    // Neighbouring cases differ in one thing: the distance for the Enemy269 and the other foe, the
    // mode for the crow. A failure thus points to the rule that broke.
    const Case cases[] = {
        {"an Enemy269 at 8", &kEnemy269, 8.0f, 0, 1},
        {"an Enemy269 at 10", &kEnemy269, 10.0f, 0, 0},
        {"a flying crow at 8", &Crow::kModel, 8.0f, 2, 1},
        {"a resting crow at 8", &Crow::kModel, 8.0f, 0, 0},
        {"another foe at 8", &fighter_models::kTestFighter, 8.0f, 0, 0},
        {"another foe at 4", &fighter_models::kTestFighter, 4.0f, 0, 1},
        {"nobody", nullptr, 0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NoFoes();
        if (c.model)
        {
            const ObjRef foe = Listed({0.0f, c.distance, 0.0f}, *c.model);
            if (c.model == &Crow::kModel)
            {
                setVar<std::int32_t>(ObjectOf(foe), "mi_Mode", c.crowMode);
            }
        }
        EXPECT_EQ(Near(), c.near);
        // 0.523599 rad is 30 degrees. The angle lives in the manager's instance, not the player's,
        // so a changed value left behind would carry over into later searches.
        EXPECT_FLOAT_EQ(Get(AI_InstanceOfObject(ObjectOf(m_manager)), Actor_Manager::mf_Query_MaxAngleUp), 0.523599f)
            << "the search cone is back at rest";
    }
}

TEST_F(TalvanTargetTestsTest, TheWeaponIsPutAwayAfterOneTwoOrFourQuietSeconds)
{
    struct Case
    {
        const char* what;
        float foeAt; // 0: none
        std::int32_t nearMode;
        float seconds;
    };
    const Case cases[] = {
        {"nothing within 30", 0.0f, 0, 2.0f},
        {"an enemy 20 away", 20.0f, 0, 4.0f},
        {"an enemy 35 away counts as nothing", 35.0f, 0, 2.0f},
        {"near mode, nothing near", 0.0f, 1, 1.0f},
        {"near mode, an enemy 20 away is not near", 20.0f, 1, 1.0f},
        {"an enemy at 18 keeps the weapon drawn", 18.0f, 0, -1.0f},
        {"near mode, an enemy at 4 keeps it", 4.0f, 1, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NoFoes();
        AI_Time_StopTimer(kSheatheTimer);
        if (c.foeAt > 0.0f)
        {
            Listed({0.0f, c.foeAt, 0.0f});
        }
        // The tolerance is a tenth of a frame, so an answer one frame early or late fails. The -1
        // of a weapon that stays drawn is compared the same way.
        EXPECT_NEAR(SecondsUntilSheathed(c.nearMode), c.seconds, 0.01f);
        EXPECT_EQ(TimerLeft(), -10.0f) << "stopped when it answers";
    }
}

// The first question starts 2 s, and 1.5 s later 0.5 s is left. The foe at 10 stops the timer
// instead of pausing it, so once the foe is gone the wait is 2 s again, not 0.5 s.
TEST_F(TalvanTargetTestsTest, AnEnemyWithinEighteenStopsTheTimerSoTheDelayStartsAgainInFull)
{
    Sheathe(0);
    RealFrame(1.5f);
    EXPECT_NEAR(TimerLeft(), 0.5f, 1e-4f);
    const ObjRef foe = Listed({0.0f, 10.0f, 0.0f});
    EXPECT_EQ(Sheathe(0), 0);
    EXPECT_EQ(TimerLeft(), -10.0f);
    Actor_Manager::fn_RemoveActor(m_manager, 1, foe);
    m_foes.clear();
    EXPECT_NEAR(SecondsUntilSheathed(0), 2.0f, 0.01f);
}

// The timer ends up at the smaller of the time left and the new delay: 1.5 against 2 stays 1.5,
// and 1.5 against 1 becomes 1. No frame runs between the calls, so the values don't drift.
TEST_F(TalvanTargetTestsTest, ARunningTimerIsOnlyEverCutShorter)
{
    Talvan::fn_StartRealTimer(m_ref, kSheatheTimer, 1.5f);
    EXPECT_EQ(Sheathe(0), 0);
    EXPECT_NEAR(TimerLeft(), 1.5f, 1e-4f) << "a delay of 2 keeps the shorter timer";
    EXPECT_EQ(Sheathe(1), 0);
    EXPECT_NEAR(TimerLeft(), 1.0f, 1e-4f) << "a delay of 1 cuts it";
}

TEST_F(TalvanTargetTestsTest, RightAfterADrawTheWeaponStaysAndAFreshTargetDoesNotCount)
{
    Listed({0.0f, 5.0f, 0.0f});
    DrawnAgo(0.1f);
    EXPECT_EQ(Available(1, 6.0f), 0) << "the draw flag within 0.2 s of the draw";
    EXPECT_EQ(Available(0, 6.0f), 1);
    NoFoes();
    // The timer is made to run out first, so that the age of the draw alone decides. After 0.06 s
    // the draw is 0.16 s old and the weapon stays; after another 0.1 s it is 0.26 s old and is put
    // away.
    Talvan::fn_StartRealTimer(m_ref, kSheatheTimer, 0.05f);
    RealFrame(0.06f);
    EXPECT_EQ(Sheathe(0), 0) << "the timer ran out, but the draw is too fresh";
    RealFrame(0.1f);
    EXPECT_EQ(Sheathe(0), 1);
    Set(m_instance, Talvan::mf_MainWeaponDrawTime, 0.0f);
    Talvan::fn_StartRealTimer(m_ref, kSheatheTimer, 0.0f);
    EXPECT_EQ(Sheathe(0), 0) << "a sheathed weapon is not put away";
}

TEST_F(TalvanTargetTestsTest, TheTargetIsForgottenOnlyForItsOwnActorAndNeverInTheVault)
{
    struct Case
    {
        const char* what;
        bool same;
        std::int32_t state;
        bool kept;
    };
    const Case cases[] = {
        {"its own actor", true, 10, false},
        {"another actor", false, 10, true},
        {"its own actor during the vault (state 16)", true, 16, true},
    };
    const ObjRef target = RefOf(Plain());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written again for each case, because the first case clears it.
        Set(m_instance, Talvan::mo_Target, target);
        Set(m_instance, Talvan::mi_State, c.state);
        Talvan::fn_ForgetTarget(m_ref, c.same ? target : RefOf(Plain()));
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), c.kept ? target : kNoObject);
    }
}

TEST_F(TalvanTargetTestsTest, TheSavedWordIsWrittenIntoTheObjectsBlockWithTheContextKept)
{
    // A second object of the same model has a mi_SavedWord of its own. The call has to reach that
    // block and then put the current object and instance back, since the caller's script goes on
    // working with them.
    OBJ_GameObject* other = Actor(Talvan::kModel, false);
    AI_CurObject = m_player;
    AI_CurInstance = m_instance;
    Talvan::fn_SetSavedWord(RefOf(other), 7);
    EXPECT_EQ(var<std::int32_t>(other, "mi_SavedWord"), 7);
    EXPECT_EQ(AI_CurObject, m_player);
    EXPECT_EQ(AI_CurInstance, m_instance);
}

} // namespace talvan_targettests_test
