// The interactions other actors ask of the Silhouette.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/freezones.h"

#include <gtest/gtest.h>

namespace silhouette_interact_test
{
using namespace silhouette_fixture;

// Interaction requests go straight to the actor's communication handler, without the message queue
// or a running frame, and are judged by the reply's id and by what the handler leaves behind:
// state, action, track behaviour, hit points. The tests therefore write the block values a request
// depends on before they call Ask. SetUp matters for the order: the actor is started first, then
// put into fighting mode with its wait flags cleared.
class SilhouetteInteractTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        SilhouetteTest::SetUp();
        Start();
        S::fn_SetActorMode(me, S::kModeFighting);
        Set(Block(), S::mi_WaitFlags, 0);
    }
    AI_Message Ask(std::int32_t interaction)
    {
        AI_Message request{};
        request.sender = kMainActor;
        // The interaction number keeps the low bits and 0x100000 is set on top, so 15 is sent as
        // 0x10000F.
        request.id = interaction | 0x100000;
        // Zeroed beforehand, so an id of 0 also results when the handler writes no answer.
        AI_Message reply{};
        S::fnm_ActorComm_Interact(me, &reply, &request);
        return reply;
    }
};

// Interactions 16 and 17 start the leap like 15 but always answer 0; without a leap network the actor goes
// to the attack in state 51 instead.
TEST_F(SilhouetteInteractTest, TheLeapInteractionsStartTheLeapOrTheAttack)
{
    struct Case
    {
        std::int32_t interaction;
        std::int32_t noPath;
        std::int32_t answer;
        std::int32_t state;
        int (*behaviour)();
    };
    const Case cases[] = {{15, 0, 1, 131, S::bhv_Leap},
                          {16, 0, 0, 131, S::bhv_Leap},
                          {17, 0, 0, 131, S::bhv_Leap},
                          {15, 1, 1, 51, S::bhv_Attack},
                          {17, 1, 0, 51, S::bhv_Attack}};
    for (const Case& c : cases)
    {
        // Both values fit one number: interaction 15 without a path shows as 151.
        SCOPED_TRACE(c.interaction * 10 + c.noPath);
        // Put back for each case, so that the behaviour found on track 2 afterwards comes from
        // this request and not from the case before.
        RunOnTrack2(Behaviour(S::mfn_Bhv_Watch));
        Set(Block(), S::mb_NoLocationPath, c.noPath);
        Set(Block(), S::mf_LeapSpeed, 0.0f);
        const AI_Message reply = Ask(c.interaction);
        EXPECT_EQ(reply.id, c.answer);
        EXPECT_EQ(Get(Block(), S::mi_State), c.state);
        EXPECT_TRUE(Runs(2, c.behaviour));
        EXPECT_EQ(Action(), c.interaction == 15 ? 38 : 35);
        EXPECT_EQ(Get(Block(), S::mo_Attacker), kMainActor);
    }
}

TEST_F(SilhouetteInteractTest, SmallInteractionsAnswerAsTheyShould)
{
    // Only the hit points differ between the two questions, so they alone account for the change
    // from action 2 to 38.
    Set(Block(), S::mi_HP, 10);
    std::int32_t action = 0;
    S::fni_Interact_ActionFor(me, &action, 23, 0);
    EXPECT_EQ(action, 2) << "at the floor";
    Set(Block(), S::mi_HP, 50);
    S::fni_Interact_ActionFor(me, &action, 23, 0);
    EXPECT_EQ(action, 38);

    Playing(41, false);
    EXPECT_EQ(Ask(1).id, 0);
    EXPECT_EQ(Action(), 41) << "interaction 1 plays nothing";
    // The literal is too large for a signed 32-bit value; the cast keeps its bits and makes both
    // sides signed.
    EXPECT_EQ(Get(Block(), S::mi_HurtTestFlags), static_cast<std::int32_t>(0xA0000000u));
    EXPECT_EQ(Ask(2).id, 1);
    EXPECT_EQ(Ask(18).id, 1);
    EXPECT_EQ(Ask(60).id, 0);
}

// Interaction 37 gives a hit point back to an actor at 0 held in state 132 with a weapon in slot 0.
TEST_F(SilhouetteInteractTest, InteractionThirtySevenGivesAHitPointBack)
{
    SetAt(Block(), S::mao_Attachment, 0, RefOf(Plain()));
    Set(Block(), S::mi_State, 132);
    Set(Block(), S::mi_HP, 0);
    Ask(37);
    EXPECT_EQ(Get(Block(), S::mi_HP), 1);
    Set(Block(), S::mi_State, 133);
    // The first request left 1 here, so it returns to 0 and the state is the only difference.
    Set(Block(), S::mi_HP, 0);
    Ask(37);
    EXPECT_EQ(Get(Block(), S::mi_HP), 0);
}

// Interaction 50 throws the actor down on the side it faces and keeps the landing point clear.
TEST_F(SilhouetteInteractTest, ThrownDownOnTheSideItFaces)
{
    AI_Obj_SetPosition(Puppet(), {6.0f, 0.5f, 0.0f});
    Set(Block(), S::mi_State, 51);
    Set(Block(), S::mv_Nav_Position, PositionOf(me));
    Sight({-1.0f, 0.0f, 0.0f});
    const AI_Message reply = Ask(50);
    EXPECT_EQ(reply.id, 1);
    EXPECT_EQ(Action(), 25);
    EXPECT_EQ(Get(Block(), S::mi_State), 112);
    // Starts at -1, so the 0 expected below must have been written by the search.
    std::int32_t zone = -1;
    Enemies_FightManager::fni_FreeZone_Find(RefOf(fightObject), &zone, 0);
    EXPECT_EQ(zone, 0) << "the landing point's zone";
}

} // namespace silhouette_interact_test
