// What a Disciple keeps of itself and its target, the instant turn, the fight tests and the cinematic
// pair's test.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/combat_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace disciple_tracking_test
{
using namespace disciple_fixture;

// Calls the Disciple's tracking methods and yes-or-no questions directly and checks what they
// leave in its script block, in the fight manager and in their out parameter. The fixture
// registers the Disciple first, since the slot it gets is the index under which the fight manager
// keeps its target. The methods read their state from the block, so the tests write the frame
// stamp, stance, kind or flags there and then ask. Within a test the order counts: later checks
// build on the target, sight or ended action that earlier steps left.
class DiscipleTrackingTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        slot = Register();
    }
    MATH_Vector Sight()
    {
        MATH_Vector s{};
        AI_Obj_GetSight(discipleObject, &s);
        return s;
    }
    // Stays -1 until SetUp registers the Disciple; the target test asserts that it is a real index
    // before using it.
    std::int32_t slot = -1;
};

TEST_F(DiscipleTrackingTest, TheSpeedIsSampledOncePerFrameAndItsMeanFollowsSixSamples)
{
    AI_Instance* b = Block();
    const MATH_Vector speed{1.0f, 2.0f, 0.0f};
    AI_Dyn_SetSpeed(discipleObject, &speed);
    for (std::int32_t frame = 1; frame <= 6; ++frame)
    {
        // The stamp is what tells one frame from the next, so the test moves it by hand. Both
        // updates under one stamp see the same speed here, so a doubled sample would not show yet.
        Set(b, D::mi_FrameStamp, frame);
        D::fn_Self_Update(disciple);
        D::fn_Self_Update(disciple);
    }
    MATH_Vector mean = Get(b, D::v_SpeedMean);
    // Six equal samples of 1 give 0.9, nine tenths of their plain mean; y follows with 0.9 * 2 =
    // 1.8.
    EXPECT_NEAR(mean.x, 0.9f, 1e-5f);
    EXPECT_NEAR(mean.y, 1.8f, 1e-5f);
    Set(b, D::mi_FrameStamp, 7);
    const MATH_Vector still{};
    // The speed drops to 0 so that a doubled sample becomes visible. One zero among six gives 0.9
    // * 5 / 6 = 0.75, while two would give 0.9 * 4 / 6 = 0.6.
    AI_Dyn_SetSpeed(discipleObject, &still);
    D::fn_Self_Update(disciple);
    D::fn_Self_Update(disciple);
    mean = Get(b, D::v_SpeedMean);
    EXPECT_NEAR(mean.x, 0.75f, 1e-5f) << "two updates in a frame add one sample";
}

TEST_F(DiscipleTrackingTest, TheTargetIsRegisteredOnceAndClearingItReleasesItAndParameterB)
{
    ASSERT_GE(slot, 0);
    AI_Instance* b = Block();
    AI_Instance* fight = AI_InstanceOfObject(fightObject);
    D::fn_Target_Set(disciple, kMainActor);
    EXPECT_EQ(Get(b, D::o_Target), kMainActor);
    EXPECT_EQ(Get(b, D::o_Target_Registered), kMainActor);
    const MATH_Vector offset = Get(b, D::v_ApproachOffset);
    EXPECT_FLOAT_EQ(offset.x, 2.0f) << "the position minus the target's";
    // The offset runs from the target to the Disciple, this unit vector the other way, hence the
    // minus. Its length before scaling is the root of 2 * 2 + 0.5 * 0.5 = 4.25, so x is about
    // -0.97.
    EXPECT_FLOAT_EQ(Get(b, D::v_ToTargetXY).x, -2.0f / std::sqrt(4.25f));
    EXPECT_EQ(GetAt(fight, Enemies_FightManager::mao_ActorTarget, slot), kMainActor);
    // A marker in the lead history: setting the same target again must leave it, whereas a refill
    // would overwrite it.
    const MATH_Vector marked{7.0f, 0.0f, 0.0f};
    SetAt(b, D::v_LeadHistory, 0, marked);
    D::fn_Target_Set(disciple, kMainActor);
    EXPECT_EQ(GetAt(fight, Enemies_FightManager::mao_ActorTarget, slot), kMainActor);
    EXPECT_EQ(GetAt(b, D::v_LeadHistory, 0).x, 7.0f) << "no new lead fill for the same target";
    D::fn_Target_Set(disciple, kNoObject);
    EXPECT_EQ(Get(b, D::o_Target), kNoObject);
    EXPECT_EQ(GetAt(fight, Enemies_FightManager::mao_ActorTarget, slot), kNoObject) << "parameter B is 0";
    EXPECT_FLOAT_EQ(Get(b, D::v_ApproachOffset).x, 0.0f);
}

TEST_F(DiscipleTrackingTest, TheInstantTurnFacesTheObjectOrLinesUpWithItAndKeepsTheSightForOneAbove)
{
    AI_Obj_SetSightAndUp(discipleObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    D::fn_Self_Update(disciple);
    OBJ_GameObject* above = Plain();
    // Same x and y as the Disciple, so no horizontal direction is left to turn to.
    AI_Obj_SetPosition(above, {2.0f, 0.5f, 5.0f});
    D::fn_Sight_SetToward(disciple, RefOf(above), 1.0f, 0);
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f) << "straight above: the sight stays";
    OBJ_GameObject* behind = Plain();
    AI_Obj_SetPosition(behind, {-3.0f, 0.5f, 0.0f});
    // The line-only call comes before the full turn, because that one flips the sight and the
    // object would no longer be behind.
    D::fn_Sight_SetToward(disciple, RefOf(behind), 1.0f, 1);
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f) << "line only: it faces away from the object behind";
    D::fn_Sight_SetToward(disciple, RefOf(behind), 1.0f, 0);
    EXPECT_NEAR(Sight().x, -1.0f, 1e-5f);
    EXPECT_NEAR(Get(Block(), D::v_Sight).x, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_PauseTimer), 0.0f);
}

TEST_F(DiscipleTrackingTest, TheActionClassesAndTheStanceMatch)
{
    struct Case
    {
        std::int32_t action;
        std::int32_t stance;
        bool strafeA;
        bool strafeB;
        bool dodge;
        bool move;
        bool attack;
        bool guard;
        // The strafe that suits the stance: 57 under stance 26 becomes 54, and 55 under stance 27
        // becomes 58. Actions that are not strafes come back unchanged.
        std::int32_t matched;
    };
    // The classes overlap: the strafe and dodge rows also count as a move, and 61 is a move
    // without being either. Guard takes 29 and 172 but not 171.
    const Case cases[] = {
        {54, 26, true, false, false, true, false, false, 54},
        {57, 26, true, false, false, true, false, false, 54},
        {55, 27, false, true, false, true, false, false, 58},
        {58, 27, false, true, false, true, false, false, 58},
        {54, 25, true, false, false, true, false, false, 54},
        {59, 26, false, false, true, true, false, false, 59},
        {61, 26, false, false, false, true, false, false, 61},
        {50, 26, false, false, false, false, true, false, 50},
        {48, 26, false, false, false, false, false, false, 48},
        {29, 26, false, false, false, false, false, true, 29},
        {172, 26, false, false, false, false, false, true, 172},
        {171, 26, false, false, false, false, false, false, 171},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        // Packs both numbers into one trace value: action 54 with stance 26 reads 5426.
        SCOPED_TRACE(c.action * 100 + c.stance);
        Set(b, D::mi_Guard_Stance, c.stance);
        std::int32_t out = -1;
        D::fnb_StrafeA_IsRunning(disciple, &out, c.action);
        EXPECT_EQ(out, c.strafeA ? 1 : 0);
        D::fnb_StrafeB_IsRunning(disciple, &out, c.action);
        EXPECT_EQ(out, c.strafeB ? 1 : 0);
        D::fnb_Dodge_IsRunning(disciple, &out, c.action);
        EXPECT_EQ(out, c.dodge ? 1 : 0);
        D::fnb_Move_IsRunning(disciple, &out, c.action);
        EXPECT_EQ(out, c.move ? 1 : 0);
        D::fnb_Action_IsAttack(disciple, &out, c.action);
        EXPECT_EQ(out, c.attack ? 1 : 0);
        D::fnb_Action_IsGuard(disciple, &out, c.action);
        EXPECT_EQ(out, c.guard ? 1 : 0);
        D::fni_Strafe_MatchStance(disciple, &out, c.action);
        EXPECT_EQ(out, c.matched);
    }
    // The answers depend on more than the action number passed in: once the current action has
    // ended, 54 no longer counts as running although the table above says it is a strafe.
    kit->EndAction();
    std::int32_t out = -1;
    D::fnb_StrafeA_IsRunning(disciple, &out, 54);
    EXPECT_EQ(out, 0) << "an ended strafe does not run";
    D::fnb_Move_CanBreak(disciple, &out, 53);
    EXPECT_EQ(out, 0) << "an ended 53 below 0.65 cannot break";
    D::fnb_Move_CanBreak(disciple, &out, 60);
    EXPECT_EQ(out, 1) << "a dodge can";
}

TEST_F(DiscipleTrackingTest, TheSmallFightQuestions)
{
    AI_Instance* b = Block();
    std::int32_t out = -1;
    Set(b, D::v_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
    // Opposite to the sight, which is what makes the target count as behind; the target's own
    // place is not set up here.
    Set(b, D::v_Sight_Wanted, MATH_Vector{-1.0f, 0.0f, 0.0f});
    D::fnb_Target_IsBehind(disciple, &out, 2);
    EXPECT_EQ(out, 0) << "no target, nothing behind";
    Set(b, D::o_Target, kMainActor);
    D::fnb_Target_IsBehind(disciple, &out, 2);
    EXPECT_EQ(out, 1);
    D::fnb_Target_IsBehind(disciple, &out, 130);
    EXPECT_EQ(out, 0) << "while 130 runs";
    // Which attack closes a combo depends on the kind: 46 does for kind 1 but not for kind 4,
    // whose last one is 38.
    for (const auto& [kind, action, last] : {std::tuple{1, 46, 1}, {2, 40, 1}, {4, 38, 1}, {4, 46, 0}, {3, 46, 0}})
    {
        Set(b, D::mi_Disciple_Kind, kind);
        D::fnb_Combo_IsLastAttack(disciple, &out, action);
        EXPECT_EQ(out, last) << kind << " " << action;
    }
    Set(b, D::mi_GuardFlags, 0x800080);
    D::fnb_GuardFlags_HasAll(disciple, &out, 0x800000);
    EXPECT_EQ(out, 1);
    // Bit 0x800000 is set but bit 1 is not, and one missing bit is enough for a no.
    D::fnb_GuardFlags_HasAll(disciple, &out, 0x800001);
    EXPECT_EQ(out, 0);
    Set(b, D::mi_MoveRequest, 2);
    D::fnb_MoveRequest_IsRunning(disciple, &out);
    EXPECT_EQ(out, 1);
    D::fnb_PushRequest_IsRunning(disciple, &out);
    EXPECT_EQ(out, 0);
    D::fnb_ActorComm_Ask(disciple, &out, RefOf(Plain()), 14, 0x1000000, 0);
    EXPECT_EQ(out, 0) << "a cleared reply is no";
}

TEST_F(DiscipleTrackingTest, TheCinematicPairIsSetOnlyWithTheFlagAndAnObject)
{
    struct Case
    {
        std::int32_t flag;
        ObjRef link;
        bool secondSlot;
        std::int32_t set;
    };
    OBJ_GameObject* other = Plain();
    // The flag alone is not enough: a link to the second slot counts only while global object slot
    // 1 holds something, and no link at all never does.
    const Case cases[] = {
        {1, kMainActor, false, 1},   {1, kSecondSlot, false, 0},  {1, kSecondSlot, true, 1},
        {0, RefOf(other), false, 0}, {1, RefOf(other), false, 1}, {1, kNoObject, false, 0},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        // Global object slots outlive a case, so slot 1 is emptied before each one and once more
        // after the loop.
        AI_Glob_ClearObject(1);
        if (c.secondSlot)
        {
            AI_Glob_SetObject(other, 1);
        }
        Set(b, D::mi_Cinematic_StartNow, c.flag);
        Set(b, D::o_Cinematic_Link, c.link);
        std::int32_t out = -1;
        D::fnb_IsObjectSlotSet(disciple, &out);
        EXPECT_EQ(out, c.set);
    }
    AI_Glob_ClearObject(1);
    std::int32_t out = -1;
    D::fnb_IsObjectSlotSet(RefOf(Plain()), &out);
    EXPECT_EQ(out, 0) << "an actor without AI";
}

} // namespace disciple_tracking_test
