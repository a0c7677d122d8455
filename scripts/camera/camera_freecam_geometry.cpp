/*
 * Answers the geometric questions of the free camera's placement: how high it stands at a
 * distance, which direction it may keep, and which spot or line is unblocked. The height and the
 * filtered direction come back through out, while the search for a spot writes
 * mv_Cand_ChosenPosition and returns only its step. Zone settings are read afresh from
 * mo_CurrentZone, so a call follows whatever zone is current at that moment.
 */
#include "scripts/camera/camera_freecam_geometry.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_freecam.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_sightescape.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_outercalls.h"

namespace scripts::Camera
{
namespace
{
constexpr const char* kInitialBlocked = "Camera : Initial Position Collision : Need to find a better position";
constexpr std::int32_t kFlagKeepDirection = 0x100;
constexpr std::int32_t kMoveStateTurning = 8;
constexpr std::int32_t kFreecamGeometryTransitionQuick = 6;
// Pi / 8, or 22.5 degrees; steps 0 to 7 reach 157.5 degrees on either side, so the direction
// straight opposite is never tried.
constexpr float kStepAngle = 0.39269912f;
constexpr std::int32_t kSteps = 8;
// The same 8.0 as freecam::kBase, which fn_FreeCam_UpdateProbes takes off before it asks for a
// height; the two have to change together.
constexpr float kBase = 8.0f;
constexpr float kHitMargin = 0.3f;
constexpr float kSideOffset = 0.3f;
constexpr std::int32_t kMasksSearch = 3;
constexpr std::int32_t kMasksNormal = 1;

bool NonZero(std::int32_t value)
{
    return value != 0;
}

std::int32_t ZoneInt(void (*get)(ObjRef, std::int32_t*), ObjRef zone)
{
    std::int32_t value = 0;
    get(zone, &value);
    return value;
}

float ZoneFloat(void (*get)(ObjRef, float*), ObjRef zone)
{
    float value = 0.0f;
    get(zone, &value);
    return value;
}

// One true condition is enough to leave the direction alone: a running blend or transition, the
// zone's 0x100 flag, or a preferred angle that the zone reapplies and does not leave free.
bool KeepsDirection(ObjRef me, ObjRef zone)
{
    std::int32_t blending = 0;
    std::int32_t transition = 0;
    fnb_IsBlendRunning(me, &blending);
    fnb_IsTransitionRunning(me, &transition);
    return NonZero(blending) || NonZero(transition) ||
           (ZoneInt(Cam_Zone::fni_GetFlags, zone) & kFlagKeepDirection) != 0 ||
           (NonZero(ZoneInt(Cam_Zone::fnb_FreeCam_GetUsePreferred, zone)) &&
            NonZero(ZoneInt(Cam_Zone::fnb_FreeCam_GetReapplyPreferred, zone)) &&
            !NonZero(ZoneInt(Cam_Zone::fnb_FreeCam_GetAngleFree, zone)));
}

struct FreecamGeometryCandidate
{
    MATH_Vector point;
    float distance;
    bool ok;
};

// One candidate of the search: free, it counts -1.0; blocked, the hit point when it lies within the
// limits beyond the base distance.
FreecamGeometryCandidate Try(ObjRef me, const MATH_Vector& target, const MATH_Vector& direction, float height,
                             float low, float high)
{
    const MATH_Vector point = COL_Add(COL_Add(target, direction), {0.0f, 0.0f, height});
    ObjRef blocker = kNoObject;
    fno_CastFromLookPoint(me, &blocker, point, 1, 0, 0, -1.0f, -1.0f);
    if (blocker == kNoObject)
    {
        return {point, -1.0f, true};
    }
    MATH_Vector hit{};
    AI_Col_GetLastHitPoint(nullptr, &hit);
    // The horizontal distance of the hit beyond the base, less the margin: a hit 12.3 away gives r
    // = 4.0 and a distance of 12.0. With low at -4.5 a hit must lie more than 3.8 from the target.
    // The margin enters only these numbers; the point handed back is the hit itself.
    const float r = COL_Length(Flat(COL_Sub(hit, target))) - kBase - kHitMargin;
    return {hit, r + kBase, low < r && r < high};
}
} // namespace

void fnf_FreeCam_GetHeightForDistance(ObjRef camera, float* out, float distance)
{
    Procedure frame(camera, kModel);
    const ObjRef zone = Get(frame.instance(), mo_CurrentZone);
    const float dMin = ZoneFloat(Cam_Zone::fnf_FreeCam_GetMinDistance, zone);
    const float dMax = ZoneFloat(Cam_Zone::fnf_FreeCam_GetMaxDistance, zone);
    const float exponent = ZoneFloat(Cam_Zone::fnf_FreeCam_GetHeightExponent, zone);
    const float h0 = ZoneFloat(Cam_Zone::fnf_FreeCam_GetHeightAtMin, zone);
    const float h1 = ZoneFloat(Cam_Zone::fnf_FreeCam_GetHeightAtMax, zone);
    const float range = dMax - dMin;
    // An empty range would divide by zero below; written as a negation, the test catches a NaN as
    // well.
    if (!(range > 0.0f))
    {
        *out = h0;
        return;
    }
    // Clamping keeps the curve between h0 and h1. For limits 2 and 12, exponent 2 and heights 1
    // and 5, a distance of 7 gives x = 5 and 1 + 4 * 25 / 100 = 2.
    const float x = vec::Clamped(distance - dMin, 0.0f, range);
    *out = h0 + (h1 - h0) * AI_Math_Pow(x, exponent) / AI_Math_Pow(range, exponent);
}

void fnv_FreeCam_FilterDirection(ObjRef camera, MATH_Vector* out, MATH_Vector direction)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const ObjRef zone = Get(self, mo_CurrentZone);
    *out = direction;
    if (KeepsDirection(me, zone))
    {
        return;
    }
    std::int32_t elapsed = 0;
    fnb_SightEscapeDelayElapsed(me, &elapsed);
    std::int32_t state = 0;
    const ObjRef actor = Get(self, mo_MainActor);
    Talvan::fni_GetMoveState(actor, &state);
    if (!NonZero(elapsed) || state == kMoveStateTurning || NonZero(ZoneInt(Cam_Zone::fnb_GetAllowLinkedLook, zone)))
    {
        return;
    }
    MATH_Vector axisY{};
    MATH_Vector axisX{};
    AI_Obj_GetAxisY(ObjectOf(actor), &axisY);
    AI_Obj_GetAxisX(ObjectOf(actor), &axisX);
    // In the actor's axes only a direction with a negative Y part is replaced: (0.6, -0.8) becomes
    // +X, (-0.6, -0.8) becomes -X, and one with no X part takes -X. The replacement has unit
    // length whatever length came in.
    if (COL_Dot(axisY, direction) >= 0.0f)
    {
        return;
    }
    *out = Unit(COL_Dot(axisX, direction) > 0.0f ? axisX : COL_Mul(axisX, -1.0f));
    // For a unit direction 0.95 is the cosine of about 18 degrees; a smaller turn is made without
    // a transition.
    if (COL_Dot(*out, direction) < 0.95f)
    {
        fn_StartTransition(me, 2.0f, 4.0f, kFreecamGeometryTransitionQuick);
    }
}

void fn_FreeCam_FindInitialPosition(ObjRef camera, std::int32_t* out, MATH_Vector target, MATH_Vector direction,
                                    float height)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const std::int32_t request = Get(self, mi_Trans_Request);
    // Lower limit for hits, counted beyond the base, so a negative value accepts spots nearer than
    // 8.0; these four requests allow them nearer still.
    const float low = request == 3 || request == 16 || request == 100 || request == 102 ? -6.5f : -4.5f;
    // The casts down to the end of the search run under these masks, so a return added in between
    // would leave them set.
    fn_Setup_CollisionMasks(me, me, kMasksSearch, 0);
    const MATH_Vector first = COL_Add(COL_Add(target, direction), {0.0f, 0.0f, height});
    ObjRef blocker = kNoObject;
    fno_CastFromLookPoint(me, &blocker, first, 1, 0, 0, -1.0f, -1.0f);
    MATH_Vector position = first;
    *out = 0;
    if (blocker != kNoObject)
    {
        Diag_Hook(kInitialBlocked);
        const ObjRef zone = Get(self, mo_CurrentZone);
        const float high = static_cast<float>(AI_RoundToInt(ZoneFloat(Cam_Zone::fnf_FreeCam_GetMaxDistance, zone)));
        *out = -1;
        // Step 0 repeats the blocked direction, since Try may accept its hit point; out is then 0
        // just as for a free first spot.
        for (std::int32_t i = 0; i < kSteps; ++i)
        {
            const float angle = static_cast<float>(i) * kStepAngle;
            const FreecamGeometryCandidate a =
                Try(me, target, TurnedAbout(direction, vec::kUp, angle), height, low, high);
            const FreecamGeometryCandidate b =
                i == 0 ? FreecamGeometryCandidate{{}, 1.0e9f, false}
                       : Try(me, target, TurnedAbout(direction, vec::kDown, angle), height, low, high);
            if (!a.ok && !b.ok)
            {
                continue;
            }
            position = a.ok && !(b.ok && a.distance < b.distance) ? a.point : b.point;
            *out = i;
            break;
        }
    }
    fn_Setup_CollisionMasks(me, me, kMasksNormal, 0);
    Set(self, mv_Cand_ChosenPosition, position);
}

void fno_TripleRayCast(ObjRef camera, ObjRef* out, MATH_Vector point, std::int32_t ownCaster, ObjRef excluded,
                       float minWidth, float minHeight)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self)
    {
        return;
    }
    OBJ_GameObject* caster = NonZero(ownCaster) ? frame.object() : ObjectOf(Get(self, mo_RayCaster));
    MATH_Vector side{};
    AI_Obj_GetAxisX(frame.object(), &side);
    side = COL_Mul(side, kSideOffset);
    const MATH_Vector head = Get(self, mv_MainActorHead);
    const MATH_Vector origins[] = {head, COL_Add(head, side), COL_Sub(head, side)};
    OBJ_GameObject* hit = nullptr;
    for (const MATH_Vector& origin : origins)
    {
        // Each ray runs from its own origin to the same point, so the three converge there; one
        // clear ray settles the answer as none.
        const MATH_Vector ray = COL_Sub(point, origin);
        hit = AI_Col_RayCastVectorLimited(caster, &origin, &ray, -1, 0, 0, ObjectOf(excluded), minWidth, minHeight);
        if (!hit)
        {
            return;
        }
    }
    *out = RefOf(hit);
}

} // namespace scripts::Camera
