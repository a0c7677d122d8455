// stand-in: the dynamics services (the collision work) are not built yet; only the speed vector that the
// animation's root motion hands over.
#pragma once

struct DYN_DynamicsData;
struct MATH_Vector;

// Taken only when the flags have 0x4 and lack 0x40000: the momentum becomes speed / inverse mass.
void DYN_SetSpeedVector(DYN_DynamicsData* record, const MATH_Vector* speed);
