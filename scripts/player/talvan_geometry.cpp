// The player's pure computations: travel time, scaled coefficients, angle differences, box and plane
// tests, and directions or turn actions chosen from object axes.
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Answers geometric questions from the arguments and object axes, writing results through out and
// leaving the player's state alone. The plane functions are thin wrappers over ProjectAlong and
// Intersect, which differ in their fallback: the first returns the input point, the second the
// null point. Invalid numbers in the two scalar helpers are reported through Diag_Hook and give 0.
// Some functions also modify their pointer inputs, so callers must not expect those vectors back
// unchanged.
constexpr float kGeometryPi = 3.141593f;
constexpr float kTwoPi = 6.283185f;
constexpr float kQuarterPi = 0.785398f;
constexpr float kThreeQuarterPi = 2.356194f;
constexpr MATH_Vector kNull{kNullPoint, kNullPoint, kNullPoint};

// The point where the line through the point along the direction meets the plane; the point itself when
// the direction runs along the plane. A normal equal to the direction counts as a unit product.
MATH_Vector ProjectAlong(const MATH_Vector& point, const MATH_Vector& planePoint, const MATH_Vector& normal,
                         const MATH_Vector& direction)
{
    // The shortcut for equal vectors holds only at unit length: two equal vectors of length 2 have
    // a product of 4 but would be treated as 1.
    float g = 1.0f;
    if (normal.x != direction.x || normal.y != direction.y || normal.z != direction.z)
    {
        g = COL_Dot(normal, direction);
        if (g == 0.0f)
        {
            return point;
        }
    }
    const float m = g == 1.0f ? 1.0f : 1.0f / g;
    MATH_Vector r = COL_Sub(point, planePoint);
    // Signed distance to travel along the direction. For the point (0, 0, 5), a plane through z =
    // 2 with normal (0, 0, 1) and direction (0, 0, -1), g and m are -1, r is (0, 0, 3) and t is 3,
    // which brings the result to z = 2.
    const float t = -COL_Dot(r, normal) * m;
    if (t != 0.0f)
    {
        r = COL_Add(r, COL_Mul(direction, t));
    }
    return {r.x + planePoint.x, r.y + planePoint.y, r.z + planePoint.z};
}

// The line a-b against the plane; the null point when they do not meet or, for a segment, when the
// meeting point lies outside it.
MATH_Vector Intersect(const MATH_Vector& planePoint, const MATH_Vector& normal, const MATH_Vector& a,
                      const MATH_Vector& b, bool segment)
{
    const float denominator = COL_Dot(COL_Sub(b, a), normal);
    // Zero when the line runs along the plane, and also when a and b coincide. Callers must
    // compare the result with the null point, not with a zero vector.
    if (AI_Math_IsZero(denominator))
    {
        return kNull;
    }
    // The fraction of the way from a to b. From z = 0 to z = 4, a plane at z = 1 gives 0.25 and a
    // hit; a plane at z = 6 gives 1.5, which a line accepts and a segment rejects. Both end points
    // count as part of the segment.
    const float t = COL_Dot(COL_Sub(planePoint, a), normal) / denominator;
    if (segment && (t < 0.0f || t > 1.0f))
    {
        return kNull;
    }
    return {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z};
}
} // namespace

// A distance of 6 at speed 4 gives 1.5. Zero is the answer both for no distance and for rejected
// input, so the output alone does not tell them apart.
void fn_fGetTimeToTravelAtSpeed(ObjRef actor, float* out, float distance, float speed)
{
    Procedure frame(actor, kModel);
    *out = 0.0f;
    if (distance < 0.0f)
    {
        Diag_Hook("Talvan->fn_fGetTimeToTravelAtSpeed : f_Distance is < 0", {distance});
    }
    else if (speed < 0.001f)
    {
        Diag_Hook("Talvan->fn_fGetTimeToTravelAtSpeed : f_Speed is < 0.001", {speed});
    }
    else
    {
        *out = distance / speed;
    }
}

// Blends linearly from minimum to maximum: 0.25 between 2 and 6 gives 3. Equal bounds are
// accepted. Rejected input gives 0, which may lie outside the bounds.
void fn_fGetCoefNormWithBoundary(ObjRef actor, float* out, float coefficient, float minimum, float maximum)
{
    Procedure frame(actor, kModel);
    *out = 0.0f;
    if (coefficient < 0.0f || coefficient > 1.0f)
    {
        Diag_Hook("Talvan->fn_fGetCoefNormWithBoundary : f_NormCoef is not normalised", {coefficient});
    }
    else if (minimum > maximum)
    {
        Diag_Hook("Talvan->fn_fGetCoefNormWithBoundary : f_Min > f_Max", {minimum, maximum});
    }
    else
    {
        *out = minimum + coefficient * (maximum - minimum);
    }
}

void fn_fGetAngleDiff(ObjRef actor, float* out, float a, float b)
{
    Procedure frame(actor, kModel);
    float wrappedA = 0.0f;
    float wrappedB = 0.0f;
    fn_WrapAngle(actor, &wrappedA, a);
    fn_WrapAngle(actor, &wrappedB, b);
    // Takes the short way round, as a minus b. For 3 and -3 the raw difference of 6 exceeds pi, so
    // a full turn is subtracted and the result is about -0.283. Choosing the correction by the
    // sign of a relies on both wrapped angles lying within half a turn of zero.
    const float d = wrappedA - wrappedB;
    if (std::fabs(d) <= kGeometryPi)
    {
        *out = d;
    }
    else
    {
        *out = wrappedA < 0.0f ? d + kTwoPi : d - kTwoPi;
    }
}

// Tests each axis separately with the faces included, so the cube is aligned to the world axes and
// its corners lie farther from q than halfSize.
void fnb_IsWithinCube(ObjRef actor, std::int32_t* out, const MATH_Vector& p, const MATH_Vector& q, float halfSize)
{
    Procedure frame(actor, kModel);
    *out = std::fabs(p.x - q.x) <= halfSize && std::fabs(p.y - q.y) <= halfSize && std::fabs(p.z - q.z) <= halfSize;
}

void fn_vProjectOnPlaneAlongDir(ObjRef actor, MATH_Vector* out, const MATH_Vector& point, const MATH_Vector& planePoint,
                                const MATH_Vector& normal, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    *out = ProjectAlong(point, planePoint, normal, direction);
}

void fn_vProjectOnOriginPlaneAlongDir(ObjRef actor, MATH_Vector* out, const MATH_Vector& point,
                                      const MATH_Vector& normal, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    *out = ProjectAlong(point, MATH_Vector{}, normal, direction);
}

void fn_vIntersectLinePlane(ObjRef actor, MATH_Vector* out, const MATH_Vector& planePoint, const MATH_Vector& normal,
                            const MATH_Vector& a, const MATH_Vector& b)
{
    Procedure frame(actor, kModel);
    *out = Intersect(planePoint, normal, a, b, false);
}

void fn_vIntersectSegmentPlane(ObjRef actor, MATH_Vector* out, const MATH_Vector& planePoint, const MATH_Vector& normal,
                               const MATH_Vector& a, const MATH_Vector& b)
{
    Procedure frame(actor, kModel);
    *out = Intersect(planePoint, normal, a, b, true);
}

// Flattens p and q in place, so the callers' own vectors lose their height. The two points must
// differ in x or y, or there is no line to turn.
void fn_vGetSideDirXY(ObjRef actor, MATH_Vector* out, MATH_Vector* p, MATH_Vector* q)
{
    Procedure frame(actor, kModel);
    p->z = 0.0f;
    q->z = 0.0f;
    const MATH_Vector line = COL_Sub(*q, *p);
    MATH_Vector vertical{0.0f, 0.0f, 1.0f};
    MATH_Vector turned{};
    AI_Vec_RotateAroundAxis(&line, &vertical, -1.570796f, &turned);
    AI_Vec_Normalize(&turned, out);
}

// Returns one of the object's own horizontal axes, chosen by the signed angle about its up axis:
// 0.2 gives the sight, 1.0 the reversed X axis, -1.0 the X axis and 3.0 the reversed sight. The
// direction passed in is normalised in place.
void fn_vSnapDirToAxes(ObjRef actor, MATH_Vector* out, ObjRef reference, MATH_Vector* direction)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* object = ObjectOf(reference);
    AI_Vec_NormalizeXY(direction);
    MATH_Vector sight{};
    MATH_Vector up{};
    MATH_Vector axisX{};
    AI_Obj_GetSight(object, &sight);
    AI_Obj_GetWorldAxisZ(object, &up);
    AI_Obj_GetWorldAxisX(object, &axisX);
    const float a = AI_Vec_SignedAngle(&sight, direction, &up);
    if (std::fabs(a) < kQuarterPi)
    {
        *out = sight;
    }
    else if (a > kQuarterPi && a < kThreeQuarterPi)
    {
        *out = COL_Mul(axisX, -1.0f);
    }
    else if (a > -kThreeQuarterPi && a < -kQuarterPi)
    {
        *out = axisX;
    }
    else
    {
        *out = COL_Mul(sight, -1.0f);
    }
}

void fn_iGetTurnActionToChannel3(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    MATH_Vector own{};
    MATH_Vector pelvis{};
    AI_Obj_GetWorldAxisX(frame.object(), &own);
    AI_Obj_GetWorldAxisX(ObjectOf(Get(frame.instance(), mo_PelvisObject)), &pelvis);
    // The pelvis axis is compared reversed, so an angle of zero means that the two X axes point
    // opposite ways.
    const MATH_Vector reversed = COL_Mul(pelvis, -1.0f);
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    // The limits are 30 degrees either way: 0.6 picks 389, -0.6 picks 390, and 0.2 stays at 388.
    // Measuring about the downward axis fixes the sign, so changing it to up would swap the two
    // turns.
    const float a = AI_Vec_SignedAngle(&own, &reversed, &down);
    *out = a > 0.523599f ? 389 : a < -0.523599f ? 390 : 388;
}

} // namespace scripts::Talvan
