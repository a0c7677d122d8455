/*
 * Turns a zone's data into points for the camera: a position that follows a reference object, a
 * position held in a box, and a point to look at. Following and looking share one axis routine,
 * which mixes the given point with an object's position in that object's own axes. The sight point
 * also needs the camera's own target point and ends with the look offset. A check that fails still
 * leaves a defined value in the output, so callers can go on after a reported data error.
 */
#include "scripts/camera/cam_zone_geometry.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Cam_Zone
{
namespace
{
// One error makes three hook calls: the banner, then the text twice.
void ReportError(const char* text)
{
    Diag_Hook("===> Camera Error : <===");
    Diag_Hook(text);
    Diag_Hook(text);
}

// A missing instance or another zone type gives false, which the callers report as a data error.
bool HasPlacementType(AI_Instance* self)
{
    const std::int32_t type = Get(self, mi_ZoneType);
    return self && (type == Camera::kZoneFixed || type == Camera::kZoneFreeCam);
}

// The test order matters only when the bounds are crossed: with lo 5 and hi 3, a value of 4 gives
// 3 while 2 gives 5. std::clamp has no defined result for such bounds.
float Clamped(float value, float lo, float hi)
{
    return value > hi ? hi : value < lo ? lo : value;
}
} // namespace

void fnv_ApplyReferenceAxes(ObjRef zone, MATH_Vector* out, ObjRef reference, MATH_Vector point,
                            MATH_Vector* referencePosition, std::int32_t kind)
{
    Procedure frame(zone, kModel);
    *out = point;
    if (reference == kNoObject)
    {
        Diag_Hook("No reference associated with the zone");
        Diag_Hook(Camera::kAssert);
        Diag_Hook("No reference associated with the zone");
        return;
    }
    // A reference can be set and still resolve to no object; the output then stays the given point
    // and the reference position is left unconverted.
    OBJ_GameObject* object = ObjectOf(reference);
    if (!object)
    {
        return;
    }
    MATH_Vector p{};
    MATH_Vector q{};
    // Both points go into the object's axes before they are mixed, because the kind names those
    // axes and not the world's.
    AI_Obj_DirToLocal(object, &point, &p);
    AI_Obj_DirToLocal(object, referencePosition, &q);
    *referencePosition = q;
    // Each flag lists the kinds that take its component from the reference. Kind 4 sets only z, so
    // a local point (1, 2, 3) and a local reference (7, 8, 9) give (1, 2, 9).
    const bool x = kind == 0 || kind == 2 || kind == 3 || kind == 5;
    const bool y = kind == 0 || kind == 1 || kind == 3 || kind == 6;
    const bool z = kind == 0 || kind == 1 || kind == 2 || kind == 4;
    p = {x ? q.x : p.x, y ? q.y : p.y, z ? q.z : p.z};
    // Only the mixed point returns to world axes; the caller's reference position stays in local
    // ones.
    AI_Obj_DirToWorld(object, &p, out);
}

void fnv_FollowReference(ObjRef zone, MATH_Vector* out, MATH_Vector point)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    *out = point;
    if (!HasPlacementType(self))
    {
        ReportError("Camera Zone : Invalid Type of Zone");
        return;
    }
    const ObjRef reference = Get(self, mo_Reference);
    MATH_Vector position{};
    AI_Obj_GetPosition(ObjectOf(reference), &position);
    // The position is a local copy, so its rewriting into the reference's axes is lost here. A
    // zone without a reference is reported inside this call and keeps the point.
    fnv_ApplyReferenceAxes(frame.self(), out, reference, point, &position, Get(self, mi_WaypointAxes));
}

void fnv_ClampToBox(ObjRef zone, MATH_Vector* out, MATH_Vector point)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    *out = point;
    // The type is checked before mb_KeepInBox, so a bad type is reported even for a zone that does
    // not clamp.
    if (!HasPlacementType(self))
    {
        ReportError("Camera Zone : Zone Type is Invalid");
        return;
    }
    if (Get(self, mb_KeepInBox) == 0)
    {
        return;
    }
    // The margin widens the box on both sides: bounds 0 and 10 with margin 2 allow -2 to 12, so 15
    // becomes 12.
    const MATH_Vector lo = Get(self, mv_BoxMin);
    const MATH_Vector hi = Get(self, mv_BoxMax);
    const MATH_Vector margin = Get(self, mv_BoxMargin);
    *out = {Clamped(point.x, lo.x - margin.x, hi.x + margin.x), Clamped(point.y, lo.y - margin.y, hi.y + margin.y),
            Clamped(point.z, lo.z - margin.z, hi.z + margin.z)};
}

void fnv_GetSightPoint(ObjRef zone, MATH_Vector* out)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, mo_SightTarget);
    if (!HasPlacementType(self) || target == kNoObject)
    {
        ReportError("Camera Zone : No target associated with the zone");
        *out = {1.0f, 1.0f, 1.0f};
        return;
    }
    // The target point belongs to the camera's model, so it needs a second frame on the camera
    // object beside the zone's.
    Procedure camera(camera::Resolved(camera::Key::CameraObject), Camera::kModel);
    const MATH_Vector targetPoint = Get(camera.instance(), Camera::mv_TargetPoint);
    MATH_Vector position{};
    AI_Obj_GetPosition(ObjectOf(target), &position);
    fnv_ApplyReferenceAxes(frame.self(), out, target, targetPoint, &position, Get(self, mi_SightAxes));
    MATH_Vector offset{};
    // The offset is added after the axis rule has returned to world axes, so the target's rotation
    // does not turn it.
    fnv_GetLookOffset(frame.self(), &offset);
    MATH_Vec3AddTo(out, &offset);
}

// Tests the type itself, so an unknown type gives the null vector without a report.
void fnv_GetLookOffset(ObjRef zone, MATH_Vector* out)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t type = Get(self, mi_ZoneType);
    *out = type == Camera::kZoneFixed     ? MATH_Vector{0.0f, 0.0f, 1.0f}
           : type == Camera::kZoneFreeCam ? Get(self, mv_TargetOffset)
                                          : MATH_Vector{};
}

} // namespace scripts::Cam_Zone
