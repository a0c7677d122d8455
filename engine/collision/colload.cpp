// Readers of the collision files: collision sets, elements, surface-material tables, zone definitions and
// zone sets. Every count is checked against the bytes left before anything is allocated for it, every
// index against the array it indexes; a refused block gives null and leaves nothing allocated.
#include "engine/collision/celltree.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/lineevents.h"

#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
// Marks a reference that is not there: Request then asks for nothing and the slot stays null.
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;

// A size of 0 still gives a block, so an empty array is not null. ReadZones depends on this: its
// null always means refused, never merely no zones.
void* Zeroed(std::uint64_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size ? size : 1);
    std::memset(block, 0, size ? size : 1);
    return block;
}

// Zero fill lets the free functions run on records that are only half read: pointers not reached
// yet are null and counts are 0.
template <typename T> T* ZeroedArray(std::uint64_t count)
{
    return static_cast<T*>(Zeroed(sizeof(T) * count));
}

// The bytes left after the cursor.
std::uint64_t Left(const LOA_Cursor& c)
{
    // After an overrun nothing is left, so any count above 0 fails the next check.
    return c.overrun ? 0 : static_cast<std::uint64_t>(c.end - c.at);
}

// Whether count records of at least each bytes can still be in the block (64-bit: no product wraps).
bool Fits(const LOA_Cursor& c, std::uint64_t count, std::uint64_t each)
{
    // With 100 bytes left, 3 records of 28 bytes fit (84) and 4 do not (112). The size passed is
    // the smallest a record can have, so this bounds the allocation; overruns inside longer
    // records still have to be checked after reading.
    return count * each <= Left(c);
}

// Reads through a copy of the cursor, so the caller's position does not move whether the value
// matches or not.
bool Peek(const LOA_Cursor& c, std::uint32_t value)
{
    LOA_Cursor probe = c;
    return LOA_ReadInt(&probe, 0) == value && !probe.overrun;
}

// The shape of a box, sphere or cylinder (element primitive or zone).
void* ReadShape(LOA_Cursor& c, std::uint8_t kind, bool zone)
{
    // Boxes and spheres are numbered separately for zones and for elements, so the caller says
    // which numbering applies. Cylinders are tested against one constant for both.
    const bool box = zone ? kind == COL_ZONE_BOX : kind == COL_KIND_BOX;
    const bool sphere = zone ? kind == COL_ZONE_SPHERE : kind == COL_KIND_SPHERE;
    const bool cylinder = kind == COL_KIND_CYLINDER;
    if (box)
    {
        auto* shape = ZeroedArray<COL_AxisBox>(1);
        LOA_ReadVector(&c, &shape->min, 0);
        LOA_ReadVector(&c, &shape->max, 0);
        return shape;
    }
    if (sphere)
    {
        auto* shape = ZeroedArray<COL_Sphere>(1);
        LOA_ReadVector(&c, &shape->centre, 0);
        shape->radius = LOA_ReadFloat(&c, 0);
        return shape;
    }
    if (cylinder)
    {
        auto* shape = ZeroedArray<COL_Cylinder>(1);
        LOA_ReadVector(&c, &shape->centre, 0);
        shape->radius = LOA_ReadFloat(&c, 0);
        shape->halfHeight = LOA_ReadFloat(&c, 0);
        return shape;
    }
    // Another kind reads nothing and has no shape. ReadZone does not refuse such a zone, so code
    // that uses zones must expect a null shape.
    return nullptr;
}

// One zone; zone-set files carry three more fields outside compact streams. False when the name runs past
// the block.
bool ReadZone(LOA_Cursor& c, COL_Zone& zone, bool inZoneSet, bool compact)
{
    zone.flags = LOA_ReadByte(&c, 0);
    zone.kind = LOA_ReadByte(&c, 0);
    zone.byte = LOA_ReadByte(&c, 0);
    zone.user = LOA_ReadByte(&c, 0);
    // These fields are read only to move the cursor past them. The name length comes from the
    // block, so it is checked before that many bytes are skipped.
    if (inZoneSet && !compact)
    {
        LOA_ReadByte(&c, 0);
        const std::uint32_t nameLength = LOA_ReadInt(&c, 0);
        if (!Fits(c, nameLength, 1))
        {
            return false;
        }
        LOA_ReadData(&c, nullptr, nameLength, 0);
        LOA_ReadByte(&c, 0);
    }
    // Stored even when the block ran out while reading it, so that the caller's COL_FreeZones
    // finds and frees it.
    zone.shape = ReadShape(c, zone.kind, true);
    return !c.overrun;
}

// Zones of at least 4 bytes each.
COL_Zone* ReadZones(LOA_Cursor& c, std::uint32_t count, bool inZoneSet, bool compact)
{
    // 4 bytes are the flags, kind, byte and user fields that every zone starts with.
    if (!Fits(c, count, 4))
    {
        return nullptr;
    }
    auto* zones = ZeroedArray<COL_Zone>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!ReadZone(c, zones[i], inZoneSet, compact))
        {
            // Freeing the full count is right even after the first zone: those not reached are
            // zeroed and have no shape.
            COL_FreeZones(zones, count);
            return nullptr;
        }
    }
    return zones;
}

// The groups must have been read before, since each entry is checked against them. The list has no
// tree yet; COL_BuildMeshCells builds a missing one.
bool ReadCells(LOA_Cursor& c, COL_Mesh& mesh)
{
    const std::uint32_t count = LOA_ReadInt(&c, 0);
    // A cell is at least its entry count and two corners.
    if (c.overrun || !Fits(c, count, 28))
    {
        return false;
    }
    auto* list = ZeroedArray<COL_CellList>(1);
    // Attached to the mesh at once, so that after any false below COL_FreeMesh finds whatever was
    // allocated.
    mesh.cells = list;
    list->cells = ZeroedArray<COL_Cell>(count);
    // At 28 bytes a cell, a block with a 32-bit size holds some 153 million cells at most, so the
    // count cannot turn negative here.
    list->count = static_cast<std::int32_t>(count);
    list->room = static_cast<std::int32_t>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        COL_Cell& cell = list->cells[i];
        const std::uint32_t entries = LOA_ReadInt(&c, 0);
        // In cells the upper corner comes first, unlike in a box shape.
        LOA_ReadVector(&c, &cell.max, 0);
        LOA_ReadVector(&c, &cell.min, 0);
        // An entry takes at least 4 bytes: its group and its face count.
        if (c.overrun || !Fits(c, entries, 4))
        {
            return false;
        }
        cell.entries = ZeroedArray<COL_CellEntry>(entries);
        cell.entryCount = static_cast<std::int32_t>(entries);
        for (std::uint32_t e = 0; e < entries; ++e)
        {
            COL_CellEntry& entry = cell.entries[e];
            entry.group = LOA_ReadShort(&c, 0);
            entry.count = LOA_ReadShort(&c, 0);
            // The group is checked before it is used as an index on the lines below. The count is
            // reset because no face array exists for it yet.
            if (c.overrun || entry.group >= mesh.groupCount || !Fits(c, entry.count, 2))
            {
                entry.count = 0;
                return false;
            }
            const std::uint16_t faces = mesh.groups[entry.group].count;
            entry.faces = entry.count ? ZeroedArray<std::uint16_t>(entry.count) : nullptr;
            for (std::uint16_t k = 0; k < entry.count; ++k)
            {
                entry.faces[k] = LOA_ReadShort(&c, 0);
                // A cell names faces by their index within the group, so the limit is that group's
                // face count, not the mesh's total.
                if (entry.faces[k] >= faces)
                {
                    return false;
                }
            }
        }
    }
    return !c.overrun;
}

// The mesh block; false when any count or index does not hold. The mesh keeps what was built so far for
// the caller to free.
bool ReadMesh(LOA_Cursor& c, COL_Mesh& mesh, bool cellsInStream, bool compact, bool& hasCells)
{
    // Stays false until a whole cell list has been read; COL_ReadElement sets the cell flag from
    // it.
    hasCells = false;
    mesh.vertexCount = LOA_ReadInt(&c, 0);
    if (c.overrun || !Fits(c, mesh.vertexCount, 12))
    {
        return false;
    }
    mesh.vertices = ZeroedArray<MATH_Vector>(mesh.vertexCount);
    for (std::uint32_t i = 0; i < mesh.vertexCount; ++i)
    {
        LOA_ReadVector(&c, &mesh.vertices[i], 0);
    }
    mesh.normalCount = LOA_ReadInt(&c, 0);
    if (c.overrun || !Fits(c, mesh.normalCount, 12))
    {
        return false;
    }
    mesh.normals = ZeroedArray<MATH_Vector>(mesh.normalCount);
    for (std::uint32_t i = 0; i < mesh.normalCount; ++i)
    {
        LOA_ReadVector(&c, &mesh.normals[i], 0);
    }
    const std::uint32_t groups = LOA_ReadInt(&c, 0);
    // 8 bytes are a group's header: face count, value and material id. The faces follow each
    // header and are checked group by group.
    if (c.overrun || !Fits(c, groups, 8))
    {
        return false;
    }
    mesh.groups = ZeroedArray<COL_FaceGroup>(groups);
    mesh.groupCount = groups;
    std::uint64_t totalFaces = 0;
    for (std::uint32_t g = 0; g < groups; ++g)
    {
        COL_FaceGroup& group = mesh.groups[g];
        const std::uint16_t faces = LOA_ReadShort(&c, 0);
        group.value = LOA_ReadShort(&c, 0);
        group.materialId = LOA_ReadInt(&c, 0);
        if (c.overrun || !Fits(c, faces, 6))
        {
            return false;
        }
        // Set only after the faces are known to fit, and together with the array, so the count
        // never promises faces that are not there.
        group.count = faces;
        group.faces = faces ? ZeroedArray<COL_Face>(faces) : nullptr;
        for (std::uint16_t f = 0; f < faces; ++f)
        {
            COL_Face& face = group.faces[f];
            for (std::uint16_t& v : face.v)
            {
                v = LOA_ReadShort(&c, 0);
                // Checked once here, because COL_GetFaceVertices later uses these indices without
                // any test.
                if (v >= mesh.vertexCount)
                {
                    return false;
                }
            }
            // What a face keeps when the stream carries no adjacency.
            face.adjacency[0] = face.adjacency[1] = face.adjacency[2] = COL_NO_NEIGHBOUR;
        }
        totalFaces += faces;
    }
    // The casts and element tests read normals[base + face].
    if (c.overrun || mesh.normalCount < totalFaces)
    {
        return false;
    }
    // A compact stream always has adjacency words. In the other form they are announced by a
    // marker, which is peeked at first because without it the same bytes belong to what follows
    // the mesh.
    bool adjacency = compact;
    if (!compact && Peek(c, COL_CELL_MARKER))
    {
        LOA_ReadInt(&c, 0);
        adjacency = true;
    }
    // Cells come only behind adjacency words, so a mesh without these has no cells either,
    // whatever its flags say.
    if (!adjacency)
    {
        return true;
    }
    // 6 bytes are the three 16-bit words of one face.
    if (!Fits(c, totalFaces, 6))
    {
        return false;
    }
    for (std::uint32_t g = 0; g < groups; ++g)
    {
        for (std::uint16_t f = 0; f < mesh.groups[g].count; ++f)
        {
            for (std::uint16_t& word : mesh.groups[g].faces[f].adjacency)
            {
                word = LOA_ReadShort(&c, 0);
                // Adjacency words count faces through all groups, as the normals do, so they are
                // held against the normal count rather than one group's faces.
                if (word != COL_NO_NEIGHBOUR && word >= mesh.normalCount)
                {
                    return false;
                }
            }
        }
    }
    if (cellsInStream)
    {
        if (!ReadCells(c, mesh))
        {
            return false;
        }
        hasCells = true;
    }
    return !c.overrun;
}

void FreePrimitive(COL_Primitive* primitive)
{
    if (primitive)
    {
        MEM_Free(primitive->shape);
        MEM_Free(primitive);
    }
}

// The slot's address is handed to the loader, so the record around it must already be in its final
// place and past every check that could still free it.
void Request(std::uint32_t key, void* slot, LOA_LoaderCallback callback, std::uint8_t flags)
{
    if (key != kNoKey)
    {
        LOA_AddLoadRequest(key, static_cast<void**>(slot), callback, flags);
    }
}

// The block of a loader callback and the stream form it is in.
template <typename Record>
void* LoadBlock(std::uint32_t position, Record* (*read)(const std::uint8_t*, std::uint32_t, bool))
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 0);
    // A block that could not be read gives null, the same as one its reader refuses.
    return data ? read(data, size, LOA_IsCompactStream()) : nullptr;
}
} // namespace

// All mask bits start on. Only the long form of a collision set brings a mask of its own.
COL_CollisionSet* COL_CreateCollisionSet()
{
    auto* set = ZeroedArray<COL_CollisionSet>(1);
    set->activeMask = 0xFF;
    return set;
}

// The previous matrix is a block of its own, starting as the identity, and COL_FreeZoneSet frees
// it.
COL_ZoneSet* COL_CreateZoneSet()
{
    auto* set = ZeroedArray<COL_ZoneSet>(1);
    set->zoneMask = 0xFFFF;
    set->previous = static_cast<MATH_Matrix*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Matrix)));
    *set->previous = MATH_IdentityMatrix;
    return set;
}

COL_CollisionSet* COL_ReadCollisionSet(const std::uint8_t* data, std::uint32_t size, bool compact)
{
    LOA_Cursor c = LOA_MakeCursor(data, size);
    // A block of exactly 4 bytes is the key of a single element, with the default mask. Anything
    // else starts with a 4-byte header of count, mask and two bytes, followed by one key per
    // element.
    if (size == 4)
    {
        COL_CollisionSet* set = COL_CreateCollisionSet();
        const std::uint32_t key = LOA_ReadInt(&c, 0);
        set->count = 1;
        set->elements = ZeroedArray<COL_Element*>(1);
        Request(key, &set->elements[0], COL_LoadElement, 1);
        return set;
    }
    const std::uint8_t count = LOA_ReadByte(&c, 0);
    const std::uint8_t mask = LOA_ReadByte(&c, 0);
    const std::uint8_t byte0 = LOA_ReadByte(&c, 0);
    const std::uint8_t byte1 = LOA_ReadByte(&c, 0);
    // Checked before the set is created, so a refusal has nothing to free and no request has been
    // made.
    if (c.overrun || !Fits(c, count, 4))
    {
        return nullptr;
    }
    COL_CollisionSet* set = COL_CreateCollisionSet();
    set->activeMask = mask;
    set->bytes[0] = byte0;
    set->bytes[1] = byte1;
    set->count = count;
    set->elements = ZeroedArray<COL_Element*>(count);
    for (std::uint8_t i = 0; i < count; ++i)
    {
        // A slot whose key is kNoKey stays null, which COL_ReleaseElement accepts when the set is
        // freed.
        Request(LOA_ReadInt(&c, 0), &set->elements[i], COL_LoadElement, 1);
    }
    return set;
}

COL_Element* COL_ReadElement(const std::uint8_t* data, std::uint32_t size, bool compact)
{
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint32_t tableKey = LOA_ReadInt(&c, 0);
    const std::uint8_t kind = LOA_ReadByte(&c, 0);
    const std::uint8_t flags = LOA_ReadByte(&c, 0);
    // An unknown kind is refused here, since the kind decides how the rest of the block is read
    // and later how the shape is freed.
    if (c.overrun || (kind != COL_KIND_BOX && kind != COL_KIND_SPHERE && kind != COL_KIND_CYLINDER &&
                      kind != COL_KIND_MESH && kind != COL_KIND_NONE))
    {
        return nullptr;
    }
    auto* element = ZeroedArray<COL_Element>(1);
    // Must be set before the shape is read: on failure COL_FreeElement goes by the kind to tell a
    // mesh from a primitive.
    element->kind = kind;
    // The cell bit is set only when cells are really there.
    element->flags = static_cast<std::uint8_t>((flags & ~(COL_EF_HAS_TABLE | COL_EF_CELLS)) |
                                               (tableKey != kNoKey ? COL_EF_HAS_TABLE : 0));
    bool whole = true;
    if (kind == COL_KIND_MESH)
    {
        auto* mesh = ZeroedArray<COL_Mesh>(1);
        element->shape = mesh;
        bool hasCells = false;
        // The file's cell flag only says that cells are expected. hasCells tells whether they were
        // read, and the element's flag follows that.
        whole = ReadMesh(c, *mesh, flags & COL_EF_CELLS, compact, hasCells);
        if (hasCells)
        {
            element->flags |= COL_EF_CELLS;
        }
    }
    else if (kind != COL_KIND_NONE)
    {
        auto* primitive = ZeroedArray<COL_Primitive>(1);
        element->shape = primitive;
        primitive->materialId = LOA_ReadInt(&c, 0);
        primitive->shape = ReadShape(c, kind, false);
        whole = !c.overrun;
    }
    // The line events start right behind the shape, so they can be read only if the shape was read
    // to its end.
    if (whole)
    {
        COL_LoadLineEvents(&element->lineEvents, &c);
    }
    if (!whole || c.overrun)
    {
        COL_FreeElement(element);
        return nullptr;
    }
    // Asked for only when the element can no longer be refused; an earlier request would be left
    // with a slot in freed memory.
    Request(tableKey, &element->table, COL_LoadMaterialTable, 1);
    return element;
}

COL_MaterialTable* COL_ReadMaterialTable(const std::uint8_t* data, std::uint32_t size, bool compact)
{
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint32_t count = LOA_ReadInt(&c, 0);
    // 20 bytes per material: a 4-byte id and a record of 16, made up of flags, two floats, two
    // bytes and a short.
    if (c.overrun || !Fits(c, count, 4 + 16))
    {
        return nullptr;
    }
    auto* table = ZeroedArray<COL_MaterialTable>(1);
    table->count = count;
    table->ids = ZeroedArray<std::uint32_t>(count);
    table->records = ZeroedArray<COL_SurfaceMaterial>(count);
    // The ids come first as one run, then the records; ids[i] belongs to records[i].
    for (std::uint32_t i = 0; i < count; ++i)
    {
        table->ids[i] = LOA_ReadInt(&c, 0);
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        COL_SurfaceMaterial& record = table->records[i];
        record.flags = LOA_ReadInt(&c, 0);
        record.values[0] = LOA_ReadFloat(&c, 0);
        record.values[1] = LOA_ReadFloat(&c, 0);
        record.gameMaterial = LOA_ReadByte(&c, 0);
        record.byte = LOA_ReadByte(&c, 0);
        record.id = LOA_ReadShort(&c, 0);
    }
    if (c.overrun)
    {
        COL_FreeMaterialTable(table);
        return nullptr;
    }
    return table;
}

COL_ZoneDefinition* COL_ReadZoneDefinition(const std::uint8_t* data, std::uint32_t size, bool compact)
{
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint8_t count = LOA_ReadByte(&c, 0);
    const std::uint8_t value = LOA_ReadByte(&c, 0);
    // Outside compact streams two more bytes stand here and are skipped.
    if (!compact)
    {
        LOA_ReadShort(&c, 0);
    }
    // Read into a local array, so a block that is too short is refused before anything is
    // allocated.
    std::uint8_t map[COL_ZONE_IDS];
    LOA_ReadData(&c, map, sizeof map, 0);
    if (c.overrun)
    {
        return nullptr;
    }
    COL_Zone* zones = ReadZones(c, count, false, compact);
    // Null means refused, as a definition with 0 zones still gets a block.
    if (!zones)
    {
        return nullptr;
    }
    auto* definition = ZeroedArray<COL_ZoneDefinition>(1);
    definition->zoneCount = count;
    definition->value = value;
    // The definition owns the zones from here on, and COL_FreeZoneDefinition frees them.
    definition->zones = zones;
    definition->idMap = ZeroedArray<std::uint8_t>(COL_ZONE_IDS);
    std::memset(definition->idMap, COL_UNMAPPED, COL_ZONE_IDS);
    std::memcpy(definition->idMap, map, sizeof map);
    return definition;
}

COL_ZoneSet* COL_ReadZoneSet(const std::uint8_t* data, std::uint32_t size, bool compact)
{
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint32_t key = LOA_ReadInt(&c, 0);
    if (c.overrun)
    {
        return nullptr;
    }
    COL_ZoneSet* set = COL_CreateZoneSet();
    // A block of 4 bytes holds only the definition's key: the set keeps its defaults and is not
    // marked as loaded.
    if (size > 4)
    {
        const std::uint8_t slots = LOA_ReadByte(&c, 0);
        const std::uint8_t definitionSlots = LOA_ReadByte(&c, 0);
        const std::uint8_t own = LOA_ReadByte(&c, 0);
        set->value = LOA_ReadByte(&c, 0);
        if (c.overrun)
        {
            COL_FreeZoneSet(set);
            return nullptr;
        }
        // Counts that do not add up: a set without slots, own zones or masks.
        if (definitionSlots + own == slots)
        {
            set->slotCount = slots;
            set->definitionSlots = definitionSlots;
            set->slotIndices = ZeroedArray<std::uint8_t>(slots);
            LOA_ReadData(&c, set->slotIndices, slots, 0);
            // No own zones is a valid case and gives null as well, so the check further down looks
            // at own together with the pointer. ownCount falls back to 0 when the zones were
            // refused, which keeps the freeing right.
            set->own = own ? ReadZones(c, own, true, compact) : nullptr;
            set->ownCount = set->own ? own : 0;
            set->zoneMask = LOA_ReadShort(&c, 0);
            set->ownMask = LOA_ReadShort(&c, 0);
            if (!compact)
            {
                LOA_ReadShort(&c, 0);
            }
            set->materialMask = LOA_ReadShort(&c, 0);
            set->contactState = LOA_ReadShort(&c, 0);
            set->bytes[0] = LOA_ReadByte(&c, 0);
            set->bytes[1] = LOA_ReadByte(&c, 0);
            if (c.overrun || (own && !set->own))
            {
                COL_FreeZoneSet(set);
                return nullptr;
            }
        }
        set->loaded = 1;
    }
    // Comes last, when the set can no longer be refused. The set's slots array is not filled here,
    // and COL_FindZone finds nothing until it is.
    Request(key, &set->definition, COL_LoadZoneDefinition, 1);
    return set;
}

// The COL_Load functions have the form of loader callbacks; those for elements, material tables
// and zone definitions are what the readers above pass to Request.
void* COL_LoadCollisionSet(std::uint32_t position)
{
    return LoadBlock(position, COL_ReadCollisionSet);
}

void* COL_LoadElement(std::uint32_t position)
{
    return LoadBlock(position, COL_ReadElement);
}

void* COL_LoadMaterialTable(std::uint32_t position)
{
    return LoadBlock(position, COL_ReadMaterialTable);
}

void* COL_LoadZoneDefinition(std::uint32_t position)
{
    return LoadBlock(position, COL_ReadZoneDefinition);
}

void* COL_LoadZoneSet(std::uint32_t position)
{
    return LoadBlock(position, COL_ReadZoneSet);
}

// Works on a list that was only partly read: cells not reached have no entries, and entries not
// reached have no faces.
void COL_FreeCellList(COL_CellList* list)
{
    if (!list)
    {
        return;
    }
    for (std::int32_t i = 0; list->cells && i < list->count; ++i)
    {
        COL_Cell& cell = list->cells[i];
        for (std::int32_t e = 0; cell.entries && e < cell.entryCount; ++e)
        {
            MEM_Free(cell.entries[e].faces);
        }
        MEM_Free(cell.entries);
    }
    MEM_Free(list->cells);
    COL_FreeCellTree(list);
    MEM_Free(list);
}

// Also clears up after a ReadMesh that stopped halfway, which is why the groups are tested for
// null and the other pointers may still be null.
void COL_FreeMesh(COL_Mesh* mesh)
{
    if (!mesh)
    {
        return;
    }
    for (std::uint32_t g = 0; mesh->groups && g < mesh->groupCount; ++g)
    {
        MEM_Free(mesh->groups[g].faces);
    }
    MEM_Free(mesh->groups);
    MEM_Free(mesh->vertices);
    MEM_Free(mesh->normals);
    MEM_Free(mesh->savedVertices);
    COL_FreeCellList(mesh->cells);
    MEM_Free(mesh);
}

// Frees regardless of the use count; COL_ReleaseElement does the counting.
void COL_FreeMaterialTable(COL_MaterialTable* table)
{
    if (!table)
    {
        return;
    }
    MEM_Free(table->ids);
    MEM_Free(table->records);
    LOA_ForgetAddress(table);
    MEM_Free(table);
}

// Frees the element whatever its use count and leaves its material table alone. Kind and shape
// must agree, since the kind alone decides how the shape is taken apart.
void COL_FreeElement(COL_Element* element)
{
    if (!element)
    {
        return;
    }
    if (element->kind == COL_KIND_MESH)
    {
        COL_FreeMesh(static_cast<COL_Mesh*>(element->shape));
    }
    else
    {
        FreePrimitive(static_cast<COL_Primitive*>(element->shape));
    }
    COL_FreeItemList(element->lineEvents);
    LOA_ForgetAddress(element);
    MEM_Free(element);
}

void COL_ReleaseElement(COL_Element* element)
{
    // A count of 2 drops to 1 and the element stays; a count of 1 drops to 0 and it is freed. A
    // count that is already 0 is not lowered, so it cannot wrap, and the element is freed too.
    if (!element || (element->useCount > 0 && --element->useCount > 0))
    {
        return;
    }
    COL_MaterialTable* table = element->table;
    // The table follows the same rule, losing one user only when an element really goes away, not
    // at each release.
    if (table && (table->useCount == 0 || --table->useCount == 0))
    {
        COL_FreeMaterialTable(table);
    }
    COL_FreeElement(element);
}

// Elements are released rather than freed, because another set may still be using them.
void COL_FreeCollisionSet(COL_CollisionSet* set)
{
    if (!set)
    {
        return;
    }
    for (std::uint8_t i = 0; set->elements && i < set->count; ++i)
    {
        COL_ReleaseElement(set->elements[i]);
    }
    MEM_Free(set->elements);
    LOA_ForgetAddress(set);
    MEM_Free(set);
}

void COL_FreeZones(COL_Zone* zones, std::uint32_t count)
{
    for (std::uint32_t i = 0; zones && i < count; ++i)
    {
        MEM_Free(zones[i].shape);
    }
    MEM_Free(zones);
}

void COL_FreeZoneDefinition(COL_ZoneDefinition* definition)
{
    if (!definition)
    {
        return;
    }
    COL_FreeZones(definition->zones, definition->zoneCount);
    MEM_Free(definition->idMap);
    LOA_ForgetAddress(definition);
    MEM_Free(definition);
}

// Frees the zones the set owns, but of slots only the array, not the zones it points to. The
// definition is left alone.
void COL_FreeZoneSet(COL_ZoneSet* set)
{
    if (!set)
    {
        return;
    }
    COL_FreeZones(set->own, set->ownCount);
    MEM_Free(set->slots);
    MEM_Free(set->slotIndices);
    MEM_Free(set->previous);
    LOA_ForgetAddress(set);
    MEM_Free(set);
}

// Goes from the id through the definition's map to a slot, and from there to the zone. If the map
// gives slot 5 and the set has 4 slots, the result is null. A set whose definition has not arrived
// finds no zone either.
COL_Zone* COL_FindZone(const COL_ZoneSet* set, int id)
{
    if (!set || !set->definition || !set->definition->idMap || !set->slots || id < 0 || id >= COL_ZONE_IDS)
    {
        return nullptr;
    }
    const std::uint8_t slot = set->definition->idMap[id];
    return slot < set->slotCount ? set->slots[slot] : nullptr;
}

// Checks nothing: group and face must be in range. The results point into the mesh's vertex array
// and are good only as long as that array is.
void COL_GetFaceVertices(const COL_Mesh* mesh, std::uint32_t group, std::uint32_t face, const MATH_Vector** v0,
                         const MATH_Vector** v1, const MATH_Vector** v2)
{
    const COL_Face& f = mesh->groups[group].faces[face];
    *v0 = &mesh->vertices[f.v[0]];
    *v1 = &mesh->vertices[f.v[1]];
    *v2 = &mesh->vertices[f.v[2]];
}

// Adds up the faces of the groups before this one: with groups of 10, 4 and 6 faces, group 2
// starts at normal 14. A group past the end gives the total of all faces. It walks the groups on
// each call, so a loop over faces should ask once per group.
std::uint32_t COL_NormalBase(const COL_Mesh* mesh, std::uint32_t group)
{
    std::uint32_t base = 0;
    for (std::uint32_t g = 0; g < group && g < mesh->groupCount; ++g)
    {
        base += mesh->groups[g].count;
    }
    return base;
}
