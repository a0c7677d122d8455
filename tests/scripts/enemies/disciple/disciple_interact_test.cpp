// The interactions other actors ask of the Disciple: acceptance, the handlers by id, the reactions and the
// clean-up when one takes the Disciple over.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

namespace disciple_interact_test
{
using namespace disciple_fixture;

// A second actor, the partner, plays the requester. The Disciple is active (mode 4) in state 51
// with 100 hit points and a threshold of 30, and Interact hands the request straight to the
// handler without the message queue.
class DiscipleInteractTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        Set(Block(), D::mi_ActorMode, 4);
        Set(Block(), D::mi_State, 51);
        Set(Block(), D::mi_HP_Max, 100);
        Set(Block(), D::mi_HP_Threshold, 30);
        Set(Block(), D::mi_HP, 100);
        AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 0.0f});
        Set(Block(), D::v_Position, MATH_Vector{2.0f, 0.5f, 0.0f});
        Set(Block(), D::v_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
        partner = Plain();
        AI_Obj_SetPosition(partner, {4.0f, 0.5f, 0.0f});
        m_diagnostics.clear();
    }
    AI_Message Interact(std::int32_t id, std::int32_t i1 = 0, std::int32_t i2 = 0, float f1 = 0.0f)
    {
        AI_Message request{};
        // The bit 0x100000 is put on the id as a request carries it; the cases name the bare id.
        request.id = id | 0x100000;
        request.sender = RefOf(partner);
        request.i1 = i1;
        request.i2 = i2;
        request.f1 = f1;
        // The two vectors lie at x = 1 and x = 3 while the Disciple stands at x = 2, so its
        // position afterwards tells which of them a handler used, if any.
        request.vec1 = {1.0f, 0.0f, 0.0f};
        request.vec2 = {3.0f, 0.5f, 0.0f};
        AI_Message answer{};
        // Starts at -1 so that both answers, 0 and 1, have to be written by the handler.
        answer.id = -1;
        D::fnm_ActorComm_Interact(disciple, &answer, &request);
        return answer;
    }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    OBJ_GameObject* partner = nullptr;
};

TEST_F(DiscipleInteractTest, TheDispatchAnswersPlaysAndEntersByTheId)
{
    struct Case
    {
        std::int32_t id;
        std::int32_t answer;
        std::int32_t action; // -1: none played
        bool enters;
    };
    // Answer 0 does not mean that nothing happened: ids 1 and 60 play 103 and 123 and still answer
    // 0, while 999 and 250 answer 0 and play nothing. Of these ids only 18 goes through the common
    // entry.
    const Case cases[] = {
        {2, 1, -1, false}, {3, 1, -1, false},  {1, 0, 103, false},  {60, 0, 123, false},
        {18, 1, -1, true}, {19, 1, -1, false}, {999, 0, -1, false}, {250, 0, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Each row starts from action 2 in state 51, as the row before may have changed both; a
        // row that plays nothing must still show 2.
        D::fn_Action_Set(disciple, 2, -1, 0, 0);
        Set(Block(), D::mi_State, 51);
        Set(Block(), D::o_Hurt_Sender, scripts::kNoObject);
        // Planted at 0.5 because the common entry sets it to 0, which makes the entry visible from
        // outside.
        Set(Block(), D::f_Look_Weight, 0.5f);
        const AI_Message answer = Interact(c.id);
        EXPECT_EQ(answer.id, c.answer);
        EXPECT_EQ(Action(), c.action == -1 ? 2 : c.action);
        EXPECT_EQ(Get(Block(), D::f_Look_Weight) == 0.0f, c.enters) << "the common entry";
        EXPECT_EQ(Get(Block(), D::o_InteractPartner), RefOf(partner)) << "the requester is recorded";
    }
}

TEST_F(DiscipleInteractTest, HitsPlayTheirReactionAndThrowsArePlacedAtTheRequestsPoint)
{
    struct Case
    {
        std::int32_t id;
        std::int32_t action;
        bool placed;
    };
    for (const Case c : {Case{21, 72, false}, Case{22, 71, false}, Case{28, 80, true}, Case{29, 81, true}})
    {
        SCOPED_TRACE(c.id);
        // The height 0.25 differs from the request's 0.0, so a throw that took its height from the
        // request would be noticed.
        AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 0.25f});
        Set(Block(), D::v_Position, MATH_Vector{2.0f, 0.5f, 0.25f});
        // All rows share one partner, so a sender left from the row before would hide a hit that
        // records none.
        Set(Block(), D::o_Hurt_Sender, scripts::kNoObject);
        const AI_Message answer = Interact(c.id);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Get(Block(), D::o_Hurt_Sender), RefOf(partner));
        MATH_Vector at{};
        AI_Obj_GetPosition(discipleObject, &at);
        EXPECT_EQ(at.x == 3.0f, c.placed) << "at the second vector";
        if (c.placed)
        {
            EXPECT_EQ(at.z, 0.25f) << "at the Disciple's own height";
        }
    }
}

TEST_F(DiscipleInteractTest, ADeadDiscipleAcceptsOnlyTheWeaponIds)
{
    Set(Block(), D::mi_HP, 0);
    // Only the acceptance is asked here, without running a handler, so one request can't change
    // the Disciple for the next.
    for (std::int32_t id : {1, 2, 18, 21, 32, 37, 38, 57})
    {
        AI_Message request{};
        request.id = id | 0x100000;
        request.sender = RefOf(partner);
        std::int32_t accepted = -1;
        D::fnb_Interact_Accept(disciple, &accepted, &request);
        EXPECT_EQ(accepted, id == 32 || id == 37 || id == 38 ? 1 : 0) << id;
    }
    // Hit points are restored first, so that mode 1 is the only reason left for the refusal. The
    // answer still names the Disciple as its sender.
    Set(Block(), D::mi_HP, 100);
    Set(Block(), D::mi_ActorMode, 1);
    const AI_Message refused = Interact(2);
    EXPECT_EQ(refused.id, 0) << "not active";
    EXPECT_EQ(refused.sender, disciple);
}

TEST_F(DiscipleInteractTest, AHitWithDamageReachingTheThresholdIsHeavy)
{
    struct Case
    {
        float damage;
        std::int32_t kind; // msg_int1: heavy 2, light 0 (the sight is not the target's)
        std::int32_t action;
    };
    // 100 - 70 leaves 30, which equals the threshold and is already heavy; 100 - 69 leaves 31 and
    // stays light.
    for (const Case c : {Case{70.0f, 2, 118}, Case{69.0f, 0, 23}})
    {
        SCOPED_TRACE(c.damage);
        Set(Block(), D::mi_HP, 100);
        Set(Block(), D::mi_State, 51);
        Set(Block(), D::v_ToTargetUnit, MATH_Vector{0.0f, 1.0f, 0.0f});
        const AI_Message answer = Interact(57, 0, 0, c.damage);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(answer.i1 & 2, c.kind);
        // Bit 1 of the answer picks one of two neighbouring actions, 118 or 119 and 23 or 24, so
        // the check follows the side the Disciple reported.
        EXPECT_EQ(Action(), c.action + (answer.i1 & 1));
    }
}

TEST_F(DiscipleInteractTest, TheHeldDisciplesPhaseActionIsNotSetAgain)
{
    // 94 is the action that phase 2 asks for. Since it is already playing, the first request
    // yields action 0, and only the second, finding 0, sets 94.
    D::fn_Action_Set(disciple, 94, -1, 0, 0);
    Set(Block(), D::mi_State, 51);
    AI_Message answer = Interact(42, 0, 2);
    EXPECT_EQ(answer.id, 1);
    EXPECT_EQ(answer.sender, disciple);
    EXPECT_EQ(Action(), 0) << "only action 0";
    answer = Interact(42, 0, 2);
    EXPECT_EQ(Action(), 94);
    // The share runs from the threshold to the maximum, not from 0: (65 - 30) / (100 - 30) = 0.5.
    // Request 43 is sent first to show that it leaves the field at 0.
    Set(Block(), D::mi_HP, 65);
    answer = Interact(43);
    EXPECT_NEAR(answer.f1, 0.0f, 1e-6f) << "43 leaves the health share";
    answer = Interact(42, 0, 1);
    EXPECT_NEAR(answer.f1, 0.5f, 1e-6f) << "65 of 30 to 100";
}

TEST_F(DiscipleInteractTest, AHoldSyncWhileHeldPlacesTheDiscipleAndAnswersNo)
{
    // In this state the answer 0 refuses the sync, yet the Disciple is still moved from x = 2 to x
    // = 1, so a caller can't read the 0 as "nothing changed".
    Set(Block(), D::mi_State, 138);
    const AI_Message answer = Interact(40);
    EXPECT_EQ(answer.id, 0);
    EXPECT_EQ(answer.sender, disciple);
    MATH_Vector at{};
    AI_Obj_GetPosition(discipleObject, &at);
    EXPECT_EQ(at.x, 1.0f) << "at the request's first vector";
}

} // namespace disciple_interact_test
