/*
 * Turns a wanted speed into the momentum a dynamics record stores, and finds that record or its
 * flags through an object's base part; DYN_SetSpeedVector puts a flag test in front of
 * AI_Dyn_SetSpeedVector, which itself writes whatever the flags say.
 */
#include "engine/collision/dynspeedvector.h"

#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include <cmath>

namespace
{
constexpr std::uint32_t kTakesSpeed = 0x4;
constexpr std::uint32_t kSpeedLocked = 0x40000;
} // namespace

DYN_DynamicsData* OBJ_GetDynamicsData(const OBJ_GameObject* object)
{
    return object && object->base ? object->base->dynamics : nullptr;
}

void AI_Dyn_SetSpeedVector(DYN_DynamicsData* record, const MATH_Vector* vector)
{
    if (!record || record->inverseMass == 0.0f)
    {
        return;
    }
    MATH_Vec3Scale(&record->momentum, vector, 1.0f / record->inverseMass);
}

void AI_Dyn_SetSpeedMagnitude(DYN_DynamicsData* record, float value)
{
    if (!record || record->inverseMass == 0.0f)
    {
        return;
    }
    const float length = MATH_Vec3Length(&record->momentum);
    const float factor = (1.0f / record->inverseMass) * value / length;
    // A zero length has made the factor infinite or NaN by now, and it is dropped before use. With
    // inverseMass 0.5, value 3 and length 2 the factor is 3: momentum 6, speed 3.
    if (length == 0.0f || !std::isfinite(factor))
    {
        return;
    }
    MATH_Vec3ScaleInPlace(&record->momentum, factor);
}

std::uint32_t AI_Dyn_GetFlags(const OBJ_GameObject* object)
{
    const DYN_DynamicsData* record = OBJ_GetDynamicsData(object);
    return record ? record->flags : 0;
}

void DYN_SetSpeedVector(DYN_DynamicsData* record, const MATH_Vector* speed)
{
    if (record && (record->flags & kTakesSpeed) && !(record->flags & kSpeedLocked))
    {
        AI_Dyn_SetSpeedVector(record, speed);
    }
}
