// The separately allocated parts of a game object that creation, copy, reset and removal handle: the
// collision record (pair list, zone set, collision map) and the preparation of a map after loading, the
// link table, the object part record and the dynamics record with its optional sub-records.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct LST_LinkTable;

// The objects whose volumes overlap this one's; room for 100, growing one entry at a time beyond.
struct OBJ_PairList
{
    OBJ_GameObject** items;
    std::uint32_t count;
};
inline constexpr std::uint32_t OBJ_PAIR_LIST_ROOM = 100;

// Shape records of a zone entry, by kind.
inline constexpr std::uint8_t OBJ_ZONE_SPHERE = 1;
inline constexpr std::uint8_t OBJ_ZONE_BOX = 2;
struct OBJ_ZoneSphere
{
    MATH_Vector centre;
    float radius;
};
struct OBJ_ZoneBox
{
    MATH_Vector min;
    MATH_Vector max;
};

struct OBJ_ZoneEntry
{
    std::uint8_t byte;
    std::uint8_t kind; // OBJ_ZONE_SPHERE or OBJ_ZONE_BOX
    std::uint8_t bytes[2];
    void* shape;
};

// Shared between the zone sets that use it.
struct OBJ_ZoneDefinition
{
    std::uint8_t zoneCount;
    std::uint16_t useCount;
    OBJ_ZoneEntry* entries;
};
// The own-entry mask has one bit per zone.
inline constexpr std::uint8_t OBJ_MAX_ZONES = 16;

struct OBJ_ZoneSet
{
    OBJ_ZoneDefinition* definition;
    std::uint8_t zoneCount;
    std::uint8_t copyCount;
    std::uint8_t ownCount;
    // Per zone: an index while loaded, a pointer to its entry once prepared.
    OBJ_ZoneEntry** zones;
    OBJ_ZoneEntry* own;
    std::int16_t state;
    std::uint16_t ownMask; // bit i: zone i uses the object's own entry
    std::uint16_t word;
    std::uint16_t contact;
    std::uint8_t bytes[2];
    std::uint32_t word2;
    MATH_Matrix* matrix;
};

struct OBJ_MeshTriangle
{
    std::uint16_t v[3];
};
static_assert(sizeof(OBJ_MeshTriangle) == 6);

struct OBJ_TriangleGroup
{
    std::uint16_t count;
    OBJ_MeshTriangle* triangles;
    // Three per triangle: the triangle of the group across each edge, -1 when none.
    std::int32_t* neighbours;
};

struct OBJ_PartitionEntry
{
    std::uint32_t group;
    std::uint32_t count;
    std::uint16_t* triangles;
};

struct OBJ_PartitionCell
{
    MATH_Vector min;
    MATH_Vector max;
    std::uint32_t entryCount;
    OBJ_PartitionEntry* entries;
};

inline constexpr std::uint32_t OBJ_MAX_PARTITION_CELLS = 50;
inline constexpr std::uint32_t OBJ_PARTITION_CELL_TRIANGLES = 75;

struct OBJ_MeshPartition
{
    std::uint32_t cellCount;
    OBJ_PartitionCell* cells; // room for OBJ_MAX_PARTITION_CELLS
};

struct OBJ_MeshData
{
    std::uint32_t vertexCount;
    std::uint32_t triangleCount;
    std::uint32_t groupCount;
    MATH_Vector* vertices;
    OBJ_TriangleGroup* groups;
    MATH_Vector* savedVertices;
    OBJ_MeshPartition* partition;
};

// The shape part an element shares with other elements.
struct OBJ_ShapePart
{
    std::uint16_t useCount;
};

inline constexpr std::uint8_t OBJ_ELEMENT_MESH = 5;
inline constexpr std::uint8_t OBJ_ELEMENT_NO_DATA = 7;
inline constexpr std::uint8_t OBJ_ELEMENT_PARTITIONED = 0x8;

// Shared between objects: freed at its last use.
struct OBJ_CollisionElement
{
    std::uint8_t type;
    std::uint8_t flags;
    std::uint16_t useCount;
    OBJ_ShapePart* shape;
    void* data; // OBJ_MeshData for a mesh; a block with its buffer for simple elements
};

// The data of a simple element: a block and its buffer.
struct OBJ_SimpleElementData
{
    void* buffer;
};

inline constexpr std::uint8_t OBJ_MAX_MAP_ELEMENTS = 8;

struct OBJ_CollisionMap
{
    std::uint8_t count;
    std::uint8_t flags; // 255 at creation and after a reset
    std::uint8_t bytes[2];
    OBJ_CollisionElement** elements;
};

struct OBJ_CollisionRecord
{
    OBJ_PairList* pairs;
    OBJ_ZoneSet* zones;
    OBJ_CollisionMap* map;
};

struct OBJ_PartRecord
{
    std::uint32_t key;
    std::uint32_t words[2];
    float floats[2];
    std::uint32_t last;
};

// Dynamics flag bits that bring a sub-record.
inline constexpr std::uint32_t DYN_F_FORCE = 0x4;
inline constexpr std::uint32_t DYN_F_ROTATION = 0x10000;
inline constexpr std::uint32_t DYN_F_FACTOR = 0x20000;
inline constexpr std::uint32_t DYN_F_CONSTRAINT = 0x200000;
inline constexpr std::uint32_t DYN_F_SUB_RECORDS =
    DYN_F_FORCE | DYN_F_ROTATION | DYN_F_FACTOR | DYN_F_CONSTRAINT;
// The flags, mass and limits an object's dynamics start with (limits just below the largest float).
inline constexpr std::uint32_t DYN_INITIAL_FLAGS = 0x80000041;
inline constexpr std::uint32_t DYN_LIMIT_BITS = 0x7F7FFFF8;

struct DYN_ForceRecord
{
    MATH_Vector vectors[3]; // gravity, drive, third force
    MATH_Vector friction;   // x is the friction factor
    std::uint32_t word;
};

struct DYN_RotationRecord
{
    std::uint32_t flags;
    MATH_Vector angular;
    MATH_Vector angular2;
    float limit;
    MATH_Vector pivot;
    MATH_Vector extents;
};

struct DYN_FactorRecord
{
    float f[5]; // f4 stays 0 until a script writes it
};

struct DYN_ConstraintRecord
{
    std::uint32_t mode;
    MATH_Vector points[3];
    float value;
    MATH_Vector last; // the zero vector until the constraint is set
};

struct DYN_DynamicsData
{
    std::uint32_t flags;
    MATH_Vector* position; // into the object's current matrix
    MATH_Vector momentum;
    float inverseMass;
    DYN_ForceRecord* force;
    float limit1;
    DYN_RotationRecord* rotation;
    DYN_FactorRecord* factor;
    float limit2;
    DYN_ConstraintRecord* constraint;
    float auxValue1;
    MATH_Vector auxVector1;
    float auxValue2;
    MATH_Vector auxVector2;
    MATH_Vector speed;
    float speedFactor;
};

// The collision record of the extended data, created when missing (with the extended data).
OBJ_CollisionRecord* OBJ_EnsureCollisionRecord(OBJ_GameObject* object);
void OBJ_CreatePairList(OBJ_GameObject* object);
void OBJ_FreePairList(OBJ_CollisionRecord* record);
void OBJ_CreateZoneSet(OBJ_GameObject* object);
void OBJ_CopyZoneSet(OBJ_GameObject* object, const OBJ_GameObject* source);
void OBJ_FreeZoneSet(OBJ_CollisionRecord* record);
void OBJ_CreateCollisionMap(OBJ_GameObject* object);
void OBJ_CopyCollisionMap(OBJ_GameObject* object, const OBJ_GameObject* source);
void OBJ_FreeCollisionMap(OBJ_CollisionRecord* record);
void OBJ_FreeCollisionRecord(OBJ_GameObject* object);
// After loading: shared elements counted, meshes prepared, zone indexes turned into entries.
void OBJ_PrepareCollision(OBJ_GameObject* object, bool speedMode);
// After the object's reset.
void OBJ_RestoreParts(OBJ_GameObject* object);
void OBJ_PartitionMesh(OBJ_GameObject* object, bool build, bool rebuild);
void OBJ_FreeMeshPartition(OBJ_MeshPartition* partition);
void OBJ_FreeLinkTable(LST_LinkTable* table);

void OBJ_CreatePartRecord(OBJ_PartRecord** slot);
// Reads the record of an object block: the bytes read (16, or 24 from version 16 on), 0 when the block
// is shorter than that.
std::size_t OBJ_ReadPartRecord(OBJ_PartRecord** slot, const std::uint8_t* data, std::size_t size);
void OBJ_CopyPartRecord(const OBJ_PartRecord* source, OBJ_PartRecord** slot);

DYN_DynamicsData* DYN_Create();
void DYN_Init(DYN_DynamicsData* record, std::uint32_t flags, float mass, float limit1, float limit2,
              const MATH_Vector* speed, MATH_Vector* position);
// The record and position an object's dynamics start with.
void DYN_InitForObject(DYN_DynamicsData* record, MATH_Vector* position);
void DYN_Free(DYN_DynamicsData* record);
DYN_ForceRecord* DYN_CreateForceRecord();
void DYN_InitForceRecord(DYN_ForceRecord* record, const MATH_Vector* a, const MATH_Vector* b,
                         const MATH_Vector* c, float friction);
DYN_FactorRecord* DYN_CreateFactorRecord();
void DYN_InitFactorRecord(DYN_FactorRecord* record);
DYN_RotationRecord* DYN_CreateRotationRecord();
DYN_ConstraintRecord* DYN_CreateConstraintRecord();
// A zeroed record that points to a new block of four -1 words.
struct OBJ_ShapeIndex
{
    std::int32_t* words;
};
OBJ_ShapeIndex* OBJ_CreateShapeIndex();

// A zeroed block of the default engine allocator.
void* OBJ_AllocZeroed(std::size_t size);
