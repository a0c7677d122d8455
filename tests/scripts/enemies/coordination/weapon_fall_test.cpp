/*
 * These tests follow a weapon's fall from its anchor, from the request to where it ends. Hanging
 * builds the weapon, fn_Fall_Start answers whether a fall was accepted and only requests it, and
 * the next Frame lets the behaviour on track 2 act on the request. The outcomes are a finished
 * fall, a refusal, and a stop that parks the weapon.
 */
#include "tests/scripts/enemies/coordination/weapon_fixture.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"

#include <gtest/gtest.h>

using namespace scripts;
using weapon_fixture::WeaponTest;

namespace weapon_fall_test
{
using namespace scripts::Weapon;
// Goes in as the actor's identity; the same set-up with identity 0 ends parked instead of falling.
constexpr std::uint32_t kMayFloat = 0x2000000;

class WeaponFallTest : public WeaponTest
{
protected:
    // A weapon hanging from an anchor whose event tracks have all stopped, allowed to fall.
    OBJ_GameObject* Hanging(std::uint32_t identity, ObjRef anchor)
    {
        OBJ_GameObject* weapon = Actor(kModel, false, identity);
        // Anchor and permission are set before the events, which judge them: with no anchor,
        // mi_CanFall reads 0 afterwards.
        Set(Of(weapon), mo_Anchor, anchor);
        Set(Of(weapon), mi_CanFall, 1);
        AI_RaiseEvent(weapon, kEventInit);
        AI_RaiseEvent(weapon, kEventStart);
        // The tilted sight has a flat part of (0.6, 0, 0), which normalises to the (1, 0, 0)
        // expected after landing.
        AI_Obj_SetSightAndUp(weapon, {0.6f, 0.0f, -0.8f}, {0.8f, 0.0f, 0.6f});
        return weapon;
    }
    bool OnTrack2(OBJ_GameObject* weapon, AI_Function* function)
    {
        // The track query names no object, so the Procedure has to be in scope to make it ask
        // about this weapon.
        Procedure frame(RefOf(weapon));
        return AI_Flow_IsTrackFunction(2, function) != 0;
    }
};

// Requested, falling and settling are handled in one run when the anchor's tracks have stopped; the weapon
// ends upright along its flattened sight, on the ground behaviour.
TEST_F(WeaponFallTest, AFallRunsItsStatesInOneFrameAndEndsOnTheGround)
{
    OBJ_GameObject* weapon = Hanging(kMayFloat, RefOf(Plain()));
    std::int32_t started = 0;
    fn_Fall_Start(RefOf(weapon), &started);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Get(Of(weapon), mi_State), kFallRequested);
    EXPECT_TRUE(OnTrack2(weapon, FloatAndFallFunction()));
    Frame();
    EXPECT_EQ(Get(Of(weapon), mi_State), kIdle);
    EXPECT_EQ(Get(Of(weapon), mi_FallStarted), 1);
    EXPECT_TRUE(OnTrack2(weapon, OnGroundFunction()));
    MATH_Vector sight{};
    AI_Obj_GetSight(weapon, &sight);
    EXPECT_NEAR(sight.x, 1.0f, 1e-4f);
    EXPECT_NEAR(sight.z, 0.0f, 1e-4f);
}

TEST_F(WeaponFallTest, WithoutAnAnchorTheWeaponRefusesToFall)
{
    OBJ_GameObject* weapon = Hanging(kMayFloat, kNoObject);
    EXPECT_EQ(Get(Of(weapon), mi_CanFall), 0);
    // Starts at 1 so that the 0 read afterwards proves the refusal was written.
    std::int32_t started = 1;
    fn_Fall_Start(RefOf(weapon), &started);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(Get(Of(weapon), mi_State), kIdle);
}

TEST_F(WeaponFallTest, AWeaponThatMayNotFloatStopsTheBehaviourAndParks)
{
    OBJ_GameObject* weapon = Hanging(0, RefOf(Plain()));
    std::int32_t started = 0;
    fn_Fall_Start(RefOf(weapon), &started);
    // Still clear after the request, so the parking below is the work of the frame.
    EXPECT_EQ(AI_Obj_TestExtendedBits(weapon, kParkedFlag), 0);
    Frame();
    EXPECT_EQ(Get(Of(weapon), mi_State), kFallRequested);
    EXPECT_FALSE(OnTrack2(weapon, FloatAndFallFunction()));
    EXPECT_NE(AI_Obj_TestExtendedBits(weapon, kParkedFlag), 0);
}

} // namespace weapon_fall_test
