// stand-in: game objects (hierarchy, identity flags, orientation, deferred deletion) are not built yet.
#pragma once

struct OBJ_GameObject;

// The three sight-smoothing rates that the object orientation reads.
inline float OBJ_SightRates[3] = {0.0f, 0.0f, 0.0f};

inline void OBJ_SetSightSmoothingRates(float first, float second, float third)
{
    OBJ_SightRates[0] = first;
    OBJ_SightRates[1] = second;
    OBJ_SightRates[2] = third;
}

// Identity flag 0x20: the object has an AI.
bool OBJ_HasAi(const OBJ_GameObject* object);
// Deletes the objects removed since the last call.
void OBJ_RunDeferredDeletes(int mode);
