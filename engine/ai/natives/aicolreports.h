// The collision report natives: what the current world's reports of the last collision pass say about an
// object. Each is a thin layer over one report query of the collision module; a null object answers none.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

std::int32_t AI_Col_HasReport(OBJ_GameObject* object, std::int32_t mask);
OBJ_GameObject* AI_Col_GetReportOtherObject(OBJ_GameObject* object, std::int32_t selector);
void AI_Col_GetReportNormal(OBJ_GameObject* object, std::int32_t selector, MATH_Vector* out);
std::int32_t AI_Col_GetReportMaterialFlags(OBJ_GameObject* object, std::int32_t selector);
// -1 for a material index of 0xFFFF and for no material.
std::int32_t AI_Col_GetReportMaterialIndex(OBJ_GameObject* object, std::int32_t selector);
std::int32_t AI_Col_GetReportMaterialByte(OBJ_GameObject* object, std::int32_t selector);
void AI_Col_GetReportPoint(OBJ_GameObject* object, std::int32_t selector, MATH_Vector* out);
std::int32_t AI_Col_GetReportNormalDir(OBJ_GameObject* object, std::int32_t selector, const MATH_Vector* direction,
                                       float minimum, MATH_Vector* out);
// Bounded by the capacity and by the array.
std::int32_t AI_Col_CollectReportObjects(OBJ_GameObject* object, AI_ColObjects out, std::int32_t capacity,
                                         std::int32_t mask);
std::int32_t AI_Col_FindReportByMaterial(OBJ_GameObject* object, std::int32_t mask, std::int32_t materialFlags);
// 1 when a report matched; out the normalised sum (or the fallback normal).
std::int32_t AI_Col_SumReportNormals(OBJ_GameObject* object, std::int32_t mask, MATH_Vector* out);
OBJ_GameObject* AI_Col_FindReportAgainstDir(OBJ_GameObject* object, const MATH_Vector* direction, float threshold,
                                            std::int32_t* outIndex);
std::int32_t AI_Col_CollectReportPoints(OBJ_GameObject* object, AI_ColVectors out, std::int32_t capacity,
                                        std::int32_t mask);
// Capacity 0 writes the averages into element 0 of each array (that has one).
std::int32_t AI_Col_CollectReportContacts(OBJ_GameObject* object, AI_ColVectors points, AI_ColVectors normals,
                                          AI_ColVectors offsets, std::int32_t capacity, std::int32_t mask);
std::int32_t AI_Col_CollectReportFirstObjects(OBJ_GameObject* object, AI_ColObjects out, const MATH_Vector* direction,
                                              std::int32_t mask);
std::int32_t AI_Col_CollectReportNormals(OBJ_GameObject* object, AI_ColVectors out, std::int32_t mask);

extern const AI_NativeRow AI_ColReportRows[];
extern const std::size_t AI_ColReportRowCount;
