// The throws of the held enemy: the direction by the stick (front or back, the open intervals snapped), the
// four codes with their sub-states and actions, the enemy told; and the turn about the midpoint in equal
// steps that ends exactly at its angle. The player looks along +x, the held enemy 1.25 in front of him
// looks along +y.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_grab.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_grabprojection_test
{
constexpr float kPi = 3.14159265f;
const MATH_Vector kUp{0.0f, 0.0f, 1.0f};

class TalvanGrabProjectionTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        // The sight is turned before the enemy is made, because he is placed ahead along it. His
        // own sight at right angles tells an angle measured from him from one measured from the
        // player.
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, kUp);
        m_enemy = Enemy(1.25f);
        AI_Obj_SetSightAndUp(m_enemy, {0.0f, 1.0f, 0.0f}, kUp);
        Set(m_instance, Talvan::mo_GrabTarget, RefOf(m_enemy));
        Set(m_instance, Talvan::mi_SubState, 2604);
        Stick(std::nullopt);
    }
    // The stick pushed toward the world direction, or released.
    void Stick(std::optional<MATH_Vector> direction)
    {
        setVar<float>(m_player, "mf_StickStrength", direction ? 1.0f : 0.0f);
        setVar<std::int32_t>(m_player, "mb_StickDirHeld", direction ? 1 : 0);
        setVar<MATH_Vector>(m_player, "mv_StickWorldDir", direction.value_or(MATH_Vector{}));
    }
    std::int32_t Project(std::int32_t fromGrab)
    {
        std::int32_t done = 0;
        Talvan::fni_Grab_Projection(m_ref, &done, fromGrab);
        return done;
    }
    std::int32_t Code() { return var<std::int32_t>(m_player, "mi_ProjectionCode"); }
    float Angle() { return var<float>(m_player, "mf_ProjectionAngle"); }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    OBJ_GameObject* m_enemy = nullptr;
};

// The angle opens from +y toward +x: 0 gives {0, 1, 0}, and a quarter turn gives {1, 0, 0}, which
// is the player's own sight.
MATH_Vector AtAngleFromEnemySight(float angle)
{
    // The enemy looks along +y; the signed angle is measured from the stick to that sight.
    return {std::sin(angle), std::cos(angle), 0.0f};
}

TEST_F(TalvanGrabProjectionTest, TheStickChoosesTheThrowAndItsAngle)
{
    // Codes 21 and 22 throw backward and forward from the grab, 28 and 29 from the shield. Between
    // 45 and 90 degrees the angle becomes 45, between 90 and 135 it becomes 135. A backward throw
    // then stores what is left to the half turn: 120 degrees becomes 135 and is stored as 45, 160
    // is kept and stored as 20, 90 stays 90. A released stick throws backward with angle 0.
    const struct
    {
        const char* what;
        std::int32_t fromGrab;
        std::optional<MATH_Vector> stick;
        std::int32_t code, subState, action;
        float angle; // its size: the sign is the maths natives'
    } cases[] = {
        {"released, from the grab: backward, no turn", 1, std::nullopt, 21, 2608, 820, 0.0f},
        {"released, from the shield: backward, no turn", 0, std::nullopt, 28, 2650, 835, 0.0f},
        {"along the enemy's sight: forward", 1, AtAngleFromEnemySight(0.0f), 22, 2609, 819, 0.0f},
        {"60 degrees snaps to 45", 0, AtAngleFromEnemySight(1.0471976f), 29, 2651, 834, kPi / 4.0f},
        {"exactly 90 degrees is kept (backward)", 1, MATH_Vector{1.0f, 0.0f, 0.0f}, 21, 2608, 820, kPi / 2.0f},
        {"120 degrees snaps to 135, then the half turn", 0, AtAngleFromEnemySight(2.0943951f), 28, 2650, 835,
         kPi / 4.0f},
        {"beyond 135 is kept, then the half turn", 1, AtAngleFromEnemySight(2.7925268f), 21, 2608, 820,
         kPi - 2.7925268f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        talvan_fight::g_heard.clear();
        // The case before leaves the sub-state of a running throw, in which a new one is not
        // taken, so it goes back to 2604 for the grab or 2612 for the shield.
        Set(m_instance, Talvan::mi_SubState, c.fromGrab ? 2604 : 2612);
        Stick(c.stick);
        EXPECT_EQ(Project(c.fromGrab), 1);
        EXPECT_EQ(Code(), c.code);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.subState);
        EXPECT_EQ(Action(), c.action);
        if (c.angle == 0.0f)
        {
            EXPECT_EQ(Angle(), 0.0f);
        }
        else
        {
            EXPECT_NEAR(std::fabs(Angle()), c.angle, 1e-5f);
        }
        EXPECT_EQ(var<float>(m_player, "mf_ProjectionTurned"), 0.0f);
        // Stops here on an empty list, since the next line reads the last message heard. The id
        // carries the throw's code, and i2 the player's action.
        ASSERT_EQ(IdsHeardBy(m_enemy), std::vector<std::int32_t>{0x100000 + c.code});
        const AI_Message& told = talvan_fight::g_heard.back().message;
        EXPECT_EQ(told.i2, c.action);
        EXPECT_FLOAT_EQ(told.vec1.x, 1.0f) << "the player's sight";
        EXPECT_FLOAT_EQ(told.vec2.x, Position().x + 1.25f) << "the enemy's position";
    }
}

TEST_F(TalvanGrabProjectionTest, AThrowAskedWhileOneRunsChangesNothing)
{
    Stick(AtAngleFromEnemySight(0.5f));
    Project(1);
    const float angle = Angle();
    talvan_fight::g_heard.clear();
    // Were it taken, this request would give code 28 and angle 0, so unchanged values show that it
    // was ignored, though the call still returns 1.
    Stick(std::nullopt);
    EXPECT_EQ(Project(0), 1);
    EXPECT_EQ(Code(), 22);
    EXPECT_EQ(Angle(), angle);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2609);
    EXPECT_TRUE(IdsHeardBy(m_enemy).empty());
}

TEST_F(TalvanGrabProjectionTest, TheTurnWaitsForFrameThreeOfAGrabThrowAndEndsExactlyAtItsAngle)
{
    Stick(AtAngleFromEnemySight(0.5f));
    Project(1);
    ASSERT_EQ(Code(), 22);
    const float angle = Angle();
    m_kit->Play({{0, 0}}, 0);
    m_kit->PlayTrack(100, 2.0f);
    Talvan::fn_Grab_ProjectionTurn(m_ref);
    EXPECT_EQ(var<float>(m_player, "mf_ProjectionTurned"), 0.0f) << "not before frame 3";
    EXPECT_FLOAT_EQ(Sight().x, 1.0f);

    // Now past frame 3, each call makes one step, a fifth of the angle: 0.5 / 5 = 0.1 radians.
    AI_Ani_SetFrame(m_player, 0, 4.0f, 0);
    for (int step = 1; step <= 5; ++step)
    {
        SCOPED_TRACE(step);
        talvan_fight::g_heard.clear();
        // Taken before the call and afresh for each step, because the turn moves the player. The
        // first half distance is 1.25 / 2 = 0.625.
        const MATH_Vector enemy = PositionOf(RefOf(m_enemy));
        const MATH_Vector midpoint = COL_Mul(COL_Add(Position(), enemy), 0.5f);
        const float half = COL_Length(COL_Sub(enemy, Position())) * 0.5f;
        Talvan::fn_Grab_ProjectionTurn(m_ref);
        EXPECT_EQ(Code(), step < 5 ? 22 : 0);
        EXPECT_NEAR(COL_Length(COL_Sub(Position(), midpoint)), half, 1e-4f) << "turned about the midpoint";
        // The product of the sight with the way to the midpoint reaches the full half distance
        // only when both point the same way.
        EXPECT_NEAR(COL_Dot(Sight(), COL_Sub(midpoint, Position())), half, 1e-4f) << "and facing it";
        ASSERT_EQ(IdsHeardBy(m_enemy), std::vector<std::int32_t>{0x100000 + 39});
    }
    // Compared exactly: five rounded fifths need not add up to the angle, so the last step has to
    // land on it.
    EXPECT_EQ(var<float>(m_player, "mf_ProjectionTurned"), angle);
}

TEST_F(TalvanGrabProjectionTest, AForwardThrowFromTheShieldTurnsInEightSteps)
{
    Set(m_instance, Talvan::mi_SubState, 2612);
    Stick(AtAngleFromEnemySight(0.5f));
    Project(0);
    ASSERT_EQ(Code(), 29);
    m_kit->Play({{0, 0}}, 0);
    int steps = 0;
    // The bound of 20 ends the test with a failure if the code is not cleared. Eight steps make
    // 0.5 / 8 = 0.0625 radians each.
    while (Code() != 0 && steps < 20)
    {
        Talvan::fn_Grab_ProjectionTurn(m_ref);
        ++steps;
    }
    EXPECT_EQ(steps, 8);
}

TEST_F(TalvanGrabProjectionTest, WithoutAHeldEnemyTheTurnEndsAtOnce)
{
    Stick(AtAngleFromEnemySight(0.5f));
    Project(1);
    // The enemy is lost after the throw has begun, so the turn has a code and an angle but no
    // midpoint; it must clear the code and leave the player in place.
    Set(m_instance, Talvan::mo_GrabTarget, kNoObject);
    const MATH_Vector before = Position();
    Talvan::fn_Grab_ProjectionTurn(m_ref);
    EXPECT_EQ(Code(), 0);
    EXPECT_FLOAT_EQ(Position().x, before.x);
}

} // namespace talvan_grabprojection_test
