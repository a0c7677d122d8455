// Double-precision geometry written from textbook methods, independent of the collision kernel's own
// steps: the oracle of the kernel's differential tests. Each answer carries a margin, the distance (in
// the answer's own units) to the nearest boundary that would flip it, so that callers can skip cases a
// float rounding could decide either way.
#pragma once

#include "engine/base/mathtypes.h"

#include <cmath>

struct RefVec
{
    double x, y, z;
};

RefVec RefFrom(const MATH_Vector& v);
// Inline, so that the swept-sphere reference, built optimised, samples without a call per step.
inline RefVec RefAdd(const RefVec& a, const RefVec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline RefVec RefSub(const RefVec& a, const RefVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline RefVec RefMul(const RefVec& a, double k)
{
    return {a.x * k, a.y * k, a.z * k};
}
inline double RefDot(const RefVec& a, const RefVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline RefVec RefCross(const RefVec& a, const RefVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double RefLength(const RefVec& a)
{
    return std::sqrt(RefDot(a, a));
}

struct RefAnswer
{
    bool hit;
    double t;      // parameter or distance of the hit
    RefVec point;  // the hit or closest point
    double margin; // distance to the nearest deciding boundary
};

// Plane crossing of the line origin + t direction, barycentric coordinates by signed areas. Two-sided.
RefAnswer Ref_RayTriangle(const MATH_Vector& origin, const MATH_Vector& direction, const MATH_Vector& v0,
                          const MATH_Vector& v1, const MATH_Vector& v2);
// Slabs: the entry parameter of start + t direction, t in [0, maxT]; a start inside gives t = -1.
RefAnswer Ref_RayBox(const MATH_Vector& start, const MATH_Vector& direction, const MATH_Vector& min,
                     const MATH_Vector& max, double maxT);
// The smaller root of |start + t d - c| = r for a unit direction, t in [0, maxT]; inside gives t = -1.
RefAnswer Ref_RaySphere(const MATH_Vector& start, const MATH_Vector& direction, const MATH_Vector& centre,
                        double radius, double maxT);
// Closest point of the triangle to p by its Voronoi regions.
RefVec Ref_ClosestOnTriangle(const MATH_Vector& p, const MATH_Vector& v0, const MATH_Vector& v1, const MATH_Vector& v2);
// Closest point of the segment ab to p.
RefVec Ref_ClosestOnSegment(const MATH_Vector& p, const MATH_Vector& a, const MATH_Vector& b);
// Separating axes tried one by one over all the candidate axes of two convex point sets: true when no
// axis separates (touching intervals overlap); the margin is the smallest gap or overlap over the axes.
bool Ref_ConvexOverlap(const RefVec* a, int countA, const RefVec* b, int countB, const RefVec* axes, int axisCount,
                       double& margin);
// The roots of |a + t (b - a) - c| = r within [0, 1], larger first.
int Ref_SegmentSphere(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& centre, double radius,
                      double roots[2], double& margin);
