// Collision data: the collision set of an object's geometry with its elements, surface-material tables
// and the cells of large meshes; the zone definitions and zone sets an object collides with. Records live
// in memory only (native pointers) and come from the default engine allocator.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct COL_LineEventList;

// Element kinds.
inline constexpr std::uint8_t COL_KIND_BOX = 1;
inline constexpr std::uint8_t COL_KIND_SPHERE = 2;
inline constexpr std::uint8_t COL_KIND_CYLINDER = 3;
inline constexpr std::uint8_t COL_KIND_MESH = 5;
inline constexpr std::uint8_t COL_KIND_NONE = 7;

// Element flags.
inline constexpr std::uint8_t COL_EF_HAS_TABLE = 0x1;
inline constexpr std::uint8_t COL_EF_RAY_OPTION = 0x2; // not hit by casters with the ray-option bit
inline constexpr std::uint8_t COL_EF_TWO_SIDED = 0x4;
inline constexpr std::uint8_t COL_EF_CELLS = 0x8;

inline constexpr std::uint32_t COL_CELL_MARKER = 0xFFFEDCBA;
inline constexpr std::uint16_t COL_NO_NEIGHBOUR = 0xFFFF;
inline constexpr std::uint8_t COL_MAX_ELEMENTS = 8;
// A cell with more faces than this is split.
inline constexpr std::uint32_t COL_CELL_FACES = 75;
inline constexpr std::uint32_t COL_CELL_ROOM = 50;

struct COL_Cylinder
{
    MATH_Vector centre;
    float radius;
    float halfHeight;
};

// Box (COL_AxisBox), sphere (COL_Sphere) or cylinder (COL_Cylinder).
struct COL_Primitive
{
    void* shape;
    std::uint32_t materialId;
};

struct COL_Face
{
    std::uint16_t v[3];
    // The normal index of the face across the first (V0-V1), second (V2-V0) and third (V1-V2) edge.
    std::uint16_t adjacency[3];
};
static_assert(sizeof(COL_Face) == 12);

struct COL_FaceGroup
{
    std::uint16_t count;
    std::uint16_t value;
    std::uint32_t materialId;
    COL_Face* faces; // null when count is 0
};

struct COL_CellEntry
{
    std::uint16_t group;
    std::uint16_t count;
    std::uint16_t* faces; // indices within the group; null when count is 0
};

struct COL_Cell
{
    MATH_Vector min;
    MATH_Vector max;
    std::int32_t entryCount;
    COL_CellEntry* entries;
};

struct COL_CellTree;

struct COL_CellList
{
    std::int32_t count;
    COL_Cell* cells;
    std::int32_t room;  // cells the array has room for
    COL_CellTree* tree; // over the cells' boxes once they are final; null before
};

struct COL_Mesh
{
    std::uint32_t vertexCount;
    std::uint32_t normalCount; // at least the total face count: normals[base + face] is the face's normal
    std::uint32_t groupCount;
    MATH_Vector* vertices;
    MATH_Vector* normals;
    COL_FaceGroup* groups;
    COL_CellList* cells;
    MATH_Vector* savedVertices; // always null: nothing to restore
};

struct COL_SurfaceMaterial
{
    std::uint32_t flags; // low 16 bits: the material bits
    float values[2];
    std::uint8_t gameMaterial;
    std::uint8_t byte;
    std::uint16_t id; // the low 16 bits of the id last looked up
};

struct COL_MaterialTable
{
    std::uint32_t count;
    std::uint32_t* ids; // ascending
    COL_SurfaceMaterial* records;
    std::uint32_t useCount;
};

struct COL_Element
{
    std::uint8_t kind;
    std::uint8_t flags;
    std::uint16_t useCount;
    COL_MaterialTable* table;
    void* shape; // COL_Primitive for kinds 1-3, COL_Mesh for kind 5, null otherwise
    COL_LineEventList* lineEvents;
};

struct COL_CollisionSet
{
    std::uint8_t count;
    std::uint8_t activeMask; // bit i: element i takes part in casts and queries; 255 after a reset
    std::uint8_t bytes[2];
    COL_Element** elements;
};

// Zone flags.
inline constexpr std::uint8_t COL_ZF_ENABLED = 0x1;
inline constexpr std::uint8_t COL_ZF_QUERYABLE = 0x4;
inline constexpr std::uint8_t COL_ZF_NO_SCALE = 0x8;
// Zone kinds.
inline constexpr std::uint8_t COL_ZONE_BOX = 1;
inline constexpr std::uint8_t COL_ZONE_SPHERE = 2;
inline constexpr std::uint8_t COL_ZONE_CYLINDER = 3;
inline constexpr int COL_ZONE_IDS = 16;
inline constexpr std::uint8_t COL_UNMAPPED = 0xFF;

struct COL_Zone
{
    std::uint8_t flags;
    std::uint8_t kind;
    std::uint8_t byte;
    std::uint8_t user;
    // Box: two corners in file order (the first the maximum of a box of positive size), read into the min
    // and max fields of a COL_AxisBox as they come; COL_Sphere; COL_Cylinder; else null.
    void* shape;
};

struct COL_ZoneDefinition
{
    std::uint8_t zoneCount;
    std::uint8_t value;
    std::uint16_t useCount;
    COL_Zone* zones;
    std::uint8_t* idMap; // 16 entries: zone id -> slot index; above 15 unmapped
    void* reserved;
};

struct COL_ZoneSet
{
    COL_ZoneDefinition* definition;
    std::uint8_t slotCount;
    std::uint8_t definitionSlots;
    std::uint8_t ownCount;
    std::uint8_t value;
    // Per slot the zone it names, once the post-load step has resolved the indices (null before).
    COL_Zone** slots;
    COL_Zone* own;
    std::uint16_t zoneMask; // bit n: the zone of id n is active
    std::uint16_t ownMask;  // bit i: slot i names an own zone, else a definition zone
    std::uint16_t materialMask;
    std::uint16_t contactState;
    std::uint8_t bytes[2];
    std::int32_t loaded;
    MATH_Matrix* previous;
    // Per slot the zone index read from the file (in memory only; kept apart from the resolved slots).
    std::uint8_t* slotIndices;
};

// Loader callbacks: each reads its block and returns its record, or null when the block is refused.
void* COL_LoadCollisionSet(std::uint32_t position);
void* COL_LoadElement(std::uint32_t position);
void* COL_LoadMaterialTable(std::uint32_t position);
void* COL_LoadZoneDefinition(std::uint32_t position);
void* COL_LoadZoneSet(std::uint32_t position);

// The same readers over bytes in hand, in the ordinary or compact form. Keys found in the bytes are
// requested from the loader only once the whole block has been accepted.
COL_CollisionSet* COL_ReadCollisionSet(const std::uint8_t* data, std::uint32_t size, bool compact);
COL_Element* COL_ReadElement(const std::uint8_t* data, std::uint32_t size, bool compact);
COL_MaterialTable* COL_ReadMaterialTable(const std::uint8_t* data, std::uint32_t size, bool compact);
COL_ZoneDefinition* COL_ReadZoneDefinition(const std::uint8_t* data, std::uint32_t size, bool compact);
COL_ZoneSet* COL_ReadZoneSet(const std::uint8_t* data, std::uint32_t size, bool compact);

// Freeing; each takes null and forgets the record's loaded address.
void COL_FreeCollisionSet(COL_CollisionSet* set);
// Frees the element at its last use (a use count of 0 or 1), with its table at the table's last use.
void COL_ReleaseElement(COL_Element* element);
void COL_FreeElement(COL_Element* element);
void COL_FreeMaterialTable(COL_MaterialTable* table);
void COL_FreeZoneDefinition(COL_ZoneDefinition* definition);
void COL_FreeZoneSet(COL_ZoneSet* set);
void COL_FreeZones(COL_Zone* zones, std::uint32_t count);
void COL_FreeMesh(COL_Mesh* mesh);
void COL_FreeCellList(COL_CellList* list);

// A new empty set: no elements, all active.
COL_CollisionSet* COL_CreateCollisionSet();
// A zeroed zone set with zone mask 0xFFFF and its previous matrix (the identity).
COL_ZoneSet* COL_CreateZoneSet();

// The zone of id n: definition map -> slot -> zone; null when unmapped, out of range or unresolved.
COL_Zone* COL_FindZone(const COL_ZoneSet* set, int id);

// Pointers into the vertex array for the three vertices of a face of a group.
void COL_GetFaceVertices(const COL_Mesh* mesh, std::uint32_t group, std::uint32_t face, const MATH_Vector** v0,
                         const MATH_Vector** v1, const MATH_Vector** v2);
// The index of the group's first face normal: the face counts of the groups before it.
std::uint32_t COL_NormalBase(const COL_Mesh* mesh, std::uint32_t group);
