// The boss's movement: its turn that never passes the wanted heading, the grid keeping that moves it off a
// held cell, the slot approach (the blocked way ahead, the two side steps' stop angles, an alert step that
// cannot be taken), its reach and its weapon hit sweep.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_movement.h"
#include "scripts/enemies/boss_fights/sivrena_reach.h"
#include "scripts/enemies/boss_fights/sivrena_slot.h"
#include "scripts/enemies/boss_fights/sivrena_sweep.h"
#include "scripts/kit/messages.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sivrena_movement_test
{
using namespace sivrena_fixture;

constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};

// The tests on this fixture write the boss's script variables by hand and call one script function
// directly, so what a check sees comes from that call and not from a run of the world's frames.
class SivrenaMovementTest : public SivrenaTest
{
protected:
    // A boss online 10 units from the main actor at the origin, facing +x, with a layout slot beside the
    // target: a slot move is wanted unless the test changes that.
    OBJ_GameObject* ApproachingBoss()
    {
        OBJ_GameObject* boss = OnlineBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        AI_Obj_SetPosition(boss, {10.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(boss, {1.0f, 0.0f, 0.0f}, kUp);
        // Comes after the position and sight are set, so the navigation state is brought up to
        // date with the new pose; the target and slot fields follow by hand.
        S::fn_Navigation_UpdateState(RefOf(boss));
        Set(b, S::mo_Target, kMainActor);
        Set(b, S::mv_Target_Position, MATH_Vector{0.0f, 0.0f, 0.0f});
        // From the boss at x = 10 to the target at 0 the direction is -x, so this boss starts with
        // its back to the target.
        Set(b, S::mv_Target_Dir, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, S::mi_LayoutSlot, 1);
        // The centre lies 3 units from the target along y, and about 10.4 from the boss, so the
        // boss is far from its slot.
        Set(b, S::mv_LayoutSlotCentre, MATH_Vector{0.0f, 3.0f, 0.0f});
        Set(b, S::mv_Slot_Cross, MATH_Vector{});
        Set(b, S::mf_MoveDelay, 0.0f);
        return boss;
    }
    static std::int32_t Wanted(OBJ_GameObject* boss, std::int32_t current)
    {
        // Starts at -1, which is neither answer, so a call that leaves its result unwritten fails
        // the check instead of passing as 0.
        std::int32_t out = -1;
        S::fnb_Slot_MoveWanted(RefOf(boss), &out, current);
        return out;
    }
    // The wanted heading at the angle from +x: u, the side it lies on, is its sine.
    static void WantedAt(OBJ_GameObject* boss, float angle)
    {
        // The angle is in radians and the vector has length 1. For a boss facing +x a positive
        // sine is its left: a sine of 0.5 gives (0.866, 0.5, 0).
        Set(AI_InstanceOfObject(boss), S::mv_Nav_WantedDir, MATH_Vector{std::cos(angle), std::sin(angle), 0.0f});
    }
};

TEST_F(SivrenaMovementTest, ATurnGrowsItsRateAndEndsExactlyOnTheWantedHeadingWithoutPassingIt)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    const ObjRef me = RefOf(boss);
    AI_Obj_SetSightAndUp(boss, {1.0f, 0.0f, 0.0f}, kUp);
    S::fn_Navigation_UpdateState(me);
    Set(b, S::mo_Target, kNoObject);
    // Entry 1 is filled in both tables, the same number that mi_Item_Orient gets once the undriven
    // call has been checked.
    SetAt(b, S::maf_TurnRate_Max, 1, 2.0f);
    SetAt(b, S::maf_TurnRate_Accel, 1, 2.0f);
    Set(b, S::mf_TurnRate, 0.0f);
    const MATH_Vector wanted{0.0f, 1.0f, 0.0f};
    Set(b, S::mv_Nav_WantedDir, wanted);
    TIM_Clock.frameTime = 0.1f;

    // Undriven, a rate of 0 turns nothing.
    S::fn_Orientation_Update(me);
    EXPECT_FLOAT_EQ(Get(b, S::mv_Nav_Sight).x, 1.0f);

    Set(b, S::mi_Item_Orient, 1);
    float last = 0.0f;
    int frames = 0;
    // The sight's y reaches 1 only when it points along the wanted +y. The cap of 40 frames, four
    // seconds at 0.1 each, keeps a turn that never arrives from looping for good; the check after
    // the loop tells the two endings apart.
    for (; frames < 40 && Get(b, S::mv_Nav_Sight).y < 1.0f; ++frames)
    {
        S::fn_Orientation_Update(me);
        const MATH_Vector sight = Get(b, S::mv_Nav_Sight);
        // Turning from +x to +y takes x from 1 down to 0, so a negative x would mean more than the
        // 90 degrees wanted. The small margin allows for rounding.
        EXPECT_GE(sight.x, -1e-6f) << "never past the wanted heading";
        // This limit is lower than the 2.0 put in the table of maximum rates, so the table's value
        // alone would not satisfy it.
        EXPECT_LE(Get(b, S::mf_TurnRate), 0.785398f);
        // Growth is asked of the first three frames only, since later the rate may stand at its
        // limit or shrink for the last step. The first frame is compared with 0.
        if (frames < 3)
        {
            EXPECT_GT(Get(b, S::mf_TurnRate), last) << "the rate grows";
        }
        last = Get(b, S::mf_TurnRate);
    }
    EXPECT_LT(frames, 40);
    EXPECT_FLOAT_EQ(Get(b, S::mv_Nav_Sight).y, 1.0f) << "the last step lands on it";
    EXPECT_FLOAT_EQ(Get(b, S::mv_Nav_Sight).x, 0.0f);
    S::fn_Orientation_Update(me);
    EXPECT_EQ(Get(b, S::mf_TurnRate), 0.0f) << "facing it, the rate stops";
}

TEST_F(SivrenaMovementTest, TheGridKeepingMovesTheBossOffACellAnotherActorHoldsAndNeverOntoOne)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    const ObjRef me = RefOf(boss);
    Set(b, S::mb_GridWall_On, 1);
    // Three held cells in a column at x = 7.5, with their near edge at x = 7. The boss is placed
    // level with the middle one.
    for (const float y : {-0.5f, 0.5f, 1.5f})
    {
        const MATH_Vector held{7.5f, y, 0.0f};
        AI_Grid_SetCellAtPoint(&held, S::kCellHeld);
    }
    AI_Obj_SetPosition(boss, {6.8f, 0.5f, 0.0f});
    S::fn_Navigation_GRID_WALL_Process(me);
    const MATH_Vector at = PositionOf(me);
    EXPECT_LT(at.x, 6.8f);
    // With 0.45 to its side, a boss at 6.8 reaches 7.25 and overlaps the column by 0.25, so it
    // must end at x = 6.55 or less.
    EXPECT_LE(at.x + 0.45f, 7.0f + 1e-4f) << "clear of the held cells";

    // Off: nothing moves.
    Set(b, S::mb_GridWall_On, 0);
    // The cells are still held and the boss returns to the same overlap, so the switch is the only
    // difference from the first call.
    AI_Obj_SetPosition(boss, {6.8f, 0.5f, 0.0f});
    S::fn_Navigation_GRID_WALL_Process(me);
    EXPECT_FLOAT_EQ(PositionOf(me).x, 6.8f);
}

TEST_F(SivrenaMovementTest, NoSlotMoveIsWantedWithTheCellsAheadAndBesideBlockedWhateverTheAlertsSay)
{
    OBJ_GameObject* boss = ApproachingBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mi_Alert_State, 1);
    EXPECT_EQ(Wanted(boss, 0), 1) << "an alert wants the move";
    for (const Var<std::int32_t> cell : {S::mi_Nav_CellFront, S::mi_Nav_CellLeft, S::mi_Nav_CellRight})
    {
        // The value 0x20 marks a cell as blocked here. The alert stays set throughout, so the
        // answer changes through the cells alone.
        Set(b, cell, 0x20);
    }
    EXPECT_EQ(Wanted(boss, 0), 0);
    Set(b, S::mi_Nav_CellLeft, 0);
    EXPECT_EQ(Wanted(boss, 0), 1) << "one way open";
    // The left cell is still open and the alert still on, so the missing slot alone turns the
    // answer to 0.
    Set(b, S::mi_LayoutSlot, -1);
    EXPECT_EQ(Wanted(boss, 0), 0) << "no slot";
}

TEST_F(SivrenaMovementTest, PastHalfASideStepTheTwoStepsStopAtDifferentAngles)
{
    // Each row gives the step being played, the sine of the angle to the wanted heading (positive
    // to the left) and whether the move is still wanted. The limits as sines are 0.087 for 5
    // degrees and 0.707 for 45, so 0.05 and 0.2 fall either side of the first, 0.5 and 0.9 either
    // side of the second.
    const struct
    {
        std::int32_t step;
        float u;
        std::int32_t wanted;
    } rows[] = {
        {31, -0.05f, 0},                // the right step with the slot to its right, nearly straight: stops
        {31, -0.2f, 1},                 // farther off: goes on
        {30, 0.2f, 0},                  // the left step stops as soon as the slot lies more than 5 degrees to its left
        {30, 0.05f, 1},  {31, 0.5f, 0}, // the slot on the other side within 45 degrees: stops
        {31, 0.9f, 1},                  // beyond: the angle test wants the move
        {30, -0.5f, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.step << " u " << row.u);
        OBJ_GameObject* boss = ApproachingBoss();
        // 0.6 puts the step past its half, where these stop angles apply. Each row has a boss of
        // its own, so no state carries over.
        Playing(boss, row.step, false, 0.6f);
        WantedAt(boss, std::asin(row.u));
        EXPECT_EQ(Wanted(boss, row.step), row.wanted);
    }
}

TEST_F(SivrenaMovementTest, AnAlertStepThatCannotBeTakenEndsTheAlertWithTheIdleAction)
{
    for (const bool blocked : {true, false})
    {
        SCOPED_TRACE(blocked);
        OBJ_GameObject* boss = ApproachingBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        // The alert's point lies to the left: the left step 30.
        Set(b, S::mi_Alert_State, 1);
        Set(b, S::mv_AlertA_Point, MATH_Vector{10.0f, 5.0f, 0.0f});
        Set(b, S::mi_Nav_CellLeft, blocked ? 0x20 : 0);
        std::int32_t action = -1;
        S::fni_Slot_MoveAction(RefOf(boss), &action, 0);
        EXPECT_EQ(action, blocked ? 5 : 30);
        // The alert starts at 1: a step taken moves it on to 2, while a blocked one clears it to
        // 0.
        EXPECT_EQ(Get(b, S::mi_Alert_State), blocked ? 0 : 2) << "a step taken is not chosen again";
    }
}

TEST_F(SivrenaMovementTest, TheReachTestNeedsASeenTargetInFrontAndClose)
{
    const struct
    {
        const char* what;
        float x;
        bool seen;
        MATH_Vector sight;
        bool yes;
    } rows[] = {
        {"in front, seen, within 2.5", 2.0f, true, {-1.0f, 0.0f, 0.0f}, true},
        {"not seen", 2.0f, false, {-1.0f, 0.0f, 0.0f}, false},
        {"beyond the reach", 3.0f, true, {-1.0f, 0.0f, 0.0f}, false},
        {"facing away", 2.0f, true, {1.0f, 0.0f, 0.0f}, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        OBJ_GameObject* boss = OnlineBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mo_Target, kMainActor);
        // The navigation variables are written directly with no update after them, so the distance
        // and facing tested are exactly the row's.
        Set(b, S::mv_Nav_Position, MATH_Vector{row.x, 0.0f, 0.0f});
        Set(b, S::mv_Target_Position, MATH_Vector{});
        Set(b, S::mv_Target_DirXY, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, S::mv_Nav_Sight, row.sight);
        Set(b, S::mi_LOS_Seen, row.seen ? 1 : 0);
        // The reach is held squared: 2.5 * 2.5 = 6.25. A target 2 units off gives 4 and is within
        // it; one 3 units off gives 9 and is not.
        Set(b, S::mf_Reach2652, 6.25f);
        std::int32_t yes = -1;
        S::fnb_Attack_InReach(RefOf(boss), &yes);
        EXPECT_EQ(yes, row.yes ? 1 : 0);
        // The combat manager asks the same through its can-attack query.
        std::int32_t asked = -1;
        fni_ActorInfo_CanAttack(manager, &asked, RefOf(boss));
        // Compared with the direct answer and not with the row, so the two ways of asking must
        // agree even where the row's own check has failed.
        EXPECT_EQ(asked, yes);
    }
}

class SivrenaSweepTest : public SivrenaTest
{
protected:
    void SetUp() override
    {
        SivrenaTest::SetUp();
        // Victims and weapons add their zones to World(), so the test world is put to use before
        // any object is made.
        UseTestWorld();
        boss = OnlineBoss();
        b = AI_InstanceOfObject(boss);
        // The boss at (4, 0.5) faces -x.
        Set(b, S::mv_Nav_Position, MATH_Vector{4.0f, 0.5f, 0.0f});
        Set(b, S::mv_Nav_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
    }
    // An object whose zone 2 the sweeps meet, of the user byte given.
    OBJ_GameObject* Victim(const MATH_Vector& at, std::int32_t userByte)
    {
        OBJ_GameObject* victim = Receiver();
        AI_Obj_SetPosition(victim, at);
        AddQueryableZones(victim, World(), 0.5f, 3, 1);
        AI_Col_SetZoneUserByte(victim, 2, userByte);
        return victim;
    }
    // A weapon in the slot whose blade (zone 3) runs a unit either side of the point along y.
    OBJ_GameObject* Weapon(std::int32_t slot, const MATH_Vector& through)
    {
        OBJ_GameObject* weapon = Plain();
        AI_Obj_SetPosition(weapon, through);
        AddQueryableZones(weapon, World(), 0.1f, 4, 0);
        // The box is relative to the weapon, so one placed at y = -0.5 has a blade from -1.5 to
        // 0.5.
        MakeZoneBox(weapon, 3, {-0.05f, -1.0f, -0.05f}, {0.05f, 1.0f, 0.05f});
        // A later weapon in the same slot replaces this reference, so a sweep of the boss's slots
        // no longer finds the earlier one there.
        SetAt(b, S::mao_Attachment, slot, RefOf(weapon));
        SetAt(b, S::mai_FX_State, slot, 1);
        return weapon;
    }
    bool InHitList(OBJ_GameObject* object) const
    {
        // Looks through the whole list without stopping at an empty entry, so a hit is found
        // wherever it was stored.
        for (std::uint32_t i = 0; i < S::mao_Attack_Hits.count; ++i)
        {
            if (GetAt(b, S::mao_Attack_Hits, i) == RefOf(object))
            {
                return true;
            }
        }
        return false;
    }
    OBJ_GameObject* boss = nullptr;
    AI_Instance* b = nullptr;
};

TEST_F(SivrenaSweepTest, TheSweepHitsWhatLiesInFrontOrAllRoundInAWideSwingAndNeverTheUntouchable)
{
    // The boss stands at (4, 0.5) facing -x. The point (2.27, -0.5) is 1.73 ahead and 1 to the
    // side, which makes 30 degrees at a distance of 2, the same distance as straight ahead; only
    // the angle differs.
    const struct
    {
        const char* what;
        MATH_Vector at;
        std::int32_t userByte;
        bool wide;
        bool hit;
    } rows[] = {
        {"straight ahead", {2.0f, 0.5f, 0.0f}, 0, false, true},
        {"beside at 30 degrees", {2.27f, -0.5f, 0.0f}, 0, false, false},
        {"beside at 30 degrees in a wide swing", {2.27f, -0.5f, 0.0f}, 0, true, true},
        {"user byte 4", {2.0f, 0.5f, 0.0f}, 4, false, false},
        {"user byte 8", {2.0f, 0.5f, 0.0f}, 8, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // All rows share one boss, and an actor already in its list is not hurt again, so the list
        // is emptied before each sweep.
        for (std::uint32_t i = 0; i < S::mao_Attack_Hits.count; ++i)
        {
            SetAt(b, S::mao_Attack_Hits, i, kNoObject);
        }
        OBJ_GameObject* victim = Victim(row.at, row.userByte);
        // Placed one unit below the victim in y, so the blade's upper end comes to the victim's
        // centre and the blade meets it in every row. A miss is then due to the angle or the user
        // byte.
        Weapon(0, {row.at.x, row.at.y - 1.0f, 0.0f});
        // The two values differ in the bit 0x20, which makes the swing wide; 0x10 is set in both.
        kits.at(boss)->Play({{0, 0}, {0, static_cast<std::uint16_t>(row.wide ? 0x30 : 0x10)}}, 0);
        S::fn_SweepWeapons(RefOf(boss));
        EXPECT_EQ(InHitList(victim), row.hit);
        // Victims stay in the world after their row, so this one is moved far off, where the next
        // sweeps cannot meet it.
        AI_Obj_SetPosition(victim, {-10.0f, -10.0f, 0.0f});
    }
}

TEST_F(SivrenaSweepTest, AnActorTwoWeaponsCrossIsHitOnceAndABreakableTakesTheBreakingHurt)
{
    OBJ_GameObject* victim = Victim({2.0f, 0.5f, 0.0f}, 0);
    // This blade covers y from -1.5 to 0.5 and the next one 0.5 to 2.5, so both reach the victim's
    // centre.
    Weapon(0, {2.0f, -0.5f, 0.0f});
    Weapon(1, {2.0f, 1.5f, 0.0f});
    m_diagnostics.clear();
    S::fn_SweepWeapons(RefOf(boss));
    S::fn_SweepWeapons(RefOf(boss));
    EXPECT_TRUE(InHitList(victim));
    // The diagnostic line serves as the count of hurts. Two weapons swept twice give four chances,
    // and the hit list must let only the first through.
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string("Invalid Attack Direction")), 1)
        << "hurt once: two weapons, two frames";

    OBJ_GameObject* crate = Victim({1.0f, 0.5f, 0.0f}, 64);
    // The earlier victim is taken out of the way, so the one object found below can only be the
    // crate.
    AI_Obj_SetPosition(victim, {-10.0f, -10.0f, 0.0f});
    std::int32_t found = 0;
    S::fn_SweepWeapon(RefOf(boss), &found, RefOf(Weapon(2, {1.0f, -0.5f, 0.0f})), {});
    EXPECT_EQ(found, 1);
    // A breakable counts as found but is not entered in the hit list, unlike the victim above.
    EXPECT_FALSE(InHitList(crate));
    ASSERT_GT(AI_Msg_GetCount(crate), 0u);
    const AI_Message hurt = scripts::TakeNewest(crate);
    EXPECT_EQ(hurt.id, 1);
    EXPECT_FLOAT_EQ(hurt.f1, 9999.0f);
    // The variable still holds 1 from the crate, so reading 0 afterwards shows that the sweep
    // writes its result even when it meets nothing.
    S::fn_SweepWeapon(RefOf(boss), &found, RefOf(Weapon(3, {-9.0f, 9.0f, 0.0f})), {});
    EXPECT_EQ(found, 0) << "a blade that meets nothing";
}

} // namespace sivrena_movement_test
