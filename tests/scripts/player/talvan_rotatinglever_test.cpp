// The player at a turnable lever: the stick forward or back turns it where the lever allows, anything else
// plays the idle at the lever, and button 5 let go ends the push and pull at once. The lever at the origin
// looks along +y; the player stands on its arm looking along +x.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/lever.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_rotatinglever_test
{
const MATH_Vector kUp{0.0f, 0.0f, 1.0f};

class TalvanRotatingLeverTest : public TalvanFightTest
{
protected:
    TalvanRotatingLeverTest() { m_otherModels.push_back(&IO_RotatingLever::kModel); }
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        m_lever = Actor(IO_RotatingLever::kModel, false);
        AI_Obj_SetSightAndUp(m_lever, {0.0f, 1.0f, 0.0f}, kUp);
        AI_Obj_SetPosition(m_player, {-0.6f, 1.2f, 0.0f});
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, kUp);
        Set(m_instance, Talvan::mo_HangObject, RefOf(m_lever));
        setVar<float>(m_player, "mf_PushPullDistance", 1.2f);
        setVar<std::int32_t>(m_player, "mi_PushPullMove", -1);
        Set(m_instance, Talvan::mi_PadIndex, 0);
    }
    void Frame(std::int32_t quadrant, bool button5 = true)
    {
        Set(m_instance, Talvan::mi_StickQuadrant, quadrant);
        PlayInput({InputFrame{.buttons = button5 ? 1u << 5 : 0u}});
        RealFrame();
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        Talvan::bhv_RotatingLever();
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    OBJ_GameObject* m_lever = nullptr;
};

TEST_F(TalvanRotatingLeverTest, TheStickTurnsTheLeverWhereItMayTurnAndOtherwisePlaysTheIdle)
{
    const struct
    {
        const char* what;
        std::int32_t flags, quadrant, action;
    } cases[] = {
        {"forward pushes", 0, 1, 294},
        {"back pulls", 0, 2, 295},
        {"sideways turns nothing", 0, 3, 293},
        {"released turns nothing", 0, 0, 293},
        {"forward against the upper limit", objects::lever::kAtMax, 1, 293},
        {"back away from the upper limit", objects::lever::kAtMax, 2, 295},
        {"a locked lever", objects::lever::kLocked, 1, 293},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVar<std::int32_t>(m_lever, "mi_Flags", c.flags);
        Talvan::fn_SetAction(m_ref, 100);
        Frame(c.quadrant);
        EXPECT_EQ(Action(), c.action);
        EXPECT_NEAR(COL_Length(Position()), std::sqrt(1.2f * 1.2f + 0.6f * 0.6f), 1e-4f) << "kept on the arm";
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_PushPullMove"), -1) << "a lever of the light kind";
    }
}

TEST_F(TalvanRotatingLeverTest, AHeavyLeverKeepsTheMoveForItsTurning)
{
    setVar<std::int32_t>(m_lever, "mi_LeverType", 1);
    Frame(2);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_PushPullMove"), 5);
    Frame(1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_PushPullMove"), 4);
}

TEST_F(TalvanRotatingLeverTest, LettingGoOfButtonFiveEndsThePushAndPullAtOnce)
{
    // The player holds the lever as a handle, the kind the rotating lever's release stops.
    setVar<std::int32_t>(m_player, "mi_PushPullType", 2);
    Frame(1);
    ASSERT_EQ(Action(), 294);
    Frame(1, false);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject) << "the lever is let go";
    EXPECT_NE(Action(), 294);
}

} // namespace talvan_rotatinglever_test
