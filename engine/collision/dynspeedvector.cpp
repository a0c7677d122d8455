// stand-in: see dynspeedvector.h.
#include "engine/collision/dynspeedvector.h"

#include "engine/base/vec3.h"
#include "engine/world/objparts.h"

namespace
{
constexpr std::uint32_t kTakesSpeed = 0x4;
constexpr std::uint32_t kSpeedLocked = 0x40000;
} // namespace

void DYN_SetSpeedVector(DYN_DynamicsData* record, const MATH_Vector* speed)
{
    if (!record || !(record->flags & kTakesSpeed) || (record->flags & kSpeedLocked) ||
        record->inverseMass == 0.0f)
    {
        return;
    }
    MATH_Vec3Scale(&record->momentum, speed, 1.0f / record->inverseMass);
}
