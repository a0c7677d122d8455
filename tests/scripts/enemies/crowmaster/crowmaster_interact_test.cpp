// Interactions other actors ask of the CrowMaster: held (15 to 17), let go of (37), pushed back (50) and the
// plain acknowledgements, none while a level teleport runs; and its death from the kill to its removal.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/actorcomm.h"

#include <gtest/gtest.h>

namespace crowmaster_interact_test
{
using namespace crowmaster_fixture;

// Sends interactions through the combat manager's request, with the main actor asking, and checks
// the answer together with the state, action and weapon slot it leaves behind. The death tests
// skip the requests: they put the block into the state wanted and run the death behaviour one step
// at a time. In state 176 an answer of 1000 means that it is still waiting.
class CrowMasterInteractTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        Init();
        // The set-up leaves mode 1, while these requests are made to a CrowMaster that is online,
        // mode 4.
        Set(Block(), C::mo_Now_Me, me);
        Set(Block(), C::mi_ActorMode, 4);
        Set(Block(), C::mo_Target, RefOf(Puppet()));
        SetAt(Block(), C::mao_Attachment, 0, RefOf(Plain()));
    }
    // The answer id to the interaction, as the combat manager's request carries it.
    std::int32_t Ask(std::int32_t interaction)
    {
        // Starts at a value that is neither answer, so a request that wrote nothing cannot pass
        // for a refusal (0).
        std::int32_t answer = -1;
        Combat_Manager::fni_ActorCommInteract(&answer, RefOf(Puppet()), me, interaction);
        return answer;
    }
};

TEST_F(CrowMasterInteractTest, EachInteractionHasItsAnswerAndItsReaction)
{
    struct Case
    {
        std::int32_t interaction;
        std::int32_t state;
        std::int32_t answer;
        std::int32_t stateAfter;
        std::int32_t action; // -1: not set
        std::int32_t slotAfter;
    };
    // 15 in state 51 is accepted: state 54, action 24, weapon slot from 1 to 2. The same request
    // in state 85 is answered 0 and changes nothing. 18 and 37 change only the slot, and the
    // unknown 99 is refused. An action of -2 stands for either 66 or 67. The row for 51 must stay
    // after the one for 50, because the check behind the loop depends on it.
    const Case cases[] = {
        {4, 51, 1, 51, -1, 1},  {60, 51, 1, 51, -1, 1}, {15, 51, 1, 54, 24, 2}, {16, 51, 1, 54, 24, 2},
        {15, 85, 0, 85, -1, 1}, {18, 51, 1, 51, -1, 2}, {37, 51, 1, 51, -1, 2}, {50, 51, 1, 65, -2, 2},
        {51, 51, 1, 51, -1, 1}, {99, 51, 0, 51, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "interaction " << c.interaction << " in state " << c.state);
        // State, slot and action are put back for each row, since an accepted request changes them
        // for the next.
        Set(Block(), C::mi_State, c.state);
        SetAt(Block(), C::mai_Attachment_State, 0, 1);
        AI_Act_SetAction(object, 0);
        EXPECT_EQ(Ask(c.interaction), c.answer);
        EXPECT_EQ(Get(Block(), C::mi_State), c.stateAfter);
        EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), c.slotAfter);
        if (c.action == -2)
        {
            const std::int32_t action = AI_Act_GetAction(object);
            EXPECT_TRUE(action == 66 || action == 67) << action;
        }
        else if (c.action > 0)
        {
            EXPECT_EQ(AI_Act_GetAction(object), c.action);
        }
    }
    EXPECT_EQ(Get(Block(), C::mi_Interaction50_State), 1) << "51 came after 50";
}

TEST_F(CrowMasterInteractTest, WithoutATargetTheMainActorBecomesOne)
{
    Set(Block(), C::mo_Target, kNoObject);
    // The request is answered 0, yet it still fills in the target.
    EXPECT_EQ(Ask(15), 0);
    EXPECT_EQ(Get(Block(), C::mo_Target), RefOf(Puppet()));
}

TEST_F(CrowMasterInteractTest, TheKillMakesASoulFigureThatNamesItsMaster)
{
    // A plain object has no channels, so the missing pelvis is reported; the soul is made and the
    // state moves on all the same.
    OBJ_GameObject* soulTemplate = Plain();
    UseTestWorld();
    Set(Block(), C::mo_Soul_Template, RefOf(soulTemplate));
    Set(Block(), C::mi_State, 171);
    AI_Act_SetAction(object, 74);
    {
        scripts::Procedure frame(me);
        C::bhv_Death();
    }
    EXPECT_EQ(Get(Block(), C::mi_State), 172);
    const ObjRef soul = Get(Block(), C::mo_Soul);
    ASSERT_NE(soul, kNoObject);
    // The soul must be an object of its own, with the template left for further use.
    EXPECT_NE(soul, RefOf(soulTemplate));
    EXPECT_TRUE(Reported("CrowMaster: the soul has no pelvis channel"));
}

TEST_F(CrowMasterInteractTest, TheRemovalWaitEndsInTheCrowMastersDestruction)
{
    Set(Block(), C::mi_State, 176);
    Set(Block(), C::mf_Remove_Timer, 0.5f);
    int answer = 0;
    {
        scripts::Procedure frame(me);
        answer = C::bhv_Death();
    }
    EXPECT_EQ(answer, 1000) << "still waiting";
    // The timer is run out by hand; the next step then destroys the CrowMaster instead of
    // answering 1000.
    Set(Block(), C::mf_Remove_Timer, 0.0f);
    {
        scripts::Procedure frame(me);
        answer = C::bhv_Death();
    }
    EXPECT_NE(answer, 1000) << "the CrowMaster destroyed itself";
    EXPECT_TRUE(Reported("CrowMaster: removed"));
}

// In a world the player does not play (a title scene, the main menu) the removal wait ends at its first run.
TEST_F(CrowMasterInteractTest, InAWorldNotPlayedTheRemovalWaitEndsAtOnce)
{
    Set(universe, Universe::kLoadedWorld, 0x0E00016C);
    Set(Block(), C::mi_State, 176);
    // The full wait as the set-up stores it, so the immediate end cannot come from a timer that
    // had run out.
    Set(Block(), C::mf_Remove_Timer, 10.6f);
    int answer = 0;
    {
        scripts::Procedure frame(me);
        answer = C::bhv_Death();
    }
    EXPECT_NE(answer, 1000) << "destroyed without waiting";
    EXPECT_TRUE(Reported("CrowMaster: removed"));
}

} // namespace crowmaster_interact_test
