// The free camera's per-frame update: from where the camera stood last frame to this frame's position.
#include "scripts/camera/camera_freecam_frame.h"

#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_freecam.h"
#include "scripts/camera/cam_zone_geometry.h"
#include "scripts/camera/camera_freecam_geometry.h"
#include "scripts/camera/camera_freecam_rules.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_options.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera::freecam
{
using vec::Yes;

namespace
{
constexpr std::int32_t kFlagFocusFraming = 0x1;
constexpr std::int32_t kFocusStateClose = 3;
constexpr std::int32_t kTransitionQuick = 6;
constexpr std::int32_t kTransitionFocus = 9;
constexpr std::int32_t kTransitionBlendIn = 4;
constexpr std::int32_t kStickAll = 0;
constexpr std::int32_t kStickRotate = 1;
constexpr std::int32_t kStickZoom = 2;
constexpr std::int32_t kMasksRay = 2;
constexpr std::int32_t kMasksNormal = 1;
constexpr float kTiny = 0.00001f;
// Distances are counted from kBase, so a negative one stands for a length shorter than kBase.
constexpr float kCloseDistance = -2.3f;

// The permissions start open and are narrowed by Allowances and then by the close focus in Update.
// The last three start false and record what this frame has to do or has done.
struct Flags
{
    bool locked = false;
    bool zoomAllowed = true;
    bool zoomIn = true;
    bool zoomOut = true;
    bool orbitAllowed = true;
    bool lagAllowed = true;
    bool forced = false;
    bool turnToZone = false;
    bool orbitApplied = false;
};

MATH_Vector Raised(const MATH_Vector& point, const MATH_Vector& direction, float height)
{
    return COL_Add(COL_Add(point, direction), {0.0f, 0.0f, height});
}

MATH_Vector FreecamUpdatePositionOf(ObjRef object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(ObjectOf(object), &at);
    return at;
}

bool FocusSet(const Frame& f, std::int32_t zoneFlags)
{
    return (zoneFlags & kFlagFocusFraming) != 0 && Get(f.self, mo_Focus_Object) != kNoObject;
}

// U2 to U4: what may move this frame, and the recentring while the player only walks.
void Allowances(Frame& f, Flags& a, float actual)
{
    AI_Instance* self = f.self;
    a.locked = Yes(fnb_IsBlendRunning, f.me) || f.transition;
    if (Yes(fnb_MainActor_IsPosition4, f.me))
    {
        a.zoomAllowed = false;
    }
    if (a.locked)
    {
        // During a blend the stick zoom is off, and the orbit stays open only for transition type
        // 4.
        a.zoomAllowed = false;
        a.orbitAllowed = a.orbitAllowed && Get(self, mi_TransitionType) == kTransitionBlendIn;
    }
    a.zoomOut = !f.ceiling;
    MATH_Vector axisY{};
    AI_Obj_GetAxisY(ObjectOf(f.me), &axisY);
    // The sign of k tells which way the ground plane blocks: negative stops zooming out and
    // restarts its blend at 0, positive stops zooming in. With a zero normal k is 0 and blocks
    // neither.
    const float k = COL_Dot(axisY, Get(self, mv_FreeCam_GroundNormal));
    if (k < 0.0f)
    {
        a.zoomOut = false;
        Set(self, mf_FreeCam_ZoomOutBlend, 0.0f);
    }
    else
    {
        Set(self, mf_FreeCam_ZoomOutBlend,
            vec::Clamped(f.rate * f.dt + Get(self, mf_FreeCam_ZoomOutBlend), 0.0f, 1.0f));
    }
    a.zoomIn = !(k > 0.0f) && !(actual < f.dMin) && !f.wall;
    // While a collision holds the camera, forced and turnToZone stay false, so the zone's
    // preference does not take over.
    if (!f.usePreferred || !f.reapply || f.hitCol || f.hitCam)
    {
        return;
    }
    // Any look input, even together with movement, ends the recentring for this frame.
    const bool walking = (Get(self, mb_MoveStickYActive) != 0 || Get(self, mb_MoveStickXActive) != 0) &&
                         Get(self, mb_LookStickYActive) == 0 && Get(self, mb_LookStickXActive) == 0;
    if (walking)
    {
        a.forced = true;
        // Without the test of locked, a running blend would be requested again on every frame it
        // lasts.
        if (!a.locked && std::fabs(f.distance - f.dPref) >= kTiny)
        {
            fn_StartTransition(f.me, 2.0f, 4.0f, kTransitionQuick);
        }
    }
    // A free angle leaves the direction to the player, so the lag also stays allowed.
    if (f.angleFree)
    {
        return;
    }
    a.lagAllowed = false;
    if (walking)
    {
        a.turnToZone = true;
        // A dot product of 1 means last frame's direction already agrees with the zone's and no
        // blend is needed.
        const MATH_Vector dz = Unit(COL_Sub(Get(self, mv_PrevPlanarPosition), Get(self, mv_PrevTarget)));
        if (!a.locked && std::fabs(COL_Dot(dz, ZoneDirection(f.axis, f.angle)) - 1.0f) >= kTiny)
        {
            fn_StartTransition(f.me, 2.0f, 4.0f, kTransitionQuick);
        }
    }
}

// U7: the lower limit, pulled in by the zoom input's auto weight and smoothed at 7 units a second.
void SmoothMinimum(Frame& f)
{
    AI_Instance* self = f.self;
    float weight = 0.0f;
    fnf_FreeCam_GetAutoZoomWeight(f.me, &weight);
    // On a pad only a negative stick counts: weight 1 and stick -0.5 give q 0.5, while a positive
    // stick gives a negative q that is raised to 0. With keyboard and mouse the stick is not read,
    // and the full weight applies while the actor is slower than 0.5.
    float q = AI_Inp_IsKeyboardMouseActive() == 0   ? -(weight * Get(self, mf_LookStickY))
              : Get(self, mf_MainActorSpeed) < 0.5f ? weight
                                                    : 0.0f;
    q = q < 0.0f ? 0.0f : q;
    float m = (1.0f - q) * f.span + f.dMin;
    const float previous = Get(self, mf_FreeCam_SmoothedMinDistance);
    // A value of -99 or less means there is no history, and m is taken at once. Otherwise a
    // quarter of the way is taken, within the rate limit: from 4 toward 8 at dt 0.02, m becomes 5,
    // but the step of 1 exceeds 0.14, so 4.14 is stored.
    if (previous > -99.0f)
    {
        m = (3.0f * previous + m) * 0.25f;
        if (std::fabs(m - previous) > f.dt * 7.0f)
        {
            m = previous + AI_Math_SignFloat(m - previous) * f.dt * 7.0f;
        }
    }
    Set(self, mf_FreeCam_SmoothedMinDistance, m);
}

// U8 and U9: the desired distance from the zoom input, and the actual one following it.
float Distance(Frame& f, const Flags& a, float actual)
{
    AI_Instance* self = f.self;
    float desired = f.distance;
    bool zoomingIn = false;
    if (!a.forced)
    {
        if (Get(self, mb_LookStickYActive) != 0 && a.zoomAllowed)
        {
            const float stick = Get(self, mf_LookStickY);
            const float step = f.dt * 5.0f * stick;
            // A blocked push outward resets the zoom stick, while a blocked push inward falls
            // through all three branches and is merely ignored.
            if (stick > 0.0f && !a.zoomOut)
            {
                fn_FreeLook_Reset(f.me, kStickZoom);
            }
            else if (stick > 0.0f)
            {
                desired += step * Get(self, mf_FreeCam_ZoomOutBlend);
            }
            else if (!(stick < 0.0f && !a.zoomIn))
            {
                desired += step;
                zoomingIn = true;
            }
        }
    }
    else
    {
        f.distance = ClampDistance(f, f.dPref, false);
    }
    desired = ClampDistance(f, desired, true);
    // Taken after the clamp, so the smoothed minimum wins when the two disagree.
    desired = std::fmax(desired, Get(self, mf_FreeCam_SmoothedMinDistance));
    // Zooming in does not move a camera that is already nearer than the old distance. With actual
    // 2, distance 5 and a step of -0.1, desired is 4.9, delta is 0 and only the gap shrinks.
    const float delta = zoomingIn && actual < f.distance ? 0.0f : desired - f.distance;
    actual += delta;
    f.distance = desired;
    const float gap = actual - f.distance;
    // Too far out is corrected at once, since the camera may not stand beyond the desired
    // distance; a jump of more than 1.5 also asks for instant placement.
    if (gap > 0.0f)
    {
        if (gap > 1.5f)
        {
            fn_RequestInstantPlacement(f.me);
        }
        actual = f.distance;
    }
    else if (gap < -kTiny)
    {
        // Under a ceiling the desired distance gives way to the actual one, so no gap is left to
        // spring back from later. Elsewhere the camera moves out at up to 10 units a second, and
        // fmin stops it at the desired distance.
        if (f.ceiling)
        {
            f.distance = ClampDistance(f, actual, false);
        }
        else if (!f.ground && !a.locked && a.zoomOut)
        {
            actual = std::fmin(actual + 2.0f * Get(self, mf_FreeCam_ZoomOutBlend) * 5.0f * f.dt, f.distance);
        }
    }
    if (std::fabs(actual - f.distance) < kTiny)
    {
        actual = f.distance;
        Set(self, mf_FreeCam_ZoomOutBlend, 1.0f);
    }
    return actual;
}

// U11: the direction turned to keep the focus object in view, while the ray behind the target is clear.
void FrameFocus(Frame& f)
{
    AI_Instance* self = f.self;
    const MATH_Vector focus = FreecamUpdatePositionOf(Get(self, mo_Focus_Object));
    const bool wasClear = Get(self, mb_Focus_Active) != 0;
    // The ray needs one unit more to switch the framing on than to keep it, so it does not flicker
    // at the limit: if base, dMin and span add up to 4, it is 5.5 long while off and 4.5 while on.
    const MATH_Vector ray =
        ScaledTo(Flat(COL_Sub(f.target, focus)), kBase + f.dMin + f.span + 0.5f + (wasClear ? 0.0f : 1.0f));
    OBJ_GameObject* me = ObjectOf(f.me);
    if (AI_Col_RayCastVector(me, &f.target, &ray, -1, 0, 0, nullptr))
    {
        Set(self, mb_Focus_Active, 0);
        return;
    }
    if (!wasClear)
    {
        fn_StartTransition(f.me, 1.0f, 2.0f, kTransitionFocus);
        // f.length is already set by now, so this distance reaches only the height of this frame;
        // the length follows on the next one through mf_FreeCam_Distance.
        f.distance = f.dMin + f.span + 0.5f;
    }
    Set(self, mb_Focus_Active, 1);
    MATH_Vector v = Flat(COL_Sub(Get(self, mv_TargetPoint), focus));
    const float n = COL_Length(v);
    // Outside this range the direction stays as it was. The lower bound also keeps the division by
    // n away from zero.
    if (!(0.7f < n && n < Get(self, mf_Focus_Distance)))
    {
        return;
    }
    const MATH_Vector normal = Unit(f.direction);
    v = COL_Mul(v, 1.0f / n);
    if (!Yes(fnb_IsFocusBMMode, f.me))
    {
        // More than 120 degrees apart the direction jumps and placement is instant; below that it
        // is blended, three parts old to one part new.
        if (COL_Dot(normal, v) < -0.5f)
        {
            f.direction = v;
            fn_RequestInstantPlacement(f.me);
        }
        else
        {
            f.direction = COL_Mul(COL_Add(COL_Mul(normal, 3.0f), v), 0.25f);
        }
    }
    else if (COL_Dot(f.direction, v) < 0.2f)
    {
        f.direction = TurnedAbout(normal, vec::kUp, f.dt * 3.5f);
    }
    else
    {
        // Five parts old to one part new; the factor need not be exact, because the Unit call
        // below restores the length.
        f.direction = COL_Mul(COL_Add(COL_Mul(normal, 5.0f), v), 0.16666f);
    }
    f.direction = Unit(f.direction);
}

// U13: the orbit step of the look stick, with the probe direction ahead of it; D1 keeps the direction
// before the step.
void Orbit(Frame& f, Flags& a, MATH_Vector (&d)[5])
{
    AI_Instance* self = f.self;
    if (Get(self, mb_LookStickXActive) == 0)
    {
        return;
    }
    if (!a.orbitAllowed)
    {
        fn_FreeLook_Reset(f.me, kStickRotate);
        return;
    }
    MATH_Vector xc{};
    AI_Obj_GetAxisX(ObjectOf(f.me), &xc);
    const float stick = Get(self, mf_LookStickX);
    // j carries the sign and fabs(stick) below brings the size back. With speed 1, dt 0.02, stick
    // -0.5 and no inversion, step is -0.04 and turn is -0.02.
    const float j = (Yes(fnb_Univ_GetInverseRotation, f.me) ? -1.0f : 1.0f) * AI_Math_SignFloat(stick);
    d[0] = d[1] = Unit(d[0]);
    const float step = Get(self, mf_FreeCam_OrbitSpeed) * f.dt * 2.0f * j;
    // The probe depends on the stick's limit and not on its present value, so even a light push
    // tests the same distance ahead.
    const float probe = 2.0f * Get(self, mf_LookLimitX);
    d[3] = COL_Add(d[0], COL_Mul(xc, step * probe));
    d[4] = COL_Sub(d[0], COL_Mul(xc, step * probe));
    const float turn = step * std::fabs(stick);
    d[0] = COL_Add(d[0], COL_Mul(xc, turn));
    d[1] = COL_Sub(d[1], COL_Mul(xc, turn));
    a.orbitApplied = true;
}

// U18: the position pushed out of the ground, wall and ceiling planes; a push beyond L while rotating
// drops the rotation and computes the position once more.
void PushOutOfPlanes(Frame& f, const MATH_Vector& before)
{
    AI_Instance* self = f.self;
    const MATH_Vector inner = FreecamUpdatePositionOf(Get(self, mo_CamSphereInner));
    const MATH_Vector normals[] = {Get(self, mv_FreeCam_GroundNormal), Get(self, mv_FreeCam_WallNormal),
                                   Get(self, mv_FreeCam_CeilingNormal)};
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const MATH_Vector& n : normals)
        {
            // k is the signed distance from the plane through the inner sphere. At -0.2 with an
            // upward normal the position rises by 0.2. Each plane sees the position left by the
            // one before it, and a zero normal does nothing.
            const float k = COL_Dot(n, COL_Sub(f.position, inner));
            if (k < 0.0f)
            {
                f.position = COL_Sub(f.position, COL_Mul(n, k));
            }
        }
        // The horizontal length is compared, so being lifted straight up does not count as a push.
        // The second pass always returns here.
        if (pass == 1 || !(COL_Length(Flat(COL_Sub(f.position, f.target))) - f.length > 0.001f) ||
            Get(self, mb_LookStickXActive) == 0)
        {
            return;
        }
        fn_FreeLook_Reset(f.me, kStickRotate);
        f.direction = before;
        f.position = Raised(f.target, before, f.height);
        f.length = COL_Length(Flat(COL_Sub(f.position, f.target)));
    }
}
} // namespace

// Expects a frame whose target, zone, limits and hit flags are already filled in. The distance is
// settled first because the directions are scaled to f.length, then come orbit, lag and height.
// The clamp to the zone's box is last, so no later step here can move the position out again.
void Update(Frame& f)
{
    AI_Instance* self = f.self;
    const MATH_Vector previousTarget = Get(self, mv_PrevTarget);
    // Measured against last frame's target, so the target's own movement is not taken for a change
    // of distance.
    const MATH_Vector fromTarget = Flat(COL_Sub(FreecamUpdatePositionOf(Get(self, mo_CamSphereInner)), previousTarget));
    float actual = COL_Length(fromTarget) - kBase;
    f.direction = fromTarget;
    f.distance = Get(self, mf_FreeCam_Distance);
    // A negative height means not chosen yet; the close focus below sets its own, and otherwise it
    // is looked up from the distance.
    f.height = -1.0f;
    Flags a;
    Allowances(f, a, actual);

    std::int32_t zoneFlags = 0;
    Cam_Zone::fni_GetFlags(f.zone, &zoneFlags);
    float angle = f.angle;
    MATH_Vector axis = f.axis;
    // Must follow Allowances, since it overrides flags set there. The axis and angle are local
    // copies, so the frame keeps the zone's own values, and turnToZone makes the direction come
    // from the focus object's reversed Y axis.
    if (FocusSet(f, zoneFlags) && Get(self, mi_Focus_State) == kFocusStateClose)
    {
        const MATH_Vector focus = Get(self, mv_Focus_Position);
        f.target = {focus.x, focus.y, Get(self, mv_TargetPoint).z + 1.75f};
        actual = kCloseDistance;
        f.dPref = kCloseDistance;
        a.turnToZone = true;
        angle = 0.0f;
        MATH_Vector focusY{};
        AI_Obj_GetAxisY(ObjectOf(Get(self, mo_Focus_Object)), &focusY);
        axis = COL_Mul(focusY, -1.0f);
        a.lagAllowed = false;
        a.zoomAllowed = false;
        f.height = 0.37f;
        Set(self, mf_FreeCam_FOV, 1.5f);
        a.forced = true;
    }
    // Both distances are made equal here, so no old gap is carried into Distance.
    if (Get(self, mb_LosEscaped) != 0)
    {
        fn_FreeLook_Reset(f.me, kStickAll);
        actual = ClampDistance(f, actual, false);
        f.distance = actual;
    }
    SmoothMinimum(f);
    actual = Distance(f, a, actual);
    f.length = kBase + actual;
    if (a.turnToZone)
    {
        f.direction = ZoneDirection(axis, angle);
    }
    // Height is added separately by Raised, so the direction has to stay level.
    f.direction.z = 0.0f;
    if (FocusSet(f, zoneFlags) && Get(self, mi_Focus_State) != kFocusStateClose)
    {
        FrameFocus(f);
    }

    // D, D2, D1, D3, D4 of the orbit: the direction, its turn the other way, the direction before the
    // turn, and the probe directions ahead and behind.
    MATH_Vector d[5] = {f.direction, f.direction, f.direction, f.direction, f.direction};
    // Orbit uses bare indices on the same array, so these values must stay in step with it.
    enum
    {
        kD = 0,
        kD2 = 1,
        kD1 = 2,
        kD3 = 3,
        kD4 = 4
    };
    Orbit(f, a, d);
    // All five get the same filter and length, so the direction before the turn can replace the
    // turned one directly.
    for (MATH_Vector& v : d)
    {
        MATH_Vector filtered{};
        fnv_FreeCam_FilterDirection(f.me, &filtered, Unit(v));
        v = ScaledTo(filtered, f.length);
    }
    std::int32_t noLag = 0;
    Cam_Zone::fnb_FreeCam_GetNoLag(f.zone, &noLag);
    if (noLag == 0 && a.lagAllowed)
    {
        // The blend is the share of the target's movement the camera does not follow: at 0 it
        // moves along rigidly, at 1 it stays behind and swings round as the length is restored. It
        // grows by 0.2 a second, so 0 to 1 takes five seconds.
        const float blend = Get(self, mb_FramingActive) != 0
                                ? 0.4f
                                : vec::Clamped(f.dt * 0.2f + Get(self, mf_FreeCam_LagBlend), 0.0f, 1.0f);
        Set(self, mf_FreeCam_LagBlend, blend);
        const MATH_Vector moved = COL_Mul(Flat(COL_Sub(f.target, previousTarget)), blend);
        for (MATH_Vector& v : d)
        {
            v = ScaledTo(COL_Sub(v, moved), f.length);
        }
    }
    else
    {
        Set(self, mf_FreeCam_LagBlend, 1.0f);
    }
    if (f.height < 0.0f)
    {
        fnf_FreeCam_GetHeightForDistance(f.me, &f.height, f.distance);
    }
    // Without an orbit step all five entries are equal and this is already the position wanted;
    // with one it is only the probe for the ray casts.
    f.position = Raised(f.target, d[kD3], f.height);
    if (a.orbitApplied)
    {
        fn_Setup_CollisionMasks(f.me, f.me, kMasksRay, 0);
        ObjRef blocked = kNoObject;
        fno_TripleRayCast(f.me, &blocked, FreecamUpdatePositionOf(f.me), 1, kNoObject, 3.0f, -1.0f);
        // The turn is dropped only when the casts for the present position and then for the probe
        // both leave an object in blocked.
        if (blocked != kNoObject)
        {
            fno_TripleRayCast(f.me, &blocked, f.position, 1, kNoObject, 3.0f, -1.0f);
        }
        if (blocked != kNoObject)
        {
            d[kD] = d[kD1];
            fn_FreeLook_Reset(f.me, kStickRotate);
            Flash(f.me, f.self, kOrbitFlash);
        }
        f.position = Raised(f.target, d[kD], f.height);
        // Puts the normal masks back, or later collision tests would go on with the ray masks.
        fn_Setup_CollisionMasks(f.me, f.me, kMasksNormal, 0);
    }
    f.direction = d[kD];
    if (Get(self, mb_InstantPlacement) == 0)
    {
        PushOutOfPlanes(f, d[kD1]);
    }
    Cam_Zone::fnv_ClampToBox(f.zone, &f.position, f.position);
    // Stores the desired distance; the next call measures the actual one afresh from the inner
    // sphere.
    Set(self, mf_FreeCam_Distance, f.distance);
}

} // namespace scripts::Camera::freecam
