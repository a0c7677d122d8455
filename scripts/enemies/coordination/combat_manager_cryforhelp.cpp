// The combat manager's cry-for-help zones, kept packed from index 0.
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Combat_Manager
{
namespace
{
constexpr std::int32_t kZones32 = static_cast<std::int32_t>(kCryZones);
constexpr float kZoneTimer = 10.0f;

// The zones in use; the count comes from data, so it is bounded by the table.
std::int32_t ZoneCount(const AI_Instance* self)
{
    return std::clamp(Get(self, mi_CryZoneCount), 0, kZones32);
}

// A zone is spread over five parallel arrays. A new field per zone has to be added here, in
// ClearZone and in fni_CryForHelp_AddZone, or it stays behind when zones are packed.
void CopyZone(AI_Instance* self, std::int32_t from, std::int32_t to)
{
    SetAt(self, mav_CryZonePosition, to, GetAt(self, mav_CryZonePosition, from));
    SetAt(self, maf_CryZoneRadius, to, GetAt(self, maf_CryZoneRadius, from));
    SetAt(self, maf_CryZoneFade, to, GetAt(self, maf_CryZoneFade, from));
    SetAt(self, mao_CryZoneTarget, to, GetAt(self, mao_CryZoneTarget, from));
    SetAt(self, mai_CryZoneGroup, to, GetAt(self, mai_CryZoneGroup, from));
}

void ClearZone(AI_Instance* self, std::int32_t k)
{
    SetAt(self, mav_CryZonePosition, k, MATH_Vector{});
    SetAt(self, maf_CryZoneRadius, k, 0.0f);
    SetAt(self, maf_CryZoneFade, k, 0.0f);
    SetAt(self, mao_CryZoneTarget, k, kNoObject);
    SetAt(self, mai_CryZoneGroup, k, 0);
}

// The fade runs from 1 down to 0 while the radius grows: a radius of 8 with fade 0.25 reaches 6.
float EffectiveRadius(const AI_Instance* self, std::int32_t k)
{
    return (1.0f - GetAt(self, maf_CryZoneFade, k)) * GetAt(self, maf_CryZoneRadius, k);
}
} // namespace

void fni_CryForHelp_AddZone(ObjRef manager, std::int32_t group, ObjRef target, const MATH_Vector& centre, float radius)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Uses the raw count, not the clamped one, so a count outside the table is refused instead of
    // being bent onto an existing zone.
    const std::int32_t k = Get(self, mi_CryZoneCount);
    if (k < 0 || k >= kZones32)
    {
        Diag_Hook("fni_CryForHelp_AddZone: Not Enough Place");
        return;
    }
    SetAt(self, mav_CryZonePosition, k, centre);
    SetAt(self, maf_CryZoneRadius, k, radius);
    // A full fade means an effective radius of 0, so the zone covers no point until
    // fn_CryForHelp_Update has aged it.
    SetAt(self, maf_CryZoneFade, k, 1.0f);
    SetAt(self, mao_CryZoneTarget, k, target);
    SetAt(self, mai_CryZoneGroup, k, group);
    Set(self, mi_CryZoneCount, k + 1);
    // Each new zone restarts the one shared timer; the times do not add up.
    Set(self, mf_CryZoneTimer, kZoneTimer);
}

void fni_CryForHelp_FindZone(ObjRef manager, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    for (std::int32_t k = 0; k < ZoneCount(self); ++k)
    {
        const MATH_Vector centre = GetAt(self, mav_CryZonePosition, k);
        // The comparison is strict, so a zone of radius 0 does not even contain its own centre.
        // Where zones overlap, the lowest index wins, whichever centre is nearer.
        if (EffectiveRadius(self, k) > MATH_Vec3Distance(&centre, &point))
        {
            *out = k + 1;
            // The number is the index plus one, leaving 0 for no zone. It is good only until the
            // next update, because packing can move another zone to that index.
            return;
        }
    }
}

void fni_CryForHelp_GetZoneTarget(ObjRef manager, ObjRef* out, std::int32_t zone)
{
    // Undoes the numbering from 1: zone 1 reads index 0, and anything below 1 gives no object
    // without touching the array.
    Procedure frame(manager, kModel);
    *out = zone < 1 ? kNoObject : GetAt(frame.instance(), mao_CryZoneTarget, zone - 1);
}

void fni_CryForHelp_GetZoneGroup(ObjRef manager, std::int32_t* out, std::int32_t zone)
{
    Procedure frame(manager, kModel);
    *out = zone < 1 ? 0 : GetAt(frame.instance(), mai_CryZoneGroup, zone - 1);
}

void fnv_CryForHelp_GetZonePosition(ObjRef manager, MATH_Vector* out, std::int32_t zone)
{
    Procedure frame(manager, kModel);
    *out = zone < 1 ? MATH_Vector{} : GetAt(frame.instance(), mav_CryZonePosition, zone - 1);
}

void fn_CryForHelp_Update(ObjRef manager)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(keys[0], &cinematic);
    if (cinematic != 0)
    {
        // Leaves before any ageing, so the shared timer stands still along with the zones.
        return;
    }
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const float dt = AI_Time_GetFrameTime();
    std::int32_t count = ZoneCount(self);
    // A zone that ends takes the last one's place and is examined again; each pass ends a zone or
    // moves on, so the passes are bounded by the count.
    for (std::int32_t k = 0; k < count;)
    {
        const float fade = GetAt(self, maf_CryZoneFade, k);
        if (fade <= 0.0f)
        {
            ++k;
            continue;
        }
        // Tests the result before storing it, so a zone ends in the very frame its fade would
        // reach 0: with 0.01 left and a frame of 0.016 it is removed now.
        if (fade - dt > 0.0f)
        {
            SetAt(self, maf_CryZoneFade, k, fade - dt);
            ++k;
            continue;
        }
        // With three zones and k at 0, the count drops to 2, zone 2 is copied to index 0 and index
        // 2 is cleared. k stays at 0 because the moved zone has not been aged in this frame yet.
        --count;
        // When the ending zone is itself the last one there is nothing to move, and clearing it is
        // enough.
        if (k != count)
        {
            CopyZone(self, count, k);
        }
        ClearZone(self, count);
    }
    // Stored once after the loop, from a local that began clamped, so a count outside the table is
    // also brought back into range here.
    Set(self, mi_CryZoneCount, count);
    if (Get(self, mi_CryZoneDebug) != 0)
    {
        // Runs after packing, so the log shows the surviving zones with their radius for this
        // frame.
        for (std::int32_t k = 0; k < count; ++k)
        {
            const MATH_Vector centre = GetAt(self, mav_CryZonePosition, k);
            Diag_Hook("Combat_Manager: cry-for-help zone", {EffectiveRadius(self, k), centre.x, centre.y, centre.z});
        }
    }
    Set(self, mf_CryZoneTimer, std::max(Get(self, mf_CryZoneTimer) - dt, 0.0f));
}

} // namespace scripts::Combat_Manager
