// The attack launched off a wall in the fight scene's own world, the player facing +y: nothing without a
// wall within 2.0, the side and the jump direction by the angle, the refused surfaces, and the clear-way
// test with its two side rays.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_states.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_wallattack_test
{
class TalvanWallAttackTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        UseTestWorld();
        RealFrame(1.0f);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    // A block whose near face, facing the player, lies at y = near; the material id gives its surface
    // flags (the id << 8).
    OBJ_GameObject* Block(float nearY, float minX = -2.0f, float maxX = 2.0f, std::uint32_t material = 0)
    {
        COL_Element* element = MakeBoxElement({minX, nearY, -1.0f}, {maxX, nearY + 1.0f, 3.0f}, material);
        if (material != 0)
        {
            AttachTable(element, {material});
        }
        return AddCollisionObject(WOR_CurrentWorld, {element}, Placement({0.0f, 0.0f, 0.0f}), 50.0f);
    }
    std::int32_t Try(float angle, std::int32_t kind = 2)
    {
        std::int32_t started = -1;
        Talvan::fn_TryWallAttack(m_ref, &started, kind, angle, 0, 1);
        return started;
    }
};

TEST_F(TalvanWallAttackTest, NothingWithoutAWallWithinTwo)
{
    Block(2.5f);
    EXPECT_EQ(Try(0.0f), 0);
    EXPECT_NE(Get(m_instance, Talvan::mi_State), Talvan::state::TriggeredAttack);
}

TEST_F(TalvanWallAttackTest, TheAngleGivesTheSideAndTurnsTheJump)
{
    struct Case
    {
        const char* what;
        float angle;
        std::int32_t side;
        float sightY; // of the player after the start: along the fan's first ray, 6 degrees off
    };
    // The fan turned by the angle finds the wall at +y: ahead for 0, behind for pi.
    const Case cases[] = {
        {"ahead", 0.0f, 0, 0.994522f},
        {"the button's angle: behind, reversed", -3.141593f, 1, -0.994522f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mi_State, 0);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        const float turn = c.angle == 0.0f ? 1.0f : -1.0f;
        AI_Obj_SetUpAndSight(m_player, {0.0f, turn, 0.0f}, {0.0f, 0.0f, 1.0f});
        RealFrame(1.0f);
        Block(1.2f);
        EXPECT_EQ(Try(c.angle, 2), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::TriggeredAttack);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2201);
        EXPECT_EQ(Get(m_instance, Talvan::mi_GrabAttackKind), 2);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabQuarter"), c.side);
        EXPECT_NEAR(Sight().y, c.sightY, 1e-4f);
        WOR_CurrentWorld->reportCount = 0;
    }
}

TEST_F(TalvanWallAttackTest, ARefusedSurfaceIsNeverUsed)
{
    Block(1.2f, -2.0f, 2.0f, 2); // flags 0x200
    EXPECT_EQ(Try(0.0f), 0);
}

TEST_F(TalvanWallAttackTest, TheClearWayFailsWhenASideRayMeetsAThirdObject)
{
    OBJ_GameObject* wall = Block(1.5f);
    const MATH_Vector start{0.0f, 0.0f, 0.9f};
    const MATH_Vector offset{0.0f, 1.5f, 0.0f};
    std::int32_t clear = -1;
    Talvan::fn_IsLineClearToObject(m_ref, &clear, start, offset, RefOf(wall), 0.5f);
    EXPECT_EQ(clear, 1) << "only the allowed wall";
    Block(0.7f, 0.4f, 0.6f); // a post in the path of the ray 0.5 to one side
    Talvan::fn_IsLineClearToObject(m_ref, &clear, start, offset, RefOf(wall), 0.0f);
    EXPECT_EQ(clear, 1) << "the centre ray alone passes beside it";
    Talvan::fn_IsLineClearToObject(m_ref, &clear, start, offset, RefOf(wall), 0.5f);
    EXPECT_EQ(clear, 0);
}

} // namespace talvan_wallattack_test
