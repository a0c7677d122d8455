/*
 * Reads and changes the collision zones of a game object, the masks and bytes of its zone set, and
 * the element mask of its collision geometry. Each native first resolves the object to a zone set,
 * a geometry or a single zone, and does its work only if that succeeds. Zone sets are reached in
 * two ways: Linked goes straight to the lookup, while Declared first requires the object's
 * identity bits. Natives that take a zone id mostly go through ZoneOf, which builds on Declared.
 * The table at the end binds the natives to their ids.
 */
#include "engine/ai/natives/aicolzones.h"

#include "engine/ai/natives/aicolframe.h"
#include "engine/collision/colpass.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "engine/collision/zones.h"
#include "engine/world/gameobject.h"

namespace
{
constexpr std::uint8_t kZoneFlag10 = 0x10;

// Clearing comes first, so a bit present in both arguments ends up set: old 0x0F with set 0x01 and
// clear 0x03 gives 0x0D. The result is 32 bits wide and the caller narrows it to its field.
std::uint32_t Changed(std::uint32_t old, std::int32_t set, std::int32_t clear)
{
    return (old & ~static_cast<std::uint32_t>(clear)) | static_cast<std::uint32_t>(set);
}

// The zone set when every link from the object to it is there.
COL_ZoneSet* Linked(const OBJ_GameObject* object)
{
    // Does not look at identityFlags, so a zone set can be found here for an object that Declared
    // turns away. Swapping one helper for the other changes which objects a native works on.
    return COL_GetZoneSet(object);
}

// The zone set of an object that says it has one (identity 0x200 or 0x400).
COL_ZoneSet* Declared(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_ZONE_SETS) ? COL_GetZoneSet(object) : nullptr;
}

// The same gate as Declared, with the identity bit for a collision map.
COL_CollisionSet* Geometry(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_COLLISION_MAP) ? COL_GetCollisionSet(object) : nullptr;
}

// The zone of the id when the id maps to an index below the zone count.
COL_Zone* ZoneOf(const OBJ_GameObject* object, std::int32_t id)
{
    // The result of Declared is passed on unchecked, so COL_FindZone has to accept a null set.
    return COL_FindZone(Declared(object), id);
}

const COL_AxisBox* BoxOf(const OBJ_GameObject* object, std::int32_t id)
{
    const COL_Zone* zone = ZoneOf(object, id);
    // The kind must be tested before the cast, as shape may be read as a COL_AxisBox only for a
    // box zone.
    return zone && zone->kind == COL_ZONE_BOX ? static_cast<const COL_AxisBox*>(zone->shape) : nullptr;
}

// Fixes the direction at compile time, so the table can offer setting and clearing as two natives
// that take just the object and the id.
template <bool Set> void ChangeFlag10(OBJ_GameObject* object, std::int32_t id)
{
    AI_Col_ChangeZoneFlag10(object, id, Set);
}

MATH_Vector WorldCenter(OBJ_GameObject* object, std::int32_t id)
{
    MATH_Vector v{};
    AI_Col_GetZoneWorldCenter(object, id, &v);
    return v;
}

MATH_Vector BoxMin(OBJ_GameObject* object, std::int32_t id)
{
    MATH_Vector v{};
    AI_Col_GetZoneBoxMin(object, id, &v);
    return v;
}

MATH_Vector BoxMax(OBJ_GameObject* object, std::int32_t id)
{
    MATH_Vector v{};
    AI_Col_GetZoneBoxMax(object, id, &v);
    return v;
}
} // namespace

void AI_Col_ChangeZoneMaskA(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (COL_ZoneSet* zones = Linked(object))
    {
        // The cast drops bits above the low 16: old 0x00F0 with set 0x10001 and clear 0x00F0
        // stores 0x0001.
        zones->zoneMask = static_cast<std::uint16_t>(Changed(zones->zoneMask, set, clear));
    }
}

// Reads through Declared while the change above writes through Linked, so an object without the
// identity bits reports 0 whatever its mask holds.
std::int32_t AI_Col_GetZoneMaskA(OBJ_GameObject* object)
{
    const COL_ZoneSet* zones = Declared(object);
    return zones ? zones->zoneMask : 0;
}

void AI_Col_ChangeZoneMaskB(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (COL_ZoneSet* zones = Linked(object))
    {
        zones->materialMask = static_cast<std::uint16_t>(Changed(zones->materialMask, set, clear));
    }
}

// Replaces the whole mask, where AI_Col_ChangeZoneMaskB keeps the bits named in neither argument.
void AI_Col_SetZoneMaskB(OBJ_GameObject* object, std::int32_t value)
{
    if (COL_ZoneSet* zones = Linked(object))
    {
        zones->materialMask = static_cast<std::uint16_t>(value);
    }
}

std::int32_t AI_Col_GetZoneMaskB(OBJ_GameObject* object)
{
    const COL_ZoneSet* zones = Linked(object);
    return zones ? zones->materialMask : 0;
}

void AI_Col_ChangeGeometryFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (COL_CollisionSet* geometry = Geometry(object))
    {
        // This mask is one byte wide, so bits of set above 0xFF are lost.
        geometry->activeMask = static_cast<std::uint8_t>(Changed(geometry->activeMask, set, clear));
    }
}

std::int32_t AI_Col_GetGeometryFlags(OBJ_GameObject* object)
{
    const COL_CollisionSet* geometry = Geometry(object);
    return geometry ? geometry->activeMask : 0;
}

std::int32_t AI_Col_GetFirstElementByte(OBJ_GameObject* object)
{
    const COL_CollisionSet* geometry = Geometry(object);
    // The order matters: the count and the array pointer must be checked before element 0 is read,
    // and that entry may itself be null.
    if (!geometry || geometry->count == 0 || !geometry->elements || !geometry->elements[0])
    {
        return 0;
    }
    return geometry->elements[0]->flags;
}

void AI_Col_SetZoneMatrixPosition(OBJ_GameObject* object, MATH_Vector position)
{
    COL_ZoneSet* zones = Linked(object);
    if (!zones || !zones->previous)
    {
        return;
    }
    // Only the three translation components are overwritten; the rest of the matrix keeps its
    // values.
    float* t = zones->previous->m[3];
    t[0] = position.x;
    t[1] = position.y;
    t[2] = position.z;
    // The parity is shared by the whole collision pass, not held per object, and it is reset only
    // when a position was really written.
    COL_PassParity = 0;
}

// Looks the zone up through Linked, so it can answer 1 for an object on which the ZoneOf natives
// find nothing.
std::int32_t AI_Col_HasZone(OBJ_GameObject* object, std::int32_t id)
{
    return COL_FindZone(Linked(object), id) ? 1 : 0;
}

void AI_Col_SetZoneSize(OBJ_GameObject* object, std::int32_t id, MATH_Vector size)
{
    // ZoneOf serves only as a guard here; COL_SetZoneSize takes the object and the id again, not
    // the zone found.
    if (ZoneOf(object, id))
    {
        COL_SetZoneSize(object, id, &size);
    }
}

void AI_Col_SetZoneCenter(OBJ_GameObject* object, std::int32_t id, MATH_Vector centre)
{
    if (ZoneOf(object, id))
    {
        COL_SetZoneCentre(object, id, &centre);
    }
}

float AI_Col_GetZoneSize(OBJ_GameObject* object, std::int32_t id)
{
    return ZoneOf(object, id) ? COL_GetZoneSize(object, id) : 0.0f;
}

void AI_Col_GetZoneWorldCenter(OBJ_GameObject* object, std::int32_t id, MATH_Vector* out)
{
    *out = MATH_Vector{};
    // The output is already zero at this point, so a missing zone yields the null vector.
    if (ZoneOf(object, id))
    {
        COL_GetZoneCentre(object, id, out);
    }
}

std::int32_t AI_Col_GetZoneShape(OBJ_GameObject* object, std::int32_t id)
{
    const COL_Zone* zone = ZoneOf(object, id);
    return zone ? zone->kind : 0;
}

void AI_Col_GetZoneBoxMin(OBJ_GameObject* object, std::int32_t id, MATH_Vector* out)
{
    // Box zones keep the maximum corner first.
    const COL_AxisBox* box = BoxOf(object, id);
    *out = box ? box->max : MATH_Vector{};
}

// Takes the field named min, the other half of the swap in AI_Col_GetZoneBoxMin. A zone holding
// (4, 4, 4) in min and (1, 1, 1) in max reports 1 as its minimum and 4 as its maximum, so the two
// getters must change together.
void AI_Col_GetZoneBoxMax(OBJ_GameObject* object, std::int32_t id, MATH_Vector* out)
{
    const COL_AxisBox* box = BoxOf(object, id);
    *out = box ? box->min : MATH_Vector{};
}

std::int32_t AI_Col_GetZoneUserByte(OBJ_GameObject* object, std::int32_t id)
{
    // Ids above 15 are answered before the lookup, which keeps their 0 apart from the -1 of an
    // unmapped id: with a zone set, id 16 gives 0 and an unmapped id 3 gives -1.
    if (!Declared(object) || id > 15)
    {
        return 0;
    }
    const COL_Zone* zone = ZoneOf(object, id);
    return zone ? zone->user : -1;
}

void AI_Col_SetZoneUserByte(OBJ_GameObject* object, std::int32_t id, std::int32_t value)
{
    if (COL_Zone* zone = ZoneOf(object, id))
    {
        // Keeps the low 8 bits, so 300 is stored as 44 and -1 as 255.
        zone->user = static_cast<std::uint8_t>(value);
    }
}

void AI_Col_ChangeZoneFlag10(OBJ_GameObject* object, std::int32_t id, bool set)
{
    if (COL_Zone* zone = ZoneOf(object, id))
    {
        // Touches just the one bit: 0x03 becomes 0x13 when set, and 0x13 becomes 0x03 when
        // cleared.
        zone->flags = static_cast<std::uint8_t>(set ? zone->flags | kZoneFlag10 : zone->flags & ~kZoneFlag10);
    }
}

void AI_Col_SetZoneSetBytes(OBJ_GameObject* object, std::int32_t a, std::int32_t b)
{
    if (COL_ZoneSet* zones = Declared(object))
    {
        zones->bytes[1] = static_cast<std::uint8_t>(a);
        zones->bytes[0] = static_cast<std::uint8_t>(b);
    }
}

void AI_Col_SetZoneSetSwitch(OBJ_GameObject* object, std::int32_t value)
{
    if (COL_ZoneSet* zones = Declared(object))
    {
        // Reduced to 0 or 1 by comparison instead of a cast, so 256 counts as on although its low
        // byte is 0.
        zones->loaded = value != 0 ? 1 : 0;
    }
}

std::int32_t AI_Col_GetZoneSetByte7(OBJ_GameObject* object)
{
    const COL_ZoneSet* zones = Linked(object);
    return zones ? zones->value : 0;
}

void AI_Col_SetZoneSetByte7(OBJ_GameObject* object, std::int32_t value)
{
    if (COL_ZoneSet* zones = Linked(object))
    {
        zones->value = static_cast<std::uint8_t>(value);
    }
}

// The wrappers stand in for the functions with an out parameter, and the flag natives appear as
// two instances of one template.
const AI_NativeRow AI_ColZoneRows[] = {
    {11300, AI_Col_Native<AI_Col_ChangeZoneMaskA>},
    {11301, AI_Col_Native<AI_Col_GetZoneMaskA>},
    {11021, AI_Col_Native<AI_Col_ChangeZoneMaskB>},
    {11047, AI_Col_Native<AI_Col_SetZoneMaskB>},
    {11046, AI_Col_Native<AI_Col_GetZoneMaskB>},
    {11302, AI_Col_Native<AI_Col_ChangeGeometryFlags>},
    {11303, AI_Col_Native<AI_Col_GetGeometryFlags>},
    {11190, AI_Col_Native<AI_Col_GetFirstElementByte>},
    {11115, AI_Col_Native<AI_Col_SetZoneMatrixPosition>},
    {11160, AI_Col_Native<AI_Col_HasZone>},
    {11151, AI_Col_Native<AI_Col_SetZoneSize>},
    {11150, AI_Col_Native<AI_Col_SetZoneCenter>},
    {11153, AI_Col_Native<AI_Col_GetZoneSize>},
    {11157, AI_Col_Native<WorldCenter>},
    {11154, AI_Col_Native<AI_Col_GetZoneShape>},
    {11156, AI_Col_Native<BoxMin>},
    {11155, AI_Col_Native<BoxMax>},
    {11152, AI_Col_Native<AI_Col_GetZoneUserByte>},
    {11183, AI_Col_Native<AI_Col_SetZoneUserByte>},
    {11158, AI_Col_Native<ChangeFlag10<true>>},
    {11159, AI_Col_Native<ChangeFlag10<false>>},
    {11304, AI_Col_Native<AI_Col_SetZoneSetBytes>},
    {11305, AI_Col_Native<AI_Col_SetZoneSetSwitch>},
    {11025, AI_Col_Native<AI_Col_GetZoneSetByte7>},
    {11026, AI_Col_Native<AI_Col_SetZoneSetByte7>},
};
const std::size_t AI_ColZoneRowCount = std::size(AI_ColZoneRows);
