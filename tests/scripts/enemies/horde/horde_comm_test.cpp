// The Horde answering other actors through the combat manager: its interactions, queries and state
// questions, and what an accepted interaction makes it drop.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/horde/horde_comm.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_comm_test
{
using namespace horde_fixture;

// Sends one message at a time to the fixture's Horde actor through fnm_ActorComm, then checks the
// reply and the fields the call changed. SetUp leaves the actor in a state where interactions can
// be accepted, and the tests alter single fields with Set before asking again. Ask keeps the
// request in a member because the call writes to it, so a test can read what became of its id. The
// actor is not rebuilt between two questions of one test, so the order of the Set and Ask lines
// matters.
class HordeCommTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        EngagedHordeTest::SetUp();
        asker = Plain();
        // Engaged on the ground, facing its target, in the fight behaviour.
        Set(b, H::mo_Target, kMainActor);
        H::fn_Action_Set(horde, 23, -1, 1, 1);
    }
    AI_Message Ask(std::uint32_t word, std::int32_t i1 = 0)
    {
        // Cleared for each question, since the previous call may have rewritten the id and the
        // other fields must not carry over.
        request = {};
        request.sender = RefOf(asker);
        // Words such as 0x80000001 turn negative here; the cast keeps their bits.
        request.id = static_cast<std::int32_t>(word);
        request.i1 = i1;
        AI_Message answer{};
        fnm_ActorComm(&answer, horde, &request);
        return answer;
    }
    std::int32_t Answer(std::uint32_t word, std::int32_t i1 = 0) { return Ask(word, i1).id; }

    OBJ_GameObject* asker = nullptr;
    AI_Message request{};
};

TEST_F(HordeCommTest, InteractionsAreTakenOrRefusedByTheirCode)
{
    struct Case
    {
        std::uint32_t word;
        std::int32_t id;
        std::int32_t i1;
    };
    // The two refused codes 0x100032 and 0x10003C and the refused 5 and 9 stand beside accepted
    // ones, so acceptance depends on the code and not on the interaction bit alone.
    const Case cases[] = {
        {0x100002, 1, 0}, {0x100003, 1, 0}, {0x100005, 0, 0}, {0x100004, 1, 0},
        {0x100032, 0, 0}, {0x10003C, 0, 0}, {0x100009, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        // An interaction can change the running action, so each case starts again from the action
        // SetUp chose.
        H::fn_Action_Set(horde, 23, -1, 1, 1);
        const AI_Message reply = Ask(c.word);
        EXPECT_EQ(reply.id, c.id);
        EXPECT_EQ(reply.i1, c.i1);
        EXPECT_EQ(request.id, static_cast<std::int32_t>(c.word & 0xFFFFF)) << "the caller's id keeps its code";
        EXPECT_EQ(Get(b, H::mo_LastInteractor), RefOf(asker));
    }
    // A word with both interaction and query bits is an interaction.
    EXPECT_EQ(Ask(0x1100002).id, 1);
    // Both class bits are stripped from the caller's id: 0x1100002 & 0xFFFFF is 2.
    EXPECT_EQ(request.id, 2);
    // Code 4, taken, makes the actor drop what it did: its interactor becomes its aggressor.
    Set(b, H::mi_Avoid_State, 1);
    Set(b, H::mi_Bump_State, 2);
    Set(b, H::mf_Push_Remaining, 1.0f);
    Ask(0x100004);
    EXPECT_EQ(Get(b, H::mo_LastAggressor), RefOf(asker));
    EXPECT_EQ(Get(b, H::mi_Avoid_State), 0);
    EXPECT_EQ(Get(b, H::mi_Bump_State), 0);
    EXPECT_EQ(Get(b, H::mf_Push_Remaining), 0.0f);
}

// An id of 0 does not mean that nothing happened: the same call has already switched the action to
// 55.
TEST_F(HordeCommTest, AStrikeRequestMakesTheActorStrikeButAnswersNo)
{
    const AI_Message reply = Ask(0x100001);
    EXPECT_EQ(reply.id, 0);
    EXPECT_EQ(reply.sender, Get(b, H::mo_Self));
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 55);
    // Bit 31 is set, so the signed field is compared as unsigned; the equality also requires every
    // bit but 31 and 29 to be clear.
    EXPECT_EQ(static_cast<std::uint32_t>(Get(b, H::mi_ReactionFlags)), 0xA0000000u);
}

TEST_F(HordeCommTest, TheStateRequestTellsWhereTheActorStands)
{
    AI_Message reply = Ask(0x100007);
    EXPECT_EQ(reply.id, 1);
    EXPECT_EQ(reply.i1, 0) << "standing";
    Set(b, H::mi_State, 1002);
    EXPECT_EQ(Ask(0x100007).i1, 2) << "down";
    // The answer 1 is checked with state 52 and surface 2 together, and only then is f1 read: the
    // 6 stored in the field comes back as 6.0.
    Set(b, H::mi_State, 52);
    Set(b, H::mi_Surface, 2);
    Set(b, H::mi_InteractValue, 6);
    reply = Ask(0x100007);
    EXPECT_EQ(reply.i1, 1);
    EXPECT_FLOAT_EQ(reply.f1, 6.0f);
}

TEST_F(HordeCommTest, AnActorNotEngagedOrDeadRefusesEveryInteraction)
{
    Set(b, H::mi_Mode, 1);
    AI_Message reply = Ask(0x100002);
    EXPECT_EQ(reply.id, 0);
    EXPECT_EQ(reply.sender, Get(b, H::mo_Self));
    // Mode 4 again, so the next refusal comes from the zero hit points and not from the mode.
    Set(b, H::mi_Mode, 4);
    Set(b, H::mi_HitPoints, 0);
    EXPECT_EQ(Answer(0x100002), 0);
    // Hit points are still 0; the spawn mode alone turns the refusal into an acceptance.
    Set(b, H::mi_SpawnMode, 2);
    EXPECT_EQ(Answer(0x100002), 1) << "a dead actor on a spot still takes it";
}

TEST_F(HordeCommTest, QueriesAnswerByTheirBits)
{
    struct Case
    {
        std::uint32_t word;
        std::int32_t expected;
    };
    // The high bits pick the family of query and the low bits the question; 0x4000000 and
    // 0x8000000 are answered without any low bit, while 0x1000000 without one gets 0 and a
    // diagnostic.
    const Case cases[] = {
        {0x1000080, 0}, // the attack stance is never wanted
        {0x1000008, 0}, {0x1000040, 0}, {0x1000400, 0}, {0x1000000, 0}, {0x1000020, 1},
        {0x1000200, 1}, {0x1000010, 1}, {0x1000100, 1}, {0x1000001, 0}, // not low on hit points
        {0x2000001, 0}, {0x2000002, 1}, {0x2000004, 0}, {0x4000000, 1}, {0x8000000, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        EXPECT_EQ(Answer(c.word), c.expected);
    }
    // Exactly one entry after the whole table means that no other word fell through to this
    // message.
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "Horde:: {C_ActorComm_Queries_CanIDO_Id} Process NOT Done"),
              1)
        << "code 0 is reported";
    // Both references are cleared before 0x2000002, which the table saw answered with 1, is asked
    // again.
    Set(b, H::mo_Target, kNoObject);
    Set(b, H::mo_FightTarget, kNoObject);
    EXPECT_EQ(Answer(0x2000002), 0);
    Set(b, H::mi_HitPoints, 3);
    EXPECT_EQ(Answer(0x1000001), 1) << "at or below its low hit points";
    Set(b, H::mi_Surface, 2);
    EXPECT_EQ(Answer(0x1000200), 0) << "not on a wall";
}

TEST_F(HordeCommTest, StatesAnswerTheLifeAndTheMode)
{
    struct Case
    {
        std::uint32_t word;
        std::int32_t i1;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0x40000001, 0, 1}, {0x40000001, 1, 0}, // alive, unless asked about a hurt of kind 0
        {0x40000002, 0, 0}, {0x20000003, 0, 0}, {0x10000001, 0, 0},
        {0x10000003, 0, 0}, {0x80000001, 0, 1}, {0x80000002, 0, 0}, // the fight behaviour, not the free one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.i1);
        EXPECT_EQ(Answer(c.word, c.i1), c.expected);
    }
    // While the actor lived, 0x40000002 was answered with 0; these three fields together make it
    // dead with no time left.
    Set(b, H::mi_HitPoints, 0);
    Set(b, H::mi_State, 1200);
    Set(b, H::mf_Death_Timer, 0.0f);
    EXPECT_EQ(Answer(0x40000002, 1), 1) << "dead and its time over";
    // With i1 at 1 the remaining time counts, so 2.0 turns the answer to 0; with i1 at 0 the same
    // dead actor is reported at once.
    Set(b, H::mf_Death_Timer, 2.0f);
    EXPECT_EQ(Answer(0x40000002, 1), 0);
    EXPECT_EQ(Answer(0x40000002, 0), 1);
}

} // namespace horde_comm_test
