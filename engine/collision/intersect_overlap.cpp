// Overlap predicates between spheres, boxes, cylinders, cones and triangles.
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"

#include "engine/base/matrix.h"

#include <cmath>

namespace
{
// Holds an edge parameter between the two ends of its edge, so a minimum beyond an end becomes
// that end.
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// The squared distance from a point outside the box on each axis.
float SquaredDistanceOutside(const MATH_Vector& p, const MATH_Vector& min, const MATH_Vector& max)
{
    float sum = 0.0f;
    // An axis on which the point is within the box adds nothing, so a point inside gives 0. For a
    // box from 0 to 1 on each axis, the point (2,-2,0.5) gives 1 + 4 + 0 = 5.
    for (int i = 0; i < 3; ++i)
    {
        const float c = COL_Component(p, i);
        if (c < COL_Component(min, i))
        {
            const float d = c - COL_Component(min, i);
            sum += d * d;
        }
        else if (c > COL_Component(max, i))
        {
            const float d = c - COL_Component(max, i);
            sum += d * d;
        }
    }
    return sum;
}
} // namespace

// Compares squares to avoid a square root. A distance of exactly the radius is not within it.
int COL_PointWithinDistance(const MATH_Vector* a, float radius, const MATH_Vector* b)
{
    return COL_LengthSq(COL_Sub(*a, *b)) < radius * radius;
}

// Strict, so spheres that only touch do not overlap: radii 2 and 3 with centres 5 apart compare 25
// < 25. COL_SphereSphereContact relies on this test as its gate.
int COL_SpheresOverlap(const MATH_Vector* centreA, float radiusA, const MATH_Vector* centreB, float radiusB)
{
    const float sum = radiusA + radiusB;
    return COL_LengthSq(COL_Sub(*centreA, *centreB)) < sum * sum;
}

// Measures the same distance as COL_SphereBoxClosestPoint and is strict in the same way, so the
// two must change together to keep agreeing.
int COL_SphereOverlapsBox(const MATH_Vector* centre, float radius, const MATH_Vector* min, const MATH_Vector* max)
{
    return radius * radius > SquaredDistanceOutside(*centre, *min, *max);
}

// Intersects the two intervals on each axis; a single empty one proves the boxes apart. Touching
// faces overlap, and a box with min above max on some axis overlaps nothing.
int COL_BoxesOverlap(const MATH_Vector* minA, const MATH_Vector* maxA, const MATH_Vector* minB, const MATH_Vector* maxB)
{
    for (int i = 0; i < 3; ++i)
    {
        const float low = std::fmax(COL_Component(*minA, i), COL_Component(*minB, i));
        const float high = std::fmin(COL_Component(*maxA, i), COL_Component(*maxB, i));
        if (!(low <= high))
        {
            return 0;
        }
    }
    return 1;
}

// Both cylinders stand along z, which splits the test into two circles in the xy plane and two
// intervals in height. Touching counts in both.
int COL_CylindersOverlap(const MATH_Vector* centre1, float radius1, float halfHeight1, const MATH_Vector* centre2,
                         float radius2, float halfHeight2)
{
    const float dx = centre1->x - centre2->x;
    const float dy = centre1->y - centre2->y;
    const float sum = radius1 + radius2;
    return dx * dx + dy * dy <= sum * sum && std::fabs(centre1->z - centre2->z) <= halfHeight1 + halfHeight2;
}

// The horizontal and vertical gaps are tested independently, which treats the sphere as an upright
// cylinder with its own radius as half height. Touching counts as overlap.
int COL_CylinderOverlapsSphere(const MATH_Vector* cylinderCentre, float cylinderRadius, float halfHeight,
                               const MATH_Vector* sphereCentre, float sphereRadius)
{
    const float dx = cylinderCentre->x - sphereCentre->x;
    const float dy = cylinderCentre->y - sphereCentre->y;
    const float sum = cylinderRadius + sphereRadius;
    if (dx * dx + dy * dy > sum * sum)
    {
        return 0;
    }
    const float bottom = cylinderCentre->z - halfHeight;
    const float top = cylinderCentre->z + halfHeight;
    if (sphereCentre->z >= bottom && sphereCentre->z <= top)
    {
        return 1;
    }
    const float gap = sphereCentre->z < bottom ? bottom - sphereCentre->z : sphereCentre->z - top;
    return gap <= sphereRadius;
}

int COL_CylinderOverlapsBox(const MATH_Vector* centre, float radius, float halfHeight, const MATH_Vector* min,
                            const MATH_Vector* max)
{
    // Early rejection: on x or y the axis is farther from the box's range than the radius.
    for (int i = 0; i < 2; ++i)
    {
        const float p = COL_Component(*centre, i);
        const float low = COL_Component(*min, i);
        const float high = COL_Component(*max, i);
        if ((p > high && p - high > radius) || (p < low && low - p > radius))
        {
            return 0;
        }
    }
    if (std::fabs((min->z + max->z) / 2.0f - centre->z) > halfHeight)
    {
        return 0;
    }
    // The vertical box edge nearest the axis, also when the axis lies inside the footprint.
    const float edgeX = std::fabs(centre->x - min->x) <= std::fabs(centre->x - max->x) ? min->x : max->x;
    const float edgeY = std::fabs(centre->y - min->y) <= std::fabs(centre->y - max->y) ? min->y : max->y;
    const float dx = centre->x - edgeX;
    const float dy = centre->y - edgeY;
    return dx * dx + dy * dy <= radius * radius;
}

// Tests the centre against a cone enlarged by the radius, then handles the region behind the apex
// on its own. The cone has no far end, and the axis must have unit length and point into the
// opening.
int COL_SphereOverlapsCone(const MATH_Vector* centre, float radius, const MATH_Vector* apex, const MATH_Vector* axis,
                           float halfAngle)
{
    const float sine = std::sin(halfAngle);
    const float cosine = std::cos(halfAngle);
    // A cone without an opening holds nothing (and the shifted apex would divide by zero).
    if (!(std::fabs(sine) > 0.0f))
    {
        return 0;
    }
    // Moving the apex back by radius / sine shifts the sides outward by exactly the radius. With a
    // half angle of 30 degrees and radius 1 the apex moves back by 2.
    const MATH_Vector shiftedApex = COL_Sub(*apex, COL_Mul(*axis, radius / sine));
    const MATH_Vector d = COL_Sub(*centre, shiftedApex);
    const float e = COL_Dot(*axis, d);
    // The test on e comes first because squaring loses its sign, and the mirrored cone behind the
    // shifted apex would pass.
    if (e <= 0.0f || COL_LengthSq(d) * cosine * cosine > e * e)
    {
        return 0;
    }
    const MATH_Vector fromApex = COL_Sub(*centre, *apex);
    const float behind = -COL_Dot(*axis, fromApex);
    // Outside the region where the apex is the nearest point of the cone, the enlarged cone
    // already gives the answer.
    if (behind <= 0.0f || COL_LengthSq(fromApex) * sine * sine > behind * behind)
    {
        return 1;
    }
    // The enlarged cone reaches too far behind the apex, so the real distance decides. In the
    // example above, a sphere 1.5 behind the apex is inside the enlarged cone but 2.25 > 1 rejects
    // it.
    return COL_LengthSq(fromApex) <= radius * radius;
}

// Tries the vertices first, then minimises the squared distance over v0 + s * e0 + t * e1, with s
// and t not negative and s + t at most 1. Note that e0 leads to v2 and e1 to v1.
int COL_SphereOverlapsTriangle(const MATH_Vector* centre, float radius, const MATH_Vector* v0, const MATH_Vector* v1,
                               const MATH_Vector* v2)
{
    const float r2 = radius * radius;
    if (COL_LengthSq(COL_Sub(*v2, *centre)) <= r2 || COL_LengthSq(COL_Sub(*v1, *centre)) <= r2 ||
        COL_LengthSq(COL_Sub(*v0, *centre)) <= r2)
    {
        return 1;
    }
    const MATH_Vector e0 = COL_Sub(*v2, *v0);
    const MATH_Vector e1 = COL_Sub(*v1, *v0);
    const MATH_Vector diff = COL_Sub(*v0, *centre);
    const float a = COL_Dot(e0, e0);
    const float b = COL_Dot(e0, e1);
    const float c = COL_Dot(e1, e1);
    const float d = COL_Dot(e0, diff);
    const float e = COL_Dot(e1, diff);
    const float f = COL_Dot(diff, diff);
    const float det = a * c - b * b;
    // A triangle without area has no unique s and t, so only its vertices have been tested by this
    // point.
    if (det == 0.0f)
    {
        return 0;
    }
    // The minimum over the whole plane. For v0 (0,0,0), v2 (4,0,0), v1 (0,4,0) and centre (1,1,1),
    // a and c are 16, b is 0, d and e are -4, so s = t = 64 / 256 = 0.25.
    float s = (b * e - c * d) / det;
    float t = (b * d - a * e) / det;
    if (s + t <= 1.0f)
    {
        // Beyond the corner at v0 the minimum may be on either adjoining edge. The signs of e and
        // d tell along which edge the distance falls; if along neither, v0 is nearest.
        if (t < 0.0f && s < 0.0f)
        {
            if (e < 0.0f)
            {
                s = 0.0f;
                t = Clamp01(-e / c);
            }
            else if (d < 0.0f)
            {
                t = 0.0f;
                s = Clamp01(-d / a);
            }
            else
            {
                s = t = 0.0f;
            }
        }
        else if (t < 0.0f)
        {
            t = 0.0f;
            s = Clamp01(-d / a);
        }
        else if (s < 0.0f)
        {
            s = 0.0f;
            t = Clamp01(-e / c);
        }
    }
    else
    {
        // Squared length of the edge from v1 to v2. On that edge s + t = 1, which leaves one
        // parameter to solve for.
        const float denominator = a - 2.0f * b + c;
        if (t < 0.0f)
        {
            // Beyond the corner at v2: the distance falls either along the edge towards v1 or
            // along the one towards v0, and v2 itself is taken when neither applies.
            if (b + e < a + d)
            {
                t = Clamp01((a + d - b - e) / denominator);
                s = 1.0f - t;
            }
            else if (a + d <= 0.0f)
            {
                t = 0.0f;
                s = 1.0f;
            }
            else
            {
                t = 0.0f;
                s = Clamp01(-d / a);
            }
        }
        else if (s < 0.0f)
        {
            // The same choice beyond the corner at v1, with s and t in swapped roles.
            if (c + e - b - d > 0.0f)
            {
                s = Clamp01((c + e - b - d) / denominator);
                t = 1.0f - s;
            }
            else
            {
                s = 0.0f;
                t = c + e <= 0.0f ? 1.0f : Clamp01(-e / c);
            }
        }
        else
        {
            t = Clamp01((a + d - b - e) / denominator);
            s = 1.0f - t;
        }
    }
    // The quadratic at the clamped s and t. The example gives 3 - 1 - 1 = 1, the squared height of
    // the centre above the plane, so a radius of 1.5 overlaps.
    const float distanceSq = f + s * (a * s + b * t + 2.0f * d) + t * (b * s + c * t + 2.0f * e);
    return r2 > distanceSq;
}

// p is the first vertex's projection relative to the box centre, b and c are the offsets to the
// other two, and h is the box's half extent. With p = 3, b = 1, c = -0.5 and h = 2 the projections
// 3, 4 and 2.5 are all beyond 2, so the axis separates.
int COL_IsSeparatedOnAxis3(float p, float b, float c, float h)
{
    if (std::fabs(p) < 0.00001f)
    {
        return 0;
    }
    const float q = p + b;
    const float r = p + c;
    return (p > h && q > h && r > h) || (p < -h && q < -h && r < -h);
}

// The same test for axes on which two of the three vertices share a projection, so two values are
// enough.
int COL_IsSeparatedOnAxis2(float p, float b, float h)
{
    if (std::fabs(p) < 0.00001f)
    {
        return 0;
    }
    const float q = p + b;
    return (p > h && q > h) || (p < -h && q < -h);
}

// Separating-axis test: the triangle's plane, the three box axes, then the nine cross products of
// box axes and edges. One separating axis ends it with 0, and touching counts as overlap.
int COL_TriangleOverlapsBox(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* v0,
                            const MATH_Vector* v1, const MATH_Vector* v2)
{
    const MATH_Vector centre = COL_Mul(COL_Add(*min, *max), 0.5f);
    const MATH_Vector h = COL_Sub(*max, centre);
    const MATH_Vector p = COL_Sub(*v0, centre);
    const MATH_Vector e1 = COL_Sub(*v1, *v0);
    const MATH_Vector e2 = COL_Sub(*v2, *v0);
    const MATH_Vector e3 = COL_Sub(e2, e1);
    const MATH_Vector n = COL_Cross(e1, e2);
    // The normal is not normalised; its length scales both sides equally.
    if (std::fabs(COL_Dot(n, p)) > std::fabs(n.x) * h.x + std::fabs(n.y) * h.y + std::fabs(n.z) * h.z)
    {
        return 0;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (COL_IsSeparatedOnAxis3(COL_Component(p, i), COL_Component(e1, i), COL_Component(e2, i),
                                   COL_Component(h, i)))
        {
            return 0;
        }
    }
    // Axis i x edge: the triangle's vertices project to V0' and one other vertex (the third projects onto
    // one of them along that edge); the remaining vertex is V2 for e1, V1 for e2 and e3.
    const MATH_Vector* edges[3] = {&e1, &e2, &e3};
    for (int i = 0; i < 3; ++i)
    {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        for (int m = 0; m < 3; ++m)
        {
            const MATH_Vector& e = *edges[m];
            // axis = unit_i x e = (component j of the axis is -e_k, component k is e_j)
            const float projection =
                COL_Component(e, j) * COL_Component(p, k) - COL_Component(e, k) * COL_Component(p, j);
            const MATH_Vector& other = m == 0 ? e2 : e1;
            const float along =
                COL_Component(e, j) * COL_Component(other, k) - COL_Component(e, k) * COL_Component(other, j);
            const float radius = COL_Component(h, j) * std::fabs(COL_Component(e, k)) +
                                 COL_Component(h, k) * std::fabs(COL_Component(e, j));
            if (COL_IsSeparatedOnAxis2(projection, along, radius))
            {
                return 0;
            }
        }
    }
    return 1;
}

// Separating-axis test over the three axes of each box and their nine cross products. The oriented
// axes must have unit length for the half extents to be distances. Unlike COL_BoxesOverlap,
// touching boxes are reported as apart.
int COL_BoxOverlapsOrientedBox(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* centre,
                               const MATH_Vector* axis0, const MATH_Vector* axis1, const MATH_Vector* axis2,
                               const MATH_Vector* halfExtents)
{
    const MATH_Vector a = COL_Mul(COL_Add(*min, *max), 0.5f);
    const MATH_Vector ha = COL_Mul(COL_Sub(*max, *min), 0.5f);
    const MATH_Vector t = COL_Sub(*centre, a);
    const MATH_Vector* axes[3] = {axis0, axis1, axis2};
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            // r[i][j] is world component i of the oriented box's axis j, so a column holds one
            // axis.
            r[i][j] = COL_Component(*axes[j], i);
            absR[i][j] = std::fabs(r[i][j]);
        }
    }
    const float hb[3] = {halfExtents->x, halfExtents->y, halfExtents->z};
    for (int i = 0; i < 3; ++i)
    {
        // Reach of the oriented box along world axis i. Turned by 45 degrees about z with half
        // extents 1, it reaches about 1.414 along x, so against a half extent of 1 the boxes
        // separate once the centres are about 2.414 apart.
        const float radiusB = absR[i][0] * hb[0] + absR[i][1] * hb[1] + absR[i][2] * hb[2];
        if (COL_Component(ha, i) + radiusB <= std::fabs(COL_Component(t, i)))
        {
            return 0;
        }
    }
    for (int j = 0; j < 3; ++j)
    {
        const float radiusA = absR[0][j] * ha.x + absR[1][j] * ha.y + absR[2][j] * ha.z;
        if (radiusA + hb[j] <= std::fabs(COL_Dot(t, *axes[j])))
        {
            return 0;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float radiusA = COL_Component(ha, i1) * absR[i2][j] + COL_Component(ha, i2) * absR[i1][j];
            const float radiusB = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            // Near-parallel axes give a cross product too short to separate anything reliably.
            if (!(radiusA > 0.0001f && radiusB > 0.0001f))
            {
                // For exactly parallel axes both radii and the distance are 0, and the <= below
                // would report overlapping boxes as apart.
                continue;
            }
            const float distance = std::fabs(COL_Component(t, i2) * r[i1][j] - COL_Component(t, i1) * r[i2][j]);
            if (radiusA + radiusB <= distance)
            {
                return 0;
            }
        }
    }
    return 1;
}

// Brings the local box to a world centre, half extents and the matrix's first three rows as axes,
// then leaves the decision to COL_BoxOverlapsOrientedBox, including its treatment of touching
// boxes.
int COL_BoxOverlapsTransformedBox(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* localMin,
                                  const MATH_Vector* localMax, const MATH_Matrix* matrix)
{
    const MATH_Vector localCentre = COL_Mul(COL_Add(*localMin, *localMax), 0.5f);
    MATH_Vector centre;
    MATH_TransformPoint(&centre, matrix, &localCentre);
    MATH_Vector half = COL_Mul(COL_Sub(*localMax, *localMin), 0.5f);
    if (matrix->flags & MATH_MF_SCALE)
    {
        MATH_Vector scale;
        MATH_MatrixGetScale(&scale, matrix);
        half = {half.x * scale.x, half.y * scale.y, half.z * scale.z};
    }
    const MATH_Vector axes[3] = {{matrix->m[0][0], matrix->m[0][1], matrix->m[0][2]},
                                 {matrix->m[1][0], matrix->m[1][1], matrix->m[1][2]},
                                 {matrix->m[2][0], matrix->m[2][1], matrix->m[2][2]}};
    return COL_BoxOverlapsOrientedBox(min, max, &centre, &axes[0], &axes[1], &axes[2], &half);
}

// Separating-axis test with the segment as midpoint and half vector: first the box's axes, then
// their cross products with the segment.
int COL_SegmentOverlapsOrientedBox(const MATH_Vector* start, const MATH_Vector* vector, const COL_OrientedBox* box)
{
    const MATH_Vector half = COL_Mul(*vector, 0.5f);
    const MATH_Vector d = COL_Sub(COL_Add(*start, half), box->centre);
    float e[3];
    for (int i = 0; i < 3; ++i)
    {
        e[i] = std::fabs(COL_Dot(half, box->axes[i]));
        if (std::fabs(COL_Dot(d, box->axes[i])) > e[i] + box->extents[i])
        {
            return 0;
        }
    }
    // One cross product serves all three remaining axes, since d . (axis x half) equals axis .
    // (half x d). For a box at the origin with extents 1, start (0,3,0) and vector (3,-3,0), the z
    // projection is 4.5 against a bound of 3, so the segment passes the corner.
    const MATH_Vector w = COL_Cross(half, d);
    const float* h = box->extents;
    const float bounds[3] = {h[1] * e[2] + h[2] * e[1], h[0] * e[2] + h[2] * e[0], h[0] * e[1] + h[1] * e[0]};
    for (int i = 0; i < 3; ++i)
    {
        const float projection = std::fabs(COL_Dot(w, box->axes[i]));
        // When both values are tiny, as for a segment parallel to a box axis, the difference may
        // be mere rounding and must not separate.
        if (projection > bounds[i] && (projection > 0.0000001f || bounds[i] > 0.0000001f))
        {
            return 0;
        }
    }
    return 1;
}
