/*
 * Computes where the free camera should stand for the current zone. A Frame carries the zone
 * settings, contacts and target through the steps: Prepare fills it, TargetPoint sets the aim,
 * FollowHeight corrects the aim's height, and then Reinitialise or Update chooses the distance,
 * direction and position. The order matters, because the later steps read Frame fields that the
 * earlier ones set. State that must outlast the call, such as the smoothed normals and the held
 * height, lives in the camera's model variables, and the result goes to the FreeCam Out variables
 * and mv_Cand_ChosenPosition.
 */
#include "scripts/camera/camera_freecam.h"

#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_freecam.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_freecam_frame.h"
#include "scripts/camera/camera_freecam_geometry.h"
#include "scripts/camera/camera_freecam_rules.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_override.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
using vec::Yes;

namespace freecam
{
namespace
{
constexpr std::int32_t kFreeCamZone = 4;
constexpr std::int32_t kHeightOnEntry = 2;
constexpr std::int32_t kHeightOnNewType = 3;
constexpr std::int32_t kMaskGround = 0x80;
constexpr std::int32_t kMaskWall = 0x40;
constexpr std::int32_t kMaskCeiling = 0x100000;

template <class T> T ZoneValue(void (*get)(ObjRef, T*), ObjRef zone)
{
    T value{};
    get(zone, &value);
    return value;
}

// A5: the smoothed unit normal of the outer sphere's contacts of the mask, zero without one.
void SmoothNormal(OBJ_GameObject* sphere, AI_Instance* self, Var<MATH_Vector> stored, std::int32_t mask, bool any)
{
    MATH_Vector sum{};
    if (!any || AI_Col_SumReportNormals(sphere, mask, &sum) == 0)
    {
        Set(self, stored, MATH_Vector{});
        return;
    }
    const MATH_Vector old = Get(self, stored);
    // The new normal weighs twice the old one: old (1, 0, 0) and new (0, 0, 1) give (0.5, 0, 1),
    // about (0.45, 0, 0.89) as a unit vector.
    const MATH_Vector blended = MATH_Vec3IsZero(&old) ? sum : COL_Add(Unit(sum), COL_Mul(old, 0.5f));
    Set(self, stored, Unit(blended));
}

Frame Prepare(ObjRef me, AI_Instance* self)
{
    Frame f{};
    f.me = me;
    f.self = self;
    f.zone = Get(self, mo_CurrentZone);
    f.dt = Get(self, mf_RealFrameTime);
    // A third of the actor's speed, held between 0.2 and 1: a speed of 1.5 gives 0.5, standing
    // still gives 0.2, and anything a little above 3 gives 1.
    f.rate = vec::Clamped(Get(self, mf_MainActorSpeed) * 0.333333f, 0.2f, 1.0f);
    f.dMin = ZoneValue(Cam_Zone::fnf_FreeCam_GetMinDistance, f.zone);
    f.span = ZoneValue(Cam_Zone::fnf_FreeCam_GetZoomSpan, f.zone);
    f.usePreferred = ZoneValue(Cam_Zone::fnb_FreeCam_GetUsePreferred, f.zone) != 0;
    f.reapply = ZoneValue(Cam_Zone::fnb_FreeCam_GetReapplyPreferred, f.zone) != 0;
    f.angleFree = ZoneValue(Cam_Zone::fnb_FreeCam_GetAngleFree, f.zone) != 0;
    f.dPref = ZoneValue(Cam_Zone::fnf_FreeCam_GetPreferredDistance, f.zone);
    f.angle = ZoneValue(Cam_Zone::fnf_FreeCam_GetPreferredAngle, f.zone);
    AI_Obj_GetAxisX(ObjectOf(f.zone), &f.axis);
    f.transition = Yes(fnb_IsTransitionRunning, me);
    OBJ_GameObject* inner = ObjectOf(Get(self, mo_CamSphereInner));
    f.hitCam = AI_Col_HasReport(inner, kMaskGround) != 0 || AI_Col_HasReport(inner, kMaskWall) != 0 ||
               AI_Col_HasReport(inner, kMaskCeiling) != 0;
    OBJ_GameObject* outer = ObjectOf(Get(self, mo_CamSphereOuter));
    f.ground = AI_Col_HasReport(outer, kMaskGround) != 0;
    f.wall = AI_Col_HasReport(outer, kMaskWall) != 0;
    f.ceiling = AI_Col_HasReport(outer, kMaskCeiling) != 0;
    f.hitCol = f.ground || f.wall || f.ceiling;
    SmoothNormal(outer, self, mv_FreeCam_GroundNormal, kMaskGround, f.ground);
    SmoothNormal(outer, self, mv_FreeCam_WallNormal, kMaskWall, f.wall);
    SmoothNormal(outer, self, mv_FreeCam_CeilingNormal, kMaskCeiling, f.ceiling);
    return f;
}

// A6: the target point, its offset and whether the zone just entered continues a free-camera zone.
void TargetPoint(Frame& f)
{
    float fov = 0.0f;
    Cam_Zone::fnf_GetEffectiveFOV(f.zone, &fov);
    Set(f.self, mf_FreeCam_FOV, fov);
    const ObjRef previous = Get(f.self, mo_PreviousZone);
    // True only while the zone change is pending and the zone left was of the free-camera type;
    // the held height, and by default the last distance and direction, then carry over.
    f.continuity = previous != kNoObject && Get(f.self, mb_ZoneChanged) != 0 &&
                   ZoneValue(Cam_Zone::fni_GetZoneType, previous) == kFreeCamZone;
    fnv_GetZoneTargetOffset(f.me, &f.offset, MATH_Vector{0.0f, 0.0f, 1.0f});
    ObjRef target = kNoObject;
    fno_GetTarget(f.me, &target);
    MATH_Vector base{};
    fnv_GetTargetPoint(f.me, &base, target);
    f.target = COL_Add(base, f.offset);
}

// A7: the target height held or catching up with the target.
void FollowHeight(Frame& f)
{
    AI_Instance* self = f.self;
    const std::int32_t kind = ZoneValue(Cam_Zone::fni_FreeCam_GetHeightMode, f.zone);
    std::int32_t follow = 0;
    fnb_FreeCam_TargetHeightFollows(f.me, &follow);
    if (Get(self, mb_ZoneChanged) != 0 && !f.continuity)
    {
        Set(self, mf_FreeCam_TargetHeight, f.target.z);
    }
    MATH_Vector previous = Get(self, mv_PrevTarget);
    float blend = Get(self, mf_FreeCam_HeightBlend);
    if (follow == 0)
    {
        // A negative blend marks the height as held, while 0 to 1 is the progress of catching up.
        // The sign thus tells when the state changes, so the debug flash fires once per change.
        if (blend >= 0.0f)
        {
            std::int32_t again = 0;
            fnb_FreeCam_TargetHeightFollows(f.me, &again);
            Flash(f.me, f.self, kHeightFlash);
            Set(self, mf_FreeCam_HeightBlend, -1.0f);
        }
        else if (Get(self, mf_FreeCam_TargetHeight) - f.target.z > 0.0f && Yes(fnb_MainActor_IsAction2, f.me) &&
                 kind != kHeightOnEntry && kind != kHeightOnNewType)
        {
            // During action 2 a target below the held height takes the hold down with it: the
            // previous height is rewritten before the sum below uses it.
            previous.z = f.target.z;
            Set(self, mv_PrevTarget, previous);
        }
        // The last frame's offset is swapped for the current one, so a change of offset still
        // shows while the height is held: a previous height of 5 with offset 1 and a new offset of
        // 1.5 gives 5.5.
        f.target.z = previous.z - Get(self, mv_PrevTargetOffset).z + f.offset.z;
        Set(self, mf_FreeCam_TargetHeight, f.target.z);
        return;
    }
    float gap = std::fabs(previous.z - f.target.z);
    if (blend < 0.0f)
    {
        std::int32_t again = 0;
        fnb_FreeCam_TargetHeightFollows(f.me, &again);
        Flash(f.me, f.self, kHeightFlash);
        blend = 0.0f;
    }
    if (Get(self, mb_InstantPlacement) == 0)
    {
        // The gap sets the speed of the catch-up: a gap of 3 and a frame time of 0.02 add 0.06 to
        // the blend. The bounds keep a tiny gap from stalling it and a large one from snapping.
        gap = vec::Clamped(gap, 1.0f, 5.0f);
        blend = vec::Clamped(gap * f.dt + blend, 0.0f, 1.0f);
    }
    else
    {
        blend = 1.0f;
    }
    Set(self, mf_FreeCam_HeightBlend, blend);
    // The start stays at the last held height while the blend grows, so the result meets the
    // target's height exactly at 1.
    f.target.z = AI_Math_Lerp(Get(self, mf_FreeCam_TargetHeight), f.target.z, blend);
}

struct Override
{
    bool use;
    bool angleFree;
    float distance;
    float angle;
    MATH_Vector axis;
};

// R2: the placement an override object imposes, from a zone's settings or from the object's own; without
// one, the object of global slot 1 faces the camera toward the target from it.
Override OverrideOf(const Frame& f, ObjRef object)
{
    Override o{};
    if (IsOfModel(InstanceOf(object), Cam_Zone::kModel))
    {
        o.use = ZoneValue(Cam_Zone::fnb_FreeCam_GetUsePreferred, object) != 0;
        o.angleFree = ZoneValue(Cam_Zone::fnb_FreeCam_GetAngleFree, object) != 0;
        o.distance = ZoneValue(Cam_Zone::fnf_FreeCam_GetPreferredDistance, object);
        o.angle = ZoneValue(Cam_Zone::fnf_FreeCam_GetPreferredAngle, object);
        AI_Obj_GetAxisX(ObjectOf(object), &o.axis);
        return o;
    }
    ObjRef slotOne = kNoObject;
    fno_GetGlobalSlot1Object(f.me, &slotOne);
    o.use = ZoneValue(fnb_Override_UsesPlacement, object) != 0;
    if (o.use)
    {
        o.angleFree = ZoneValue(fnb_Override_AngleFree, object) != 0;
        o.distance = ZoneValue(fnf_Override_GetDistance, object);
        o.angle = ZoneValue(fnf_Override_GetAngle, object);
        o.axis = ZoneValue(fnv_Override_GetAxis, object);
    }
    else if (slotOne != kNoObject)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(ObjectOf(slotOne), &at);
        // The axis runs from that object to the target, so with angle 0 the camera is aimed at the
        // far side of the target, with the object beyond it.
        o = {true, false, ZoneValue(Cam_Zone::fnf_FreeCam_GetMiddleDistance, f.zone), 0.0f, COL_Sub(f.target, at)};
    }
    return o;
}

void Reinitialise(Frame& f)
{
    AI_Instance* self = f.self;
    const bool zoneChanged = Get(self, mb_ZoneChanged) != 0;
    bool keep = f.continuity;
    bool usePref = true;
    if (f.transition)
    {
        keep = keep && !Yes(fnb_IsPlacementKindGroupA, f.me) && !Yes(fnb_IsPlacementKindGroupB, f.me);
        usePref = zoneChanged || f.reapply;
    }
    Override o{};
    const ObjRef overrideObject = Get(self, mo_OverrideObject);
    if (overrideObject != kNoObject && Get(self, mb_OverrideAsked) != 0)
    {
        // Without a zone change or a reapply, whatever the override leaves open keeps the last
        // placement rather than the zone's preferred one.
        if (!zoneChanged && !f.reapply)
        {
            usePref = false;
            keep = true;
        }
        o = OverrideOf(f, overrideObject);
    }
    else if (Get(self, mb_KeepPlacementOnZoneEntry) != 0 && !zoneChanged && !f.reapply)
    {
        usePref = false;
        keep = true;
    }
    // Both requests last for one reinitialisation: they are cleared even when the other branch was
    // taken, so an unused one cannot act on a later entry.
    Set(self, mb_OverrideAsked, 0);
    Set(self, mb_KeepPlacementOnZoneEntry, 0);
    Set(self, mf_FreeCam_LagBlend, 1.0f);

    const bool driven = Get(self, mb_ExternallyDriven) != 0;
    // Distances here are counted beyond kBase, which is taken off the stored full distance and
    // added back in f.length.
    const float previousDistance = Get(self, mf_PrevHorizDistance) - kBase;
    // The first match wins: external drive, override, zone preference, kept distance, then the
    // zone's middle. Distances carried over from the last placement are clamped with raw set,
    // configured ones without it.
    f.distance = driven                      ? ClampDistance(f, previousDistance, true)
                 : o.use                     ? ClampDistance(f, o.distance, false)
                 : f.usePreferred && usePref ? ClampDistance(f, f.dPref, false)
                 : keep                      ? ClampDistance(f, previousDistance, true)
                                             : ZoneValue(Cam_Zone::fnf_FreeCam_GetMiddleDistance, f.zone);
    Set(self, mf_FreeCam_Distance, f.distance);
    if (!keep)
    {
        Set(self, mf_FreeCam_SmoothedMinDistance, -100.0f);
    }
    f.length = kBase + f.distance;

    const MATH_Vector lastDirection = COL_Sub(Get(self, mv_PrevPlanarPosition), Get(self, mv_PrevTarget));
    MATH_Vector d{};
    // The direction follows the same precedence as the distance but is tested separately, so an
    // override or a zone with a free angle can fix the distance while a later case gives the
    // direction.
    if (driven)
    {
        d = lastDirection;
    }
    else if (o.use && !o.angleFree)
    {
        d = ZoneDirection(o.axis, o.angle);
    }
    else if (f.usePreferred && !f.angleFree && usePref)
    {
        d = ZoneDirection(f.axis, f.angle);
    }
    else if (keep)
    {
        d = lastDirection;
    }
    else
    {
        MATH_Vector here{};
        AI_Obj_GetPosition(ObjectOf(f.me), &here);
        d = COL_Sub(here, f.target);
        const MATH_Vector sight = Get(self, mv_MainActorSight);
        const bool first = Get(self, mo_PreviousZone) == kNoObject;
        // The request picks the starting side: 16 and 102 put the camera behind the main actor,
        // 100 in front, and 22 keeps the side it is on. Without a previous zone, 3 and the
        // remaining requests also start behind.
        switch (Get(self, mi_Trans_Request))
        {
        case 16:
        case 102:
            d = COL_Mul(sight, -1.0f);
            break;
        case 22:
            break;
        case 100:
            d = sight;
            break;
        case 3:
            d = first ? COL_Mul(sight, -1.0f) : COL_Sub(Get(self, mv_PlacementPoint), f.target);
            break;
        default:
            d = first ? COL_Mul(sight, -1.0f) : d;
            break;
        }
    }
    // The filter gets a flat unit vector and its result is scaled to f.length, so a steep line to
    // the target does not shorten the horizontal distance; the height is worked out separately.
    fnv_FreeCam_FilterDirection(f.me, &d, Unit(Flat(d)));
    f.direction = ScaledTo(d, f.length);
    fnf_FreeCam_GetHeightForDistance(f.me, &f.height, f.distance);
    std::int32_t step = 0;
    fn_FreeCam_FindInitialPosition(f.me, &step, f.target, f.direction, f.height);
    f.position = Get(self, mv_Cand_ChosenPosition);
    Set(self, mb_FreeCam_Placed, 1);
}
} // namespace

float ClampDistance(const Frame& f, float value, bool raw)
{
    float out = 0.0f;
    Cam_Zone::fnf_FreeCam_ClampDistance(f.zone, &out, value, raw ? 1 : 0);
    return out;
}

MATH_Vector ZoneDirection(const MATH_Vector& axis, float degrees)
{
    return TurnedAbout(axis, vec::kUp, degrees * kDegrees);
}

void Flash(ObjRef camera, AI_Instance* self, std::uint32_t colour)
{
    if (Get(self, mi_DebugMode) == kDebugFlashes)
    {
        fn_ScreenFade(camera, colour, 0.0f, 0.01f, 0.0f);
    }
}
} // namespace freecam

void fn_FreeCam_ComputePosition(ObjRef camera, std::int32_t reinitialise)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    freecam::Frame f = freecam::Prepare(frame.self(), self);
    freecam::TargetPoint(f);
    freecam::FollowHeight(f);
    Set(self, mb_FreeCam_Placed, 0);
    // mb_FreeCam_Continue cancels a single reinitialisation: it is read here and then cleared, so
    // a request on a later call takes effect unless the flag is set again.
    const bool again = reinitialise != 0 && Get(self, mb_FreeCam_Continue) == 0;
    Set(self, mb_FreeCam_Continue, 0);
    if (again)
    {
        freecam::Reinitialise(f);
    }
    else
    {
        freecam::Update(f);
    }
    // The planar position takes the target's height, so its difference from mv_FreeCam_OutTarget
    // is purely horizontal.
    Set(self, mv_FreeCam_OutPlanarPosition, MATH_Vector{f.position.x, f.position.y, f.target.z});
    Set(self, mf_FreeCam_OutHorizDistance, f.length);
    Set(self, mv_Cand_ChosenPosition, f.position);
    Set(self, mv_FreeCam_OutTarget, f.target);
    Set(self, mv_FreeCam_OutTargetOffset, f.offset);
    Set(self, mv_FreeCam_OutDirection, f.direction);
}

} // namespace scripts::Camera
