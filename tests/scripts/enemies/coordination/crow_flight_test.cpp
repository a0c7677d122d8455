/*
 * Checks how a crow steers, flies in its flock, answers other actors and hurts a target, mostly by
 * setting script variables and calling one function directly. The base fixture supplies a single
 * crow; the flock fixture adds a manager whose list of children the tests fill by hand, since the
 * flock's steering is computed from that list. Results come back through out parameters, which are
 * often primed with a wrong value so that an unwritten result fails. Only the flock flight and the
 * delayed hurt need frames to pass before their effect can be seen.
 */
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace crow_flight_test
{
using namespace scripts::Crow;

class CrowFlightTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Both models are opened here, so the derived fixture can create a manager without opening
        // a scene of its own.
        OpenScene({&kModel, &CrowManager::kModel});
        crowObject = Actor(kModel);
        crow = RefOf(crowObject);
    }
    AI_Instance* Self() { return AI_InstanceOfObject(crowObject); }
    AI_Instance* Of(OBJ_GameObject* object) { return AI_InstanceOfObject(object); }

    OBJ_GameObject* crowObject = nullptr;
    ObjRef crow = kNoObject;
};

TEST_F(CrowFlightTest, SteeringTurnsTheVelocityToTheGoalWithinTheCrowsSpeeds)
{
    // The slowing near a goal wins over the minimum speed: at distance 1 with radius 5 the speed
    // is 1 / 5 x 6 = 1.2, although the minimum is 2. With radius 0 there is no slowing, and the
    // speed of 10 is only capped to 6.
    struct Case
    {
        const char* name;
        MATH_Vector goal;
        MATH_Vector velocity;
        float slowRadius;
        float speed; // length of the result
    };
    // Max speed 6, min speed 2; the crow at the origin.
    const Case cases[] = {
        {"far goal, fast: bounded by the max", {100, 0, 0}, {10, 0, 0}, 5.0f, 6.0f},
        {"far goal, slow: raised to the min", {100, 0, 0}, {0.5f, 0, 0}, 5.0f, 2.0f},
        {"near goal: slowed to distance / radius x max", {1, 0, 0}, {5, 0, 0}, 5.0f, 1.0f / 5.0f * 6.0f},
        {"a radius that is not positive never slows", {1, 0, 0}, {10, 0, 0}, 0.0f, 6.0f},
    };
    Set(Self(), mf_MaxSpeed, 6.0f);
    Set(Self(), mf_MinSpeed, 2.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(Self(), mf_SlowRadius, c.slowRadius);
        // The crow's place is given through its script variable, so the goals in the table are
        // also its distances.
        Set(Self(), mv_Position, MATH_Vector{});
        MATH_Vector velocity = c.velocity;
        MATH_Vector out{};
        fnv_Steer(crow, &out, c.goal, &velocity);
        EXPECT_NEAR(COL_Length(out), c.speed, 1e-4f);
        EXPECT_GT(out.x, 0.0f);
        // The velocity is passed in and out: after the call it holds the new velocity, ready for
        // the next step.
        EXPECT_EQ(velocity.x, out.x);
    }
    // At the goal the result is null and the velocity stays.
    MATH_Vector velocity{3, 0, 0};
    // Starts non-zero so that the null result has to be written. A goal 0.00005 away counts as
    // reached, and the velocity of 3 is kept rather than zeroed.
    MATH_Vector out{1, 1, 1};
    fnv_Steer(crow, &out, MATH_Vector{0.00005f, 0, 0}, &velocity);
    EXPECT_TRUE(out.x == 0.0f && out.y == 0.0f && out.z == 0.0f);
    EXPECT_EQ(velocity.x, 3.0f);
}

TEST_F(CrowFlightTest, AFollowersSteerTargetLiesOffThePoint)
{
    const MATH_Vector point{1, 2, 3};
    for (std::int32_t leader : {1, 0})
    {
        Set(Self(), mi_IsLeader, leader);
        fn_SetSteerTarget(crow, point);
        // A follower aims 0.25 off on each axis, so the point (1, 2, 3) becomes (1.25, 2.25,
        // 3.25); the leader aims at the point itself.
        const float off = leader ? 0.0f : 0.25f;
        const MATH_Vector target = Get(Self(), mv_SteerTarget);
        EXPECT_FLOAT_EQ(target.x, 1 + off);
        EXPECT_FLOAT_EQ(target.y, 2 + off);
        EXPECT_FLOAT_EQ(target.z, 3 + off);
    }
}

TEST_F(CrowFlightTest, InTheFlockEachSlotFliesAtItsSpeedAndClimbsToItsHeight)
{
    Puppet();
    AI_Obj_SetPosition(Puppet(), {100.0f, 0.0f, 0.0f});
    // Indexed by slot; slot 3 flies at the same speed as slot 0, while its height still differs.
    const float speeds[] = {3.0f, 3.5f, 4.0f, 3.0f};
    for (std::int32_t slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE(slot);
        // A new crow per slot, measured after its own first frame; the earlier ones stay in the
        // scene but are not looked at again.
        OBJ_GameObject* bird = Actor(kModel);
        AI_Obj_SetPosition(bird, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetSight(bird, {1.0f, 0.0f, 0.0f});
        Set(Of(bird), mi_Slot, slot);
        fn_FlockFlight(RefOf(bird));
        EXPECT_EQ(Get(Of(bird), mi_SubState), 204);
        Frame(0.1f);
        const MATH_Vector at = PositionOf(RefOf(bird));
        // One frame of 0.1 s along the sight: slot 1 covers 3.5 x 0.1 = 0.35. The climb in the
        // same frame takes slot 0 to 0.4 and slot 3 to 0.7, as the target stands at height 0.
        EXPECT_NEAR(at.x, speeds[slot] * 0.1f, 1e-3f);
        // The climb closes 0.1 of the gap to 4 + slot above the target.
        EXPECT_NEAR(at.z, 0.1f * (4.0f + static_cast<float>(slot)), 1e-3f);
    }
}

TEST_F(CrowFlightTest, WithNoAnswerFromTheMainActorTheStrikePointLiesAheadOfIt)
{
    OBJ_GameObject* main = Puppet();
    (void)main;
    // Position and sight are set by hand. The strike point is 0.7 ahead along the sight and 1 up,
    // so (1, 2, 0) facing +y gives (1, 2.7, 1).
    Set(Self(), mv_TargetPosition, MATH_Vector{1.0f, 2.0f, 0.0f});
    Set(Self(), mv_TargetSight, MATH_Vector{0.0f, 1.0f, 0.0f});
    MATH_Vector at{};
    fnv_GetStrikePosition(crow, &at);
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.7f);
    EXPECT_FLOAT_EQ(at.z, 1.0f);
}

TEST_F(CrowFlightTest, TheCrowAnswersQueriesAndStateQuestions)
{
    struct Case
    {
        const char* name;
        std::uint32_t word;
        std::int32_t value;
        std::int32_t mode;
        std::int32_t leader;
        std::int32_t lifeState;
        std::int32_t answer;
    };
    // The high bits of the word choose the kind of question and the low bits what is asked, so
    // 0x1000200 asks 0x200 of the kind 0x1000000. The value matters for Position 2, where 4 and 0
    // get opposite answers for the same mode.
    const Case cases[] = {
        {"CanIDO 0 is reported and yes", 0x1000000, 0, 2, 0, kActive, 1},
        {"CanIDO move, falling", 0x1000002, 0, kFalling, 0, kActive, 0},
        {"CanIDO move, flying", 0x1000002, 0, 2, 0, kActive, 1},
        {"CanIDO move, mode 20", 0x1000004, 0, 20, 0, kActive, 0},
        {"CanIDO refused bit", 0x1000010, 0, 2, 1, kActive, 0},
        {"CanIDO 0x200, follower", 0x1000200, 0, 2, 0, kActive, 0},
        {"CanIDO 0x200, leader", 0x1000200, 0, 2, 1, kActive, 1},
        {"AreYou 1", 0x2000001, 0, 2, 0, kActive, 0},
        {"AreYou 4 is reported and yes", 0x2000004, 0, 2, 0, kActive, 1},
        {"another query class", 0x4000000, 0, 2, 0, kActive, 1},
        {"Position 2 with 4, flying", 0x10000002, 4, 2, 0, kActive, 1},
        {"Position 2 with 4, attacking", 0x10000002, 4, 3, 0, kActive, 1},
        {"Position 2 with 4, falling", 0x10000002, 4, kFalling, 0, kActive, 0},
        {"Position 2 with 0, falling", 0x10000002, 0, kFalling, 0, kActive, 1},
        {"Position 2 with 0, flying", 0x10000002, 0, 2, 0, kActive, 0},
        {"Position 3, inactive", 0x10000003, 0, 2, 0, kInactive, 1},
        {"Position 3, active", 0x10000003, 0, 2, 0, kActive, 0},
        {"Position 4", 0x10000004, 0, 2, 0, kActive, 0},
        {"Life 1, flying", 0x40000001, 0, 2, 0, kActive, 1},
        {"Life 1, falling", 0x40000001, 0, kFalling, 0, kActive, 0},
        {"Life 2, falling", 0x40000002, 0, kFalling, 0, kActive, 1},
        {"Life 2, flying", 0x40000002, 0, 2, 0, kActive, 0},
        {"Mode 1 answers yes", 0x80000001, 0, 2, 0, kActive, 1},
        {"Mode 2, not perched", 0x80000002, 0, 2, 0, kActive, 0},
        {"Action 5 is reported and no", 0x20000005, 0, 2, 0, kActive, 0},
        {"an interaction answers empty", 0x100123, 0, 2, 0, kActive, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One crow serves all the cases, so mode, leadership and life state are set anew each time
        // and nothing leaks from the previous row.
        Set(Self(), mi_Mode, c.mode);
        Set(Self(), mi_IsLeader, c.leader);
        Set(Self(), mi_LifeState, c.lifeState);
        AI_Message request{};
        request.id = static_cast<std::int32_t>(c.word);
        request.i1 = c.value;
        AI_Message reply{};
        // No case expects 77, so a reply that is left untouched fails.
        reply.id = 77;
        // Through the combat manager's dispatch, as other actors ask.
        Combat_Manager::fnm_ActorComm(&reply, crow, &request);
        EXPECT_EQ(reply.id, c.answer);
    }
    AI_Message request{};
    request.id = 0x100123;
    AI_Message reply{};
    // The crow's own function takes the receiver first, unlike the combat manager's router, which
    // takes the answer first.
    fnm_ActorComm(crow, &reply, &request);
    EXPECT_EQ(reply.sender, crow);
    request.id = 0;
    fnm_ActorComm(crow, &reply, &request);
    // An id of 0 belongs to no kind of question and is reported. Only the last diagnostic is
    // compared, since the cases above may have left others.
    EXPECT_EQ(m_diagnostics.back(), "Communication {fnm_ActorComm}  - NOT Supported");
}

class FlockSteeringTest : public CrowFlightTest
{
protected:
    void SetUp() override
    {
        CrowFlightTest::SetUp();
        managerObject = Actor(CrowManager::kModel);
        manager = RefOf(managerObject);
    }
    OBJ_GameObject* AddCrow(const MATH_Vector& at, const MATH_Vector& sight)
    {
        OBJ_GameObject* bird = Actor(kModel);
        AI_Obj_SetPosition(bird, at);
        AI_Obj_SetSight(bird, sight);
        AI_Instance* m = AI_InstanceOfObject(managerObject);
        // The count is also the next free index: the crow goes in at n and the count then becomes
        // n + 1. Both have to change together, or the manager would miss the crow or read an empty
        // entry.
        const std::int32_t n = Get(m, CrowManager::mi_ChildCount);
        SetAt(m, CrowManager::mao_Children, n, RefOf(bird));
        Set(m, CrowManager::mi_ChildCount, n + 1);
        return bird;
    }
    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
};

TEST_F(FlockSteeringTest, SeparationPushesCloseCrowsApartByTheInverseSquare)
{
    OBJ_GameObject* a = AddCrow({0, 0, 0}, {0, 1, 0});
    struct Case
    {
        const char* name;
        MATH_Vector other;
        MATH_Vector push;
    };
    // The push is 1 / distance squared, away from the other crow: at distance 2 it is 1/4 towards
    // -x. At distance 0 there is no direction to push in, so the sight of the asking crow supplies
    // it.
    const Case cases[] = {
        {"two apart: 1/4 away", {2, 0, 0}, {-0.25f, 0, 0}},
        {"four apart: none", {0, 4, 0}, {0, 0, 0}},
        {"one point: 1e12 along the sight", {0, 0, 0}, {0, 1e12f, 0}},
    };
    OBJ_GameObject* b = AddCrow({0, 0, 0}, {1, 0, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI_Obj_SetPosition(b, c.other);
        MATH_Vector push{};
        CrowManager::fnv_GetFlockSeparation(manager, &push, RefOf(a), 0);
        EXPECT_NEAR(push.x, c.push.x, 1e-5f);
        // A large expected push is compared as a ratio, because near 1e12 neighbouring floats are
        // 65536 apart and a tolerance of 1e-5 would mean nothing. An expected 0 is compared
        // directly, with 1 as the divisor.
        EXPECT_NEAR(push.y / (c.push.y == 0 ? 1.0f : c.push.y), c.push.y == 0 ? 0.0f : 1.0f, 1e-5f);
    }
}

TEST_F(FlockSteeringTest, AFlockOfOneSteersAlongItsLeadersSightAndAnEmptyListGivesZero)
{
    MATH_Vector v{1, 1, 1};
    // The manager has no children yet, so the result must be zero even though the crow asking
    // exists; the ones in the vector show that it is written.
    CrowManager::fnv_GetFlockSteering(manager, &v, crow, 0);
    EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0);

    OBJ_GameObject* leader = AddCrow({5, 5, 0}, {0, 2, 0});
    CrowManager::fnv_GetFlockSteering(manager, &v, RefOf(leader), 0);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    // The leader's sight is 2 long but the steering comes back with length 1, so it is normalised.
    EXPECT_FLOAT_EQ(v.y, 1.0f);

    // A second crow: cohesion pulls it to the centre, alignment adds the leader's sight.
    OBJ_GameObject* other = AddCrow({9, 5, 0}, {1, 0, 0});
    CrowManager::fnv_GetFlockCohesion(manager, &v, RefOf(other), 0);
    // The centre includes the crow that asks: (5 + 9) / 2 = 7, and 7 - 9 = -2.
    EXPECT_FLOAT_EQ(v.x, -2.0f);
    CrowManager::fnv_GetFlockAlignment(manager, &v, RefOf(other), 0);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    CrowManager::fnv_GetFlockSteering(manager, &v, RefOf(other), 0);
    // The parts are combined and then brought to length 1, so the steering gives a direction, not
    // a strength.
    EXPECT_NEAR(COL_Length(v), 1.0f, 1e-5f);
}

} // namespace crow_flight_test

namespace crow_flight_test
{

TEST_F(CrowFlightTest, AStrikesHurtPacksItsCodesAndArrivesAfterItsDelay)
{
    OBJ_GameObject* target = Receiver();
    Set(Self(), mo_Self, crow);
    const MATH_Vector at{1.0f, 2.0f, 3.0f};
    fn_SendHurt(crow, RefOf(target), 0, 1, 5, 5, 0, 0, 3, MATH_Vector{}, at, 0.1f);
    // Half of the 0.1 s delay passes here; the three frames below bring the total to 0.2 s, well
    // past it, and still only one message may arrive.
    Frame(0.05f);
    EXPECT_TRUE(Received().empty()) << "the hurt waits its delay";
    Frames(3, 0.05f);
    ASSERT_EQ(Received().size(), 1u);
    const AI_Message& hurt = Received().back().message;
    EXPECT_EQ(hurt.id, 1);
    EXPECT_EQ(hurt.sender, crow);
    EXPECT_EQ(hurt.i1, 0x56814);
    EXPECT_EQ(hurt.i2, 0);
    EXPECT_EQ(hurt.f1, 3.0f);
    // The message carries the point of the hit, whose y is 2, and not the zero vector passed
    // before it.
    EXPECT_EQ(hurt.vec1.y, 2.0f);
    // Codes from data wrap instead of overflowing.
    fn_SendHurt(crow, RefOf(target), INT32_MAX, INT32_MAX, 0, 0, 0, 7, 0, MATH_Vector{}, at, 0.0f);
    Frame();
    // The sixth code, 7, lands from bit 21 upwards, giving 0xE00000. The two INT32_MAX codes must
    // leave no trace in this field.
    EXPECT_EQ(Received().back().message.i2, static_cast<std::int32_t>(7u << 21));
}

} // namespace crow_flight_test
