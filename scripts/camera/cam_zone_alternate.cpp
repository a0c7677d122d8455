/*
 * Chooses the zone that stands in for another one and reads its smallest zoom field of view.
 * Without the list flag the single alternate is given untested; with it, each listed zone is asked
 * through fnb_IsActiveFor and the active one of highest priority wins.
 */
#include "scripts/camera/cam_zone_alternate.h"

#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Cam_Zone
{
namespace
{
constexpr std::int32_t kFlagAlternateList = 0x80;
constexpr std::int32_t kAlternates = 8;
} // namespace

void fno_ChooseAlternate(ObjRef zone, ObjRef* out, ObjRef actor, std::int32_t keepLast)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self)
    {
        return;
    }
    if ((Get(self, mi_Flags) & kFlagAlternateList) == 0)
    {
        *out = Get(self, mo_AlternateCamera);
        return;
    }
    const ObjRef last = Get(InstanceOf(camera::Resolved(camera::Key::CameraObject)), Camera::mo_LastChosenAltZone);
    bool lastListed = false;
    ObjRef kept = kNoObject;
    std::int32_t keptPriority = 0;
    for (std::int32_t i = 0; i < kAlternates; ++i)
    {
        const ObjRef entry = GetAt(self, mao_AlternateCameras, i);
        if (entry == kNoObject)
        {
            continue;
        }
        // Compared by object, so two references to the same object count as the same zone. It lets
        // keepLast fall back on the last choice, but only if it is still listed and no entry is
        // active.
        lastListed = lastListed || (last != kNoObject && ObjectOf(entry) == ObjectOf(last));
        std::int32_t active = 0;
        fnb_IsActiveFor(entry, &active, actor, 0);
        std::int32_t priority = 0;
        fni_GetPriority(entry, &priority);
        // A tie keeps the earlier entry: active priorities 3, 5, 5 choose the second.
        if (active != 0 && (kept == kNoObject || priority > keptPriority))
        {
            kept = entry;
            keptPriority = priority;
        }
    }
    *out = keepLast != 0 && kept == kNoObject && lastListed ? last : kept;
}

void fnf_GetZoomMinFOV(ObjRef zone, float* out)
{
    Procedure frame(zone, kModel);
    *out = Get(frame.instance(), mf_ZoomMinFOV);
}

} // namespace scripts::Cam_Zone
