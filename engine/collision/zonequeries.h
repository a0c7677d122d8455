// Membership queries of zones and bounding volumes behind the zone and volume natives: each tests the
// current positions and answers at once. Only active objects take part, and only enabled, selected and
// queryable (bit 0x4) zones; the comparisons are strict, and a degenerate box contains nothing.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct COL_Zone;

// Box zone: the world box in a (minimum) and b (maximum); sphere zone: the centre in a and the radius in
// b.x. 0, or -1 for another kind.
int COL_ZoneWorldBounds(const COL_Zone* zone, const OBJ_GameObject* owner, MATH_Vector* a, MATH_Vector* b);
// Without swap X's bounding centre (position) in O's zone, with swap O's in X's zone.
int COL_ObjectCentreInZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap);
int COL_ObjectPositionInZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap);
int COL_PointInBoundingVolume(const OBJ_GameObject* object, const MATH_Vector* point);
// Without swap B's position in A's bounding volume, with swap A's position in B's.
int COL_IsObjectInVolume(const OBJ_GameObject* a, const OBJ_GameObject* b, int swap);
// The first object of the world's active table, passing the filter, whose position lies within the radius.
OBJ_GameObject* COL_FindObjectNearPoint(WOR_World* world, const MATH_Vector* point, float radius, int selector,
                                        std::uint32_t include, std::uint32_t exclude);
// Without swap O's zone against X's bounding volume, with swap X's zone against O's volume.
int COL_ZoneOverlapsVolume(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap);
int COL_ZonesOverlap(OBJ_GameObject* a, int zoneA, int zoneB, OBJ_GameObject* b);
// Mode 0-237 and 240-249: zone n of O against the candidate's zone of id mode (O's candidates when it is in
// the broad phase, else the detection-zone table); 238 / 239 bounding centres, 250 / 251 positions in the
// candidate's / O's zone n; 252 / 253 positions in the candidate's / O's volume; 254 the candidate's zone
// against O's volume, 255 O's zone against the candidate's volume. Stops at the capacity; at most 255.
std::uint8_t COL_CollectObjectsInZone(OBJ_GameObject* object, int selector, std::uint32_t include,
                                      std::uint32_t exclude, int zoneId, WOR_World* world, OBJ_GameObject** out,
                                      std::uint32_t capacity, std::uint32_t mode);
// The active objects in view (a nonzero detail byte) that pass the filter, up to the capacity.
std::uint32_t COL_CollectFlaggedObjects(WOR_World* world, int selector, std::uint32_t include, std::uint32_t exclude,
                                        OBJ_GameObject** out, std::uint32_t capacity);
// The quadrilateral p1 p2 p3 p4 (triangles p1 p2 p4 and p3 p1 p4) against X's zone; against a sphere zone a
// degenerate quad is tested as a segment.
int COL_ZoneMetByQuad(const MATH_Vector* p1, const MATH_Vector* p2, const MATH_Vector* p3, const MATH_Vector* p4,
                      OBJ_GameObject* other, int zoneId);
// The segment p1-p2 of O's space, carried from O's previous to its current position, against X's zone.
int COL_ZoneMetBySweptSegment(OBJ_GameObject* object, const MATH_Vector* p1, const MATH_Vector* p2,
                              OBJ_GameObject* other, int zoneId);
std::uint32_t COL_CollectObjectsOnSweptSegment(WOR_World* world, OBJ_GameObject* object, const MATH_Vector* p1,
                                               const MATH_Vector* p2, int zoneId, int selector, std::uint32_t include,
                                               std::uint32_t exclude, OBJ_GameObject** out, std::uint32_t capacity);
