// The geometric kernel: the boundaries each routine decides on, the degenerate inputs, and a seeded
// differential run against the double-precision reference.
#include "engine/collision/intersect.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "tests/support/geometry_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace intersect_test
{
// Checks the collision kernel in two ways. Hand-made tables pin down what each routine answers at
// its borders and for degenerate input, and which outputs it leaves unwritten; the seeded runs at
// the end compare random cases with a double-precision reference and skip those too close to a
// decision for float to settle. Outputs are loaded with the sentinel before a call, a value far
// from the expected results, so a routine that writes on a miss, or fails to write on a hit, is
// noticed.
constexpr float kSentinel = 12345.0f;
const MATH_Vector kSentinelPoint{kSentinel, kSentinel, kSentinel};

// For outputs whose exact value is not pinned down but which must not carry NaN or infinity
// onward.
bool Finite(const MATH_Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Compares by component with an absolute tolerance. A NaN fails, since no comparison with it
// holds, and an output still holding the sentinel matches only where the sentinel is expected.
void ExpectNear(const MATH_Vector& a, const MATH_Vector& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

const COL_AxisBox kUnitBox{{-1, -1, -1}, {1, 1, 1}};

// The result names the axis of the face hit, 1 for x and 3 for z, and a start inside also gives 1.
// Only the parameter -1 tells that case from a real hit on an x face, and the point is then the
// start itself.
TEST(RayHitsBox, BoundaryTable)
{
    struct Case
    {
        const char* name;
        MATH_Vector start, direction;
        float maxParameter;
        int result;
        float parameter;   // kSentinel: not written
        MATH_Vector point; // kSentinelPoint: not written
    };
    // Outputs on a miss follow no single rule. From (-3, 5, 0) the x plane is reached at t = 2 and
    // the parameter is written before y = 5 is found to be outside, while a plane beyond the
    // maximum (2 > 1.5) writes nothing. A caller must go by the result.
    const Case cases[] = {
        {"start inside", {0.5f, 0, 0}, {1, 0, 0}, 10, 1, -1.0f, {0.5f, 0, 0}},
        {"x face", {-3, 0, 0}, {1, 0, 0}, 10, 1, 2.0f, {-1, 0, 0}},
        {"z face from above", {0, 0, 5}, {0, 0, -1}, 10, 3, 4.0f, {0, 0, 1}},
        {"grazing an edge hits", {-3, 1, 0}, {1, 0, 0}, 10, 1, 2.0f, {-1, 1, 0}},
        {"equal t on x and y reports x", {-3, -3, 0}, {1, 1, 0}, 10, 1, 2.0f, {-1, -1, 0}},
        {"beyond the maximum", {-3, 0, 0}, {1, 0, 0}, 1.5f, 0, kSentinel, kSentinelPoint},
        {"behind", {-3, 0, 0}, {-1, 0, 0}, 10, 0, kSentinel, kSentinelPoint},
        {"parameter written though the face misses", {-3, 5, 0}, {1, 0, 0}, 10, 0, 2.0f, kSentinelPoint},
        {"zero direction outside", {-3, 0, 0}, {0, 0, 0}, 10, 0, kSentinel, kSentinelPoint},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float parameter = kSentinel;
        MATH_Vector point = kSentinelPoint;
        EXPECT_EQ(COL_RayHitsBox(&c.start, &c.direction, &kUnitBox, &point, c.maxParameter, &parameter), c.result);
        EXPECT_FLOAT_EQ(parameter, c.parameter);
        ExpectNear(point, c.point);
    }
    // A null point uses scratch space.
    const MATH_Vector start{-3, 0, 0}, direction{1, 0, 0};
    // The parameter may be null as well, so a caller who wants only a yes or no can pass neither
    // output.
    EXPECT_EQ(COL_RayHitsBox(&start, &direction, &kUnitBox, nullptr, 10, nullptr), 1);
}

// Differs from the box in two ways: a start inside gives distance -1 but leaves the point
// unwritten, and a hit beyond the maximum still writes its distance, here 30 - 1 = 29 against a
// limit of 10.
TEST(RayHitsSphere, BoundaryTable)
{
    const COL_Sphere sphere{{0, 0, 0}, 1};
    struct Case
    {
        const char* name;
        MATH_Vector start, direction;
        int result;
        float distance;
        MATH_Vector point;
    };
    // The fourth row starts at x = -1 and moves to -x. Its roots are -2 for the far side and 0 for
    // the start, so the entry root is negative and the ray misses.
    const Case cases[] = {
        {"start inside", {0.5f, 0, 0}, {1, 0, 0}, 1, -1.0f, kSentinelPoint},
        {"from outside", {-3, 0, 0}, {1, 0, 0}, 1, 2.0f, {-1, 0, 0}},
        {"on the surface pointing in", {-1, 0, 0}, {1, 0, 0}, 1, 0.0f, {-1, 0, 0}},
        // The entry root lies behind the start: a hit there would be unbeatable in a cast.
        {"on the surface pointing away", {-1, 0, 0}, {-1, 0, 0}, 0, kSentinel, kSentinelPoint},
        {"behind", {-3, 0, 0}, {-1, 0, 0}, 0, kSentinel, kSentinelPoint},
        {"passes beside", {-3, 2, 0}, {1, 0, 0}, 0, kSentinel, kSentinelPoint},
        {"beyond the maximum", {-30, 0, 0}, {1, 0, 0}, 0, 29.0f, kSentinelPoint},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float distance = kSentinel;
        MATH_Vector point = kSentinelPoint;
        EXPECT_EQ(COL_RayHitsSphere(&c.start, &c.direction, &sphere, &point, 10, &distance), c.result);
        EXPECT_FLOAT_EQ(distance, c.distance);
        ExpectNear(point, c.point);
    }
}

// Both sides of the triangle can be hit, and a ray in its plane never is. A crossing behind the
// origin writes its negative parameter and still returns 0; in line-only mode the same crossing is
// a hit that writes the point but not the parameter.
TEST(RayHitsTriangle, SidesPlaneAndLineOnly)
{
    const MATH_Vector v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0};
    struct Case
    {
        const char* name;
        MATH_Vector origin, direction;
        int lineOnly;
        int result;
        float parameter;
    };
    const Case cases[] = {
        {"from above", {0.25f, 0.25f, 2}, {0, 0, -1}, 0, 1, 2.0f},
        {"from below", {0.25f, 0.25f, -2}, {0, 0, 1}, 0, 1, 2.0f},
        {"in the plane", {-1, 0.25f, 0}, {1, 0, 0}, 0, 0, kSentinel},
        {"behind the origin", {0.25f, 0.25f, 2}, {0, 0, 1}, 0, 0, -2.0f},
        {"behind the origin, line only", {0.25f, 0.25f, 2}, {0, 0, 1}, 1, 1, kSentinel},
        {"outside", {2, 2, 2}, {0, 0, -1}, 0, 0, kSentinel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float parameter = kSentinel;
        MATH_Vector point = kSentinelPoint;
        EXPECT_EQ(COL_RayHitsTriangle(&c.origin, &c.direction, &v0, &v1, &v2, &parameter, &point, c.lineOnly),
                  c.result);
        EXPECT_FLOAT_EQ(parameter, c.parameter);
        // The point is compared on hits only. Each hitting row runs parallel to z through (0.25,
        // 0.25), so they all share this one point.
        if (c.result)
        {
            ExpectNear(point, {0.25f, 0.25f, 0});
        }
    }
}

// A point on the border between V0 and V1 is in or out depending on the normal passed, so the
// caller's choice of normal matters there. On failure the edge index names the side crossed: 1 for
// V1-V2, 2 for V2-V0.
TEST(PointInTriangle, EdgesCountByTheNormalsSign)
{
    const MATH_Vector v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0};
    const MATH_Vector up{0, 0, 1}, down{0, 0, -1};
    // Each outer point fails one side only, so the index is not a matter of test order: (1, 1)
    // breaks x + y <= 1 alone, and (-1, 0.5) breaks x >= 0 alone.
    const MATH_Vector onEdge{0.5f, 0, 0}, inside{0.2f, 0.2f, 0}, beyondEdge1{1, 1, 0}, beyondEdge2{-1, 0.5f, 0};
    int edge = -1;
    EXPECT_EQ(COL_PointInTriangle(&onEdge, &v0, &v1, &v2, &up, &edge), 1);
    EXPECT_EQ(COL_PointInTriangle(&onEdge, &v0, &v1, &v2, &down, &edge), 0);
    EXPECT_EQ(COL_PointInTriangle(&inside, &v0, &v1, &v2, &up, &edge), 1);
    EXPECT_EQ(COL_PointInTriangle(&beyondEdge1, &v0, &v1, &v2, &up, &edge), 0);
    EXPECT_EQ(edge, 1);
    EXPECT_EQ(COL_PointInTriangle(&beyondEdge2, &v0, &v1, &v2, &up, &edge), 0);
    EXPECT_EQ(edge, 2);
}

// Only crossings strictly between the ends count; the first row crosses at t = 0.5. Two segments
// that meet exactly on the face therefore both miss it.
TEST(SegmentHitsTriangle, OpenInterval)
{
    const MATH_Vector v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0}, n{0, 0, 1};
    struct Case
    {
        MATH_Vector start, end;
        int result;
    };
    const Case cases[] = {
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, -1}, 1},
        {{0.2f, 0.2f, 0}, {0.2f, 0.2f, -1}, 0}, // t = 0
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, 0}, 0},  // t = 1
        {{0.2f, 0.2f, 1}, {0.5f, 0.2f, 1}, 0},  // parallel
    };
    for (const Case& c : cases)
    {
        MATH_Vector point = kSentinelPoint;
        // The edge index must stay untouched in all these rows, because none of them fails on a
        // side of the triangle: one hits, the others stop at the interval or at the parallel
        // check.
        int edge = 7;
        EXPECT_EQ(COL_SegmentHitsTriangle(&c.start, &c.end, &v0, &v1, &v2, &n, &point, &edge), c.result);
        EXPECT_EQ(edge, 7);
    }
}

// Distance equal to the radius counts at a vertex but not over the face, so the routine is closed
// in one case and open in the other. The height 0.99 shows that the face answers as soon as the
// distance drops below 1.
TEST(SphereOverlapsTriangle, VertexOnTheSphereOverlapsFaceAtTheRadiusDoesNot)
{
    const MATH_Vector v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0};
    const MATH_Vector atVertex{-1, 0, 0}, aboveFace{0.2f, 0.2f, 1}, nearFace{0.2f, 0.2f, 0.99f};
    EXPECT_EQ(COL_SphereOverlapsTriangle(&atVertex, 1, &v0, &v1, &v2), 1);
    EXPECT_EQ(COL_SphereOverlapsTriangle(&aboveFace, 1, &v0, &v1, &v2), 0);
    EXPECT_EQ(COL_SphereOverlapsTriangle(&nearFace, 1, &v0, &v1, &v2), 1);
    // A degenerate triangle whose vertices lie outside.
    const MATH_Vector centre{5, 5, 5};
    // All three corners are the origin, about 8.66 from the centre, and the zero-length edges and
    // normal must not turn that into an overlap.
    EXPECT_EQ(COL_SphereOverlapsTriangle(&centre, 1, &v0, &v0, &v0), 0);
}

// The larger root comes first: from x = -2 to 2 the segment leaves the sphere at x = 1, t1 = 0.75,
// and enters at x = -1, t2 = 0.25. Code that wants the entry point has to read the second pair
// when the result is 2.
TEST(SegmentSphereIntersections, RootsOrderAndTangent)
{
    const MATH_Vector centre{0, 0, 0};
    const MATH_Vector a{-2, 0, 0}, b{2, 0, 0};
    float t1 = kSentinel, t2 = kSentinel;
    MATH_Vector p1 = kSentinelPoint, p2 = kSentinelPoint;
    EXPECT_EQ(COL_SegmentSphereIntersections(&a, &b, &centre, 1, &t1, &t2, &p1, &p2), 2);
    EXPECT_FLOAT_EQ(t1, 0.75f);
    EXPECT_FLOAT_EQ(t2, 0.25f);
    ExpectNear(p1, {1, 0, 0});
    ExpectNear(p2, {-1, 0, 0});

    const MATH_Vector ta{-2, 1, 0}, tb{2, 1, 0};
    // The line y = 1 touches the sphere at its top, so the two roots fall together and count as
    // one. The second point may be null.
    EXPECT_EQ(COL_SegmentSphereIntersections(&ta, &tb, &centre, 1, &t1, &t2, &p1, nullptr), 1);
    ExpectNear(p1, {0, 1, 0});

    // Starting inside: only the far root lies on the segment.
    const MATH_Vector inside{0, 0, 0};
    // With one root on the segment, t1 holds that root whichever it is. Here it is the exit at x =
    // 1, half way from 0 to 2; in the next case it is the entry at x = -1, half way from -2 to 0.
    EXPECT_EQ(COL_SegmentSphereIntersections(&inside, &b, &centre, 1, &t1, &t2, &p1, nullptr), 1);
    EXPECT_FLOAT_EQ(t1, 0.5f);
    // Only the near root: the segment ends inside.
    EXPECT_EQ(COL_SegmentSphereIntersections(&a, &inside, &centre, 1, &t1, &t2, &p1, nullptr), 1);
    EXPECT_FLOAT_EQ(t1, 0.5f);
}

// The direction selects the method. A non-zero one follows the path from start and reports where
// it enters the box; a zero one compares the end position with the nearest point of the box.
TEST(MovingSphereBoxContact, PathAndStaticCases)
{
    const MATH_Vector min{-1, -1, -1}, max{1, 1, 1};
    std::uint32_t kind = 0;
    MATH_Vector normal{0, 0, 0}, point{};
    // Path from above into the top face.
    const MATH_Vector start{0, 0, 5}, end{0, 0, 0}, down{0, 0, -1};
    EXPECT_EQ(COL_MovingSphereBoxContact(&end, 0.5f, &min, &max, &start, &down, &normal, &point, &kind), 1);
    EXPECT_EQ(kind, COL_CONTACT_BOX_PATH);
    ExpectNear(normal, {0, 0, 1});
    ExpectNear(point, {0, 0, 1});
    // Path starting inside: the start is the point and the normal is left alone.
    const MATH_Vector insideStart{0.5f, 0, 0};
    // Loaded with the sentinel to show that a start inside leaves the normal alone. A caller
    // therefore has to set the normal beforehand or not use it in this case.
    normal = kSentinelPoint;
    EXPECT_EQ(COL_MovingSphereBoxContact(&end, 0.5f, &min, &max, &insideStart, &down, &normal, &point, &kind), 1);
    ExpectNear(point, insideStart);
    ExpectNear(normal, kSentinelPoint);
    // Zero direction, end inside: no normal to give.
    const MATH_Vector zero{0, 0, 0};
    EXPECT_EQ(COL_MovingSphereBoxContact(&end, 0.5f, &min, &max, &end, &zero, &normal, &point, &kind), 0);
    // Static overlap beside the box.
    const MATH_Vector beside{1.4f, 0, 0};
    // The nearest box point to x = 1.4 is x = 1, and the distance 0.4 is below the radius 0.5. The
    // normal runs from that point to the centre.
    EXPECT_EQ(COL_MovingSphereBoxContact(&beside, 0.5f, &min, &max, &beside, &zero, &normal, &point, &kind), 1);
    EXPECT_EQ(kind, COL_CONTACT_BOX_STATIC);
    ExpectNear(normal, {1, 0, 0});
    ExpectNear(point, {1, 0, 0});
}

// On the axis there is no sideways direction to take a normal from, so it points along z. The
// contact point given is z = 3, above even the sphere's centre at 2.5, and must not be taken for a
// point on the surface.
TEST(MovingSphereCylinderContact, OnAxisOffsetByTheRadius)
{
    const MATH_Vector centre{0, 0, 0}, zero{0, 0, 0};
    const MATH_Vector above{0, 0, 2.5f};
    MATH_Vector normal{}, point{};
    std::uint32_t kind = 0;
    EXPECT_EQ(COL_MovingSphereCylinderContact(&above, 1, &centre, 0.5f, 2, &above, &zero, &normal, &point, &kind), 1);
    EXPECT_EQ(kind, COL_CONTACT_CYLINDER);
    ExpectNear(normal, {0, 0, 1});
    ExpectNear(point, {0, 0, 3.0f});
    // Beside the side: a horizontal normal and a point on the surface.
    const MATH_Vector side{1.2f, 0, 0.5f};
    // The radii add to 1.5 and the axis is 1.2 away, so they touch. The point keeps the sphere's
    // height, 0.5, and lies at the cylinder's radius. At distance 3 below, the same sum is too
    // small.
    EXPECT_EQ(COL_MovingSphereCylinderContact(&side, 1, &centre, 0.5f, 2, &side, &zero, &normal, &point, &kind), 1);
    ExpectNear(normal, {1, 0, 0});
    ExpectNear(point, {0.5f, 0, 0.5f});
    // Out of reach.
    const MATH_Vector far{3, 0, 0};
    EXPECT_EQ(COL_MovingSphereCylinderContact(&far, 1, &centre, 0.5f, 2, &far, &zero, &normal, &point, &kind), 0);
}

// The height test looks only at the middle of the box. The tall box spans z from -1 to 9 and
// surrounds the axis, yet its middle, 4, is too high and it is refused.
TEST(CylinderOverlapsBox, OnlyTheMiddleHeightCounts)
{
    const MATH_Vector centre{0, 0, 0};
    // A tall box reaching the cylinder, whose middle lies above the cylinder's half-height.
    const MATH_Vector tallMin{-0.5f, -0.5f, -1}, tallMax{0.5f, 0.5f, 9};
    EXPECT_EQ(COL_CylinderOverlapsBox(&centre, 1, 2, &tallMin, &tallMax), 0);
    // Both remaining boxes have their middle at z = 0, so the radius decides: the nearest corner
    // is at 0.707 for (0.5, 0.5) and at 1.27 for (0.9, 0.9), against a radius of 1.
    const MATH_Vector min{0.5f, 0.5f, -1}, max{2, 2, 1};
    EXPECT_EQ(COL_CylinderOverlapsBox(&centre, 1, 2, &min, &max), 1);
    const MATH_Vector farMin{0.9f, 0.9f, -1}, farMax{2, 2, 1};
    EXPECT_EQ(COL_CylinderOverlapsBox(&centre, 1, 2, &farMin, &farMax), 0);
}

// The two routines treat contact differently. Boxes that share the plane x = 1 overlap in the
// axis-aligned test but not in the oriented one, which agrees only once the second box starts at
// 0.9.
TEST(BoxOverlap, TouchingBoxes)
{
    const MATH_Vector minA{0, 0, 0}, maxA{1, 1, 1}, minB{1, 0, 0}, maxB{2, 1, 1};
    EXPECT_EQ(COL_BoxesOverlap(&minA, &maxA, &minB, &maxB), 1);
    const MATH_Vector centre{1.5f, 0.5f, 0.5f}, half{0.5f, 0.5f, 0.5f};
    EXPECT_EQ(COL_BoxOverlapsOrientedBox(&minA, &maxA, &centre, &MATH_XAxis, &MATH_YAxis, &MATH_ZAxis, &half), 0);
    const MATH_Vector closer{1.4f, 0.5f, 0.5f};
    EXPECT_EQ(COL_BoxOverlapsOrientedBox(&minA, &maxA, &closer, &MATH_XAxis, &MATH_YAxis, &MATH_ZAxis, &half), 1);
}

// The local box reaches 0.5 each way, so at x = 2.2 it starts at 1.7, clear of the box ending at
// 1. Scaled by 3 it reaches 1.5 and starts at 0.7.
TEST(BoxOverlapsTransformedBox, ScaleWidensTheBox)
{
    const MATH_Vector min{0, 0, 0}, max{1, 1, 1};
    const MATH_Vector localMin{-0.5f, -0.5f, -0.5f}, localMax{0.5f, 0.5f, 0.5f};
    MATH_Matrix matrix = MATH_IdentityMatrix;
    const MATH_Vector translation{2.2f, 0.5f, 0.5f};
    MATH_SetTranslation(&matrix, &translation);
    EXPECT_EQ(COL_BoxOverlapsTransformedBox(&min, &max, &localMin, &localMax, &matrix), 0);
    MATH_MatrixSetUniformScale(&matrix, 3.0f);
    EXPECT_EQ(COL_BoxOverlapsTransformedBox(&min, &max, &localMin, &localMax, &matrix), 1);
}

TEST(SphereTriangleContact, EdgeOrderFollowsTheFailingEdge)
{
    // A sphere beyond each edge of the triangle, touching that edge only; the flags name it.
    struct Case
    {
        MATH_Vector centre;
        int flags;
    };
    const Case cases[] = {
        {{0.5f, -0.5f, 0}, COL_TRI_EDGE01},      // failing edge 0
        {{0.8f, 0.8f, 0}, COL_TRI_EDGE12},       // failing edge 1
        {{-0.5f, 0.5f, 0}, COL_TRI_EDGE20},      // failing edge 2
        {{-0.3f, -0.3f, 0}, COL_TRI_EDGE01 + 1}, // V0 inside: an end contact of the first edge tried
        {{0.2f, 0.2f, 0.5f}, COL_TRI_FACE},
    };
    for (const Case& c : cases)
    {
        MATH_Vector point{};
        int flags = 0;
        // The query holds pointers to the two outputs, so both must outlive the call. They are
        // declared in the loop to start fresh for each case.
        const COL_SphereTriangleQuery query{c.centre, 0.6f, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, &point, &flags};
        EXPECT_EQ(COL_SphereTriangleContact(&query), 1);
        EXPECT_EQ(flags, c.flags) << c.centre.x << "," << c.centre.y;
    }
    MATH_Vector point{};
    int flags = 0;
    const COL_SphereTriangleQuery far{{5, 5, 5}, 0.75f, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, &point, &flags};
    EXPECT_EQ(COL_SphereTriangleContact(&far), 0);
}

// Bounds are six floats, the maximum x, y, z and then the minimum. Extents are half lengths:
// centre (1, 2, 3) with extents (1, 2, 3) spans 0 to 2, 0 to 4 and 0 to 6.
TEST(Bounds, MaximumCornerFirst)
{
    const COL_OrientedBox box{{1, 2, 3}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 3}};
    float bounds[6];
    COL_OrientedBoxBounds(bounds, &box);
    const float expected[6] = {2, 4, 6, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(bounds[i], expected[i]);
    }
    MATH_Vector corners[8];
    COL_OrientedBoxCorners(corners, &box);
    ExpectNear(corners[0], {0, 0, 0});
    ExpectNear(corners[1], {2, 0, 0});
    // Corners go round a face and are not numbered by bits: corner 2 keeps the large x of corner 1
    // and only raises y, and corner 7 is back at the small x.
    ExpectNear(corners[2], {2, 4, 0});
    ExpectNear(corners[7], {0, 4, 6});
    // The second edge points to -y, so the quad's origin is its maximum in y and the minimum is
    // -3. Sorting by component is needed, since an edge may run either way.
    const COL_Quad quad{{0, 0, 0}, {0, 0, 1}, {{2, 0, 0}, {0, -3, 0}}};
    COL_QuadBounds(bounds, &quad);
    const float quadExpected[6] = {2, 0, 0, 0, -3, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(bounds[i], quadExpected[i]);
    }
}

// The edge through the quad's origin belongs to it and the far one at x = 1 does not, so quads
// laid side by side do not both claim a crossing on their common edge.
TEST(SegmentHitsQuad, HalfOpenEdges)
{
    const COL_Quad quad{{0, 0, 0}, {0, 0, 1}, {{1, 0, 0}, {0, 1, 0}}};
    // This is a displacement, not an end point: from z = 1 it reaches -1. The shorter one used
    // below stops at 0.5, before the plane.
    const MATH_Vector down{0, 0, -2};
    const MATH_Vector atOrigin{0, 0, 1}, atFarEdge{1, 0.5f, 1}, inside{0.5f, 0.5f, 1};
    EXPECT_EQ(COL_SegmentHitsQuad(&atOrigin, &down, &quad), 1);
    EXPECT_EQ(COL_SegmentHitsQuad(&atFarEdge, &down, &quad), 0);
    EXPECT_EQ(COL_SegmentHitsQuad(&inside, &down, &quad), 1);
    const MATH_Vector shortDown{0, 0, -0.5f};
    EXPECT_EQ(COL_SegmentHitsQuad(&inside, &shortDown, &quad), 0);
}

// The point (5, 5, 0) lies 0.785 rad off the axis, outside the angle of 0.5. Behind the apex only
// the distance to it helps: a radius of 1 covers 0.5 but not 3. An angle of 0 gives no overlap,
// even for a sphere on the axis.
TEST(SphereOverlapsCone, InsideBehindAndDegenerate)
{
    const MATH_Vector apex{0, 0, 0}, axis{1, 0, 0};
    const float angle = 0.5f;
    const MATH_Vector inFront{5, 0, 0}, outside{5, 5, 0}, behind{-0.5f, 0, 0}, farBehind{-3, 0, 0};
    EXPECT_EQ(COL_SphereOverlapsCone(&inFront, 0.1f, &apex, &axis, angle), 1);
    EXPECT_EQ(COL_SphereOverlapsCone(&outside, 0.1f, &apex, &axis, angle), 0);
    EXPECT_EQ(COL_SphereOverlapsCone(&behind, 1, &apex, &axis, angle), 1);
    EXPECT_EQ(COL_SphereOverlapsCone(&farBehind, 1, &apex, &axis, angle), 0);
    EXPECT_EQ(COL_SphereOverlapsCone(&inFront, 0.1f, &apex, &axis, 0.0f), 0);
}

TEST(Intersect, DegenerateInputsGiveNoContactAndFiniteOutputs)
{
    const MATH_Vector p{1, 1, 1}, zero{0, 0, 0};
    MATH_Vector out = kSentinelPoint;
    // Zero-length segments.
    EXPECT_EQ(COL_SphereTouchesSegment(&p, &p, &p, 1, &out), 0);
    // The vector runs from the query point to the segment's start, so zero places the query on the
    // start. With no length to divide by, the start itself has to be the answer.
    const MATH_Vector toStart{0, 0, 0};
    COL_ClosestPointOnSegment(nullptr, &p, &p, &toStart, &out);
    ExpectNear(out, p);
    float t1 = kSentinel, t2 = kSentinel;
    // The segment is only 0.005 long and lies near the centre of the sphere, so it crosses no
    // surface, and its tiny squared length must not be allowed to produce roots.
    const MATH_Vector nearP{1.005f, 1, 1};
    EXPECT_EQ(COL_SegmentSphereIntersections(&p, &nearP, &p, 1, &t1, &t2, nullptr, nullptr), 0);
    // Zero-area triangles.
    const MATH_Vector a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0};
    // The ray passes straight through the collinear points, but the triangle has no area and so no
    // normal to intersect with.
    const MATH_Vector origin{0.5f, 0, 1}, down{0, 0, -1};
    float t = kSentinel;
    EXPECT_EQ(COL_RayHitsTriangle(&origin, &down, &a, &b, &c, &t, &out, 0), 0);
    const MATH_Vector min{-1, -1, -1}, max{1, 1, 1};
    // The overlap test still says yes for the same flat triangle, because its points do lie in the
    // box. Lack of area alone is no reason to answer no here.
    EXPECT_EQ(COL_TriangleOverlapsBox(&min, &max, &a, &b, &c), 1);
    const MATH_Vector farA{5, 5, 5}, farB{6, 5, 5}, farC{7, 5, 5};
    EXPECT_EQ(COL_TriangleIntersectsBox(&farA, &farB, &farC, &min, &max), 0);
    // A triangle in a plane parallel to a box diagonal, crossing no face, no vertex inside.
    const MATH_Vector d0{-3, -3, 0}, d1{3, -3, 0}, d2{0, 3, 0};
    EXPECT_EQ(COL_TriangleIntersectsBox(&d0, &d1, &d2, &min, &max), 1);
    // A segment parallel to the tested face.
    const MATH_Vector sa{2, -3, 0}, sb{2, 3, 0};
    EXPECT_EQ(COL_SegmentCrossesBoxFace(&sa, &sb, 0x1, &min, &max), 0);
    // A zero ray direction against a box, a ray along a cylinder's axis.
    const MATH_Vector outside{-3, 0, 0};
    EXPECT_EQ(COL_RayHitsBox(&outside, &zero, &kUnitBox, &out, 10, &t), 0);
    float distance = kSentinel, axial = kSentinel;
    const MATH_Vector below{0, 0, -5};
    // The ray runs along the axis and has no sideways part to solve for. On this miss the point is
    // set to zero while the distance keeps its sentinel, so neither output tells a miss from a
    // hit.
    EXPECT_EQ(COL_RayHitsCylinder(&below, &MATH_ZAxis, &zero, &MATH_ZAxis, 1, 1, 10, &distance, &out, &axial), 0);
    ExpectNear(out, zero);
    EXPECT_FLOAT_EQ(distance, kSentinel);
    // The cylinder's infinite surface within range but beyond its height: point and distance written.
    const MATH_Vector high{-5, 0, 3};
    // The side surface is met at x = -1, a distance of 4, but at height 3. The point and distance
    // are written before the height is checked, and the axial value is not.
    EXPECT_EQ(COL_RayHitsCylinder(&high, &MATH_XAxis, &zero, &MATH_ZAxis, 1, 1, 10, &distance, &out, &axial), 0);
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_FLOAT_EQ(axial, kSentinel);
    EXPECT_TRUE(Finite(out));
    // Sphere contacts with coincident centres: a zero normal, never NaN.
    MATH_Vector normal = kSentinelPoint;
    // The contact is still reported, so a caller has to be ready for a normal without a direction.
    EXPECT_EQ(COL_SphereSphereContact(&p, 1, &p, 1, &normal, &out), 1);
    EXPECT_TRUE(Finite(normal));
    EXPECT_TRUE(Finite(out));
}

// The start is 5 from the axis and the radius is 1, so the entry lies at distance 4, and the axial
// value is the height of the hit along the axis. A ray starting on the axis has its entry root at
// -1 and misses; the exit is not offered in its place.
TEST(RayHitsCylinder, EntryRootAndBase)
{
    const MATH_Vector centre{0, 0, 0};
    const MATH_Vector start{-5, 0, 0.5f};
    float distance = 0, axial = 0;
    MATH_Vector point{};
    EXPECT_EQ(COL_RayHitsCylinder(&start, &MATH_XAxis, &centre, &MATH_ZAxis, 1, 1, 10, &distance, &point, &axial), 1);
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_FLOAT_EQ(axial, 0.5f);
    ExpectNear(point, {-1, 0, 0.5f});
    // From the base: the same height is within 0..1, a lower one is not.
    EXPECT_EQ(
        COL_RayHitsCylinderFromBase(&start, &MATH_XAxis, &centre, &MATH_ZAxis, 1, 1, 10, &distance, &point, &axial), 1);
    const MATH_Vector low{-5, 0, -0.5f};
    EXPECT_EQ(COL_RayHitsCylinderFromBase(&low, &MATH_XAxis, &centre, &MATH_ZAxis, 1, 1, 10, &distance, &point, &axial),
              0);
    // Starting inside: the entry root lies behind.
    EXPECT_EQ(COL_RayHitsCylinder(&centre, &MATH_XAxis, &centre, &MATH_ZAxis, 1, 1, 10, &distance, &point, &axial), 0);
}

// The differential runs: random cases of a level's sizes against the reference.
class Random
{
public:
    // A fixed seed makes a failing case number repeatable with the same standard library. Each
    // test uses its own seed, so changing one does not shift the cases of the others.
    explicit Random(unsigned seed) : m_engine(seed) {}
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_engine); }
    MATH_Vector Point(float extent)
    {
        // Braces evaluate from left to right, so x, y and z are drawn in a fixed order. Passing
        // the draws as function arguments would leave that order open.
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }
    // Draws points in a cube and keeps those within the unit ball, because normalising the cube's
    // corners too would favour the diagonals. Lengths up to 0.1 are dropped so that rounding is
    // not magnified. About half the draws pass, so the loop is short.
    MATH_Vector Unit()
    {
        for (;;)
        {
            const MATH_Vector v = Point(1.0f);
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            if (length > 0.1f && length <= 1.0f)
            {
                return {v.x / length, v.y / length, v.z / length};
            }
        }
    }

private:
    // Each draw advances this state, so an extra draw in a test changes all its later cases.
    std::mt19937 m_engine;
};

constexpr int kRuns = 100000;
// The reference's margin says how near a case is to changing its answer. Below this limit float
// and double may rightly disagree, so such cases are not compared.
constexpr double kBoundary = 1e-4;

TEST(IntersectDifferential, RayHitsTriangle)
{
    Random random(101);
    int compared = 0;
    for (int i = 0; i < kRuns; ++i)
    {
        const MATH_Vector v0 = random.Point(10), v1 = random.Point(10), v2 = random.Point(10);
        const MATH_Vector origin = random.Point(20), direction = random.Unit();
        const RefAnswer reference = Ref_RayTriangle(origin, direction, v0, v1, v2);
        if (reference.margin < kBoundary)
        {
            continue;
        }
        float t = 0;
        MATH_Vector point{};
        const int result = COL_RayHitsTriangle(&origin, &direction, &v0, &v1, &v2, &t, &point, 0);
        // Stops at the first disagreement and names its case, where a non-fatal check could repeat
        // the failure thousands of times.
        ASSERT_EQ(result != 0, reference.hit) << "case " << i;
        if (result)
        {
            // The tolerance grows with distance, since float error does: at t = 19 it is 0.02.
            EXPECT_NEAR(t, reference.t, 1e-3 * (1 + std::fabs(reference.t)));
        }
        ++compared;
    }
    // At least 90000 cases must have been compared, so that a reference returning small margins
    // could not make the test pass by skipping.
    EXPECT_GT(compared, kRuns * 9 / 10);
}

TEST(IntersectDifferential, RayHitsBoxAndSphere)
{
    Random random(102);
    for (int i = 0; i < kRuns; ++i)
    {
        const MATH_Vector a = random.Point(5), b = random.Point(5);
        // Two random corners are sorted by component, because the box needs min <= max on each
        // axis.
        const COL_AxisBox box{{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)},
                              {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}};
        const MATH_Vector start = random.Point(15), direction = random.Unit();
        // The limit is random too, so hits just inside and just past the maximum are covered as
        // well.
        const float maxT = random.Uniform(0, 30);
        const RefAnswer boxReference = Ref_RayBox(start, direction, box.min, box.max, maxT);
        if (boxReference.margin >= kBoundary)
        {
            float t = 0;
            MATH_Vector point{};
            const int result = COL_RayHitsBox(&start, &direction, &box, &point, maxT, &t);
            ASSERT_EQ(result != 0, boxReference.hit) << "box case " << i;
            if (result)
            {
                EXPECT_NEAR(t, boxReference.t, 1e-3 * (1 + std::fabs(boxReference.t)));
            }
        }
        // The sphere is drawn even when the box case is skipped, and is judged by its own margin.
        const COL_Sphere sphere{random.Point(5), random.Uniform(0.1f, 5)};
        const RefAnswer sphereReference = Ref_RaySphere(start, direction, sphere.centre, sphere.radius, maxT);
        if (sphereReference.margin >= kBoundary)
        {
            float distance = 0;
            MATH_Vector point{};
            const int result = COL_RayHitsSphere(&start, &direction, &sphere, &point, maxT, &distance);
            ASSERT_EQ(result != 0, sphereReference.hit) << "sphere case " << i;
            if (result)
            {
                EXPECT_NEAR(distance, sphereReference.t, 1e-3 * (1 + std::fabs(sphereReference.t)));
            }
        }
    }
}

TEST(IntersectDifferential, SphereOverlapsTriangleAndBox)
{
    Random random(103);
    for (int i = 0; i < kRuns; ++i)
    {
        const MATH_Vector v0 = random.Point(5), v1 = random.Point(5), v2 = random.Point(5);
        const MATH_Vector centre = random.Point(8);
        const float radius = random.Uniform(0.1f, 4);
        const RefVec closest = Ref_ClosestOnTriangle(centre, v0, v1, v2);
        const double distance = RefLength(RefSub(closest, RefFrom(centre)));
        // Overlap flips where the distance equals the radius, so cases near it are left out. The
        // band widens with size: for radius 4 it is 0.0005.
        if (std::fabs(distance - radius) >= kBoundary * (1 + radius))
        {
            ASSERT_EQ(COL_SphereOverlapsTriangle(&centre, radius, &v0, &v1, &v2) != 0, distance < radius)
                << "triangle case " << i;
        }
        const MATH_Vector a = random.Point(5), b = random.Point(5);
        const MATH_Vector min{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
        const MATH_Vector max{std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
        const RefVec c = RefFrom(centre);
        // Clamping gives the box point nearest to the centre. A centre inside stays where it is,
        // giving distance 0, which counts as an overlap for any radius drawn here.
        const RefVec clamped{std::clamp<double>(c.x, min.x, max.x), std::clamp<double>(c.y, min.y, max.y),
                             std::clamp<double>(c.z, min.z, max.z)};
        const double boxDistance = RefLength(RefSub(clamped, c));
        if (std::fabs(boxDistance - radius) >= kBoundary * (1 + radius))
        {
            ASSERT_EQ(COL_SphereOverlapsBox(&centre, radius, &min, &max) != 0, boxDistance < radius)
                << "box case " << i;
        }
    }
}

TEST(IntersectDifferential, TriangleAgainstBoxBothTests)
{
    Random random(104);
    for (int i = 0; i < kRuns; ++i)
    {
        const MATH_Vector a = random.Point(3), b = random.Point(3);
        const MATH_Vector min{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
        const MATH_Vector max{std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
        const MATH_Vector v0 = random.Point(5), v1 = random.Point(5), v2 = random.Point(5);
        const RefVec box[8] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {min.x, max.y, min.z},
                               {max.x, max.y, min.z}, {min.x, min.y, max.z}, {max.x, min.y, max.z},
                               {min.x, max.y, max.z}, {max.x, max.y, max.z}};
        const RefVec triangle[3] = {RefFrom(v0), RefFrom(v1), RefFrom(v2)};
        const RefVec edges[3] = {RefSub(triangle[1], triangle[0]), RefSub(triangle[2], triangle[1]),
                                 RefSub(triangle[0], triangle[2])};
        // Two convex shapes are apart exactly when some axis separates them. For a box and a
        // triangle 13 axes are enough: three box normals, the triangle's normal and nine cross
        // products of box and triangle edges.
        RefVec axes[13] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, RefCross(edges[0], edges[1])};
        // The first four entries are filled above, so the loops continue at index 4 and end at 13.
        int count = 4;
        for (const RefVec& unit : {RefVec{1, 0, 0}, RefVec{0, 1, 0}, RefVec{0, 0, 1}})
        {
            for (const RefVec& edge : edges)
            {
                axes[count++] = RefCross(unit, edge);
            }
        }
        double margin = 0;
        const bool overlap = Ref_ConvexOverlap(box, 8, triangle, 3, axes, count, margin);
        // The normal's length is twice the triangle's area. A near-flat triangle gives a normal
        // without a reliable direction, so it is skipped along with the close cases.
        if (margin < kBoundary || RefLength(axes[3]) < 1e-3)
        {
            continue;
        }
        ASSERT_EQ(COL_TriangleOverlapsBox(&min, &max, &v0, &v1, &v2) != 0, overlap) << "case " << i;
        // Both routines face the same reference answer, though they take the box and the triangle
        // in opposite order.
        ASSERT_EQ(COL_TriangleIntersectsBox(&v0, &v1, &v2, &min, &max) != 0, overlap) << "case " << i;
    }
}

TEST(IntersectDifferential, BoxOverlapsOrientedBox)
{
    Random random(105);
    for (int i = 0; i < kRuns; ++i)
    {
        const MATH_Vector a = random.Point(3), b = random.Point(3);
        const MATH_Vector min{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
        const MATH_Vector max{std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
        const MATH_Vector axis0 = random.Unit();
        MATH_Vector axis1 = random.Unit();
        const RefVec r0 = RefFrom(axis0);
        RefVec r1 = RefCross(r0, RefFrom(axis1));
        // The length is the sine of the angle between the two unit vectors. When they are nearly
        // parallel, dividing by it would magnify rounding and spoil the frame.
        if (RefLength(r1) < 0.1)
        {
            continue;
        }
        r1 = RefMul(r1, 1.0 / RefLength(r1));
        // Already of unit length, as the product of two perpendicular unit vectors, so the three
        // axes form a frame.
        const RefVec r2 = RefCross(r0, r1);
        axis1 = {static_cast<float>(r1.x), static_cast<float>(r1.y), static_cast<float>(r1.z)};
        const MATH_Vector axis2{static_cast<float>(r2.x), static_cast<float>(r2.y), static_cast<float>(r2.z)};
        const COL_OrientedBox oriented{random.Point(4),
                                       {axis0, axis1, axis2},
                                       {random.Uniform(0.1f, 2), random.Uniform(0.1f, 2), random.Uniform(0.1f, 2)}};
        MATH_Vector corners[8];
        // The reference's corners come from the kernel itself, so this comparison rests on the
        // corner routine that the Bounds test checks.
        COL_OrientedBoxCorners(corners, &oriented);
        RefVec cornersB[8];
        for (int k = 0; k < 8; ++k)
        {
            cornersB[k] = RefFrom(corners[k]);
        }
        const RefVec boxA[8] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {min.x, max.y, min.z},
                                {max.x, max.y, min.z}, {min.x, min.y, max.z}, {max.x, min.y, max.z},
                                {min.x, max.y, max.z}, {max.x, max.y, max.z}};
        const RefVec worldAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const RefVec boxAxes[3] = {r0, r1, r2};
        // Two boxes need 15 axes: three normals from each and the nine products of their edges.
        RefVec axes[15];
        int count = 0;
        for (const RefVec& w : worldAxes)
        {
            axes[count++] = w;
        }
        for (const RefVec& w : boxAxes)
        {
            axes[count++] = w;
        }
        for (const RefVec& w : worldAxes)
        {
            for (const RefVec& v : boxAxes)
            {
                axes[count++] = RefCross(w, v);
            }
        }
        double margin = 0;
        const bool overlap = Ref_ConvexOverlap(boxA, 8, cornersB, 8, axes, count, margin);
        // Ten times the usual margin, as the frame and the corners have been rounded to float
        // before the reference sees them.
        if (margin < 1e-3)
        {
            continue;
        }
        const MATH_Vector half{oriented.extents[0], oriented.extents[1], oriented.extents[2]};
        ASSERT_EQ(COL_BoxOverlapsOrientedBox(&min, &max, &oriented.centre, &axis0, &axis1, &axis2, &half) != 0, overlap)
            << "case " << i;
    }
}

TEST(IntersectDifferential, SegmentSphereAndClosestPoints)
{
    Random random(106);
    for (int i = 0; i < kRuns; ++i)
    {
        const MATH_Vector a = random.Point(8), b = random.Point(8), centre = random.Point(5);
        const float radius = random.Uniform(0.1f, 5);
        double roots[2];
        double margin = 0;
        const int expected = Ref_SegmentSphere(a, b, centre, radius, roots, margin);
        // Roots closer than the kernel's tangent band count as one point there (the table tests it).
        const double half = expected == 2 ? (roots[0] - roots[1]) / 2 : 1.0;
        // Here half is half the gap between the roots, so its square must exceed 0.0002, a gap of
        // about 0.028 of the segment. With fewer than two roots it is 1 and only the margin
        // decides.
        if (margin >= kBoundary && half * half > 0.0001 + kBoundary)
        {
            float t1 = 0, t2 = 0;
            const int result = COL_SegmentSphereIntersections(&a, &b, &centre, radius, &t1, &t2, nullptr, nullptr);
            ASSERT_EQ(result, expected) << "case " << i;
            if (result >= 1)
            {
                // The larger root is first in both the kernel and the reference, so they compare
                // index by index.
                EXPECT_NEAR(t1, roots[0], 1e-3);
            }
            if (result == 2)
            {
                EXPECT_NEAR(t2, roots[1], 1e-3);
            }
        }
        const MATH_Vector p = random.Point(10);
        // From the query point to the segment's start, the form the routine expects.
        const MATH_Vector toStart{a.x - p.x, a.y - p.y, a.z - p.z};
        MATH_Vector closest{};
        COL_ClosestPointOnSegment(nullptr, &a, &b, &toStart, &closest);
        const RefVec reference = Ref_ClosestOnSegment(p, a, b);
        // No case is skipped here: the closest point moves smoothly with the input, with no yes or
        // no to flip at a border.
        EXPECT_NEAR(closest.x, reference.x, 1e-3);
        EXPECT_NEAR(closest.y, reference.y, 1e-3);
        EXPECT_NEAR(closest.z, reference.z, 1e-3);
    }
}

} // namespace intersect_test
