/*
 * Closest-point and projection helpers for planes, segments, parabolas and rounded corners, with
 * the cubic solver they rest on. The corner query builds a local frame at the pivot, fits a
 * parabola that touches both legs, and hands the flattened problem to the parabola query. That one
 * turns the perpendicular condition into a cubic, solves it and keeps the nearest root. Results
 * are returned through pointers, and nothing is kept between calls.
 */
#include "engine/base/geometry.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace
{
// The cube root's exponent is the float nearest 1/3, as stored.
constexpr double kThird = static_cast<double>(1.0f / 3.0f);

double CubeRoot(double x)
{
    if (x == 0.0)
    {
        return 0.0;
    }
    // pow gives NaN for a negative base with a fractional exponent, so the root is taken of the
    // magnitude and the sign put back.
    const double r = std::pow(std::fabs(x), kThird);
    return x < 0.0 ? -r : r;
}

MATH_Vector Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector r;
    MATH_Vec3Sub(&r, &a, &b);
    return r;
}

MATH_Vector AddScaled(const MATH_Vector& a, const MATH_Vector& b, float k)
{
    MATH_Vector r;
    MATH_Vec3AddScaled(&r, &a, &b, k);
    return r;
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    const MATH_Vector d = Sub(a, b);
    return MATH_Vec3Length(&d);
}

MATH_Vector Normalized(const MATH_Vector& v)
{
    MATH_Vector r;
    D3DXVec3Normalize(&r, &v);
    return r;
}

// Moves p along d until it meets the plane; offset is p relative to a point on that plane. With p
// = (1, 5, 0), n = (0, 1, 0), d = (1, 1, 0) and the plane through the origin, w is 5 and the
// result (-4, 0, 0).
void ProjectAlong(MATH_Vector* out, const MATH_Vector& p, const MATH_Vector& offset, const MATH_Vector& n,
                  const MATH_Vector& d)
{
    // When projecting along the normal itself the division is skipped, which is exact only for a
    // unit normal. In the other case the lengths of n and d cancel out.
    const bool same = n.x == d.x && n.y == d.y && n.z == d.z;
    const float g = same ? 1.0f : MATH_Vec3Dot(&n, &d);
    // A direction lying in the plane never reaches it, so out keeps whatever the caller had there.
    if (g == 0.0f)
    {
        return;
    }
    float w = MATH_Vec3Dot(&offset, &n);
    if (!same)
    {
        w /= g;
    }
    *out = AddScaled(p, d, -w);
}
} // namespace

void MATH_ProjectOnPlaneAlong(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* n, const MATH_Vector* d)
{
    // Passing p as its own offset puts the plane through the origin.
    ProjectAlong(out, *p, *p, *n, *d);
}

void MATH_ProjectOnPlaneAlongAtPoint(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* q, const MATH_Vector* n,
                                     const MATH_Vector* d)
{
    ProjectAlong(out, *p, Sub(*p, *q), *n, *d);
}

void MATH_ClosestPointOnSegment(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b)
{
    const MATH_Vector ab = Sub(*b, *a);
    const MATH_Vector ap = Sub(*p, *a);
    const float lengthSq = MATH_Vec3LengthSq(&ab);
    // A segment of two equal ends has no direction: its one point is the answer (not 0 / 0).
    const float t = lengthSq > 0.0f ? MATH_Vec3Dot(&ap, &ab) / lengthSq : 0.0f;
    if (t <= 0.0f)
    {
        *out = *a;
    }
    else if (t >= 1.0f)
    {
        *out = *b;
    }
    else
    {
        *out = AddScaled(*a, ab, t);
    }
}

// Like the plain segment query, but the answer stays at least r away from both ends, or falls back
// to the midpoint if the segment is too short for that.
void MATH_ClosestPointOnSegmentMargin(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* a,
                                      const MATH_Vector* b, float r)
{
    const MATH_Vector mid{(a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f, (a->z + b->z) * 0.5f};
    // The margin must fit twice into half the segment. With length 10 the half is 5, so r = 2 goes
    // on while r = 3 returns the midpoint.
    if (2.0f * r > Distance(mid, *a))
    {
        *out = mid;
        return;
    }
    MATH_Vector c;
    MATH_ClosestPointOnSegment(&c, p, a, b);
    // Too close to an end: step r from that end towards the midpoint, which is at least 2r away
    // and so gives a sound direction for positive r.
    if (Distance(c, *a) < r)
    {
        *out = AddScaled(*a, Normalized(Sub(mid, *a)), r);
    }
    else if (Distance(c, *b) < r)
    {
        *out = AddScaled(*b, Normalized(Sub(mid, *b)), r);
    }
    else
    {
        *out = c;
    }
}

float MATH_FMin3(float a, float b, float c)
{
    const float m = a <= b ? a : b;
    return m <= c ? m : c;
}

float MATH_FMax3(float a, float b, float c)
{
    const float m = a >= b ? a : b;
    return m >= c ? m : c;
}

float MATH_CubeRoot(float x)
{
    return static_cast<float>(CubeRoot(x));
}

// Solves x^3 + a x^2 + b x + c = 0 for real roots and returns how many distinct ones were found.
// All three slots of out are written even then, the spare ones with repeats.
int MATH_SolveCubic(float a, float b, float c, float out[3])
{
    const double A = a;
    // Substituting x = t - a / 3 removes the square term and leaves t^3 + 3pt + 2q = 0. The sign
    // of D = q^2 + p^3 then tells the number of real roots.
    const double p = (b - A * A / 3.0) / 3.0;
    const double q = (2.0 * A * A * A / 27.0 - A * b / 3.0 + c) / 2.0;
    const double D = q * q + p * p * p;
    double roots[3];
    int count;
    if (std::fabs(D) < 0.00001)
    {
        if (std::fabs(q) < 0.00001)
        {
            roots[0] = roots[1] = roots[2] = 0.0;
            count = 1;
        }
        else
        {
            // A double root: x^3 - 3x + 2 has p = -1, q = 1 and D = 0, so u = -1 and the roots are
            // -2 and 1.
            const double u = CubeRoot(-q);
            roots[0] = 2.0 * u;
            roots[1] = roots[2] = -u;
            count = 2;
        }
    }
    else if (D < 0.0)
    {
        // Rounding can push the cosine a hair outside [-1, 1] near D = 0.
        const double cosPhi = std::fmax(-1.0, std::fmin(1.0, -q / std::sqrt(-p * p * p)));
        // Three real roots by the trigonometric form, which avoids complex cube roots; D < 0
        // implies p < 0, so the square roots are real. x^3 - 7x + 6 comes out in the order 2, 1,
        // -3.
        const double phi = std::acos(cosPhi);
        const double k = 2.0 * std::sqrt(-p);
        constexpr double third = std::numbers::pi / 3.0;
        roots[0] = k * std::cos(phi / 3.0);
        roots[1] = -k * std::cos(phi / 3.0 + third);
        roots[2] = -k * std::cos(phi / 3.0 - third);
        count = 3;
    }
    else
    {
        // One real root, by Cardano's formula.
        const double s = std::sqrt(D);
        roots[0] = roots[1] = roots[2] = CubeRoot(s - q) - CubeRoot(s + q);
        count = 1;
    }
    // Undoes the substitution, turning t back into x.
    for (int i = 0; i < 3; ++i)
    {
        out[i] = static_cast<float>(roots[i] - A / 3.0);
    }
    return count;
}

// Works in the xy plane on y = c + k x^2: the z of p is ignored and the result has z = 0.
void MATH_ClosestPointOnParabola(MATH_Vector* out, const MATH_Vector* p, float k, float c)
{
    // A nearly flat curve is treated as the line y = c, since the cubic's coefficients are divided
    // by k squared.
    if (std::fabs(k) < 1e-9f)
    {
        *out = {p->x, c, 0.0f};
        return;
    }
    // The foot of the perpendicular: 2k^2 x^3 + (1 + 2k(c - p.y)) x - p.x = 0.
    const float k2 = 2.0f * k * k;
    float roots[3];
    const int count = MATH_SolveCubic(0.0f, (1.0f + 2.0f * k * (c - p->y)) / k2, -p->x / k2, roots);
    float best = 0.0f;
    float bestDistSq = INFINITY;
    for (int i = 0; i < count; ++i)
    {
        const float x = roots[i];
        const float dx = x - p->x;
        const float dy = c + k * x * x - p->y;
        const float distSq = dx * dx + dy * dy;
        // The roots include points where the distance is at a local maximum, so each is measured.
        // On a tie the later root wins.
        if (distSq <= bestDistSq)
        {
            best = x;
            bestDistSq = distSq;
        }
    }
    *out = {best, c + k * best * best, 0.0f};
}

// Finds the point nearest q on a smooth curve that rounds the corner p1-pivot-p2, leaving each leg
// at distance r from the pivot. The parabola is not cut off there, so a distant q can give a point
// beyond those ends. outTangent points from the p1 side to the p2 side and is not normalised.
void MATH_ClosestPointOnCornerCurve(MATH_Vector* outPoint, MATH_Vector* outTangent, const MATH_Vector* q,
                                    const MATH_Vector* p1, const MATH_Vector* p2, const MATH_Vector* pivot, float r)
{
    const MATH_Vector d1 = Normalized(Sub(*p1, *pivot));
    const MATH_Vector d2 = Normalized(Sub(*p2, *pivot));
    // The x axis runs across the corner and the y axis along its bisector. The two are
    // perpendicular because d1 and d2 have equal length, and the legs lie symmetrically about y.
    const MATH_Vector row0 = Normalized(Sub(d2, d1));
    const MATH_Vector row1 = Normalized({d2.x + d1.x, d2.y + d1.y, d2.z + d1.z});
    MATH_Vector row2;
    MATH_Vec3Cross(&row2, &row1, &row0);
    MATH_Matrix frame;
    MATH_MatrixSet(&frame, &row0, &row1, &row2, pivot, &MATH_ZeroVector, MATH_MF_TRANSLATION | MATH_MF_ROTATION);

    const MATH_Vector end1 = AddScaled(*pivot, d1, r);
    MATH_Vector local1;
    MATH_Vector localQ;
    MATH_InverseTransformPoint(&local1, &frame, &end1);
    MATH_InverseTransformPoint(&localQ, &frame, q);
    assert(local1.x != 0.0f && "corner directions must not be parallel");
    // These make the curve pass through local1 with slope y / x, the slope of the leg itself. For
    // local1 = (-1, 1) both c and k are 0.5: the height at x = -1 is 1 and the slope -1. Symmetry
    // settles the other leg.
    const float c = local1.y * 0.5f;
    const float k = local1.y / (2.0f * local1.x * local1.x);
    MATH_Vector local;
    MATH_ClosestPointOnParabola(&local, &localQ, k, c);
    MATH_TransformPoint(outPoint, &frame, &local);
    // The derivative of c + k x^2 is 2kx; as a direction it is only rotated, without the pivot's
    // translation.
    const MATH_Vector tangent{1.0f, 2.0f * local.x * k, 0.0f};
    MATH_RotateVector(outTangent, &frame, &tangent);
}
