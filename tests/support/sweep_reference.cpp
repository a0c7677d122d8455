/*
 * Finds where a moving sphere first touches a triangle by measuring the distance from its centre
 * to the triangle at many positions. RefClosestPointOnTriangle serves one position;
 * RefSweepSphereTriangle samples the motion, narrows down the least distance and then bisects the
 * first crossing of the radius. Positions along the motion are fractions from 0 at start to 1 at
 * end.
 */
#include "tests/support/sweep_reference.h"

#include <cmath>

namespace
{
constexpr int kSteps = 20000;
// The width, as a fraction of the motion, at which bisection stops: one sample step of 5e-5 gets
// below it in nine halvings.
constexpr double kBisection = 1e-7;

double DistanceAt(const RefVec& start, const RefVec& motion, double s, const RefVec& a, const RefVec& b,
                  const RefVec& c)
{
    const RefVec centre = RefAdd(start, RefMul(motion, s));
    RefFeature feature;
    return RefLength(RefSub(centre, RefClosestPointOnTriangle(centre, a, b, c, &feature)));
}
} // namespace

// Regions by the signs of the barycentric tests, corners first, then edges, then the face.
RefVec RefClosestPointOnTriangle(const RefVec& p, const RefVec& a, const RefVec& b, const RefVec& c,
                                 RefFeature* feature)
{
    const RefVec ab = RefSub(b, a), ac = RefSub(c, a), ap = RefSub(p, a);
    const double d1 = RefDot(ab, ap), d2 = RefDot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0)
    {
        *feature = RefFeature::Corner;
        return a;
    }
    const RefVec bp = RefSub(p, b);
    const double d3 = RefDot(ab, bp), d4 = RefDot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3)
    {
        *feature = RefFeature::Corner;
        return b;
    }
    // vc, and vb and va below, are the unscaled weights of c, b and a; a weight of zero or less
    // puts p's projection on or beyond the opposite edge.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
    {
        *feature = RefFeature::Edge;
        // d1 - d3 is the squared length of ab. With a = (0,0,0), b = (4,0,0) and p = (1,-2,0), d1
        // is 4 and d3 is -12, so the point lies 4 / 16 = 0.25 along the edge.
        return RefAdd(a, RefMul(ab, d1 / (d1 - d3)));
    }
    const RefVec cp = RefSub(p, c);
    const double d5 = RefDot(ab, cp), d6 = RefDot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6)
    {
        *feature = RefFeature::Corner;
        return c;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
    {
        *feature = RefFeature::Edge;
        return RefAdd(a, RefMul(ac, d2 / (d2 - d6)));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
    {
        *feature = RefFeature::Edge;
        return RefAdd(b, RefMul(RefSub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    }
    // Scales the weights to add up to 1; a's share is implied by starting from a.
    const double denominator = 1.0 / (va + vb + vc);
    *feature = RefFeature::Face;
    return RefAdd(a, RefAdd(RefMul(ab, vb * denominator), RefMul(ac, vc * denominator)));
}

SweepReference RefSweepSphereTriangle(const RefVec& start, const RefVec& end, double radius, const RefVec& a,
                                      const RefVec& b, const RefVec& c)
{
    SweepReference result;
    const RefVec normal = RefCross(RefSub(b, a), RefSub(c, a));
    const RefVec motion = RefSub(end, start);
    // The negated comparison also turns away a NaN. On this return minDistance keeps its default 0
    // and is not a measured distance.
    if (RefLength(normal) == 0.0 || !(RefDot(normal, motion) < 0.0))
    {
        return result;
    }
    int first = -1;
    int nearest = 0;
    result.minDistance = DistanceAt(start, motion, 0.0, a, b, c);
    // The distance to a convex set is convex along the sweep: past its least value it only grows.
    for (int i = 0; i <= kSteps; ++i)
    {
        const double d = DistanceAt(start, motion, static_cast<double>(i) / kSteps, a, b, c);
        if (d > result.minDistance && i > nearest + 1)
        {
            break;
        }
        // Equal distances move nearest on, so a flat stretch ends at its last sample.
        if (d <= result.minDistance)
        {
            result.minDistance = d;
            nearest = i;
        }
        if (first < 0 && d <= radius)
        {
            first = i;
        }
    }
    // The least distance between the samples around the nearest one (the distance is convex along the sweep).
    double low = std::fmax(0.0, (nearest - 1.0) / kSteps), high = std::fmin(1.0, (nearest + 1.0) / kSteps);
    // Each round drops a third of the interval, and 200 rounds shrink it past what a double can
    // resolve.
    for (int i = 0; i < 200; ++i)
    {
        const double m1 = low + (high - low) / 3.0, m2 = high - (high - low) / 3.0;
        if (DistanceAt(start, motion, m1, a, b, c) < DistanceAt(start, motion, m2, a, b, c))
        {
            high = m2;
        }
        else
        {
            low = m1;
        }
    }
    const double nearestAt = (low + high) / 2.0;
    result.minDistance = std::fmin(result.minDistance, DistanceAt(start, motion, nearestAt, a, b, c));
    // The first touch lies between a sample outside the radius and one inside.
    if (first > 0)
    {
        low = static_cast<double>(first - 1) / kSteps;
        high = static_cast<double>(first) / kSteps;
    }
    else if (first < 0 && result.minDistance <= radius)
    {
        // A grazing touch can fall between two samples: with radius 1, samples at 1.0001 may
        // surround a least distance of 0.9999. The sample before the nearest is outside the radius
        // and nearestAt is inside, so they bracket the touch.
        low = std::fmax(0.0, (nearest - 1.0) / kSteps);
        high = nearestAt;
    }
    else if (first < 0)
    {
        return result;
    }
    else
    {
        // The sphere already touches at the start, so contact is at fraction 0 and the bisection
        // does not run.
        low = high = 0.0;
    }
    while (high - low > kBisection)
    {
        const double middle = (low + high) / 2.0;
        (DistanceAt(start, motion, middle, a, b, c) <= radius ? high : low) = middle;
    }
    result.hit = true;
    // high stays on the side within the radius, so the reported contact is at the touch or at most
    // about 1e-7 of the motion after it.
    result.fraction = high;
    result.centre = RefAdd(start, RefMul(motion, high));
    result.point = RefClosestPointOnTriangle(result.centre, a, b, c, &result.feature);
    return result;
}
