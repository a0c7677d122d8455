/*
 * Creates, copies, resets and frees the separately allocated parts that hang off a game object,
 * and readies its collision data after loading. Most parts start as zeroed blocks, so null
 * pointers and zero counts mean "not there yet", and the creation functions for collision parts
 * leave an existing part alone. Zone definitions and collision elements are shared between objects
 * through use counts, which preparation and copying raise, while a zone set's own zones are copied
 * in depth. Identity flags say which collision parts an object uses, and they are cleared when the
 * data behind them turns out to be missing or unusable.
 */
#include "engine/world/objparts.h"

#include "engine/base/vec3.h"
#include "engine/collision/colcells.h"
#include "engine/collision/colelement.h"
#include "engine/collision/collision.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/broadphase.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <bit>
#include <cstring>

namespace
{
// Any kind other than box or sphere is sized as a cylinder, so a new zone kind needs its own case
// here before CopyShape can copy it.
std::size_t ZoneShapeSize(std::uint8_t kind)
{
    return kind == COL_ZONE_BOX      ? sizeof(COL_AxisBox)
           : kind == COL_ZONE_SPHERE ? sizeof(COL_Sphere)
                                     : sizeof(COL_Cylinder);
}

// The copy has its own block, so two zone sets never free the same shape.
void* CopyShape(const COL_Zone& zone)
{
    if (!zone.shape)
    {
        return nullptr;
    }
    void* shape = MEM_GetDefaultAllocator()->MallocOrThrow(ZoneShapeSize(zone.kind));
    std::memcpy(shape, zone.shape, ZoneShapeSize(zone.kind));
    return shape;
}

// Gives up one use and frees the definition when none is left. A count of 2 drops to 1 and the
// definition stays; a count of 1 drops to 0 and it is freed; a count already at 0 is not lowered,
// which would wrap or go negative, and the definition is freed at once.
void ReleaseDefinition(COL_ZoneDefinition* definition)
{
    if (!definition || (definition->useCount > 0 && --definition->useCount > 0))
    {
        return;
    }
    COL_FreeZoneDefinition(definition);
}

// Each slot's index becomes its zone; false when an index is not below the count of the array it
// indexes (the set's own zones or the definition's).
bool ResolveZoneSlots(COL_ZoneSet* set)
{
    // The old pointer array is dropped first, so the function can run again after the indexes or
    // zones change.
    MEM_Free(set->slots);
    set->slots = static_cast<COL_Zone**>(OBJ_AllocZeroed(sizeof(COL_Zone*) * (set->slotCount ? set->slotCount : 1)));
    for (std::uint8_t i = 0; i < set->slotCount; ++i)
    {
        const std::uint8_t index = set->slotIndices[i];
        // ownMask describes only the first 16 slots; later slots always take the definition's
        // zones. With ownMask 0x2 and the indexes {0, 0}, slot 0 points to the definition's zone 0
        // and slot 1 to the set's own zone 0.
        const bool own = i < 16 && (set->ownMask & (1u << i));
        const std::uint8_t limit = own ? set->ownCount : set->definition->zoneCount;
        if (index >= limit)
        {
            // The array stays allocated and partly filled here, so the caller has to drop it or
            // stop using the zones.
            return false;
        }
        set->slots[i] = own ? &set->own[index] : &set->definition->zones[index];
    }
    return true;
}

// Checks the set against its definition, rebuilds the slot table if they disagree, and turns
// indexes into pointers. Each failure clears OBJ_ID_ZONE_SETS, so the object goes on without
// zones.
void PrepareZoneSet(OBJ_GameObject* object, COL_ZoneSet* set)
{
    COL_ZoneDefinition* definition = set ? set->definition : nullptr;
    if (!definition || definition->zoneCount > COL_ZONE_IDS)
    {
        object->identityFlags &= ~OBJ_ID_ZONE_SETS;
        return;
    }
    *set->previous = object->matrices[0];
    // A slot table that does not match the definition is replaced by a one-to-one one, and the
    // set's own zones are lost with it. For a definition of 3 zones and a set of 2 slots, the
    // indexes become 0, 1, 2 and ownMask becomes 0, so all slots use the definition.
    if (definition->zoneCount != set->slotCount || !set->slotIndices)
    {
        COL_FreeZones(set->own, set->ownCount);
        set->own = nullptr;
        set->ownCount = 0;
        set->slotCount = set->definitionSlots = definition->zoneCount;
        MEM_Free(set->slotIndices);
        set->slotIndices =
            static_cast<std::uint8_t*>(OBJ_AllocZeroed(definition->zoneCount ? definition->zoneCount : 1));
        for (std::uint8_t i = 0; i < set->slotCount; ++i)
        {
            set->slotIndices[i] = i;
        }
        set->ownMask = 0;
    }
    if (!ResolveZoneSlots(set))
    {
        object->identityFlags &= ~OBJ_ID_ZONE_SETS;
        return;
    }
    // Counted only once the slots are resolved; OBJ_FreeZoneSet gives this use back.
    ++definition->useCount;
}

void PrepareCollisionSet(OBJ_GameObject* object, COL_CollisionSet* set, bool speedMode)
{
    // An object flagged for collision but without elements gets a map holding one mesh element
    // with no data, rather than losing its flag.
    if (!set || set->count == 0)
    {
        OBJ_CreateCollisionMap(object);
        COL_AddElement(object, COL_KIND_MESH, nullptr, nullptr);
        return;
    }
    // All entries are checked before any count is raised, so a set refused for a null element has
    // not touched the counts of the elements before it.
    for (std::uint8_t i = 0; i < set->count; ++i)
    {
        if (!set->elements[i])
        {
            object->identityFlags &= ~OBJ_ID_COLLISION_MAP;
            OBJ_FreeCollisionMap(object->extended->collision);
            return;
        }
    }
    for (std::uint8_t i = 0; i < set->count; ++i)
    {
        COL_Element* element = set->elements[i];
        // The table is counted once per element, not once per object: three objects sharing a
        // fresh element give it a useCount of 3 but add only 1 to its table.
        if (element->useCount == 0 && element->table)
        {
            ++element->table->useCount;
        }
        ++element->useCount;
        if (element->kind == COL_KIND_MESH)
        {
            // Speed mode leaves out the face adjacency; the mesh cells are built in both modes.
            if (!speedMode)
            {
                COL_BuildFaceAdjacency(element);
            }
            COL_BuildMeshCells(element);
        }
    }
}
} // namespace

// The result is used without a null check throughout, relying on MallocOrThrow not to return one.
void* OBJ_AllocZeroed(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memset(block, 0, size);
    return block;
}

OBJ_CollisionRecord* OBJ_EnsureCollisionRecord(OBJ_GameObject* object)
{
    OBJ_EnsureExtendedData(object);
    if (!object->extended->collision)
    {
        object->extended->collision = static_cast<OBJ_CollisionRecord*>(OBJ_AllocZeroed(sizeof(OBJ_CollisionRecord)));
    }
    return object->extended->collision;
}

// An existing list is kept together with its entries.
void OBJ_CreatePairList(OBJ_GameObject* object)
{
    OBJ_CollisionRecord* record = OBJ_EnsureCollisionRecord(object);
    if (record->pairs)
    {
        return;
    }
    record->pairs = static_cast<OBJ_PairList*>(OBJ_AllocZeroed(sizeof(OBJ_PairList)));
    record->pairs->items = static_cast<OBJ_GameObject**>(OBJ_AllocZeroed(sizeof(OBJ_GameObject*) * OBJ_PAIR_LIST_ROOM));
}

void OBJ_FreePairList(OBJ_CollisionRecord* record)
{
    if (record->pairs)
    {
        MEM_Free(record->pairs->items);
        MEM_Free(record->pairs);
        record->pairs = nullptr;
    }
}

void OBJ_CreateZoneSet(OBJ_GameObject* object)
{
    OBJ_CollisionRecord* record = OBJ_EnsureCollisionRecord(object);
    if (!record->zones)
    {
        record->zones = COL_CreateZoneSet();
    }
}

// The source must already have a zone set. The target's index and zone arrays are overwritten
// without being freed, so the target should not hold any yet. The definition is shared, while the
// indexes, own zones and their shapes are duplicated.
void OBJ_CopyZoneSet(OBJ_GameObject* object, const OBJ_GameObject* source)
{
    const COL_ZoneSet* from = source->extended->collision->zones;
    OBJ_CreateZoneSet(object);
    COL_ZoneSet* to = object->extended->collision->zones;
    to->definition = from->definition;
    to->slotCount = from->slotCount;
    to->definitionSlots = from->definitionSlots;
    to->value = from->value;
    to->ownMask = from->ownMask;
    to->zoneMask = from->zoneMask;
    to->materialMask = from->materialMask;
    to->contactState = from->contactState;
    to->bytes[0] = from->bytes[0];
    to->bytes[1] = from->bytes[1];
    to->loaded = from->loaded;
    if (from->slotIndices)
    {
        to->slotIndices = static_cast<std::uint8_t*>(OBJ_AllocZeroed(from->slotCount ? from->slotCount : 1));
        std::memcpy(to->slotIndices, from->slotIndices, from->slotCount);
    }
    if (from->own && from->ownCount)
    {
        to->own = static_cast<COL_Zone*>(OBJ_AllocZeroed(sizeof(COL_Zone) * from->ownCount));
        to->ownCount = from->ownCount;
        for (std::uint8_t i = 0; i < from->ownCount; ++i)
        {
            to->own[i] = from->own[i];
            // The assignment above copied the source's shape pointer; it is replaced here so that
            // both sets do not own one block.
            to->own[i].shape = CopyShape(from->own[i]);
        }
    }
    // The copy's slots name its own zones where the source's name the source's.
    if (from->slots && to->slotIndices && to->definition && !ResolveZoneSlots(to))
    {
        // A failed resolve leaves a partly filled array, so the copy ends up with no slots instead
        // of some null ones.
        MEM_Free(to->slots);
        to->slots = nullptr;
    }
    // The copy is one more user of the shared definition, matching the release in OBJ_FreeZoneSet.
    if (to->definition)
    {
        ++to->definition->useCount;
    }
}

void OBJ_FreeZoneSet(OBJ_CollisionRecord* record)
{
    COL_ZoneSet* set = record->zones;
    if (!set)
    {
        return;
    }
    // The definition is released first, because the pointer to it is read from the set that the
    // next call frees.
    ReleaseDefinition(set->definition);
    COL_FreeZoneSet(set);
    record->zones = nullptr;
}

void OBJ_CreateCollisionMap(OBJ_GameObject* object)
{
    OBJ_CollisionRecord* record = OBJ_EnsureCollisionRecord(object);
    if (!record->map)
    {
        record->map = COL_CreateCollisionSet();
    }
}

// The pointer array is new but the elements are shared, each gaining one use per copy. Their
// tables are not counted again, since a table is counted per element. Null entries are carried
// over as they are.
void OBJ_CopyCollisionMap(OBJ_GameObject* object, const OBJ_GameObject* source)
{
    const COL_CollisionSet* from = source->extended->collision->map;
    OBJ_CreateCollisionMap(object);
    COL_CollisionSet* to = object->extended->collision->map;
    to->activeMask = from->activeMask;
    to->bytes[0] = from->bytes[0];
    to->bytes[1] = from->bytes[1];
    to->count = from->count;
    if (from->count)
    {
        to->elements = static_cast<COL_Element**>(OBJ_AllocZeroed(sizeof(COL_Element*) * from->count));
        for (std::uint8_t i = 0; i < from->count; ++i)
        {
            to->elements[i] = from->elements[i];
            if (to->elements[i])
            {
                ++to->elements[i]->useCount;
            }
        }
    }
}

void OBJ_FreeCollisionMap(OBJ_CollisionRecord* record)
{
    COL_FreeCollisionSet(record->map);
    record->map = nullptr;
}

// The object must have extended data with a collision record. The parts go before the record,
// which holds the only pointers to them used here.
void OBJ_FreeCollisionRecord(OBJ_GameObject* object)
{
    OBJ_CollisionRecord* record = object->extended->collision;
    OBJ_FreePairList(record);
    OBJ_FreeZoneSet(record);
    OBJ_FreeCollisionMap(record);
    MEM_Free(record);
    object->extended->collision = nullptr;
}

// Use counts rise on each call, so this should run once for each loaded object.
void OBJ_PrepareCollision(OBJ_GameObject* object, bool speedMode)
{
    OBJ_CollisionRecord* record = object->extended ? object->extended->collision : nullptr;
    if (object->identityFlags & OBJ_ID_COLLISION_MAP)
    {
        PrepareCollisionSet(object, record ? record->map : nullptr, speedMode);
    }
    if (object->identityFlags & OBJ_ID_ZONE_SETS)
    {
        PrepareZoneSet(object, record ? record->zones : nullptr);
    }
}

void OBJ_RestoreParts(OBJ_GameObject* object)
{
    if (WOR_CurrentWorld)
    {
        WOR_BroadPhase_Remove(object, WOR_CurrentWorld);
    }
    else
    {
        // With no current world there is no broad phase to leave, so only the stored index is
        // reset.
        object->broadPhaseIndex = OBJ_NO_BROAD_PHASE_INDEX;
    }
    OBJ_CollisionRecord* record = object->extended ? object->extended->collision : nullptr;
    if (!record)
    {
        return;
    }
    if ((object->secondFlags & OBJ_SF_PAIR_LIST) && record->pairs)
    {
        // Only the count is reset; the items block is kept for reuse.
        record->pairs->count = 0;
    }
    if (object->identityFlags & OBJ_ID_ZONE_SETS)
    {
        if (record->zones)
        {
            // A reset makes every zone active again and clears the material filter scripts set.
            record->zones->zoneMask = 0xFFFF;
            record->zones->materialMask = 0;
            *record->zones->previous = object->matrices[0];
        }
        else
        {
            // A flag without its part is cleared, so later code that tests the flag does not
            // follow a null pointer; the collision map is treated likewise below.
            object->identityFlags &= ~OBJ_ID_ZONE_SETS;
        }
    }
    if (object->identityFlags & OBJ_ID_COLLISION_MAP)
    {
        if (!record->map)
        {
            object->identityFlags &= ~OBJ_ID_COLLISION_MAP;
            return;
        }
        // Meshes keep no saved vertices: nothing to copy back.
        record->map->activeMask = 255;
    }
}

void OBJ_FreeLinkTable(LST_LinkTable* table)
{
    if (!table)
    {
        return;
    }
    // The test of entries covers a table that has a count but no array. The sub-entries must go
    // before the array that points to them.
    for (std::uint32_t i = 0; table->entries && i < table->count; ++i)
    {
        MEM_Free(table->entries[i].subEntries);
    }
    MEM_Free(table->entries);
    // Withdrawn from the loader's records while the block is still allocated, before the address
    // can be reused.
    LOA_ForgetAddress(table);
    MEM_Free(table);
}

// Overwrites the slot without freeing what it held. The -1 floats remain as defaults when a block
// is too old to carry them.
void OBJ_CreatePartRecord(OBJ_PartRecord** slot)
{
    auto* record = static_cast<OBJ_PartRecord*>(OBJ_AllocZeroed(sizeof(OBJ_PartRecord)));
    record->key = 0xFFFFFFFF;
    record->floats[0] = record->floats[1] = -1.0f;
    *slot = record;
}

std::size_t OBJ_ReadPartRecord(OBJ_PartRecord** slot, const std::uint8_t* data, std::size_t size)
{
    // Copying through memcpy lets the words be read at any byte alignment.
    auto word = [&](std::size_t i)
    {
        std::uint32_t value;
        std::memcpy(&value, data + 4 * i, 4);
        return value;
    };
    if (size < 16)
    {
        return 0;
    }
    const std::uint32_t version = word(0);
    const std::size_t length = version >= 16 ? 24 : 16;
    // Both length checks come before the record is created, so a return of 0 leaves the slot
    // untouched. With 20 bytes, version 15 reads 16 of them and succeeds, while version 16 needs
    // 24 and fails.
    if (size < length)
    {
        return 0;
    }
    OBJ_CreatePartRecord(slot);
    OBJ_PartRecord* record = *slot;
    record->key = word(1);
    record->words[0] = word(2);
    record->words[1] = word(3);
    if (version >= 16)
    {
        record->floats[0] = std::bit_cast<float>(word(4));
        record->floats[1] = std::bit_cast<float>(word(5));
    }
    return length;
}

// Everything is taken over except the field last, which starts at 0 in the copy.
void OBJ_CopyPartRecord(const OBJ_PartRecord* source, OBJ_PartRecord** slot)
{
    OBJ_CreatePartRecord(slot);
    **slot = *source;
    (*slot)->last = 0;
}

DYN_DynamicsData* DYN_Create()
{
    return static_cast<DYN_DynamicsData*>(OBJ_AllocZeroed(sizeof(DYN_DynamicsData)));
}

// Expects a record whose flags are already valid, such as a zeroed one from DYN_Create, because
// the old flags are passed on with the new ones. The vector behind position is not copied, so it
// must outlive the record.
void DYN_Init(DYN_DynamicsData* record, std::uint32_t flags, float mass, float limit1, float limit2,
              const MATH_Vector* speed, MATH_Vector* position)
{
    // A massless record gets no inverse mass rather than an infinite one.
    record->inverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
    // Momentum is speed times mass: mass 2 and speed (3, 0, 0) give (6, 0, 0) and an inverse mass
    // of 0.5.
    MATH_Vec3Scale(&record->momentum, speed, mass);
    record->position = position;
    record->limit1 = limit1;
    record->limit2 = limit2;
    DYN_ChangeFlags(record, flags, record->flags);
    // Bits 22 and 23 end up clear even when the requested flags contain them, which is why this
    // comes after the change.
    record->flags &= ~0xC00000u;
}

void DYN_InitForObject(DYN_DynamicsData* record, MATH_Vector* position)
{
    const float limit = std::bit_cast<float>(DYN_LIMIT_BITS);
    DYN_Init(record, DYN_INITIAL_FLAGS, 1.0f, limit, limit, &MATH_ZeroVector, position);
}

// The sub-records belong to the dynamics record, but position points into the object and is left
// alone.
void DYN_Free(DYN_DynamicsData* record)
{
    if (!record)
    {
        return;
    }
    MEM_Free(record->force);
    MEM_Free(record->rotation);
    MEM_Free(record->factor);
    MEM_Free(record->constraint);
    MEM_Free(record);
}

DYN_ForceRecord* DYN_CreateForceRecord()
{
    return static_cast<DYN_ForceRecord*>(OBJ_AllocZeroed(sizeof(DYN_ForceRecord)));
}

void DYN_InitForceRecord(DYN_ForceRecord* record, const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* c,
                         float friction)
{
    const MATH_Vector* vectors[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        // A null vector leaves its entry as it was, which is zero in a newly created record.
        if (vectors[i])
        {
            record->vectors[i] = *vectors[i];
        }
    }
    record->friction = {friction, 0.0f, 0.0f};
    record->word = 0;
}

DYN_FactorRecord* DYN_CreateFactorRecord()
{
    return static_cast<DYN_FactorRecord*>(OBJ_AllocZeroed(sizeof(DYN_FactorRecord)));
}

void DYN_InitFactorRecord(DYN_FactorRecord* record)
{
    record->f[0] = 0.0f;
    // f[4] is not written, so it keeps the 0 from creation or whatever was set since.
    record->f[1] = record->f[2] = record->f[3] = 1.0f;
}

DYN_RotationRecord* DYN_CreateRotationRecord()
{
    auto* record = static_cast<DYN_RotationRecord*>(OBJ_AllocZeroed(sizeof(DYN_RotationRecord)));
    // The largest angular momentum starts near the float maximum; the zero from the allocation
    // would be the tightest limit instead.
    record->limit = std::bit_cast<float>(DYN_LIMIT_BITS);
    return record;
}

DYN_ConstraintRecord* DYN_CreateConstraintRecord()
{
    return static_cast<DYN_ConstraintRecord*>(OBJ_AllocZeroed(sizeof(DYN_ConstraintRecord)));
}

OBJ_ShapeIndex* OBJ_CreateShapeIndex()
{
    auto* index = static_cast<OBJ_ShapeIndex*>(OBJ_AllocZeroed(sizeof(OBJ_ShapeIndex)));
    // The words are a second allocation, to be freed along with the record.
    index->words = static_cast<std::int32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(4 * sizeof(std::int32_t)));
    for (int i = 0; i < 4; ++i)
    {
        index->words[i] = -1;
    }
    return index;
}
