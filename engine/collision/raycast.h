// Ray casts against the objects of a world: each object's bounding volume first, then its collision
// geometry; the nearest hit is returned and kept in the world's ray-hit record. A cast never allocates,
// and a non-finite start, direction or distance (they come from scripts) is no hit and leaves the record
// as it was.
#pragma once

#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/rayhit.h"

struct OBJ_GameObject;
struct WOR_World;
struct WOR_ObjectTable;

// Bounding-volume kinds: the sixth word of the volume.
inline constexpr std::uint32_t COL_VOLUME_SPHERE = 0xFFFFFFFF;
inline constexpr std::uint32_t COL_VOLUME_CYLINDER = 0xFFFFFFFE;

// Second flags the casts read.
inline constexpr std::uint32_t COL_SF_QUERIES = 0x40000;
inline constexpr std::uint32_t COL_SF_PASS_THROUGH = 0x1000000;

// True: mesh casts and the collision pass test every cell's box instead of those the cell tree names (the
// tree's differential tests compare the two).
extern bool COL_PlainCellWalk;

// Tests of a ray (unit direction) against an object's bounding volume; 1 on a hit.
int COL_RayHitsBoundingSphere(const MATH_Vector* start, const MATH_Vector* direction, const OBJ_GameObject* object,
                              float* outDistance, float maxDistance);
int COL_RayHitsBoundingBox(const MATH_Vector* start, const MATH_Vector* direction, const OBJ_GameObject* object,
                           float* outDistance, float maxDistance);
int COL_RayHitsBoxFast(const MATH_Vector* start, const MATH_Vector* direction, const COL_AxisBox* box,
                       float* outDistance, float maxDistance);
int COL_RayHitsBoundingCylinder(const MATH_Vector* start, const MATH_Vector* direction, const OBJ_GameObject* object,
                                float* outDistance, float maxDistance);

// The nearest object of the world's active table the ray hits within the distance, or null. With an
// occlusion flag the first mesh face that blocks ends the cast (flag 0, result null). Objects with second
// flag 0x1000000 are listed as passed through instead of tested when collect is set.
OBJ_GameObject* COL_RayCastWorld(WOR_World* world, OBJ_GameObject* caster, const MATH_Vector* start,
                                 const MATH_Vector* direction, float maxDistance, int type, std::uint32_t include,
                                 std::uint32_t exclude, int* occlusion, int collect, int materialFilter, int skip1000,
                                 int skip200000, int excludeMainActor, const OBJ_GameObject* excluded, float minWidth,
                                 float minHeight);
// The same over the caster's neighbour list (objects with collision geometry only); a caster without
// identity 0x200 filters materials by the material mask in place of its zone set's.
OBJ_GameObject* COL_RayCastNeighbours(WOR_World* world, OBJ_GameObject* caster, const MATH_Vector* start,
                                      const MATH_Vector* direction, float maxDistance, int type, std::uint16_t include,
                                      std::uint32_t exclude, int materialMask, const OBJ_GameObject* excluded,
                                      int* occlusion, int collect, int materialFilter, int skip1000, int skip200000);
// The nearest displayed object the ray hits: the faces of ray-castable display geometry (visual flag 0x8;
// no material), or the primitives of animated objects without a visual. An occlusion flag as above.
OBJ_GameObject* COL_RayCastVisuals(WOR_World* world, OBJ_GameObject* caster, const MATH_Vector* start,
                                   const MATH_Vector* direction, float maxDistance, int type, std::uint32_t include,
                                   std::uint32_t exclude, int* occlusion, int skipPassThrough);
// The object of the table whose bounding volume the ray meets nearest (a start inside is ignored); nothing
// is recorded.
OBJ_GameObject* COL_RayCastBoundingVolumes(WOR_ObjectTable* table, const MATH_Vector* start,
                                           const MATH_Vector* direction, float maxDistance, int type,
                                           std::uint32_t include, std::uint32_t exclude, int skipPassThrough);
// 0 when the first element of the object's collision set has element flag 0x2.
int COL_IsRayCastable(const OBJ_GameObject* object);
// The surface material of the element (its primitive's id) or of one of its mesh groups; the record's
// last field receives the low 16 bits of the id.
COL_SurfaceMaterial* COL_FindElementMaterial(const COL_Element* element, const COL_FaceGroup* group);
// The casts' bit in the object's byte flags: hits skip objects the ray-option test refuses.
bool COL_HasRayOption(const OBJ_GameObject* object);
// Forgets a removed object: the ray-hit record, its pass-through entries and the item-query entries naming
// it are cleared.
void COL_ForgetObject(WOR_World* world, const OBJ_GameObject* object);
