// The dynamics record's speed as the dynamics passes, the dynamics natives and the animation's root motion
// set it: the record keeps speed / inverse-mass factor, so each setter multiplies by 1 / factor. A factor
// of 0 would make that infinite: the old speed is kept.
#pragma once

#include <cstdint>

struct DYN_DynamicsData;
struct MATH_Vector;
struct OBJ_GameObject;

// The dynamics record of the object's base part; null without base data.
DYN_DynamicsData* OBJ_GetDynamicsData(const OBJ_GameObject* object);
// The stored speed becomes vector x (1 / factor).
void AI_Dyn_SetSpeedVector(DYN_DynamicsData* record, const MATH_Vector* vector);
// The stored speed keeps its direction and takes the length value / factor; a null speed stays null.
void AI_Dyn_SetSpeedMagnitude(DYN_DynamicsData* record, float value);
// The dynamics record's flags word; 0 without base data or dynamics record.
std::uint32_t AI_Dyn_GetFlags(const OBJ_GameObject* object);

// The root motion's speed: taken only when the flags have 0x4 and lack 0x40000.
void DYN_SetSpeedVector(DYN_DynamicsData* record, const MATH_Vector* speed);
