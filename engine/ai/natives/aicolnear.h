// The proximity and broad-phase natives: me's broad-phase neighbours (me enrolled on first use), bounding-
// volume overlap of two objects, the objects whose geometry meets a sphere, the object near a point, the
// visible objects, the rest test of the sweep origin and three operations on tumbling bodies.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Puts the object into the current world's broad phase (bit 0x80 of its second flags) when it is not yet
// there, and runs one update over the three axes so that its neighbour list is filled.
void AI_Col_EnrolInBroadPhase(OBJ_GameObject* object);
// The number of the object's broad-phase neighbours, the object enrolled first.
std::int32_t AI_Col_GetBroadPhaseCount(OBJ_GameObject* object);
// Every neighbour that passes the filter, then a null entry (the array's last element is kept for it).
std::int32_t AI_Col_CollectBroadPhaseObjects(OBJ_GameObject* object, std::int32_t include, std::int32_t exclude,
                                             std::int32_t selector, AI_ColObjects out);
// Bounding-volume overlap with both big boxes; 0 for a null other object.
std::int32_t AI_Col_TestObjects(OBJ_GameObject* object, OBJ_GameObject* other);
std::int32_t AI_Col_TestObjectsNoPairCheck(OBJ_GameObject* object, OBJ_GameObject* other);
// The count of meeting elements and triangles, which may pass the capacity (only that many are written).
std::int32_t AI_Col_CollectNearObjects(OBJ_GameObject* object, AI_ColObjects out, MATH_Vector centre, float radius,
                                       std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                       std::int32_t options, std::int32_t capacity);
std::int32_t AI_Col_IsAtSweepOrigin(OBJ_GameObject* object);
std::int32_t AI_Dyn_ProbeBodyEdges(OBJ_GameObject* object, float a, float b);
std::int32_t AI_Dyn_LevelBodyVector(OBJ_GameObject* object);
void AI_Col_ReorientEdges(OBJ_GameObject* object);

extern const AI_NativeRow AI_ColNearRows[];
extern const std::size_t AI_ColNearRowCount;
