// The handlers of the vector and geometry natives. Each takes its arguments last-pushed first, pushes at
// most one result and resets the target pair.
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/d3dxmath.h"
#include "engine/base/geometry.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cstring>

namespace
{
// A variable passed for the native to write into (a temporary is written and dropped).
struct OutRef
{
    // Holds the address and type of the script variable, which WriteOut needs once the value has
    // left the stack.
    AI_Tag tag;
    MATH_Vector value;
};

// Takes the current value along with the tag, so a native can start from what the variable holds.
// A float variable's value lands in x.
OutRef TakeOut()
{
    std::uint8_t buffer[AI_kLargestValue];
    OutRef ref;
    ref.tag = AI_Stack_Take(buffer);
    std::memcpy(&ref.value, buffer, sizeof ref.value);
    return ref;
}

// Never more bytes than the variable's type holds.
void WriteOut(const OutRef& ref, const void* value, std::size_t size)
{
    // A vector written to a 4-byte variable sets just that variable and leaves the memory behind
    // it alone.
    std::memcpy(ref.tag.address, value, std::min<std::size_t>(size, AI_TypeSize(ref.tag.type)));
}

// The handlers all leave through here, so a target set for one native is not carried over to the
// next. Whatever needs the call object has to read it before this call.
AI_Word Done(AI_Node* node)
{
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word PushFloat(AI_Node* node, float value)
{
    AI_Stack_PushFloat(value);
    return Done(node);
}

AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return Done(node);
}

AI_Word PushVector(AI_Node* node, const MATH_Vector& value)
{
    AI_Stack_PushVector(value);
    return Done(node);
}

struct Two
{
    MATH_Vector a, b;
};

// The second argument lies on top of the stack, so b comes off first and a ends up as the one
// pushed first. Separate statements keep that order fixed.
Two TakeTwo()
{
    Two t;
    t.b = AI_Stack_TakeVector();
    t.a = AI_Stack_TakeVector();
    return t;
}

struct Three
{
    MATH_Vector a, b, c;
};

Three TakeThree()
{
    Three t;
    t.c = AI_Stack_TakeVector();
    t.b = AI_Stack_TakeVector();
    t.a = AI_Stack_TakeVector();
    return t;
}

// Both callers use only the length of the result, so the direction of the subtraction does not
// matter to them.
MATH_Vector Difference(const Two& t)
{
    MATH_Vector d;
    MATH_Vec3Sub(&d, &t.b, &t.a);
    return d;
}

// Saves the square root, so scripts have to compare with a squared distance: an offset of (1, 2,
// 2) gives 9, not 3.
AI_Word DistanceSq(AI_Node* node)
{
    const MATH_Vector d = Difference(TakeTwo());
    return PushFloat(node, MATH_Vec3LengthSq(&d));
}

AI_Word Length(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    return PushFloat(node, MATH_Vec3Length(&v));
}

AI_Word LengthSq(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    return PushFloat(node, MATH_Vec3LengthSq(&v));
}

AI_Word Distance(AI_Node* node)
{
    const MATH_Vector d = Difference(TakeTwo());
    return PushFloat(node, MATH_Vec3Length(&d));
}

AI_Word Normalize(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    MATH_Vector out;
    return PushVector(node, *AI_Vec_Normalize(&v, &out));
}

// Works on the taken copy and then writes it back to the variable, as the other in-place natives
// do. The vector must not be zero, as the factor is 1 / length: (0, 3, 4) has length 5 and becomes
// (0, 0.6, 0.8).
AI_Word NormalizeInPlace(AI_Node* node)
{
    OutRef ref = TakeOut();
    MATH_Vec3ScaleInPlace(&ref.value, 1.0f / MATH_Vec3Length(&ref.value));
    WriteOut(ref, &ref.value, sizeof ref.value);
    return Done(node);
}

AI_Word NormalizeXY(AI_Node* node)
{
    OutRef ref = TakeOut();
    AI_Vec_NormalizeXY(&ref.value);
    WriteOut(ref, &ref.value, sizeof ref.value);
    return Done(node);
}

AI_Word SetLength(AI_Node* node)
{
    const float length = AI_Stack_TakeFloat();
    OutRef ref = TakeOut();
    AI_Vec_SetLength(&ref.value, length);
    WriteOut(ref, &ref.value, sizeof ref.value);
    return Done(node);
}

// The old value is taken only to clear the stack and get at the tag; it plays no part in the
// result.
AI_Word SetNull(AI_Node* node)
{
    WriteOut(TakeOut(), &MATH_ZeroVector, sizeof MATH_ZeroVector);
    return Done(node);
}

AI_Word RoundToStep(AI_Node* node)
{
    const float step = AI_Stack_TakeFloat();
    OutRef ref = TakeOut();
    AI_Vec_RoundToStep(&ref.value, step);
    WriteOut(ref, &ref.value, sizeof ref.value);
    return Done(node);
}

AI_Word DotNative(AI_Node* node)
{
    const Two t = TakeTwo();
    return PushFloat(node, MATH_Vec3Dot(&t.a, &t.b));
}

AI_Word CrossNative(AI_Node* node)
{
    const Two t = TakeTwo();
    MATH_Vector out;
    AI_Vec_Cross(&t.a, &t.b, &out);
    return PushVector(node, out);
}

AI_Word ProjectOnDir(AI_Node* node)
{
    const Two t = TakeTwo();
    MATH_Vector out;
    AI_Vec_ProjectOnDir(&t.a, &t.b, &out);
    return PushVector(node, out);
}

AI_Word Lerp(AI_Node* node)
{
    const float t = AI_Stack_TakeFloat();
    const Two v = TakeTwo();
    MATH_Vector out;
    AI_Vec_Lerp(&v.a, &v.b, t, &out);
    return PushVector(node, out);
}

AI_Word Slerp(AI_Node* node)
{
    const float t = AI_Stack_TakeFloat();
    const Two v = TakeTwo();
    MATH_Vector out;
    AI_Vec_Slerp(&v.a, &v.b, t, &out);
    return PushVector(node, out);
}

// Scripts push t before the three points here, so it comes off last, unlike in Lerp and Slerp,
// where t is on top.
AI_Word Bezier2(AI_Node* node)
{
    const Three p = TakeThree();
    const float t = AI_Stack_TakeFloat();
    MATH_Vector out;
    AI_Vec_Bezier2(t, &p.a, &p.b, &p.c, &out);
    return PushVector(node, out);
}

AI_Word Angle(AI_Node* node)
{
    const Two t = TakeTwo();
    return PushFloat(node, AI_Vec_Angle(&t.a, &t.b));
}

AI_Word SignedAngle(AI_Node* node)
{
    const Three t = TakeThree();
    return PushFloat(node, AI_Vec_SignedAngle(&t.a, &t.b, &t.c));
}

// With both copies at unit length the dot product is the cosine itself, and no arc cosine is
// needed: (1, 0, 0) and (1, 1, 0) give about 0.707.
AI_Word CosAngle(AI_Node* node)
{
    Two t = TakeTwo();
    D3DXVec3Normalize(&t.a, &t.a);
    D3DXVec3Normalize(&t.b, &t.b);
    return PushFloat(node, MATH_Vec3Dot(&t.a, &t.b));
}

AI_Word SignedSine(AI_Node* node)
{
    const Three t = TakeThree();
    return PushFloat(node, AI_Vec_SignedSine(&t.a, &t.b, &t.c));
}

AI_Word RotateAroundAxis(AI_Node* node)
{
    const float angle = AI_Stack_TakeFloat();
    // Not const because the routine normalises the axis in place. Only this copy changes, not the
    // script's variable.
    Two t = TakeTwo();
    MATH_Vector out;
    AI_Vec_RotateAroundAxis(&t.a, &t.b, angle, &out);
    return PushVector(node, out);
}

AI_Word ClampToCone(AI_Node* node)
{
    // The flags were pushed last. They tell AI_Vec_ClampToCone which inputs are already of unit
    // length and whether the result keeps the length of the input.
    const std::int32_t flags = AI_Stack_TakeInt();
    const float angle = AI_Stack_TakeFloat();
    Two t = TakeTwo();
    MATH_Vector out;
    AI_Vec_ClampToCone(&t.a, &t.b, angle, flags, &out);
    return PushVector(node, out);
}

AI_Word LocalToFrame(AI_Node* node)
{
    const Three t = TakeThree();
    MATH_Vector out;
    AI_Vec_LocalToFrame(&out, &t.a, &t.b, &t.c);
    return PushVector(node, out);
}

// Scripts push the two output variables first, then the start pair, the end pair and t, each pair
// as sight and up. The takes below run through that list backwards and must keep their order.
AI_Word SlerpFrames(AI_Node* node)
{
    const float t = AI_Stack_TakeFloat();
    const Two to = TakeTwo();
    const Two from = TakeTwo();
    const OutRef up = TakeOut();
    const OutRef sight = TakeOut();
    MATH_Vector outSight;
    MATH_Vector outUp;
    // The final true builds both frames from these arguments, so nothing left by an earlier call
    // gets into the result.
    AI_Vec_SlerpFrames(&outSight, &outUp, &from.a, &from.b, &to.a, &to.b, t, true);
    WriteOut(sight, &outSight, sizeof outSight);
    WriteOut(up, &outUp, sizeof outUp);
    return Done(node);
}

// The push order is the point, the two outer points of the corner, the corner itself and the
// radius.
AI_Word ClosestPointOnCornerCurve(AI_Node* node)
{
    const float r = AI_Stack_TakeFloat();
    const MATH_Vector pivot = AI_Stack_TakeVector();
    const Three t = TakeThree();
    MATH_Vector d1;
    MATH_Vector d2;
    MATH_Vec3Sub(&d1, &t.b, &pivot);
    MATH_Vec3Sub(&d2, &t.c, &pivot);
    D3DXVec3Normalize(&d1, &d1);
    D3DXVec3Normalize(&d2, &d2);
    MATH_Vector normal;
    // The directions have unit length, so the cross product is as long as the sine of the angle
    // between them. The limit of 1e-10 on its square means a sine of about 0.00001. The negated
    // comparison below also sends a NaN to the corner.
    MATH_Vec3Cross(&normal, &d1, &d2);
    // Without a radius or with parallel directions there is no curve (the maths routine asserts on it):
    // the corner itself.
    if (r == 0.0f || !(MATH_Vec3LengthSq(&normal) > 1e-10f))
    {
        return PushVector(node, pivot);
    }
    MATH_Vector point;
    // The routine fills this in as well, but scripts receive only the point.
    MATH_Vector tangent;
    MATH_ClosestPointOnCornerCurve(&point, &tangent, &t.a, &t.b, &t.c, &pivot, r);
    return PushVector(node, point);
}

AI_Word IsExactZero(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    // An exact test: -0 passes, but a component of 0.000001 does not. IsNull is the one with a
    // tolerance.
    return PushInt(node, v.x == 0.0f && v.y == 0.0f && v.z == 0.0f ? 1 : 0);
}

AI_Word IsNull(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    return PushInt(node, AI_Vec_IsNull(&v));
}

AI_Word IsInCube(AI_Node* node)
{
    const float h = AI_Stack_TakeFloat();
    const MATH_Vector v = AI_Stack_TakeVector();
    return PushInt(node, AI_Vec_IsInCube(&v, h));
}

AI_Word IsInBox(AI_Node* node)
{
    const float h = AI_Stack_TakeFloat();
    const Two t = TakeTwo();
    // Tests each axis on its own, so the region is a cube around b with h as half its edge, faces
    // included. With h = 1 an offset of (1, 1, 1) is inside, although it is about 1.73 away.
    return PushInt(node, AI_Vec_AxisDistWithin(&t.a, &t.b, h));
}

AI_Word IsBetween(AI_Node* node)
{
    const Three t = TakeThree();
    return PushInt(node, AI_Vec_IsBetween(&t.a, &t.b, &t.c));
}

AI_Word DistanceToLine(AI_Node* node)
{
    // The point comes first and the two points of the line after it, as in the other line and
    // segment natives below.
    const Three t = TakeThree();
    return PushFloat(node, AI_Vec_DistanceToLine(&t.a, &t.b, &t.c));
}

AI_Word ClosestPointOnLine(AI_Node* node)
{
    const Three t = TakeThree();
    MATH_Vector out;
    AI_Vec_ClosestPointOnLine(&t.a, &t.b, &t.c, &out);
    return PushVector(node, out);
}

AI_Word ClosestPointOnSegment(AI_Node* node)
{
    const Three t = TakeThree();
    MATH_Vector out;
    AI_Vec_ClosestPointOnSegment(&t.a, &t.b, &t.c, &out);
    return PushVector(node, out);
}

AI_Word ClosestPointOnSegmentMargin(AI_Node* node)
{
    const float r = AI_Stack_TakeFloat();
    const Three t = TakeThree();
    MATH_Vector out;
    AI_Vec_ClosestPointOnSegmentMargin(&t.a, &t.b, &t.c, r, &out);
    return PushVector(node, out);
}

// A line parallel to the plane never writes the output: the zero vector is pushed then.
AI_Word IntersectLinePlane(AI_Node* node)
{
    const MATH_Vector d = AI_Stack_TakeVector();
    const Three t = TakeThree();
    MATH_Vector out = MATH_ZeroVector;
    AI_Vec_IntersectLinePlane(&t.a, &t.b, &t.c, &d, &out);
    return PushVector(node, out);
}

AI_Word IntersectLineOriginPlane(AI_Node* node)
{
    const Three t = TakeThree();
    // Starts at zero so that a defined vector is pushed even if the call leaves it unwritten.
    MATH_Vector out = MATH_ZeroVector;
    AI_Vec_IntersectLineOriginPlane(&t.a, &t.b, &t.c, &out);
    return PushVector(node, out);
}

// One body for the segment and the line version, which take the same arguments: a point on the
// plane and its normal, then the two points to join.
template <void (*fn)(const MATH_Vector*, const MATH_Vector*, const MATH_Vector*, const MATH_Vector*, MATH_Vector*)>
AI_Word PlaneAndPoints(AI_Node* node)
{
    const Two points = TakeTwo();
    const Two plane = TakeTwo();
    MATH_Vector out;
    fn(&plane.a, &plane.b, &points.a, &points.b, &out);
    return PushVector(node, out);
}

AI_Word SegmentHitsSphere(AI_Node* node)
{
    COL_Sphere sphere;
    sphere.radius = AI_Stack_TakeFloat();
    sphere.centre = AI_Stack_TakeVector();
    const Two segment = TakeTwo();
    // The distance variable was pushed after the point variable, so it is taken first. Swapping
    // these two lines would write each result to the other variable.
    const OutRef distanceRef = TakeOut();
    const OutRef pointRef = TakeOut();
    // Start from the variables' values so that what the test leaves unwritten stays as it was.
    MATH_Vector point = pointRef.value;
    // The variable is a float, so its old value sits in the first component of the taken copy.
    float distance = distanceRef.value.x;
    const std::int32_t answer = AI_Vec_SegmentHitsSphere(&point, &distance, &segment.a, &segment.b, &sphere);
    WriteOut(pointRef, &point, sizeof point);
    WriteOut(distanceRef, &distance, sizeof distance);
    AI_Stack_PushInt(answer);
    return Done(node);
}

// The push order is the shooter's position, the target's position, the speed and the target's
// velocity, which is why the velocity comes off first.
AI_Word InterceptPoint(AI_Node* node)
{
    const MATH_Vector u = AI_Stack_TakeVector();
    const float speed = AI_Stack_TakeFloat();
    const Two t = TakeTwo();
    MATH_Vector out;
    AI_Vec_InterceptPoint(&t.a, &t.b, speed, &u, &out);
    return PushVector(node, out);
}

// The template argument picks the matrix row, which is that axis of the call object in world
// space. Without a call object the zero vector is pushed, so the stack still gets its one result.
template <int row> AI_Word Axis(AI_Node* node)
{
    const OBJ_GameObject* object = AI_CallObject;
    const MATH_Vector out =
        object ? MATH_Vector{object->matrices->m[row][0], object->matrices->m[row][1], object->matrices->m[row][2]}
               : MATH_ZeroVector;
    return PushVector(node, out);
}

template <void (*fn)(const OBJ_GameObject*, const MATH_Vector*, MATH_Vector*)> AI_Word ObjectFrame(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    MATH_Vector out;
    // The call object may be null here; the three functions used with this template then give the
    // zero vector.
    fn(AI_CallObject, &v, &out);
    return PushVector(node, out);
}
} // namespace

// Pairs each native number with its handler. The rows are grouped by purpose and not sorted by
// number, so check the whole table for a clash before adding one.
const AI_NativeRow AI_VectorRows[] = {
    {6050, DistanceSq},
    {6100, Length},
    {6164, LengthSq},
    {6102, Distance},
    {6101, Normalize},
    {6146, NormalizeInPlace},
    {6147, NormalizeXY},
    {6124, SetLength},
    {6125, SetNull},
    {6127, RoundToStep},
    {6103, DotNative},
    {6104, CrossNative},
    {6159, ProjectOnDir},
    {6123, Lerp},
    {6128, Slerp},
    {6165, Bezier2},
    {6129, Angle},
    {6130, SignedAngle},
    {6131, CosAngle},
    {6132, SignedSine},
    {6142, RotateAroundAxis},
    {6144, ClampToCone},
    {6116, LocalToFrame},
    {6115, SlerpFrames},
    {6114, ClosestPointOnCornerCurve},
    {6109, IsExactZero},
    {6110, IsNull},
    {6134, IsInCube},
    {6152, IsInBox},
    {6158, IsBetween},
    {6111, DistanceToLine},
    {6112, ClosestPointOnLine},
    {6113, ClosestPointOnSegment},
    {6161, ClosestPointOnSegmentMargin},
    {6156, IntersectLinePlane},
    {6157, IntersectLineOriginPlane},
    {6154, PlaneAndPoints<AI_Vec_IntersectSegmentPlane>},
    {6155, PlaneAndPoints<AI_Vec_IntersectLinePlanePoints>},
    {6151, SegmentHitsSphere},
    {6160, InterceptPoint},
    {6060, Axis<0>},
    {6061, Axis<1>},
    {6062, Axis<2>},
    {6105, ObjectFrame<AI_Obj_DirToLocal>},
    {6106, ObjectFrame<AI_Obj_DirToWorld>},
    {6166, ObjectFrame<AI_Obj_PointToWorld>},
};

const std::size_t AI_VectorRowCount = sizeof AI_VectorRows / sizeof AI_VectorRows[0];
