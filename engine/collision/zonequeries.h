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
OBJ_GameObject* COL_FindObjectNearPoint(WOR_World* world, const MATH_Vector* point, float radius,
                                        int selector, std::uint32_t include, std::uint32_t exclude);
