// The CrowMaster's messages: hurts evaluated at most every fifth of a second and costing health only from
// the main actor, the animation's commands with their index and element rules, the alerts, going online
// and offline only in their modes, and a cinematic's announcement of its hand-over.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aitime.h"

#include <gtest/gtest.h>

namespace crowmaster_messages_test
{
using namespace crowmaster_fixture;

// Puts the CrowMaster online, busy and at 250 health, then feeds it messages in two ways. Hurts
// and cinematic announcements go straight to their handlers, which shows the reply, while commands
// and mode changes are sent to the object and taken by one run of the message behaviour. Time is
// simulated by rewriting the moment of the last hurt check. The entry tests further down reuse
// this set-up and step through the states that an announcement begins.
class CrowMasterMessagesTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        // The single-level fight is chosen so that the floors of the life levels do not alter the
        // damage expected here.
        Init(C::kFightSingleLevel);
        Set(Block(), C::mo_Now_Me, me);
        Set(Block(), C::mi_ActorMode, 4);
        Set(Block(), C::mi_HP, 250);
        AI_Act_SetAction(object, 3); // busy: it cannot parry
        Since(1.0f);
    }
    // The last evaluated hurt as long ago as the seconds.
    void Since(float seconds) const { Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - seconds); }
    // A hurt of type 4 from zone 3. The zone is filled in because 0 would be reported as a missing
    // direction.
    AI_Message Hurt(ObjRef sender, float damage) const
    {
        AI_Message m{};
        m.id = 1;
        m.sender = sender;
        m.i1 = 4 | (3 << 11);
        m.f1 = damage;
        m.vec1 = PositionOf(me);
        return m;
    }
    std::int32_t Take(const AI_Message& m) const
    {
        // Neither reply is -1, so a handler that wrote no reply is noticed.
        std::int32_t reply = -1;
        C::fn_Msg_Hurt(me, &reply, &m);
        return reply;
    }
    // Queues one message and runs the behaviour once inside the CrowMaster's frame, since
    // bhv_Messages takes no argument that names its actor. For commands (id 2), i1 is the command
    // and i2 its index.
    void Deliver(std::int32_t id, std::int32_t i1 = 0, std::int32_t i2 = 0, MATH_Vector vec1 = {})
    {
        AI_Message m{};
        m.id = id;
        m.i1 = i1;
        m.i2 = i2;
        m.vec1 = vec1;
        AI_Msg_Send(object, &m);
        scripts::Procedure frame(me);
        C::bhv_Messages();
    }
};

TEST_F(CrowMasterMessagesTest, OnlyHurtsAFifthOfASecondApartAreEvaluatedAndOnlyTheMainActorsCostHealth)
{
    EXPECT_EQ(Take(Hurt(kMainActor, 20.0f)), 1);
    EXPECT_EQ(Get(Block(), C::mi_HP), 230);
    // 0.1 s is too soon and is answered 0 with the health kept at 230; 0.2 s, set below, is
    // already enough.
    Since(0.1f);
    EXPECT_EQ(Take(Hurt(kMainActor, 20.0f)), 0) << "0.1 s later: not evaluated";
    EXPECT_EQ(Get(Block(), C::mi_HP), 230);
    Since(0.2f);
    EXPECT_EQ(Take(Hurt(RefOf(Plain()), 20.0f)), 1) << "another attacker's hit is taken";
    EXPECT_EQ(Get(Block(), C::mi_HP), 230) << "but costs nothing";
    Since(0.3f);
    // Mode 2 is offline. The last check is 0.3 s ago, so only the mode can be what refuses this
    // hurt.
    Set(Block(), C::mi_ActorMode, 2);
    EXPECT_EQ(Take(Hurt(kMainActor, 20.0f)), 0) << "offline";
    EXPECT_EQ(Get(Block(), C::mi_HP), 230);
}

TEST_F(CrowMasterMessagesTest, AHitTheCrowMasterCanStillParryIsParriedOnlyForTheMainActor)
{
    // Replaces the busy action 3. With state 51 and type 4 a parry is possible, so the reply is 5
    // instead of 1 and the 20 damage is not taken from the 250.
    AI_Act_SetAction(object, 1);
    Set(Block(), C::mi_State, 51);
    EXPECT_EQ(Take(Hurt(kMainActor, 20.0f)), 5);
    EXPECT_EQ(Get(Block(), C::mi_HP), 250);
}

TEST_F(CrowMasterMessagesTest, TheCommandsKeepTheirIndexAndElementRules)
{
    OBJ_GameObject* weapon = Plain();
    SetAt(Block(), C::mao_Attachment, 0, RefOf(weapon));
    // Starts at 2, so that command 213 with the bad index 5 has something to change when it falls
    // back to slot 0.
    SetAt(Block(), C::mai_Attachment_State, 0, 2);
    m_diagnostics.clear();
    Deliver(2, 213, 5);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 1) << "a bad index is slot 0";
    EXPECT_FALSE(m_diagnostics.empty()) << "and is reported";
    Deliver(2, 214, -1);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 2);
    Deliver(2, 303);
    EXPECT_EQ(Get(Block(), C::mb_Reappear_Now), 1);
    Deliver(2, 570, 0, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Get(Block(), C::mi_AlertB_State), 1);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_AlertB_Timer), 4.0f);
    EXPECT_FLOAT_EQ(Get(Block(), C::mv_AlertB_Point).y, 2.0f);
    // State 2 locks the alert: the next 570 must not replace the stored point, and y stays 2
    // instead of becoming 9.
    Set(Block(), C::mi_AlertB_State, 2);
    Deliver(2, 570, 0, {9.0f, 9.0f, 9.0f});
    EXPECT_FLOAT_EQ(Get(Block(), C::mv_AlertB_Point).y, 2.0f) << "a locked alert stays";
}

TEST_F(CrowMasterMessagesTest, OnlineAndOfflineAreTakenOnlyInTheirModesAndWithHealth)
{
    // Below full health on purpose: going online refills it, so an ignored message is recognised
    // by the 50 that remains.
    Set(Block(), C::mi_HP, 50);
    Deliver(110);
    EXPECT_EQ(Get(Block(), C::mi_HP), 50) << "already online: ignored";
    Deliver(111);
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 2);
    // The same state in which the death behaviour waits for the removal.
    EXPECT_EQ(Get(Block(), C::mi_State), 176);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 3);
    Deliver(111);
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 2);
    Deliver(110);
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 4);
    EXPECT_EQ(Get(Block(), C::mi_HP), Get(Block(), C::mi_HP_Max)) << "back at full health";
    Deliver(111);
    // Set after going offline, so that the next 110 meets a CrowMaster in the right mode whose
    // missing health alone refuses it.
    Set(Block(), C::mi_HP, 0);
    Deliver(110);
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 2) << "no health left: stays offline";
}

TEST_F(CrowMasterMessagesTest, ACinematicsAnnouncementHidesTheCrowMasterAndALinkedOneStartsTheEntry)
{
    AI_Message m{};
    m.id = 7;
    m.i1 = 9;
    m.f1 = 1.5f;
    m.i2 = 44;
    // The x part carries the end action and is rounded, 12.6 to 13.
    m.vec1 = {12.6f, 1.0f, 0.0f};
    m.object = RefOf(Plain());
    m.sender = RefOf(Plain());
    C::fn_Msg_CinematicInit(me, &m);
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_State), 1);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Cinematic_Delay), 1.5f);
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_Action), 44);
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_EndAction), 13);
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_Mode), 1);
    EXPECT_EQ(Get(Block(), C::mo_Cinematic_ActionSource), m.object);
    EXPECT_EQ(Get(Block(), C::mo_CinematicLink), kNoObject) << "the sender is no cinematic link";
    EXPECT_TRUE(Reported("cine init HIDE"));
    // Only vec1 differs from the first message. The sender is still a plain object, so the link
    // and the immediate start come from the vector.
    m.vec1 = {0.0f, 0.5f, 1.0f};
    C::fn_Msg_CinematicInit(me, &m);
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_Mode), 2);
    EXPECT_EQ(Get(Block(), C::mb_Cinematic_Linked), 1);
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_State), 2) << "linked: the entry starts at once";
}

} // namespace crowmaster_messages_test

namespace crowmaster_messages_test
{

// The entry a cinematic announced, step by step: the delay, the entry action, the landing, the spawner's
// wait and the hand-over.
class CrowMasterEntryTest : public CrowMasterMessagesTest
{
protected:
    // One step of the entry; the tests call it again for each change of state they expect.
    int Run()
    {
        scripts::Procedure frame(me);
        return C::bhv_CinematicEntry();
    }
};

TEST_F(CrowMasterEntryTest, AnAnnouncedEntryWaitsItsDelayPlaysItsActionAndHandsOverToTheFight)
{
    Set(Block(), C::mi_Cinematic_Mode, 1);
    // Begins at the delay, with none left and no link to wait for, so a single step reaches the
    // entry action.
    Set(Block(), C::mi_Cinematic_State, 3);
    Set(Block(), C::mf_Cinematic_Delay, 0.0f);
    Set(Block(), C::mi_Cinematic_Action, 44);
    EXPECT_EQ(Run(), 1000);
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_State), 4) << "no delay left and no link: the entry action";
    EXPECT_EQ(AI_Act_GetAction(object), 44);
    // The entry stays in state 4 while its action plays, so the action is ended by hand.
    kit->EndAction();
    Run();
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_State), 5) << "the action ended: the fall";
    Run();
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_State), 6) << "the spawner is told";
    // State 6 waits for the spawner, which does not exist here; the test moves the entry on to the
    // hand-over itself.
    Set(Block(), C::mi_Cinematic_State, 7);
    Set(Block(), C::mo_Target, RefOf(Puppet()));
    Run();
    EXPECT_EQ(Get(Block(), C::mb_Entered), 1);
    EXPECT_EQ(Get(Block(), C::mi_State), 11) << "with a target: the combat";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Combat));
}

TEST_F(CrowMasterEntryTest, AnEntryNoCinematicAnnouncedLandsAndWaitsForTheApproach)
{
    // With mode 0 there is no spawner to wait for, so the landing goes from 5 straight to 7 and
    // skips 6.
    Set(Block(), C::mi_Cinematic_Mode, 0);
    Set(Block(), C::mi_Cinematic_State, 5);
    Run();
    EXPECT_EQ(Get(Block(), C::mi_Cinematic_State), 7) << "no cinematic runs";
    // Without a target the hand-over ends in state 1 and the approach, where the announced entry
    // with a target went to 11 and the combat.
    Set(Block(), C::mo_Target, kNoObject);
    Run();
    EXPECT_EQ(Get(Block(), C::mi_State), 1);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));
}

} // namespace crowmaster_messages_test
