/*
 * Checks the two geometric routines under the sweep pass, SWEEP_SphereTriangle and
 * SWEEP_SegmentTriangle. Sphere sweeps, both hand-picked and random, go through one helper that
 * runs the engine and a separate reference on the same input and compares hit, fraction, point,
 * normal and kind. The tolerances grow with the size of the coordinates, because the engine works
 * on floats. Segment tests need no reference, since their answers can be worked out by hand on a
 * triangle in the plane z = 0.
 */
#include "engine/world/sweptspheres.h"

#include "tests/support/collision_fixture.h"
#include "tests/support/sweep_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace sweptspheres_test
{
// A zero vector comes back as zero, so a motion of no length gives no NaN through a division by
// zero.
MATH_Vector Unit(const MATH_Vector& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? MATH_Vector{v.x / length, v.y / length, v.z / length} : MATH_Vector{0, 0, 0};
}

double Distance(const RefVec& a, const MATH_Vector& b)
{
    return RefLength(RefSub(a, RefFrom(b)));
}

struct SweepCase
{
    const char* name;
    MATH_Vector start, end;
    float radius;
    MATH_Vector v0, v1, v2;
};

// The engine's sweep against the reference: the same answer, the fraction within 1e-5, the point within
// 1e-4 of the sweep's length, the normal of the contact's kind; widened to 8 float steps at the case's scale.
void ExpectMatchesReference(const SweepCase& c)
{
    SCOPED_TRACE(c.name);
    // The engine takes the normal as an argument, so it must agree with the winding of v0, v1, v2;
    // deriving it here keeps the two consistent.
    const MATH_Vector normal = FaceNormal(c.v0, c.v1, c.v2);
    float fraction = -1.0f;
    MATH_Vector point{}, contactNormal{};
    int kind = 0;
    const int hit = SWEEP_SphereTriangle(&c.start, &c.end, c.radius, &c.v0, &c.v1, &c.v2, &normal, &fraction, &point,
                                         &contactNormal, &kind);
    const SweepReference ref =
        RefSweepSphereTriangle(RefFrom(c.start), RefFrom(c.end), c.radius, RefFrom(c.v0), RefFrom(c.v1), RefFrom(c.v2));
    // A failed assertion leaves only this helper and not the calling test, so a caller that must
    // stop has to look at HasFailure itself.
    ASSERT_EQ(hit != 0, ref.hit);
    if (!ref.hit)
    {
        return;
    }
    const MATH_Vector m{c.end.x - c.start.x, c.end.y - c.start.y, c.end.z - c.start.z};
    const double length = std::sqrt(double(m.x) * m.x + double(m.y) * m.y + double(m.z) * m.z);
    const double scale = std::fmax(std::fmax(std::fabs(c.start.x), std::fabs(c.start.y)),
                                   std::fmax(std::fabs(c.start.z), std::fabs(c.v0.x)));
    // 2^(ilogb(scale) - 23) is the spacing of floats at that scale. For the case far from the
    // origin the scale is 10003, ilogb gives 13 and one step is 1/1024, so eight steps are about
    // 0.0078; over a length of 4 the fraction may be off by about 0.002. The lower bound of 1
    // keeps ilogb away from zero.
    const double floatSteps = 8.0 * std::ldexp(1.0, std::ilogb(std::fmax(scale, 1.0)) - 23);
    EXPECT_NEAR(fraction, ref.fraction, std::fmax(1e-5, floatSteps / length));
    EXPECT_NEAR(Distance(ref.point, point), 0.0, std::fmax(1e-4 * length, floatSteps));
    // The expected normal depends on the feature touched first: the triangle's own for a face, the
    // direction from contact point to sphere centre for an edge, and the reverse of the motion for
    // a corner.
    MATH_Vector expected = normal;
    if (ref.feature == RefFeature::Edge)
    {
        expected = Unit(
            {float(ref.centre.x - ref.point.x), float(ref.centre.y - ref.point.y), float(ref.centre.z - ref.point.z)});
    }
    else if (ref.feature == RefFeature::Corner)
    {
        expected = Unit({-m.x, -m.y, -m.z});
    }
    // The engine has no separate kind for corners; they are reported as edges.
    EXPECT_EQ(kind, ref.feature == RefFeature::Face ? SWEEP_HIT_FACE : SWEEP_HIT_EDGE);
    EXPECT_NEAR(contactNormal.x, expected.x, 1e-3);
    EXPECT_NEAR(contactNormal.y, expected.y, 1e-3);
    EXPECT_NEAR(contactNormal.z, expected.z, 1e-3);
}

// A right triangle in the plane z = 0 whose winding gives the normal +z, so sweeps that move down
// in z meet its front.
constexpr MATH_Vector kA{0, 0, 0}, kB{4, 0, 0}, kC{0, 4, 0};
constexpr float kR = 0.5f;
constexpr float kFar = 10000.0f;

TEST(SweptSphereTriangle, MatchesTheReferenceOnTheTableOfCases)
{
    // In the head-on case the centre falls from z = 3 to z = -1 and touches at z = 0.5, a fraction
    // of 2.5 / 4 = 0.625. The miss passes the edge at 0.5005, which is 1.001 times the radius. The
    // sweeps along the plane still drop by 0.01 in z, so their motion stays against the normal and
    // they do not count as parallel or back-facing.
    const SweepCase cases[] = {
        {"head-on face", {1, 1, 3}, {1, 1, -1}, kR, kA, kB, kC},
        {"oblique face at 60 degrees", {0.2f, 0.5f, 2}, {3.664102f, 0.5f, 0}, kR, kA, kB, kC},
        {"face beside an edge", {2, 0.05f, 2}, {2, 0.05f, -1}, kR, kA, kB, kC},
        {"glancing edge", {2, -0.45f, 2}, {2, -0.45f, -1}, kR, kA, kB, kC},
        {"glancing corner", {-0.3f, -0.3f, 2}, {-0.3f, -0.3f, -1}, kR, kA, kB, kC},
        {"parallel to an edge, within the radius", {-2, -0.3f, 0.2f}, {2, -0.3f, 0.19f}, kR, kA, kB, kC},
        {"a corner before the opposite edge", {-2, -2, 0.3f}, {3, 3, 0.29f}, kR, kA, kB, kC},
        {"past two corners", {-0.3f, 6, 0.3f}, {-0.3f, -2, 0.29f}, kR, kA, kB, kC},
        {"a miss by 1.001 radius", {2, -0.5005f, 2}, {2, -0.5005f, -2}, kR, kA, kB, kC},
        {"back-facing", {1, 1, -2}, {1, 1, 2}, kR, kA, kB, kC},
        {"zero motion", {1, 1, 0.3f}, {1, 1, 0.3f}, kR, kA, kB, kC},
        {"1000 units through a small triangle",
         {0.1f, 0.1f, 500},
         {0.1f, 0.1f, -500},
         kR,
         {0, 0, 0},
         {0.5f, 0, 0},
         {0, 0.5f, 0}},
        {"far from the origin",
         {kFar + 1, kFar + 1, kFar + 3},
         {kFar + 1, kFar + 1, kFar - 1},
         kR,
         {kFar, kFar, kFar},
         {kFar + 4, kFar, kFar},
         {kFar, kFar + 4, kFar}},
        {"zero area", {1, 0, 2}, {1, 0, -2}, kR, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
    };
    for (const SweepCase& c : cases)
    {
        ExpectMatchesReference(c);
    }
}

TEST(SweptSphereTriangle, TakesTheEarliestOfTheEdgesAndCorners)
{
    struct Row
    {
        SweepCase sweep;
        MATH_Vector corner;
    };
    // Taken in the order the features are tried, these would give the later edge or the later corner.
    const Row rows[] = {
        {{"a corner before the opposite edge", {-2, -2, 0.3f}, {3, 3, 0.29f}, kR, kA, kB, kC}, kA},
        {{"past two corners", {-0.3f, 6, 0.3f}, {-0.3f, -2, 0.29f}, kR, kA, kB, kC}, kC},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.sweep.name);
        const SweepCase& c = row.sweep;
        const MATH_Vector normal = FaceNormal(c.v0, c.v1, c.v2);
        float fraction;
        MATH_Vector point, contactNormal;
        int kind;
        // An assertion, because the outputs above are uninitialised and must not be read after a
        // miss.
        ASSERT_TRUE(SWEEP_SphereTriangle(&c.start, &c.end, c.radius, &c.v0, &c.v1, &c.v2, &normal, &fraction, &point,
                                         &contactNormal, &kind));
        EXPECT_FLOAT_EQ(point.x, row.corner.x);
        EXPECT_FLOAT_EQ(point.y, row.corner.y);
        // The first row touches the corner at about 1.715 / 5 = 0.343 and the second at about
        // 1.733 / 8 = 0.217. The later features lie beyond 0.7, so the limit separates them
        // clearly.
        EXPECT_LT(fraction, 0.35f);
    }
}

TEST(SweptSphereTriangle, MatchesTheReferenceOnRandomFrontFacingSweeps)
{
    // The fixed seed makes a failing case number repeatable with the same standard library; the
    // distributions may give other values under another one.
    std::mt19937 random(26);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    std::uniform_real_distribution<float> radius(0.1f, 2.0f);
    int compared = 0, hits = 0;
    for (int i = 0; i < 10000; ++i)
    {
        SweepCase c{"random", {}, {}, radius(random), {}, {}, {}};
        c.v0 = {coordinate(random), coordinate(random), coordinate(random)};
        c.v1 = {coordinate(random), coordinate(random), coordinate(random)};
        c.v2 = {coordinate(random), coordinate(random), coordinate(random)};
        const MATH_Vector centroid{(c.v0.x + c.v1.x + c.v2.x) / 3, (c.v0.y + c.v1.y + c.v2.y) / 3,
                                   (c.v0.z + c.v1.z + c.v2.z) / 3};
        c.start = {coordinate(random) * 2, coordinate(random) * 2, coordinate(random) * 2};
        // Ending within 5 units of the centroid on each axis makes hits frequent; two unrelated
        // random points would mostly miss.
        c.end = {centroid.x + coordinate(random), centroid.y + coordinate(random), centroid.z + coordinate(random)};
        const MATH_Vector normal = FaceNormal(c.v0, c.v1, c.v2);
        // A positive dot product means that the motion runs along the normal, towards the back.
        // Swapping the ends reverses it, so the front is met without discarding the sample.
        if ((c.end.x - c.start.x) * normal.x + (c.end.y - c.start.y) * normal.y + (c.end.z - c.start.z) * normal.z > 0)
        {
            std::swap(c.start, c.end);
        }
        const SweepReference ref = RefSweepSphereTriangle(RefFrom(c.start), RefFrom(c.end), c.radius, RefFrom(c.v0),
                                                          RefFrom(c.v1), RefFrom(c.v2));
        RefFeature feature;
        const RefVec nearest =
            RefClosestPointOnTriangle(RefFrom(c.start), RefFrom(c.v0), RefFrom(c.v1), RefFrom(c.v2), &feature);
        // Sweeps that start touching, or that only graze the radius, are left out.
        if (Distance(nearest, c.start) <= c.radius + 1e-3 || std::fabs(ref.minDistance - c.radius) < 1e-3)
        {
            continue;
        }
        ++compared;
        hits += ref.hit;
        ExpectMatchesReference(c);
        // Stops at the first bad case, so one defect does not print thousands of failures.
        if (HasFailure())
        {
            ADD_FAILURE() << "random case " << i;
            return;
        }
    }
    // Guards the filter above: if it dropped nearly all cases, or nearly all were misses, the loop
    // would pass while testing little.
    EXPECT_GT(compared, 5000);
    EXPECT_GT(hits, 1000);
}

TEST(SweptSegmentTriangle, HitsTheFrontInsideTheTriangle)
{
    struct Row
    {
        const char* name;
        MATH_Vector start, direction;
        int hit;
        float t;
    };
    // The direction carries the segment's full length, and t is the fraction along it: from z = 1
    // with a direction of -2 the plane is met at t = 0.5. From z = 3 the segment ends at z = 1 and
    // never gets there. The point (2, 2) gives u = v = 0.5, and a sum of exactly 1 still counts as
    // inside.
    const Row rows[] = {
        {"inside", {1, 1, 1}, {0, 0, -2}, 1, 0.5f},
        {"outside", {3, 3, 1}, {0, 0, -2}, 0, 0},
        {"on the far edge, u + v = 1", {2, 2, 1}, {0, 0, -2}, 1, 0.5f},
        {"back face", {1, 1, -1}, {0, 0, 2}, 0, 0},
        {"parallel", {1, 1, 1}, {1, 0, 0}, 0, 0},
        {"short of the plane", {1, 1, 3}, {0, 0, -2}, 0, 0},
    };
    const MATH_Vector normal{0, 0, 1};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Starting at -1 exposes a hit that leaves an output unwritten, since the checks below
        // require values of at least 0.
        float t = -1, u = -1, v = -1;
        EXPECT_EQ(SWEEP_SegmentTriangle(&row.start, &row.direction, &kA, &kB, &kC, &normal, &t, &u, &v), row.hit);
        if (row.hit)
        {
            EXPECT_FLOAT_EQ(t, row.t);
            EXPECT_GE(u, 0.0f);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(u + v, 1.0f);
        }
    }
    // No usable edge: nothing, never a NaN.
    const MATH_Vector line[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // The segment runs against the supplied normal and crosses the line itself, so only the
    // collinear vertices are left as a reason to refuse it.
    const MATH_Vector start{1, 0, 1}, down{0, 0, -2};
    float t = -1, u = -1, v = -1;
    EXPECT_EQ(SWEEP_SegmentTriangle(&start, &down, &line[0], &line[1], &line[2], &normal, &t, &u, &v), 0);
}

} // namespace sweptspheres_test
