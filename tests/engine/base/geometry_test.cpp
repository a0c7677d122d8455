#include "engine/base/geometry.h"
#include "engine/base/vec3.h"
#include "engine/base/vecangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace geometry_test
{
void ExpectNear(const MATH_Vector& a, const MATH_Vector& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

double Residual(float a, float b, float c, double x)
{
    return ((x + a) * x + b) * x + c;
}

TEST(SolveCubic, KnownRootsOneTwoThree)
{
    float roots[3];
    ASSERT_EQ(MATH_SolveCubic(-6.0f, 11.0f, -6.0f, roots), 3);
    EXPECT_NEAR(roots[0], 3.0f, 1e-5f);
    EXPECT_NEAR(roots[1], 2.0f, 1e-5f);
    EXPECT_NEAR(roots[2], 1.0f, 1e-5f);
}

TEST(SolveCubic, DegenerateDiscriminant)
{
    float roots[3];
    // (x - 2)^3: triple root.
    ASSERT_EQ(MATH_SolveCubic(-6.0f, 12.0f, -8.0f, roots), 1);
    EXPECT_NEAR(roots[0], 2.0f, 1e-5f);
    EXPECT_NEAR(roots[2], 2.0f, 1e-5f);
    // (x - 1)^2 (x + 2): a double root and a single one.
    ASSERT_EQ(MATH_SolveCubic(0.0f, -3.0f, 2.0f, roots), 2);
    EXPECT_NEAR(roots[0], -2.0f, 1e-4f);
    EXPECT_NEAR(roots[1], 1.0f, 1e-4f);
}

TEST(SolveCubic, ResidualsVanishOverRandomCoefficients)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    int seen[4] = {};
    for (int i = 0; i < 2000; ++i)
    {
        const float a = d(rng), b = d(rng), c = d(rng);
        float roots[3];
        const int n = MATH_SolveCubic(a, b, c, roots);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        ++seen[n];
        for (int k = 0; k < n; ++k)
        {
            const double x = roots[k];
            // Compare with the size of the terms, not with 0 alone.
            const double scale = std::fabs(x * x * x) + std::fabs(a * x * x) + std::fabs(b * x) + std::fabs(c) + 1.0;
            EXPECT_LT(std::fabs(Residual(a, b, c, x)) / scale, 1e-5) << a << " " << b << " " << c << " root " << x;
        }
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], 0);
}

TEST(CubeRoot, KeepsTheSign)
{
    EXPECT_EQ(MATH_CubeRoot(0.0f), 0.0f);
    EXPECT_NEAR(MATH_CubeRoot(27.0f), 3.0f, 1e-5f);
    EXPECT_NEAR(MATH_CubeRoot(-8.0f), -2.0f, 1e-5f);
    EXPECT_EQ(MATH_FMin3(3.0f, -1.0f, 2.0f), -1.0f);
    EXPECT_EQ(MATH_FMax3(3.0f, -1.0f, 4.0f), 4.0f);
}

TEST(Projection, AlongADirectionOntoAPlane)
{
    const MATH_Vector n{0.0f, 0.0f, 1.0f};
    const MATH_Vector d{1.0f, 0.0f, -1.0f};
    const MATH_Vector p{0.0f, 5.0f, 2.0f};
    MATH_Vector out{9.0f, 9.0f, 9.0f};
    MATH_ProjectOnPlaneAlong(&out, &p, &n, &d);
    ExpectNear(out, {2.0f, 5.0f, 0.0f}, 1e-6f);
    const MATH_Vector q{0.0f, 0.0f, 1.0f};
    MATH_ProjectOnPlaneAlongAtPoint(&out, &p, &q, &n, &d);
    ExpectNear(out, {1.0f, 5.0f, 1.0f}, 1e-6f);
    // Parallel: nothing written.
    const MATH_Vector flat{1.0f, 0.0f, 0.0f};
    out = {9.0f, 9.0f, 9.0f};
    MATH_ProjectOnPlaneAlong(&out, &p, &n, &flat);
    ExpectNear(out, {9.0f, 9.0f, 9.0f}, 0.0f);
    // d equal to n: straight down onto the plane.
    MATH_ProjectOnPlaneAlong(&out, &p, &n, &n);
    ExpectNear(out, {0.0f, 5.0f, 0.0f}, 0.0f);
}

TEST(ClosestPoint, OnASegmentAndItsEnds)
{
    const MATH_Vector a{0, 0, 0}, b{10, 0, 0};
    struct Case
    {
        MATH_Vector p, expected;
    } cases[] = {{{5, 3, 0}, {5, 0, 0}}, {{-4, 1, 0}, {0, 0, 0}}, {{12, -1, 2}, {10, 0, 0}}};
    for (const Case& c : cases)
    {
        MATH_Vector out;
        MATH_ClosestPointOnSegment(&out, &c.p, &a, &b);
        ExpectNear(out, c.expected, 1e-6f);
    }
    // Equal ends: the one point, never NaN.
    MATH_Vector out;
    const MATH_Vector p{1, 2, 3};
    MATH_ClosestPointOnSegment(&out, &p, &a, &a);
    ExpectNear(out, a, 0.0f);
}

TEST(ClosestPoint, WithAMarginFromTheEnds)
{
    const MATH_Vector a{0, 0, 0}, b{10, 0, 0};
    struct Case
    {
        MATH_Vector p;
        float r;
        MATH_Vector expected;
    } cases[] = {
        {{1, 1, 0}, 3.0f, {5, 0, 0}},    // shorter than 4r: the midpoint
        {{1, 1, 0}, 2.0f, {2, 0, 0}},    // within r of a
        {{9.5f, 0, 0}, 2.0f, {8, 0, 0}}, // within r of b
        {{4, 7, 0}, 2.0f, {4, 0, 0}},
    };
    for (const Case& c : cases)
    {
        MATH_Vector out;
        MATH_ClosestPointOnSegmentMargin(&out, &c.p, &a, &b, c.r);
        ExpectNear(out, c.expected, 1e-6f);
    }
}

TEST(ClosestPoint, OnAParabola)
{
    MATH_Vector out;
    const MATH_Vector p{3.0f, 7.0f, 5.0f};
    MATH_ClosestPointOnParabola(&out, &p, 0.0f, 2.0f);
    ExpectNear(out, {3.0f, 2.0f, 0.0f}, 0.0f);
    // y = x^2: from (0, 5) the nearest points are at x = +-sqrt(4.5); ties go to the later root.
    const MATH_Vector above{0.0f, 5.0f, 0.0f};
    MATH_ClosestPointOnParabola(&out, &above, 1.0f, 0.0f);
    EXPECT_NEAR(std::fabs(out.x), std::sqrt(4.5f), 1e-4f);
    EXPECT_NEAR(out.y, 4.5f, 1e-3f);
    // From a point off to the side, the foot of the perpendicular.
    const MATH_Vector side{2.0f, 1.0f, 0.0f};
    MATH_ClosestPointOnParabola(&out, &side, 1.0f, 0.0f);
    const float x = out.x;
    EXPECT_NEAR((x - side.x) + (x * x - side.y) * 2.0f * x, 0.0f, 1e-4f);
}

TEST(ClosestPoint, OnACornerCurve)
{
    // A right-angle corner at the origin between +x and +y, rounded at r = 2.
    const MATH_Vector pivot{0, 0, 0}, p1{10, 0, 0}, p2{0, 10, 0};
    MATH_Vector point, tangent;
    // A query on the bisector inside the curve meets its vertex, halfway between the corner and the chord.
    const MATH_Vector q{0.3f, 0.3f, 0.0f};
    MATH_ClosestPointOnCornerCurve(&point, &tangent, &q, &p1, &p2, &pivot, 2.0f);
    ExpectNear(point, {0.5f, 0.5f, 0.0f}, 1e-5f);
    EXPECT_NEAR(tangent.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(tangent.y, std::sqrt(0.5f), 1e-5f);
    // The curve passes through the points at distance r along each direction.
    const MATH_Vector end{2.0f, 0.0f, 0.0f};
    MATH_ClosestPointOnCornerCurve(&point, &tangent, &end, &p1, &p2, &pivot, 2.0f);
    ExpectNear(point, end, 1e-4f);
}

TEST(VecAngle, SignedByTheReference)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    const MATH_Vector x{2, 0, 0}, y{0, 3, 0}, up{0, 0, 1}, down{0, 0, -1}, nx{-1, 0, 0};
    EXPECT_NEAR(AI_Vec_Angle(&x, &y), kPi / 2, 1e-6f);
    EXPECT_NEAR(AI_Vec_SignedAngle(&x, &y, &up), kPi / 2, 1e-6f);
    EXPECT_NEAR(AI_Vec_SignedAngle(&x, &y, &down), -kPi / 2, 1e-6f);
    EXPECT_EQ(AI_Vec_SignedAngle(&x, &x, &down), 0.0f);
    EXPECT_EQ(AI_Vec_SignedAngle(&x, &nx, &down), kPi);
    EXPECT_NEAR(AI_Vec_SignedSine(&x, &y, nullptr), 1.0f, 1e-6f);
    EXPECT_NEAR(AI_Vec_SignedSine(&x, &y, &down), -1.0f, 1e-6f);
}

} // namespace geometry_test
