/*
 * Covers interpolation of rotations and vectors: quaternion lerp and slerp, matrix slerp and
 * vector slerp. Expected values come from angles worked out by hand or from properties such as
 * unit length and matching endpoints. The degenerate inputs get their own cases: equal, opposite
 * and zero values, where the angle or the turning axis is undefined. Matrix slerp also keeps its
 * last arc between calls, so the order of those calls matters.
 */
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/quaternion.h"
#include "engine/base/vec3.h"
#include "tests/engine/base/mathtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace quaternion_test
{
constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const MATH_Vector& a, const MATH_Vector& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Quaternion, AddAndScale)
{
    const MATH_Quaternion a{1, 2, 3, 4}, b{0.5f, -1, 0, 2};
    MATH_Quaternion out;
    MATH_QuatAdd(&out, &a, &b);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.w, 6.0f);
    MATH_QuatScale(&out, &a, -2.0f);
    EXPECT_EQ(out.y, -4.0f);
}

TEST(Quaternion, LerpOfOppositeQuaternionsGivesTheSecond)
{
    const MATH_Quaternion q{0.5f, -0.5f, 0.5f, 0.5f};
    // The negated quaternion stands for the same rotation, so there is no arc to travel. The
    // result must be the second argument unchanged, not the first.
    const MATH_Quaternion n{-0.5f, 0.5f, -0.5f, -0.5f};
    MATH_Quaternion out;
    MATH_QuatLerp(&out, &q, &n, 0.3f);
    EXPECT_EQ(std::memcmp(&out, &n, sizeof n), 0);
    MATH_QuatLerp(&out, &q, &q, 0.3f);
    EXPECT_EQ(std::memcmp(&out, &q, sizeof q), 0);
}

TEST(Quaternion, LerpTakesTheShorterArcAndNormalises)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 100; ++i)
    {
        const MATH_Quaternion a = RandomUnitQuaternion(rng);
        const MATH_Quaternion b = RandomUnitQuaternion(rng);
        MATH_Quaternion out;
        MATH_QuatLerp(&out, &a, &b, 0.0f);
        EXPECT_NEAR(out.x, a.x, 1e-6f);
        MATH_QuatLerp(&out, &a, &b, 1.0f);
        // With a negative dot product the shorter arc leads to -b, which is the same rotation as
        // b, so the expected component changes sign.
        const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(out.y, sign * b.y, 1e-6f);
        MATH_QuatLerp(&out, &a, &b, 0.4f);
        // A straight blend of two unit quaternions cuts inside the unit sphere, so its length is
        // below 1 until it is normalised.
        EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w, 1.0f, 1e-5f);
    }
}

TEST(Quaternion, SlerpWithSinHitsBothEnds)
{
    const MATH_Quaternion a{0, 0, 0, 1};
    const MATH_Quaternion b{0, 0, std::sin(0.5f), std::cos(0.5f)};
    // The angle is between the two quaternions, half the 1 radian turn that b stands for. The
    // caller passes it with 1 / sin, so halfway gives sin(0.25).
    const float angle = 0.5f;
    MATH_Quaternion out;
    MATH_QuatSlerpWithSin(&out, 0.0f, &a, &b, angle, 1.0f / std::sin(angle));
    EXPECT_NEAR(out.w, 1.0f, 1e-6f);
    MATH_QuatSlerpWithSin(&out, 1.0f, &a, &b, angle, 1.0f / std::sin(angle));
    EXPECT_NEAR(out.z, b.z, 1e-6f);
    MATH_QuatSlerpWithSin(&out, 0.5f, &a, &b, angle, 1.0f / std::sin(angle));
    EXPECT_NEAR(out.z, std::sin(0.25f), 1e-6f);
    // With equal ends 1 / sin would be infinite. An angle of 0 must return the first quaternion
    // exactly, whatever the other inputs are.
    MATH_QuatSlerpWithSin(&out, 0.5f, &a, &b, 0.0f, 0.0f);
    EXPECT_EQ(std::memcmp(&out, &a, sizeof a), 0);
}

TEST(MatrixSlerp, EndpointsAndTheKeptArc)
{
    MATH_Matrix a = MATH_IdentityMatrix;
    MATH_Matrix b = MATH_IdentityMatrix;
    MATH_MatrixRotationZ(&a, 0.2f, true);
    MATH_MatrixRotationZ(&b, 1.4f, true);
    MATH_Matrix m = MATH_IdentityMatrix;
    MATH_Matrix expected = MATH_IdentityMatrix;
    MATH_MatrixSlerp(&m, &a, &b, 0.0f, true);
    EXPECT_NEAR(m.m[0][1], a.m[0][1], 1e-6f);
    EXPECT_EQ(m.flags, MATH_MF_ROTATION);
    MATH_MatrixSlerp(&m, &a, &b, 1.0f, true);
    EXPECT_NEAR(m.m[0][1], b.m[0][1], 1e-6f);
    // Halfway between the turns of 0.2 and 1.4 radians is 0.8.
    MATH_MatrixRotationZ(&expected, 0.8f, true);
    // Without recompute the arc of the last call is used: a and b are not read.
    MATH_MatrixSlerp(&m, &MATH_IdentityMatrix, &MATH_IdentityMatrix, 0.5f, false);
    EXPECT_NEAR(m.m[0][1], expected.m[0][1], 1e-6f);
    EXPECT_NEAR(m.m[0][0], expected.m[0][0], 1e-6f);
}

TEST(MatrixSlerp, TakesTheShorterWayAndCopesWithEqualRotations)
{
    MATH_Matrix a = MATH_IdentityMatrix;
    MATH_Matrix b = MATH_IdentityMatrix;
    MATH_MatrixRotationZ(&a, 3.0f, true);
    MATH_MatrixRotationZ(&b, -3.0f, true); // 0.28 rad apart across pi
    MATH_Matrix m = MATH_IdentityMatrix;
    MATH_MatrixSlerp(&m, &a, &b, 0.5f, true);
    // The short way from 3.0 to -3.0 crosses pi, where the cosine is -1. The long way would pass
    // through 0 and give +1.
    EXPECT_NEAR(m.m[0][0], -1.0f, 1e-6f);
    MATH_MatrixSlerp(&m, &a, &a, 0.5f, true);
    EXPECT_NEAR(m.m[0][1], a.m[0][1], 1e-6f);
}

TEST(Vec3Slerp, TurnsAndBlendsTheLength)
{
    const MATH_Vector a{2.0f, 0.0f, 0.0f};
    const MATH_Vector b{0.0f, 4.0f, 0.0f};
    MATH_Vector out;
    MATH_Vec3Slerp(&a, &b, 0.5f, &out, nullptr);
    // The direction turns by half of the 90 degrees, while the length is blended separately:
    // halfway from 2 to 4 is 3.
    ExpectNear(out, {3.0f * std::cos(kPi / 4), 3.0f * std::sin(kPi / 4), 0.0f}, 1e-5f);
    // Fractions outside 0 to 1 are clamped, so -1 gives the first vector and 7 the second.
    MATH_Vec3Slerp(&a, &b, -1.0f, &out, nullptr);
    ExpectNear(out, a, 1e-6f);
    MATH_Vec3Slerp(&a, &b, 7.0f, &out, nullptr);
    ExpectNear(out, b, 1e-5f);
    MATH_Vector inPlace = a;
    // The output may be the same object as an input, so the inputs must be used up before the
    // result is written.
    MATH_Vec3Slerp(&inPlace, &b, 1.0f, &inPlace, nullptr);
    ExpectNear(inPlace, b, 1e-5f);
}

TEST(Vec3Slerp, ZeroInputsAndParallelVectors)
{
    const MATH_Vector zero{0.0f, 0.0f, 0.0f};
    const MATH_Vector b{0.0f, 4.0f, 0.0f};
    MATH_Vector out;
    // A zero vector has no direction, so the other one's is used and only the length is blended:
    // 0.25 of 4 is 1. The reverse call keeps 0.75 of 4, which is 3.
    MATH_Vec3Slerp(&zero, &b, 0.25f, &out, nullptr);
    ExpectNear(out, {0.0f, 1.0f, 0.0f}, 1e-6f);
    MATH_Vec3Slerp(&b, &zero, 0.25f, &out, nullptr);
    ExpectNear(out, {0.0f, 3.0f, 0.0f}, 1e-6f);
    MATH_Vec3Slerp(&zero, &zero, 0.5f, &out, nullptr);
    ExpectNear(out, zero, 0.0f);
    const MATH_Vector same{0.0f, 1.0f, 0.0f};
    // Parallel vectors need no turn; the length goes halfway from 1 to 4, which is 2.5.
    MATH_Vec3Slerp(&same, &b, 0.5f, &out, nullptr);
    ExpectNear(out, {0.0f, 2.5f, 0.0f}, 1e-6f);
}

TEST(Vec3Slerp, OppositeVectorsTurnAboutTheGivenOrFallbackAxis)
{
    const MATH_Vector a{0.0f, 1.0f, 0.0f};
    const MATH_Vector b{0.0f, -1.0f, 0.0f};
    MATH_Vector out;
    // No axis: a x X = (0, 0, -1); a quarter of pi about it takes y toward +x.
    MATH_Vec3Slerp(&a, &b, 0.5f, &out, nullptr);
    ExpectNear(out, {1.0f, 0.0f, 0.0f}, 1e-6f);
    const MATH_Vector axis{1.0f, 0.0f, 0.0f};
    // Opposite vectors fit infinitely many turning planes, so the given axis decides. A turn of 90
    // degrees about X takes +y to +z.
    MATH_Vec3Slerp(&a, &b, 0.5f, &out, &axis);
    ExpectNear(out, {0.0f, 0.0f, 1.0f}, 1e-6f);
    // Along X, a x X is zero and a x Y is used.
    const MATH_Vector x{1.0f, 0.0f, 0.0f};
    const MATH_Vector nx{-1.0f, 0.0f, 0.0f};
    MATH_Vec3Slerp(&x, &nx, 0.5f, &out, nullptr);
    ExpectNear(out, {0.0f, 1.0f, 0.0f}, 1e-6f);
}

} // namespace quaternion_test
