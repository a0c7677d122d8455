#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/modifiers/twoboneik.h"
#include "tests/support/matrix_at.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace twoboneik_test
{
struct Reach
{
    const char* name;
    MATH_Vector end;
    float a;
    float b;
    float middleToRoot; // expected distances; negative: the chain is left as it was
    float middleToEnd;
};

class SolveTwoBones : public ::testing::TestWithParam<Reach>
{
protected:
    static void SetUpTestSuite() { MATH_Init(); }
};

MATH_Matrix At(float x, float y, float z)
{
    return MatrixAt(x, y, z);
}

MATH_Vector Translation(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector d;
    MATH_Vec3Sub(&d, &a, &b);
    return MATH_Vec3Length(&d);
}

TEST_P(SolveTwoBones, TheMiddleKeepsBothLengthsWithinReach)
{
    const Reach reach = GetParam();
    MATH_Matrix root = At(0, 0, 0);
    MATH_Matrix middle = At(0, 0, 1);
    const MATH_Matrix end = At(reach.end.x, reach.end.y, reach.end.z);
    const MATH_Matrix before = middle;
    MDF_SolveTwoBoneIK(&root, &middle, &end, reach.a, reach.b);
    const MATH_Vector p1 = Translation(middle);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            ASSERT_TRUE(std::isfinite(root.m[r][c]) && std::isfinite(middle.m[r][c]));
        }
    }
    if (reach.middleToRoot < 0.0f)
    {
        EXPECT_EQ(std::memcmp(&middle, &before, sizeof middle), 0);
        return;
    }
    EXPECT_NEAR(Distance(p1, Translation(root)), reach.middleToRoot, 1e-3f);
    EXPECT_NEAR(Distance(p1, reach.end), reach.middleToEnd, 1e-3f);
    // Row 2 of each joint points along its bone; rows stay orthonormal.
    MATH_Vector bone;
    MATH_Vec3Sub(&bone, &reach.end, &p1);
    MATH_Vec3Normalize(&bone);
    const MATH_Vector row2{middle.m[2][0], middle.m[2][1], middle.m[2][2]};
    EXPECT_NEAR(MATH_Vec3Dot(&row2, &bone), 1.0f, 1e-3f);
    const MATH_Vector row0{root.m[0][0], root.m[0][1], root.m[0][2]};
    const MATH_Vector rootRow2{root.m[2][0], root.m[2][1], root.m[2][2]};
    EXPECT_NEAR(MATH_Vec3Dot(&row0, &rootRow2), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Chains, SolveTwoBones,
                         ::testing::Values(Reach{"bent", {0.6f, 0.0f, 1.2f}, 1.0f, 1.0f, 1.0f, 1.0f},
                                           Reach{"unequal", {1.0f, 0.0f, 1.0f}, 1.0f, 0.6f, 1.0f, 0.6f},
                                           // The root's row 2 along the root-to-end line gives no side to bend toward.
                                           Reach{"hingeParallel", {0.0f, 0.0f, 1.5f}, 1.0f, 1.0f, -1.0f, -1.0f},
                                           Reach{"endOnRoot", {0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, -1.0f, -1.0f}),
                         [](const ::testing::TestParamInfo<Reach>& info) { return std::string(info.param.name); });

// Random chains with targets between |a - b| and a + b from the root: both bones keep their lengths
// within the table square root's error and the end stays where it was placed.
TEST(TwoBoneSolve, RandomReachableChainsKeepTheirLengths)
{
    MATH_Init();
    std::uint32_t state = 12345;
    const auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 10000; ++i)
    {
        const float a = 0.5f + next() * 2.0f;
        const float b = 0.5f + next() * 2.0f;
        const float lo = std::fabs(a - b) + 0.01f;
        const float hi = a + b - 0.01f;
        const float d = lo + next() * (hi - lo);
        MATH_Vector direction{next() - 0.5f, next() - 0.5f, next() - 0.5f};
        if (MATH_Vec3Length(&direction) < 0.1f)
        {
            continue;
        }
        MATH_Vec3Normalize(&direction);
        MATH_Matrix root = At(0, 0, 0);
        // The root's row 2 must not lie along the target line, or there is no side to bend to.
        if (std::fabs(direction.z) > 0.99f)
        {
            continue;
        }
        MATH_Matrix middle = At(0, 0, a);
        const MATH_Matrix end = At(direction.x * d, direction.y * d, direction.z * d);
        MDF_SolveTwoBoneIK(&root, &middle, &end, a, b);
        const MATH_Vector p1 = Translation(middle);
        ASSERT_NEAR(Distance(p1, Translation(root)), a, 2e-3f * a) << i;
        ASSERT_NEAR(Distance(p1, Translation(end)), b, 2e-3f * (a + b)) << i;
    }
}

} // namespace twoboneik_test
