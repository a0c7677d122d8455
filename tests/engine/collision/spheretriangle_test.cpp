/*
 * Checks the two sweeps of a moving sphere against a triangle: one against the face, one against a
 * single edge. Each table row gives a start, a motion and the expected result; on a hit the sweep
 * reports the fraction of the motion covered and the point touched on the triangle, not the
 * sphere's centre. The radius is 0.5 throughout.
 */
#include "engine/collision/spheretriangle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spheretriangle_test
{
// A right triangle in the plane z = 0, so a point of the plane is inside when x and y are positive
// and add up to less than 4.
constexpr MATH_Vector kA{0, 0, 0}, kB{4, 0, 0}, kC{0, 4, 0}, kUp{0, 0, 1};

TEST(SphereHitsTriangle, TheNearestPointOfTheSphereMeetsTheFace)
{
    struct Row
    {
        const char* name;
        MATH_Vector start, motion;
        int hit;
        float fraction;
        MATH_Vector point;
    };
    // The sphere's lowest point leads. Head-on it starts at 2.5 and moves down 4, so it lands
    // after 2.5 / 4 = 0.625. In the oblique row it drops 2 of 4, and half of the sideways motion
    // takes x from 1 to 2. From a height of 0.2 that point is already below the plane, which is no
    // hit.
    const Row rows[] = {
        {"head-on", {1, 1, 3}, {0, 0, -4}, 1, 0.625f, {1, 1, 0}},
        {"oblique", {1, 1, 2.5f}, {2, 0, -4}, 1, 0.5f, {2, 1, 0}},
        {"beside the face", {5, 5, 3}, {0, 0, -4}, 0, 0, {}},
        {"short of it", {1, 1, 3}, {0, 0, -2}, 0, 0, {}},
        {"away from the face", {1, 1, 3}, {0, 0, 4}, 0, 0, {}},
        {"already through the plane", {1, 1, 0.2f}, {0, 0, -1}, 0, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        float fraction = -1.0f;
        MATH_Vector point{};
        EXPECT_EQ(COL_SphereHitsTriangle(&row.start, &row.motion, 0.5f, &kA, &kB, &kC, &kUp, &fraction, &point),
                  row.hit);
        // The outputs are checked only on a hit; after a miss the test asks nothing of them.
        if (row.hit)
        {
            EXPECT_FLOAT_EQ(fraction, row.fraction);
            EXPECT_FLOAT_EQ(point.x, row.point.x);
            EXPECT_FLOAT_EQ(point.y, row.point.y);
            EXPECT_NEAR(point.z, row.point.z, 1e-6f);
        }
    }
}

TEST(SphereHitsTriangleEdge, TheCentreEntersTheEdgesCylinderWithinTheEdge)
{
    struct Row
    {
        const char* name;
        MATH_Vector start, motion;
        int hit;
        float fraction;
        MATH_Vector point;
    };
    // In the glancing row the centre is level with the touch at sqrt(0.25 - 0.09) = 0.4, so it
    // travels from 2.4 to 0.4, half of its 4. Straight on, it goes from -3 to -0.5, or 2.5 / 4. A
    // start 0.28 from the line is already inside the radius and counts as a miss.
    const Row rows[] = {
        // Coming down beside the edge at 0.3 from its line: the touch is 0.4 above it.
        {"glancing the interior", {2, -0.3f, 2.4f}, {0, 0, -4}, 1, 0.5f, {2, 0, 0}},
        {"straight at it", {2, -3, 0}, {0, 4, 0}, 1, 0.625f, {2, 0, 0}},
        {"past its end", {5, -3, 0}, {0, 4, 0}, 0, 0, {}},
        {"passing wide", {2, -0.6f, 2}, {0, 0, -4}, 0, 0, {}},
        {"parallel to it", {-2, -0.3f, 0}, {8, 0, 0}, 0, 0, {}},
        {"starting within its radius", {2, -0.2f, 0.2f}, {0, 4, 0}, 0, 0, {}},
        {"too short to reach", {2, -3, 0}, {0, 2, 0}, 0, 0, {}},
        {"no motion", {2, -3, 0}, {0, 0, 0}, 0, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        float fraction = -1.0f;
        MATH_Vector point{};
        EXPECT_EQ(COL_SphereHitsTriangleEdge(&row.start, &row.motion, 0.5f, &kA, &kB, &fraction, &point), row.hit);
        if (row.hit)
        {
            EXPECT_NEAR(fraction, row.fraction, 1e-6f);
            EXPECT_NEAR(point.x, row.point.x, 1e-6f);
            EXPECT_NEAR(point.y, row.point.y, 1e-6f);
            EXPECT_NEAR(point.z, row.point.z, 1e-6f);
        }
    }
    // A zero-length edge has no line: nothing, never a NaN.
    const MATH_Vector start{0, -3, 0}, motion{0, 4, 0};
    float fraction = -1.0f;
    MATH_Vector point{};
    EXPECT_EQ(COL_SphereHitsTriangleEdge(&start, &motion, 0.5f, &kA, &kA, &fraction, &point), 0);
}

} // namespace spheretriangle_test
