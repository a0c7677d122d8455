/*
 * Answers ray, closest-point and overlap queries in double precision, converting the float vectors
 * before any arithmetic. The ray, overlap and segment-sphere queries also gather a margin from the
 * quantities their decisions compare, so a near miss is marked as clearly as a near hit. The
 * closest-point queries return a point alone, and the triangle one falls back on the segment one
 * for its edges.
 */
#include "tests/support/geometry_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>

RefVec RefFrom(const MATH_Vector& v)
{
    return {v.x, v.y, v.z};
}

namespace
{
double Axis(const RefVec& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
} // namespace

// The normal n is left unnormalised, so t counts in lengths of the direction and the weights
// divide by n's squared length. For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from
// (0.25,0.25,1) along (0,0,-1), t is 1 and the weights are 0.5, 0.25 and 0.25, which gives a hit
// with margin 0.25.
RefAnswer Ref_RayTriangle(const MATH_Vector& origin, const MATH_Vector& direction, const MATH_Vector& v0,
                          const MATH_Vector& v1, const MATH_Vector& v2)
{
    const RefVec o = RefFrom(origin), d = RefFrom(direction);
    const RefVec a = RefFrom(v0), b = RefFrom(v1), c = RefFrom(v2);
    const RefVec n = RefCross(RefSub(b, a), RefSub(c, a));
    const double area2 = RefDot(n, n);
    const double along = RefDot(n, d);
    RefAnswer answer{false, 0.0, {0, 0, 0}, 0.0};
    // A triangle without area or a ray parallel to the plane would divide by zero below. The
    // margin stays 0, which marks the case as undecided.
    if (area2 == 0.0 || along == 0.0)
    {
        return answer;
    }
    const double t = RefDot(n, RefSub(a, o)) / along;
    const RefVec p = RefAdd(o, RefMul(d, t));
    // Signed areas of the sub-triangles opposite each vertex, over the whole.
    const double w0 = RefDot(n, RefCross(RefSub(b, p), RefSub(c, p))) / area2;
    const double w1 = RefDot(n, RefCross(RefSub(c, p), RefSub(a, p))) / area2;
    const double w2 = RefDot(n, RefCross(RefSub(a, p), RefSub(b, p))) / area2;
    answer.hit = w0 >= 0.0 && w1 >= 0.0 && w2 >= 0.0 && t >= 0.0;
    answer.t = t;
    answer.point = p;
    // The last term is the cosine between ray and normal, so a grazing ray gets a small margin
    // even when it crosses well inside the triangle.
    answer.margin = std::min({std::fabs(w0), std::fabs(w1), std::fabs(w2), std::fabs(t),
                              std::fabs(along) / (RefLength(d) * std::sqrt(area2))});
    return answer;
}

// Intersects the ranges of t in which the line lies between each pair of faces. For a box from 0
// to 1 on each axis, a start of (-1,0.5,0.5) and direction (2,0,0), the x slab gives 0.5 to 1, so
// the entry is t = 0.5 at (0,0.5,0.5).
RefAnswer Ref_RayBox(const MATH_Vector& start, const MATH_Vector& direction, const MATH_Vector& min,
                     const MATH_Vector& max, double maxT)
{
    const RefVec s = RefFrom(start), d = RefFrom(direction), lo = RefFrom(min), hi = RefFrom(max);
    RefAnswer answer{false, 0.0, s, std::numeric_limits<double>::max()};
    bool inside = true;
    double enter = -std::numeric_limits<double>::max();
    double leave = std::numeric_limits<double>::max();
    for (int i = 0; i < 3; ++i)
    {
        const double si = Axis(s, i), di = Axis(d, i), l = Axis(lo, i), h = Axis(hi, i);
        answer.margin = std::min({answer.margin, std::fabs(si - l), std::fabs(si - h)});
        inside = inside && si >= l && si <= h;
        if (di == 0.0)
        {
            if (si < l || si > h)
            {
                // An empty range. Later axes can only raise enter and lower leave, so the miss
                // stands.
                enter = 1.0;
                leave = 0.0;
            }
            continue;
        }
        double t0 = (l - si) / di, t1 = (h - si) / di;
        // A negative direction component meets the high face first.
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (inside)
    {
        answer.hit = true;
        answer.t = -1.0;
        return answer;
    }
    answer.margin = std::min({answer.margin, std::fabs(leave - enter), std::fabs(enter), std::fabs(maxT - enter)});
    // A negative entry here means the box lies behind the start, since a start inside has already
    // returned.
    answer.hit = enter <= leave && enter >= 0.0 && enter <= maxT;
    answer.t = enter;
    answer.point = RefAdd(s, RefMul(d, enter));
    return answer;
}

// With a unit direction the quadratic's leading coefficient is 1, and b is half its linear one. A
// start of (-3,0,0) along (1,0,0) towards a unit sphere at the origin gives b = -3, cc = 8, disc =
// 1 and t = 2.
RefAnswer Ref_RaySphere(const MATH_Vector& start, const MATH_Vector& direction, const MATH_Vector& centre,
                        double radius, double maxT)
{
    const RefVec s = RefFrom(start), d = RefFrom(direction), c = RefFrom(centre);
    const RefVec m = RefSub(s, c);
    const double b = RefDot(m, d);
    const double cc = RefDot(m, m) - radius * radius;
    RefAnswer answer{false, 0.0, s, std::fabs(cc) / std::max(radius, 1e-9)};
    // A start exactly on the surface is not inside: heading inwards it hits at t = 0, heading
    // outwards the smaller root is negative and it misses.
    if (cc < 0.0)
    {
        answer.hit = true;
        answer.t = -1.0;
        return answer;
    }
    const double disc = b * b - cc;
    answer.margin = std::min(answer.margin, std::fabs(disc) / std::max(radius, 1e-9));
    if (disc < 0.0)
    {
        return answer;
    }
    const double t = -b - std::sqrt(disc);
    answer.margin = std::min({answer.margin, std::fabs(t), std::fabs(maxT - t)});
    answer.hit = t >= 0.0 && t <= maxT;
    answer.t = t;
    answer.point = RefAdd(s, RefMul(d, t));
    return answer;
}

RefVec Ref_ClosestOnSegment(const MATH_Vector& p, const MATH_Vector& a, const MATH_Vector& b)
{
    const RefVec pa = RefSub(RefFrom(p), RefFrom(a));
    const RefVec ab = RefSub(RefFrom(b), RefFrom(a));
    const double length2 = RefDot(ab, ab);
    // Clamping keeps the point between the ends; a segment of no length yields a.
    const double t = length2 > 0.0 ? std::clamp(RefDot(pa, ab) / length2, 0.0, 1.0) : 0.0;
    return RefAdd(RefFrom(a), RefMul(ab, t));
}

RefVec Ref_ClosestOnTriangle(const MATH_Vector& p, const MATH_Vector& v0, const MATH_Vector& v1, const MATH_Vector& v2)
{
    const RefVec q = RefFrom(p), a = RefFrom(v0), b = RefFrom(v1), c = RefFrom(v2);
    const RefVec n = RefCross(RefSub(b, a), RefSub(c, a));
    const double area2 = RefDot(n, n);
    if (area2 > 0.0)
    {
        // Inside the prism over the face: the projection onto the plane.
        const RefVec onPlane = RefSub(q, RefMul(n, RefDot(n, RefSub(q, a)) / area2));
        // Each edge is tested against the same normal, so either winding works, and a point on an
        // edge counts as inside.
        const bool inside = RefDot(n, RefCross(RefSub(b, a), RefSub(onPlane, a))) >= 0.0 &&
                            RefDot(n, RefCross(RefSub(c, b), RefSub(onPlane, b))) >= 0.0 &&
                            RefDot(n, RefCross(RefSub(a, c), RefSub(onPlane, c))) >= 0.0;
        if (inside)
        {
            return onPlane;
        }
    }
    // Outside the prism, or with no face area, the closest point lies on an edge. On a tie the
    // earlier edge is kept.
    const RefVec candidates[3] = {Ref_ClosestOnSegment(p, v0, v1), Ref_ClosestOnSegment(p, v1, v2),
                                  Ref_ClosestOnSegment(p, v2, v0)};
    RefVec best = candidates[0];
    for (const RefVec& candidate : candidates)
    {
        if (RefLength(RefSub(candidate, q)) < RefLength(RefSub(best, q)))
        {
            best = candidate;
        }
    }
    return best;
}

// A false result proves separation, but a true one is only as good as the axes passed in. The loop
// goes on after a separating axis because the margin is taken over all usable axes.
bool Ref_ConvexOverlap(const RefVec* a, int countA, const RefVec* b, int countB, const RefVec* axes, int axisCount,
                       double& margin)
{
    margin = std::numeric_limits<double>::max();
    bool overlap = true;
    for (int k = 0; k < axisCount; ++k)
    {
        const double length = RefLength(axes[k]);
        // Such axes arise from the cross product of parallel edges; they have no direction to
        // normalise.
        if (length < 1e-9)
        {
            continue;
        }
        const RefVec axis = RefMul(axes[k], 1.0 / length);
        double loA = 1e300, hiA = -1e300, loB = 1e300, hiB = -1e300;
        for (int i = 0; i < countA; ++i)
        {
            const double v = RefDot(a[i], axis);
            loA = std::min(loA, v);
            hiA = std::max(hiA, v);
        }
        for (int i = 0; i < countB; ++i)
        {
            const double v = RefDot(b[i], axis);
            loB = std::min(loB, v);
            hiB = std::max(hiB, v);
        }
        // Positive for a gap, negative for an overlap: [0,2] and [3,4] give 1, [0,2] and [1,4]
        // give -1.
        const double gap = std::max(loA, loB) - std::min(hiA, hiB);
        margin = std::min(margin, std::fabs(gap));
        if (gap > 0.0)
        {
            overlap = false;
        }
    }
    return overlap;
}

// The ends must differ, as qa divides below. From (-2,0,0) to (2,0,0) through a unit sphere at the
// origin, qa = 16, qb = -16 and qc = 3, so disc is 64 and the roots are 0.75 and 0.25. Entries of
// roots beyond the returned count are left untouched.
int Ref_SegmentSphere(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& centre, double radius,
                      double roots[2], double& margin)
{
    const RefVec s = RefFrom(a), d = RefSub(RefFrom(b), s), m = RefSub(s, RefFrom(centre));
    const double qa = RefDot(d, d), qb = 2.0 * RefDot(m, d), qc = RefDot(m, m) - radius * radius;
    const double disc = qb * qb - 4.0 * qa * qc;
    // Equals the difference between the squared radius and the line's squared distance from the
    // centre.
    margin = std::fabs(disc) / (4.0 * qa);
    if (disc < 0.0)
    {
        return 0;
    }
    const double root = std::sqrt(disc);
    const double candidates[2] = {(-qb + root) / (2.0 * qa), (-qb - root) / (2.0 * qa)};
    int count = 0;
    for (double t : candidates)
    {
        // Rejected roots count too, since one just outside [0, 1] could change the count.
        margin = std::min({margin, std::fabs(t), std::fabs(1.0 - t)});
        if (t >= 0.0 && t <= 1.0)
        {
            roots[count++] = t;
        }
    }
    return count;
}
