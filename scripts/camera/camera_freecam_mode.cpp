/*
 * Runs the free camera each frame around the position that fn_FreeCam_ComputePosition works out.
 * The behaviour saves that result as the previous values for the next frame, blends or teleports
 * to it, aims from the camera's own position, applies the aim and rebuilds the probes. The steps
 * hand their results to one another through the camera's variables, so their order matters. The
 * zone-change flag in particular is read by several steps and cleared near the end, and the
 * arrival test on the position compares with old values before these are overwritten.
 */
#include "scripts/camera/camera_freecam_mode.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_freecam.h"
#include "scripts/camera/camera_freecam.h"
#include "scripts/camera/camera_freecam_frame.h"
#include "scripts/camera/camera_freecam_geometry.h"
#include "scripts/camera/camera_freecam_rules.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_update.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
using freecam::Flash;
using vec::Yes;

namespace
{
constexpr const char* kTraceName = "Camera::bhv_mode_freecam";
constexpr const char* kNoZone = "Camera::bhv_mode_freecam : No current zone";
constexpr std::int32_t kFreecamModeFreeCamZone = 4;
constexpr std::int32_t kHeightOnEntry = 2;
constexpr std::int32_t kHeightOnNewType = 3;
constexpr std::int32_t kFlagFocusFraming = 0x1;
constexpr std::int32_t kFreecamModeFocusStateClose = 3;
constexpr std::int32_t kTransitionBlendIn = 4;
constexpr std::uint32_t kSightArrivedFlash = 0xFFFFFF00u;
constexpr std::uint32_t kLookHeightFlash = 0xFF00FFFFu;
constexpr float kMinProbe = 4.5f;
constexpr float kProbeStep = 0.78539824f;
constexpr std::int32_t kProbes = 9;

// A zone just entered that follows another free-camera zone.
bool Continues(AI_Instance* self)
{
    const ObjRef previous = Get(self, mo_PreviousZone);
    std::int32_t type = 0;
    Cam_Zone::fni_GetZoneType(previous, &type);
    return previous != kNoObject && Get(self, mb_ZoneChanged) != 0 && type == kFreecamModeFreeCamZone;
}

MATH_Vector FreecamModePositionOf(OBJ_GameObject* object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    return at;
}

// B6: the position part of a transition of type 4 ends when the camera stands where the free camera wants
// it: on its direction, at its distance and at its relative height. True when the sight is to be checked.
bool PositionArrived(ObjRef me, AI_Instance* self, bool continuity)
{
    if (!continuity || !Yes(fnb_IsBlendRunning, me) || Get(self, mi_TransitionType) != kTransitionBlendIn)
    {
        return false;
    }
    // mv_PrevTarget still holds last frame's target here, matching a sphere that this frame's
    // placement has not moved; the direction and distance compared with it are already this
    // frame's. The behaviour therefore has to call this before it stores the new target.
    const MATH_Vector inner = FreecamModePositionOf(ObjectOf(Get(self, mo_CamSphereInner)));
    MATH_Vector v = Flat(COL_Sub(inner, Get(self, mv_PrevTarget)));
    const float n = COL_Length(v);
    v = COL_Mul(v, 1.0f / n);
    const float k = COL_Dot(v, Unit(Get(self, mv_FreeCam_OutDirection)));
    // 0.99 is the cosine of about 8 degrees. When the sphere stands right over the target n is 0
    // and k becomes NaN, which fails the comparison and counts as not arrived.
    if (!(k > 0.99f && std::fabs(Get(self, mf_FreeCam_OutHorizDistance) - n) < 0.05f))
    {
        return false;
    }
    // Heights relative to the actor, each taken in its own frame: actor 1.0 and wanted 4.0 give a
    // = 3.0, last frame's 1.2 and 4.17 give b = 2.97, and the 0.03 between them passes.
    const float a = std::fabs(Get(self, mv_MainActorPosition).z - Get(self, mv_Cand_ChosenPosition).z);
    const float b = std::fabs(Get(self, mv_MainActorPrevPosition).z - inner.z);
    if (Get(self, mi_ZoneRelation) != kRelationBlendA || !(std::fabs(a - b) < 0.05f))
    {
        return false;
    }
    fn_Transition_EndPositionBlend(me);
    return true;
}

// B10: the sight part ends when the sight and the up have arrived.
void SightArrived(ObjRef me, AI_Instance* self)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(ObjectOf(me), &sight);
    MATH_Vector up{};
    fnv_GetUp(me, &up);
    // The frame time doubles as the tolerance on both vectors: at 0.033 they may be 0.033 apart,
    // close to 2 degrees. A frame time of 0 never passes.
    const float dt = Get(self, mf_RealFrameTime);
    if (Get(self, mi_ZoneRelation) == kRelationBlendA &&
        COL_Length(COL_Sub(Get(self, mv_Cand_ChosenSight), sight)) < dt &&
        COL_Length(COL_Sub(Get(self, mv_Cand_ChosenUp), up)) < dt)
    {
        Flash(me, self, kSightArrivedFlash);
        fn_Transition_EndSightBlend(me);
    }
}

int Stop(bool trace)
{
    if (trace)
    {
        Diag_Hook(kTraceName);
    }
    return StopTrack();
}

// S3: the height of the look point, held or following the target's.
float LookHeight(ObjRef me, AI_Instance* self, float z)
{
    const std::int32_t kind = [&]
    {
        std::int32_t mode = 0;
        Cam_Zone::fni_FreeCam_GetHeightMode(Get(self, mo_CurrentZone), &mode);
        return mode;
    }();
    std::int32_t follow = 0;
    fnb_FreeCam_SightHeightFollows(me, &follow);
    if (Get(self, mb_ZoneChanged) != 0 && !Continues(self))
    {
        Set(self, mf_FreeCam_LookHeight, z);
    }
    MATH_Vector look = Get(self, mv_LookPoint);
    float blend = Get(self, mf_FreeCam_LookHeightBlend);
    // Not following keeps the last look height, so a follow that ends stops where it is without a
    // jump. The one exception drops straight to a target that lies below the held height, while
    // fnb_MainActor_IsAction2 holds and outside height modes 2 and 3.
    if (follow == 0)
    {
        if (blend >= 0.0f)
        {
            Set(self, mf_FreeCam_LookHeightBlend, -1.0f);
        }
        else if (Get(self, mf_FreeCam_LookHeight) - z > 0.0f && Yes(fnb_MainActor_IsAction2, me) &&
                 kind != kHeightOnEntry && kind != kHeightOnNewType)
        {
            look.z = z;
            Set(self, mv_LookPoint, look);
            Set(self, mf_FreeCam_LookHeight, z);
            return z;
        }
        Set(self, mf_FreeCam_LookHeight, look.z);
        return look.z;
    }
    // The gap sets the pace upward, between 1 and 5 per second; downward it is a fixed 3. With dt
    // 0.02, look.z 5 and z 7 the blend grows by 0.04, with z below look.z by 0.06.
    const float gap = vec::Clamped(std::fabs(look.z - z), 1.0f, 5.0f);
    if (blend < 0.0f)
    {
        Flash(me, self, kLookHeightFlash);
        blend = 0.0f;
    }
    const float dt = Get(self, mf_RealFrameTime);
    blend = Get(self, mb_InstantPlacement) != 0 ? 1.0f
                                                : vec::Clamped(blend + (z < look.z ? dt * 3.0f : gap * dt), 0.0f, 1.0f);
    Set(self, mf_FreeCam_LookHeightBlend, blend);
    // The held height stays the starting point until the follow ends: held 5, z 7 and blend 0.5
    // give 6, and at 1 the result is z itself, however it moves.
    const float held = Get(self, mf_FreeCam_LookHeight);
    return held + (z - held) * blend;
}
} // namespace

int bhv_mode_freecam()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    const bool trace = Get(self, mb_Trace) != 0;
    if (trace)
    {
        Diag_Hook(kTraceName);
    }
    AI_Function* selection = camera::FunctionFor(camera::Key::SelectZone);
    // Track 3 is switched only when it runs something else, so a selection under way is not
    // started over.
    if (!AI_Flow_IsTrackFunction(3, selection) && Yes(fnb_HasCandidateZone, me))
    {
        AI_Flow_SwitchTrack(3, selection);
    }
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    if (!ObjectOf(Get(self, mo_CurrentZone)))
    {
        Diag_Hook(kNoZone);
        return Stop(trace);
    }
    if (Yes(fnb_IsInCinematic, me) || !ObjectOf(target) || !Designates(target, Get(self, mo_MainActor)))
    {
        return Stop(trace);
    }
    const bool continuity = Continues(self);
    if (continuity && Get(self, mi_ZoneRelation) == kRelationCut)
    {
        Set(self, mb_FreeCam_Continue, 1);
    }
    fn_FreeCam_ComputePosition(me, Get(self, mb_InstantPlacement) != 0 || Get(self, mb_ZoneChanged) != 0 ? 1 : 0);
    const bool sightCheck = PositionArrived(me, self, continuity);
    Set(self, mv_PrevPlanarPosition, Get(self, mv_FreeCam_OutPlanarPosition));
    Set(self, mf_PrevHorizDistance, Get(self, mf_FreeCam_OutHorizDistance));
    Set(self, mv_WantedPosition, Get(self, mv_Cand_ChosenPosition));
    Set(self, mv_PrevTarget, Get(self, mv_FreeCam_OutTarget));
    Set(self, mv_PrevTargetOffset, Get(self, mv_FreeCam_OutTargetOffset));
    // A trial aim from the new position, before anything blends toward it; if it counts as
    // reversed, the blends are dropped and an instant placement is requested. The aim computed
    // here is replaced further down.
    if (Get(self, mb_ZoneChanged) != 0 && Yes(fnb_IsTransitionBlending, me))
    {
        fn_FreeCam_ComputeSight(me, 1);
        std::int32_t reversed = 0;
        fnb_IsSightReversed(me, &reversed, Get(self, mv_Cand_ChosenSight));
        if (reversed != 0)
        {
            fn_FreeCam_SnapFollowBlends(me);
            fn_Blend_StopAll(me);
            fn_RequestInstantPlacement(me);
        }
    }
    MATH_Vector reached{};
    fn_FreeCam_BlendPosition(me, &reached);
    // Aims from the camera's own position, so it comes after the position step; LookHeight still
    // needs last frame's mv_LookPoint, which is why that is stored only afterwards.
    fn_FreeCam_ComputeSight(me, 0);
    Set(self, mv_LookOffset, Get(self, mv_FreeCam_LookOffset));
    Set(self, mv_LookPoint, Get(self, mv_FreeCam_LookPoint));
    if (sightCheck)
    {
        SightArrived(me, self);
    }
    // reached serves as the output here, so from this call on it holds a sight and no longer a
    // position.
    fn_FreeCam_ApplySight(me, &reached, Get(self, mv_Cand_ChosenSight), Get(self, mv_Cand_ChosenUp),
                          Get(self, mv_FreeCam_LookOffset), Get(self, mv_FreeCam_LookPoint));
    fn_Blend_FOV(me, Get(self, mf_FreeCam_FOV));
    fn_FreeCam_UpdateProbes(me);
    fn_ClearCut(me);
    fn_SetModeBehavior(me);
    // Continues, LookHeight and the probes read mb_ZoneChanged, so clearing it earlier would make
    // a new zone look like an ordinary frame to them.
    fn_ClearZoneChange(me);
    if (trace)
    {
        Diag_Hook(kTraceName);
    }
    return kGoOn;
}

void fn_FreeCam_ComputeSight(ObjRef camera, std::int32_t fromNewPosition)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const ObjRef zone = Get(self, mo_CurrentZone);
    // Zero marks the up as not chosen yet; the test at the end fills it from the zone's roll
    // unless the focus framing has set it.
    Set(self, mv_Cand_ChosenUp, MATH_Vector{});
    const MATH_Vector base =
        fromNewPosition != 0 ? Get(self, mv_Cand_ChosenPosition) : FreecamModePositionOf(frame.object());
    std::int32_t flags = 0;
    Cam_Zone::fni_GetFlags(zone, &flags);
    MATH_Vector look{};
    MATH_Vector offset{};
    float z = 0.0f;
    if ((flags & kFlagFocusFraming) != 0 && Get(self, mo_Focus_Object) != kNoObject &&
        Get(self, mi_Focus_State) == kFreecamModeFocusStateClose)
    {
        fnv_GetFocusLookPoint(me, &look);
        z = look.z;
        MATH_Vector axisZ{};
        AI_Obj_GetWorldAxisZ(ObjectOf(kMainActor), &axisZ);
        // A quarter of the axis with its horizontal part reversed, three quarters of the vertical:
        // (0.6, 0, 0.8) gives (-0.15, 0, 0.95). For a unit axis z is at least 0.5, so this never
        // reads as the zero mark.
        Set(self, mv_Cand_ChosenUp, MATH_Vector{-axisZ.x / 4.0f, -axisZ.y / 4.0f, (axisZ.z + 3.0f) / 4.0f});
    }
    else
    {
        Cam_Zone::fnv_GetLookOffsetForDistance(zone, &offset, Get(self, mf_FreeCam_Distance));
        ObjRef target = kNoObject;
        fno_GetTarget(me, &target);
        fnv_GetTargetSightPoint(me, &look, target);
        z = LookHeight(me, self, look.z);
    }
    const MATH_Vector point{look.x, look.y, z};
    Set(self, mv_FreeCam_LookPoint, point);
    Set(self, mv_FreeCam_LookOffset, offset);
    const MATH_Vector sight = Unit(COL_Sub(COL_Add(offset, point), base));
    Set(self, mv_Cand_ChosenSight, sight);
    const MATH_Vector up = Get(self, mv_Cand_ChosenUp);
    if (MATH_Vec3IsZero(&up))
    {
        float roll = 0.0f;
        Cam_Zone::fnf_GetRoll(zone, &roll);
        Set(self, mv_Cand_ChosenUp, TurnedAbout(vec::kUp, sight, roll));
    }
}

void fn_FreeCam_SnapFollowBlends(ObjRef camera)
{
    Procedure frame(camera, kModel);
    // At 1 a follow has reached its target, so LookHeight returns z for as long as it keeps
    // following.
    Set(frame.instance(), mf_FreeCam_LookHeightBlend, 1.0f);
    Set(frame.instance(), mf_FreeCam_HeightBlend, 1.0f);
}

void fn_FreeCam_UpdateProbes(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector origin = Get(self, mv_MainActorHead);
    Set(self, mv_ProbeOrigin, origin);
    MATH_Vector v = Flat(COL_Sub(Get(self, mv_WantedPosition), origin));
    float n = COL_Length(v);
    if (n < kMinProbe)
    {
        v = ScaledTo(v, kMinProbe);
        n = kMinProbe;
    }
    float hz = 0.0f;
    // The curve counts from beyond the base: n = 12 asks for 4, and n = 4.5 asks for -3.5, where a
    // value below the zone's minimum gets the height at that minimum.
    fnf_FreeCam_GetHeightForDistance(frame.self(), &hz, n - freecam::kBase);
    v.z = hz;
    for (std::int32_t i = 0; i < kProbes - 1; ++i)
    {
        // Index 0 points at the wanted position's side and each step turns it 45 degrees; turning
        // about the vertical leaves hz as it is.
        SetAt(self, mav_FreeCam_Probes, i, TurnedAbout(v, vec::kUp, static_cast<float>(i) * kProbeStep));
    }
    const MATH_Vector sight = Get(self, mv_MainActorSight);
    const MATH_Vector last{-sight.x * n, -sight.y * n, hz};
    SetAt(self, mav_FreeCam_Probes, kProbes - 1, last);
    OBJ_GameObject* slave = ObjectOf(Get(self, mo_CamSlaveSphere));
    if (!slave)
    {
        return;
    }
    // For a last probe of (-6, -8) m is 8.5: the box spans 8.5 to each side, and from 0.5 below
    // the head to 0.5 above the probes' height.
    const float m = std::fmax(std::fabs(last.x), std::fabs(last.y)) + 0.5f;
    const MATH_Vector high{m, m, hz + 0.5f};
    const MATH_Vector low{-m, -m, -0.5f};
    AI_Col_SetBVMax(slave, &high);
    AI_Col_SetBVMin(slave, &low);
    AI_Obj_SetPosition(slave, origin);
    if (Get(self, mb_ZoneChanged) == 0 || Continues(self))
    {
        Set(self, mb_SlaveSpherePlaced, 1);
    }
    else
    {
        AI_Col_SetZoneMatrixPosition(slave, origin);
    }
}

void fnv_GetFocusLookPoint(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    // Goes 1.5 back along the focus sight and 3.0 up: position (10, 0, 1) with sight (1, 0, 0)
    // gives (8.5, 0, 4).
    if (self && Get(self, mo_Focus_Object) != kNoObject)
    {
        *out = COL_Add(COL_Sub(Get(self, mv_Focus_Position), COL_Mul(Get(self, mv_Focus_Sight), 1.5f)),
                       {0.0f, 0.0f, 3.0f});
    }
}

void fn_FreeCam_BlendPosition(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector wanted = Get(self, mv_WantedPosition);
    *out = wanted;
    if (!self)
    {
        return;
    }
    if (Get(self, mo_CurrentZone) != kNoObject && Get(self, mi_SubMode) != kSubWaypoint)
    {
        fn_PlaceCompanions(frame.self(), wanted, 0);
    }
    if (Get(self, mb_InstantPlacement) != 0)
    {
        fn_TeleportTo(frame.self(), out, wanted);
    }
    else
    {
        fn_Blend_Position(frame.self(), out, wanted);
    }
}

void fn_FreeCam_ApplySight(ObjRef camera, MATH_Vector* out, MATH_Vector sight, MATH_Vector up, MATH_Vector lookOffset,
                           MATH_Vector lookPoint)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = sight;
    if (!self)
    {
        return;
    }
    // The spheres take the final sight at once, even while the camera itself is still blending
    // toward it.
    fn_OrientCameraSpheres(frame.self(), sight, up);
    if (Get(self, mb_InstantPlacement) == 0)
    {
        fn_Blend_Sight(frame.self(), out, sight, up, lookPoint, lookOffset);
        return;
    }
    fn_SetSightAndUp(frame.self(), &sight, &up);
}

void fn_OrientCameraSpheres(ObjRef camera, MATH_Vector sight, MATH_Vector up)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    for (const auto sphere : {mo_CamSphereOuter, mo_CamSphereInner})
    {
        OBJ_GameObject* object = ObjectOf(Get(self, sphere));
        if (object)
        {
            AI_Obj_SetSightAndUp(object, sight, up);
        }
    }
}

void fnv_GetUp(ObjRef camera, MATH_Vector* out)
{
    *out = {};
    AI_Obj_GetWorldAxisZ(ObjectOf(camera), out);
}

} // namespace scripts::Camera
