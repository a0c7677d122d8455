// stand-in: see collision.h (the dynamics services that the dynamics natives call).
#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/world/objparts.h"

#include <cmath>

namespace
{
// Sets and reads the motion of a dynamics record, which is held as momentum: reading multiplies by
// the inverse mass and writing divides by it. The drive function solves for a friction and a force
// that bring the body towards a wanted speed, and leaves them in the force record, where the
// friction query reads the force back.
bool IsFinite(const MATH_Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void DYN_GetVelocity(const DYN_DynamicsData* record, MATH_Vector* out)
{
    MATH_Vec3Scale(out, &record->momentum, record->inverseMass);
}

void DYN_UpdatePivot(OBJ_GameObject* object) {}

void DYN_SetSpeedAcrossGravity(DYN_DynamicsData* record, const MATH_Vector* speed)
{
    // A zero inverse mass marks an immovable body; going on would divide by zero below.
    if (record->inverseMass == 0.0f)
    {
        return;
    }
    MATH_Vector v = *speed;
    if (record->force && (record->flags & 0x40000u) == 0)
    {
        const MATH_Vector& g = record->force->vectors[0];
        if (std::fabs(g.x) > 0.0001f || std::fabs(g.y) > 0.0001f || std::fabs(g.z) > 0.0001f)
        {
            MATH_Vector n;
            D3DXVec3Normalize(&n, &g);
            // Removes the part of the speed along gravity. With speed (3, 0, -4) and gravity (0,
            // 0, -9.8), n is (0, 0, -1), the dot product is 4 and v becomes (3, 0, 0).
            MATH_Vec3AddScaled(&v, &v, &n, -MATH_Vec3Dot(&v, &n));
        }
    }
    MATH_Vec3Scale(&record->momentum, &v, 1.0f / record->inverseMass);
}

int DYN_ComputeDriveForSpeed(DYN_DynamicsData* record, float* outFactor, MATH_Vector* outDrive,
                             const MATH_Vector* speed, float time)
{
    MATH_Vector current;
    DYN_GetVelocity(record, &current);
    const float f = MATH_Vec3Length(speed);
    const float s = MATH_Vec3Length(&current);
    const float m = record->inverseMass;
    // For wanted speed 10 from rest, inverse mass 0.5 and time 2, the logarithm of 1/11 gives k =
    // 2.398 and a drive of length 11.99.
    const float k = -std::log(std::fabs(f / (11.0f * (f - s)))) / (m * time);
    MATH_Vector drive;
    D3DXVec3Normalize(&drive, speed);
    MATH_Vec3ScaleInPlace(&drive, f * k * m);
    if (!std::isfinite(k) || !IsFinite(drive))
    {
        return 0;
    }
    *outFactor = k;
    *outDrive = drive;
    // The outputs are already filled here, so 0 can also mean computed but not stored.
    if (!record->force)
    {
        return 0;
    }
    record->force->friction.x = k;
    record->force->vectors[1] = drive;
    return 1;
}

float DYN_FrictionForSpeed(const DYN_DynamicsData* record, float speed)
{
    return MATH_Vec3Length(&record->force->vectors[1]) / speed;
}

void DYN_SetConstraint(DYN_ConstraintRecord* record, std::uint32_t mode, const MATH_Vector* first,
                       const MATH_Vector* second, const MATH_Vector* third, float value)
{
    record->mode = mode;
    record->points[0] = *first;
    record->points[1] = *second;
    record->points[2] = *third;
    record->value = value;
}
