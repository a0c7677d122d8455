/*
 * Reads and changes an object's dynamics for scripts, going from AI_Dyn_Record to its force or
 * rotation sub-record, either of which can be absent. Speeds are kept as momentum: StoreSpeed
 * converts them and drops results that are not finite, and setting a speed, jumping and turning
 * toward the sight all end in it. Without the record they need, setters change nothing and getters
 * of stored vectors give zero. The jump solves for a launch speed under gravity alone, then clears
 * drive and friction to match. The upright position is only computed; the object itself is not
 * turned.
 */
#include "engine/ai/natives/aidynamics.h"

#include "engine/ai/aistack.h"
#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/dynspeedvector.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace
{
// The float whose bit pattern is DYN_LIMIT_BITS; AI_Dyn_JumpTo puts it into both limits.
const float kOpenLimit = std::bit_cast<float>(DYN_LIMIT_BITS);

bool IsFinite(const MATH_Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Stores the speed as momentum; a record without inverse mass (or a speed that is not finite) keeps its
// momentum.
void StoreSpeed(DYN_DynamicsData* record, const MATH_Vector& speed)
{
    if (record->inverseMass == 0.0f)
    {
        return;
    }
    MATH_Vector momentum;
    // Momentum is speed divided by inverse mass: a speed of 4 with inverse mass 0.5 is stored as
    // 8. A very small inverse mass can overflow the product, which the test below catches.
    MATH_Vec3Scale(&momentum, &speed, 1.0f / record->inverseMass);
    if (IsFinite(momentum))
    {
        record->momentum = momentum;
    }
}

DYN_ForceRecord* ForceOf(const OBJ_GameObject* object)
{
    const DYN_DynamicsData* record = AI_Dyn_Record(object);
    return record ? record->force : nullptr;
}

DYN_RotationRecord* RotationOf(const OBJ_GameObject* object)
{
    const DYN_DynamicsData* record = AI_Dyn_Record(object);
    return record ? record->rotation : nullptr;
}

MATH_Vector Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

MATH_Vector Scaled(const MATH_Vector& v, float k)
{
    return {v.x * k, v.y * k, v.z * k};
}

// The jump's speed, or false when it has none (zero gravity, start and target at the apex).
bool JumpSpeed(const MATH_Vector& start, const MATH_Vector& target, float height, const MATH_Vector& gravity,
               MATH_Vector* speed)
{
    const float g = MATH_Vec3Length(&gravity);
    if (g == 0.0f)
    {
        return false;
    }
    MATH_Vector down;
    D3DXVec3Normalize(&down, &gravity);
    const MATH_Vector up = Scaled(down, -1.0f);
    const MATH_Vector toTarget = Sub(target, start);
    // The apex is measured from the higher of the two ends along up, so neither end lies above it
    // and both depths below are 0 or more, apart from rounding. A negative height counts as 0.
    const MATH_Vector& base = MATH_Vec3Dot(&up, &toTarget) > 0.0f ? target : start;
    MATH_Vector apex;
    MATH_Vec3AddScaled(&apex, &base, &up, height > 0.0f ? height : 0.0f);
    const MATH_Vector climb = Sub(start, apex);
    const MATH_Vector fall = Sub(target, apex);
    // h1 is how far the start lies below the apex and h2 how far the target does, both measured
    // along gravity.
    const float h1 = MATH_Vec3Dot(&down, &climb);
    const float h2 = MATH_Vec3Dot(&down, &fall);
    // The time to climb h1 plus the time to fall h2, each sqrt(2h / g). With g 10 and both depths
    // 5, that is 1 + 1 = 2.
    const float time = std::sqrt(2.0f / g) * (std::sqrt(h1) + std::sqrt(h2));
    // The launch speed that gravity uses up exactly at the apex: g 10 and h1 5 give 10.
    const float vertical = std::sqrt(2.0f * g * h1);
    // When up is the world z axis, the horizontal part is simply x and y, each spread evenly over
    // the flight: a target 20 away in x with a time of 2 needs a speed of 10 in x.
    if (std::fabs(up.x) <= 0.0001f && std::fabs(up.y) <= 0.0001f && std::fabs(up.z - 1.0f) <= 0.0001f)
    {
        *speed = {toTarget.x / time, toTarget.y / time, vertical};
    }
    else
    {
        // For gravity in another direction the same split is made in a frame whose z axis is taken
        // as up: the offset is turned into it, its z replaced by the vertical speed, and the
        // result turned back to world axes.
        MATH_Matrix frame = MATH_IdentityMatrix;
        MATH_MatrixSetUp(&frame, &toTarget, &up, true);
        MATH_Vector local;
        MATH_InverseRotateVector(&local, &frame, &toTarget);
        local = {local.x / time, local.y / time, vertical};
        MATH_RotateVector(speed, &frame, &local);
    }
    // A flight time of 0 divides by zero above, and the infinity or NaN it leaves is refused here.
    return IsFinite(*speed);
}
} // namespace

DYN_DynamicsData* AI_Dyn_Record(const OBJ_GameObject* object)
{
    return object && object->base ? object->base->dynamics : nullptr;
}

// Answers 1 whether or not a speed was stored, so a script cannot tell from it that the object has
// no dynamics.
std::int32_t AI_Dyn_SetSpeed(OBJ_GameObject* object, const MATH_Vector* speed)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        StoreSpeed(record, *speed);
    }
    return 1;
}

void AI_Dyn_GetSpeed(const OBJ_GameObject* object, MATH_Vector* out)
{
    const DYN_DynamicsData* record = AI_Dyn_Record(object);
    if (!record)
    {
        *out = MATH_ZeroVector;
        return;
    }
    DYN_GetVelocity(record, out);
}

float AI_Dyn_GetSpeedNorm(const OBJ_GameObject* object)
{
    MATH_Vector speed;
    AI_Dyn_GetSpeed(object, &speed);
    return MATH_Vec3Length(&speed);
}

void AI_Dyn_SetObjectSpeedMagnitude(OBJ_GameObject* object, float length)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        AI_Dyn_SetSpeedMagnitude(record, length);
    }
}

std::int32_t AI_Dyn_SetMass(OBJ_GameObject* object, float mass)
{
    DYN_DynamicsData* record = AI_Dyn_Record(object);
    // A mass of 0 gives an infinite inverse and an infinite mass gives 0; both are refused below.
    // The momentum is not rescaled, so a moving object changes speed: momentum 8 reads as speed 4
    // at mass 2 and as 2 at mass 4.
    const float inverse = 1.0f / mass;
    if (!record || inverse == 0.0f || !std::isfinite(inverse))
    {
        return 0;
    }
    record->inverseMass = inverse;
    return 1;
}

std::int32_t AI_Dyn_SetFlags(OBJ_GameObject* object, std::uint32_t set, std::uint32_t clear)
{
    if (!object)
    {
        return -1;
    }
    DYN_DynamicsData* record = AI_Dyn_Record(object);
    if (!record)
    {
        return 0;
    }
    const std::uint32_t old = record->flags;
    // Clearing comes before setting, so a bit in both masks ends up set: old 6, set 1 and clear 4
    // give 3.
    const std::uint32_t requested = set | (old & ~clear);
    DYN_ChangeFlags(record, requested, old);
    DYN_ComputeBodyInertia(object);
    // The answer is the value asked for, not one read back from the record after DYN_ChangeFlags.
    return static_cast<std::int32_t>(requested);
}

std::int32_t AI_Dyn_SetHighFlag(OBJ_GameObject* object)
{
    DYN_DynamicsData* record = AI_Dyn_Record(object);
    if (!record)
    {
        return 0;
    }
    // Written straight into the flags, without the DYN_ChangeFlags and DYN_ComputeBodyInertia
    // calls that AI_Dyn_SetFlags makes.
    record->flags |= 0x80000000u;
    return 1;
}

std::int32_t AI_Dyn_ClearHighFlag(OBJ_GameObject* object)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        record->flags &= ~0x80000000u;
    }
    return 1;
}

void AI_Dyn_SetGravity(OBJ_GameObject* object, const MATH_Vector* gravity)
{
    if (DYN_ForceRecord* force = ForceOf(object))
    {
        force->vectors[0] = *gravity;
    }
}

void AI_Dyn_GetGravity(const OBJ_GameObject* object, MATH_Vector* out)
{
    const DYN_ForceRecord* force = ForceOf(object);
    *out = force ? force->vectors[0] : MATH_ZeroVector;
}

void AI_Dyn_SetDrive(OBJ_GameObject* object, const MATH_Vector* drive)
{
    if (DYN_ForceRecord* force = ForceOf(object))
    {
        force->vectors[1] = *drive;
    }
}

std::int32_t AI_Dyn_SetFrictionFactor(OBJ_GameObject* object, float value)
{
    if (DYN_ForceRecord* force = ForceOf(object))
    {
        force->friction.x = value;
    }
    // Answers 1 even without a force record, unlike AI_Dyn_SetFriction.
    return 1;
}

std::int32_t AI_Dyn_SetFriction(OBJ_GameObject* object, const MATH_Vector* friction)
{
    DYN_ForceRecord* force = ForceOf(object);
    if (!force)
    {
        return 0;
    }
    force->friction = *friction;
    return 1;
}

void AI_Dyn_GetFriction(const OBJ_GameObject* object, MATH_Vector* out)
{
    const DYN_ForceRecord* force = ForceOf(object);
    *out = force ? force->friction : MATH_ZeroVector;
}

void AI_Dyn_SetFirstLimit(OBJ_GameObject* object, float value)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        record->limit1 = value;
    }
}

void AI_Dyn_SetSecondLimit(OBJ_GameObject* object, float value)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        record->limit2 = value;
    }
}

void AI_Dyn_JumpTo(OBJ_GameObject* object, const MATH_Vector* target, float height)
{
    DYN_DynamicsData* record = AI_Dyn_Record(object);
    if (!record || !record->force || !record->position)
    {
        return;
    }
    MATH_Vector speed;
    // The missing inverse mass is tested here because StoreSpeed would drop the speed silently,
    // after the forces had already been cleared. Up to this point nothing has been written, so a
    // refused jump leaves the record as it was.
    if (record->inverseMass == 0.0f ||
        !JumpSpeed(*record->position, *target, height, record->force->vectors[0], &speed))
    {
        AI_Diagnostic("AI_Dyn_JumpTo: no jump without gravity, mass or height");
        return;
    }
    // JumpSpeed counts on gravity alone; a remaining drive or friction would bend the path away
    // from the target.
    record->force->vectors[1] = MATH_ZeroVector;
    record->force->friction = MATH_ZeroVector;
    record->limit1 = kOpenLimit;
    record->limit2 = kOpenLimit;
    StoreSpeed(record, speed);
}

void AI_Dyn_SetAngularVector(OBJ_GameObject* object, const MATH_Vector* v)
{
    // AI_Dyn_GetAngularVector reads from its argument instead, so it sees this value only when
    // given the same object as AI_CallObject.
    if (DYN_RotationRecord* rotation = RotationOf(AI_CallObject))
    {
        rotation->angular = *v;
    }
}

void AI_Dyn_GetAngularVector2(const OBJ_GameObject* object, MATH_Vector* out)
{
    const DYN_RotationRecord* rotation = RotationOf(AI_CallObject);
    *out = rotation ? rotation->angular2 : MATH_ZeroVector;
}

void AI_Dyn_GetAngularVector(const OBJ_GameObject* object, MATH_Vector* out)
{
    const DYN_RotationRecord* rotation = RotationOf(object);
    *out = rotation ? rotation->angular : MATH_ZeroVector;
}

void AI_Dyn_SetSubRecordValue(OBJ_GameObject* object, float value)
{
    const DYN_DynamicsData* record = AI_Dyn_Record(object);
    if (record && record->factor)
    {
        record->factor->f[1] = value;
    }
}

void AI_Dyn_SetSpeedAcrossGravity(OBJ_GameObject* object, const MATH_Vector* speed)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        DYN_SetVelocityAcrossGravity(record, speed);
    }
}

void AI_Dyn_TurnSpeedToSight(OBJ_GameObject* object)
{
    DYN_DynamicsData* record = AI_Dyn_Record(object);
    if (!record)
    {
        return;
    }
    MATH_Vector sight;
    OBJ_GetSight(object, &sight);
    D3DXVec3Normalize(&sight, &sight);
    // The length is read before StoreSpeed overwrites the momentum. As the sight has length 1, the
    // speed's length carries over and an object at rest stays at rest.
    StoreSpeed(record, Scaled(sight, AI_Dyn_GetSpeedNorm(object)));
}

void AI_Dyn_SetAuxValue2(OBJ_GameObject* object, float value)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        record->auxValue2 = value;
    }
}

void AI_Dyn_SetAuxVector2(OBJ_GameObject* object, const MATH_Vector* v)
{
    if (DYN_DynamicsData* record = AI_Dyn_Record(object))
    {
        record->auxVector2 = *v;
    }
}

void AI_Dyn_GetAuxVector2(const OBJ_GameObject* object, MATH_Vector* out)
{
    const DYN_DynamicsData* record = AI_Dyn_Record(object);
    *out = record ? record->auxVector2 : MATH_ZeroVector;
}

void AI_Dyn_AddTorqueAtPoint(OBJ_GameObject* object, const MATH_Vector* point, const MATH_Vector* force)
{
    DYN_RotationRecord* rotation = RotationOf(object);
    if (!rotation)
    {
        return;
    }
    // The pivot is in the object's own space, so the point has to be given there too, while the
    // force is in world axes like the turned arm.
    const MATH_Vector arm = Sub(*point, rotation->pivot);
    MATH_Vector r;
    MATH_TransformVector(&r, object->matrices, &arm);
    MATH_Vector torque;
    MATH_Vec3Cross(&torque, &r, force);
    // Added to the angular vector, so several calls add up. With an unrotated object, an arm of 1
    // along x and a force of 1 along y add 1 about z.
    MATH_Vec3AddTo(&rotation->angular, &torque);
}

void AI_Dyn_SetRotationFlags(OBJ_GameObject* object, std::uint32_t set, std::uint32_t clear)
{
    if (DYN_RotationRecord* rotation = RotationOf(object))
    {
        // Clear first, then set, as in AI_Dyn_SetFlags, but written directly into the rotation
        // record.
        rotation->flags = set | (rotation->flags & ~clear);
    }
}

void AI_Dyn_GetUprightPosition(const OBJ_GameObject* object, MATH_Vector* out)
{
    if (!object)
    {
        *out = MATH_ZeroVector;
        return;
    }
    const MATH_Matrix* m = object->matrices;
    *out = {m->m[3][0], m->m[3][1], m->m[3][2]};
    const DYN_RotationRecord* rotation = RotationOf(object);
    if (!rotation)
    {
        return;
    }
    // The world z part of the object's own x, y and z axes. The one largest in size is the axis
    // nearest to vertical, and it decides the turn; on a tie with z2 the z axis wins, and between
    // x and y the y axis does.
    const float z0 = m->m[0][2];
    const float z1 = m->m[1][2];
    const float z2 = m->m[2][2];
    const float half = std::numbers::pi_v<float> / 2.0f;
    const MATH_Vector* axis = nullptr;
    float angle = 0.0f;
    if (std::fabs(z1) < std::fabs(z0))
    {
        if (std::fabs(z2) < std::fabs(z0))
        {
            axis = &MATH_YAxis;
            // The quarter turn brings the object's z axis to where its x axis points, or to the
            // opposite side when x points down, so that z ends up on top.
            angle = z0 >= 0.0f ? half : -half;
        }
        else if (z2 < 0.0f)
        {
            axis = &MATH_XAxis;
            angle = std::numbers::pi_v<float>;
        }
    }
    else if (std::fabs(z2) < std::fabs(z1))
    {
        axis = &MATH_XAxis;
        angle = z1 >= 0.0f ? -half : half;
    }
    else if (z2 < 0.0f)
    {
        axis = &MATH_XAxis;
        angle = std::numbers::pi_v<float>;
    }
    // The z axis already points up, so out keeps the plain position written above.
    if (!axis)
    {
        return;
    }
    MATH_Matrix turn = MATH_IdentityMatrix;
    MATH_MatrixFromAxisAngleAtPoint(&turn, &rotation->pivot, axis, angle, nullptr, true);
    // The translation of a turn about the pivot is where the object's origin lands in its own
    // space; the object's matrix then carries it to the world. For an upside-down object at height
    // 5 with its pivot at (0, 0, 1), the half turn moves the origin to (0, 0, 2), which is height
    // 3 in the world.
    const MATH_Vector moved = {turn.m[3][0], turn.m[3][1], turn.m[3][2]};
    MATH_TransformPoint(out, m, &moved);
}
