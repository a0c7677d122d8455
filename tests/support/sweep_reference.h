// A brute-force reference for a sphere swept along a segment against one triangle, in double precision and
// sharing nothing with the engine: the sweep is sampled finely, then the first touch is refined by bisection.
#pragma once

#include "tests/support/geometry_reference.h"

enum class RefFeature
{
    Face,
    Edge,
    Corner
};

struct SweepReference
{
    bool hit = false;
    double fraction = 0.0;
    RefVec point{};           // the triangle's point nearest the centre at contact
    RefVec centre{};          // the centre at contact
    RefFeature feature{};     // where on the triangle the point lies
    double minDistance = 0.0; // the least distance from the swept centre to the triangle
};

// The triangle's closest point to p, and the feature it lies on.
RefVec RefClosestPointOnTriangle(const RefVec& p, const RefVec& a, const RefVec& b, const RefVec& c,
                                 RefFeature* feature);
// Only motion against the triangle's normal ((b - a) x (c - a)) counts; a triangle without area never hits.
SweepReference RefSweepSphereTriangle(const RefVec& start, const RefVec& end, double radius, const RefVec& a,
                                      const RefVec& b, const RefVec& c);
