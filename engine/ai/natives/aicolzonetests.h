// The zone test and zone collection natives: zones and bounding volumes of two objects against each other,
// points against them, and the objects of the current world that a zone or a swept segment meets. Results
// are 1 or 0, counts for the collections (at most 255, and at most the array's dimension). A null other
// object is never met.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

std::int32_t AI_Col_TestZones(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t myZone, std::int32_t itsZone);
std::int32_t AI_Col_TestZoneBV(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t zone);
std::int32_t AI_Col_TestPosInZone(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t zone);
std::int32_t AI_Col_IsObjectInBV(OBJ_GameObject* object, OBJ_GameObject* other);
std::int32_t AI_Col_IsPointInBV(OBJ_GameObject* object, MATH_Vector point);
// Mode: the low 8 bits of the argument.
std::int32_t AI_Col_CollectObjectsInZone(OBJ_GameObject* object, AI_ColObjects out, std::int32_t zone,
                                         std::int32_t mode, std::int32_t include, std::int32_t exclude,
                                         std::int32_t selector);
std::int32_t AI_Col_CollectObjectsOnSegment(OBJ_GameObject* object, AI_ColObjects out, std::int32_t capacity,
                                            MATH_Vector p1, MATH_Vector p2, std::int32_t zone, std::int32_t include,
                                            std::int32_t exclude, std::int32_t selector);
std::int32_t AI_Col_TestQuadZone(MATH_Vector p1, MATH_Vector p2, MATH_Vector p3, MATH_Vector p4, OBJ_GameObject* object,
                                 std::int32_t zone);

extern const AI_NativeRow AI_ColZoneTestRows[];
extern const std::size_t AI_ColZoneTestRowCount;
