/*
 * Keeps a packed list of zones, spheres or segments with a radius, in the manager's variables and
 * tells where an actor stands relative to them. Entries below the stored count are in use; zones
 * are inserted by id, found by id or position, and then handled by index. Only the insert, the
 * update and the clear change the count. The update runs a zone's start delay before its lifetime
 * and leave time, and fills an expired zone's place with the last entry. An index is therefore
 * good only until the next update or clear.
 */
#include "scripts/enemies/coordination/freezones.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Enemies_FightManager
{
namespace
{
constexpr std::int32_t kMaxZones = static_cast<std::int32_t>(kZones);

// The live count as stored, kept within the ten entries whatever the block holds.
std::int32_t Count(const AI_Instance* self)
{
    return std::clamp(Get(self, mi_ZoneCount), 0, kMaxZones);
}

// A value of zero or below counts only if it is exactly the permanent marker. The insert refuses
// any other such lifetime, and the update passes over entries that hold one.
bool Ages(float lifetime)
{
    return lifetime > 0.0f || lifetime == kZonePermanent;
}

// The range filters include both ends, and an unlisted filter value is taken as one exact id. Id
// 100 passes both kZones50To100 and kZones100To150, while 21 to 49 lie in none of the ranges.
bool PassesFilter(std::int32_t id, std::int32_t filter)
{
    switch (filter)
    {
    case kAnyZone:
        return true;
    case kZones50To100:
        return id >= 50 && id <= 100;
    case kZones1To20:
        return id >= 1 && id <= 20;
    case kZones100To150:
        return id >= 100 && id <= 150;
    default:
        return id == filter;
    }
}

MATH_Vector ClosestOnLine(const AI_Instance* self, std::int32_t k, const MATH_Vector& point)
{
    // The axis is an offset from the start, not a second position: start (2, 0, 0) with axis (10,
    // 0, 0) ends at (12, 0, 0).
    const MATH_Vector start = GetAt(self, mav_ZoneStart, k);
    const MATH_Vector end = COL_Add(start, GetAt(self, mav_ZoneAxis, k));
    MATH_Vector closest{};
    AI_Vec_ClosestPointOnLine(&point, &start, &end, &closest);
    return closest;
}

// The horizontal part of v scaled to the length; the reversed fallback when v has no horizontal part.
MATH_Vector FlatOut(MATH_Vector v, const MATH_Vector& fallback, float length)
{
    // Without x or y there is no horizontal direction to normalise, as when an actor stands
    // exactly on the centre. The fallback is then turned round: (1, 0, 0) with length 3 gives a
    // vector 3 long towards negative x.
    if (v.x == 0.0f && v.y == 0.0f)
    {
        v = COL_Mul(fallback, -1.0f);
    }
    else
    {
        AI_Vec_NormalizeXY(&v);
    }
    AI_Vec_SetLength(&v, length);
    return v;
}

bool Holds(const AI_Instance* self, std::int32_t k, const MATH_Vector& point, float extraRadius)
{
    // The extra radius widens the zone for this test only: radius 3 with 1 extra holds a point 3.5
    // away. The comparisons below are strict, so a point exactly at the reach is outside.
    const float reach = GetAt(self, maf_ZoneRadius, k) + extraRadius;
    switch (GetAt(self, mai_ZoneType, k))
    {
    case kZoneSphere:
        return reach > COL_Length(COL_Sub(point, GetAt(self, mav_ZoneStart, k)));
    case kZoneSegment:
    {
        const MATH_Vector axis = GetAt(self, mav_ZoneAxis, k);
        const MATH_Vector middle = COL_Add(GetAt(self, mav_ZoneStart, k), COL_Mul(axis, 0.5f));
        const MATH_Vector closest = ClosestOnLine(self, k, point);
        // A closest point half the axis length or more from the middle is at or past an end. With
        // start (0, 0, 0) and axis (10, 0, 0) the middle is at x = 5, so a closest point at x = 12
        // is 7 away and is refused. The extra radius does not lengthen the segment, and an axis of
        // zero length holds nothing.
        if (!(COL_Length(axis) * 0.5f > COL_Length(COL_Sub(closest, middle))))
        {
            return false;
        }
        // Taking the height of the closest point makes the radius a horizontal distance, so with a
        // level axis an actor well above or below it still counts. A sphere measures the full
        // distance, height included.
        const MATH_Vector level{point.x, point.y, closest.z};
        return reach > COL_Length(COL_Sub(level, closest));
    }
    default:
        Diag_Hook("{fni_FreeZone_IsIn} FreeZone Type NOT Supported");
        return false;
    }
}

// Blanks the entry's fields but leaves the count alone; a caller that shortens the list has to
// store the new count itself.
void Reset(AI_Instance* self, std::int32_t k)
{
    SetAt(self, mai_ZoneType, k, -1);
    SetAt(self, mai_ZoneId, k, 0);
    SetAt(self, mav_ZoneStart, k, MATH_Vector{});
    SetAt(self, mav_ZoneAxis, k, MATH_Vector{});
    SetAt(self, maf_ZoneRadius, k, 0.0f);
    SetAt(self, maf_ZoneStartDelay, k, 0.0f);
    SetAt(self, maf_ZoneLifetime, k, 0.0f);
    SetAt(self, maf_ZoneLeaveTime, k, 0.0f);
    SetAt(self, mao_ZoneSource, k, kNoObject);
    SetAt(self, mao_ZoneIgnored, k, kNoObject);
}

// Has to carry every per-zone field. The update moves the last zone into a freed place with it,
// and a field missing here would leave the moved zone with the expired zone's value.
void Copy(AI_Instance* self, std::int32_t to, std::int32_t from)
{
    SetAt(self, mai_ZoneType, to, GetAt(self, mai_ZoneType, from));
    SetAt(self, mai_ZoneId, to, GetAt(self, mai_ZoneId, from));
    SetAt(self, mav_ZoneStart, to, GetAt(self, mav_ZoneStart, from));
    SetAt(self, mav_ZoneAxis, to, GetAt(self, mav_ZoneAxis, from));
    SetAt(self, maf_ZoneRadius, to, GetAt(self, maf_ZoneRadius, from));
    SetAt(self, maf_ZoneStartDelay, to, GetAt(self, maf_ZoneStartDelay, from));
    SetAt(self, maf_ZoneLifetime, to, GetAt(self, maf_ZoneLifetime, from));
    SetAt(self, maf_ZoneLeaveTime, to, GetAt(self, maf_ZoneLeaveTime, from));
    SetAt(self, mao_ZoneSource, to, GetAt(self, mao_ZoneSource, from));
    SetAt(self, mao_ZoneIgnored, to, GetAt(self, mao_ZoneIgnored, from));
}

// Gives the first counted entry with the id, or -1. The insert takes -1 as the sign to append, so
// inserting a known id rewrites its entry instead of adding a second one.
std::int32_t Find(const AI_Instance* self, std::int32_t zoneId)
{
    const std::int32_t count = Count(self);
    for (std::int32_t k = 0; k < count; ++k)
    {
        if (GetAt(self, mai_ZoneId, k) == zoneId)
        {
            return k;
        }
    }
    return -1;
}

MATH_Vector BorderPoint(const AI_Instance* self, std::int32_t k, const MATH_Vector& position,
                        const MATH_Vector& fallback)
{
    // A failed search gives -1, and passing that on here returns the caller's own position
    // unchanged, with a diagnostic.
    if (k < 0 || k >= Count(self))
    {
        Diag_Hook("Invalid FreeZone Index Used", {static_cast<float>(k)});
        return position;
    }
    const float radius = GetAt(self, maf_ZoneRadius, k);
    switch (GetAt(self, mai_ZoneType, k))
    {
    case kZoneSphere:
    {
        const MATH_Vector centre = GetAt(self, mav_ZoneStart, k);
        return COL_Add(centre, FlatOut(COL_Sub(position, centre), fallback, radius));
    }
    case kZoneSegment:
    {
        const MATH_Vector closest = ClosestOnLine(self, k, position);
        const MATH_Vector out = COL_Add(closest, FlatOut(COL_Sub(position, closest), fallback, radius));
        // The height comes from the position passed in, not from the axis, so the answer is level
        // with the actor.
        return {out.x, out.y, position.z};
    }
    default:
        Diag_Hook("Zone Type NOT Supported. Returning the actor position");
        return position;
    }
}

// The zones' diagnostic lines: start, axis and border of every zone still counting.
void DrawDebug(const AI_Instance* self)
{
    const std::int32_t count = Count(self);
    if (count == 0 || Get(self, mi_ZoneDebug) == 0)
    {
        return;
    }
    const MATH_Vector actor = PositionOf(Get(self, mo_ZoneDebugActor));
    for (std::int32_t k = 0; k < count; ++k)
    {
        if (!Ages(GetAt(self, maf_ZoneLifetime, k)))
        {
            continue;
        }
        const MATH_Vector start = GetAt(self, mav_ZoneStart, k);
        const MATH_Vector axis = GetAt(self, mav_ZoneAxis, k);
        // The fixed fallback matters only when the actor has no horizontal offset from the zone;
        // being reversed, it then puts the border on the negative x side.
        const MATH_Vector border = BorderPoint(self, k, actor, MATH_Vector{1.0f, 0.0f, 0.0f});
        Diag_Hook("FreeZone", {start.x, start.y, start.z, axis.x, axis.y, axis.z, border.x, border.y, border.z});
    }
}
} // namespace

void fn_FreeZone_Insert(ObjRef manager, ObjRef source, ObjRef ignored, std::int32_t type, std::int32_t zoneId,
                        const MATH_Vector& start, float radius, const MATH_Vector& axis, float startDelay,
                        float lifetime, float leaveTime)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t count = Count(self);
    // The message does not end the call. With ten zones stored, a known id still has its entry
    // rewritten; only a new id, whose k would be 10, is turned away below.
    if (count >= kMaxZones)
    {
        Diag_Hook("AI Error: Too Many FreeZone, An ingeneer Must Scale up The Buffer");
    }
    const std::int32_t found = Find(self, zoneId);
    const std::int32_t k = found >= 0 ? found : count;
    // A new zone with the ten entries full has no room: refused, so the list never outgrows its arrays.
    if (k >= kMaxZones || !self)
    {
        return;
    }
    // Tested before the first write, so a refused lifetime leaves a zone already stored under this
    // id as it was.
    if (!Ages(lifetime))
    {
        Diag_Hook("Invalid FreeZone Insert. The Delay is negative, or equal to 0", {lifetime});
        return;
    }
    // For a known id this replaces all ten fields, so its delay, lifetime and leave time start
    // afresh from the values passed in.
    SetAt(self, mai_ZoneType, k, type);
    SetAt(self, mai_ZoneId, k, zoneId);
    SetAt(self, mav_ZoneStart, k, start);
    SetAt(self, maf_ZoneStartDelay, k, startDelay);
    SetAt(self, maf_ZoneLifetime, k, lifetime);
    SetAt(self, maf_ZoneLeaveTime, k, leaveTime);
    SetAt(self, maf_ZoneRadius, k, radius);
    SetAt(self, mao_ZoneSource, k, source);
    SetAt(self, mao_ZoneIgnored, k, ignored);
    SetAt(self, mav_ZoneAxis, k, axis);
    if (found < 0)
    {
        Set(self, mi_ZoneCount, count + 1);
    }
}

void fni_FreeZone_Find(ObjRef manager, std::int32_t* out, std::int32_t zoneId)
{
    Procedure frame(manager, kModel);
    *out = Find(frame.instance(), zoneId);
}

void fni_FreeZone_IsIn(ObjRef manager, std::int32_t* out, std::int32_t idFilter, ObjRef actor, float extraRadius,
                       std::int32_t countDelayed)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    *out = -1;
    const std::int32_t count = Count(self);
    for (std::int32_t k = 0; k < count; ++k)
    {
        // This pass covers the whole list before any position is tested: an actor ignored by one
        // stored zone gets -1 for all of them, whatever the filter.
        if (Designates(GetAt(self, mao_ZoneIgnored, k), actor))
        {
            return;
        }
    }
    const MATH_Vector position = PositionOf(actor);
    for (std::int32_t k = 0; k < count; ++k)
    {
        const bool active =
            (countDelayed != 0 && GetAt(self, maf_ZoneStartDelay, k) > 0.0f) || Ages(GetAt(self, maf_ZoneLifetime, k));
        // Where zones overlap, the first in list order wins, not the nearest. Since an expired
        // zone's place goes to the last entry, that order need not be the order of insertion.
        if (active && PassesFilter(GetAt(self, mai_ZoneId, k), idFilter) && Holds(self, k, position, extraRadius))
        {
            *out = k;
            return;
        }
    }
}

void fn_FreeZone_Clear(ObjRef manager, std::int32_t index)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (index == -1)
    {
        const std::int32_t count = Count(self);
        for (std::int32_t k = 0; k < count; ++k)
        {
            Reset(self, k);
        }
    }
    else
    {
        Reset(self, index);
    }
    Set(self, mi_ZoneCount, 0);
}

void fn_FreeZone_Reset(ObjRef manager, std::int32_t index)
{
    Procedure frame(manager, kModel);
    Reset(frame.instance(), index);
}

void fn_FreeZone_Copy(ObjRef manager, std::int32_t destination, std::int32_t source)
{
    Procedure frame(manager, kModel);
    Copy(frame.instance(), destination, source);
}

void fni_FreeZone_GetId(ObjRef manager, std::int32_t* out, std::int32_t index)
{
    Procedure frame(manager, kModel);
    *out = GetAt(frame.instance(), mai_ZoneId, index);
}

void fno_FreeZone_GetSource(ObjRef manager, ObjRef* out, std::int32_t index)
{
    Procedure frame(manager, kModel);
    *out = GetAt(frame.instance(), mao_ZoneSource, index);
}

void fnf_FreeZone_GetLeaveTime(ObjRef manager, float* out, std::int32_t index)
{
    Procedure frame(manager, kModel);
    *out = GetAt(frame.instance(), maf_ZoneLeaveTime, index);
}

void fnv_FreeZone_GetStart(ObjRef manager, MATH_Vector* out, std::int32_t index)
{
    Procedure frame(manager, kModel);
    *out = GetAt(frame.instance(), mav_ZoneStart, index);
}

void fn_FreeZone_SetStart(ObjRef manager, std::int32_t index, const MATH_Vector& start)
{
    Procedure frame(manager, kModel);
    // The axis is relative to the start, so this shifts a whole segment without turning or
    // stretching it; for a sphere it moves the centre.
    SetAt(frame.instance(), mav_ZoneStart, index, start);
}

void fn_FreeZone_SetLifetime(ObjRef manager, std::int32_t index, float lifetime)
{
    Procedure frame(manager, kModel);
    SetAt(frame.instance(), maf_ZoneLifetime, index, lifetime);
}

void fnv_FreeZone_GetClosestPoint(ObjRef manager, MATH_Vector* out, std::int32_t index, const MATH_Vector& point)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    // A sphere answers with its centre, not with a point on its surface;
    // fnv_FreeZone_GetBorderPoint gives one at the radius. An unknown type gives the zero vector
    // without a diagnostic.
    switch (GetAt(self, mai_ZoneType, index))
    {
    case kZoneSphere:
        *out = GetAt(self, mav_ZoneStart, index);
        return;
    case kZoneSegment:
        *out = ClosestOnLine(self, index, point);
        return;
    default:
        *out = MATH_Vector{};
        return;
    }
}

// The unnamed integer has no effect on the result. The position picks the side of the zone, and
// the fallback serves only when the position has no horizontal offset from it.
void fnv_FreeZone_GetBorderPoint(ObjRef manager, MATH_Vector* out, std::int32_t index, std::int32_t,
                                 const MATH_Vector& position, const MATH_Vector& fallback)
{
    Procedure frame(manager, kModel);
    *out = BorderPoint(frame.instance(), index, position, fallback);
}

void fn_FreeZones_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const float dt = AI_Time_GetFrameTime();
    // The count is read again on each pass because an expiry below shortens the list.
    for (std::int32_t k = 0; k < Count(self); ++k)
    {
        float lifetime = GetAt(self, maf_ZoneLifetime, k);
        if (!Ages(lifetime))
        {
            continue;
        }
        // Noted before the lifetime changes, so the removal test goes by what the zone was at the
        // start of the pass.
        const bool permanent = lifetime == kZonePermanent;
        float delay = GetAt(self, maf_ZoneStartDelay, k);
        float step = dt;
        if (delay > 0.0f)
        {
            delay -= dt;
            step = 0.0f;
        }
        // The part of the frame left over after the delay is charged to the lifetime. With a delay
        // of 0.1 and a frame of 0.25 the delay reaches -0.15, so a lifetime of 2 becomes 1.85 and
        // the delay is set to 0.
        if (delay < 0.0f)
        {
            if (!permanent)
            {
                lifetime += delay;
            }
            delay = 0.0f;
        }
        SetAt(self, maf_ZoneStartDelay, k, delay);
        // The step is zero in a frame that began with a delay, so the frame is not charged twice.
        // The leave time stops at zero and runs down for permanent zones too.
        if (step > 0.0f)
        {
            SetAt(self, maf_ZoneLeaveTime, k, std::max(GetAt(self, maf_ZoneLeaveTime, k) - step, 0.0f));
            if (!permanent)
            {
                lifetime -= step;
                // Ageing never turns a zone permanent.
                if (lifetime == kZonePermanent)
                {
                    lifetime = 0.0f;
                }
            }
        }
        SetAt(self, maf_ZoneLifetime, k, lifetime);
        if (!permanent && lifetime <= 0.0f)
        {
            // The last entry fills the hole, so the list stays packed. With five zones and k = 1
            // expiring, the count becomes 4, entry 4 is copied to 1 and entry 4 is blanked. When
            // the expired zone is itself the last, blanking it is enough.
            const std::int32_t last = Count(self) - 1;
            Set(self, mi_ZoneCount, last);
            if (k != last)
            {
                Copy(self, k, last);
            }
            Reset(self, last);
        }
    }
    DrawDebug(self);
}

} // namespace scripts::Enemies_FightManager
