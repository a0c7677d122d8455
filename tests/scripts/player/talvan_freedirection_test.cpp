// The free-direction probe in the probe room: the direction asked when nothing is around, the opposite one
// past a wall (none one-way or with both sides walled), an obstacle that only the high rays meet, and the
// caller's direction left 1.2 long.
#include "scripts/player/talvan_freedirection.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace talvan_freedirection_test
{
using TalvanFreeDirectionTest = TalvanProbeTest;

TEST_F(TalvanFreeDirectionTest, TheDirectionAskedOrTheOppositeOrNone)
{
    struct Box
    {
        MATH_Vector min;
        MATH_Vector max;
    };
    struct Case
    {
        const char* what;
        std::vector<Box> boxes;
        std::int32_t oneWay;
        MATH_Vector free;
        MATH_Vector direction; // as the probe leaves it
    };
    const Box ahead{{-1.0f, 0.8f, 0.0f}, {1.0f, 1.0f, 3.0f}};
    const Box behind{{-1.0f, -1.0f, 0.0f}, {1.0f, -0.8f, 3.0f}};
    const Box highOnOneSide{{0.3f, 0.6f, 1.7f}, {0.4f, 0.7f, 1.9f}};
    const Box aboveTheRays{{-1.0f, 0.6f, 2.0f}, {1.0f, 0.7f, 3.0f}};
    const Case cases[] = {
        {"nothing around", {}, 0, {0.0f, 1.0f, 0.0f}, {0.0f, 1.2f, 0.0f}},
        {"a wall ahead", {ahead}, 0, {0.0f, -1.0f, 0.0f}, {0.0f, -1.2f, 0.0f}},
        {"a wall ahead, one way", {ahead}, 1, {}, {0.0f, -1.2f, 0.0f}},
        {"walls on both sides", {ahead, behind}, 0, {}, {0.0f, -1.2f, 0.0f}},
        {"only at the high rays on one side", {highOnOneSide}, 0, {0.0f, -1.0f, 0.0f}, {0.0f, -1.2f, 0.0f}},
        {"above the high rays", {aboveTheRays}, 0, {0.0f, 1.0f, 0.0f}, {0.0f, 1.2f, 0.0f}},
        {"a wall behind only", {behind}, 0, {0.0f, 1.0f, 0.0f}, {0.0f, 1.2f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        for (const Box& b : c.boxes)
        {
            AddFloor(b.min, b.max);
        }
        MATH_Vector free{9.0f, 9.0f, 9.0f};
        MATH_Vector direction{0.0f, 3.0f, 0.0f}; // its length does not matter
        Talvan::fn_FindFreeDirection(m_ref, &free, {0.0f, 0.0f, 0.0f}, &direction, {0.0f, 0.0f, 1.0f}, c.oneWay);
        EXPECT_NEAR(free.x, c.free.x, 1e-5f);
        EXPECT_NEAR(free.y, c.free.y, 1e-5f);
        EXPECT_NEAR(free.z, c.free.z, 1e-5f);
        EXPECT_NEAR(direction.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(direction.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(direction.z, c.direction.z, 1e-5f);
    }
}

} // namespace talvan_freedirection_test
