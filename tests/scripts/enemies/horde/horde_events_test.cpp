// The Horde's event procedures: weapon hit windows open only during an attack (the body's always), close
// with their trails; slides take the target's direction during an attack; the kill and the hit points.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/horde/horde_events.h"

#include <gtest/gtest.h>

#include <array>

namespace horde_events_test
{
using namespace horde_fixture;

// Calls the Horde's event procedures directly on an engaged actor and reads the results back from
// its block, with no behaviour frame between call and check. In the hit slots 0 means no window, 1
// open and 2 closed, and a procedure may change only slots that hold a window. State or action
// decides how a request is taken, so the tests set these first. Several tests build on what their
// earlier calls left in the block, so the order of their steps matters.
class HordeEventsTest : public EngagedHordeTest
{
protected:
    // Slots 0 and 2 hold weapon windows (closed), the others none.
    void Windows(std::array<std::int32_t, 5> hit)
    {
        for (std::int32_t i = 0; i < 5; ++i)
        {
            // Trails start at 2 in slots without a window too, so a trail set there by mistake
            // shows.
            SetAt(b, H::mai_WeaponHit, i, hit[static_cast<std::size_t>(i)]);
            SetAt(b, H::mai_WeaponTrail, i, 2);
        }
    }
    std::array<std::int32_t, 5> Hits()
    {
        std::array<std::int32_t, 5> out{};
        for (std::int32_t i = 0; i < 5; ++i)
        {
            out[static_cast<std::size_t>(i)] = GetAt(b, H::mai_WeaponHit, i);
        }
        return out;
    }
};

TEST_F(HordeEventsTest, AWeaponWindowOpensOnlyDuringAnAttackAndTheBodysAlways)
{
    struct Case
    {
        std::int32_t state;
        // From 0 to 4 it names a slot, -1 stands for all the slots and 5 for the body; 7 names
        // nothing.
        std::int32_t index;
        std::array<std::int32_t, 5> expected;
        std::int32_t body;
    };
    // States 202 and 299 count as an attack, 53 and 300 do not. With state 202 and index -1, {2,
    // 0, 2, 0, 0} becomes {1, 0, 1, 0, 0}: the zeros stay. With state 53 and index 5 the weapons
    // stay closed, yet the body's window becomes 1.
    const Case cases[] = {
        {202, 0, {1, 0, 2, 0, 0}, 0}, {202, -1, {1, 0, 1, 0, 0}, 0}, {202, 1, {2, 0, 2, 0, 0}, 0},
        {202, 7, {2, 0, 2, 0, 0}, 0}, {53, 0, {2, 0, 2, 0, 0}, 0},   {53, 5, {2, 0, 2, 0, 0}, 1},
        {299, 2, {2, 0, 1, 0, 0}, 0}, {300, -1, {2, 0, 2, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " index " << c.index);
        // Closed again on each pass, or a window opened by one case would still be open in the
        // next.
        Windows({2, 0, 2, 0, 0});
        Set(b, H::mi_BodyHitWindow, 0);
        Set(b, H::mi_State, c.state);
        H::fni_HitWindow_Open(horde, c.index);
        EXPECT_EQ(Hits(), c.expected);
        EXPECT_EQ(Get(b, H::mi_BodyHitWindow), c.body);
    }
}

TEST_F(HordeEventsTest, ClosingAWindowFadesItsTrailAndAllOfThemHideTheWeapons)
{
    Windows({1, 0, 1, 0, 0});
    // Index -1 reaches only the slots that hold a window, here 0 and 2.
    H::fn_WeaponTrail_Set(horde, -1, 1);
    EXPECT_EQ(GetAt(b, H::mai_WeaponTrail, 0), 1);
    EXPECT_EQ(GetAt(b, H::mai_WeaponTrail, 1), 2) << "a slot without a window keeps its trail";
    H::fn_HitWindow_Close(horde, 2);
    EXPECT_EQ(Hits(), (std::array<std::int32_t, 5>{1, 0, 2, 0, 0}));
    EXPECT_EQ(GetAt(b, H::mai_WeaponTrail, 2), 2) << "its trail fades";
    EXPECT_EQ(GetAt(b, H::mai_WeaponTrail, 0), 1);
    H::fn_HitWindow_Close(horde, -1);
    EXPECT_EQ(Hits(), (std::array<std::int32_t, 5>{2, 0, 2, 0, 0}));
    H::fn_HitWindow_Close(horde, 9);
    EXPECT_EQ(Hits(), (std::array<std::int32_t, 5>{2, 0, 2, 0, 0})) << "an index past the slots names none";
}

TEST_F(HordeEventsTest, ASlideDuringAnAttackGoesTowardTheTargetAndFurtherWhenItFallsShort)
{
    // Forward and target direction are at right angles, so the pushed component tells which of
    // them was used.
    Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(b, H::mv_TargetDirXY, MATH_Vector{0.0f, -1.0f, 0.0f});
    // An acceleration asked for as 60 is stored as 20, while the 10 asked for further down is
    // stored unchanged.
    H::fn_Slide_Request(horde, 1, 2, 0.4f, 60.0f, 60.0f);
    EXPECT_EQ(Get(b, H::mv_Push_Dir).x, 1.0f) << "outside an attack along the forward";
    EXPECT_FLOAT_EQ(Get(b, H::mf_Push_Remaining), 0.4f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Push_Accel), 20.0f);
    EXPECT_EQ(Get(b, H::mi_Push_Kind), 2);
    AI_Act_SetAction(hordeObject, 80);
    Set(b, H::mo_Target, kMainActor);
    H::fn_Slide_Request(horde, 1, 2, 0.4f, 10.0f, 60.0f);
    EXPECT_EQ(Get(b, H::mv_Push_Dir).y, -1.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Push_Remaining), 0.6f) << "the main actor stands beyond the attack's reach";
    EXPECT_FLOAT_EQ(Get(b, H::mf_Push_Accel), 10.0f);
    H::Reaction_Slide(horde, 1, 1, {}, 1.0f, 5.0f, 5.0f);
    EXPECT_EQ(Get(b, H::mo_Push_Toward), kMainActor);
    // Read after the reaction's slide, so that the comparison covers the zero-length request
    // alone.
    const float before = Get(b, H::mf_Push_Remaining);
    H::fn_Slide_Request(horde, 1, 1, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Get(b, H::mf_Push_Remaining), before) << "no slide of length 0";
}

TEST_F(HordeEventsTest, TheKillLeavesNoHitPointsAndOnlyThePelvisMarksTheActorRemoved)
{
    OBJ_GameObject* killer = Plain();
    // No pelvis has been given by the test yet, so the actor ends at 0 hit points but is not
    // marked removed, and the second kill still takes effect.
    H::fn_Kill(horde, RefOf(killer));
    EXPECT_EQ(Get(b, H::mi_HitPoints), 0);
    EXPECT_EQ(Get(b, H::mf_HitPointsRatio), 0.0f);
    EXPECT_EQ(Get(b, H::mi_Removed), 0);
    Set(b, H::mo_Pelvis, RefOf(killer));
    H::fn_Kill(horde, RefOf(killer));
    EXPECT_EQ(Get(b, H::mi_Removed), 1);
    // A ratio of 0.25 for 5 points puts the full amount at 20. The 5 points also give the last
    // kill something it must leave alone.
    H::fn_HitPoints_Set(horde, 5);
    EXPECT_FLOAT_EQ(Get(b, H::mf_HitPointsRatio), 0.25f);
    H::fn_Kill(horde, RefOf(killer));
    EXPECT_EQ(Get(b, H::mi_HitPoints), 5) << "a removed actor is killed once";
}

TEST_F(HordeEventsTest, BumpAndAvoidPointsWaitWhileTheirStepIsUnderWay)
{
    H::fn_Avoid_SetPoint(horde, {1.0f, 2.0f, 0.0f});
    EXPECT_EQ(Get(b, H::mi_Avoid_State), 1);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Avoid_Timer), 4.0f);
    // In state 1 a point is set but its step has not begun; state 2 is the step under way, when a
    // new point is refused and x stays 1.
    Set(b, H::mi_Avoid_State, 2);
    H::fn_Avoid_SetPoint(horde, {5.0f, 5.0f, 0.0f});
    EXPECT_EQ(Get(b, H::mv_Avoid_Point).x, 1.0f);
    Set(b, H::mi_Bump_State, 2);
    H::fn_Bump_SetPoint(horde, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(Get(b, H::mi_Bump_State), 2);
    Set(b, H::mi_Bump_State, 0);
    H::fn_Bump_SetPoint(horde, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(Get(b, H::mi_Bump_State), 1);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Bump_Timer), 2.5f);
}

} // namespace horde_events_test
