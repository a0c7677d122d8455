// The dynamics record operations.
#include "engine/base/engclock.h"
#include "engine/base/geometry.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/dyninternal.h"
#include "engine/collision/dynspeedvector.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reportqueries.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace
{
// Edits the record of a moving body: its flags and the sub-records they own, its velocity,
// damping, spin and rail. The velocity setters and the rail code write through DYN_StoreVelocity,
// which divides by the inverse mass and drops results that are not finite. DYN_ChangeFlags
// allocates and frees the sub-records, so a null pointer is the normal sign that a feature is off.
// For spin, torque is added to the angular momentum, which can be clamped and is then turned by
// DYN_RotateBody into a new object matrix. The record's position points into a matrix, so moving
// the position moves that matrix.
constexpr std::uint32_t DYN_IGNORE_GRAVITY = 0x40000;
constexpr std::uint32_t DYN_AWAKE = 0x80000000;
constexpr float kMaxFloat = 3.402822e38f;

MATH_Vector Unit(const MATH_Vector& v)
{
    MATH_Vector u = v;
    MATH_Vec3Normalize(&u);
    return u;
}

// True only when the force bit is set, the ignore bit is clear and some component reaches 0.0001.
// The last test keeps callers from normalising a vector that is almost zero. On false, g may still
// have been written.
bool ActiveGravity(const DYN_DynamicsData* record, MATH_Vector* g)
{
    if ((record->flags & (DYN_IGNORE_GRAVITY | DYN_F_FORCE)) != DYN_F_FORCE || !record->force)
    {
        return false;
    }
    *g = record->force->vectors[0];
    return std::fabs(g->x) >= 0.0001f || std::fabs(g->y) >= 0.0001f || std::fabs(g->z) >= 0.0001f;
}

// 3 x 3 helpers on the rotation part of matrices (rows are the axes, vectors are rows: p x M).
void Mul3(MATH_Matrix& out, const MATH_Matrix& a, const MATH_Matrix& b)
{
    // The product is built in a local, so out may be the same matrix as a or b. Row 3 and column 3
    // come from the identity: a caller that needs translation or scales must put them back.
    MATH_Matrix r = MATH_IdentityMatrix;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
    }
    r.flags = MATH_MF_ROTATION;
    out = r;
}

// Turns a direction only: translation and the scales in column 3 take no part.
MATH_Vector Apply3(const MATH_Matrix& m, const MATH_Vector& v)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// The 3 x 3 part with the axis scales multiplied in.
MATH_Matrix Rotation(const MATH_Matrix& m)
{
    MATH_Matrix r = MATH_IdentityMatrix;
    for (int i = 0; i < 3; ++i)
    {
        // Column 3 counts as a scale only under the flag. A row (1, 0, 0) with scale 2 becomes (2,
        // 0, 0).
        const float s = (m.flags & MATH_MF_SCALE) ? m.m[i][3] : 1.0f;
        for (int j = 0; j < 3; ++j)
        {
            r.m[i][j] = m.m[i][j] * s;
        }
    }
    r.flags = MATH_MF_ROTATION;
    return r;
}
} // namespace

DYN_DynamicsData* DYN_RecordOf(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_DYNAMIC) && object->base ? object->base->dynamics : nullptr;
}

MATH_Matrix* DYN_RecordMatrix(const DYN_DynamicsData* record)
{
    if (!record->position)
    {
        return nullptr;
    }
    char* translation = reinterpret_cast<char*>(record->position);
    // The position is the translation row of a matrix, so stepping back by that row's offset gives
    // the matrix itself. A position pointing at a free-standing vector would yield a bad address
    // here.
    return reinterpret_cast<MATH_Matrix*>(translation - offsetof(MATH_Matrix, m[3]));
}

bool DYN_UsableMass(const DYN_DynamicsData* record)
{
    return std::isfinite(record->inverseMass) && record->inverseMass != 0.0f;
}

void DYN_StoreVelocity(DYN_DynamicsData* record, const MATH_Vector& v)
{
    if (!DYN_UsableMass(record) || !COL_IsFinite(v))
    {
        return;
    }
    const MATH_Vector m = COL_Mul(v, 1.0f / record->inverseMass);
    // A finite velocity can still overflow when divided by a tiny inverse mass, hence the second
    // test. In the ordinary case v = (2, 0, 0) with inverse mass 0.5 stores (4, 0, 0).
    if (COL_IsFinite(m))
    {
        record->momentum = m;
    }
}

void DYN_ChangeFlags(DYN_DynamicsData* record, std::uint32_t newFlags, std::uint32_t oldFlags)
{
    // Bit 0x1 stands for none of the three bits in 0xE: 0x0 becomes 0x1, and 0x5 becomes 0x4.
    newFlags = (newFlags & 0xE) ? newFlags & ~1u : newFlags | 1u;
    // For this and the three pairs below, a bit that is set without a record allocates one, and a
    // cleared bit frees it and nulls the pointer. Where bit and pointer already agree, the record
    // keeps its contents.
    if ((newFlags & DYN_F_FORCE) && !record->force)
    {
        record->force = DYN_CreateForceRecord();
        DYN_InitForceRecord(record->force, &MATH_ZeroVector, &MATH_ZeroVector, &MATH_ZeroVector, 1.0f);
        newFlags &= ~2u;
    }
    else if (!(newFlags & DYN_F_FORCE) && record->force)
    {
        MEM_Free(record->force);
        record->force = nullptr;
    }
    if ((newFlags & DYN_F_ROTATION) && !record->rotation)
    {
        record->rotation = DYN_AllocBodyRecord();
        // With the largest float as limit, DYN_ClampAngularMomentum has no effect until a real
        // limit is set.
        DYN_InitBodyRecord(record->rotation, &MATH_ZeroVector, &MATH_ZeroVector, kMaxFloat);
    }
    else if (!(newFlags & DYN_F_ROTATION) && record->rotation)
    {
        MEM_Free(record->rotation);
        record->rotation = nullptr;
    }
    if ((newFlags & DYN_F_FACTOR) && !record->factor)
    {
        record->factor = DYN_CreateFactorRecord();
        DYN_InitFactorRecord(record->factor);
    }
    else if (!(newFlags & DYN_F_FACTOR) && record->factor)
    {
        MEM_Free(record->factor);
        record->factor = nullptr;
    }
    if ((newFlags & DYN_F_CONSTRAINT) && !record->constraint)
    {
        record->constraint = DYN_CreateConstraintRecord();
        // A new rail starts in mode 0, which DYN_ApplyRail passes over.
        DYN_ClearRail(record->constraint);
    }
    else if (!(newFlags & DYN_F_CONSTRAINT) && record->constraint)
    {
        MEM_Free(record->constraint);
        record->constraint = nullptr;
    }
    record->flags = newFlags;
}

void DYN_GetVelocity(const DYN_DynamicsData* record, MATH_Vector* out)
{
    *out = COL_Mul(record->momentum, record->inverseMass);
}

void DYN_ClampSpeed(DYN_DynamicsData* record)
{
    MATH_Vector v;
    DYN_GetVelocity(record, &v);
    // Equal limits mean one cap on the total speed, with no need to know where gravity points.
    if (record->limit1 == record->limit2)
    {
        if (COL_Length(v) > record->limit1)
        {
            AI_Dyn_SetSpeedMagnitude(record, record->limit1);
        }
        return;
    }
    // Without a force record the gravity reads as zero: the across limit holds for the whole velocity.
    const MATH_Vector u = record->force ? Unit(record->force->vectors[0]) : MATH_ZeroVector;
    const float dot = COL_Dot(v, u);
    MATH_Vector along = COL_Mul(u, dot);
    MATH_Vector across = COL_Sub(v, along);
    bool changed = false;
    // Here limit1 caps the speed across gravity and limit2 the speed along it, up or down. With
    // gravity (0, 0, -10), limits 5 and 20 and velocity (8, 0, -30), the parts (8, 0, 0) and (0,
    // 0, -30) are cut to (5, 0, 0) and (0, 0, -20), giving (5, 0, -20).
    if (COL_Length(across) > record->limit1)
    {
        across = COL_Mul(Unit(across), record->limit1);
        changed = true;
    }
    if (std::fabs(dot) > record->limit2)
    {
        along = COL_Mul(Unit(along), record->limit2);
        changed = true;
    }
    // An unclamped velocity is not written back, which spares the momentum a needless rounding.
    if (changed)
    {
        DYN_StoreVelocity(record, COL_Add(across, along));
    }
}

float DYN_GetForceRatio(const DYN_DynamicsData* record, float x)
{
    if (x == 0.0f || !record->force)
    {
        return 0.0f;
    }
    return COL_Length(record->force->vectors[1]) / x;
}

int DYN_SetDriveTowards(DYN_DynamicsData* record, float* outDamping, MATH_Vector* outForce, const MATH_Vector* w,
                        float time)
{
    MATH_Vector current;
    DYN_GetVelocity(record, &current);
    const float e = COL_Length(*w);
    const float s = COL_Length(current);
    const float f = record->inverseMass;
    // Chosen so that a gap decaying at rate f x c shrinks from |s - e| to e/11 within the time.
    // For s = 12, e = 4, f = 1 and time 1 the ratio is 4/88, c is 3.09, and the gap of 8 falls to
    // 0.36.
    const float c = -std::log(std::fabs(e / (11.0f * (s - e)))) / (f * time);
    const MATH_Vector force = COL_Mul(Unit(*w), e * c * f);
    // Tested before any output is written, so a refused request leaves the caller's values and the
    // record alone.
    if (!std::isfinite(c) || !COL_IsFinite(force))
    {
        return 0;
    }
    *outDamping = c;
    *outForce = force;
    // From here 0 means that the outputs are valid but no force record was there to take them.
    if (!(record->flags & DYN_F_FORCE) || !record->force)
    {
        return 0;
    }
    record->force->friction.x = c;
    record->force->vectors[1] = force;
    return 1;
}

void DYN_DampVelocity(DYN_DynamicsData* record, float dt)
{
    const MATH_Matrix* matrix = DYN_RecordMatrix(record);
    if (!record->force || !matrix || !DYN_UsableMass(record))
    {
        return;
    }
    MATH_Vector a;
    MATH_Vector m;
    // The damping coefficients are per axis of the object, so acceleration and momentum are
    // brought into its frame and the result is rotated back at the end.
    MATH_InverseRotateVector(&a, matrix, &record->acceleration);
    MATH_InverseRotateVector(&m, matrix, &record->momentum);
    const MATH_Vector& k = record->force->friction;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float coefficient = COL_Component(k, axis);
        const float accel = COL_Component(a, axis);
        float value = COL_Component(m, axis);
        // A coefficient near zero would make the division below blow up; that axis takes a plain
        // step without damping.
        if (std::fabs(coefficient) < 1e-7f)
        {
            value += dt * accel;
        }
        else
        {
            const float g = record->inverseMass * coefficient;
            const float target = accel / g;
            // The exact solution of linear damping over dt, so with a positive g a long step
            // approaches the target without overshooting. With inverse mass 0.5, coefficient 2 and
            // acceleration 4, g is 1 and the target 4; from 0, a step of 1 gives 4 - 4 x 0.368 =
            // 2.53.
            value = target - (target - value) * std::exp(-dt * g);
        }
        // An axis with a non-finite result keeps its old momentum while the others still advance.
        if (std::isfinite(value))
        {
            COL_SetComponent(m, axis, value);
        }
    }
    MATH_RotateVector(&record->momentum, matrix, &m);
}

DYN_RotationRecord* DYN_AllocBodyRecord()
{
    return static_cast<DYN_RotationRecord*>(OBJ_AllocZeroed(sizeof(DYN_RotationRecord)));
}

void DYN_InitBodyRecord(DYN_RotationRecord* body, const MATH_Vector* angular, const MATH_Vector* torque, float limit)
{
    body->angular = *angular;
    body->angular2 = *torque;
    body->limit = limit;
}

void DYN_IntegrateTorque(DYN_DynamicsData* record, float dt)
{
    DYN_RotationRecord* body = record->rotation;
    if (!body)
    {
        return;
    }
    body->angular = COL_Add(body->angular, COL_Mul(body->angular2, dt));
    // Torque lasts for one integration. It must be applied again for the next step, and before
    // this call, or it has no effect on that step.
    body->angular2 = MATH_ZeroVector;
}

void DYN_ClampAngularMomentum(DYN_DynamicsData* record)
{
    DYN_RotationRecord* body = record->rotation;
    if (body && COL_Length(body->angular) > body->limit)
    {
        body->angular = COL_Mul(Unit(body->angular), body->limit);
    }
}

void DYN_SmallRotationMatrix(MATH_Matrix* out, const MATH_Vector* w, float s)
{
    *out = MATH_IdentityMatrix;
    // First-order rotation: the identity plus the cross-product terms, for vectors as rows. The
    // rows come out slightly long, as s x w.z = 0.1 gives row 0 = (1, 0.1, 0) of length 1.005, so
    // DYN_RotateBody orthonormalises afterwards. Use it for small angles only.
    out->m[0][1] = s * w->z;
    out->m[0][2] = -s * w->y;
    out->m[1][0] = -s * w->z;
    out->m[1][2] = s * w->x;
    out->m[2][0] = s * w->y;
    out->m[2][1] = -s * w->x;
    out->flags = MATH_MF_ROTATION;
}

int DYN_SnapUpright(OBJ_GameObject* object, MATH_Matrix* matrix, DYN_RotationRecord* body, float factor)
{
    // The angle the spin may cover in this frame. It is taken from the global clock, not from the
    // dt given to DYN_RotateBody.
    const float step = COL_Length(body->angular) * TIM_Clock.frameTime * factor;
    for (int row = 0; row < 3; ++row)
    {
        float* r = matrix->m[row];
        // Scaled or slightly long rows would take asin beyond 1.
        const float tilt = std::fabs(std::asin(std::min(1.0f, std::sqrt(r[0] * r[0] + r[1] * r[1]))));
        // The first row closer to the vertical than one step is snapped. A row (0.1, 0, 0.995)
        // leans by about 0.1 radians, so the step must exceed that. Written as a negation, the
        // test also skips the row when a value is NaN.
        if (!(step > tilt))
        {
            continue;
        }
        // The sign is kept, so an axis pointing down snaps to straight down and the body does not
        // flip over.
        const float z = r[2] > 0.0f ? 1.0f : -1.0f;
        r[0] = 0.0f;
        r[1] = 0.0f;
        r[2] = z;
        // Only the snapped row has been changed so far; which orthonormalisation follows depends
        // on which row that was.
        if (row == 0)
        {
            MATH_MatrixOrthonormalizeXY(matrix, false);
        }
        else if (row == 1)
        {
            MATH_MatrixOrthonormalizeYZ(matrix, false);
        }
        else
        {
            MATH_MatrixOrthonormalizeKeepZ(matrix, false);
        }
        return 1;
    }
    return 0;
}

void DYN_ComputeBodyInertia(OBJ_GameObject* object)
{
    DYN_DynamicsData* record = object->base ? object->base->dynamics : nullptr;
    DYN_RotationRecord* body = record ? record->rotation : nullptr;
    const COL_ZoneSet* set = COL_GetZoneSet(object);
    if (!body || !set || !set->slots)
    {
        return;
    }
    MATH_Vector sum = MATH_ZeroVector;
    MATH_Vector lo{kMaxFloat, kMaxFloat, kMaxFloat};
    MATH_Vector hi{-kMaxFloat, -kMaxFloat, -kMaxFloat};
    int count = 0;
    for (int i = 0; i < set->slotCount; ++i)
    {
        const COL_Zone* zone = set->slots[i];
        // Only enabled sphere zones shape the body; empty slots and zones of other kinds are
        // passed over.
        if (!zone || !(zone->flags & COL_ZF_ENABLED) || zone->kind != COL_ZONE_SPHERE || !zone->shape)
        {
            continue;
        }
        const auto* sphere = static_cast<const COL_Sphere*>(zone->shape);
        sum = COL_Add(sum, sphere->centre);
        for (int axis = 0; axis < 3; ++axis)
        {
            const float c = COL_Component(sphere->centre, axis);
            // The box starts inverted, at plus and minus the largest float, so the first sphere
            // sets both ends.
            COL_SetComponent(lo, axis, std::min(COL_Component(lo, axis), c - sphere->radius));
            COL_SetComponent(hi, axis, std::max(COL_Component(hi, axis), c + sphere->radius));
        }
        ++count;
    }
    if (count == 0 || !DYN_UsableMass(record))
    {
        return;
    }
    const MATH_Vector e = COL_Sub(hi, lo);
    const float k = (1.0f / record->inverseMass) / 3.0f;
    // Each axis uses the extents of the other two. One sphere of radius 1 with inverse mass 1 has
    // extents (2, 2, 2), so each entry is (4 + 4) / 3 = 2.67 and its inverse 0.375.
    const float diagonal[3] = {(e.y * e.y + e.z * e.z) * k, (e.x * e.x + e.z * e.z) * k, (e.x * e.x + e.y * e.y) * k};
    MATH_Matrix inertia = MATH_IdentityMatrix;
    MATH_Matrix inverse = MATH_IdentityMatrix;
    for (int i = 0; i < 3; ++i)
    {
        // A flat body has a singular inertia: it keeps what it had.
        if (!std::isfinite(diagonal[i]) || !(diagonal[i] > 0.0f) || !std::isfinite(1.0f / diagonal[i]))
        {
            return;
        }
        inertia.m[i][i] = diagonal[i];
        inverse.m[i][i] = 1.0f / diagonal[i];
    }
    inertia.flags = MATH_MF_ROTATION;
    inverse.flags = MATH_MF_ROTATION;
    // The pivot is the plain average of the centres, without regard to radius: spheres at x = 0
    // with radius 3 and x = 4 with radius 1 give 2, although the middle of their box is 1. The
    // body is written only from here on, after the last refusal, so its fields always belong
    // together.
    body->pivot = COL_Mul(sum, 1.0f / static_cast<float>(count));
    body->extents = e;
    body->inertia = inertia;
    body->inverseInertia = inverse;
}

void DYN_WorldInverseInertia(MATH_Matrix* out, const DYN_RotationRecord* body, const MATH_Matrix* matrix)
{
    const MATH_Matrix r = Rotation(*matrix);
    MATH_Matrix inverse = MATH_IdentityMatrix;
    inverse.flags = MATH_MF_ROTATION;
    if (!MATH_Matrix3x3TryInverse(&inverse, &r))
    {
        *out = MATH_IdentityMatrix;
        for (int i = 0; i < 3; ++i)
        {
            // A matrix that cannot be inverted gets an all-zero 3 x 3 part, which turns any vector
            // it is applied to into zero: no spin results.
            out->m[i][i] = 0.0f;
        }
        out->flags = MATH_MF_ROTATION;
        return;
    }
    // Row vectors: world -> local (R^-1), the local inverse inertia, back to world (R).
    MATH_Matrix step;
    Mul3(step, inverse, body->inverseInertia);
    Mul3(*out, step, r);
}

void DYN_RotateBody(OBJ_GameObject* object, DYN_DynamicsData* record, float dt)
{
    DYN_RotationRecord* body = record->rotation;
    MATH_Matrix* matrix = &object->matrices[0];
    if (!body || COL_LengthSq(body->angular) == 0.0f)
    {
        return;
    }
    // Bit 0x1 asks for the body to be set upright. Once a row snaps, the request is cleared and
    // both spin and momentum are dropped; until then the body goes on turning as usual.
    if ((body->flags & 0x1) && DYN_SnapUpright(object, matrix, body, record->inverseMass))
    {
        body->flags &= ~0x1u;
        body->angular = MATH_ZeroVector;
        record->momentum = MATH_ZeroVector;
        if (record->factor)
        {
            record->factor->f[1] = 0.0f;
        }
        // With bit 0x2 the body also loses its awake flag, but only while it has report 64.
        if ((body->flags & 0x2) && COL_HasReport(object, object->world ? object->world : WOR_CurrentWorld, 64))
        {
            record->flags &= ~DYN_AWAKE;
        }
        return;
    }
    // The spin in the object's axes, turned by the local inverse inertia.
    MATH_Vector local;
    MATH_InverseRotateVector(&local, matrix, &body->angular);
    const MATH_Vector omega = Apply3(body->inverseInertia, local);
    MATH_Matrix turn;
    DYN_SmallRotationMatrix(&turn, &omega, dt);
    MATH_Vector before;
    // The pivot's world position before the turn. The matrix turns about its origin, so this is
    // needed to move the body back and make it turn about the pivot.
    MATH_TransformPoint(&before, matrix, &body->pivot);
    MATH_Matrix turned = *matrix;
    // With row vectors the left factor acts first, so the small turn is made in the object's own
    // axes, matching omega.
    Mul3(turned, turn, *matrix);
    for (int i = 0; i < 3; ++i)
    {
        // Mul3 has put identity values in the fourth column and row; scales and translation are
        // restored before the matrix is used.
        turned.m[i][3] = matrix->m[i][3];
    }
    turned.m[3][0] = matrix->m[3][0];
    turned.m[3][1] = matrix->m[3][1];
    turned.m[3][2] = matrix->m[3][2];
    turned.m[3][3] = matrix->m[3][3];
    turned.flags = matrix->flags | MATH_MF_ROTATION;
    MATH_MatrixOrthonormalizeKeepX(&turned);
    MATH_Vector after;
    MATH_TransformPoint(&after, &turned, &body->pivot);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // The object's matrix is untouched until the turned axes and the shift have proved
            // finite, so a bad spin leaves the old pose whole.
            if (!std::isfinite(turned.m[i][j]))
            {
                return;
            }
        }
    }
    const MATH_Vector shift = COL_Sub(before, after);
    if (!COL_IsFinite(shift))
    {
        return;
    }
    // For a pivot at (1, 0, 0) and a 0.1 turn about z, the pivot lands at (0.995, 0.0995, 0), so
    // the translation moves by (0.005, -0.0995, 0).
    turned.m[3][0] += shift.x;
    turned.m[3][1] += shift.y;
    turned.m[3][2] += shift.z;
    *matrix = turned;
}

void DYN_SetVelocityAcrossGravity(DYN_DynamicsData* record, const MATH_Vector* v)
{
    MATH_Vector g;
    MATH_Vector result = *v;
    if (ActiveGravity(record, &g))
    {
        const MATH_Vector n = Unit(g);
        // Drops the part of v along gravity, so any current fall or rise ends too: only the across
        // part is stored.
        result = COL_Sub(result, COL_Mul(n, COL_Dot(result, n)));
    }
    DYN_StoreVelocity(record, result);
}

void DYN_SetVelocityKeepFall(DYN_DynamicsData* record, const MATH_Vector* v)
{
    MATH_Vector g;
    MATH_Vector result = *v;
    if (ActiveGravity(record, &g))
    {
        const MATH_Vector n = Unit(g);
        MATH_Vector current;
        DYN_GetVelocity(record, &current);
        // The current motion along gravity is added to all of v. Under downward gravity, a current
        // (1, 0, -6) and v = (3, 0, 0) give (3, 0, -6), while v = (3, 0, -1) gives (3, 0, -7).
        result = COL_Add(COL_Mul(n, COL_Dot(current, n)), result);
    }
    DYN_StoreVelocity(record, result);
}

void DYN_SetRail(DYN_ConstraintRecord* rail, std::uint32_t kind, const MATH_Vector* a, const MATH_Vector* b,
                 const MATH_Vector* c, float value)
{
    rail->mode = kind;
    rail->points[0] = *a;
    rail->points[1] = *b;
    rail->points[2] = *c;
    rail->value = value;
}

void DYN_ClearRail(DYN_ConstraintRecord* rail)
{
    // Mode 0 alone switches the rail off; the points and the value keep their old contents.
    rail->mode = 0;
    rail->last = MATH_ZeroVector;
}

void DYN_ConstrainToSegment(DYN_DynamicsData* record, const MATH_Vector* a, const MATH_Vector* b)
{
    MATH_Vector p;
    // Expects a position and a rail record, which DYN_ApplyRail has checked before it calls.
    MATH_ClosestPointOnSegment(&p, record->position, a, b);
    if (COL_IsFinite(p))
    {
        *record->position = p;
    }
    record->constraint->last = Unit(COL_Sub(*b, *a));
}

void DYN_ConstrainToCurve(DYN_DynamicsData* record, const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* c,
                          float value)
{
    // Points in one line from the middle one round no corner: the rail is then the segment a-c.
    if (COL_LengthSq(COL_Cross(COL_Sub(*a, *b), COL_Sub(*c, *b))) < 1e-12f)
    {
        DYN_ConstrainToSegment(record, a, c);
        return;
    }
    MATH_Vector p;
    MATH_Vector tangent;
    // The two end points come first and the corner b third, unlike the order of this function's
    // own parameters.
    MATH_ClosestPointOnCornerCurve(&p, &tangent, record->position, a, c, b, value);
    if (!COL_IsFinite(p) || !COL_IsFinite(tangent))
    {
        return;
    }
    *record->position = p;
    record->constraint->last = Unit(tangent);
}

void DYN_ApplyRail(DYN_DynamicsData* record)
{
    DYN_ConstraintRecord* rail = record->constraint;
    if (!rail || !record->position || (rail->mode != 1 && rail->mode != 2))
    {
        return;
    }
    // The position is put on the rail first, because that step also refreshes the direction used
    // for the velocity below.
    if (rail->mode == 1)
    {
        DYN_ConstrainToSegment(record, &rail->points[0], &rail->points[1]);
    }
    else
    {
        DYN_ConstrainToCurve(record, &rail->points[0], &rail->points[1], &rail->points[2], rail->value);
    }
    MATH_Vector v;
    DYN_GetVelocity(record, &v);
    if (std::fabs(v.x) < 0.0001f && std::fabs(v.y) < 0.0001f && std::fabs(v.z) < 0.0001f)
    {
        return;
    }
    const MATH_Vector& d = rail->last;
    // Keeps only the motion along the rail: v = (3, 4, 0) on d = (1, 0, 0) becomes (3, 0, 0). The
    // direction enters twice, so its sign does not matter and a body may travel either way.
    DYN_StoreVelocity(record, COL_Mul(d, COL_Dot(v, d)));
}
