/*
 * Exercises the small vector, quaternion and matrix helpers on hand-computed values. Results that
 * floats hold exactly are compared with EXPECT_EQ, rounded ones with a tolerance, and copies byte
 * by byte with memcmp. Several tests carry one vector or matrix through a chain of calls that
 * change it in place, so the expected numbers depend on the order of the steps. Edge cases get
 * their own tests: vectors too short to normalise, NaN operands, and a random range whose two ends
 * must both be possible.
 */
#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"
#include "platform/crtrand.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

TEST(Vec3, ArithmeticAndAliasing)
{
    MATH_Vector a{1.0f, 2.0f, 3.0f};
    const MATH_Vector b{-2.0f, 0.5f, 4.0f};
    MATH_Vector out;
    MATH_Vec3Sub(&out, &a, &b);
    EXPECT_EQ(out.x, 3.0f);
    // x is 1 + 2 * (-2 - 1) = -5 and z is 3 + 2 * (4 - 3) = 5, so the parameter is not clamped to
    // 1.
    MATH_Vec3Lerp(&out, &a, &b, 2.0f); // extrapolates
    EXPECT_EQ(out.x, -5.0f);
    EXPECT_EQ(out.z, 5.0f);
    MATH_Vec3AddScaled(&out, &a, &b, 0.5f);
    EXPECT_EQ(out.y, 2.25f);
    EXPECT_EQ(MATH_Vec3Dot(&a, &b), 11.0f);
    EXPECT_EQ(MATH_Vec3LengthSq(&a), 14.0f);
    EXPECT_FLOAT_EQ(MATH_Vec3Length(&a), std::sqrt(14.0f));
    EXPECT_EQ(MATH_FMin(2.0f, -1.0f), -1.0f);

    // Cross reads both inputs before writing, so the output may be either of them.
    MATH_Vector expected;
    MATH_Vec3Cross(&expected, &a, &b);
    EXPECT_EQ(expected.x, 2.0f * 4.0f - 3.0f * 0.5f);
    MATH_Vector c = a;
    MATH_Vec3Cross(&c, &c, &b);
    EXPECT_EQ(std::memcmp(&c, &expected, sizeof c), 0);

    // From here on a itself changes: adding b gives (-1, 2.5, 7), doubling makes x -2, and
    // negating with a as both input and output makes it 2.
    MATH_Vec3AddTo(&a, &b);
    EXPECT_EQ(a.z, 7.0f);
    MATH_Vec3ScaleInPlace(&a, 2.0f);
    EXPECT_EQ(a.x, -2.0f);
    MATH_Vec3Neg(&a, &a);
    EXPECT_EQ(a.x, 2.0f);
}

// The third and fourth cases lie on either side of the limit: 1e-30 squared is 1e-60, which a
// float cannot hold, so the result is zero, while 1e-18 squared is 1e-36, still a normal float,
// and gives unit length.
TEST(Vec3, NormalisationNeverGivesNaN)
{
    struct Case
    {
        MATH_Vector v;
        MATH_Vector expected;
    } cases[] = {
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{1e-30f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, // squared length below the smallest normal float
        {{1e-18f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        MATH_Vector out;
        D3DXVec3Normalize(&out, &c.v);
        EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.v.x;
        EXPECT_FLOAT_EQ(out.z, c.expected.z) << c.v.x;
        MATH_Vector in = c.v;
        MATH_Vec3Normalize(&in);
        EXPECT_FLOAT_EQ(in.x, c.expected.x) << c.v.x;
        EXPECT_FLOAT_EQ(in.z, c.expected.z) << c.v.x;
    }
    // A zero quaternion stays zero; it does not become the identity with w = 1.
    const MATH_Quaternion zero{0.0f, 0.0f, 0.0f, 0.0f};
    MATH_Quaternion q;
    D3DXQuaternionNormalize(&q, &zero);
    EXPECT_EQ(q.w, 0.0f);
    const MATH_Quaternion big{0.0f, 0.0f, 3.0f, 4.0f};
    D3DXQuaternionNormalize(&q, &big);
    EXPECT_FLOAT_EQ(q.z, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

TEST(Vec3, MatrixCopyHelpers)
{
    // One cell of each kind is marked, so that a copy taking too much shows up: m[0][1] for
    // rotation, m[0][3] for scale and m[3][0] for translation.
    MATH_Matrix src = MATH_IdentityMatrix;
    src.m[0][1] = 0.5f;
    src.m[0][3] = 2.0f;
    src.m[3][0] = 9.0f;
    src.flags = MATH_MF_ROTATION | MATH_MF_SCALE | MATH_MF_TRANSLATION;

    MATH_Matrix dst = MATH_IdentityMatrix;
    dst.m[3][1] = 4.0f;
    dst.m[1][3] = 3.0f;
    dst.flags = MATH_MF_SCALE | MATH_MF_TRANSLATION;
    MATH_MatrixCopyRotation(&dst, &src);
    EXPECT_EQ(dst.m[0][1], 0.5f);
    EXPECT_EQ(dst.m[0][3], 0.0f); // only the 3 x 3 part
    EXPECT_EQ(dst.m[3][1], 4.0f);
    EXPECT_EQ(dst.flags, MATH_MF_ROTATION | MATH_MF_SCALE | MATH_MF_TRANSLATION);

    // Uses dst as the previous step left it: the 3 in m[1][3] and the 4 in m[3][1] are there to be
    // cleared.
    MATH_MatrixCopyRotationOnly(&dst, &src);
    EXPECT_EQ(dst.m[1][3], 0.0f);
    EXPECT_EQ(dst.m[3][1], 0.0f);
    EXPECT_EQ(dst.flags & MATH_MF_SCALE, 0u);
    EXPECT_EQ(dst.flags & MATH_MF_ROTATION, MATH_MF_ROTATION);

    MATH_Matrix copy;
    MATH_MatrixCopy(&copy, &src);
    EXPECT_EQ(std::memcmp(&copy, &src, sizeof src), 0);
    MATH_MatrixCopy(&copy, &copy);
    EXPECT_EQ(std::memcmp(&copy, &src, sizeof src), 0);

    // The extra bits show that setting the identity replaces the flags and does not merge with
    // them. The identity carries the translation flag.
    copy.flags |= 0x30;
    MATH_MatrixSetIdentity(&copy);
    EXPECT_EQ(copy.flags, MATH_MF_TRANSLATION);
    EXPECT_EQ(std::memcmp(copy.m, MATH_IdentityMatrix.m, sizeof copy.m), 0);

    const MATH_Vector t{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(MATH_SetTranslation(&copy, &t), &copy);
    EXPECT_EQ(copy.m[3][2], 3.0f);
}

TEST(Vec3, HelpersOfTheDisplayLayer)
{
    MATH_Vector a{1.0f, 2.0f, 3.0f};
    const MATH_Vector b{4.0f, 6.0f, 3.0f};
    MATH_Vector sum;
    EXPECT_EQ(MATH_Vec3Add(&sum, &a, &b), &sum);
    EXPECT_EQ(sum.x, 5.0f);
    // The difference is (3, 4, 0), so the squared distance is 25 and the distance 5.
    EXPECT_EQ(MATH_Vec3Distance(&a, &b), 5.0f);
    EXPECT_EQ(MATH_Vec3DistanceSq(&a, &b), 25.0f);
    // a becomes (-3, -4, 0); the next two calls change it further, taking y to 4 and then to 2.
    // Each returns its first argument, so the result can be read straight from the call.
    EXPECT_EQ(MATH_Vec3SubFrom(&a, &b), &a);
    EXPECT_EQ(a.y, -4.0f);
    EXPECT_EQ(MATH_Vec3NegInPlace(&a)->y, 4.0f);
    EXPECT_EQ(MATH_Vec3DivInPlace(&a, 2.0f)->y, 2.0f);
    EXPECT_EQ(MATH_FAbs(-2.5f), 2.5f);
    EXPECT_NEAR(MATH_Tan(0.7853982f), 1.0f, 1e-6f);
}

// A comparison with NaN is false, so the choice falls to the second operand. The order of the
// arguments therefore decides whether a NaN is passed on or dropped.
TEST(Vec3, MinAndMaxWithNaNTakeTheSecondUnlessTheFirstWins)
{
    const float nan = std::nanf("");
    EXPECT_TRUE(std::isnan(MATH_FMin(1.0f, nan)));
    EXPECT_EQ(MATH_FMin(nan, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(MATH_FMax(1.0f, nan)));
    EXPECT_EQ(MATH_FMax(nan, 1.0f), 1.0f);
    EXPECT_EQ(MATH_FMax(2.0f, 1.0f), 2.0f);
}

TEST(Vec3, RandRangeCoversBothEnds)
{
    crt_srand(1);
    EXPECT_EQ(MATH_RandRange(2.0f, 2.0f), 2.0f);
    bool reachedOne = false;
    // The 15-bit generator gives every value in one period of its low bits.
    for (int i = 0; i < 1 << 17 && !reachedOne; ++i)
    {
        const float r = MATH_RandRange(0.0f, 1.0f);
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        reachedOne = r == 1.0f;
    }
    EXPECT_TRUE(reachedOne);
}

TEST(Vec3, ResetRotationKeepsTheTranslation)
{
    // The diagonal starts as 0, 0, 3, so the ones must be written and not just left in place.
    MATH_Matrix m{};
    m.m[0][1] = 5.0f;
    m.m[2][2] = 3.0f;
    m.m[3][0] = 7.0f;
    m.m[0][3] = 2.0f;
    m.flags = MATH_MF_ROTATION | MATH_MF_TRANSLATION | MATH_MF_SCALE;
    EXPECT_EQ(MATH_MatrixResetRotation(&m), &m);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_EQ(m.m[row][column], row == column ? 1.0f : 0.0f);
        }
    }
    EXPECT_EQ(m.m[3][0], 7.0f);
    EXPECT_EQ(m.m[0][3], 2.0f);
    EXPECT_EQ(m.flags, MATH_MF_TRANSLATION | MATH_MF_SCALE);
}
