/*
 * Blends orientations as quaternions and directions as vectors. The shortest-arc and matrix forms
 * first bring both quaternions into the same half space, then pass the angle and its inverse sine
 * to the common spherical blend. The matrix form keeps its arc in one global, so a call that does
 * not recompute depends on the last call that did, whoever made it. Vectors are turned by a
 * rotation matrix, and their lengths are blended separately.
 */
#include "engine/base/quaternion.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/base/vecangle.h"

#include <cmath>

namespace
{
float Dot4(const MATH_Quaternion& a, const MATH_Quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

MATH_Quaternion Blend(const MATH_Quaternion& a, float ka, const MATH_Quaternion& b, float kb)
{
    return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
}

bool AllBelow(const MATH_Vector& v, float bound)
{
    return std::fabs(v.x) < bound && std::fabs(v.y) < bound && std::fabs(v.z) < bound;
}

bool AllWithin(const MATH_Vector& v, float bound)
{
    return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound && std::fabs(v.z) <= bound;
}

// The arc of the last recomputing MATH_MatrixSlerp, reused by the calls that do not recompute.
struct SlerpArc
{
    MATH_Quaternion from;
    MATH_Quaternion to;
    float angle;
    float inverseSine;
};
// Until the first recomputing call, angle 0 makes every blend return the identity rotation.
SlerpArc g_arc{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0.0f};
} // namespace

void MATH_QuatAdd(MATH_Quaternion* out, const MATH_Quaternion* a, const MATH_Quaternion* b)
{
    *out = Blend(*a, 1.0f, *b, 1.0f);
}

void MATH_QuatScale(MATH_Quaternion* out, const MATH_Quaternion* q, float k)
{
    *out = {q->x * k, q->y * k, q->z * k, q->w * k};
}

void MATH_QuatLerp(MATH_Quaternion* out, const MATH_Quaternion* a, const MATH_Quaternion* b, float t)
{
    const float d = Dot4(*a, *b);
    if (d <= -1.0f || d >= 1.0f)
    {
        *out = *b;
        return;
    }
    // q and -q are the same rotation, so a negative dot product flips the weight of b to take the
    // shorter way. The weights then no longer give unit length, which the normalising restores.
    const MATH_Quaternion r = Blend(*a, 1.0f - t, *b, d < 0.0f ? -t : t);
    D3DXQuaternionNormalize(out, &r);
}

void MATH_QuatSlerpWithSin(MATH_Quaternion* out, float t, const MATH_Quaternion* a, const MATH_Quaternion* b,
                           float angle, float inverseSine)
{
    // At angle 0 the inverse sine has no usable value; MATH_MatrixSlerp stores 0 for it, which
    // would turn both weights to 0.
    if (angle == 0.0f)
    {
        *out = *a;
        return;
    }
    // Halfway along a 90 degree arc both weights are sin(45 degrees), about 0.707.
    const MATH_Quaternion r =
        Blend(*a, std::sin((1.0f - t) * angle) * inverseSine, *b, std::sin(t * angle) * inverseSine);
    D3DXQuaternionNormalize(out, &r);
}

void MATH_QuatSlerpShortest(MATH_Quaternion* out, const MATH_Quaternion* a, const MATH_Quaternion* b, float t)
{
    MATH_Quaternion to = *b;
    float dot = a->x * to.x + a->y * to.y + a->z * to.z + a->w * to.w;
    if (dot < 0.0f)
    {
        to = {-to.x, -to.y, -to.z, -to.w};
        dot = -dot;
    }
    // Above this the angle is under about 0.0142 radians, where dividing by its sine loses
    // precision and a linear blend is hardly different.
    if (dot > 0.9999f)
    {
        MATH_QuatLerp(out, a, &to, t);
        return;
    }
    const float angle = std::acos(dot);
    MATH_QuatSlerpWithSin(out, t, a, &to, angle, 1.0f / std::sin(angle));
}

void MATH_MatrixSlerp(MATH_Matrix* m, const MATH_Matrix* a, const MATH_Matrix* b, float t, bool recompute)
{
    if (recompute)
    {
        MATH_QuaternionFromMatrix(&g_arc.from, a);
        MATH_QuaternionFromMatrix(&g_arc.to, b);
        float d = Dot4(g_arc.from, g_arc.to);
        if (d < 0.0f)
        {
            // Negated in the stored arc, so later calls that reuse it take the shorter way too.
            MATH_QuatScale(&g_arc.to, &g_arc.to, -1.0f);
            d = -d;
        }
        if (std::fabs(d) < 0.9999999f)
        {
            g_arc.angle = std::acos(d);
            // The sine of acos(d) without another trigonometric call: d = 0.6 gives 1 / 0.8 =
            // 1.25.
            g_arc.inverseSine = 1.0f / std::sqrt(1.0f - d * d);
        }
        else
        {
            g_arc.angle = 0.0f;
            g_arc.inverseSine = 0.0f;
        }
    }
    MATH_Quaternion q;
    MATH_QuatSlerpWithSin(&q, t, &g_arc.from, &g_arc.to, g_arc.angle, g_arc.inverseSine);
    MATH_MatrixFromQuaternion(m, &q);
}

// Out is written last, after a and b have been read, so it may be either of them.
void MATH_Vec3Slerp(const MATH_Vector* a, const MATH_Vector* b, float t, MATH_Vector* out, const MATH_Vector* axis)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float lengthA = MATH_Vec3Length(a);
    const float lengthB = MATH_Vec3Length(b);
    MATH_Vector r;
    if (AllBelow(*a, 1e-7f))
    {
        // A zero vector has no direction, so the other one lends its own: from zero to (0, 0, 4)
        // at t = 0.25 gives (0, 0, 1).
        r = *b;
    }
    else if (AllBelow(*b, 1e-7f))
    {
        r = *a;
    }
    else
    {
        MATH_Vector turnAxis;
        MATH_Vec3Cross(&turnAxis, a, b);
        bool turn = true;
        // A tiny cross product means the vectors are nearly parallel or very short, and gives no
        // reliable axis. The dot product then tells the same direction, which needs no turn, from
        // the opposite one.
        if (AllWithin(turnAxis, 0.0001f))
        {
            if (MATH_Vec3Dot(a, b) > 0.0f)
            {
                r = *a;
                turn = false;
            }
            else if (axis != nullptr)
            {
                turnAxis = *axis;
            }
            else
            {
                MATH_Vec3Cross(&turnAxis, a, &MATH_XAxis);
                // a lies along X, so its product with X vanishes as well, and Y gives a usable
                // perpendicular.
                if (AllWithin(turnAxis, 0.001f))
                {
                    MATH_Vec3Cross(&turnAxis, a, &MATH_YAxis);
                }
            }
        }
        if (turn)
        {
            D3DXVec3Normalize(&turnAxis, &turnAxis);
            MATH_Matrix rotation = MATH_IdentityMatrix;
            MATH_MatrixFromAxisAngle(&rotation, &turnAxis, t * AI_Vec_SignedAngle(a, b, &turnAxis), nullptr, true);
            MATH_RotateVector(&r, &rotation, a);
        }
    }
    // Reached with a tiny r when both inputs are near zero; normalising it would be meaningless.
    if (AllBelow(r, 1e-7f))
    {
        *out = MATH_ZeroVector;
        return;
    }
    D3DXVec3Normalize(&r, &r);
    MATH_Vec3Scale(out, &r, lengthA + (lengthB - lengthA) * t);
}
