/*
 * Reads and changes the size and centre of an object's zones, and answers whether a zone slot is
 * active and whether an object is still. The size and centre accessors resolve their id through
 * ZoneOf, which goes from the object's collision data to its zone set and yields null for a
 * missing zone or shape. The setters ask for an own zone and write straight into its shape, so the
 * getters see the change at once.
 */
#include "engine/collision/zones.h"

#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/intersect.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include <cmath>

namespace
{
constexpr float kRestDistance = 0.0001f;

const COL_ZoneSet* ZoneSetOf(const OBJ_GameObject* object)
{
    if (!object || !(object->identityFlags & OBJ_ID_ZONE_SETS) || !object->extended || !object->extended->collision)
    {
        return nullptr;
    }
    return object->extended->collision->zones;
}

// The zone of the id with a shape; with own set, only when its slot is one of the set's own zones.
COL_Zone* ZoneOf(const OBJ_GameObject* object, int id, bool own)
{
    const COL_ZoneSet* set = ZoneSetOf(object);
    COL_Zone* zone = COL_FindZone(set, id);
    if (!zone || !zone->shape)
    {
        return nullptr;
    }
    // The map is read only after COL_FindZone has returned a zone. A slot of 16 or more never
    // counts as own, which also keeps the shift in range.
    const std::uint8_t slot = set->definition->idMap[id];
    if (own && !(slot < 16 && (set->ownMask & (1u << slot))))
    {
        return nullptr;
    }
    return zone;
}

// The box zone's corners in file order (the first the maximum of a box of positive size).
MATH_Vector* Corners(COL_Zone* zone)
{
    return static_cast<MATH_Vector*>(zone->shape);
}
} // namespace

void COL_SetZoneSize(OBJ_GameObject* object, int id, const MATH_Vector* v)
{
    COL_Zone* zone = ZoneOf(object, id, true);
    if (!zone)
    {
        return;
    }
    if (zone->kind == COL_ZONE_SPHERE)
    {
        static_cast<COL_Sphere*>(zone->shape)->radius = v->x;
    }
    else if (zone->kind == COL_ZONE_BOX)
    {
        MATH_Vector* corners = Corners(zone);
        // Centre and half size are taken before either corner is written. Corners at 3 and 1 on an
        // axis with v = 4 give centre 2 and half 2, so they become 4 and 0.
        const MATH_Vector centre = COL_Mul(COL_Add(corners[0], corners[1]), 0.5f);
        const MATH_Vector half = COL_Mul(*v, 0.5f);
        corners[0] = COL_Add(centre, half);
        corners[1] = COL_Sub(centre, half);
    }
}

float COL_GetZoneSize(const OBJ_GameObject* object, int id)
{
    COL_Zone* zone = ZoneOf(object, id, false);
    if (!zone)
    {
        return 0.0f;
    }
    if (zone->kind == COL_ZONE_SPHERE)
    {
        return static_cast<const COL_Sphere*>(zone->shape)->radius;
    }
    if (zone->kind == COL_ZONE_BOX)
    {
        const MATH_Vector* corners = Corners(zone);
        const MATH_Vector extent = COL_Sub(corners[0], corners[1]);
        // A box answers with a full extent, a sphere with its radius: a cube of side 4 gives 4, a
        // sphere of the same width gives 2.
        return std::fmax(extent.x, std::fmax(extent.y, extent.z));
    }
    return 0.0f;
}

void COL_GetZoneCentre(const OBJ_GameObject* object, int id, MATH_Vector* out)
{
    COL_Zone* zone = ZoneOf(object, id, false);
    if (!zone || (zone->kind != COL_ZONE_SPHERE && zone->kind != COL_ZONE_BOX))
    {
        return;
    }
    const MATH_Vector local = zone->kind == COL_ZONE_SPHERE
                                  ? static_cast<const COL_Sphere*>(zone->shape)->centre
                                  : COL_Mul(COL_Add(Corners(zone)[0], Corners(zone)[1]), 0.5f);
    MATH_TransformPoint(out, &object->matrices[0], &local);
}

// The point is stored in the zone's local space, while COL_GetZoneCentre answers through the
// object's matrix, so writing back a value read there moves the zone unless that matrix leaves the
// point unchanged.
void COL_SetZoneCentre(OBJ_GameObject* object, int id, const MATH_Vector* point)
{
    COL_Zone* zone = ZoneOf(object, id, true);
    if (!zone)
    {
        return;
    }
    if (zone->kind == COL_ZONE_SPHERE)
    {
        static_cast<COL_Sphere*>(zone->shape)->centre = *point;
    }
    else if (zone->kind == COL_ZONE_BOX)
    {
        MATH_Vector* corners = Corners(zone);
        const MATH_Vector shift = COL_Sub(*point, COL_Mul(COL_Add(corners[0], corners[1]), 0.5f));
        corners[0] = COL_Add(corners[0], shift);
        corners[1] = COL_Add(corners[1], shift);
    }
}

std::uint32_t COL_IsZoneActive(const COL_ZoneSet* set, int index)
{
    if (!set || index < 0 || index >= set->slotCount || !set->slots || !set->slots[index] ||
        !(set->slots[index]->flags & COL_ZF_ENABLED))
    {
        return 0;
    }
    const std::uint8_t* map = set->definition ? set->definition->idMap : nullptr;
    if (!map)
    {
        return 0;
    }
    for (int id = 0; id < COL_ZONE_IDS; ++id)
    {
        if (map[id] == index)
        {
            // The first id that maps to the slot decides, even if a later id maps to it as well.
            // The answer is the mask bit itself, not 1: id 5 gives 0x20.
            return set->zoneMask & (1u << id);
        }
    }
    return 0;
}

bool COL_IsAtRest(const OBJ_GameObject* object)
{
    const COL_ZoneSet* set = ZoneSetOf(object);
    if (!set)
    {
        return true;
    }
    if (set->previous)
    {
        const MATH_Vector moved = COL_Sub(COL_Translation(*set->previous), COL_Translation(object->matrices[0]));
        // The axes are tested one by one, so a move of 0.00009 on all three still counts as rest.
        // Without a previous matrix only the spin decides.
        if (std::fabs(moved.x) > kRestDistance || std::fabs(moved.y) > kRestDistance ||
            std::fabs(moved.z) > kRestDistance)
        {
            return false;
        }
    }
    const DYN_DynamicsData* record = DYN_RecordOf(object);
    const DYN_RotationRecord* body = record ? record->rotation : nullptr;
    return !body || (body->angular.x == 0.0f && body->angular.y == 0.0f && body->angular.z == 0.0f);
}
