// The climb onto an obstacle in the probe room: the height classes of the edge ahead, the edge's ends,
// the climb window and the object kind that is never climbed.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_climbonto_test
{
// Sets one edge across the player's way, makes one climb attempt and reads the result with the
// state it leaves. Try forces sub-state 1032 before each attempt, so a refusal still shows 1032
// and a climb shows 1034. The climb timer is armed apart from the obstacle and must be armed
// before Try, because a stopped or elapsed window refuses an edge that could otherwise be climbed.
constexpr std::int32_t kMask = 0x40103;

class TalvanClimbOntoTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        RealFrame(4.0f);
        Talvan::fn_SetState(m_ref, 4);
    }
    // An edge across the way 0.5 ahead at the height, from x = -from to x = to, facing the player.
    void Obstacle(float height, float from = 2.0f, float to = 2.0f)
    {
        NewRoom();
        AddEdges({Edge({-from, 0.5f, height}, {to, 0.5f, height}, {0.0f, -1.0f, 0.0f}, 0x1)});
    }
    std::int32_t Try()
    {
        Talvan::fn_SetPlayerState(m_ref, 1032);
        // Starts at -1, which no case expects, so a call that leaves the result unwritten fails
        // the test.
        std::int32_t out = -1;
        Talvan::fn_TryClimbOnto(m_ref, &out, kMask, {0.0f, 2.0f, 0.0f});
        return out;
    }
};

TEST_F(TalvanClimbOntoTest, OnlyEdgesBetweenSeventyCentimetresAndTwoAndAHalfMetresAreClimbed)
{
    // 0.7 refused against 0.71 climbed shows that the lower limit itself is excluded; 2.45 and 2.6
    // only bracket the upper one.
    const struct
    {
        float height;
        std::int32_t climbs;
    } cases[] = {{0.7f, 0}, {0.71f, 1}, {1.5f, 1}, {1.51f, 1}, {2.45f, 1}, {2.6f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        Obstacle(c.height);
        Talvan::fn_ArmClimbOntoTimer(m_ref, 1);
        EXPECT_EQ(Try(), c.climbs);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.climbs ? 1034 : 1032);
        if (c.climbs)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3);
            EXPECT_EQ(Get(m_instance, Talvan::mb_ClimbAlongNormal), 1) << "checked against the move";
            EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_TurnStart).y, -1.0f) << "facing the obstacle";
        }
        // A climb leaves state 3, so the next height needs state 4 again.
        Talvan::fn_SetState(m_ref, 4);
    }
}

TEST_F(TalvanClimbOntoTest, NoClimbNearAnEdgesEndOrOutsideTheWindow)
{
    Obstacle(1.0f, 0.15f, 2.0f);
    Talvan::fn_ArmClimbOntoTimer(m_ref, 1);
    EXPECT_EQ(Try(), 0) << "the crossing lies 0.15 from the end";

    Obstacle(1.0f);
    Talvan::fn_ArmClimbOntoTimer(m_ref, 0);
    EXPECT_EQ(Try(), 0) << "the window is stopped";
    Talvan::fn_ArmClimbOntoTimer(m_ref, 1);
    RealFrame(0.5f);
    EXPECT_EQ(Try(), 0) << "the window ran out";
    Talvan::fn_ArmClimbOntoTimer(m_ref, 1);
    EXPECT_EQ(Try(), 0) << "arming a window that ran out does not open it again";
    // The stop is what makes the next arming count: without it the window stays run out, as the
    // attempt before shows.
    Talvan::fn_ArmClimbOntoTimer(m_ref, 0);
    Talvan::fn_ArmClimbOntoTimer(m_ref, 1);
    EXPECT_EQ(Try(), 1) << "armed again after its stop";
}

} // namespace talvan_climbonto_test
