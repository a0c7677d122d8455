// The boss model's interaction table: each interaction's answer with the gate open, the gate's refusal,
// and the duel's struggle reaching the boss as interaction 70.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "scripts/enemies/boss_fights/sivrena_interactions.h"

#include <gtest/gtest.h>

namespace sivrena_interactions_test
{
using namespace sivrena_fixture;

TEST_F(SivrenaTest, EachInteractionGetsItsAnswer)
{
    const struct
    {
        std::int32_t interaction;
        std::int32_t query; // the request's id
        std::int32_t state;
        std::int32_t hp;
        std::int32_t answer;
        std::int32_t word40;
        std::int32_t action; // the action set, -100 none
    } rows[] = {
        {1, 1, 53, 100, 1, 0, -1},       {1, 1, 162, 100, 0, 0, -100}, {2, 1, 53, 100, 1, 0, -100},
        {7, 1, 53, 100, 0, 2, -100},     {15, 1, 53, 100, 1, 0, -100}, {15, 1, 0, 100, 0, 0, -100},
        {51, 1024, 53, 100, 1, 0, -100}, {51, 1, 53, 100, 0, 0, -100}, {70, 1, 450, 100, 1, 0, 93},
        {36, 1, 53, 100, 0, 0, -100},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.interaction << " in state " << row.state);
        OBJ_GameObject* boss = OnlineBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mi_State, row.state);
        Set(b, S::mo_Held, RefOf(QuietActor(scripts::Weapon::kModel)));
        const std::int32_t before = AI_Act_GetAction(boss);
        AI_Message request{};
        request.id = row.query;
        request.sender = kMainActor;
        request.i1 = row.interaction | 0x100000;
        request.f1 = 1.0f;
        AI_Message reply{};
        S::fnm_ActorComm_Interact(RefOf(boss), &reply, request);
        EXPECT_EQ(reply.id, row.answer);
        EXPECT_EQ(reply.i1, row.word40);
        EXPECT_EQ(reply.sender, RefOf(boss));
        EXPECT_EQ(Get(b, S::mo_SightObject), kMainActor);
        const std::int32_t action = ChangedTo(boss, before);
        if (row.action == -1)
        {
            EXPECT_TRUE(action == 77 || action == 78) << action;
            EXPECT_EQ(Get(b, S::mo_Held), kNoObject) << "the accepted block drops the weapon";
        }
        else
        {
            EXPECT_EQ(action, row.action);
        }
    }
}

// The shared sender (the player's knockback among others) puts the interaction in the id and leaves the word
// at byte 40 at 0: the boss takes it as the same interaction.
TEST_F(SivrenaTest, AnInteractionFromTheSharedSenderIsTakenFromItsId)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mi_State, 53);
    const std::int32_t before = AI_Act_GetAction(boss);
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorCommInteract(&answer, kMainActor, RefOf(boss), 1);
    EXPECT_EQ(answer, 1);
    const std::int32_t action = ChangedTo(boss, before);
    EXPECT_TRUE(action == 77 || action == 78) << "the knockback, not " << action;
}

TEST_F(SivrenaTest, AClosedGateAnswersNoToEveryInteraction)
{
    OBJ_GameObject* boss = OnlineBoss();
    // Out of the fight the boss takes no interaction.
    Set(AI_InstanceOfObject(boss), S::mi_Mode, S::kModeOffline);
    for (const std::int32_t interaction : {1, 2, 15, 70})
    {
        AI_Message request{};
        request.id = 1;
        request.i1 = interaction;
        AI_Message reply{};
        S::fnm_ActorComm_Interact(RefOf(boss), &reply, request);
        EXPECT_EQ(reply.id, 0) << interaction;
    }
}

} // namespace sivrena_interactions_test
