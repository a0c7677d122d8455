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

// Hit readers; a vector goes to the out vector, the zero vector for an invalid hit.
std::int32_t AI_Col_GetQueryHitCount(std::int32_t slot);
// The edge's kind (1); 0 for an invalid hit.
std::int32_t AI_Col_GetQueryHitType(std::int32_t slot, std::int32_t hit);
std::int32_t AI_Col_GetQueryHitInfo(std::int32_t slot, std::int32_t hit);
OBJ_GameObject* AI_Col_GetQueryHitObject(std::int32_t slot, std::int32_t hit);
// Side 0 the first end, 1 the second (in flip order), world space.
void AI_Col_GetQueryHitPoint(std::int32_t slot, std::int32_t hit, std::int32_t side, MATH_Vector* out);
// The edge's normal turned by its object's rotation.
void AI_Col_GetQueryHitNormal(std::int32_t slot, std::int32_t hit, MATH_Vector* out);
// The edge value times its object's largest scale; 0.0 for an invalid hit.
float AI_Col_GetQueryHitValue(std::int32_t slot, std::int32_t hit);
std::int32_t AI_Col_GetQueryHitExtra(std::int32_t slot, std::int32_t hit);
// The edge's point nearest to the slot's sphere or box centre; 1 for an edge hit of such a query, else 0.
std::int32_t AI_Col_GetQueryHitNearQuery(std::int32_t slot, std::int32_t hit, MATH_Vector* out);
void AI_Col_GetQueryHitClosestTo(std::int32_t slot, std::int32_t hit, MATH_Vector point, MATH_Vector* out);
std::int32_t AI_Col_FindNearestQueryHit(std::int32_t slot, MATH_Vector point, std::int32_t kind, std::int32_t mask);
std::int32_t AI_Col_FindConnectedQueryHit(std::int32_t slot, std::int32_t hit, std::int32_t kind, std::int32_t mask,
                                          std::int32_t end);
// Among the connected hits, the one whose direction lies most along the vector.
std::int32_t AI_Col_FindConnectedQueryHitAlong(std::int32_t slot, std::int32_t hit, std::int32_t kind,
                                               std::int32_t mask, MATH_Vector direction, std::int32_t end);
void AI_Col_ChainQueryHits(std::int32_t slot, std::int32_t first, std::int32_t second);
void AI_Col_OrientQueryHit(std::int32_t slot, std::int32_t hit, MATH_Vector direction);
// Crossings written while the capacity and both arrays allow.
std::int32_t AI_Col_RunQuery(std::int32_t slot, MATH_Vector point, float radius, std::int32_t kind, std::int32_t mask,
                             AI_ColInts indices, AI_ColVectors points, std::int32_t capacity);
// The point taken into world space by the slot owner's matrix, the radius by its largest scale.
std::int32_t AI_Col_RunQueryLocal(std::int32_t slot, MATH_Vector point, float radius, std::int32_t kind,
                                  std::int32_t mask, AI_ColInts indices, AI_ColVectors points, std::int32_t capacity);

extern const AI_NativeRow AI_ColEdgeRows[];
extern const std::size_t AI_ColEdgeRowCount;
