/*
 * Checks the rotation code by reaching the same rotation along two routes and comparing the
 * results. The axis builders are first tested on known vectors and then serve as the reference for
 * the axis-angle builder and the in-place turns. The quaternion tests go from quaternion or
 * axis-angle to matrix and back again. Rotation cells and quaternions are compared within a
 * tolerance, since they come from rounded sines and cosines, while flags, translation and scale
 * cells must match exactly. The random cases use fixed seeds, so a failure repeats on the next
 * run.
 */
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "tests/engine/base/mathtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace rotation_test
{
// Rounded to float this is slightly more than pi, so its sine is about -8.7e-8 and not 0; half
// turns therefore need a tolerance.
constexpr float kPi = std::numbers::pi_v<float>;

// The sign of the four-dimensional dot product picks which of b and -b to compare with. For a =
// (0, 0, 0, 1) and b = (0, 0, 0, -1) the dot product is -1, so b is negated and the two pass as
// equal.
void ExpectSameRotation(const MATH_Quaternion& a, const MATH_Quaternion& b, float tolerance)
{
    // q and -q are the same rotation.
    const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tolerance);
    EXPECT_NEAR(a.y, sign * b.y, tolerance);
    EXPECT_NEAR(a.z, sign * b.z, tolerance);
    EXPECT_NEAR(a.w, sign * b.w, tolerance);
}

// Reads just the upper left 3 x 3 cells; a difference in the translation row or in column 3 goes
// unnoticed here and needs its own check.
void Expect3x3Near(const MATH_Matrix& a, const MATH_Matrix& b, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << i << "," << j;
        }
    }
}

TEST(RotationBuilders, AxisRotationsTurnCounterClockwiseAndClearOnRequest)
{
    struct Case
    {
        // The last argument asks the builder to clear translation and scale as well as writing the
        // rotation.
        void (*build)(MATH_Matrix*, float, bool);
        MATH_Vector in, out;
    } cases[] = {
        {MATH_MatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {MATH_MatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {MATH_MatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // Translation and scale go in first, so that the call with false has something to keep and
        // the call with true has something to clear.
        MATH_Matrix m = MATH_IdentityMatrix;
        const MATH_Vector t{1, 2, 3};
        MATH_SetTranslation(&m, &t);
        MATH_MatrixSetUniformScale(&m, 2.0f);
        c.build(&m, kPi / 2, false);
        EXPECT_EQ(m.flags, MATH_MF_TRANSLATION | MATH_MF_SCALE | MATH_MF_ROTATION);
        EXPECT_EQ(m.m[3][2], 3.0f);
        // Works on the matrix left by the call before, where m[3][2] is still 3 and the scale flag
        // is still set.
        c.build(&m, kPi / 2, true);
        EXPECT_EQ(m.flags, MATH_MF_ROTATION);
        EXPECT_EQ(m.m[3][2], 0.0f);
        EXPECT_EQ(m.m[0][3], 0.0f);
        MATH_Vector out;
        MATH_RotateVector(&out, &m, &c.in);
        EXPECT_NEAR(out.x, c.out.x, 1e-6f);
        EXPECT_NEAR(out.y, c.out.y, 1e-6f);
        EXPECT_NEAR(out.z, c.out.z, 1e-6f);
    }
}

TEST(RotationBuilders, AxisAngleMatchesTheAxisBuildersAndGivesItsQuaternion)
{
    MATH_Matrix a = MATH_IdentityMatrix;
    MATH_Matrix b = MATH_IdentityMatrix;
    MATH_Quaternion q;
    MATH_MatrixFromAxisAngle(&a, &MATH_YAxis, 0.7f, &q, true);
    MATH_MatrixRotationY(&b, 0.7f, true);
    Expect3x3Near(a, b, 1e-6f);
    // The quaternion holds the half angle: 0.7 / 2 = 0.35, with the sine on the axis component and
    // the cosine in w.
    EXPECT_NEAR(q.y, std::sin(0.35f), 1e-7f);
    EXPECT_NEAR(q.w, std::cos(0.35f), 1e-7f);
}

// Turning about a point away from the origin needs an offset besides the rotation, hence the
// translation flag in the result. The scale of 3 set beforehand must be gone, or the flags would
// differ and the point would move.
TEST(RotationBuilders, RotationAboutAPointKeepsThePointFixed)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    MATH_MatrixSetUniformScale(&m, 3.0f);
    const MATH_Vector point{5.0f, -2.0f, 1.0f};
    const MATH_Vector axis{0.0f, 0.6f, 0.8f};
    MATH_MatrixFromAxisAngleAtPoint(&m, &point, &axis, 1.1f, nullptr, true);
    EXPECT_EQ(m.flags, MATH_MF_TRANSLATION | MATH_MF_ROTATION);
    MATH_Vector out;
    MATH_TransformPoint(&out, &m, &point);
    EXPECT_NEAR(out.x, point.x, 1e-5f);
    EXPECT_NEAR(out.y, point.y, 1e-5f);
    EXPECT_NEAR(out.z, point.z, 1e-5f);
}

TEST(QuaternionMatrix, RoundTripsThroughEachBranch)
{
    struct Case
    {
        MATH_Vector axis;
        float angle;
    } cases[] = {
        {{0, 0, 1}, 0.3f}, // trace > 0
        {{1, 0, 0}, kPi},  // trace -1, m00 largest
        {{0, 1, 0}, kPi},  // m11 largest
        {{0, 0, 1}, kPi},  // m22 strictly largest
        {{0.6f, 0.0f, 0.8f}, 3.0f},
    };
    for (const Case& c : cases)
    {
        MATH_Matrix m = MATH_IdentityMatrix;
        MATH_Quaternion q;
        // The quaternion comes from the same axis and angle as the matrix, so it is the expected
        // value for the one read back from the matrix.
        MATH_MatrixFromAxisAngle(&m, &c.axis, c.angle, &q, true);
        MATH_Quaternion back;
        MATH_QuaternionFromMatrix(&back, &m);
        ExpectSameRotation(back, q, 1e-6f);
    }
    std::mt19937 rng(5);
    for (int i = 0; i < 500; ++i)
    {
        const MATH_Quaternion q = RandomUnitQuaternion(rng);
        MATH_Matrix m = MATH_IdentityMatrix;
        MATH_MatrixFromQuaternion(&m, &q);
        MATH_Quaternion back;
        MATH_QuaternionFromMatrix(&back, &m);
        ExpectSameRotation(back, q, 1e-5f);
    }
}

TEST(QuaternionMatrix, HalfTurnAboutXTakesTheFirstDiagonalBranch)
{
    // Trace -1 with m00 = 1 the largest: x = s / 2 with s = 2, w from m12 - m21 (about 0).
    MATH_Matrix m = MATH_IdentityMatrix;
    MATH_MatrixRotationX(&m, kPi, true);
    MATH_Quaternion q;
    MATH_QuaternionFromMatrix(&q, &m);
    // The half turn may come back as x = 1 or x = -1, which are the same rotation, so the sign is
    // dropped.
    EXPECT_NEAR(std::fabs(q.x), 1.0f, 1e-7f);
    EXPECT_NEAR(q.y, 0.0f, 1e-7f);
    EXPECT_NEAR(q.z, 0.0f, 1e-7f);
}

TEST(RotationsInPlace, EachEqualsTheProductWithItsBuilder)
{
    struct Case
    {
        void (*turn)(MATH_Matrix*, float);
        void (*build)(MATH_Matrix*, float, bool);
        bool global;
    } cases[] = {
        {MATH_MatrixRotateGlobalX, MATH_MatrixRotationX, true}, {MATH_MatrixRotateGlobalY, MATH_MatrixRotationY, true},
        {MATH_MatrixRotateGlobalZ, MATH_MatrixRotationZ, true}, {MATH_MatrixRotateLocalX, MATH_MatrixRotationX, false},
        {MATH_MatrixRotateLocalY, MATH_MatrixRotationY, false}, {MATH_MatrixRotateLocalZ, MATH_MatrixRotationZ, false},
    };
    std::mt19937 rng(77);
    for (const Case& c : cases)
    {
        const MATH_Matrix m = RandomTransform(rng, 2.0f);
        MATH_Matrix turned = m;
        c.turn(&turned, 0.8f);
        MATH_Matrix r = MATH_IdentityMatrix;
        c.build(&r, 0.8f, true);
        MATH_Matrix expected = MATH_IdentityMatrix;
        // A global turn passes the matrix first and the rotation second; a local turn passes them
        // the other way round. Swapping the two would still give a valid rotation, but a different
        // one for a general matrix.
        MATH_MatrixMul3x3(&expected, c.global ? &m : &r, c.global ? &r : &m, true);
        Expect3x3Near(turned, expected, 1e-5f);
        // Translation and scale stay.
        EXPECT_EQ(turned.m[3][0], m.m[3][0]);
        EXPECT_EQ(turned.m[1][3], m.m[1][3]);
        // The rotation flag is added to whatever flags the random matrix already had.
        EXPECT_EQ(turned.flags, m.flags | MATH_MF_ROTATION);
    }
}

} // namespace rotation_test
