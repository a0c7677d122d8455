// Actor communication through the combat manager to a Disciple and to an actor under the Assassin's key:
// the categories in their order, the state questions, the queries and the Assassin's answers.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/modelkeys.h"

#include <gtest/gtest.h>

namespace disciple_comm_test
{
using namespace disciple_fixture;

// An actor under the Assassin's key whose first word is its life, a float.
inline constexpr scripts::VarRow kAssassinVars[] = {
    {"mf_Life", scripts::type::Float, 0},
};
// Stands in for the real Assassin: the key is what makes it one to the combat manager, while the
// block holds 4 bytes, just the float of the row above.
inline constexpr scripts::ModelDescription kAssassinLike = {
    .name = "AssassinLike",
    .key = scripts::model_keys::kAssassin,
    .variablesKey = scripts::kOwnVariablesFirst + 0x240,
    .blockSize = 4,
    .vars = kAssassinVars,
};
// Offset 0 has to match the mf_Life row of kAssassinVars, or the test would write its life to
// another place than the one the answers read.
constexpr scripts::Var<float> kLife{0};

class DiscipleCommScene : public DiscipleTest
{
protected:
    // Leaves the Disciple active with 100 of 100 hit points, above its threshold of 40, in state
    // 51 and with the combat behaviour on track 2; the tests change these one at a time. The
    // diagnostics are emptied last, so that a report made during set-up can't satisfy a later
    // Reported.
    void SetUp() override
    {
        extraModels = {&kAssassinLike};
        DiscipleTest::SetUp();
        Init();
        D::fn_ActorMode_Set(disciple, 4);
        Set(Block(), D::mi_HP_Max, 100);
        Set(Block(), D::mi_HP_Threshold, 40);
        D::fn_HP_Set(disciple, 100);
        Set(Block(), D::mi_State, 51);
        RunOnTrack2(D::af_Bhv_Combat);
        assassin = RefOf(Actor(kAssassinLike, false));
        m_diagnostics.clear();
    }
    // Sends one question and gives back the id of the answer. The id parameter is unsigned because
    // the category bit 0x80000000 doesn't fit a positive int32; the cast keeps the bits.
    std::int32_t Ask(ObjRef receiver, std::uint32_t id, std::int32_t i1 = 0)
    {
        AI_Message request{};
        request.id = static_cast<std::int32_t>(id);
        request.i1 = i1;
        AI_Message answer{};
        // Neither yes nor no: a question that nobody answers comes back as -1 and fails a check
        // for 0 as well as one for 1.
        answer.id = -1;
        Combat_Manager::fnm_ActorComm(&answer, receiver, &request);
        lastSender = answer.sender;
        return answer.id;
    }
    ObjRef assassin = kNoObject;
    // Sender of the latest answer only; each Ask overwrites it, so it has to be checked before the
    // next question.
    ObjRef lastSender = kNoObject;
};

TEST_F(DiscipleCommScene, TheCategoriesAreToldInTheirOrder)
{
    // An interaction of id 0 is refused by the Disciple, which signs its refusal; a life answer is unsigned.
    EXPECT_EQ(Ask(disciple, 0x00100000 | 0x40000000), 0);
    EXPECT_EQ(lastSender, disciple) << "interaction bits first";

    // Action before Position: the action question (sub 3) asks the reaction test, which a dodge closes.
    AI_Act_SetAction(discipleObject, 15);
    // Both category bits are set with the same sub-number 3. Only the action changes between this
    // ask and the next, so the step from 0 to 1 shows that the action question was the one
    // answered.
    EXPECT_EQ(Ask(disciple, 0x20000000 | 0x10000000 | 3), 0) << "answered as the action question";
    AI_Act_SetAction(discipleObject, 26);
    EXPECT_EQ(Ask(disciple, 0x20000000 | 0x10000000 | 3), 1);
    EXPECT_EQ(Ask(disciple, 0x10000000 | 0x40000000 | 3), 1) << "position before life";

    // No category bit at all: the answer is still written, as 0 in place of the -1 put in by Ask,
    // and the question is reported.
    EXPECT_EQ(Ask(disciple, 0), 0);
    EXPECT_TRUE(Reported("DISCIPLE:: Communication {fnm_ActorComm}  - NOT Supported"));
}

TEST_F(DiscipleCommScene, TheStateQuestions)
{
    // In the life questions i1 is the value the asker expects, and the answer is 1 when the state
    // agrees with it. That is why the same state gives 0 for i1 = 1 and 1 for i1 = 0.
    EXPECT_EQ(Ask(disciple, 0x40000000 | 1, 1), 0) << "strict life without a hurt";
    EXPECT_EQ(Ask(disciple, 0x40000000 | 1, 0), 1);
    EXPECT_EQ(Ask(disciple, 0x40000000 | 2, 1), 0) << "alive";
    D::fn_HP_Set(disciple, 0);
    Set(Block(), D::mi_State, 190);
    Set(Block(), D::f_OfflineTimer, 0.0f);
    EXPECT_EQ(Ask(disciple, 0x40000000 | 2, 1), 1) << "dead and its offline time over";
    // Life 0 and state 190 stay as they were; the second left on the timer is enough to turn the
    // answer round.
    Set(Block(), D::f_OfflineTimer, 1.0f);
    EXPECT_EQ(Ask(disciple, 0x40000000 | 2, 1), 0);
    EXPECT_EQ(Ask(disciple, 0x40000000 | 2, 0), 1);
    EXPECT_EQ(Ask(disciple, 0x40000000 | 7), 0);
    EXPECT_TRUE(Reported("DISCIPLE:: {fnm_ActorComm_State} [C_ActorComm_State_Life_Id] NOT Done"));

    // Brings the Disciple back from death before the combat questions, which would otherwise be
    // asked of a dead actor.
    D::fn_HP_Set(disciple, 100);
    Set(Block(), D::mi_State, 51);
    EXPECT_EQ(Ask(disciple, 0x80000000u | 1), 1) << "not idling";
    EXPECT_EQ(Ask(disciple, 0x80000000u | 2), 0);
    // Nothing but the behaviour on track 2 is exchanged between the two asks of question 2.
    RunOnTrack2(D::af_Bhv_Idle);
    EXPECT_EQ(Ask(disciple, 0x80000000u | 2), 1);
    // The report about life question 7 is still in the list and would spoil the check for silence
    // below.
    m_diagnostics.clear();
    EXPECT_EQ(Ask(disciple, 0x10000000 | 2), 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "position 2 is no without a report";
}

TEST_F(DiscipleCommScene, TheQueries)
{
    EXPECT_EQ(Ask(disciple, 0x01000000 | 0x800), 0) << "engageable, but not a condition with a meaning";
    EXPECT_TRUE(Reported("DISCIPLE:: {C_ActorComm_Queries_CanIDO_Id} Process NOT Done"));
    EXPECT_EQ(Ask(disciple, 0x01000000 | 0x400), 1);
    EXPECT_EQ(Ask(disciple, 0x01000000 | 0x2 | 0x8), 1) << "0x2 by the first sub-test: engageable, not in 114";
    // State 114 closes condition 0x2, as the ask for 0x2 alone shows, so the yes to the pair can
    // only come from 0x8.
    Set(Block(), D::mi_State, 114);
    EXPECT_EQ(Ask(disciple, 0x01000000 | 0x2 | 0x8), 1) << "0x8 by the second";
    EXPECT_EQ(Ask(disciple, 0x01000000 | 0x2), 0);
    EXPECT_EQ(Ask(disciple, 0x01000000 | 0x1), 0) << "above its threshold";

    EXPECT_EQ(Ask(disciple, 0x02000000 | 0x1 | 0x2), 0) << "not in 91";
    Set(Block(), D::mi_State, 91);
    EXPECT_EQ(Ask(disciple, 0x02000000 | 0x1 | 0x2), 0) << "no target, goal or opponent";
    // State 91 was not enough by itself; an opponent completes the condition, with no target or
    // goal set here.
    Set(Block(), D::o_Opponent, kMainActor);
    EXPECT_EQ(Ask(disciple, 0x02000000 | 0x1 | 0x2), 1);
    m_diagnostics.clear();
    EXPECT_EQ(Ask(disciple, 0x04000000 | 0x2), 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "no query named: the reset answer without a report";

    // Condition 0x1000 ends the query like any other when it fails (the reaction test refuses action 15).
    Set(Block(), D::mi_State, 51);
    AI_Act_SetAction(discipleObject, 15);
    EXPECT_EQ(Ask(disciple, 0x01000000 | 0x400 | 0x1000), 0);
}

TEST_F(DiscipleCommScene, TheAssassinAnswersByItsLifeAndRefusesInteractions)
{
    Set(InstanceOf(assassin), kLife, 10.0f);
    EXPECT_EQ(Ask(assassin, 0x10000000 | 3), 1);
    // Life stays at 0 for the rest of the test. The position question now says no, so the yes to
    // the combined question below must come from the action category.
    Set(InstanceOf(assassin), kLife, 0.0f);
    EXPECT_EQ(Ask(assassin, 0x10000000 | 3), 0) << "no life";
    EXPECT_EQ(Ask(assassin, 0x20000000 | 0x10000000 | 3), 1) << "the action question first";
    EXPECT_EQ(Ask(assassin, 0x40000000 | 1, 1), 0);
    EXPECT_EQ(Ask(assassin, 0x40000000 | 1, 0), 1);
    EXPECT_EQ(Ask(assassin, 0x80000000u | 2), 0);
    EXPECT_EQ(Ask(assassin, 0x80000000u | 5), 1);
    EXPECT_EQ(Ask(assassin, 0x01000000 | 0x200), 1);
    EXPECT_EQ(Ask(assassin, 0x01000000 | 0x400), 0);
    EXPECT_EQ(Ask(assassin, 0x00100004), 0);
    EXPECT_EQ(ObjectOf(lastSender), ObjectOf(assassin)) << "the answering actor";
    // Drops earlier reports, so that the one looked for belongs to the question without a
    // category.
    m_diagnostics.clear();
    EXPECT_EQ(Ask(assassin, 0), 0);
    EXPECT_TRUE(Reported("Communication {fnm_ActorComm}  - NOT Supported"));
}

} // namespace disciple_comm_test
