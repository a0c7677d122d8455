/*
 * Sweeps a sphere against a triangle's face and against one edge. Both reduce the sphere to a
 * moving point: the face test shifts the start toward the plane by the radius, the edge test
 * thickens the edge into a cylinder instead. Outputs are written only on a hit, so a caller must
 * look at the result first.
 */
#include "engine/collision/spheretriangle.h"

#include "engine/collision/colvec.h"
#include "engine/world/sweptspheres.h"

#include <cmath>

int COL_SphereHitsTriangle(const MATH_Vector* start, const MATH_Vector* motion, float radius, const MATH_Vector* v0,
                           const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal, float* outFraction,
                           MATH_Vector* outPoint)
{
    const MATH_Vector nearest = COL_Sub(*start, COL_Mul(*normal, radius));
    float t, u, v;
    if (!SWEEP_SegmentTriangle(&nearest, motion, v0, v1, v2, normal, &t, &u, &v))
    {
        return 0;
    }
    *outFraction = t;
    *outPoint = COL_Add(nearest, COL_Mul(*motion, t));
    return 1;
}

int COL_SphereHitsTriangleEdge(const MATH_Vector* start, const MATH_Vector* motion, float radius, const MATH_Vector* a,
                               const MATH_Vector* b, float* outFraction, MATH_Vector* outPoint)
{
    // In double: a glancing contact moves fast with the rounding of the quadratic.
    const double m[3] = {motion->x, motion->y, motion->z};
    const double e[3] = {double(b->x) - a->x, double(b->y) - a->y, double(b->z) - a->z};
    const double q[3] = {double(start->x) - a->x, double(start->y) - a->y, double(start->z) - a->z};
    const auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    const double length = std::sqrt(dot(m, m));
    const double edgeLength = std::sqrt(dot(e, e));
    // The negated comparisons also turn away a NaN length, before the divisions below.
    if (!(length > 0.0) || !(edgeLength > 0.0))
    {
        return 0;
    }
    const double d[3] = {m[0] / length, m[1] / length, m[2] / length};
    const double axis[3] = {e[0] / edgeLength, e[1] / edgeLength, e[2] / edgeLength};
    const double w = dot(axis, d);
    // Near parallel, qa goes to zero and the division by it would give a useless t.
    if (std::fabs(std::fabs(w) - 1.0) < 0.00001)
    {
        return 0;
    }
    // |q + t d - ((q + t d) . axis) axis|^2 = r^2, with the start outside the cylinder.
    const double l = dot(axis, q);
    const double qa = 1.0 - w * w;
    const double qb = dot(d, q) - w * l;
    const double qc = dot(q, q) - l * l - double(radius) * radius;
    const double discriminant = qb * qb - qa * qc;
    if (qc <= 0.0 || discriminant < 0.0)
    {
        return 0;
    }
    // The smaller root is where the centre enters the cylinder. Edge (0,0,0) to (0,0,4), start
    // (-5,0,1), motion (10,0,0), radius 1: qb = -5, qc = 24, discriminant 1, t = 4, along = 1, so
    // the fraction is 0.4 at (0,0,1).
    const double t = (-qb - std::sqrt(discriminant)) / qa;
    const double along = l + w * t;
    if (t < 0.0 || t > length || along < 0.0 || along > edgeLength)
    {
        return 0;
    }
    *outFraction = static_cast<float>(t / length);
    *outPoint = {static_cast<float>(a->x + axis[0] * along), static_cast<float>(a->y + axis[1] * along),
                 static_cast<float>(a->z + axis[2] * along)};
    return 1;
}
