// stand-in: the collision natives' shared factor and the speed setter of the dynamics natives are not
// built yet.
#pragma once

struct DYN_DynamicsData;
struct MATH_Vector;

// The global factor the object natives read.
extern float AI_Obj_GlobalFactor;

void AI_Obj_SetGlobalFactor(float factor);

// Rescales the momentum so that the speed has the given length, its direction kept; a zero momentum (or
// a record without inverse mass) stays as it is.
void AI_Dyn_SetSpeedMagnitude(DYN_DynamicsData* record, float length);
