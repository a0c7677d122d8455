// The questions scripts, the dynamics, the lighting and the sound layer ask about a world's reports of its
// last collision pass. Each walks the report array in index order and changes nothing.
//
// A selector s: 65535 names the material of the world's last ray hit (material queries only); s < 0 names
// the report of index s & 0xFFFF (none when not below the count); any other s is a mask for the first
// matching report of the object. Collectors write at most their capacity.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;

int COL_HasReport(OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask);
OBJ_GameObject* COL_GetReportOtherObject(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
void COL_GetReportNormal(const OBJ_GameObject* object, const WOR_World* world, MATH_Vector* out, std::int32_t selector);
int COL_GetReportNormalAlong(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector,
                             const MATH_Vector* direction, float threshold, MATH_Vector* out);
// Pointers into the world's report array (engine memory), or null.
const MATH_Vector* COL_GetReportPoint(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
// The point of the report, or the constant null vector with index -1.
const MATH_Vector* COL_FindReportPointByMaterial(const OBJ_GameObject* object, const WOR_World* world,
                                                 std::uint32_t materialMask, std::int32_t* outIndex);
std::uint32_t COL_GetReportMaterialFlags(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
float COL_GetReportMaterialFloatA(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
float COL_GetReportMaterialFloatB(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
std::uint8_t COL_GetReportMaterial(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
std::uint8_t COL_GetReportMaterialByte(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
std::int16_t COL_GetReportMaterialIndex(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector);
// The index with bit 31 set, or -1.
std::int32_t COL_FindReportByMaterialFlags(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask,
                                           std::uint32_t materialMask);
std::int32_t COL_FindReportByMaterialIndex(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask,
                                           std::int32_t index);
OBJ_GameObject* COL_FindWallAgainstDirection(const OBJ_GameObject* object, const WOR_World* world,
                                             const MATH_Vector* direction, float threshold, std::int32_t* outIndex);
OBJ_GameObject* COL_FindWallAgainstDirectionRaw(const OBJ_GameObject* object, const WOR_World* world,
                                                const MATH_Vector* direction, float threshold, std::int32_t* outIndex);
OBJ_GameObject* COL_FindContactObject(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask,
                                      std::uint32_t fallbackMask);

std::uint32_t COL_CollectReportObjects(const WOR_World* world, const OBJ_GameObject* object, std::uint32_t mask,
                                       OBJ_GameObject** out, std::uint32_t capacity);
std::uint32_t COL_CollectReportPoints(const WOR_World* world, const OBJ_GameObject* object, MATH_Vector* out,
                                      std::uint32_t capacity, std::uint32_t mask);
// Capacity 0: the averages go to the first element of each array; the result is the matching count.
std::uint32_t COL_CollectReportVectors(const WOR_World* world, const OBJ_GameObject* object, MATH_Vector* points,
                                       MATH_Vector* normals, MATH_Vector* corrections, std::uint32_t capacity,
                                       std::uint32_t mask);
std::uint32_t COL_CollectObjectsTouching(const OBJ_GameObject* object, const WOR_World* world, OBJ_GameObject** out,
                                         std::uint32_t capacity, const MATH_Vector* direction, std::uint32_t mask);
std::uint32_t COL_CollectReportNormals(const OBJ_GameObject* object, const WOR_World* world, MATH_Vector* out,
                                       std::uint32_t capacity, std::uint32_t mask);
std::uint32_t COL_CountReportNormals(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask);
int COL_SumReportNormals(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask, MATH_Vector* out);
int COL_AverageReportPoint(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask, MATH_Vector* out);
