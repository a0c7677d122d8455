// The Horde's turn controller and line of sight: the step grows to at most 0.785398 and decays at once
// without a turn allowed, a rotation past the look direction snaps onto it, a displacement holds the
// facing; one ray per shared countdown, and a visible target stays so for its validity.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vecangle.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_turn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace horde_turn_test
{
using namespace horde_fixture;
constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};

MATH_Vector Heading(float angle)
{
    return {std::cos(angle), std::sin(angle), 0.0f};
}

class HordeTurnTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        EngagedHordeTest::SetUp();
        Set(b, H::mo_Target, kNoObject);
        AI_Act_SetAction(hordeObject, 1);
    }
    // Facing +x and looking at the angle, with the step, the turn allowed or not.
    void Facing(float lookAngle, float step, std::int32_t allowed)
    {
        AI_Obj_SetSightAndUp(hordeObject, {1.0f, 0.0f, 0.0f}, kUp);
        Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(b, H::mv_LookDir, Heading(lookAngle));
        Set(b, H::mf_Turn_Speed, step);
        Set(b, H::mi_TurnAllowed, allowed);
        Set(b, H::mf_TurnTimer, 0.0f);
        Set(b, H::mf_Push_Duration, 0.0f);
    }
    float FacingAngle()
    {
        const MATH_Vector f = Get(b, H::mv_Forward);
        return std::atan2(f.y, f.x);
    }
};

TEST_F(HordeTurnTest, TheStepTurnsTowardTheLookDirectionWithinItsLimitAndSnapsOntoIt)
{
    struct Case
    {
        float look;
        float step;
        std::int32_t allowed;
        float facing;    // the angle faced after one update
        float stepAfter; // the step after it (-1: grown, not checked exactly)
    };
    const Case cases[] = {
        {0.0f, 0.3f, 1, 0.0f, 0.0f},           // faces it already: the step is 0 at once
        {1.5f, 0.785398f, 1, 0.785398f, -1},   // the step stays at its limit
        {-1.5f, 0.785398f, 1, -0.785398f, -1}, // either way
        {0.1f, 0.5f, 1, 0.1f, -1},             // past the look direction: snapped onto it
        {1.5f, 0.5f, 0, 0.0f, 0.0f},           // no turn allowed: 90 a second decays it at once
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.look);
        Facing(c.look, c.step, c.allowed);
        H::fn_Turn_Update(horde);
        EXPECT_NEAR(FacingAngle(), c.facing, 1e-4f);
        if (c.stepAfter >= 0.0f)
        {
            EXPECT_FLOAT_EQ(Get(b, H::mf_Turn_Speed), c.stepAfter);
        }
        else
        {
            EXPECT_LE(Get(b, H::mf_Turn_Speed), 0.785398f);
        }
        MATH_Vector sight{};
        AI_Obj_GetSight(hordeObject, &sight);
        EXPECT_NEAR(std::atan2(sight.y, sight.x), c.facing, 1e-4f) << "the object faces it too";
    }
}

TEST_F(HordeTurnTest, ADisplacementHoldsTheFacingUnlessTheActorAttacks)
{
    Facing(1.0f, 0.5f, 1);
    Set(b, H::mf_Push_Duration, 0.4f);
    H::fn_Turn_Update(horde);
    EXPECT_FLOAT_EQ(FacingAngle(), 0.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Turn_Speed), 0.5f) << "the controller stopped before the step";
    AI_Act_SetAction(hordeObject, 70);
    H::fn_Turn_Update(horde);
    EXPECT_NEAR(FacingAngle(), 0.5f + 0.0f, 0.05f) << "an attack turns through a displacement";
}

TEST_F(HordeTurnTest, OneRayPerSharedCountdownAndAVisibleTargetStaysSoForItsValidity)
{
    Set(b, H::mo_Target, RefOf(Puppet()));
    Set(b, H::mv_ToTarget, MATH_Vector{-4.0f, -0.5f, 0.0f});
    Set(b, H::mi_Surface, 1);
    H::fn_LOS_Reset(horde);
    EXPECT_FLOAT_EQ(Get(b, H::mf_LOS_SinceRequest), 10.0f);
    Set(Self(), mf_Countdown, 0.0f);
    H::fn_LOS_Update(horde);
    EXPECT_EQ(Get(b, H::mb_TargetVisible), 1) << "nothing in the way";
    EXPECT_FLOAT_EQ(Get(b, H::mf_LOS_Cooldown), 1.5f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_LOS_Validity), 2.0f);
    EXPECT_EQ(Get(b, H::mi_LOS_Requested), 0);
    // A second request within the countdown waits.
    Set(b, H::mf_LOS_Cooldown, 0.0f);
    m_diagnostics.clear();
    H::fn_LOS_Request(horde);
    EXPECT_EQ(m_diagnostics.size(), 1u) << "too soon after the last request";
    H::fn_LOS_Update(horde);
    EXPECT_EQ(Get(b, H::mi_LOS_Requested), 1) << "the countdown runs: no ray this time";
    // With no ray, the validity running out hides the target.
    Set(b, H::mi_LOS_Requested, 0);
    Set(b, H::mf_LOS_Cooldown, 5.0f);
    Set(b, H::mf_LOS_Validity, 0.0f);
    H::fn_LOS_Update(horde);
    EXPECT_EQ(Get(b, H::mb_TargetVisible), 0);
    EXPECT_FLOAT_EQ(Get(b, H::mf_LOS_Validity), 2.0f);
}

TEST_F(HordeTurnTest, TheActionHistoryKeepsTheLast30AndPushesANewActionOrAForcedOne)
{
    H::fn_ActionHistory_Push(horde, 40, 0);
    H::fn_ActionHistory_Push(horde, 40, 0);
    EXPECT_EQ(GetAt(b, H::mai_ActionHistory, 29), 40);
    EXPECT_NE(GetAt(b, H::mai_ActionHistory, 28), 40) << "the same action is pushed once";
    H::fn_ActionHistory_Push(horde, 40, 1);
    EXPECT_EQ(GetAt(b, H::mai_ActionHistory, 28), 40) << "unless forced";
    for (std::int32_t a = 100; a < 130; ++a)
    {
        H::fn_ActionHistory_Push(horde, a, 0);
    }
    EXPECT_EQ(GetAt(b, H::mai_ActionHistory, 0), 100);
    EXPECT_EQ(GetAt(b, H::mai_ActionHistory, 29), 129);
    std::int32_t yes = 0;
    for (const auto& [action, attack] : {std::pair{64, 1}, std::pair{66, 0}, std::pair{91, 1}, std::pair{92, 0}})
    {
        H::fni_Action_IsAttack(horde, &yes, action);
        EXPECT_EQ(yes, attack) << action;
    }
}

TEST_F(HordeTurnTest, TheInstantTurnFacesTheObjectLinesUpOrBlendsAndTurnsTheAttackShiftWithTheBody)
{
    struct Case
    {
        MATH_Vector object;
        float blend;
        std::int32_t keepSide;
        float facing; // the angle faced afterwards
        const char* why;
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 0.0f}, 1.0f, 0, 3.14159265f, "behind: it faces the object"},
        {{0.0f, 0.5f, 0.0f}, 1.0f, 1, 0.0f, "behind, keeping its side: it lines up facing away"},
        {{4.0f, 4.5f, 0.0f}, 0.5f, 0, 0.785398f, "to the left, half blended: half the quarter turn"},
        {{4.0f, 0.5f, 5.0f}, 1.0f, 0, 0.0f, "straight above: the sight stays"},
        {{4.0f, 0.5f + 1e-7f, 0.0f}, 1.0f, 0, 0.0f, "within the tolerance of straight above: the sight stays"},
    };
    OBJ_GameObject* other = Plain();
    for (const Case& c : cases)
    {
        AI_Obj_SetPosition(hordeObject, {4.0f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(hordeObject, {1.0f, 0.0f, 0.0f}, kUp);
        H::fn_Self_Refresh(horde);
        Set(b, H::mv_AttackShift, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(b, H::mf_Turn_Speed, 0.5f);
        AI_Obj_SetPosition(other, c.object);
        H::fn_Sight_Set(horde, RefOf(other), c.blend, c.keepSide);
        EXPECT_NEAR(std::remainder(FacingAngle() - c.facing, 6.2831853f), 0.0f, 1e-4f) << c.why;
        EXPECT_FLOAT_EQ(Get(b, H::mf_Turn_Speed), 0.0f) << c.why;
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(hordeObject, &speed);
        EXPECT_NEAR(speed.x, std::cos(c.facing), 1e-4f) << c.why << ": the shift ahead stays ahead";
        EXPECT_NEAR(speed.y, std::sin(c.facing), 1e-4f) << c.why;
    }
}

} // namespace horde_turn_test
