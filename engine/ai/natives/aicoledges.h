// The edge query natives: a sphere, oriented box or rectangle gathers the collision edges it meets into
// one of the current world's two query slots (through the collision module's item queries), and the hit
// natives read, orient and chain the hits. The hit natives act on no object and leave the call context
// alone; a slot other than 0 or 1, or an invalid hit, gives the row's none value and changes nothing.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Queries: 1 when an edge qualified.
std::int32_t AI_Col_QuerySphere(OBJ_GameObject* object, std::int32_t slot, MATH_Vector centre, float radius);
std::int32_t AI_Col_QuerySphereLocal(OBJ_GameObject* object, std::int32_t slot, MATH_Vector centre, float radius);
std::int32_t AI_Col_QueryBoxFromSegment(OBJ_GameObject* object, std::int32_t slot, MATH_Vector p1, MATH_Vector p2);
// The axes are Y x Z, Y and Z.
std::int32_t AI_Col_QueryBox(OBJ_GameObject* object, std::int32_t slot, MATH_Vector centre, MATH_Vector half,
                             MATH_Vector axisY, MATH_Vector axisZ);
std::int32_t AI_Col_QueryVolumeAlongAxes(OBJ_GameObject* object, std::int32_t slot, MATH_Vector point, float depth,
                                         float height);
// The rectangle's normal is U x V; V is made perpendicular to U, keeping its length. U parallel to V has no
// normal: 0, and the slot stays as it was.
std::int32_t AI_Col_QueryOrientedVolume(OBJ_GameObject* object, std::int32_t slot, MATH_Vector point, MATH_Vector u,
                                        MATH_Vector v);

std::int32_t AI_Col_GetQueryHitCount(std::int32_t slot);
// Side 0 the first end, 1 the second (in flip order), world space; the zero vector otherwise.
MATH_Vector AI_Col_GetQueryHitPoint(std::int32_t slot, std::int32_t hit, std::int32_t side);
std::int32_t AI_Col_FindNearestQueryHit(std::int32_t slot, MATH_Vector point, std::int32_t kind, std::int32_t mask);
std::int32_t AI_Col_FindConnectedQueryHit(std::int32_t slot, std::int32_t hit, std::int32_t kind, std::int32_t mask,
                                          std::int32_t end);
void AI_Col_ChainQueryHits(std::int32_t slot, std::int32_t first, std::int32_t second);
void AI_Col_OrientQueryHit(std::int32_t slot, std::int32_t hit, MATH_Vector direction);
// Crossings written while the capacity and both arrays allow.
std::int32_t AI_Col_RunQuery(std::int32_t slot, MATH_Vector point, float radius, std::int32_t kind,
                             std::int32_t mask, AI_ColInts indices, AI_ColVectors points, std::int32_t capacity);

extern const AI_NativeRow AI_ColEdgeRows[];
extern const std::size_t AI_ColEdgeRowCount;
