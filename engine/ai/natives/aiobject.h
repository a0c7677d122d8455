// stand-in: the grid natives' filter objects, the collision natives' shared factor and the speed
// setter of the dynamics natives are not built yet.
#pragma once

struct DYN_DynamicsData;
struct MATH_Vector;
struct OBJ_GameObject;

// The grid natives' filter objects A and B; world re-initialisation clears both.
extern OBJ_GameObject* AI_Grid_FilterObjects[2];

// The global factor the object natives read.
extern float AI_Obj_GlobalFactor;

void AI_Obj_SetGlobalFactor(float factor);

// Rescales the momentum so that the speed has the given length, its direction kept; a zero momentum (or
// a record without inverse mass) stays as it is.
void AI_Dyn_SetSpeedMagnitude(DYN_DynamicsData* record, float length);
