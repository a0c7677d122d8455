// The separately allocated parts of a game object that creation, copy, reset and removal handle: the
// collision record (pair list, zone set, collision set) and their preparation after loading, the
// link table, the object part record and the dynamics record with its optional sub-records.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/colset.h"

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

struct OBJ_CollisionRecord
{
    OBJ_PairList* pairs;
    COL_ZoneSet* zones;
    COL_CollisionSet* map;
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
inline constexpr std::uint32_t DYN_F_SUB_RECORDS = DYN_F_FORCE | DYN_F_ROTATION | DYN_F_FACTOR | DYN_F_CONSTRAINT;
// The flags, mass and limits an object's dynamics start with (limits just below the largest float).
inline constexpr std::uint32_t DYN_INITIAL_FLAGS = 0x80000041;
inline constexpr std::uint32_t DYN_LIMIT_BITS = 0x7F7FFFF8;

struct DYN_ForceRecord
{
    MATH_Vector vectors[3]; // gravity, drive, third force
    MATH_Vector friction;   // x is the friction factor
    std::uint32_t word;
};

// The body record of a rotating body.
struct DYN_RotationRecord
{
    std::uint32_t flags;  // bit 0 may settle upright, bit 1 keeps its line items upright and sleeps on ground
    MATH_Vector angular;  // angular momentum L
    MATH_Vector angular2; // torque T
    float limit;          // the largest |L|
    MATH_Vector pivot;    // centre-of-mass offset in the object's space
    MATH_Vector extents;
    MATH_Matrix inertia;
    MATH_Matrix inverseInertia;
};
using DYN_BodyRecord = DYN_RotationRecord;

// The contact record: restitution, tangential factor, slope limit, a second slope limit.
struct DYN_FactorRecord
{
    float f[5]; // f4 stays 0 until a script writes it
};
using DYN_ContactRecord = DYN_FactorRecord;

// The rail record: kind (0 none, 1 segment, 2 curve), three points, a value and the rail direction.
struct DYN_ConstraintRecord
{
    std::uint32_t mode;
    MATH_Vector points[3];
    float value;
    MATH_Vector last; // the rail direction; the zero vector until the rail is applied
};
using DYN_RailRecord = DYN_ConstraintRecord;

struct DYN_DynamicsData
{
    std::uint32_t flags;
    MATH_Vector* position; // into the object's current matrix
    MATH_Vector momentum;
    MATH_Vector acceleration; // the total force of the last step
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
void DYN_InitForceRecord(DYN_ForceRecord* record, const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* c,
                         float friction);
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
