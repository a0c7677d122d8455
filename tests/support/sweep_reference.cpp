#include "tests/support/sweep_reference.h"

#include <cmath>

namespace
{
RefVec Sub(const RefVec& a, const RefVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

RefVec Add(const RefVec& a, const RefVec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

RefVec Scale(const RefVec& a, double k)
{
    return {a.x * k, a.y * k, a.z * k};
}

double Dot(const RefVec& a, const RefVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

RefVec Cross(const RefVec& a, const RefVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(const RefVec& a)
{
    return std::sqrt(Dot(a, a));
}

constexpr int kSteps = 20000;
constexpr double kBisection = 1e-7;

double DistanceAt(const RefVec& start, const RefVec& motion, double s, const RefVec& a, const RefVec& b,
                  const RefVec& c)
{
    const RefVec centre = Add(start, Scale(motion, s));
    RefFeature feature;
    return Length(Sub(centre, RefClosestPointOnTriangle(centre, a, b, c, &feature)));
}
} // namespace

// Regions by the signs of the barycentric tests, corners first, then edges, then the face.
RefVec RefClosestPointOnTriangle(const RefVec& p, const RefVec& a, const RefVec& b, const RefVec& c,
                                 RefFeature* feature)
{
    const RefVec ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0)
    {
        *feature = RefFeature::Corner;
        return a;
    }
    const RefVec bp = Sub(p, b);
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3)
    {
        *feature = RefFeature::Corner;
        return b;
    }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
    {
        *feature = RefFeature::Edge;
        return Add(a, Scale(ab, d1 / (d1 - d3)));
    }
    const RefVec cp = Sub(p, c);
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6)
    {
        *feature = RefFeature::Corner;
        return c;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
    {
        *feature = RefFeature::Edge;
        return Add(a, Scale(ac, d2 / (d2 - d6)));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
    {
        *feature = RefFeature::Edge;
        return Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    }
    const double denominator = 1.0 / (va + vb + vc);
    *feature = RefFeature::Face;
    return Add(a, Add(Scale(ab, vb * denominator), Scale(ac, vc * denominator)));
}

SweepReference RefSweepSphereTriangle(const RefVec& start, const RefVec& end, double radius, const RefVec& a,
                                      const RefVec& b, const RefVec& c)
{
    SweepReference result;
    const RefVec normal = Cross(Sub(b, a), Sub(c, a));
    const RefVec motion = Sub(end, start);
    if (Length(normal) == 0.0 || !(Dot(normal, motion) < 0.0))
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
        low = std::fmax(0.0, (nearest - 1.0) / kSteps);
        high = nearestAt;
    }
    else if (first < 0)
    {
        return result;
    }
    else
    {
        low = high = 0.0;
    }
    while (high - low > kBisection)
    {
        const double middle = (low + high) / 2.0;
        (DistanceAt(start, motion, middle, a, b, c) <= radius ? high : low) = middle;
    }
    result.hit = true;
    result.fraction = high;
    result.centre = Add(start, Scale(motion, high));
    result.point = RefClosestPointOnTriangle(result.centre, a, b, c, &result.feature);
    return result;
}
