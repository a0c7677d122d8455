// stand-in: the object natives are not built yet.
#pragma once

// The global factor the object natives read.
inline float AI_Obj_GlobalFactor = 0.0f;

inline void AI_Obj_SetGlobalFactor(float factor)
{
    AI_Obj_GlobalFactor = factor;
}

// Empties the list of the objects that the natives destroyed this frame.
void AI_Obj_ClearDestroyedList();
