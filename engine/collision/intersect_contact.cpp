// Contact points and closest points: spheres against spheres, boxes, segments, triangles and cylinders.
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"

#include <cmath>

// Finds where spheres meet other spheres, boxes, segments, triangles and upright cylinders, and
// reports a contact point with a normal, a feature flag or a return code. Helpers clamp a point
// onto a segment or triangle, and the triangle sweep compares their result with its radii. The
// moving tests for boxes and cylinders first cast the centre's path as a ray and turn to an
// overlap test at the end position if the ray gives nothing. Directions and triangle normals are
// used as unit vectors. No state is kept between calls, and some outputs may already be written
// when a test returns 0.
void COL_ClosestPointOnSegment(const MATH_Vector* /*unused*/, const MATH_Vector* start, const MATH_Vector* end,
                               const MATH_Vector* toStart, MATH_Vector* outPoint)
{
    const MATH_Vector segment = COL_Sub(*end, *start);
    const float length = COL_Length(segment);
    // A zero-length segment has only its start to offer.
    if (!(length > 0.0f))
    {
        *outPoint = *start;
        return;
    }
    MATH_Vector unit;
    D3DXVec3Normalize(&unit, &segment);
    // toStart runs from the point to the start, hence the minus sign. With start (0,0,0), end
    // (4,0,0) and point (1,3,0) the dot product is -1, so t = 1 / 4 and the result is (1,0,0).
    const float t = -COL_Dot(unit, *toStart) / length;
    if (t < 0.0f)
    {
        *outPoint = *start;
    }
    else if (t > 1.0f)
    {
        *outPoint = *end;
    }
    else
    {
        *outPoint = COL_Add(*start, COL_Mul(segment, t));
    }
}

// Expects a point in the triangle's plane, since a point that passes the inside test is returned
// unchanged. Otherwise the farthest vertex is dropped and the point is clamped onto the edge
// between the other two.
void COL_ClosestPointOnTriangle(const MATH_Vector* v0, const MATH_Vector* v1, const MATH_Vector* v2,
                                const MATH_Vector* normal, const MATH_Vector* point, MATH_Vector* outPoint,
                                int* outFlags)
{
    if (COL_PointInTriangle(point, v0, v1, v2, normal, nullptr))
    {
        *outPoint = *point;
        *outFlags = COL_TRI_FACE;
        return;
    }
    const float d0 = COL_LengthSq(COL_Sub(*v0, *point));
    const float d1 = COL_LengthSq(COL_Sub(*v1, *point));
    const float d2 = COL_LengthSq(COL_Sub(*v2, *point));
    // fmax returns one of its arguments unchanged, so the exact comparisons below do find the
    // farthest vertex. On a tie v0 is dropped before v1, and v1 before v2.
    const float farthest = std::fmax(d0, std::fmax(d1, d2));
    const MATH_Vector* start;
    const MATH_Vector* end;
    if (d0 == farthest)
    {
        start = v1;
        end = v2;
        *outFlags = COL_TRI_EDGE12;
    }
    else if (d1 == farthest)
    {
        start = v0;
        end = v2;
        *outFlags = COL_TRI_EDGE20;
    }
    else
    {
        start = v0;
        end = v1;
        *outFlags = COL_TRI_EDGE01;
    }
    // Must be start minus point, the sign COL_ClosestPointOnSegment negates; the reverse would
    // clamp towards the wrong end.
    const MATH_Vector toStart = COL_Sub(*start, *point);
    COL_ClosestPointOnSegment(point, start, end, &toStart, outPoint);
}

// The normal points from B towards A and the point lies on B's surface. With A at (3,0,0), B at
// the origin and both radii 2, the normal is (1,0,0) and the point (2,0,0). Neither output is
// written on a miss, and spheres that just touch are a miss.
int COL_SphereSphereContact(const MATH_Vector* centreA, float radiusA, const MATH_Vector* centreB, float radiusB,
                            MATH_Vector* outNormal, MATH_Vector* outPoint)
{
    if (!COL_SpheresOverlap(centreA, radiusA, centreB, radiusB))
    {
        return 0;
    }
    const MATH_Vector between = COL_Sub(*centreA, *centreB);
    MATH_Vector normal;
    D3DXVec3Normalize(&normal, &between);
    *outNormal = normal;
    *outPoint = COL_Add(*centreB, COL_Mul(normal, radiusB));
    return 1;
}

// Clamps the centre to the box on each axis. The closest point is written even when the sphere
// does not reach it, and a centre inside the box is its own closest point.
int COL_SphereBoxClosestPoint(const MATH_Vector* centre, float radius, const MATH_Vector* min, const MATH_Vector* max,
                              MATH_Vector* outPoint)
{
    MATH_Vector closest;
    for (int i = 0; i < 3; ++i)
    {
        const float c = COL_Component(*centre, i);
        const float low = COL_Component(*min, i);
        const float high = COL_Component(*max, i);
        COL_SetComponent(closest, i, c < low ? low : c > high ? high : c);
    }
    if (outPoint)
    {
        *outPoint = closest;
    }
    return radius * radius > COL_LengthSq(COL_Sub(*centre, closest));
}

// Returns 0 for a miss, 1 for a contact along the segment, 2 when the start is taken and 3 when
// the end is taken. outPoint is written only for a nonzero result.
int COL_SphereTouchesSegment(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* centre, float radius,
                             MATH_Vector* outPoint)
{
    const MATH_Vector segment = COL_Sub(*b, *a);
    const float length = COL_Length(segment);
    // A zero-length segment has no direction to measure the foot along.
    if (!(length > 0.0f))
    {
        return 0;
    }
    const MATH_Vector unit = COL_Mul(segment, 1.0f / length);
    const MATH_Vector w = COL_Sub(*a, *centre);
    // Distance from a to the foot of the centre on the line. For a at the origin, b at (10,0,0),
    // centre (4,1,0) and radius 2, m is 4 and d2 is 17 - 16 = 1, so the result is 1 with point
    // (4,0,0).
    const float m = -COL_Dot(w, unit);
    const float r2 = radius * radius;
    const float w2 = COL_LengthSq(w);
    // The start is outside and the segment leads away from the sphere, so no later point can be
    // nearer.
    if (m < 0.0f && w2 > r2)
    {
        return 0;
    }
    const float d2 = w2 - m * m;
    if (d2 > r2)
    {
        return 0;
    }
    // The line enters the sphere beyond b. The test on d2 above keeps the square root's argument
    // from going negative.
    if (m - std::sqrt(r2 - d2) > length)
    {
        return 0;
    }
    // The foot is past b but the entry is not, so b itself lies in the sphere.
    if (m > length)
    {
        *outPoint = *b;
        return 3;
    }
    // With the start outside, the foot is the nearest point; with the start inside, the start is
    // reported even if the foot is nearer to the centre.
    if (w2 > r2)
    {
        *outPoint = COL_Add(*a, COL_Mul(unit, m));
        return 1;
    }
    *outPoint = *a;
    return 2;
}

// Sends a segment of one diameter through the centre along the normal, which meets the plane at
// the centre's projection. If that point is not in the face, the edges are tried and the first one
// touched wins.
int COL_SphereTriangleContact(const COL_SphereTriangleQuery* query)
{
    const MATH_Vector offset = COL_Mul(query->normal, query->radius);
    const MATH_Vector top = COL_Add(query->centre, offset);
    const MATH_Vector bottom = COL_Sub(query->centre, offset);
    // COL_SegmentHitsTriangle sets this only when the plane is crossed outside the triangle, so it
    // needs a starting value for a missed plane.
    int failingEdge = 0;
    if (COL_SegmentHitsTriangle(&top, &bottom, &query->v0, &query->v1, &query->v2, &query->normal, query->outPoint,
                                &failingEdge))
    {
        *query->outFlags = COL_TRI_FACE;
        return 1;
    }
    struct Edge
    {
        const MATH_Vector* a;
        const MATH_Vector* b;
        int flag;
    };
    const Edge e01{&query->v0, &query->v1, COL_TRI_EDGE01};
    const Edge e12{&query->v1, &query->v2, COL_TRI_EDGE12};
    const Edge e20{&query->v2, &query->v0, COL_TRI_EDGE20};
    // The row index is the edge number from COL_PointInTriangle: 0 for v0-v1, 1 for v1-v2, 2 for
    // v2-v0. Each row starts with the edge that the projected centre lies beyond.
    const Edge orders[3][3] = {{e01, e12, e20}, {e12, e01, e20}, {e20, e01, e12}};
    for (const Edge& edge : orders[failingEdge])
    {
        const int touch = COL_SphereTouchesSegment(edge.a, edge.b, &query->centre, query->radius, query->outPoint);
        if (touch)
        {
            *query->outFlags = edge.flag + (touch >= 2 ? 1 : 0);
            return 1;
        }
    }
    return 0;
}

namespace
{
float DistanceToLine(const MATH_Vector& point, const MATH_Vector& linePoint, const MATH_Vector& direction)
{
    // Projects linePoint onto the parallel line through point, which gives the same distance as
    // projecting the other way round. The direction must have unit length.
    const MATH_Vector foot = COL_Add(point, COL_Mul(direction, COL_Dot(direction, COL_Sub(linePoint, point))));
    return COL_Length(COL_Sub(foot, linePoint));
}
} // namespace

int COL_SweptSphereTouchesTriangle(const MATH_Vector* sweepCentre, float sweepRadius, const MATH_Vector* centre,
                                   float radius, const MATH_Vector* direction, const MATH_Vector* v0,
                                   const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal,
                                   MATH_Vector* outPoint, int* outFlags)
{
    // The span is the diameter of the sweep sphere along the direction. With centre (0,0,5),
    // radius 5 and direction (0,0,-1) it runs from (0,0,10) to (0,0,0), and a plane at z = 0 gives
    // t = 1.
    const MATH_Vector w = COL_Sub(*sweepCentre, COL_Mul(*direction, sweepRadius));
    const MATH_Vector span = COL_Mul(*direction, 2.0f * sweepRadius);
    const float denominator = COL_Dot(*normal, span);
    const bool approaching = denominator <= 0.0f && std::fabs(denominator) >= 0.00001f;
    if (denominator != 0.0f)
    {
        const float t = COL_Dot(*normal, COL_Sub(*v0, w)) / denominator;
        // There is no upper limit on t, because the distance to the sweep centre checked below
        // bounds the result.
        if (t > 0.0f)
        {
            const MATH_Vector crossing = COL_Add(w, COL_Mul(span, t));
            COL_ClosestPointOnTriangle(v0, v1, v2, normal, &crossing, outPoint, outFlags);
            if (COL_Length(COL_Sub(*outPoint, *sweepCentre)) <= sweepRadius &&
                DistanceToLine(*outPoint, *centre, *direction) <= radius && approaching)
            {
                return 1;
            }
        }
    }
    // Second attempt, from the sweep centre's projection onto the plane. It overwrites the first
    // result and does not ask for a movement against the normal.
    const MATH_Vector projected = COL_Add(*sweepCentre, COL_Mul(*normal, COL_Dot(*normal, COL_Sub(*v0, *sweepCentre))));
    COL_ClosestPointOnTriangle(v0, v1, v2, normal, &projected, outPoint, outFlags);
    if (COL_Length(COL_Sub(*outPoint, *sweepCentre)) > sweepRadius)
    {
        return 0;
    }
    return DistanceToLine(*outPoint, *centre, *direction) <= radius;
}

int COL_MovingSphereBoxContact(const MATH_Vector* endCentre, float radius, const MATH_Vector* min,
                               const MATH_Vector* max, const MATH_Vector* startCentre, const MATH_Vector* direction,
                               MATH_Vector* outNormal, MATH_Vector* outPoint, std::uint32_t* outKind)
{
    const COL_AxisBox box{*min, *max};
    // The ray test accepts a start inside the box whatever the direction, so a sphere at rest must
    // go straight to the overlap test.
    const bool moving = direction->x != 0.0f || direction->y != 0.0f || direction->z != 0.0f;
    if (moving &&
        COL_RayHitsBox(startCentre, direction, &box, outPoint, COL_Length(COL_Sub(*endCentre, *startCentre)), nullptr))
    {
        if (outKind)
        {
            *outKind = COL_CONTACT_BOX_PATH;
        }
        const MATH_Vector& p = *outPoint;
        const struct
        {
            float coordinate;
            float face;
            MATH_Vector normal;
        } faces[6] = {{p.x, max->x, {1.0f, 0.0f, 0.0f}},  {p.y, max->y, {0.0f, 1.0f, 0.0f}},
                      {p.z, max->z, {0.0f, 0.0f, 1.0f}},  {p.x, min->x, {-1.0f, 0.0f, 0.0f}},
                      {p.y, min->y, {0.0f, -1.0f, 0.0f}}, {p.z, min->z, {0.0f, 0.0f, -1.0f}}};
        // The loop does not stop at a match, so on a box edge the later face wins: for max (1,1,1)
        // a hit at (1,1,0.5) gets the +y normal.
        for (const auto& face : faces)
        {
            if (std::fabs(face.coordinate - face.face) < 0.00001f)
            {
                *outNormal = face.normal;
            }
        }
        return 1;
    }
    if (!COL_SphereBoxClosestPoint(endCentre, radius, min, max, outPoint))
    {
        return 0;
    }
    if (outKind)
    {
        *outKind = COL_CONTACT_BOX_STATIC;
    }
    MATH_Vector normal = COL_Sub(*endCentre, *outPoint);
    // A centre inside the box equals its closest point and gives no direction for a normal.
    // outKind has already been set by then.
    if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f)
    {
        return 0;
    }
    MATH_Vec3Normalize(&normal);
    *outNormal = normal;
    return 1;
}

int COL_MovingSphereCylinderContact(const MATH_Vector* endCentre, float sphereRadius, const MATH_Vector* cylinderCentre,
                                    float cylinderRadius, float halfHeight, const MATH_Vector* startCentre,
                                    const MATH_Vector* direction, MATH_Vector* outNormal, MATH_Vector* outPoint,
                                    std::uint32_t* outKind)
{
    const MATH_Vector& p = *endCentre;
    const MATH_Vector& c = *cylinderCentre;
    // The ray test clears its output point first and may fill it before failing, so a local keeps
    // outPoint out of that.
    MATH_Vector hit;
    if (COL_RayHitsCylinder(startCentre, direction, cylinderCentre, &MATH_ZAxis, cylinderRadius, halfHeight,
                            COL_Length(COL_Sub(p, *startCentre)), nullptr, &hit, nullptr))
    {
        MATH_Vector horizontal{hit.x - c.x, hit.y - c.y, 0.0f};
        if (horizontal.x == 0.0f && horizontal.y == 0.0f)
        {
            horizontal = MATH_ZAxis;
        }
        D3DXVec3Normalize(outNormal, &horizontal);
        *outPoint = hit;
    }
    else
    {
        if (std::fabs(p.z - c.z) > sphereRadius + halfHeight)
        {
            return 0;
        }
        const MATH_Vector onAxis{c.x, c.y, p.z};
        const MATH_Vector offset = COL_Sub(p, onAxis);
        if (COL_Length(offset) > sphereRadius + cylinderRadius)
        {
            return 0;
        }
        if (offset.x != 0.0f || offset.y != 0.0f)
        {
            if (p.z < c.z - halfHeight || p.z > c.z + halfHeight)
            {
                // The sphere's centre is above or below the body, so the contact goes on the cap's
                // rim. For a cylinder at the origin with radius 2 and half height 5, a centre at
                // (3,0,6) gives the cap centre (0,0,5) and the point (2,0,5).
                const MATH_Vector cap{c.x, c.y, p.z < c.z - halfHeight ? c.z - halfHeight : c.z + halfHeight};
                MATH_Vector normal = COL_Sub(p, cap);
                MATH_Vec3Normalize(&normal);
                *outNormal = normal;
                // The horizontal part is nonzero here, since this branch requires an offset from
                // the axis.
                MATH_Vector rim{normal.x, normal.y, 0.0f};
                MATH_Vec3Normalize(&rim);
                *outPoint = COL_Add(cap, COL_Mul(rim, cylinderRadius));
            }
            else
            {
                D3DXVec3Normalize(outNormal, &offset);
                *outPoint = COL_Add(onAxis, COL_Mul(*outNormal, cylinderRadius));
            }
        }
        else
        {
            *outNormal = {0.0f, 0.0f, p.z > c.z ? 1.0f : -1.0f};
            *outPoint = {onAxis.x, onAxis.y, onAxis.z + cylinderRadius * outNormal->z};
        }
    }
    if (outKind)
    {
        *outKind = COL_CONTACT_CYLINDER;
    }
    return 1;
}
