/*
 * Advances the camera shakes each frame and, for the free camera, moves the camera to a clear spot
 * when something blocks the line from the main actor's head or the camera is too close to the
 * actor. fn_SightEscape resets the probes, casts that line, and lets a search sweep a sphere along
 * numbered probe directions until one fits. The chosen end point becomes the wanted position,
 * reached by a transition or at once, and the sight is then computed again. Probe results live in
 * camera variables and are swept on demand, so the reset must come before the searches. The pass
 * ends by clearing mb_SlaveSpherePlaced, which must be set again before probes can be swept.
 */
#include "scripts/camera/camera_sightescape.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_freecam.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_freecam_mode.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_outercalls.h"

#include <cmath>

namespace scripts::Camera
{
using vec::Yes;

namespace
{
constexpr std::int32_t kAllObjects = -1;
// Marks a probe not swept since the last reset. Real values are squared lengths and never
// negative, so they cannot collide with it.
constexpr float kUnset = -666.0f;
// Scores are squared distances, so 9 means the sphere must travel at least 3 units: 2.9 units
// scores 8.41 and fails.
constexpr float kUsableScore = 9.0f;
constexpr float kProbeRadius = 0.5f;
constexpr std::int32_t kLastResort = 8;
constexpr std::int32_t kSightescapeFreeCamZone = 4;
constexpr std::int32_t kReportFlag = 64;
constexpr std::int32_t kTransitionEscape = 7;
constexpr std::int32_t kMasksRay = 2;
constexpr std::int32_t kSightescapeMasksSearch = 3;
constexpr std::int32_t kSightescapeMasksNormal = 1;
constexpr std::int32_t kSightescapeMoveStateTurning = 8;
// Each pair is i and 8 - i, tried in this order. Index 4 is in no pair, so the search never sweeps
// it.
constexpr std::int32_t kPairs[3][2] = {{1, 7}, {2, 6}, {3, 5}};

MATH_Vector SightescapePositionOf(OBJ_GameObject* object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    return at;
}

bool ZoneSays(void (*get)(ObjRef, std::int32_t*), ObjRef zone)
{
    std::int32_t value = 0;
    get(zone, &value);
    return value != 0;
}

// The escape runs only for the free camera on its own: zone sub-mode, zone mode asked, no transition, no
// special cut, no instant placement.
bool EscapeRuns(ObjRef me, AI_Instance* self)
{
    const ObjRef zone = Get(self, mo_CurrentZone);
    std::int32_t requested = 0;
    CAM_Manager::fni_GetRequestedMode(camera::Resolved(camera::Key::ManagerObject), &requested);
    std::int32_t type = 0;
    Cam_Zone::fni_GetZoneType(zone, &type);
    return Get(self, mi_SubMode) == kSubZone && ObjectOf(zone) && requested == kModeZone &&
           !Yes(fnb_IsTransitionRunning, me) && !Yes(fnb_IsASpecialCutRunning, me) &&
           Get(self, mb_InstantPlacement) == 0 && type == kSightescapeFreeCamZone;
}

// Step 2: whether the camera should look for a clear view this frame while the actor moves.
bool WantsEscape(ObjRef me, AI_Instance* self)
{
    const ObjRef zone = Get(self, mo_CurrentZone);
    if (Yes(fnb_MainActor_IsFreeMoving, me) || ZoneSays(Cam_Zone::fnb_GetNoSightEscape, zone) ||
        (ZoneSays(Cam_Zone::fnb_FreeCam_GetUsePreferred, zone) &&
         ZoneSays(Cam_Zone::fnb_FreeCam_GetReapplyPreferred, zone)))
    {
        return false;
    }
    // A blend of type 7 is the escape's own transition, so a new search does not start while the
    // camera is still on its way to the last one's result.
    const std::int32_t type = Get(self, mi_TransitionType);
    if (Yes(fnb_MainActor_IsPosition9Sub5, me) ||
        (Yes(fnb_IsBlendRunning, me) && (type == 7 || type == 3 || type == 2)) ||
        !(Get(self, mf_MainActorSpeed) > 0.5f))
    {
        return false;
    }
    // With no start time set, the checks above are enough. Otherwise the zone must not allow
    // linked look, and the time check must pass as well.
    const float start = Get(self, mf_HangStartTime);
    if (!(start > 0.0f))
    {
        return true;
    }
    std::int32_t elapsed = 0;
    fnb_Time_Elapsed(me, &elapsed, start, -0.05f);
    return !ZoneSays(Cam_Zone::fnb_GetAllowLinkedLook, zone) && elapsed != 0;
}

// Inputs of one search, read once by fn_FindEscapeProbe, with the per-probe tests. Type 2 accepts
// any probe that is long enough, type 3 also wants it to follow the camera's movement and have a
// clear ray, and type 4 skips directions in front of the actor.
struct Probes
{
    ObjRef me;
    AI_Instance* self;
    std::int32_t type;
    float maxSq;
    MATH_Vector sight;
    MATH_Vector move;
    MATH_Vector target;

    float Score(std::int32_t i) const { return GetAt(self, maf_Probe_Scores, i); }
    bool Usable(std::int32_t i) const
    {
        // Only type 3 looks at direction: an end point that lies back against the camera's last
        // movement is refused. When the camera has not moved, the move is zero, the dot product is
        // 0 and the test passes. The probe must have been evaluated first.
        return Score(i) >= kUsableScore && (type != 3 || COL_Dot(GetAt(self, mav_Probe_Vectors, i), move) >= 0.0f);
    }
    float Preference(std::int32_t i) const
    {
        // Compares the view from the end point to the target with the way the actor faces. The
        // value is highest when the camera would look along the actor's own sight, from behind.
        return COL_Dot(sight, Unit(COL_Sub(target, GetAt(self, mav_Probe_EndPoints, i))));
    }
    bool InFront(std::int32_t i) const { return COL_Dot(GetAt(self, mav_FreeCam_Probes, i), sight) > 0.0f; }
    bool Clear(std::int32_t i) const
    {
        std::int32_t clear = 0;
        fnb_ProbeRayClear(me, &clear, i, maxSq);
        return clear != 0;
    }
    void Evaluate(std::int32_t i) const { fn_EvaluateProbe(me, i); }
};

// Sweeps lazily and stops at the first fit: probe 0, then the pairs, then the last resort. Returns
// -1 if none fits, but by then the last resort has been swept, which fni_GetBestProbe relies on.
std::int32_t FindEscape(const Probes& p)
{
    if (p.type != 3 && !(p.type == 4 && p.InFront(0)))
    {
        p.Evaluate(0);
        if (p.Score(0) >= kUsableScore)
        {
            return 0;
        }
    }
    for (const auto& pair : kPairs)
    {
        std::int32_t usable[2] = {-1, -1};
        int count = 0;
        for (std::int32_t i : pair)
        {
            if (p.type == 4 && p.InFront(i))
            {
                continue;
            }
            p.Evaluate(i);
            if (p.Usable(i))
            {
                usable[count++] = i;
            }
        }
        if (count == 0)
        {
            continue;
        }
        std::int32_t result = usable[0];
        std::int32_t alternative = -1;
        if (count == 2)
        {
            // When both sides are usable, the better view wins; on a tie the first index of the
            // pair stays.
            const bool second = p.Preference(usable[1]) > p.Preference(usable[0]);
            result = usable[second ? 1 : 0];
            alternative = usable[second ? 0 : 1];
        }
        if (p.type != 3)
        {
            return result;
        }
        if (p.Clear(result))
        {
            return result;
        }
        // For type 3 the less preferred side still gets its chance when the preferred one has no
        // clear ray, before the next pair is swept.
        if (alternative >= 0 && p.Clear(alternative))
        {
            return alternative;
        }
    }
    p.Evaluate(kLastResort);
    if (!p.Usable(kLastResort))
    {
        return -1;
    }
    // Type 4 never returns the last resort here, even a usable one; its caller falls back on
    // fni_GetBestProbe instead.
    return p.type == 2 || (p.type == 3 && p.Clear(kLastResort)) ? kLastResort : -1;
}
} // namespace

// The shakes are updated whether or not the escape runs. The result is kGoOn on every path.
int bhv_FrameExtras()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    fn_UpdateShake(me);
    fn_UpdateRollWobble(me);
    if (self && EscapeRuns(me, self))
    {
        fn_SightEscape(me);
    }
    return kGoOn;
}

void fn_SightEscape(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const MATH_Vector here = SightescapePositionOf(frame.object());
    const bool hit64 = AI_Col_HasReport(frame.object(), kReportFlag) != 0;
    Set(self, mb_LosEscaped, 0);
    MATH_Vector moveSince = COL_Sub(here, Get(self, mv_Position));
    // The limit is on the squared length, so moves under about 0.003 units count as standing still
    // and are stored as zero.
    const bool moved = COL_LengthSq(moveSince) > 0.00001f;
    Set(self, mv_MoveSincePosition, moved ? moveSince : MATH_Vector{});
    bool want = WantsEscape(me, self);
    // Without the placed slave sphere fn_EvaluateProbe refuses to sweep, so an ordinary search is
    // called off. A camera inside the target still goes on below.
    if (Get(self, mb_SlaveSpherePlaced) != 0)
    {
        fn_ResetProbes(me);
    }
    else
    {
        want = false;
    }
    bool escaped = false;
    bool fromProbe = false;
    MATH_Vector escapeTo{};
    const bool inside = Yes(fnb_IsInsideTarget, me);
    if (inside || want)
    {
        fn_Setup_CollisionMasks(me, me, kMasksRay, 0);
        // Starting with the camera itself as blocker makes the inside case pass the test below
        // without a ray; otherwise the cast overwrites it.
        ObjRef blocker = me;
        if (!inside)
        {
            fno_CastFromLookPoint(me, &blocker, here, 1, 1, 0, -1.0f, -1.0f);
        }
        ObjRef target = kNoObject;
        fno_GetTarget(me, &target);
        if (blocker != kNoObject && !Designates(blocker, target))
        {
            Set(self, mi_Probe_SweepCount, 0);
            MATH_Vector normal{};
            AI_Col_GetLastHitNormal(nullptr, &normal);
            // A normal whose z exceeds the shared limit belongs to a surface facing upward, which
            // is treated as floor and leads to the instant escape below.
            const bool floorHit = normal.z > AI_Col_GetSharedFloat();
            bool late = false;
            if (inside)
            {
                fn_FreeLook_Reset(me, 0);
            }
            else if (Yes(fnb_MainActor_IsAction4Sub3, me) && !Yes(fnb_SightEscapeDelayElapsed, me))
            {
                late = true;
            }
            fn_Setup_CollisionMasks(me, me, kSightescapeMasksSearch, 0);
            escaped = true;
            std::int32_t state = 0;
            Talvan::fni_GetMoveState(Get(self, mo_MainActor), &state);
            std::int32_t p = -1;
            if (hit64 || floorHit || Get(self, mb_JumpBelowStart) != 0 || late)
            {
                // The condition covers the whole left side: type 4 is used only when the delay is
                // still running and the actor is not in move state 8. Every other case here uses
                // type 2.
                fn_FindEscapeProbe(me, &p, !late || state == kSightescapeMoveStateTurning ? 2 : 4);
                fromProbe = true;
            }
            else
            {
                // The strict search comes first because its result can be reached by a smooth
                // transition. If it fails, the looser one runs and the camera is placed at once;
                // probes already swept are reused, not swept again.
                fn_FindEscapeProbe(me, &p, 3);
                if (p >= 0)
                {
                    fn_StartTransition(me, 2.0f, 3.0f, kTransitionEscape);
                }
                else
                {
                    fn_FindEscapeProbe(me, &p, 2);
                    fromProbe = true;
                }
            }
            // From here on p is a valid index, since fni_GetBestProbe answers with the last resort
            // when it has nothing better.
            if (p < 0)
            {
                fni_GetBestProbe(me, &p);
            }
            escapeTo = GetAt(self, mav_Probe_EndPoints, p);
        }
    }
    // Puts the normal masks back on every path, also when no search ran, so that the ray and
    // search masks do not outlast this step.
    fn_Setup_CollisionMasks(me, me, kSightescapeMasksNormal, 0);
    MATH_Vector reached{};
    if (escaped)
    {
        const MATH_Vector target = Get(self, mv_PrevTarget);
        // Taking the target's height makes the stored distance purely horizontal. For an escape to
        // (3, 4, 10) and a target at (0, 0, 2) the planar point is (3, 4, 2) and the distance 5.
        const MATH_Vector planar{escapeTo.x, escapeTo.y, target.z};
        Set(self, mb_LosEscaped, 1);
        Set(self, mv_PrevPlanarPosition, planar);
        Set(self, mv_WantedPosition, escapeTo);
        Set(self, mf_PrevHorizDistance, COL_Length(COL_Sub(planar, target)));
        // The request has to precede the blend call below, which produces the position for this
        // frame.
        if (fromProbe)
        {
            fn_RequestInstantPlacement(me);
        }
        fn_FreeCam_BlendPosition(me, &reached);
    }
    // A camera that only moved also needs its sight computed again, even though no escape took
    // place.
    if (escaped || moved)
    {
        fn_FreeCam_ComputeSight(me, 0);
        fn_FreeCam_ApplySight(me, &reached, Get(self, mv_Cand_ChosenSight), Get(self, mv_Cand_ChosenUp),
                              Get(self, mv_FreeCam_LookOffset), Get(self, mv_FreeCam_LookPoint));
    }
    if (escaped && fromProbe)
    {
        fn_ClearCut(me);
    }
    fn_ClearProbesEnabled(me);
}

// Forgets the results of the last pass. The probe vectors are left as they are, so they mean
// something only where the squared length is no longer kUnset.
void fn_ResetProbes(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    AI_Cam_ParseCollisionObjects(ObjectOf(Get(self, mo_CamSlaveSphere)));
    for (std::int32_t i = 0; i < kProbeCount; ++i)
    {
        SetAt(self, mav_Probe_EndPoints, i, MATH_Vector{});
        SetAt(self, maf_Probe_VectorLengthSq, i, kUnset);
        SetAt(self, maf_Probe_Scores, i, kUnset);
    }
    // Any real score is 0 or more, so the first probe swept always replaces this start value.
    Set(self, mf_Probe_BestScore, -1.0f);
    Set(self, mi_Probe_BestIndex, -1);
}

// Sweeps one probe and records its results. A probe whose squared length is already set returns at
// once, so repeated searches in one pass cost no further sweeps.
void fn_EvaluateProbe(ObjRef camera, std::int32_t index)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self || index < 0 || index >= kProbeCount || Get(self, mb_SlaveSpherePlaced) == 0 ||
        GetAt(self, maf_Probe_VectorLengthSq, index) != kUnset)
    {
        return;
    }
    const MATH_Vector origin = Get(self, mv_ProbeOrigin);
    const MATH_Vector move = GetAt(self, mav_FreeCam_Probes, index);
    // The end starts at the full length of the probe before it is handed to the sweep.
    MATH_Vector end = COL_Add(origin, move);
    AI_Cam_SweepSphere(&origin, kProbeRadius, &move, &end);
    SetAt(self, mav_Probe_EndPoints, index, end);
    Set(self, mi_Probe_SweepCount, WrappingSum(Get(self, mi_Probe_SweepCount), 1));
    // The score measures how far the sphere got from the probe origin, while the vector stored
    // below runs from the camera's present position. The two differ whenever the camera is not at
    // the origin.
    const float score = COL_LengthSq(COL_Sub(end, origin));
    SetAt(self, maf_Probe_Scores, index, score);
    if (score > Get(self, mf_Probe_BestScore))
    {
        Set(self, mf_Probe_BestScore, score);
        Set(self, mi_Probe_BestIndex, index);
    }
    const MATH_Vector vector = COL_Sub(end, SightescapePositionOf(frame.object()));
    SetAt(self, mav_Probe_Vectors, index, vector);
    SetAt(self, maf_Probe_VectorLengthSq, index, COL_LengthSq(vector));
}

void fnb_ProbeRayClear(ObjRef camera, std::int32_t* out, std::int32_t index, float maxSq)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // End points too far from the camera are refused before a ray is spent on them.
    if (!self || index < 0 || index >= kProbeCount || GetAt(self, maf_Probe_VectorLengthSq, index) > maxSq)
    {
        return;
    }
    const MATH_Vector start = SightescapePositionOf(frame.object());
    const MATH_Vector ray = GetAt(self, mav_Probe_Vectors, index);
    // The ray runs from the camera to the probe's end point. Meeting the target itself does not
    // count as blocked.
    OBJ_GameObject* hit = AI_Col_RayCastVector(frame.object(), &start, &ray, -1, 0, 0, nullptr);
    ObjRef target = kNoObject;
    fno_GetTarget(frame.self(), &target);
    *out = !hit || hit == ObjectOf(target) ? 1 : 0;
}

// Gives the best-scored probe only if it beats the last resort by more than 0.1 and the last
// resort scores below 1. Best 4 against 0.5 gives the best index; against 1.2 it gives 8.
void fni_GetBestProbe(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t best = Get(self, mi_Probe_BestIndex);
    const float last = GetAt(self, maf_Probe_Scores, kLastResort);
    *out = best < 0 || best >= kProbeCount || GetAt(self, maf_Probe_Scores, best) - 0.1f <= last || last >= 1.0f
               ? kLastResort
               : best;
}

void fn_FindEscapeProbe(ObjRef camera, std::int32_t* out, std::int32_t type)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    const MATH_Vector here = SightescapePositionOf(frame.object());
    const float reach = std::fmax(4.5f, COL_Length(COL_Sub(here, Get(self, mv_PrevTarget))));
    // The chord of a quarter turn around the target at this reach. At the minimum of 4.5 it is
    // about 6.36, so the squared limit is 40.5. Only type 3 applies it, through the clear-ray
    // test.
    const float side = 2.0f * reach * std::sin(0.785398f);
    const Probes probes{frame.self(),
                        self,
                        type,
                        side * side,
                        Get(self, mv_MainActorSight),
                        Get(self, mv_MoveSincePosition),
                        Get(self, mv_TargetPoint)};
    *out = FindEscape(probes);
}

// Inside means less than 0.5 from the actor horizontally and less than 1.8 above its position. An
// offset of (0.3, 0.3, 1) gives 0.18, under 0.25, and counts; (0.4, 0.4, 1) gives 0.32 and does
// not.
void fnb_IsInsideTarget(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    const MATH_Vector d = COL_Sub(SightescapePositionOf(frame.object()), Get(frame.instance(), mv_MainActorPosition));
    *out = frame.instance() && d.z < 1.8f && d.x * d.x + d.y * d.y < 0.25f ? 1 : 0;
}

void fn_ClearProbesEnabled(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mb_SlaveSpherePlaced, 0);
}

// Resets the counter alone; scores and end points stay.
void fn_ClearSweepCount(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mi_Probe_SweepCount, 0);
}

// Casts from the main actor's head to the point and returns what is in the way, or kNoObject when
// nothing is hit or the hit is the target. Mode 0 casts as the ray caster object; other modes cast
// as the camera or the slave sphere, depending on useCamera. A mask of 0 stands for all objects.
void fno_CastFromLookPoint(ObjRef camera, ObjRef* out, MATH_Vector point, std::int32_t mode, std::int32_t useCamera,
                           std::int32_t mask, float minWidth, float minHeight)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self)
    {
        return;
    }
    OBJ_GameObject* caster = mode == 0        ? ObjectOf(Get(self, mo_RayCaster))
                             : useCamera != 0 ? frame.object()
                                              : ObjectOf(Get(self, mo_CamSlaveSphere));
    const MATH_Vector head = Get(self, mv_MainActorHead);
    const MATH_Vector ray = COL_Sub(point, head);
    OBJ_GameObject* hit = AI_Col_RayCastVectorLimited(caster, &head, &ray, mask == 0 ? kAllObjects : mask, 0, 0,
                                                      nullptr, minWidth, minHeight);
    ObjRef target = kNoObject;
    fno_GetTarget(frame.self(), &target);
    *out = hit && hit != ObjectOf(target) ? RefOf(hit) : kNoObject;
}

// The wait depends on the actor's move state: 0.4 for states 4 and 8, 0.85 for 32, otherwise 0.3.
// Without a start time the answer stays 0, which fn_SightEscape takes as still waiting.
void fnb_SightEscapeDelayElapsed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t state = 0;
    Talvan::fni_GetMoveState(Get(self, mo_MainActor), &state);
    const float delay = state == 4 || state == 8 ? 0.4f : state == 32 ? 0.85f : 0.3f;
    const float start = Get(self, mf_HangStartTime);
    *out = 0;
    if (start > 0.0f)
    {
        fnb_Time_Elapsed(frame.self(), out, start, delay);
    }
}

} // namespace scripts::Camera
