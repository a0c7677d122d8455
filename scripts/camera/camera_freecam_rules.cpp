/*
 * Answers three questions for the free camera from the current zone and the main actor's state.
 * The two height queries read the zone into a ZoneEntry and let EntryRule settle height modes 2
 * and 3; in other modes they go on to the actor's positions and actions. The zoom weight does not
 * look at the zone at all. Between calls the code itself writes only mb_FreeCam_HeightLock, and
 * only through TargetHeightFollows.
 */
#include "scripts/camera/camera_freecam_rules.h"

#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_freecam.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
using vec::Yes;

namespace
{
constexpr std::int32_t kFreecamRulesHeightOnEntry = 2;
constexpr std::int32_t kFreecamRulesHeightOnNewType = 3;
constexpr std::int32_t kFlagHangFollows = 0x4;
constexpr std::int32_t kFlagAction7Holds = 0x8;
constexpr std::int32_t kFlagAction1Holds = 0x10;

std::int32_t TypeOf(ObjRef zone)
{
    std::int32_t type = 0;
    Cam_Zone::fni_GetZoneType(zone, &type);
    return type;
}

struct ZoneEntry
{
    std::int32_t kind;
    std::int32_t flags;
    bool changed;
    // A zone of another type than the last one was just entered.
    bool newType;
};

ZoneEntry EntryOf(AI_Instance* self)
{
    const ObjRef zone = Get(self, mo_CurrentZone);
    const ObjRef previous = Get(self, mo_PreviousZone);
    ZoneEntry entry{};
    Cam_Zone::fni_FreeCam_GetHeightMode(zone, &entry.kind);
    Cam_Zone::fni_GetFlags(zone, &entry.flags);
    entry.changed = Get(self, mb_ZoneChanged) != 0;
    // With no previous zone sameType is false, so a first entry counts as a new type. Going from a
    // type 2 zone to another of type 2 gives changed true and newType false.
    const bool sameType = previous != kNoObject && entry.changed && TypeOf(previous) == TypeOf(zone);
    entry.newType = entry.changed && !sameType;
    return entry;
}

// The answer of height modes 2 and 3, which follow only on entry; -1 for the other modes.
std::int32_t EntryRule(const ZoneEntry& entry)
{
    if (entry.kind == kFreecamRulesHeightOnEntry)
    {
        return entry.changed ? 1 : 0;
    }
    if (entry.kind == kFreecamRulesHeightOnNewType)
    {
        return entry.newType ? 1 : 0;
    }
    return -1;
}

// A chain of early answers, so the order counts: a new zone type beats the holds below it. The
// lock is set outside position 3 sub 2 and cleared by the two holding branches, which is how a
// hold outlasts the state that caused it.
bool TargetHeightFollows(ObjRef me, AI_Instance* self, const ZoneEntry& entry)
{
    const bool crouched = Yes(fnb_MainActor_IsPosition3Sub2, me);
    if (!crouched)
    {
        Set(self, mb_FreeCam_HeightLock, 1);
    }
    if (entry.newType)
    {
        return true;
    }
    const bool hangFollows = (entry.flags & kFlagHangFollows) != 0;
    // The negated half holds only in position 4 sub 1, outside action 4 sub 3, and in a zone
    // without flag 0x4.
    if (Get(self, mb_JumpWithin) != 0 ||
        !(!Yes(fnb_MainActor_IsPosition4Sub1, me) || Yes(fnb_MainActor_IsAction4Sub3, me) || hangFollows))
    {
        Set(self, mb_FreeCam_HeightLock, 0);
        return false;
    }
    // In position 3 sub 2 this call has not touched the lock, so a 0 here comes from an earlier
    // call and the hold goes on.
    if (crouched && Get(self, mb_FreeCam_HeightLock) == 0 && !Yes(fnb_MainActor_IsAction4Sub3, me) && !hangFollows)
    {
        return false;
    }
    if ((Yes(fnb_MainActor_IsAction4Sub7, me) && (entry.flags & kFlagAction7Holds) != 0) ||
        (Yes(fnb_MainActor_IsAction4Sub1, me) && (entry.flags & kFlagAction1Holds) != 0) ||
        Yes(fnb_MainActor_IsPosition3Sub1, me) || Yes(fnb_MainActor_IsPosition3Sub3, me) ||
        Yes(fnb_MainActor_IsPosition2, me) || Yes(fnb_MainActor_IsPosition1, me))
    {
        Set(self, mb_FreeCam_HeightLock, 0);
        return false;
    }
    return true;
}
} // namespace

void fnb_FreeCam_TargetHeightFollows(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    const ZoneEntry entry = EntryOf(frame.instance());
    // In modes 2 and 3 TargetHeightFollows is not run, so the lock keeps its old value there.
    const std::int32_t onEntry = EntryRule(entry);
    *out = onEntry >= 0 ? onEntry : TargetHeightFollows(frame.self(), frame.instance(), entry) ? 1 : 0;
}

void fnb_FreeCam_SightHeightFollows(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    const ZoneEntry entry = EntryOf(frame.instance());
    const std::int32_t onEntry = EntryRule(entry);
    if (onEntry >= 0)
    {
        *out = onEntry;
        return;
    }
    const ObjRef me = frame.self();
    *out = entry.newType || !(Get(frame.instance(), mb_JumpWithin) != 0 || Yes(fnb_MainActor_IsPosition2, me) ||
                              Yes(fnb_MainActor_IsPosition1, me))
               ? 1
               : 0;
}

// The zero cases come first, so framing or a focus object beats the half weight. SmoothMinimum
// uses the weight: 0 keeps the lower limit at dMin plus span, 1 can bring it down to dMin.
void fnf_FreeCam_GetAutoZoomWeight(ObjRef camera, float* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (Get(self, mb_FramingActive) != 0 || Get(self, mo_Focus_Object) != kNoObject ||
        Yes(fnb_MainActor_IsPosition9Sub5, me) || Yes(fnb_MainActor_IsAction4Sub3, me) ||
        Yes(fnb_MainActor_IsAction4Sub2OrSub3At16, me))
    {
        *out = 0.0f;
        return;
    }
    *out = Yes(fnb_MainActor_IsAction4Sub1, me) || Yes(fnb_MainActor_IsAction4Sub7, me) ? 0.5f : 1.0f;
}

} // namespace scripts::Camera
