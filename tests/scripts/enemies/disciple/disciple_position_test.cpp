// The Disciple's place round its target: the slot query, the turn to a point, the guard's action windows,
// the dodge spot, and the end of the watch mode.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"

#include <gtest/gtest.h>

namespace disciple_position_test
{
using namespace disciple_fixture;

// Puts the Disciple at the origin, writes the block fields a query depends on, calls one script
// function and reads back its answer and the fields it changed. Most tests need no frame, since
// they set up the state by hand. The contact test does run one, because messages to another actor
// are read only then. Contacts are made by adding reports to the current world, and the actors
// that receive messages come from the fixture.
class DisciplePositionTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        // With the Disciple at the origin, the coordinates in the tests are also offsets from it.
        Set(Block(), D::v_Position, MATH_Vector{0.0f, 0.0f, 0.0f});
        m_diagnostics.clear();
    }
    // A contact report of the Disciple against the other object, until the next frame.
    void Bump(OBJ_GameObject* other)
    {
        WOR_World* world = WOR_CurrentWorld;
        // The report is appended, so contacts made earlier in the same frame stay in the list
        // ahead of it.
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = discipleObject;
        r.other = other;
        r.normal = {1.0f, 0.0f, 0.0f};
        r.flags = 128;
    }
    // An actor that may be pushed (misc flag 2) at the position, keeping the messages it is sent.
    OBJ_GameObject* Pushable(const MATH_Vector& at)
    {
        OBJ_GameObject* other = Receiver();
        AI_Obj_ChangeMiscFlags(other, 0x2, 0);
        AI_Obj_SetPosition(other, at);
        return other;
    }
    std::size_t MessagesTo(OBJ_GameObject* object, std::int32_t id, std::int32_t sub)
    {
        // A message matches on its receiver, its id and its first integer, which carries the
        // sub-id; messages to other actors in the same list are left out.
        return static_cast<std::size_t>(std::count_if(Received().begin(), Received().end(),
                                                      [&](const ReceivedMessage& r) {
                                                          return r.receiver == object && r.message.id == id &&
                                                                 r.message.i1 == sub;
                                                      }));
    }
};

TEST_F(DisciplePositionTest, AQueryThatFindsNoSlotZeroesOnlyTheCentre)
{
    D::fn_Target_Set(disciple, kMainActor);
    // The fields get values other than zero first, so that a field set to zero can be told from
    // one left alone.
    Set(Block(), D::v_LayoutSlotCentre, MATH_Vector{1.0f, 2.0f, 3.0f});
    Set(Block(), D::mi_Slot_ResultA, 7);
    Set(Block(), D::f_Slot_Value, 0.3f);
    Set(Block(), D::f_Slot_Side, 2.0f);
    std::int32_t found = -1;
    D::fn_LayoutSlot_Update(disciple, &found);
    EXPECT_EQ(found, 0) << "the main actor has no layout";
    EXPECT_EQ(Get(Block(), D::mi_LayoutSlot), -1);
    const MATH_Vector centre = Get(Block(), D::v_LayoutSlotCentre);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.z, 0.0f);
    EXPECT_EQ(Get(Block(), D::mi_Slot_ResultA), 7);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_Slot_Value), 0.3f);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_Slot_Side), 2.0f);

    D::fn_Target_Set(disciple, kNoObject);
    // The slot is -1 after the first query, so 4 is written to show that the call without a target
    // returns before it touches the field.
    Set(Block(), D::mi_LayoutSlot, 4);
    D::fn_LayoutSlot_Update(disciple, &found);
    EXPECT_EQ(Get(Block(), D::mi_LayoutSlot), 4) << "no target: nothing changes";
}

TEST_F(DisciplePositionTest, TheTurnToAPointIsPushedBeyondAQuarterTurnBehind)
{
    struct Case
    {
        MATH_Vector to;
        float angle;
    };
    // With the sight along +x, the answer is the y part of the unit direction, not the true angle:
    // a point straight to the side gives 1, not 1.570796. Behind, a quarter turn is added with the
    // sign of y, so (-1, 1) gives 1.570796 + 0.707107. Straight behind, y is 0 and the positive
    // side is taken. A point at the Disciple's own place gives 0.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f},
        {{3.0f, 0.0f, 0.0f}, 0.0f},
        {{-3.0f, 0.0f, 0.0f}, 1.570796f},
        {{0.0f, 2.0f, 0.0f}, 1.0f},
        {{0.0f, -2.0f, 0.0f}, -1.0f},
        {{-1.0f, 1.0f, 0.0f}, 1.570796f + 0.707107f},
        {{-1.0f, -1.0f, 0.0f}, -1.570796f - 0.707107f},
    };
    for (const Case& c : cases)
    {
        float out = 9.0f;
        D::fnf_Angle_ToPoint(disciple, &out, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, c.to);
        EXPECT_NEAR(out, c.angle, 1e-5f) << c.to.x << " " << c.to.y;
    }
}

TEST_F(DisciplePositionTest, TheGuardsActionWindows)
{
    struct Case
    {
        std::int32_t action;
        float progress;
        bool allows;
    };
    // Action 17 appears twice because its answer depends on the progress: refused at 0.0, allowed
    // at 0.5.
    const Case cases[] = {
        {17, 0.5f, true}, {17, 0.0f, false}, {46, 0.1f, true},  {36, 0.5f, false}, {50, 0.9f, false}, {41, 0.0f, false},
        {47, 0.3f, true}, {43, 0.5f, false}, {40, 0.5f, false}, {16, 0.5f, false}, {2, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        std::int32_t out = -1;
        D::fnb_Guard_ActionAllows(disciple, &out, c.action, c.progress);
        EXPECT_EQ(out == 1, c.allows) << c.action << " at " << c.progress;
    }
    std::int32_t out = -1;
    D::fnb_Guard_IsNeeded(disciple, &out, 6);
    EXPECT_EQ(out, 0) << "never for a hurt of kind 6";
}

TEST_F(DisciplePositionTest, WithoutAFreeSideTheDodgeSpotIsReportedAndMinusOne)
{
    // The preset is 0, so the -1 expected below can only come from the function.
    std::int32_t out = 0;
    D::fni_DodgeSpot_Choose(disciple, &out);
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(Reported("AI Error: Invalid Dodge spot"));
    Set(Block(), D::mi_Dodge_Enabled, 0);
    // A target is given so that its absence cannot be the reason for the refusal.
    D::fn_Target_Set(disciple, kMainActor);
    D::fnb_Dodge_IsPossible(disciple, &out);
    EXPECT_EQ(out, 0) << "dodging not enabled";
}

TEST_F(DisciplePositionTest, TheWatchEndsOnlyWithinThreeUnitsOfHeightAndAfterState57sAction)
{
    Set(Block(), D::o_Watched, kMainActor);
    Set(Block(), D::mi_Path_Status, 1);
    Set(Block(), D::mi_State, 55);
    struct Case
    {
        float height;
        std::int32_t out;
    };
    // The limit holds both ways: 4 above and 3.5 below are too far, 2.5 is within. Only the height
    // changes between the rows, so nothing else can turn the answer.
    for (const Case& c : {Case{4.0f, 0}, Case{-3.5f, 0}, Case{2.5f, 1}, Case{0.0f, 1}})
    {
        AI_Obj_SetPosition(Puppet(), {3.0f, 0.0f, c.height});
        std::int32_t out = -1;
        D::fni_Action_Check_Watching_GoOut(disciple, &out);
        EXPECT_EQ(out, c.out) << c.height;
    }
    EXPECT_TRUE(Reported("Disciple {fni_Action_Check_Watching_GoOut} : Exit Watch Mode"));

    Set(Block(), D::mi_State, 57);
    // The last row above left the main actor at height 0, so the height allows the exit and only
    // the running action holds it back.
    AI_Act_SetAction(discipleObject, 26);
    std::int32_t out = -1;
    D::fni_Action_Check_Watching_GoOut(disciple, &out);
    EXPECT_EQ(out, 0) << "state 57 plays its action out";
    kit->EndAction();
    D::fni_Action_Check_Watching_GoOut(disciple, &out);
    EXPECT_EQ(out, 1);

    // The path status was set to 1 at the start and the watched actor was the main actor, so each
    // of the four checks below sees a real change.
    D::fn_Watch_Leave(disciple, kMainActor, 0);
    EXPECT_EQ(Get(Block(), D::o_Watched), kNoObject);
    EXPECT_EQ(Get(Block(), D::o_Target), kMainActor);
    EXPECT_EQ(Get(Block(), D::mi_Nav_Mode), 1);
    EXPECT_EQ(Get(Block(), D::mi_Path_Status), 0);
}

TEST_F(DisciplePositionTest, TheHistoryFillersSetEverySampleAndTheMean)
{
    D::fn_SpeedHistory_Fill(disciple, {1.0f, 2.0f, 0.0f});
    D::fn_LeadHistory_Fill(disciple, {0.0f, 3.0f, 0.0f});
    // Samples are checked one by one, as a filler that wrote only the newest sample would let the
    // mean drift on later updates.
    for (std::int32_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(GetAt(Block(), D::v_SpeedHistory, i).y, 2.0f);
    }
    for (std::int32_t i = 0; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(GetAt(Block(), D::v_LeadHistory, i).y, 3.0f);
    }
    // The mean of equal samples is the sample itself; for the lead history that mean is v_Lead.
    EXPECT_FLOAT_EQ(Get(Block(), D::v_SpeedMean).x, 1.0f);
    EXPECT_FLOAT_EQ(Get(Block(), D::v_Lead).y, 3.0f);
}

} // namespace disciple_position_test

namespace disciple_position_test
{

TEST_F(DisciplePositionTest, ABumpedActorThatMayBePushedMakesTheDiscipleStepAsideOrAsksItToMove)
{
    AI_Instance* b = Block();
    std::int32_t bumped = -1;

    // Only an actor without misc flag 2: ignored.
    OBJ_GameObject* still = Plain();
    // This report stays in the list for the calls below, so they must also pass over this actor to
    // reach the one that may be pushed.
    Bump(still);
    D::fnb_Contact_Push(disciple, &bumped, 0);
    EXPECT_EQ(bumped, 0);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0);

    // Behind it, one that may be pushed: the Disciple, not attacking, asks to be pushed away from it.
    OBJ_GameObject* other = Pushable({1.0f, 0.5f, 0.0f});
    Bump(other);
    // The last argument set to 1 asks only whether there is such a contact; with 0 the call also
    // acts on it.
    D::fnb_Contact_Push(disciple, &bumped, 1);
    EXPECT_EQ(bumped, 1);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0) << "told to stop at the first: no request";
    D::fnb_Contact_Push(disciple, &bumped, 0);
    EXPECT_EQ(bumped, 1);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 1);
    // The request keeps the place of the bumped actor, (1, 0.5, 0), as the point to move away
    // from.
    const MATH_Vector from = Get(b, D::v_PushRequest);
    EXPECT_FLOAT_EQ(from.x, 1.0f);
    EXPECT_FLOAT_EQ(from.y, 0.5f);
    EXPECT_EQ(Get(b, D::mi_PushRequest_Action), -1);
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Time), 2.0f);
    // The life is longer than the request's time of 2, and it outlives a cleared request, which
    // the next step relies on.
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Life), 2.5f);

    // While that request or its life lasts, no other.
    D::fn_PushRequest_Clear(disciple);
    D::fnb_Contact_Push(disciple, &bumped, 0);
    EXPECT_EQ(bumped, 0) << "the request's life is not over";
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0);

    // Attacking, it asks the other actor to move away from it instead.
    Set(b, D::f_PushRequest_Life, 0.0f);
    // The Disciple is moved off the origin so that the point in the message can be known as its
    // own place and not a zero default.
    Set(b, D::v_Position, MATH_Vector{0.25f, 0.0f, 0.0f});
    AI_Act_SetAction(discipleObject, 43);
    D::fnb_Contact_Push(disciple, &bumped, 0);
    EXPECT_EQ(bumped, 1);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0);
    // The life is started here too, although no request was made, so asking the other actor is
    // limited in the same way.
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Life), 2.5f);
    Frame(); // the other actor reads its messages
    // This must stop the test on failure, because the next line takes the last message and needs
    // the list not to be empty.
    ASSERT_EQ(MessagesTo(other, 2, 570), 1u);
    const ReceivedMessage& away = Received().back();
    EXPECT_FLOAT_EQ(away.message.vec1.x, 0.25f);
    EXPECT_FLOAT_EQ(away.message.f1, 2.0f);
}

} // namespace disciple_position_test
