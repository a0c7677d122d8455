/*
 * Answers questions about one zone's free-camera settings by reading the zone's variables, each
 * plain read through its own short procedure frame. Two answers from the camera object, whether
 * the zone uses the fight or the wide field of view, override the stored heights and distance
 * limits, and fight is tested first. The preferred distance passes through the same clamp as a
 * distance handed in by a caller. The preferred angle is the one value that is also written back.
 */
#include "scripts/camera/cam_zone_freecam.h"

#include "engine/ai/natives/aimath.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Cam_Zone
{
namespace
{
// The frame lives for this one read, so a result built from three variables opens three frames.
template <class T> T ZoneFreecamRead(ObjRef zone, Var<T> var)
{
    Procedure frame(zone, kModel);
    return Get(frame.instance(), var);
}

// The camera decides this, not the zone. The answer starts at 0, so a call that leaves it alone
// counts as no.
bool FightFov(ObjRef zone)
{
    std::int32_t uses = 0;
    Camera::fnb_Zone_UsesFightFOV(camera::Resolved(camera::Key::CameraObject), &uses, zone);
    return uses != 0;
}

bool WideFov(ObjRef zone)
{
    std::int32_t uses = 0;
    Camera::fnb_Zone_UsesWideFOV(camera::Resolved(camera::Key::CameraObject), &uses, zone);
    return uses != 0;
}

// Fight wins over wide and hides the stored value: a stored 2.5 gives 1 in fight view, 6.5 in wide
// view and 2.5 otherwise.
float Height(ObjRef zone, Var<float> height)
{
    if (FightFov(zone))
    {
        return 1.0f;
    }
    return ZoneFreecamRead(zone, height) + (WideFov(zone) ? 4.0f : 0.0f);
}

// A minimum of 3 with a span of 2 gives 5.
float FullMin(ObjRef zone)
{
    return ZoneFreecamRead(zone, mf_FreeCam_MinDistance) + ZoneFreecamRead(zone, mf_FreeCam_ZoomSpan);
}

// With minimum 3, span 2 and maximum 9 this is (5 + 9) * 0.5 = 7.
float Middle(ObjRef zone)
{
    return (FullMin(zone) + ZoneFreecamRead(zone, mf_FreeCam_MaxDistance)) * 0.5f;
}
} // namespace

void fnf_FreeCam_GetMinDistance(ObjRef zone, float* out)
{
    *out = ZoneFreecamRead(zone, mf_FreeCam_MinDistance);
}

void fnf_FreeCam_GetMaxDistance(ObjRef zone, float* out)
{
    *out = ZoneFreecamRead(zone, mf_FreeCam_MaxDistance);
}

void fnf_FreeCam_GetZoomSpan(ObjRef zone, float* out)
{
    *out = ZoneFreecamRead(zone, mf_FreeCam_ZoomSpan);
}

void fnf_FreeCam_GetFullMinDistance(ObjRef zone, float* out)
{
    *out = FullMin(zone);
}

void fnf_FreeCam_GetMiddleDistance(ObjRef zone, float* out)
{
    *out = Middle(zone);
}

void fnf_FreeCam_GetHeightExponent(ObjRef zone, float* out)
{
    *out = ZoneFreecamRead(zone, mf_FreeCam_HeightExponent);
}

void fnf_FreeCam_GetHeightAtMin(ObjRef zone, float* out)
{
    *out = Height(zone, mf_FreeCam_HeightAtMin);
}

void fnf_FreeCam_GetHeightAtMax(ObjRef zone, float* out)
{
    *out = Height(zone, mf_FreeCam_HeightAtMax);
}

void fnb_FreeCam_GetUsePreferred(ObjRef zone, std::int32_t* out)
{
    *out = ZoneFreecamRead(zone, mb_FreeCam_UsePreferred);
}

void fnb_FreeCam_GetReapplyPreferred(ObjRef zone, std::int32_t* out)
{
    *out = ZoneFreecamRead(zone, mb_FreeCam_ReapplyPreferred);
}

void fnb_FreeCam_GetAngleFree(ObjRef zone, std::int32_t* out)
{
    *out = ZoneFreecamRead(zone, mb_FreeCam_AngleFree);
}

void fni_FreeCam_GetHeightMode(ObjRef zone, std::int32_t* out)
{
    *out = ZoneFreecamRead(zone, mi_FreeCam_HeightMode);
}

void fnb_FreeCam_GetNoLag(ObjRef zone, std::int32_t* out)
{
    *out = ZoneFreecamRead(zone, mb_FreeCam_NoLag);
}

void fni_FreeCam_GetOption(ObjRef zone, std::int32_t* out)
{
    *out = ZoneFreecamRead(zone, mi_FreeCam_Option);
}

// A getter with a side effect: 190 is reported once, then stored and returned as -170, so the next
// read finds a value in range. Exactly 180 or -180 raises no report.
void fnf_FreeCam_GetPreferredAngle(ObjRef zone, float* out)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    float angle = Get(self, mf_FreeCam_PreferredAngle);
    if (std::fabs(angle) > 180.0f)
    {
        Diag_Hook("Cam_Zone : FreeCam Preferred Angle must be between -180 and 180");
    }
    angle = WrapDegrees(angle);
    Set(self, mf_FreeCam_PreferredAngle, angle);
    *out = angle;
}

// The value counts only when neither view applies. With minimum 3, span 2 and maximum 9, a value
// of 4 gives 5, or 4 with rawMin set; fight view gives 7.5 and wide view 11, which is above the
// stored maximum.
void fnf_FreeCam_ClampDistance(ObjRef zone, float* out, float value, std::int32_t rawMin)
{
    if (FightFov(zone))
    {
        *out = Middle(zone) + 0.5f;
        return;
    }
    const float max = ZoneFreecamRead(zone, mf_FreeCam_MaxDistance);
    if (WideFov(zone))
    {
        *out = max + 2.0f;
        return;
    }
    const float low = rawMin != 0 ? ZoneFreecamRead(zone, mf_FreeCam_MinDistance) : FullMin(zone);
    *out = AI_Math_Clamp(value, low, max);
}

void fnf_FreeCam_GetPreferredDistance(ObjRef zone, float* out)
{
    // The 0 selects the full minimum as lower bound, so a preferred distance of 4 comes back as 5
    // when the minimum is 3 and the span 2.
    fnf_FreeCam_ClampDistance(zone, out, ZoneFreecamRead(zone, mf_FreeCam_PreferredDistance), 0);
}

void fnv_GetLookOffsetForDistance(ObjRef zone, MATH_Vector* out, float distance)
{
    // The blend runs from the plain minimum, without the zoom span. For limits 4 and 8, a distance
    // of 6 gives t = (6 - 8) / (4 - 8) = 0.5, so z gets half of each offset plus 0.5. The test for
    // equal limits avoids a division by zero.
    const float min = ZoneFreecamRead(zone, mf_FreeCam_MinDistance);
    const float max = ZoneFreecamRead(zone, mf_FreeCam_MaxDistance);
    // Zone data keeps the maximum above the minimum; equal ones give the near offset.
    const float t = max == min ? 1.0f : std::clamp((distance - max) / (min - max), 0.0f, 1.0f);
    const MATH_Vector near = ZoneFreecamRead(zone, mv_FreeCam_LookOffsetNear);
    const MATH_Vector far = ZoneFreecamRead(zone, mv_FreeCam_LookOffsetFar);
    *out = {t * near.x + (1.0f - t) * far.x, t * near.y + (1.0f - t) * far.y, t * near.z + (1.0f - t) * far.z + t};
}

} // namespace scripts::Cam_Zone
