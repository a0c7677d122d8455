// stand-in: see aiobject.h.
#include "engine/ai/natives/aiobject.h"

#include "engine/base/vec3.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"

#include <cmath>

float AI_Obj_GlobalFactor = 0.0f;

void AI_Obj_SetGlobalFactor(float factor)
{
    AI_Obj_GlobalFactor = factor;
}

// With momentum (3, 0, 4) and inverse mass 0.5 the speed is 2.5; a length of 10 then scales the
// momentum by 4 to (12, 0, 16).
void AI_Dyn_SetSpeedMagnitude(DYN_DynamicsData* record, float length)
{
    MATH_Vector speed;
    MATH_Vec3Scale(&speed, &record->momentum, record->inverseMass);
    const float current = MATH_Vec3Length(&speed);
    if (current == 0.0f || !std::isfinite(length / current))
    {
        return;
    }
    MATH_Vec3ScaleInPlace(&record->momentum, length / current);
}
