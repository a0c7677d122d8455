// The strand natives: restart a strand, give it a target, set its wind, read what it touched and how much
// it moves, and drive the descent along its track. The descent natives take their object as the first
// argument and leave the call context alone; on an object without a strand they give 0, 0.0 or the zero
// vector and change nothing.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

void AI_Mdf_ResetStrands(OBJ_GameObject* object);
// The descent, on the object's first strand.
// The grab point and the descent point chosen from a world point and direction; out = the descent point.
void AI_Mdf_Type18ComputePoint(OBJ_GameObject* object, MATH_Vector point, MATH_Vector direction, MATH_Vector* out);
// Kind 1 gives mode 4, kind 2 mode 2, any other mode 1.
void AI_Mdf_SetStrandDescentMode(OBJ_GameObject* object, std::int32_t kind);
void AI_Mdf_StartStrandDescent(OBJ_GameObject* object);
void AI_Mdf_StopStrandDescent(OBJ_GameObject* object);
// The descent point in world space.
void AI_Mdf_GetStrandDescentPoint(OBJ_GameObject* object, MATH_Vector* out);
float AI_Mdf_GetStrandPhaseProgress(OBJ_GameObject* object);
std::int32_t AI_Mdf_GetStrandDescentPhase(OBJ_GameObject* object);
std::int32_t AI_Mdf_IsStrandDescentActive(OBJ_GameObject* object);
float AI_Mdf_GetStrandDescentSpeed(OBJ_GameObject* object);
// The start speed and the current speed.
void AI_Mdf_SetStrandDescentSpeed(OBJ_GameObject* object, float speed);
void AI_Mdf_SetType18Target(OBJ_GameObject* object, OBJ_GameObject* target);

extern const AI_NativeRow AI_MdfStrandRows[];
extern const std::size_t AI_MdfStrandRowCount;
