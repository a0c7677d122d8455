// Rays and segments against boxes, spheres, triangles, cylinders, planes and parallelograms.
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"

#include <cmath>

// Intersects rays and segments with boxes, spheres, triangles, cylinder sides, planes and quads,
// returning 0 for a miss and nonzero for a hit. Rays take a start and a direction; the sphere and
// cylinder tests need that direction at unit length so that their parameter is a distance. Segment
// tests work with a fraction from 0 to 1 instead. Triangle segments go through the plane crossing
// and then the inside test, while planes and quads share one crossing helper. Several functions
// write outputs before their last check, so read these only after a nonzero result.
int COL_RayHitsBox(const MATH_Vector* start, const MATH_Vector* direction, const COL_AxisBox* box,
                   MATH_Vector* outPoint, float maxParameter, float* outParameter)
{
    float candidate[3] = {0.0f, 0.0f, 0.0f};
    bool hasCandidate[3] = {false, false, false};
    bool inside = true;
    for (int i = 0; i < 3; ++i)
    {
        const float s = COL_Component(*start, i);
        if (s < COL_Component(box->min, i))
        {
            candidate[i] = COL_Component(box->min, i);
            hasCandidate[i] = true;
            inside = false;
        }
        else if (s > COL_Component(box->max, i))
        {
            candidate[i] = COL_Component(box->max, i);
            hasCandidate[i] = true;
            inside = false;
        }
    }
    // An inside start is reported as 1, the same value as an entry through an x face; the
    // parameter of -1 tells them apart.
    if (inside)
    {
        if (outPoint)
        {
            *outPoint = *start;
        }
        if (outParameter)
        {
            *outParameter = -1.0f;
        }
        return 1;
    }
    float t[3];
    for (int i = 0; i < 3; ++i)
    {
        const float d = COL_Component(*direction, i);
        // Only planes that the start lies beyond can be entry planes. -1 marks an axis without
        // one, and moving away from a plane gives a negative value too.
        t[i] = hasCandidate[i] && d != 0.0f ? (candidate[i] - COL_Component(*start, i)) / d : -1.0f;
    }
    // The ray is inside the box only after crossing the last of these planes, so the largest
    // parameter is the entry. For a box from 0 to 1, start (-1,-1.5,0.5) and direction (1,1,0), t
    // is 1, 1.5 and -1; the hit is (0.5,0,0.5) and the result 2.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (t[i] > t[axis])
        {
            axis = i;
        }
    }
    const float hit = t[axis];
    if (hit < 0.0f || hit > maxParameter)
    {
        return 0;
    }
    if (outParameter)
    {
        *outParameter = hit;
    }
    MATH_Vector point;
    for (int i = 0; i < 3; ++i)
    {
        if (i == axis)
        {
            // Copied from the face rather than computed, so rounding cannot move the point off it.
            // COL_MovingSphereBoxContact finds the face by comparing these coordinates.
            COL_SetComponent(point, i, candidate[i]);
            continue;
        }
        const float c = COL_Component(*start, i) + hit * COL_Component(*direction, i);
        if (c < COL_Component(box->min, i) || c > COL_Component(box->max, i))
        {
            return 0;
        }
        COL_SetComponent(point, i, c);
    }
    if (outPoint)
    {
        *outPoint = point;
    }
    return axis + 1;
}

// Projects the centre onto the ray and steps back to the entry. With start at the origin,
// direction +x, centre (5,0,0) and radius 2, e is 5, m2 is 0 and the distance is 3. outDistance is
// required, outPoint is optional.
int COL_RayHitsSphere(const MATH_Vector* start, const MATH_Vector* direction, const COL_Sphere* sphere,
                      MATH_Vector* outPoint, float maxDistance, float* outDistance)
{
    const MATH_Vector d = COL_Sub(sphere->centre, *start);
    const float e = COL_Dot(d, *direction);
    const float r2 = sphere->radius * sphere->radius;
    const float d2 = COL_LengthSq(d);
    // A start inside counts as a hit with distance -1, and outPoint is left unwritten.
    if (r2 > d2)
    {
        *outDistance = -1.0f;
        return 1;
    }
    if (e < 0.0f && d2 > r2)
    {
        return 0;
    }
    const float m2 = d2 - e * e;
    if (m2 > r2)
    {
        return 0;
    }
    const float t = e - std::sqrt(r2 - m2);
    // From a start on the surface pointing away, the entry root lies behind the start.
    if (t < 0.0f)
    {
        return 0;
    }
    *outDistance = t;
    // The distance has already been stored here, so it is written even when the hit is too far
    // away.
    if (t > maxDistance)
    {
        return 0;
    }
    if (outPoint)
    {
        *outPoint = COL_Add(*start, COL_Mul(*direction, t));
    }
    return 1;
}

// Solves for the weights u of v1 and v of v2 along with the ray parameter, and accepts both sides
// of the triangle. With lineOnly, crossings behind the origin count as well and outParameter is
// not written.
int COL_RayHitsTriangle(const MATH_Vector* origin, const MATH_Vector* direction, const MATH_Vector* v0,
                        const MATH_Vector* v1, const MATH_Vector* v2, float* outParameter, MATH_Vector* outPoint,
                        int lineOnly)
{
    const MATH_Vector e1 = COL_Sub(*v1, *v0);
    const MATH_Vector e2 = COL_Sub(*v2, *v0);
    const MATH_Vector p = COL_Cross(*direction, e2);
    const float det = COL_Dot(e1, p);
    // Near zero when the ray runs along the plane or the triangle has no area; the divisions below
    // need this check.
    if (det > -0.00001f && det < 0.00001f)
    {
        return 0;
    }
    const MATH_Vector s = COL_Sub(*origin, *v0);
    // For v0 (0,0,0), v1 (1,0,0), v2 (0,1,0), origin (0.25,0.5,1) and direction (0,0,-1), det is
    // 1, u is 0.25, v is 0.5 and t is 1.
    const float u = COL_Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
    {
        return 0;
    }
    const MATH_Vector q = COL_Cross(s, e1);
    const float v = COL_Dot(*direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
    {
        return 0;
    }
    if (outPoint)
    {
        *outPoint = COL_Add(COL_Add(COL_Mul(*v1, u), COL_Mul(*v2, v)), COL_Mul(*v0, 1.0f - u - v));
    }
    if (lineOnly)
    {
        return 1;
    }
    const float t = COL_Dot(e2, q) / det;
    if (outParameter)
    {
        *outParameter = t;
    }
    return t >= 0.0f;
}

namespace
{
// The side of the infinite cylinder; the axial coordinate of the entry is checked by the caller's range.
int RayHitsCylinderSide(const MATH_Vector* start, const MATH_Vector* direction, const MATH_Vector* reference,
                        const MATH_Vector* axis, float radius, float low, float high, float maxDistance,
                        float* outDistance, MATH_Vector* outPoint, float* outAxial)
{
    if (outPoint)
    {
        *outPoint = MATH_ZeroVector;
    }
    const float w = COL_Dot(*axis, *direction);
    // A ray along the axis never crosses the side, and the quadratic's leading term would shrink
    // to 0 and be divided by.
    if (std::fabs(std::fabs(w) - 1.0f) < 0.00001f)
    {
        return 0;
    }
    const MATH_Vector q = COL_Sub(*start, *reference);
    const float l = COL_Dot(*axis, q);
    // Quadratic in t with the axial part removed from start and direction. Start (5,0,0),
    // direction (-1,0,0), a z axis through the origin and radius 2 give b = -10, a = 1, disc = 16
    // and t = 3.
    const float b = 2.0f * (COL_Dot(*direction, q) - w * l);
    const float a = 1.0f - w * w;
    const float disc = b * b - 4.0f * a * (COL_Dot(q, q) - l * l - radius * radius);
    if (disc < 0.0f)
    {
        return 0;
    }
    // The smaller root is the entry. From a start inside the infinite cylinder it is negative, so
    // that start gives no hit.
    const float t = (-b - std::sqrt(std::fabs(disc))) / (2.0f * a);
    if (t < 0.0f || t > maxDistance)
    {
        return 0;
    }
    if (outPoint)
    {
        *outPoint = COL_Add(*start, COL_Mul(*direction, t));
    }
    if (outDistance)
    {
        *outDistance = t;
    }
    const float g = l + w * t;
    // A ray that enters through an end cap meets the infinite side outside this range and is a
    // miss. Point and distance are already written by then.
    if (g < low || g > high)
    {
        return 0;
    }
    if (outAxial)
    {
        *outAxial = g;
    }
    return 1;
}
} // namespace

// Measures the axial coordinate from the middle, so outAxial runs from -halfHeight to halfHeight.
int COL_RayHitsCylinder(const MATH_Vector* start, const MATH_Vector* direction, const MATH_Vector* centre,
                        const MATH_Vector* axis, float radius, float halfHeight, float maxDistance, float* outDistance,
                        MATH_Vector* outPoint, float* outAxial)
{
    return RayHitsCylinderSide(start, direction, centre, axis, radius, -halfHeight, halfHeight, maxDistance,
                               outDistance, outPoint, outAxial);
}

// Measures from the base, so outAxial runs from 0 to height. A hit 1 above the middle of a
// cylinder of height 6 gives 4 here and 1 from COL_RayHitsCylinder.
int COL_RayHitsCylinderFromBase(const MATH_Vector* start, const MATH_Vector* direction, const MATH_Vector* base,
                                const MATH_Vector* axis, float radius, float height, float maxDistance,
                                float* outDistance, MATH_Vector* outPoint, float* outAxial)
{
    return RayHitsCylinderSide(start, direction, base, axis, radius, 0.0f, height, maxDistance, outDistance, outPoint,
                               outAxial);
}

// The point is inside when each cross product of neighbouring vertex offsets agrees in sign with
// the normal, so the winding v0, v1, v2 must match the normal. Distance from the plane is not
// checked. outEdge gets the first failing edge and is left alone on success.
int COL_PointInTriangle(const MATH_Vector* point, const MATH_Vector* v0, const MATH_Vector* v1, const MATH_Vector* v2,
                        const MATH_Vector* normal, int* outEdge)
{
    const MATH_Vector a = COL_Sub(*v0, *point);
    const MATH_Vector b = COL_Sub(*v1, *point);
    const MATH_Vector c = COL_Sub(*v2, *point);
    // One component of the normal is enough to compare signs, provided it is not close to 0. For a
    // unit normal, if neither x nor y passes the threshold, z must be about that large itself.
    const int k = std::fabs(normal->x) > 0.57735026f ? 0 : std::fabs(normal->y) > 0.57735026f ? 1 : 2;
    const bool negative = COL_Component(*normal, k) < 0.0f;
    const MATH_Vector* pairs[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    for (int edge = 0; edge < 3; ++edge)
    {
        const float component = COL_Component(COL_Cross(*pairs[edge][0], *pairs[edge][1]), k);
        // A zero component counts as positive, whatever its sign bit.
        const bool componentNegative = component < 0.0f;
        // For a point exactly on an edge the component is 0, so it is inside when the chosen
        // normal component is positive and outside when it is negative.
        if (componentNegative != negative)
        {
            if (outEdge)
            {
                *outEdge = edge;
            }
            return 0;
        }
    }
    return 1;
}

// outEdge is set only when the segment crosses the plane outside the triangle, not when it misses
// the plane, so callers that read it must give it a value first.
int COL_SegmentHitsTriangle(const MATH_Vector* start, const MATH_Vector* end, const MATH_Vector* v0,
                            const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal,
                            MATH_Vector* outPoint, int* outEdge)
{
    const MATH_Vector d = COL_Sub(*end, *start);
    const float denominator = COL_Dot(*normal, d);
    if (denominator > -0.00001f && denominator < 0.00001f)
    {
        return 0;
    }
    const float t = COL_Dot(*normal, COL_Sub(*v0, *start)) / denominator;
    // Both ends are excluded, so a segment that only starts or stops on the plane does not hit.
    // The negated form also rejects a NaN.
    if (!(t > 0.0f && t < 1.0f))
    {
        return 0;
    }
    *outPoint = COL_Add(*start, COL_Mul(d, t));
    return COL_PointInTriangle(outPoint, v0, v1, v2, normal, outEdge);
}

namespace
{
// The plane crossing of the segment within [0, 1].
bool SegmentCrossing(const MATH_Vector& start, const MATH_Vector& vector, const MATH_Vector& planePoint,
                     const MATH_Vector& normal, MATH_Vector& crossing)
{
    const float denominator = COL_Dot(normal, vector);
    if (denominator == 0.0f)
    {
        return false;
    }
    // The normal's length cancels in this ratio, so it need not be a unit vector. Unlike
    // COL_SegmentHitsTriangle, both ends of the segment count.
    const float t = COL_Dot(normal, COL_Sub(planePoint, start)) / denominator;
    if (!(t >= 0.0f && t <= 1.0f))
    {
        return false;
    }
    crossing = COL_Add(start, COL_Mul(vector, t));
    return true;
}
} // namespace

int COL_SegmentHitsPlane(const MATH_Vector* start, const MATH_Vector* vector, const MATH_Vector* planePoint,
                         const MATH_Vector* planeNormal, MATH_Vector* outPoint)
{
    MATH_Vector crossing;
    if (!SegmentCrossing(*start, *vector, *planePoint, *planeNormal, crossing))
    {
        return 0;
    }
    if (outPoint)
    {
        *outPoint = crossing;
    }
    return 1;
}

int COL_SegmentHitsQuad(const MATH_Vector* start, const MATH_Vector* vector, const COL_Quad* quad)
{
    MATH_Vector crossing;
    if (!SegmentCrossing(*start, *vector, quad->origin, quad->normal, crossing))
    {
        return 0;
    }
    const MATH_Vector local = COL_Sub(crossing, quad->origin);
    for (const MATH_Vector& edge : quad->edges)
    {
        // Dotting with the unnormalised edge scales the range to its squared length. For the edge
        // (4,0,0) an offset of 3 gives 12 < 16 and passes, while 4 gives 16 and fails: the near
        // border belongs to the quad, the far one does not. An edge of zero length rejects every
        // point.
        const float along = COL_Dot(local, edge);
        if (!(along >= 0.0f && along < COL_LengthSq(edge)))
        {
            return 0;
        }
    }
    return 1;
}

// Returns how many crossings lie on the segment, and only that many points are filled.
// outParameter1 is required; the points and outParameter2 may be null.
int COL_SegmentSphereIntersections(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* centre, float radius,
                                   float* outParameter1, float* outParameter2, MATH_Vector* outPoint1,
                                   MATH_Vector* outPoint2)
{
    const MATH_Vector d = COL_Sub(*b, *a);
    const float lengthSq = COL_LengthSq(d);
    if (!(lengthSq > 0.0001f))
    {
        return 0;
    }
    const MATH_Vector e = COL_Sub(*a, *centre);
    const float f = COL_Dot(d, e) / lengthSq;
    // Half the discriminant form after dividing by the squared length, so the roots are -f plus or
    // minus its square root. For a at the origin, b (10,0,0), centre (5,0,0) and radius 2, f is
    // -0.5, h is 0.04, and the roots are 0.7 and 0.3.
    const float h = f * f - (COL_LengthSq(e) - radius * radius) / lengthSq;
    if (!(h >= 0.0f))
    {
        return 0;
    }
    const auto on = [](float t) { return t >= 0.0f && t <= 1.0f; };
    const auto pointAt = [&](MATH_Vector* out, float t)
    {
        if (out)
        {
            *out = COL_Add(COL_Mul(*a, 1.0f - t), COL_Mul(*b, t));
        }
    };
    // The two roots are so close that the line is taken as tangent, with a single crossing between
    // them.
    if (h < 0.0001f)
    {
        const float t = -f;
        *outParameter1 = t;
        if (!on(t))
        {
            return 0;
        }
        pointAt(outPoint1, t);
        return 1;
    }
    const float root = std::sqrt(h);
    // The larger root comes first, so with two crossings point 1 is where the segment leaves the
    // sphere and point 2 where it enters: x = 7 and x = 3 in the example.
    const float t1 = -f + root;
    const float t2 = -f - root;
    *outParameter1 = t1;
    if (outParameter2)
    {
        *outParameter2 = t2;
    }
    if (on(t1))
    {
        pointAt(outPoint1, t1);
        if (on(t2))
        {
            pointAt(outPoint2, t2);
            return 2;
        }
        return 1;
    }
    // Only the entry is on the segment, so it moves into the first slot and a caller getting 1
    // need look nowhere else.
    if (on(t2))
    {
        *outParameter1 = t2;
        pointAt(outPoint1, t2);
        return 1;
    }
    return 0;
}
