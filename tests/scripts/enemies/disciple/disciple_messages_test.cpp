// The Disciple's message track: each type and sub-id to its handler, the kill's two branches, online and
// offline guarded by mode and hit points, the slide, push and move requests and the cinematic set-up.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"

#include <gtest/gtest.h>

using namespace disciple_fixture;

namespace
{

class DiscipleMessagesTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels = {&Enemies_CinematicLink::kModel};
        DiscipleTest::SetUp();
        // Made before the set-up resolves the Disciple's keys, as a level holds it.
        link = Actor(Enemies_CinematicLink::kModel, false);
        Init();
        scripts::Talvan::StandInLog().clear();
    }
    void Deliver(const AI_Message& m)
    {
        AI_Message copy = m;
        AI_Msg_Send(discipleObject, &copy);
        scripts::Procedure frame(disciple);
        D::bhv_Messages();
    }
    AI_Message Of(std::int32_t id, std::int32_t sub, std::int32_t i2 = 0, float f1 = 0.0f)
    {
        AI_Message m{};
        m.id = id;
        m.i1 = sub;
        m.i2 = i2;
        m.f1 = f1;
        return m;
    }
    OBJ_GameObject* link = nullptr;
    // The first argument of the named stand-in's last call; -1 when it was not called.
    double LastArgument(const char* name)
    {
        const auto& log = scripts::Talvan::StandInLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
        {
            if (it->name == name)
            {
                return it->values.empty() ? 0.0 : it->values[0];
            }
        }
        return -1.0;
    }
};

TEST_F(DiscipleMessagesTest, EachTypeAndSubIdReachesItsHandler)
{
    struct Case
    {
        std::int32_t id;
        std::int32_t sub;
        std::int32_t i2;
        bool offline;
        const char* called;
        double argument;
    };
    const Case cases[] = {
        {2, 213, 4, false, "Disciple::fni_WeaponSlots_Ready", 4.0},
        {2, 213, 4, true, nullptr, 0.0},
        {2, 213, 11, false, "Disciple::fni_WeaponSlots_Ready", 0.0},
        {2, 214, -1, true, "Disciple::fn_WeaponSlots_Stow", 0.0},
        {2, 224, 10, false, "Disciple::fn_WeaponSlot_SetVisual", 10.0},
        {2, 224, 10, true, nullptr, 0.0},
        {2, 225, 3, true, "Disciple::fn_WeaponSlot_SetVisual", 3.0},
        {2, 527, 0, false, nullptr, 0.0},
        {8, 170, 0, false, "Disciple::fn_Weapon_AttachToHand", 0.0},
        {8, 171, 0, false, "Disciple::fn_Weapon_Release", 0.0},
        {3, 213, 0, false, nullptr, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id * 1000 + c.sub);
        if (c.offline)
        {
            RunOnTrack2(D::af_Bhv_Offline);
        }
        else
        {
            RunOnTrack2(D::af_Bhv_Combat);
        }
        scripts::Talvan::StandInLog().clear();
        Deliver(Of(c.id, c.sub, c.i2));
        if (c.called)
        {
            EXPECT_EQ(LastArgument(c.called), c.argument);
        }
        else
        {
            EXPECT_TRUE(scripts::Talvan::StandInLog().empty());
        }
    }
}

TEST_F(DiscipleMessagesTest, AHurtOnTheQueueIsTakenOnlyByAnActiveDisciple)
{
    AI_Instance* b = Block();
    Set(b, D::mi_HP_Max, 100);
    Set(b, D::mi_HP_Threshold, 40);
    D::fn_HP_Set(disciple, 100);
    RunOnTrack2(D::af_Bhv_Combat);
    Set(b, D::mi_State, 5);
    AI_Message hurt = Of(1, 0, 0, 30.0f);
    hurt.sender = kMainActor;
    Deliver(hurt);
    EXPECT_EQ(Get(b, D::mi_State), 5) << "not active: refused";
    EXPECT_EQ(Get(b, D::mi_Hurt_Kind), 0);
    Set(b, D::mi_ActorMode, 4);
    Deliver(hurt);
    EXPECT_EQ(Get(b, D::mi_State), 111) << "a reaction played";
    EXPECT_EQ(Get(b, D::mi_Hurt_Direction), 3) << "the message was read";
    EXPECT_EQ(Get(b, D::mi_HP), 100) << "the test's main actor is no opponent: no damage";
}

TEST_F(DiscipleMessagesTest, TwoMessagesOfOneFrameAreHandledNewestFirst)
{
    for (const float pause : {0.3f, 0.7f})
    {
        // Queued without the arrival's event, as two messages of one frame wait for the track.
        ASSERT_TRUE(AI_Msg_Append(discipleObject, Of(2, 552, 0, pause)));
    }
    {
        scripts::Procedure frame(disciple);
        D::bhv_Messages();
    }
    EXPECT_FLOAT_EQ(Get(Block(), D::f_PauseTimer), 0.3f) << "the older message came last";
    EXPECT_EQ(AI_Msg_GetCount(discipleObject), 0u);
}

TEST_F(DiscipleMessagesTest, TheSlideRequestTakesTheTargetOrGoesStraightAndDropsAnEmptyFlaggedOne)
{
    AI_Instance* b = Block();
    Deliver(Of(2, 560, 1, 0.0f));
    EXPECT_EQ(Get(b, D::mi_Slide_Kind), 0) << "flag 1 and distance 0 is dropped";
    Deliver(Of(2, 560, 0, 0.0f));
    EXPECT_EQ(Get(b, D::mi_Slide_Kind), 3) << "flag 0 and distance 0 is stored; no target gives kind 3";
    D::fn_Target_Set(disciple, kMainActor);
    Deliver(Of(2, 560, 1, 2.0f));
    EXPECT_EQ(Get(b, D::mi_Slide_Kind), 1);
    EXPECT_EQ(Get(b, D::o_Slide_Toward), kMainActor);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_Amount), 2.0f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_LimitA), 20.0f);
    EXPECT_EQ(Get(b, D::mi_Slide_Flag), 1);
    m_diagnostics.clear();
    D::fn_Reaction_Slide(disciple, 0, 2, {0.0f, 0.0f, 1.0f}, 1.0f, 5.0f, 30.0f);
    EXPECT_TRUE(Reported("AI Error: {Reaction_Slide} Invalid Direction Sight to apply"));
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_LimitA), 5.0f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_LimitB), 20.0f);
    D::fn_Reaction_Slide(disciple, 0, 2, {0.0f, 3.0f, 1.0f}, 1.0f, 5.0f, 30.0f);
    const MATH_Vector d = Get(b, D::v_Slide_Direction);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    EXPECT_FLOAT_EQ(d.z, 0.0f);
}

TEST_F(DiscipleMessagesTest, PushAndMoveRequestsWhileOneRunsAreDropped)
{
    AI_Instance* b = Block();
    AI_Message push = Of(2, 570, 0, 1.5f);
    push.vec1 = {1.0f, 2.0f, 3.0f};
    Deliver(push);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 1);
    EXPECT_EQ(Get(b, D::mi_PushRequest_Action), -1);
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Time), 1.5f);
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Life), 2.5f);
    Set(b, D::mi_PushRequest, 2);
    push.vec1 = {9.0f, 9.0f, 9.0f};
    Deliver(push);
    EXPECT_FLOAT_EQ(Get(b, D::v_PushRequest).x, 1.0f) << "a push runs: the request is dropped";
    D::fn_PushRequest_Clear(disciple);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0);
    EXPECT_EQ(Get(b, D::mi_PushRequest_Action), -1);

    AI_Message move = Of(2, 571);
    move.vec1 = {4.0f, 0.0f, 0.0f};
    Deliver(move);
    EXPECT_EQ(Get(b, D::mi_MoveRequest), 1);
    EXPECT_FLOAT_EQ(Get(b, D::f_MoveRequest_Life), 4.0f);
    Set(b, D::mi_MoveRequest, 2);
    move.vec1 = {8.0f, 0.0f, 0.0f};
    Deliver(move);
    EXPECT_FLOAT_EQ(Get(b, D::v_MoveRequest).x, 4.0f);
    Deliver(Of(2, 552, 0, 0.75f));
    EXPECT_FLOAT_EQ(Get(b, D::f_PauseTimer), 0.75f);
}

TEST_F(DiscipleMessagesTest, TheKillFinishesADyingDiscipleOrKillsALivingOne)
{
    AI_Instance* b = Block();
    struct Case
    {
        std::int32_t i2;
        std::int32_t state;
        bool dies;
        bool finished;
    };
    const Case cases[] = {
        {1, 51, true, false}, {1, 165, false, false}, {1, 190, false, false}, {1, 175, false, false},
        {0, 51, false, false}, {0, 165, false, true}, {0, 134, false, true}, {0, 180, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.i2 * 1000 + c.state);
        Set(b, D::mi_State, c.state);
        D::fn_HP_Set(disciple, 5);
        scripts::Talvan::StandInLog().clear();
        Deliver(Of(8, 101, c.i2));
        EXPECT_EQ(Calls("Disciple::fn_Die") == 1, c.dies);
        EXPECT_EQ(Get(b, D::mi_HP) == 0, c.dies);
        EXPECT_EQ(Calls("Disciple::fn_Body_Kill"), c.finished ? 2u : 0u);
    }
}

TEST_F(DiscipleMessagesTest, OnlineAndOfflineNeedTheirModeAndHitPoints)
{
    AI_Instance* b = Block();
    D::fn_HP_Set(disciple, 0);
    Deliver(Of(111, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 1) << "no hit points: no offline";
    D::fn_HP_Set(disciple, 3);
    Deliver(Of(110, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 1) << "online: no way back online";
    Deliver(Of(111, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 2);
    D::fn_HP_Set(disciple, 0);
    Deliver(Of(110, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 2);
    D::fn_HP_Set(disciple, 3);
    Set(b, D::mi_FrameStamp, 9);
    Deliver(Of(110, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 4);
    EXPECT_EQ(Get(b, D::mi_FrameStamp), 0);
    EXPECT_EQ(Calls("Disciple::fn_Visual_SetActive"), 1u);
}

TEST_F(DiscipleMessagesTest, TheCinematicSetUpTurnsAndStartsAtOnceAndKeepsOnlyALinkSender)
{
    AI_Instance* b = Block();
    AI_Message m = Of(7, 9, 12, 0.0f);
    m.vec1 = {3.6f, 1.0f, 2.0f};
    m.sender = RefOf(link);
    Deliver(m);
    EXPECT_EQ(Get(b, D::mi_Cinematic_Turn), 1);
    EXPECT_EQ(Get(b, D::mi_Cinematic_StartNow), 0) << "z 2.0 only turns";
    EXPECT_EQ(Get(b, D::mi_Cinematic_State), 1);
    EXPECT_EQ(Get(b, D::mi_Cinematic_Action), 4);
    EXPECT_EQ(Get(b, D::mi_Cinematic_EndMode), 1);
    EXPECT_EQ(Get(b, D::o_Cinematic_Link), RefOf(link));
    std::int32_t pending = 0;
    D::fnb_Cinematic_IsPending(disciple, &pending);
    EXPECT_EQ(pending, 1);

    m.vec1 = {2.5f, 0.5f, 3.0f};
    m.sender = RefOf(Plain());
    Deliver(m);
    EXPECT_EQ(Get(b, D::mi_Cinematic_StartNow), 1) << "z 3.0 turns and starts at once";
    EXPECT_EQ(Get(b, D::mi_Cinematic_State), 2);
    EXPECT_EQ(Get(b, D::mi_Cinematic_Action), 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(Get(b, D::mi_Cinematic_EndMode), 2);
    EXPECT_EQ(Get(b, D::o_Cinematic_Link), kNoObject) << "a sender of another model is not kept";
    EXPECT_EQ(Block()->tracks[2].function->compiled, D::bhv_Cinematic);
    std::int32_t set = 1;
    D::fnb_IsObjectSlotSet(disciple, &set);
    EXPECT_EQ(set, 0);
}

} // namespace
