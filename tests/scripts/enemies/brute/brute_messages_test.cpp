// The Brute's message track, its action changes and behaviour switch, and its zone and hand switches.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aicolzones.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

class BruteFightingTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        Start();
        Frame();
        b = Block();
        m_diagnostics.clear();
    }
    OBJ_GameObject* Zone(std::int32_t zone) { return ObjectOf(GetAt(b, B::mao_AttackZone, zone)); }

    AI_Instance* b = nullptr;
};

TEST_F(BruteFightingTest, MessagesOfOneFrameAreHandledNewestFirst)
{
    // 213 arms the zone and 214 disarms it: queued arm then disarm, the disarm runs first.
    const auto Queue = [&](std::int32_t sub)
    {
        AI_Message m{};
        m.id = 2;
        m.i1 = sub;
        m.i2 = 1;
        AI_Msg_Append(bruteObject, m);
    };
    Queue(213);
    Queue(214);
    AI_RaiseEvent(bruteObject, kEventMessage);
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_State, 1), 1);
    Queue(214);
    Queue(213);
    AI_RaiseEvent(bruteObject, kEventMessage);
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_State, 1), 2);
}

TEST_F(BruteFightingTest, TheZoneAndParameterRulesOfTheAnimationEvents)
{
    struct Case
    {
        std::int32_t sub;
        std::int32_t parameter;
        const char* report; // nullptr: none
    };
    const Case cases[] = {
        {213, 9, "Brute::bhv_Messages: zone index out of range"},
        {214, -2, "Brute::bhv_Messages: zone index out of range"},
        {851, 13, "Brute::bhv_Messages: hand impact out of range"},
        {851, -1, "Brute::bhv_Messages: hand impact out of range"},
        {851, 12, nullptr},
        {213, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sub * 100 + c.parameter);
        m_diagnostics.clear();
        Message(2, c.sub, c.parameter);
        Frame();
        if (c.report)
        {
            EXPECT_TRUE(Reported(c.report));
        }
        if (c.sub == 851 && !c.report)
        {
            EXPECT_TRUE(Reported("Brute_FX::fn_FX_HandHitGround : Camera object is NULL"))
                << "the impact ran (this scene has no camera)";
        }
    }
    // The last 213 armed every zone; before it, the 214 of -2 disarmed zone 0 in its place.
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_State, 0), 1);
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_State, 4), 1);
}

TEST_F(BruteFightingTest, TheCooldownStartsOnlyAfterATouchButTheRestoredFlagAlwaysClears)
{
    Message(2, 572, 2);
    Frame();
    EXPECT_FLOAT_EQ(GetAt(b, B::maf_AttackZone_Cooldown, 2), 0.0f);
    EXPECT_EQ(GetAt(b, B::mab_AttackZone_Restored, 2), 1) << "restored again by the frame update at once";
    SetAt(b, B::mai_AttackZone_Touched, 4, 1);
    Message(2, 572, 2);
    Frame();
    EXPECT_GT(GetAt(b, B::maf_AttackZone_Cooldown, 2), 0.9f);
    EXPECT_EQ(GetAt(b, B::mab_AttackZone_Restored, 2), 0);
    // Zone 4 has no cooldown entry: nothing is written.
    Message(2, 572, 4);
    Frame();
    EXPECT_FLOAT_EQ(GetAt(b, B::maf_AttackZone_Cooldown, 3), 0.0f);
    // The geometry comes back once the second has passed, and only once.
    Frames(70);
    EXPECT_EQ(GetAt(b, B::mab_AttackZone_Restored, 2), 1);
    EXPECT_FLOAT_EQ(GetAt(b, B::maf_AttackZone_Cooldown, 2), 0.0f);
}

TEST_F(BruteFightingTest, HandMessagesSwitchOnlyHandsZeroAndOne)
{
    ASSERT_EQ(Get(b, B::mo_Hand_A), RefOf(channelObjects->Of(11)));
    // Off from the creation, without a fade to play: the next frame update leaves them unset.
    EXPECT_EQ(GetAt(b, B::mai_Hand_State, 0), 2);
    Frame();
    EXPECT_EQ(GetAt(b, B::mai_Hand_State, 0), 0);
    Message(2, 224, 2);
    Frame();
    EXPECT_EQ(GetAt(b, B::mai_Hand_State, 0), 0);
    EXPECT_EQ(GetAt(b, B::mai_Hand_State, 1), 0);
    Message(2, 224, 0);
    Frame();
    EXPECT_EQ(GetAt(b, B::mai_Hand_State, 0), 1);
    EXPECT_FLOAT_EQ(GetAt(b, B::maf_Hand_Glow, 0), 0.0f);
    // Off to off again changes nothing, not even the fade.
    B::fn_Hand_SetState(brute, 1, 2);
    SetAt(b, B::maf_Hand_Glow, 1, 0.2f);
    B::fn_Hand_SetState(brute, 1, 2);
    EXPECT_FLOAT_EQ(GetAt(b, B::maf_Hand_Glow, 1), 0.2f);
}

TEST_F(BruteFightingTest, AHandStateIsStoredWithoutItsObject)
{
    Set(b, B::mo_Hand_B, kNoObject);
    B::fn_Hand_SetState(brute, 1, 1);
    EXPECT_EQ(GetAt(b, B::mai_Hand_State, 1), 1);
    Set(b, B::mo_Hand_B, RefOf(channelObjects->Of(12)));
    SetAt(b, B::maf_Hand_Glow, 1, 0.4f);
    B::fn_Hand_SetState(brute, 1, 1);
    EXPECT_FLOAT_EQ(GetAt(b, B::maf_Hand_Glow, 1), 0.4f) << "the state already matches";
}

TEST_F(BruteTest, ArmingBeforeThePartsExistDoesNothing)
{
    Start();
    AI_Instance* b = Block();
    B::fn_AttackZone_Arm(brute, 2);
    B::fn_AttackZone_Arm(brute, -1);
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_State, 2), 0);
}

TEST_F(BruteFightingTest, ActionChangesFollowTheBrutesRules)
{
    // The running action set again without a transition restarts and is recorded again.
    B::fn_Action_Set(brute, 120, -1);
    B::fn_Action_Set(brute, 120, -1);
    EXPECT_EQ(Get(b, B::mi_Action_Last), 120);
    EXPECT_EQ(GetAt(b, B::mai_Action_History, 29), 120);
    EXPECT_EQ(GetAt(b, B::mai_Action_History, 28), 120);
    EXPECT_EQ(Get(b, B::mi_Attack_LastAction), 120);
    // Action -1 is reported with the Brute and sets nothing.
    m_diagnostics.clear();
    B::fn_Action_Set(brute, -1, -1);
    EXPECT_TRUE(Reported("AI Error: Invalid Action"));
    EXPECT_EQ(Action(), 120);
    // A transition is not recorded; one of 20 or less is reported and used.
    B::fn_Action_Set(brute, 30, 12);
    EXPECT_TRUE(Reported("AI Debug: Invalid Transition used. The Action ID is smaller than 20"));
    EXPECT_EQ(Get(b, B::mi_Action_Last), 120);
    // Leaving 140 clears the wait flag.
    AI_Act_SetAction(bruteObject, 140);
    Set(b, B::mi_ActionFlags, 1 | 0x200);
    B::fn_Action_Set(brute, 110, -1);
    EXPECT_EQ(Get(b, B::mi_ActionFlags), 0) << "the wait flag by the leave, 0x200 by the attack";
}

TEST_F(BruteFightingTest, TheBehaviourSwitchRecordsThePreviousEvenForTheRunningOne)
{
    RunOnTrack2(B::mfn_Return);
    {
        scripts::Procedure frame(brute);
        B::fn_Behaviour_Switch(brute, Behaviour(B::mfn_Return));
    }
    EXPECT_EQ(Get(b, B::mfn_Previous), Get(b, B::mfn_Return));
    {
        scripts::Procedure frame(brute);
        B::fn_Behaviour_Switch(brute, Behaviour(B::mfn_Offline));
    }
    EXPECT_TRUE(Runs(2, B::bhv_Death));
    EXPECT_EQ(Get(b, B::mfn_Previous), Get(b, B::mfn_Return));
    {
        scripts::Procedure frame(brute);
        B::fn_Behaviour_Switch(brute, Behaviour(B::mfn_Offline));
    }
    EXPECT_EQ(Get(b, B::mfn_Previous), Get(b, B::mfn_Return)) << "the offline behaviour is not recorded again";
}

TEST_F(BruteFightingTest, ASightTargetAboveTheBruteKeepsTheSight)
{
    const MATH_Vector home = Get(b, B::mv_Home);
    Set(b, B::mv_Sight, MATH_Vector{0.0f, 1.0f, 0.0f});
    B::fn_Sight_SetTarget(brute, {home.x, home.y, home.z + 5.0f});
    EXPECT_TRUE(Reported("AI Error: Invalid Sight"));
    EXPECT_FLOAT_EQ(Get(b, B::mv_Sight_Wanted).y, 1.0f);
    B::fn_Sight_SetTarget(brute, {home.x + 3.0f, home.y, home.z + 5.0f});
    EXPECT_FLOAT_EQ(Get(b, B::mv_Sight_Wanted).x, 1.0f);
    EXPECT_FLOAT_EQ(Get(b, B::mv_Sight_Wanted).z, 0.0f);
}

} // namespace
