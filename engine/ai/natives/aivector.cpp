/*
 * Vector maths behind the vector natives: lengths, rotations, box and line tests, crossings,
 * curves and changes between object and world space. Small helpers at the top return vectors by
 * value, and the AI_Vec and AI_Obj functions combine them or hand over to the engine's maths
 * routines. Results go out through pointers, and a few functions also normalise an axis argument
 * in place. Apart from the pair of frames that AI_Vec_SlerpFrames keeps between calls, no state is
 * held.
 */
#include "engine/ai/natives/aivector.h"

#include "engine/ai/natives/aimath.h"
#include "engine/base/d3dxmath.h"
#include "engine/base/geometry.h"
#include "engine/base/matrix.h"
#include "engine/base/quaternion.h"
#include "engine/base/tolerance.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cmath>

namespace
{
MATH_Vector Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

MATH_Vector Scaled(const MATH_Vector& v, float k)
{
    return {v.x * k, v.y * k, v.z * k};
}

MATH_Vector Sum(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Returns by value, as do the other helpers here, so an assignment to an output happens only after
// all inputs have been read.
MATH_Vector Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector r;
    MATH_Vec3Cross(&r, &a, &b);
    return r;
}

float Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return MATH_Vec3Dot(&a, &b);
}

bool EachAxis(const MATH_Vector& a, const MATH_Vector& b, bool (*test)(float, float))
{
    return test(a.x, b.x) && test(a.y, b.y) && test(a.z, b.z);
}

// The frame whose rows are up x sight, -sight and up.
void BuildFrame(MATH_Matrix* frame, const MATH_Vector& sight, const MATH_Vector& up)
{
    // Sight and up must be perpendicular unit vectors, because the matrix is marked as a pure
    // rotation and nothing is normalised here. Sight (0, -1, 0) with up (0, 0, 1) gives the
    // identity.
    const MATH_Vector x = Cross(up, sight);
    const MATH_Vector y = Scaled(sight, -1.0f);
    MATH_MatrixSet(frame, &x, &y, &up, &MATH_ZeroVector, &MATH_UnitScale, MATH_MF_ROTATION);
}

// The crossing parameter of the line a + h (b - a) with the plane; false when the line is parallel.
bool CrossingOf(const MATH_Vector& o, const MATH_Vector& n, const MATH_Vector& a, const MATH_Vector& b, float* h)
{
    // How far the line moves along the normal from a to b. With the plane z = 0, a at height 2 and
    // b at height -2 it is -4, and h becomes -2 / -4 = 0.5. Only an exact 0 counts as parallel,
    // and h is then left unset.
    const float g = Dot(Sub(b, a), n);
    if (g == 0.0f)
    {
        return false;
    }
    *h = Dot(n, Sub(o, a)) / g;
    return true;
}

// Gives a at 0 and b at 1; values outside that range continue the line beyond its ends.
MATH_Vector PointAt(const MATH_Vector& a, const MATH_Vector& b, float h)
{
    return Sum(Scaled(a, 1.0f - h), Scaled(b, h));
}

// Kept between calls so that AI_Vec_SlerpFrames can be asked for further steps between the same
// two frames. All callers share this one pair.
struct
{
    MATH_Matrix from;
    MATH_Matrix to;
} g_frames = {MATH_IdentityMatrix, MATH_IdentityMatrix};
} // namespace

MATH_Vector* AI_Vec_Normalize(const MATH_Vector* v, MATH_Vector* out)
{
    return D3DXVec3Normalize(out, v);
}

void AI_Vec_SetLength(MATH_Vector* v, float length)
{
    // Normalised first, so the old length drops out. A negative length turns the vector round.
    D3DXVec3Normalize(v, v);
    *v = Scaled(*v, length);
}

void AI_Vec_NormalizeXY(MATH_Vector* v)
{
    // Cleared before the length is taken, so only x and y count and one of them must be non-zero:
    // (3, 4, 9) becomes (0.6, 0.8, 0).
    v->z = 0.0f;
    *v = Scaled(*v, 1.0f / MATH_Vec3Length(v));
}

void AI_Vec_Cross(const MATH_Vector* a, const MATH_Vector* b, MATH_Vector* out)
{
    MATH_Vec3Cross(out, a, b);
}

const MATH_Vector* AI_Vec_Lerp(const MATH_Vector* a, const MATH_Vector* b, float t, MATH_Vector* out)
{
    MATH_Vec3Lerp(out, a, b, t);
    // The return value is the first input; the blended vector is found in out.
    return a;
}

void AI_Vec_Slerp(const MATH_Vector* a, const MATH_Vector* b, float t, MATH_Vector* out)
{
    MATH_Vec3Slerp(a, b, t, out, &MATH_ZAxis);
}

// Splits v into a part along the axis, which stays, and a part across it, which turns. A quarter
// turn of (1, 0, 2) about (0, 0, 3) keeps (0, 0, 2) and turns (1, 0, 0) into (0, 1, 0), which
// gives (0, 1, 2). The axis comes back normalised.
void AI_Vec_RotateAroundAxis(const MATH_Vector* v, MATH_Vector* axis, float angle, MATH_Vector* out)
{
    // Copied before out is written, so out may be the same vector as v. It must not be the axis,
    // which is still read after that.
    const MATH_Vector source = *v;
    *out = source;
    const float lengthSq = Dot(*axis, *axis);
    // Compares a squared length, so an axis shorter than about 0.00003 counts as none, and v is
    // returned unturned.
    if (std::fabs(lengthSq) < 1e-9f)
    {
        return;
    }
    // Divided by the squared length because the axis is not yet normalised. The cross product
    // further down does need the unit axis, hence the normalising in between.
    const MATH_Vector parallel = Scaled(*axis, Dot(source, *axis) / lengthSq);
    const MATH_Vector perpendicular = Sub(source, parallel);
    D3DXVec3Normalize(axis, axis);
    const MATH_Vector turned =
        Sum(Scaled(perpendicular, std::cos(angle)), Scaled(Cross(*axis, perpendicular), std::sin(angle)));
    *out = Sum(turned, parallel);
}

// Flag 1 says that the axis already has unit length and flag 2 says the same of v. Flag 4 without
// flag 2 asks for a unit result; with neither, the result keeps the length of v.
void AI_Vec_ClampToCone(const MATH_Vector* v, MATH_Vector* axis, float angle, std::int32_t flags, MATH_Vector* out)
{
    if ((flags & 1) == 0)
    {
        D3DXVec3Normalize(axis, axis);
    }
    const MATH_Vector source = *v;
    float c = Dot(source, *axis);
    float length = 1.0f;
    if ((flags & 2) == 0)
    {
        length = MATH_Vec3Length(&source);
        c /= length;
    }
    const float cosine = std::cos(angle);
    // The cosine falls as the angle grows, so a larger value means that v is already inside the
    // cone and keeps its direction.
    if (c > cosine)
    {
        *out = (flags & 6) == 4 ? Scaled(source, 1.0f / length) : source;
        return;
    }
    // The direction across the axis on the side where v lies. For axis (0, 0, 1), v = (2, 0, 0)
    // and 30 degrees it is (1, 0, 0), so the edge direction is (0.5, 0, 0.866), and with the
    // length of v restored about (1, 0, 1.73).
    MATH_Vector p = Cross(Cross(*axis, source), *axis);
    D3DXVec3Normalize(&p, &p);
    *out = Sum(Scaled(p, std::sin(angle)), Scaled(*axis, cosine));
    if ((flags & 6) == 0)
    {
        *out = Scaled(*out, length);
    }
}

void AI_Vec_RoundToStep(MATH_Vector* v, float step)
{
    *v = {AI_Math_RoundToStep(v->x, step), AI_Math_RoundToStep(v->y, step), AI_Math_RoundToStep(v->z, step)};
}

std::int32_t AI_Vec_IsNull(const MATH_Vector* v)
{
    // Each component is held against the tolerance on its own; the length of the vector is not.
    return AI_Vec_IsInCube(v, MATH_EngineTolerance);
}

std::int32_t AI_Vec_IsInCube(const MATH_Vector* v, float h)
{
    return std::fabs(v->x) <= h && std::fabs(v->y) <= h && std::fabs(v->z) <= h ? 1 : 0;
}

std::int32_t AI_Vec_AxisDistWithin(const MATH_Vector* a, const MATH_Vector* b, float h)
{
    const MATH_Vector d = Sub(*a, *b);
    return AI_Vec_IsInCube(&d, h);
}

std::uint8_t AI_Vec_IsInBox(const MATH_Vector* a, const MATH_Vector* b, float h)
{
    return static_cast<std::uint8_t>(AI_Vec_AxisDistWithin(a, b, h));
}

// Tests the axis-aligned box spanned by a and b, faces included and corners in either order. The
// point need not be on the line between them: (2, 0, 1) is between (0, 0, 0) and (2, 2, 2).
std::int32_t AI_Vec_IsBetween(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* p)
{
    const MATH_Vector low = {std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z)};
    const MATH_Vector high = {std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z)};
    return EachAxis(low, *p, [](float l, float q) { return l <= q; }) &&
                   EachAxis(*p, high, [](float q, float h) { return q <= h; })
               ? 1
               : 0;
}

float AI_Vec_DistanceToLine(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b)
{
    // The cross product is as long as the area spanned by the line and the point, so dividing by
    // the base gives the height. For p = (0, 3, 0) and a line from the origin to (2, 0, 0) that is
    // 6 / 2 = 3. The points a and b must differ.
    const MATH_Vector d = Sub(*b, *a);
    const MATH_Vector c = Cross(Sub(*p, *a), d);
    return MATH_Vec3Length(&c) / MATH_Vec3Length(&d);
}

void AI_Vec_ProjectPointOnLine(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b)
{
    // Not normalised, which is why the next step divides by its squared length. The result is not
    // held between a and b, but the two must differ.
    const MATH_Vector d = Sub(*b, *a);
    *out = Sum(*a, Scaled(d, Dot(Sub(*p, *a), d) / Dot(d, d)));
}

void AI_Vec_ClosestPointOnLine(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b, MATH_Vector* out)
{
    AI_Vec_ProjectPointOnLine(out, p, a, b);
}

void AI_Vec_ClosestPointOnSegment(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b, MATH_Vector* out)
{
    MATH_ClosestPointOnSegment(out, p, a, b);
}

void AI_Vec_ClosestPointOnSegmentMargin(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b, float r,
                                        MATH_Vector* out)
{
    MATH_ClosestPointOnSegmentMargin(out, p, a, b, r);
}

// Expects d to have unit length, as nothing is divided out: v = (3, 0, 0) gives (3, 0, 0) with d =
// (1, 0, 0), but (12, 0, 0) with d = (2, 0, 0).
void AI_Vec_ProjectOnDir(const MATH_Vector* v, const MATH_Vector* d, MATH_Vector* out)
{
    *out = Scaled(*d, Dot(*v, *d));
}

void AI_Vec_IntersectLinePlane(const MATH_Vector* l, const MATH_Vector* o, const MATH_Vector* n, const MATH_Vector* d,
                               MATH_Vector* out)
{
    MATH_ProjectOnPlaneAlongAtPoint(out, l, o, n, d);
}

void AI_Vec_IntersectLineOriginPlane(const MATH_Vector* p, const MATH_Vector* n, const MATH_Vector* d, MATH_Vector* out)
{
    MATH_ProjectOnPlaneAlong(out, p, n, d);
}

void AI_Vec_IntersectSegmentPlane(const MATH_Vector* o, const MATH_Vector* n, const MATH_Vector* a,
                                  const MATH_Vector* b, MATH_Vector* out)
{
    // Set only when CrossingOf succeeds, so that call has to stay first in the condition below. A
    // crossing beyond either end gives the zero vector, which looks the same as a crossing at the
    // origin.
    float h;
    *out = CrossingOf(*o, *n, *a, *b, &h) && h >= 0.0f && h <= 1.0f ? PointAt(*a, *b, h) : MATH_ZeroVector;
}

void AI_Vec_IntersectLinePlanePoints(const MATH_Vector* o, const MATH_Vector* n, const MATH_Vector* a,
                                     const MATH_Vector* b, MATH_Vector* out)
{
    float h;
    *out = CrossingOf(*o, *n, *a, *b, &h) ? PointAt(*a, *b, h) : MATH_ZeroVector;
}

std::int32_t AI_Vec_SegmentHitsSphere(MATH_Vector* outPoint, float* outDistance, const MATH_Vector* a,
                                      const MATH_Vector* b, const COL_Sphere* sphere)
{
    const MATH_Vector delta = Sub(*b, *a);
    MATH_Vector direction;
    D3DXVec3Normalize(&direction, &delta);
    // The segment is tested as a ray from a whose reach is the length of the segment, so the unit
    // direction and that length must come from the same difference.
    return COL_RayHitsSphere(a, &direction, sphere, outPoint, MATH_Vec3Length(&delta), outDistance);
}

void AI_Vec_InterceptPoint(const MATH_Vector* s, const MATH_Vector* p, float speed, const MATH_Vector* u,
                           MATH_Vector* out)
{
    const float targetSpeed = MATH_Vec3Length(u);
    // A target that hardly moves is met where it stands.
    if (std::fabs(targetSpeed) < MATH_EngineTolerance)
    {
        *out = *p;
        return;
    }
    const MATH_Vector r = Sub(*s, *p);
    const float distance = MATH_Vec3Length(&r);
    MATH_Vector rHat;
    MATH_Vector uHat;
    D3DXVec3Normalize(&rHat, &r);
    D3DXVec3Normalize(&uHat, u);
    const float c = Dot(rHat, uHat);
    // The quadratic for the time at which a shot from s has covered the distance to the moving
    // target. With s at the origin, p = (10, 0, 0), u = (0, 3, 0) and speed 5, a is -16, b is 0
    // and k is 80. The roots are -2.5 and 2.5, and the meeting point is (10, 7.5, 0), 12.5 away.
    const float a = targetSpeed * targetSpeed - speed * speed;
    const float b = -2.0f * targetSpeed * distance * c;
    const float k = std::sqrt(b * b - 4.0f * a * distance * distance);
    float t = (k - b) / (2.0f * a);
    const float t2 = (-k - b) / (2.0f * a);
    // For a target slower than the shot this is the root that is not negative; for a faster one it
    // is the earlier of the two.
    if (t2 > 0.0f)
    {
        t = t2;
    }
    *out = Sum(*p, Scaled(*u, t));
}

void AI_Vec_Bezier2(float t, const MATH_Vector* p0, const MATH_Vector* p1, const MATH_Vector* p2, MATH_Vector* out)
{
    // The factor of t * t in the expanded curve. At t = 1 the terms add up to p2, and at t = 0
    // only p0 is left. t is not clamped.
    const MATH_Vector bend = Sum(Sub(*p0, Scaled(*p1, 2.0f)), *p2);
    *out = Sum(Sum(*p0, Scaled(Sub(*p1, *p0), 2.0f * t)), Scaled(bend, t * t));
}

void AI_Vec_LocalToFrame(MATH_Vector* out, const MATH_Vector* v, const MATH_Vector* sight, const MATH_Vector* up)
{
    MATH_Matrix frame;
    BuildFrame(&frame, *sight, *up);
    MATH_RotateVector(out, &frame, v);
}

void AI_Vec_SlerpFrames(MATH_Vector* outSight, MATH_Vector* outUp, const MATH_Vector* sight0, const MATH_Vector* up0,
                        const MATH_Vector* sight1, const MATH_Vector* up1, float t, bool rebuild)
{
    // Without a rebuild the four input vectors are not read, and the frames of the last rebuild
    // are used.
    if (rebuild)
    {
        BuildFrame(&g_frames.from, *sight0, *up0);
        BuildFrame(&g_frames.to, *sight1, *up1);
    }
    MATH_Matrix result = MATH_IdentityMatrix;
    // t is held to 0..1, so the result never goes past either frame. Sight is read back below as
    // the negated second row, the reverse of how BuildFrame stored it.
    MATH_MatrixSlerp(&result, &g_frames.from, &g_frames.to, std::clamp(t, 0.0f, 1.0f), true);
    *outSight = {-result.m[1][0], -result.m[1][1], -result.m[1][2]};
    *outUp = {result.m[2][0], result.m[2][1], result.m[2][2]};
}

void AI_Obj_GetAxisX(const OBJ_GameObject* object, MATH_Vector* out)
{
    *out = object ? MATH_Vector{object->matrices->m[0][0], object->matrices->m[0][1], object->matrices->m[0][2]}
                  : MATH_ZeroVector;
}

void AI_Obj_GetAxisY(const OBJ_GameObject* object, MATH_Vector* out)
{
    *out = object ? MATH_Vector{object->matrices->m[1][0], object->matrices->m[1][1], object->matrices->m[1][2]}
                  : MATH_ZeroVector;
}

void AI_Obj_DirToLocal(const OBJ_GameObject* object, const MATH_Vector* v, MATH_Vector* out)
{
    if (!object)
    {
        *out = MATH_ZeroVector;
        return;
    }
    // The inverse of what AI_Obj_DirToWorld does. Only the rotation is applied, so it suits
    // directions, not positions.
    MATH_InverseRotateVector(out, object->matrices, v);
}

void AI_Obj_DirToWorld(const OBJ_GameObject* object, const MATH_Vector* v, MATH_Vector* out)
{
    if (!object)
    {
        *out = MATH_ZeroVector;
        return;
    }
    MATH_RotateVector(out, object->matrices, v);
}

void AI_Obj_PointToWorld(const OBJ_GameObject* object, const MATH_Vector* p, MATH_Vector* out)
{
    if (!object)
    {
        *out = MATH_ZeroVector;
        return;
    }
    // Unlike the direction functions this also adds the object's position, so the local origin
    // maps to where the object stands.
    MATH_TransformPoint(out, object->matrices, p);
}
