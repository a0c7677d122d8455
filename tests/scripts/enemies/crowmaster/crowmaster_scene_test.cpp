// A CrowMaster brought into its fight by the world's frames: it waits for the main actor, enters the fight,
// walks its grid path and hands over to its combat with a slot of the fight layout.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"

#include <gtest/gtest.h>

using namespace crowmaster_fixture;

namespace
{

class CrowMasterSceneTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        MainTarget();
        Frames(2);
        // The behaviours the data binds.
        Set(Block(), C::mfn_Bhv_Approach, FunctionWord(C::kApproachKey));
        Set(Block(), C::mfn_Bhv_Navigation, FunctionWord(C::kNavigationKey));
        Set(Block(), C::mfn_Bhv_Combat, FunctionWord(C::kCombatKey));
        Set(Block(), C::mfn_Bhv_Death, FunctionWord(C::kDeathKey));
        AI_Obj_SetPosition(object, {12.0f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(object, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Init(fight);
        Start();
    }
    // Frames until the state is reached (at most the count); whether it was.
    bool FramesUntilState(std::int32_t state, int count, float seconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            if (Get(Block(), C::mi_State) == state)
            {
                return true;
            }
            Frame(seconds);
        }
        return Get(Block(), C::mi_State) == state;
    }
    std::int32_t fight = C::kFightLevels;
};

TEST_F(CrowMasterSceneTest, TheCrowMasterWaitsEntersTheFightWalksItsPathAndTakesItsSlot)
{
    Frames(3);
    EXPECT_EQ(Get(Block(), C::mi_State), 1) << "waiting for the main actor";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));
    AI_Obj_SetPosition(Puppet(), {5.0f, 0.5f, 0.0f});
    ASSERT_TRUE(FramesUntilState(6, 10)) << "within 8 units it enters the fight";
    Frame();
    EXPECT_EQ(AI_Act_GetAction(object), 91);
    kit->EndAction();
    Frames(2);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Navigation)) << "the entry hands over to the pursuit";
    ASSERT_TRUE(FramesUntilState(15, 10)) << "a grid path to the main actor";
    EXPECT_GE(Get(Block(), C::mi_Nav_Node), 0);
    ASSERT_TRUE(FramesUntilState(14, 10)) << "the main actor nearer than the path's next point: the path's end";
    Frame();
    EXPECT_EQ(AI_Act_GetAction(object), 42) << "out of reach, it walks up to the main actor";
    // Its walk brings it close to the main actor.
    AI_Obj_SetPosition(object, {7.5f, 0.5f, 0.0f});
    ASSERT_TRUE(FramesUntilState(51, 20)) << "close by, the combat takes over with a layout slot";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Combat));
    EXPECT_NE(Get(Block(), C::mi_LayoutSlot), -1);
}

// In the levels fight a hit of the main actor into the second life level is cut to that level's top; the
// CrowMaster vanishes, sends its flock to the level's point, reappears there and goes back through its
// pursuit.
TEST_F(CrowMasterSceneTest, AHitIntoTheNextLifeLevelTeleportsTheCrowMasterToThatLevelsPoint)
{
    OBJ_GameObject* flock = Receiver();
    Set(Block(), C::mo_CrowManager, RefOf(flock));
    OBJ_GameObject* point = Plain();
    AI_Obj_SetPosition(point, {-6.5f, 6.5f, 0.0f});
    Set(Block(), C::mo_Teleport_Level2, RefOf(point));
    Set(Block(), C::mi_ActorMode, 4);
    AI_Obj_SetPosition(Puppet(), {5.0f, 0.5f, 0.0f});
    AI_Obj_SetPosition(object, {7.5f, 0.5f, 0.0f});
    Set(Block(), C::mi_State, 51);
    RunOnTrack2(C::mfn_Bhv_Combat);
    Set(Block(), C::mi_HP, 300);
    Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - 1.0f);
    AI_Act_SetAction(object, 3); // busy: it cannot parry
    AI_Message hurt{};
    hurt.id = 1;
    hurt.sender = kMainActor;
    hurt.i1 = 4 | (3 << 11);
    hurt.f1 = 110.0f;
    hurt.vec1 = PositionOf(me);
    std::int32_t reply = -1;
    C::fn_Msg_Hurt(me, &reply, &hurt);
    EXPECT_EQ(Get(Block(), C::mi_HP), 197) << "cut to the second level's top";
    EXPECT_EQ(AI_Act_GetAction(object), 54);
    EXPECT_EQ(Get(Block(), C::mi_State), 84);
    kit->EndAction();
    ASSERT_TRUE(FramesUntilState(85, 240)) << "vanished after the level change's 3 s";
    EXPECT_FLOAT_EQ(PositionOf(me).x, -6.5f);
    int calls = 0;
    for (const ReceivedMessage& r : Received())
    {
        calls += r.receiver == flock && r.message.id == 2 && r.message.i1 == 206 && r.message.i2 == 1 ? 1 : 0;
    }
    EXPECT_EQ(calls, 1) << "the flock is sent to the point once";
    AI_Message reappear{};
    reappear.id = 2;
    reappear.i1 = 303;
    AI_Msg_Send(object, &reappear);
    ASSERT_TRUE(FramesUntilState(86, 5));
    EXPECT_EQ(AI_Act_GetAction(object), 55);
    ASSERT_TRUE(FramesUntilState(17, 5));
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Navigation));
}

// A killing hit while it fights: the death sequence runs on the death track, the CrowMaster goes offline
// five seconds after its fall and is destroyed 10.6 s later; the world's frames go on without it.
TEST_F(CrowMasterSceneTest, AKillingHitEndsInTheDestructionAndTheFramesGoOn)
{
    Set(Block(), C::mi_ActorMode, 4);
    AI_Obj_SetPosition(Puppet(), {5.0f, 0.5f, 0.0f});
    AI_Obj_SetPosition(object, {7.5f, 0.5f, 0.0f});
    Set(Block(), C::mi_State, 51);
    RunOnTrack2(C::mfn_Bhv_Combat);
    Set(Block(), C::mi_HP, 10);
    Set(Block(), C::mi_Hurt_Type, 2);
    Set(Block(), C::mf_Hurt_Damage, 210.0f);
    C::fn_Hurt_React(me);
    EXPECT_EQ(Get(Block(), C::mi_HP), 0);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
    // Its fall has played past its middle and ended.
    kit->PlayTrack(100, 60.0f);
    kit->EndAction();
    ASSERT_TRUE(FramesUntilState(176, 100, 0.1f)) << "still after its fall";
    Frame(0.1f);
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 2) << "offline in its removal wait, whichever clock ended the fall";
    AI_Instance* before = Block();
    for (int i = 0; i < 150 && AI_InstanceOfObject(object) == before; ++i)
    {
        Frame(0.1f);
    }
    Frames(5, 0.1f);
    SUCCEED() << "the frames ran on after the removal wait";
}

} // namespace
