// The bounding-volume natives (read, resize and sample an object's volume), the shared float and the reset
// of the collision pass's parity. Setters write the current volume and its reference copy; the corner,
// radius and centre getters read the reference copy, the half sizes and the random point the current one.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Box: half the largest (smallest) extent; sphere and cylinder: the radius.
float AI_Col_GetBVHalfSize(OBJ_GameObject* object);
float AI_Col_GetBVHalfMinSize(OBJ_GameObject* object);
// x and y drawn over the box (the square around a sphere's or cylinder's centre), z drawn or, with the
// flag, halfway; one draw of the game's generator per coordinate. A sphere or cylinder gives its centre's
// z (the generator still advances once more without the flag).
void AI_Col_GetRandomPointInBV(OBJ_GameObject* object, std::int32_t midHeight, MATH_Vector* out);
// Box: the reference corner; sphere and cylinder: (-r, -r, -r) and (r, r, r).
void AI_Col_GetBVMin(OBJ_GameObject* object, MATH_Vector* out);
void AI_Col_GetBVMax(OBJ_GameObject* object, MATH_Vector* out);
// Box only.
void AI_Col_SetBVMin(OBJ_GameObject* object, const MATH_Vector* corner);
void AI_Col_SetBVMax(OBJ_GameObject* object, const MATH_Vector* corner);
// Sphere only.
float AI_Col_GetBVRadius(OBJ_GameObject* object);
void AI_Col_SetBVRadius(OBJ_GameObject* object, float radius);
void AI_Col_GetBVCentre(OBJ_GameObject* object, MATH_Vector* out);
void AI_Col_SetBVCentre(OBJ_GameObject* object, const MATH_Vector* centre);
void AI_Col_SetSharedFloat(float value);
float AI_Col_GetSharedFloat();
void AI_Col_ResetPassParity();

extern const AI_NativeRow AI_ColVolumeRows[];
extern const std::size_t AI_ColVolumeRowCount;
