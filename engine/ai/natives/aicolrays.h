// The ray cast natives: casts of six kinds into the current world, the world's last hit and pass-through
// list, the free-direction search and the walk to a mesh edge. The casting is the collision module's; a
// cast kind outside 0-5 or a null ray casts nothing and gives null.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;

// The unit direction and the length of a ray vector; false for a null (or non-finite) vector.
bool AI_Col_RayFromVector(const MATH_Vector& ray, MATH_Vector* direction, float* length);
// Rodrigues' rotation of v about the unit axis by the angle (radians).
MATH_Vector AI_Col_RotateAboutAxis(const MATH_Vector& v, const MATH_Vector& axis, float angle);

OBJ_GameObject* AI_Col_RayCast(OBJ_GameObject* object, MATH_Vector start, MATH_Vector ray, std::int32_t include,
                               std::int32_t exclude, std::int32_t selector, std::int32_t type);
OBJ_GameObject* AI_Col_RayCastDirLength(OBJ_GameObject* object, MATH_Vector start, MATH_Vector direction, float length,
                                        std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                        std::int32_t type);
OBJ_GameObject* AI_Col_RayCastFiltered(OBJ_GameObject* object, MATH_Vector start, MATH_Vector ray, std::int32_t include,
                                       std::int32_t exclude, std::int32_t selector, std::int32_t type,
                                       std::int32_t materialMask, OBJ_GameObject* excluded);
OBJ_GameObject* AI_Col_RayCastFilteredDirLength(OBJ_GameObject* object, MATH_Vector start, MATH_Vector direction,
                                                float length, std::int32_t include, std::int32_t exclude,
                                                std::int32_t selector, std::int32_t type, std::int32_t materialMask,
                                                OBJ_GameObject* excluded);
OBJ_GameObject* AI_Col_RayCastBoundsVector(OBJ_GameObject* object, MATH_Vector start, MATH_Vector ray,
                                           std::int32_t include, std::int32_t exclude, std::int32_t selector);
void AI_Col_GetLastHitPoint(OBJ_GameObject* object, MATH_Vector* out);
void AI_Col_GetLastHitNormal(OBJ_GameObject* object, MATH_Vector* out);
// Seventeen candidate directions around the given one, tried with two visual casts each; flags 0x10 and
// 0x20 of the variable tell what was found.
void AI_Col_FindFreeDirection(OBJ_GameObject* object, WOR_World* world, const MATH_Vector* start,
                              const MATH_Vector* direction, std::int32_t include, std::int32_t exclude,
                              std::int32_t selector, std::int32_t passThrough, std::int32_t* flags, MATH_Vector* out);

extern const AI_NativeRow AI_ColRayRows[];
extern const std::size_t AI_ColRayRowCount;
