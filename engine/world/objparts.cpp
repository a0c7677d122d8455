#include "engine/world/objparts.h"

#include "engine/base/vec3.h"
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
std::size_t ShapeSize(std::uint8_t kind)
{
    return kind == OBJ_ZONE_BOX ? sizeof(OBJ_ZoneBox) : sizeof(OBJ_ZoneSphere);
}

void* CopyShape(const OBJ_ZoneEntry& entry)
{
    if (!entry.shape)
    {
        return nullptr;
    }
    void* shape = MEM_GetDefaultAllocator()->MallocOrThrow(ShapeSize(entry.kind));
    std::memcpy(shape, entry.shape, ShapeSize(entry.kind));
    return shape;
}

void FreeOwnEntries(OBJ_ZoneSet* set)
{
    for (std::uint8_t i = 0; set->own && i < set->ownCount; ++i)
    {
        MEM_Free(set->own[i].shape);
    }
    MEM_Free(set->own);
    set->own = nullptr;
    set->ownCount = 0;
}

void ReleaseDefinition(OBJ_ZoneDefinition* definition)
{
    if (!definition || (definition->useCount > 0 && --definition->useCount > 0))
    {
        return;
    }
    for (std::uint8_t i = 0; definition->entries && i < definition->zoneCount; ++i)
    {
        MEM_Free(definition->entries[i].shape);
    }
    MEM_Free(definition->entries);
    LOA_ForgetAddress(definition);
    MEM_Free(definition);
}

void FreeMeshData(OBJ_MeshData* mesh)
{
    for (std::uint32_t g = 0; mesh->groups && g < mesh->groupCount; ++g)
    {
        MEM_Free(mesh->groups[g].triangles);
        MEM_Free(mesh->groups[g].neighbours);
    }
    MEM_Free(mesh->groups);
    MEM_Free(mesh->vertices);
    MEM_Free(mesh->savedVertices);
    OBJ_FreeMeshPartition(mesh->partition);
    MEM_Free(mesh);
}

void ReleaseElement(OBJ_CollisionElement* element)
{
    if (!element || (element->useCount > 0 && --element->useCount > 0))
    {
        return;
    }
    if (element->shape && (element->shape->useCount == 0 || --element->shape->useCount == 0))
    {
        MEM_Free(element->shape);
    }
    if (element->type == OBJ_ELEMENT_MESH && element->data)
    {
        FreeMeshData(static_cast<OBJ_MeshData*>(element->data));
    }
    else if (element->type != OBJ_ELEMENT_NO_DATA && element->data)
    {
        MEM_Free(static_cast<OBJ_SimpleElementData*>(element->data)->buffer);
        MEM_Free(element->data);
    }
    LOA_ForgetAddress(element);
    MEM_Free(element);
}

// Each per-zone index becomes its entry; false when an index is not below the zone count.
bool ResolveZoneIndexes(OBJ_ZoneSet* set)
{
    for (std::uint8_t i = 0; i < set->zoneCount; ++i)
    {
        const auto index = reinterpret_cast<std::uintptr_t>(set->zones[i]);
        const bool own = set->ownMask & (1u << i);
        const std::uintptr_t limit = own ? set->ownCount : set->definition->zoneCount;
        if (index >= limit || index >= set->zoneCount)
        {
            return false;
        }
        set->zones[i] = own ? &set->own[index] : &set->definition->entries[index];
    }
    return true;
}

void PrepareZoneSet(OBJ_GameObject* object, OBJ_ZoneSet* set)
{
    OBJ_ZoneDefinition* definition = set ? set->definition : nullptr;
    if (!definition || definition->zoneCount > OBJ_MAX_ZONES)
    {
        object->identityFlags &= ~OBJ_ID_ZONE_SETS;
        return;
    }
    *set->matrix = object->matrices[0];
    if (definition->zoneCount != set->zoneCount || !set->zones)
    {
        set->zoneCount = set->copyCount = definition->zoneCount;
        FreeOwnEntries(set);
        MEM_Free(set->zones);
        set->zones = static_cast<OBJ_ZoneEntry**>(
            OBJ_AllocZeroed(sizeof(OBJ_ZoneEntry*) * (definition->zoneCount ? definition->zoneCount : 1)));
        for (std::uint8_t i = 0; i < set->zoneCount; ++i)
        {
            set->zones[i] = reinterpret_cast<OBJ_ZoneEntry*>(std::uintptr_t{i});
        }
        set->ownMask = 0;
    }
    if (!ResolveZoneIndexes(set))
    {
        object->identityFlags &= ~OBJ_ID_ZONE_SETS;
        return;
    }
    ++definition->useCount;
}

void PrepareCollisionMap(OBJ_GameObject* object, OBJ_CollisionMap* map, bool speedMode)
{
    if (!map || map->count == 0)
    {
        OBJ_CreateCollisionMap(object);
        COL_AddMeshElementFromVisual(object, OBJ_ELEMENT_MESH, object->extended->collision->map, nullptr);
        return;
    }
    for (std::uint8_t i = 0; i < map->count; ++i)
    {
        if (!map->elements[i])
        {
            object->identityFlags &= ~OBJ_ID_COLLISION_MAP;
            OBJ_FreeCollisionMap(object->extended->collision);
            return;
        }
    }
    for (std::uint8_t i = 0; i < map->count; ++i)
    {
        OBJ_CollisionElement* element = map->elements[i];
        if (element->useCount == 0 && element->shape)
        {
            ++element->shape->useCount;
        }
        ++element->useCount;
        if (element->type == OBJ_ELEMENT_MESH && !speedMode)
        {
            COL_ComputeTriangleNeighbours(element);
        }
    }
    OBJ_PartitionMesh(object, true, false);
}
} // namespace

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
        object->extended->collision =
            static_cast<OBJ_CollisionRecord*>(OBJ_AllocZeroed(sizeof(OBJ_CollisionRecord)));
    }
    return object->extended->collision;
}

void OBJ_CreatePairList(OBJ_GameObject* object)
{
    OBJ_CollisionRecord* record = OBJ_EnsureCollisionRecord(object);
    if (record->pairs)
    {
        return;
    }
    record->pairs = static_cast<OBJ_PairList*>(OBJ_AllocZeroed(sizeof(OBJ_PairList)));
    record->pairs->items =
        static_cast<OBJ_GameObject**>(OBJ_AllocZeroed(sizeof(OBJ_GameObject*) * OBJ_PAIR_LIST_ROOM));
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
    if (record->zones)
    {
        return;
    }
    record->zones = static_cast<OBJ_ZoneSet*>(OBJ_AllocZeroed(sizeof(OBJ_ZoneSet)));
    record->zones->matrix =
        static_cast<MATH_Matrix*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Matrix)));
    *record->zones->matrix = MATH_IdentityMatrix;
}

void OBJ_CopyZoneSet(OBJ_GameObject* object, const OBJ_GameObject* source)
{
    const OBJ_ZoneSet* from = source->extended->collision->zones;
    OBJ_CreateZoneSet(object);
    OBJ_ZoneSet* to = object->extended->collision->zones;
    to->definition = from->definition;
    to->zoneCount = from->zoneCount;
    to->copyCount = from->copyCount;
    to->ownCount = from->ownCount;
    to->ownMask = from->ownMask;
    to->bytes[0] = from->bytes[0];
    to->bytes[1] = from->bytes[1];
    to->state = from->state;
    to->word = from->word;
    const std::uint8_t zoneCount = from->definition ? from->definition->zoneCount : from->zoneCount;
    to->zones =
        static_cast<OBJ_ZoneEntry**>(OBJ_AllocZeroed(sizeof(OBJ_ZoneEntry*) * (zoneCount ? zoneCount : 1)));
    if (from->own && from->ownCount)
    {
        to->own = static_cast<OBJ_ZoneEntry*>(OBJ_AllocZeroed(sizeof(OBJ_ZoneEntry) * from->ownCount));
        for (std::uint8_t i = 0; i < from->ownCount; ++i)
        {
            to->own[i] = from->own[i];
            to->own[i].shape = CopyShape(from->own[i]);
        }
    }
    // Each zone points to the entry at the same index as the source's; one not found stays null.
    for (std::uint8_t i = 0; from->zones && i < zoneCount && i < from->zoneCount; ++i)
    {
        const OBJ_ZoneEntry* entry = from->zones[i];
        const bool own = from->ownMask & (1u << i);
        const OBJ_ZoneEntry* base =
            own ? from->own : (from->definition ? from->definition->entries : nullptr);
        const std::uint8_t limit =
            own ? from->ownCount : (from->definition ? from->definition->zoneCount : 0);
        for (std::uint8_t k = 0; base && k < limit; ++k)
        {
            if (&base[k] == entry)
            {
                to->zones[i] = own ? &to->own[k] : &from->definition->entries[k];
            }
        }
    }
    if (to->definition)
    {
        ++to->definition->useCount;
    }
}

void OBJ_FreeZoneSet(OBJ_CollisionRecord* record)
{
    OBJ_ZoneSet* set = record->zones;
    if (!set)
    {
        return;
    }
    ReleaseDefinition(set->definition);
    MEM_Free(set->matrix);
    FreeOwnEntries(set);
    MEM_Free(set->zones);
    LOA_ForgetAddress(set);
    MEM_Free(set);
    record->zones = nullptr;
}

void OBJ_CreateCollisionMap(OBJ_GameObject* object)
{
    OBJ_CollisionRecord* record = OBJ_EnsureCollisionRecord(object);
    if (record->map)
    {
        return;
    }
    record->map = static_cast<OBJ_CollisionMap*>(OBJ_AllocZeroed(sizeof(OBJ_CollisionMap)));
    record->map->flags = 255;
}

void OBJ_CopyCollisionMap(OBJ_GameObject* object, const OBJ_GameObject* source)
{
    const OBJ_CollisionMap* from = source->extended->collision->map;
    OBJ_CreateCollisionMap(object);
    OBJ_CollisionMap* to = object->extended->collision->map;
    to->flags = from->flags;
    to->bytes[0] = from->bytes[0];
    to->bytes[1] = from->bytes[1];
    to->count = from->count;
    if (from->count)
    {
        to->elements =
            static_cast<OBJ_CollisionElement**>(OBJ_AllocZeroed(sizeof(OBJ_CollisionElement*) * from->count));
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
    OBJ_CollisionMap* map = record->map;
    if (!map)
    {
        return;
    }
    for (std::uint8_t i = 0; map->elements && i < map->count; ++i)
    {
        ReleaseElement(map->elements[i]);
    }
    MEM_Free(map->elements);
    LOA_ForgetAddress(map);
    MEM_Free(map);
    record->map = nullptr;
}

void OBJ_FreeCollisionRecord(OBJ_GameObject* object)
{
    OBJ_CollisionRecord* record = object->extended->collision;
    OBJ_FreePairList(record);
    OBJ_FreeZoneSet(record);
    OBJ_FreeCollisionMap(record);
    MEM_Free(record);
    object->extended->collision = nullptr;
}

void OBJ_PrepareCollision(OBJ_GameObject* object, bool speedMode)
{
    OBJ_CollisionRecord* record = object->extended ? object->extended->collision : nullptr;
    if (object->identityFlags & OBJ_ID_COLLISION_MAP)
    {
        PrepareCollisionMap(object, record ? record->map : nullptr, speedMode);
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
        object->broadPhaseIndex = OBJ_NO_BROAD_PHASE_INDEX;
    }
    OBJ_CollisionRecord* record = object->extended ? object->extended->collision : nullptr;
    if (!record)
    {
        return;
    }
    if ((object->secondFlags & OBJ_SF_PAIR_LIST) && record->pairs)
    {
        record->pairs->count = 0;
    }
    if (object->identityFlags & OBJ_ID_ZONE_SETS)
    {
        if (record->zones)
        {
            record->zones->state = -1;
            record->zones->word2 = 0;
            *record->zones->matrix = object->matrices[0];
        }
        else
        {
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
        record->map->flags = 255;
        for (std::uint8_t i = 0; record->map->elements && i < record->map->count; ++i)
        {
            OBJ_CollisionElement* element = record->map->elements[i];
            if (element && element->type == OBJ_ELEMENT_MESH && element->data)
            {
                auto* mesh = static_cast<OBJ_MeshData*>(element->data);
                if (mesh->savedVertices && mesh->vertices)
                {
                    std::memcpy(mesh->vertices, mesh->savedVertices, sizeof(MATH_Vector) * mesh->vertexCount);
                }
                COL_RefreshPartition(mesh);
            }
        }
    }
}

void OBJ_FreeMeshPartition(OBJ_MeshPartition* partition)
{
    if (!partition)
    {
        return;
    }
    for (std::uint32_t c = 0; partition->cells && c < partition->cellCount; ++c)
    {
        OBJ_PartitionCell& cell = partition->cells[c];
        for (std::uint32_t e = 0; cell.entries && e < cell.entryCount; ++e)
        {
            MEM_Free(cell.entries[e].triangles);
        }
        MEM_Free(cell.entries);
    }
    MEM_Free(partition->cells);
    MEM_Free(partition);
}

void OBJ_FreeLinkTable(LST_LinkTable* table)
{
    if (!table)
    {
        return;
    }
    for (std::uint32_t i = 0; table->entries && i < table->count; ++i)
    {
        MEM_Free(table->entries[i].subEntries);
    }
    MEM_Free(table->entries);
    LOA_ForgetAddress(table);
    MEM_Free(table);
}

void OBJ_CreatePartRecord(OBJ_PartRecord** slot)
{
    auto* record = static_cast<OBJ_PartRecord*>(OBJ_AllocZeroed(sizeof(OBJ_PartRecord)));
    record->key = 0xFFFFFFFF;
    record->floats[0] = record->floats[1] = -1.0f;
    *slot = record;
}

std::size_t OBJ_ReadPartRecord(OBJ_PartRecord** slot, const std::uint8_t* data, std::size_t size)
{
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

void DYN_Init(DYN_DynamicsData* record, std::uint32_t flags, float mass, float limit1, float limit2,
              const MATH_Vector* speed, MATH_Vector* position)
{
    // A massless record gets no inverse mass rather than an infinite one.
    record->inverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
    MATH_Vec3Scale(&record->momentum, speed, mass);
    record->position = position;
    record->limit1 = limit1;
    record->limit2 = limit2;
    DYN_ChangeFlags(record, flags, record->flags);
    record->flags &= ~0xC00000u;
}

void DYN_InitForObject(DYN_DynamicsData* record, MATH_Vector* position)
{
    const float limit = std::bit_cast<float>(DYN_LIMIT_BITS);
    DYN_Init(record, DYN_INITIAL_FLAGS, 1.0f, limit, limit, &MATH_ZeroVector, position);
}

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

void DYN_InitForceRecord(DYN_ForceRecord* record, const MATH_Vector* a, const MATH_Vector* b,
                         const MATH_Vector* c, float friction)
{
    const MATH_Vector* vectors[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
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
    record->f[1] = record->f[2] = record->f[3] = 1.0f;
}

DYN_RotationRecord* DYN_CreateRotationRecord()
{
    auto* record = static_cast<DYN_RotationRecord*>(OBJ_AllocZeroed(sizeof(DYN_RotationRecord)));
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
    index->words =
        static_cast<std::int32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(4 * sizeof(std::int32_t)));
    for (int i = 0; i < 4; ++i)
    {
        index->words[i] = -1;
    }
    return index;
}
