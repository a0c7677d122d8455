// The player's hurt reactions: the hurt that leaves no life dies and one that leaves some reacts, a death
// action of -2 starts no death, 435 while hanging keeps the current action as an ordinary hurt, the
// knock-back's strength from its clamped force, its flight landing on the ground (or falling without it)
// and going on foot once landed, a second death only when forced, and the push-back's action by the side it
// comes from.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_animated.h"
#include "tests/scripts/player/talvan_hurtfixture.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_hurt_test
{
// Sends hurts, deaths, knock-backs and push-backs straight into the player's functions and reads
// back life, state, step, action and the function left on track 2. Expected behaviours are looked
// up by key and compared with that track. The tests that loop over cases put back what the case
// before changed wherever the outcome depends on it. The knock-back flight runs frame by frame in
// the probe room instead, because its course depends on the action's item and on the ground under
// the player.
TEST_F(TalvanHurtTest, AHurtThatLeavesNoLifeDiesAndOneThatLeavesSomeReacts)
{
    struct Case
    {
        std::int32_t life;
        std::int32_t dead;
        std::int32_t state;
        std::int32_t step;
        std::int32_t action;
        std::uint32_t behaviour;
    };
    // The damage is 10, so the two lives lie on either side of the limit: 10 leaves 0 and dies, 11
    // leaves 1 and reacts. Keep the death first, since mf_TakeOffHeight is not put back between
    // cases: the death expects 0 and the reaction leaves 3.
    const Case cases[] = {
        {10, 1, 21, 2102, 441, Talvan::kDeathKey},
        {11, 0, 19, 1900, 419, Talvan::kHurtReactionKey},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.life);
        Talvan::fn_SetState(m_ref, 3);
        // The track is emptied so that the behaviour found on it afterwards was put there by this
        // case's hurt.
        m_instance->tracks[2] = {};
        Set(m_instance, Talvan::mi_Life, c.life);
        Set(m_instance, Talvan::mb_TakeOffFlag, 0);
        // The height of 3 is what the reaction should record as the start of a fall.
        AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
        std::int32_t dead = -1;
        Talvan::fn_Hurt_Standard(m_ref, &dead, 10.0f, 419, 441, {});
        EXPECT_EQ(dead, c.dead);
        EXPECT_EQ(Get(m_instance, Talvan::mb_TakeOffFlag), 1 - c.dead) << "the reaction sets the fall-start record";
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_TakeOffHeight), c.dead ? 0.0f : 3.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.life - 10);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Step(), c.step);
        EXPECT_EQ(Action(), c.action);
        // A behaviour that could not be found would be null and would match a track left empty, so
        // that is ruled out first.
        ASSERT_NE(Function(c.behaviour), nullptr);
        EXPECT_EQ(Track2(), Function(c.behaviour));
        EXPECT_EQ(TakeRumbleRequests(), 1) << "the impact felt";
    }
}

TEST_F(TalvanHurtTest, APushTurnsThePlayerAgainstItThroughOneShortOrientStep)
{
    std::int32_t dead = -1;
    // Flattened, the push is (0, -3, 0) and its direction (0, -1, 0), so the player should face
    // (0, 1, 0). The upward part of 2 must not tilt the facing.
    Talvan::fn_Hurt_Standard(m_ref, &dead, 10.0f, 419, 441, {0.0f, -3.0f, 2.0f});
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(Track2(), Function(Talvan::kOrientToObjectKey));
    const MATH_Vector facing = GetAt(m_instance, Talvan::mav_BlendToSight, 0);
    EXPECT_NEAR(facing.y, 1.0f, 1e-5f) << "facing against the flattened push";
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
    // The reaction is not on track 2 yet: it waits in the blend slot, as a 32-bit address, for the
    // orient step to end.
    EXPECT_EQ(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), ADDR32_FromPtr(Function(Talvan::kHurtReactionKey)));
}

TEST_F(TalvanHurtTest, WithoutADeathActionNoDeathStartsAndASecondDeathNeedsForce)
{
    // Life is already 0, so only the death action of -2 keeps this first check from starting a
    // death.
    Set(m_instance, Talvan::mi_Life, 0);
    std::int32_t dead = -1;
    Talvan::fn_Hurt_CheckDeath(m_ref, &dead, -2, 419);
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(State(), 3);

    // The death action passed in is 441, but the hurt action 457 takes precedence and the death
    // plays 474, with 477 to lie in.
    Talvan::fn_Hurt_CheckDeath(m_ref, &dead, 441, 457);
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(State(), 21);
    EXPECT_EQ(Action(), 474) << "a knock-down dies backward";
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathLieAction), 477);
    Talvan::fn_StartDeath(m_ref, 446, -2, 0, 0, 4.0f, 0);
    EXPECT_EQ(Action(), 474) << "dead already: nothing";
    // Only the last argument differs from the call before, so that argument is the force.
    Talvan::fn_StartDeath(m_ref, 446, -2, 0, 0, 4.0f, 1);
    EXPECT_EQ(Action(), 446) << "forced";
}

TEST_F(TalvanHurtTest, ThePlaceholderActionWhileHangingIsTheCurrentActionOfAnOrdinaryHurt)
{
    Talvan::fn_SetState(m_ref, 7);
    Talvan::fn_SetAction(m_ref, 136);
    // The action is both played and stored as the current one, so the 136 found afterwards is the
    // one that took the place of 435.
    Set(m_instance, Talvan::mi_CurrentAction, 136);
    std::int32_t dead = -1;
    Talvan::fn_Hurt_Standard(m_ref, &dead, 10.0f, 435, 441, {});
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(State(), 19) << "an ordinary hurt reaction";
    EXPECT_EQ(Action(), 136);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 90);

    // Any other action while hanging is the hurt off the hold.
    Talvan::fn_SetState(m_ref, 7);
    // The hurt before left state 19, so the hang is set again, and the record is cleared so that a
    // 1 can only come from this hurt. Life is not put back: it goes from 90 to 80.
    Set(m_instance, Talvan::mb_WallingWallFound, 0);
    Talvan::fn_Hurt_Standard(m_ref, &dead, 10.0f, 419, 441, {});
    EXPECT_EQ(Get(m_instance, Talvan::mb_WallingWallFound), 1) << "the let-go's fall-start record";
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 80);
}

// A blow that knocks him off the walling run is the ordinary hurt of its damage: the hurt reaction 419 turned
// against the walling push, or the death 432 when it leaves no life.
TEST_F(TalvanHurtTest, TheWallingKnockBackIsTheOrdinaryHurtOfItsDamageAgainstTheWallingPush)
{
    // The damage is 30, so a life of 31 leaves 1 and reacts, and a life of 30 leaves 0 and dies.
    // The reaction shows the orient step on track 2, because the player is turned first; the death
    // goes there directly.
    const struct Case
    {
        std::int32_t life;
        std::int32_t state;
        std::int32_t action;
        std::uint32_t behaviour;
    } cases[] = {{31, 19, 419, Talvan::kOrientToObjectKey}, {30, 21, 432, Talvan::kDeathKey}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.life);
        Talvan::fn_SetState(m_ref, 5);
        m_instance->tracks[2] = {};
        Set(m_instance, Talvan::mi_Life, c.life);
        // Flattened and brought to length 1 the push is (1, 0, 0), so the reaction faces x = -1.
        Set(m_instance, Talvan::mv_WallingKnockDir, MATH_Vector{3.0f, 0.0f, 1.0f});
        Talvan::fn_StartWallingKnockBack(m_ref, 30.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.life - 30);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Action(), c.action);
        ASSERT_NE(Function(c.behaviour), nullptr);
        EXPECT_EQ(Track2(), Function(c.behaviour));
        if (c.state == 19)
        {
            const MATH_Vector facing = GetAt(m_instance, Talvan::mav_BlendToSight, 0);
            EXPECT_NEAR(facing.x, -1.0f, 1e-5f) << "facing against the push";
        }
    }
}

TEST_F(TalvanHurtTest, TheKnockBackForceIsClampedToFiveToTwentyForItsStrength)
{
    struct Case
    {
        float force;
        float strength;
    };
    // The strength is the clamped force's place between 5 and 20. A force of 3 counts as 5 and
    // gives 0, 12.5 gives 7.5 / 15 = 0.5, and 25 counts as 20 and gives 1. The state is not put
    // back in between, so a knock-back also starts over one already under way.
    for (const Case& c : {Case{3.0f, 0.0f}, Case{12.5f, 0.5f}, Case{25.0f, 1.0f}})
    {
        SCOPED_TRACE(c.force);
        std::int32_t started = -1;
        Talvan::fn_StartKnockBack(m_ref, &started, c.force, 449, {});
        EXPECT_EQ(started, 1);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_KnockBackStrength"), c.strength);
        EXPECT_EQ(Step(), 1801);
        EXPECT_EQ(Action(), 449);
        EXPECT_EQ(Track2(), Function(Talvan::kKnockBackFlightKey));
    }
    std::int32_t started = -1;
    // The force is within the range, so it is the action 473 that leads to step 1805 and the
    // answer 0.
    Talvan::fn_StartKnockBack(m_ref, &started, 10.0f, 473, {});
    EXPECT_EQ(started, 0) << "the action alone";
    EXPECT_EQ(Step(), 1805);
    // A negative force is not raised to 5 like the 3 above: it starts nothing.
    Talvan::fn_StartKnockBack(m_ref, &started, -1.0f, 449, {});
    EXPECT_EQ(started, 0);
}

TEST_F(TalvanHurtTest, APushBackFromAheadOrBehindPicksItsActionAndFacesTheDirection)
{
    struct Case
    {
        MATH_Vector direction;
        std::int32_t action;
        float facingY;
    };
    // The sight ends at +y in both cases. For the first direction that is along it, for the second
    // it is against it, so the player keeps facing the same way and only the action tells the
    // sides apart.
    for (const Case& c : {Case{{0.0f, 1.0f, 0.0f}, 484, 1.0f}, Case{{0.0f, -1.0f, 0.0f}, 487, 1.0f}})
    {
        SCOPED_TRACE(c.action);
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // A real target is set first, so the kNoObject found afterwards shows that the push-back
        // dropped it.
        Set(m_instance, Talvan::mo_Target, RefOf(Plain()));
        Talvan::fn_StartPushBack(m_ref, c.direction, kNoObject);
        EXPECT_EQ(Action(), c.action);
        EXPECT_NEAR(Sight().y, c.facingY, 1e-5f);
        EXPECT_EQ(State(), 29);
        EXPECT_EQ(Step(), 2901);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
    }
}

// The flight on track 2 in the probe room, thrown with the weakest blow: its landing point is the start of
// the flight's second item.
class TalvanKnockBackFlightTest : public TalvanProbeTest
{
protected:
    TalvanKnockBackFlightTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_kit->EndAction();
        List(m_player);
        std::int32_t started = 0;
        // A force of 3 is clamped to 5, which gives strength 0.
        Talvan::fn_StartKnockBack(m_ref, &started, 3.0f, 449, {});
        // Kept so that a test can tell later whether the flight is still what runs on track 2.
        m_flight = m_instance->tracks[2].function;
    }
    void TearDown() override
    {
        m_room->world->reportCount = 0;
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // A frame of the flight at its item, with the ground under the feet or not.
    void FlightFrame(std::uint8_t item, bool ground)
    {
        m_kit->Play({{0, 0}, {0, 0}}, item);
        m_kit->Define(449);
        // The reports are cleared first, so a frame without ground does not find the report of the
        // frame before.
        m_room->world->reportCount = 0;
        if (ground)
        {
            OnGround();
        }
        Frame(1.0f / 32.0f);
    }
    std::int32_t Step() const { return Get(m_instance, Talvan::mi_SubState); }

    std::unique_ptr<TestActionKit> m_kit;
    AI_Function* m_flight = nullptr;
};

TEST_F(TalvanKnockBackFlightTest, TheFlightLandsAtItsLandingPointOnTheGroundAndGoesOnFootOnceLanded)
{
    ASSERT_NE(m_flight, nullptr);
    // There is ground already here, so it is the item and not the ground that holds back the
    // landing.
    FlightFrame(0, true);
    EXPECT_EQ(Step(), 1801) << "still in the first item";
    FlightFrame(1, true);
    EXPECT_EQ(Step(), 1802);
    // Only the low 16 bits are compared with the action's number.
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 450) << "the flight's landing";
    FlightFrame(1, true);
    EXPECT_FALSE((Get(m_instance, Talvan::mi_State) == 3)) << "the landing still plays";
    // This last frame is run by hand, because FlightFrame would play an item again and undo the
    // end of the action.
    m_kit->EndAction();
    OnGround();
    Frame(1.0f / 32.0f);
    EXPECT_TRUE((Get(m_instance, Talvan::mi_State) == 3)) << "on foot, no weapon drawn";
}

TEST_F(TalvanKnockBackFlightTest, WithoutGroundAtTheLandingPointThePlayerFalls)
{
    // The item is the same as in the landing above and only the ground is missing, so that alone
    // turns the landing into a fall.
    FlightFrame(1, false);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4) << "in the air";
    EXPECT_EQ(Get(m_instance, Talvan::mv_TurnTarget).x, 0.0f);
    EXPECT_NE(m_instance->tracks[2].function, m_flight);
}

} // namespace talvan_hurt_test
