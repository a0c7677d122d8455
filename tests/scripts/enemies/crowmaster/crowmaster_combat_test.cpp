// The CrowMaster's fight on track 2: combos through their follow-ups, the disengagement's window, the level
// teleport with its flock call, and the combo and move choices it asks.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/crowmaster/crowmaster_fight.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace crowmaster_combat_test
{
using namespace crowmaster_fixture;

// Sets up a running fight against the main actor. The tests put the script into a state by hand,
// start an action, and then step the combat behaviour one pass at a time with Fight(), ending the
// action through the kit when the script should move on. State and action are checked together,
// since a state usually waits for its action to finish.
class CrowMasterCombatTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        MainTarget();
        Frames(2);
        Init();
        Set(Block(), C::mi_ActorMode, 4);
        // Bit 2 of these flags holds the fight still, so they are cleared for the passes to have
        // any effect.
        Set(Block(), C::mi_WaitFlags, 0);
        Place({2.5f, 0.0f, 0.0f});
        Set(Block(), C::mo_Target, RefOf(Puppet()));
        Set(Block(), C::mo_Player, RefOf(Puppet()));
    }
    // The CrowMaster at the point, facing the main actor at the origin, its sensors refreshed.
    void Place(const MATH_Vector& at)
    {
        AI_Obj_SetPosition(object, at);
        const MATH_Vector west{-1.0f, 0.0f, 0.0f};
        // The facing is fixed to -x, so it points at the origin only from places with a positive x
        // and y = 0.
        AI_Obj_SetSightAndUp(object, west, {0.0f, 0.0f, 1.0f});
        // The sensors and the target data depend on where the CrowMaster stands and looks, so they
        // are refreshed after the move. Otherwise the next choice would still work with the old
        // place.
        C::fn_Navigation_UpdateState(me);
        C::fn_SetTarget(me, RefOf(Puppet()));
    }
    // Runs a single pass of the behaviour inside the CrowMaster's script scope, without advancing
    // a whole frame.
    void Fight()
    {
        scripts::Procedure frame(me);
        C::bhv_Combat();
    }
    std::int32_t Action() const { return AI_Act_GetAction(object); }
    void Play(std::int32_t action) { C::fn_SetAction(me, action, -1, 1, 1); }
};

// State 61 is a running combo, and each ended action brings the next follow-up. Combo 3, for
// example, starts with 83 and goes on to 19, 18 and 82; when 82 ends there is nothing left, and
// the script goes to state 51 with action 14. The delay is zeroed first, so the 2.0 found
// afterwards was written by the combo's end.
TEST_F(CrowMasterCombatTest, EachComboPlaysItsFollowUpsAsItsActionsEndAndThenStands)
{
    struct Case
    {
        std::int32_t combo;
        std::int32_t first;
        std::vector<std::int32_t> then;
    };
    const Case cases[] = {
        {3, 83, {19, 18, 82}}, {10, 83, {19, 18, 85, 20}}, {9, 18, {19, 20}},
        {2, 18, {19}},         {11, 18, {85, 20}},         {13, 84, {20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "combo " << c.combo);
        Set(Block(), C::mi_State, 61);
        Set(Block(), C::mi_Combo, c.combo);
        Set(Block(), C::mf_Attack_Delay, 0.0f);
        Play(c.first);
        std::vector<std::int32_t> played;
        // The longest row has four follow-ups and needs a fifth pass to finish. The limit of 8
        // leaves room for that and stops a combo that never ends.
        for (int step = 0; step < 8 && Get(Block(), C::mi_State) == 61; ++step)
        {
            kit->EndAction();
            Fight();
            // The pass that ends the combo starts the stance, 14, which is not a follow-up, so an
            // action is recorded only while the combo state lasts.
            if (Get(Block(), C::mi_State) == 61)
            {
                played.push_back(Action());
            }
        }
        EXPECT_EQ(played, c.then);
        EXPECT_EQ(Get(Block(), C::mi_State), 51) << "the end stands in the decision";
        EXPECT_EQ(Action(), 14);
        EXPECT_EQ(Get(Block(), C::mf_Attack_Delay), 2.0f);
    }
}

// The distance that counts as running off depends on the fight mode: in mode 32 a square of 59
// stays and 61 leaves, in mode 1024 it is 999 and 1001. Being far enough is not sufficient: with
// the same 61, frame 50 of the step keeps going while frame 90 breaks off, into state 79 with
// action 87.
TEST_F(CrowMasterCombatTest, ATargetRunningOffIsLeftOnlyOutsideTheMiddleOfAStepForward)
{
    struct Case
    {
        std::int32_t fight;
        float distanceSq;
        float frame; // of 100
        bool leaves;
    };
    const Case cases[] = {
        {32, 61.0f, 50.0f, false},    {32, 59.0f, 90.0f, false}, {1024, 999.0f, 90.0f, false},
        {1024, 1001.0f, 10.0f, true}, {32, 61.0f, 90.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fight << " at " << c.distanceSq << ", frame " << c.frame);
        Set(Block(), C::mi_Info_FightMode, c.fight);
        // The table holds squared distances and the main actor stands at the origin, so the root
        // gives the place: 61 becomes about 7.81 units.
        Place({std::sqrt(c.distanceSq), 0.0f, 0.0f});
        Set(Block(), C::mi_State, 83);
        Play(48);
        kit->PlayTrack(100, c.frame);
        Fight();
        EXPECT_EQ(Get(Block(), C::mi_State) == 79, c.leaves);
        EXPECT_EQ(Action() == 87, c.leaves);
    }
    // Carries on from the last row, which must therefore be one that leaves, so that state 79 is
    // what ends here.
    kit->EndAction();
    Fight();
    EXPECT_EQ(Get(Block(), C::mi_State), 2) << "back to the approach once the disengagement ended";
    EXPECT_EQ(Get(Block(), C::mf_Approach_Timer), 8.0f);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));
}

// Follows one teleport through its states: 84 vanishing, 85 hidden, 86 reappearing, then 17 with
// track 2 handed back to navigation. The flock is called at the start of the vanishing with the
// destination in its message, so it can set off before the CrowMaster has moved.
TEST_F(CrowMasterCombatTest, ALevelTeleportSendsTheFlockAheadAndReappearsAtTheLevelsPoint)
{
    OBJ_GameObject* flock = Receiver();
    Set(Block(), C::mo_CrowManager, RefOf(flock));
    OBJ_GameObject* point = Plain();
    AI_Obj_SetPosition(point, {-6.0f, 5.0f, 0.0f});
    Set(Block(), C::mo_Teleport_Level2, RefOf(point));
    Set(Block(), C::mi_Info_Life_Level, 2);
    Set(Block(), C::mi_State, 84);
    Play(54);
    // Must still be above zero at the second pass below, which checks that the vanishing does not
    // end early.
    Set(Block(), C::mf_Teleport_Timer, 2.0f);
    Fight();
    Frame(); // the flock hears its call
    EXPECT_EQ(Get(Block(), C::mb_Teleporting), 1);
    // The weapon slot gets a third value, 3, for the time of the teleport. It returns to 2,
    // switched off, on reappearing and is not made active by that.
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 3);
    EXPECT_EQ(Get(Block(), C::mo_Teleport_Destination), RefOf(point));
    ASSERT_EQ(Received().size(), 1u);
    const AI_Message& call = Received()[0].message;
    EXPECT_EQ(call.id, 2);
    EXPECT_EQ(call.i1, 206);
    EXPECT_EQ(call.i2, 1);
    EXPECT_EQ(call.vec2.x, -6.0f);
    Fight();
    EXPECT_EQ(Received().size(), 1u) << "the flock is called once";
    EXPECT_EQ(Get(Block(), C::mi_State), 84) << "the vanishing waits for its action and its timer";
    // Both conditions are met together here: the timer has run out and the vanishing action has
    // ended. The next pass moves the CrowMaster to the point and starts the hidden time of 12.
    Set(Block(), C::mf_Teleport_Timer, 0.0f);
    kit->EndAction();
    Fight();
    EXPECT_EQ(Get(Block(), C::mi_State), 85);
    EXPECT_EQ(PositionOf(me).x, -6.0f);
    EXPECT_EQ(Get(Block(), C::mf_Hidden_Timer), 12.0f);
    Fight();
    EXPECT_EQ(Get(Block(), C::mi_State), 85) << "hidden until the message or the timer";
    // Ends the hidden time through the flag, with the timer just started, so the CrowMaster need
    // not wait the 12 out.
    Set(Block(), C::mb_Reappear_Now, 1);
    Fight();
    EXPECT_EQ(Get(Block(), C::mi_State), 86);
    EXPECT_EQ(Action(), 55);
    EXPECT_EQ(Get(Block(), C::mb_Teleporting), 0);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 2);
    kit->EndAction();
    Fight();
    EXPECT_EQ(Get(Block(), C::mi_State), 17);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Navigation));
}

// The level is 2 but its point is left unset. The missing destination is reported and the sequence
// still reaches state 85, at the x of 2.5 given by the setup, so the CrowMaster does not get stuck
// in the vanishing.
TEST_F(CrowMasterCombatTest, WithoutTheLevelsPointTheTeleportReappearsWhereItVanished)
{
    Set(Block(), C::mi_Info_Life_Level, 2);
    Set(Block(), C::mi_State, 84);
    Play(54);
    // With the timer at zero and the action ended from the start, a single pass does the whole
    // vanishing.
    Set(Block(), C::mf_Teleport_Timer, 0.0f);
    kit->EndAction();
    Fight();
    EXPECT_EQ(Get(Block(), C::mi_State), 85);
    EXPECT_EQ(PositionOf(me).x, 2.5f);
    EXPECT_TRUE(Reported("CrowMaster::bhv_Combat: no teleport destination"));
}

// State 30 is not one of the fight's own. While the hold bit is set, neither the state nor the
// action may change; once it is cleared, the same pass takes the script into the fight.
TEST_F(CrowMasterCombatTest, AStateOutsideTheFightIsTakenAsItsEntryAndTheHoldBitStopsEverything)
{
    Set(Block(), C::mi_State, 30);
    Set(Block(), C::mi_WaitFlags, 2);
    Play(3);
    Fight();
    EXPECT_EQ(Get(Block(), C::mi_State), 30) << "held";
    EXPECT_EQ(Action(), 3);
    Set(Block(), C::mi_WaitFlags, 0);
    Fight();
    EXPECT_NE(Get(Block(), C::mi_State), 30);
    EXPECT_NE(Action(), 3) << "the entry's stance, or what the decision chose after it";
}

TEST_F(CrowMasterCombatTest, ACombosFirstActionDependsOnWhereAndHowFarTheTargetIs)
{
    struct Case
    {
        MATH_Vector at;
        std::int32_t category;
        std::int32_t first;
    };
    // The CrowMaster stands at x = 2.5, so the first target is 3.0 away. The two side rows lie on
    // either side of the limit: 2.9 gets the blow and 3.1 gets -1. The last target is just 1.5
    // away on the ground and is refused for its height.
    const Case cases[] = {
        {{-0.5f, 0.0f, 0.0f}, 1, -1}, // 3.0 ahead: too far
        {{2.5f, 2.9f, 0.0f}, 9, 20},  // 2.9 to the side: the side blow
        {{2.5f, 3.1f, 0.0f}, 9, -1},
        {{1.0f, 0.0f, 3.0f}, 1, -1}, // 3 units above
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
        AI_Obj_SetPosition(Puppet(), c.at);
        C::fn_SetTarget(me, RefOf(Puppet()));
        // The distance handed over is flat and squared, for example 2.9 * 2.9 = 8.41. The height
        // is left out, so the choice has to find it from the target itself.
        const float dx = c.at.x - 2.5f;
        const float dy = c.at.y;
        std::int32_t first = 0;
        C::fni_SelectCombo(me, &first, c.category, dx * dx + dy * dy);
        EXPECT_EQ(first, c.first);
    }
}

// The combo is random, so the test counts 600 draws. Two entries of six make about 200 dashes
// expected, and the bounds of 150 and 250 are wide enough that chance alone should hardly ever
// cross them. With the way blocked the dash must never come up, and the other four combos share
// the draws, about 150 each if evenly.
TEST_F(CrowMasterCombatTest, TheDashComboIsDrawnOnlyWhenItsWayIsFree)
{
    AI_Obj_SetPosition(Puppet(), {0.5f, 0.0f, 0.0f});
    C::fn_SetTarget(me, RefOf(Puppet()));
    const auto draw = [&]
    {
        std::int32_t counts[6] = {};
        for (int i = 0; i < 600; ++i)
        {
            std::int32_t first = 0;
            // The target is 2 units away, from x = 2.5 to 0.5, so the squared distance passed is
            // 4.0.
            C::fni_SelectCombo(me, &first, 1, 4.0f);
            const std::int32_t combo = Get(Block(), C::mi_Combo);
            EXPECT_TRUE(combo >= 0 && combo <= 4) << combo;
            // An unexpected combo is counted in the sixth place, so that it fails the check above
            // without writing outside the array.
            ++counts[combo >= 0 && combo <= 4 ? combo : 5];
            if (combo == 4)
            {
                EXPECT_EQ(first, 89);
            }
        }
        return std::vector<std::int32_t>(counts, counts + 5);
    };
    // Drawn before the cell is marked, because the mark stays in the grid for the rest of the
    // test.
    const std::vector<std::int32_t> free = draw();
    EXPECT_GT(free[4], 150) << "the dash holds two of the six entries";
    EXPECT_LT(free[4], 250);
    // Another actor's cell on the dash's way, off the rows and columns of both actors.
    const MATH_Vector other{1.5f, 1.5f, 0.0f};
    AI_Grid_SetCellAtPoint(&other, 32);
    const std::vector<std::int32_t> blocked = draw();
    EXPECT_EQ(blocked[4], 0);
    for (int combo = 0; combo < 4; ++combo)
    {
        EXPECT_GT(blocked[combo], 100) << combo;
    }
}

// The answers are 50 for right, 51 for left, 95 for forward and 14 for standing; a cell of 0x20
// closes its way and 0 leaves it free. A raised alert, state 1, takes precedence and picks the way
// by its side. If that way is free the alert becomes 2, and if it is closed the answer is to stand
// and the alert goes back to 0, even when the other ways are open.
TEST_F(CrowMasterCombatTest, TheMoveOutcomesFollowTheAllowedWaysAndTheAlerts)
{
    struct Case
    {
        const char* what;
        std::int32_t left;
        std::int32_t right;
        std::int32_t front;
        std::int32_t alertA;
        MATH_Vector alertAt; // from the CrowMaster, which faces west
        std::int32_t answer;
        std::int32_t alertAfter;
    };
    const Case cases[] = {
        {"only right free", 0x20, 0, 0x20, 0, {}, 50, 0},
        {"only forward free", 0x20, 0x20, 0, 0, {}, 95, 0},
        {"only left free", 0, 0x20, 0x20, 0, {}, 51, 0},
        {"all free, far: forward", 0, 0, 0, 0, {}, 95, 0},
        {"an alert ahead: a step, locked", 0, 0, 0, 1, {-2.0f, 0.0f, 0.0f}, 95, 2},
        {"an alert on the right: right", 0, 0, 0, 1, {0.0f, 2.0f, 0.0f}, 50, 2},
        {"an alert on the left: left", 0, 0, 0, 1, {0.0f, -2.0f, 0.0f}, 51, 2},
        {"an alert behind counts as the left side", 0, 0, 0, 1, {2.0f, 0.0f, 0.0f}, 51, 2},
        {"an alert on the left with the left closed: stand, cleared", 0x20, 0, 0, 1, {0.0f, -2.0f, 0.0f}, 14, 0},
        {"an alert ahead with the front closed: stand", 0, 0, 0x20, 1, {-2.0f, 0.0f, 0.0f}, 14, 0},
    };
    Place({6.0f, 0.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The ways and the alert are written again for each row, since a row may leave the alert
        // at 2 or 0 for the next one.
        Set(Block(), C::mi_Nav_CellLeft, c.left);
        Set(Block(), C::mi_Nav_CellRight, c.right);
        Set(Block(), C::mi_Nav_CellFront, c.front);
        Set(Block(), C::mi_AlertA_State, c.alertA);
        // The script wants a point in the world, so the offset is added to the place at x = 6 set
        // above: {-2, 0} becomes {4, 0}. The 6.0 here has to match the one given to Place.
        Set(Block(), C::mv_AlertA_Point, MATH_Vector{6.0f + c.alertAt.x, c.alertAt.y, 0.0f});
        std::int32_t move = 0;
        C::fni_SelectMove(me, &move, 14);
        EXPECT_EQ(move, c.answer);
        EXPECT_EQ(Get(Block(), C::mi_AlertA_State), c.alertAfter);
    }
}

} // namespace crowmaster_combat_test
