// The manager's searches over its typed list: the nearest object by filters, the throw target, the
// containers a segment breaks and the grid cells under the objects of a type.
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/ailistobj.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/base/vec3.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_breakablecontainer.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"

#include "engine/collision/colvec.h"

#include <cmath>

namespace scripts::IO_Manager
{
namespace
{
constexpr std::int32_t kWeaponInside = 2;
constexpr std::int32_t kThrowCone = 1;
// Cosine of 60 degrees, so the throw cone opens 60 degrees to each side of the direction.
constexpr float kThrowConeCosine = 0.5f;
// Starting value for the search of the lowest order; a target whose order exceeds it can't be
// chosen in the cone mode.
constexpr std::int32_t kFirstOrder = 99999;
// Scales the squared bounding radius, so the reach in plain distance is about 1.095 radii (the
// root of 1.2), not 1.2.
constexpr float kBreakReach = 1.2f;
constexpr std::int32_t kGridBlocked = 32;

// Whether the candidate at the point passes the selected filters.
bool Passes(std::int32_t options, const MATH_Vector& at, const MATH_Vector& position, const MATH_Vector& sight,
            float maxDistance, float minCosine, float lowest, float highest)
{
    // Each filter applies only when its option bit is set, and a point must pass all the selected
    // ones.
    if (options & kFindHeight)
    {
        // Only reports. The test below still decides: a reversed range rejects every point, and
        // equal bounds admit just that one height.
        if (!(lowest < highest))
        {
            Diag_Hook("Invalid Z Axis Min / Max. The Min is smaller than the Max");
        }
        if (!(lowest <= at.z && at.z <= highest))
        {
            return false;
        }
    }
    if (options & kFindDistance)
    {
        if (!(maxDistance > 0.0f))
        {
            Diag_Hook("No Max Length to use");
        }
        const MATH_Vector d = COL_Sub(at, position);
        // Written as a negated comparison so that a NaN distance is rejected as well; the height
        // and cone tests take the same form.
        if (!(MATH_Vec3Length(&d) <= maxDistance))
        {
            return false;
        }
    }
    if (options & kFindCone)
    {
        if (MATH_Vec3IsZero(&sight))
        {
            Diag_Hook("Invalid Sight");
        }
        if (MATH_Vec3IsZero(&position))
        {
            Diag_Hook("Invalid Position");
        }
        MATH_Vector to = COL_Sub(at, position);
        MATH_Vec3Normalize(&to);
        // Only the direction to the point is normalized here, so sight must come in at unit length
        // for the dot product to be a cosine. A minCosine of 0.5 then admits points up to 60
        // degrees off.
        if (!(MATH_Vec3Dot(&sight, &to) >= minCosine))
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Works in two stages: the typed entries that pass the filters are collected, then
// AI_List_FindNearest picks among them. Without any option bits every listed object is a
// candidate; with no candidate the result is kNoObject.
void fn_FindNearestIO(ObjRef manager, ObjRef* out, std::int32_t options, std::int32_t type, const MATH_Vector& position,
                      const MATH_Vector& sight, float maxDistance, float minCosine, float lowest, float highest)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t count = TypedCount(self);
    // An AI array: the nearest search reads its dimension word before the elements.
    std::uint32_t array[1 + kNearestCandidates] = {kNearestCandidates};
    std::uint32_t* collected = array + 1;
    std::int32_t found = 0;
    // Collecting stops once the array is full, so entries later in the list aren't considered
    // after kNearestCandidates have passed.
    for (std::int32_t i = 0; i < count && found < kNearestCandidates; ++i)
    {
        const ObjRef object = RefOf(ObjectOf(GetAt(self, mo_TypedIO, i)));
        const std::int32_t entryType = GetAt(self, mi_TypedIO_Type, i);
        if (object == kNoObject || ((options & kFindType) && entryType != type))
        {
            continue;
        }
        // The entry type is tested first because kContentKind is an offset into the container's
        // own variables and means nothing in another model's instance.
        if ((options & kFindWeaponContainer) &&
            (entryType != objects::kTypeContainer || Get(InstanceOf(object), kContentKind) != kWeaponInside))
        {
            continue;
        }
        MATH_Vector at = PositionOf(object);
        // A weapon is filtered by its blade point closest to the position instead of its own
        // position. That point serves the filters only: the nearest search below receives just the
        // object.
        if (entryType == objects::kTypeWeapon)
        {
            Weapon::fnv_GetClosestBladePoint(object, &at, position);
        }
        if (Passes(options, at, position, sight, maxDistance, minCosine, lowest, highest))
        {
            collected[found++] = object;
        }
    }
    // The range check also covers an empty collection, where no index is valid.
    const std::int32_t nearest = AI_List_FindNearest(collected, found, &position);
    *out = nearest >= 0 && nearest < found ? collected[nearest] : kNoObject;
}

void fn_FindThrowTarget(ObjRef manager, ObjRef* out, const MATH_Vector& position, const MATH_Vector& direction,
                        ObjRef excluded, std::int32_t options)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t count = TypedCount(self);
    *out = kNoObject;
    std::int32_t lowest = kFirstOrder;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef object = GetAt(self, mo_TypedIO, i);
        if (GetAt(self, mi_TypedIO_Type, i) != objects::kTypeThrowTarget || object == kNoObject ||
            Designates(object, excluded))
        {
            continue;
        }
        // Without the cone option direction and order play no part, and each eligible target
        // replaces the one before, so the last in the list is returned.
        if (!(options & kThrowCone))
        {
            *out = object;
            continue;
        }
        MATH_Vector to = COL_Sub(PositionOf(object), position);
        // Height is dropped so that a target above or below isn't ruled out by its elevation. The
        // direction isn't normalized here; it must be a unit vector for the comparison to mean 60
        // degrees.
        to.z = 0.0f;
        MATH_Vec3Normalize(&to);
        if (MATH_Vec3Dot(&to, &direction) < kThrowConeCosine)
        {
            continue;
        }
        std::int32_t order = 0;
        Enemies::fni_GetUsed(object, &order);
        // The lowest order wins and a tie goes to the later entry: orders 2, 1, 1 select the third
        // target.
        if (order <= lowest)
        {
            lowest = order;
            *out = object;
        }
    }
}

// Breaks each listed container whose position lies close enough to the segment, measured from the
// nearest point of the segment and scaled by the container's size.
void fn_BreakIOsAlongSegment(ObjRef manager, const MATH_Vector& start, const MATH_Vector& end)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t count = TypedCount(self);
    const MATH_Vector segment = COL_Sub(end, start);
    const float lengthSq = MATH_Vec3LengthSq(&segment);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef object = GetAt(self, mo_TypedIO, i);
        if (GetAt(self, mi_TypedIO_Type, i) != objects::kTypeContainer || object == kNoObject)
        {
            continue;
        }
        const MATH_Vector at = PositionOf(object);
        const MATH_Vector fromStart = COL_Sub(at, start);
        // Projects the container onto the segment as a fraction of its length. From (0,0,0) to
        // (10,0,0) with a container at (4,3,0), t is 40 / 100 = 0.4, the nearest point is (4,0,0)
        // and the squared distance 9. A zero-length segment gives t = 0 and tests the start point
        // alone.
        float t = lengthSq > 0.0f ? MATH_Vec3Dot(&fromStart, &segment) / lengthSq : 0.0f;
        // Clamped so that a container beyond either end is measured from that end and not from the
        // endless line.
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        const MATH_Vector nearest = {start.x + t * segment.x, start.y + t * segment.y, start.z + t * segment.z};
        const float radiusSq = AI_Obj_GetBoundingRadiusSq(ObjectOf(object));
        if (MATH_Vec3DistanceSq(&nearest, &at) < kBreakReach * radiusSq)
        {
            IO_BreakableContainer::fn_BreakBySweep(object);
        }
    }
}

void fn_SetTypedIOGridCells(ObjRef manager, std::int32_t type, std::int32_t blocked)
{
    if (AI_Grid_GetCount() <= 0)
    {
        return;
    }
    std::int32_t count = 0;
    fn_GetTypedIOCount(manager, &count, type);
    // The count and fn_GetTypedIO select by the same type, so each n below the count names an
    // entry.
    for (std::int32_t n = 0; n < count; ++n)
    {
        ObjRef object = kNoObject;
        fn_GetTypedIO(manager, &object, type, n);
        const MATH_Vector position = PositionOf(object);
        MATH_Vector cell{};
        AI_Grid_SnapToCell(&position, &cell);
        if (AI_Grid_GetCellAtPoint(&cell) >= 0)
        {
            // The argument is a plain switch: any nonzero value writes kGridBlocked and zero
            // writes 0. Points that snap to no cell have been skipped.
            AI_Grid_SetCellAtPoint(&cell, blocked ? kGridBlocked : 0);
        }
    }
}

} // namespace scripts::IO_Manager
