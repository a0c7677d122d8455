/*
 * Simulates a rod pendulum between an object and its anchor. Reinit measures the rod and picks the
 * matrix row that lies along it; Apply then steps the state once per call and rebuilds the local
 * matrix. The step works in the anchor's axes: it gathers anchor motion and forces into a
 * velocity, lets the wedges limit it, moves the rod, restores its length and turns the object to
 * suit. The state depends on the previous anchor position, so MDF_Pendulum_Init has to come before
 * the first step.
 */
#include "engine/modifiers/pendulum.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/engglobals.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/recorder.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t kEditorWords = 5;
// Bounds the walks up the father links, so a chain that loops still ends.
constexpr int kMaxChain = 64;

bool PlayingBack()
{
    return ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder);
}

MATH_Vector Scaled(MATH_Vector v, float k)
{
    MATH_Vec3ScaleInPlace(&v, k);
    return v;
}

// v loses its component along n; a zero normal removes nothing.
void RemoveComponent(MATH_Vector* v, const MATH_Vector& n)
{
    // Dividing by the squared length lets n have any length. For v (3, 4, 0) and n (0, 2, 0) the
    // quotient is 8 / 4 = 2, the part along n is (0, 4, 0), and (3, 0, 0) remains.
    const float nn = MATH_Vec3Dot(&n, &n);
    if (nn > 0.0f)
    {
        const MATH_Vector along = Scaled(n, MATH_Vec3Dot(v, &n) / nn);
        MATH_Vec3SubFrom(v, &along);
    }
}

// v's component along n is multiplied by s.
void ScaleComponent(MATH_Vector* v, const MATH_Vector& n, float s)
{
    const float nn = MATH_Vec3Dot(&n, &n);
    if (nn > 0.0f)
    {
        // Adds the difference to the wanted component: s of 1 adds nothing and s of 0 removes it.
        // With s 0.5, v (0, 4, 0) and n (0, 2, 0), it adds (0, -2, 0) and leaves (0, 2, 0).
        const MATH_Vector along = Scaled(n, (s - 1.0f) * MATH_Vec3Dot(v, &n) / nn);
        MATH_Vec3AddTo(v, &along);
    }
}

MATH_Vector Direction(const MATH_Vector& v)
{
    MATH_Vector n{0.0f, 0.0f, 0.0f};
    MDF_Normalised(v, &n);
    return n;
}

// A factor -x / |y|, 1 (no scaling) when |y| is 0.
float Factor(float x, float y)
{
    return y != 0.0f ? -x / std::fabs(y) : 1.0f;
}

// The array comes from the allocator of modifier data, so it has to be released through
// MDF_Pendulum_FreePlanes.
MDF_PendulumPlane* AllocPlanes(std::uint32_t count)
{
    return static_cast<MDF_PendulumPlane*>(MDF_AllocData(sizeof(MDF_PendulumPlane) * count));
}

// Takes the father recorded as initial, which may differ from the current one; Apply compares the
// two. Null means that there is nothing to hang from.
OBJ_GameObject* Anchor(OBJ_GameObject* object)
{
    return object && object->base && object->base->hierarchy ? object->base->hierarchy->initialFather : nullptr;
}

OBJ_GameObject* FatherOf(OBJ_GameObject* object)
{
    return object->base && object->base->hierarchy ? object->base->hierarchy->father : nullptr;
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_PendulumData*>(MDF_AllocData(sizeof(MDF_PendulumData)));
    modifier->data = data;
    if (templateData)
    {
        MDF_Pendulum_Copy(data, static_cast<const MDF_PendulumData*>(templateData));
    }
    else
    {
        MDF_Pendulum_SetDefaults(data);
    }
    modifier->flags = MDF_FLAG_DISPLAY;
}

void Destroy(MDF_Modifier* modifier)
{
    if (auto* data = static_cast<MDF_PendulumData*>(modifier->data))
    {
        // The planes go before the record that holds their pointer.
        MDF_Pendulum_FreePlanes(data);
        MDF_DestroyData(modifier);
    }
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* begin = cursor->at;
    MDF_Pendulum_ReadBlock(static_cast<MDF_PendulumData*>(modifier->data), cursor);
    // Measured from the cursor, since the block's length varies with the plane count, the version
    // and speed mode.
    return static_cast<std::uint32_t>(cursor->at - begin);
}

// MDF_Pendulum_Step with the inverse of the anchor's matrix already taken.
void Step(MDF_PendulumData* data, MATH_Matrix* matrix, const MATH_Matrix* second, const MATH_Matrix* anchor,
          const MATH_Matrix& inverse, OBJ_GameObject* forceObject, const MATH_Vector* extraForce, int noForce);

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_PendulumData*>(modifier->data);
    OBJ_GameObject* object = modifier->owner;
    OBJ_GameObject* anchor = Anchor(object);
    if ((modifier->flags & MDF_FLAG_FROZEN) || !anchor)
    {
        return;
    }
    // Reinit sets this bit, so the first active Apply after it clears the bit and leaves the
    // matrix as it was.
    if (data->flags & MDF_PENDULUM_SKIP)
    {
        data->flags &= ~MDF_PENDULUM_SKIP;
        return;
    }
    // The initial matrix gives the rest orientation that the step turns from. Without one the
    // object's current matrix stands in.
    const MATH_Matrix* second = OBJ_GetInitialMatrix(object);
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &anchor->matrices[0]);
    Step(data, &object->matrices[0], second ? second : &object->matrices[0], &anchor->matrices[0], inverse,
         MDF_TopmostAttachedAncestor(object), nullptr, 0);
    // An anchor that is the object's father at the top of its hierarchy has the world matrix whose
    // inverse the step took.
    if (OBJ_HasFather(object) && FatherOf(object) == anchor && !OBJ_HasFather(anchor))
    {
        OBJ_ComputeLocalMatrixFrom(object, &inverse);
    }
    else
    {
        OBJ_ComputeLocalMatrix(object);
    }
}

void Reinit(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_PendulumData*>(modifier->data);
    OBJ_GameObject* object = modifier->owner;
    OBJ_GameObject* anchor = Anchor(object);
    if (!anchor)
    {
        // With no anchor there is no rod to measure, so the modifier switches itself off.
        modifier->flags |= MDF_FLAG_DISABLED;
        return;
    }
    MDF_Pendulum_Init(data, &object->matrices[0], OBJ_GetLocalMatrix(object), &anchor->matrices[0]);
    data->flags |= MDF_PENDULUM_SKIP;
    // The father, or past channel fathers the first ancestor that is not one.
    OBJ_GameObject* father = FatherOf(object);
    for (int depth = 0; father && (father->identityFlags & OBJ_ID_CHANNEL) && FatherOf(father) && depth < kMaxChain;
         ++depth)
    {
        father = FatherOf(father);
    }
    if (father)
    {
        father->secondFlags |= 0x8;
    }
}
} // namespace

// Clears the record without freeing anything, so it must not own a plane array when this is
// called.
void MDF_Pendulum_SetDefaults(MDF_PendulumData* data)
{
    std::memset(data, 0, sizeof *data);
    data->flags = MDF_PENDULUM_ROW2;
    data->inertia = 1.0f;
    data->rodSpeed = 1.0f;
    data->forceScale = 2.0f;
    data->constantForce = {0.0f, 0.0f, -10.0f};
}

void MDF_Pendulum_Copy(MDF_PendulumData* data, const MDF_PendulumData* from)
{
    *data = *from;
    // Drops the pointer taken over by the assignment, since two owners would free one array twice.
    // Any array that data held before is not freed here, so the caller must pass a record without
    // one.
    data->planes = nullptr;
    if (from->planes && from->planeCount)
    {
        data->planes = AllocPlanes(from->planeCount);
        std::memcpy(data->planes, from->planes, sizeof(MDF_PendulumPlane) * from->planeCount);
    }
    else
    {
        // Keeps the count in line with the null array, as loops over the planes trust the count
        // alone.
        data->planeCount = 0;
    }
}

void MDF_Pendulum_FreePlanes(MDF_PendulumData* data)
{
    if (data->planes)
    {
        // MDF_DestroyData works on a modifier, so the array is passed as the data of a temporary
        // one.
        MDF_Modifier holder{};
        holder.data = data->planes;
        MDF_DestroyData(&holder);
        data->planes = nullptr;
    }
    data->planeCount = 0;
}

void MDF_Pendulum_ReadBlock(MDF_PendulumData* data, LOA_Cursor* cursor)
{
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->flags = LOA_ReadInt(cursor, 0);
    data->inertia = LOA_ReadFloat(cursor, 0);
    data->rodSpeed = LOA_ReadFloat(cursor, 0);
    LOA_ReadVector(cursor, &data->constantForce, 0);
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // Done before the count is checked, so a second read doesn't leak the old array and a failed
    // one leaves no planes behind.
    MDF_Pendulum_FreePlanes(data);
    // A plane takes 48 bytes in speed mode and 48 + 5 * 4 = 68 outside it. The product below is
    // made in 64 bits, where no 32-bit count can overflow it.
    const std::uint64_t each = sizeof(MDF_PendulumPlane) + (LOA_IsSpeedMode() ? 0 : kEditorWords * 4);
    if (cursor->overrun || static_cast<std::uint64_t>(count) * each > LOA_BytesLeft(cursor))
    {
        cursor->overrun = 1;
        return;
    }
    if (count)
    {
        data->planes = AllocPlanes(count);
        data->planeCount = count;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MDF_PendulumPlane& plane = data->planes[i];
        LOA_ReadVector(cursor, &plane.a, 0);
        LOA_ReadVector(cursor, &plane.b, 0);
        // The data holds d before c, unlike the record.
        LOA_ReadVector(cursor, &plane.d, 0);
        LOA_ReadVector(cursor, &plane.c, 0);
        for (std::uint32_t w = 0; w < kEditorWords; ++w)
        {
            // The extra words are read to move the cursor and then dropped.
            LOA_ReadInt(cursor, LOA_kStreamedAbsent);
        }
    }
    // Other versions carry no force scale, so the record keeps the one it had, such as the default
    // 2.
    if (version == 1)
    {
        data->forceScale = LOA_ReadFloat(cursor, 0);
    }
}

void MDF_Pendulum_Init(MDF_PendulumData* data, const MATH_Matrix* matrix, const MATH_Matrix* local,
                       const MATH_Matrix* anchor)
{
    data->flags &= ~MDF_PENDULUM_AXES;
    // Set before the call to MDF_Pendulum_ChooseAxis, which reads it.
    data->anchorPosition = MDF_Row(anchor, 3);
    data->rod = MDF_Row(local, 3);
    // The starting distance becomes the fixed length that later steps restore.
    data->rodLength = MATH_Vec3Length(&data->rod);
    data->velocity = {0.0f, 0.0f, 0.0f};
    MDF_Pendulum_ChooseAxis(data, matrix);
}

// Picks the matrix row most nearly parallel to the line from the object to its anchor, by the
// largest absolute dot product. Dots of 1, -5 and 2 choose row 1, and the negative sign adds
// MDF_PENDULUM_AWAY.
void MDF_Pendulum_ChooseAxis(MDF_PendulumData* data, const MATH_Matrix* matrix)
{
    const MATH_Vector v = MDF_Sub(data->anchorPosition, MDF_Row(matrix, 3));
    float dots[3];
    for (int r = 0; r < 3; ++r)
    {
        const MATH_Vector row = MDF_Row(matrix, r);
        dots[r] = MATH_Vec3Dot(&v, &row);
    }
    const float a = std::fabs(dots[0]);
    const float b = std::fabs(dots[1]);
    const float c = std::fabs(dots[2]);
    int chosen;
    // On a tie row 2 wins over the others, and row 1 wins over row 0.
    if (a <= b)
    {
        chosen = c < b ? 1 : 2;
    }
    else
    {
        chosen = c < a ? 0 : 2;
    }
    // Shifting the row 0 bit by 0, 1 or 2 gives 0x2, 0x4 or 0x8, the bits of the three rows.
    data->flags = (data->flags & ~MDF_PENDULUM_AXES) | (MDF_PENDULUM_ROW0 << chosen);
    if (dots[chosen] < 0.0f)
    {
        data->flags |= MDF_PENDULUM_AWAY;
    }
}

// A vector lying in the plane counts as in front. The planes have no offset, so they pass through
// the anchor.
int MDF_PendulumPlane_FrontA(const MDF_PendulumPlane* plane, const MATH_Vector* v)
{
    return MATH_Vec3Dot(&plane->a, v) >= 0.0f;
}

int MDF_PendulumPlane_FrontB(const MDF_PendulumPlane* plane, const MATH_Vector* v)
{
    return MATH_Vec3Dot(&plane->b, v) >= 0.0f;
}

// C and D matter only for a direction in front of both A and B. C is tested first, so a direction
// behind both C and D gives 4. The factor stays 1 for the other results.
int MDF_PendulumPlane_Classify(const MDF_PendulumPlane* plane, const MATH_Vector* n, float* s)
{
    *s = 1.0f;
    if (!MDF_PendulumPlane_FrontB(plane, n))
    {
        return MDF_PendulumPlane_FrontA(plane, n) ? 2 : 5;
    }
    if (!MDF_PendulumPlane_FrontA(plane, n))
    {
        return 1;
    }
    const float cn = MATH_Vec3Dot(&plane->c, n);
    // The dot is negative here, which makes the factor positive: -0.1 against a b·c of 0.5 gives
    // 0.2.
    if (cn < 0.0f)
    {
        *s = Factor(cn, MATH_Vec3Dot(&plane->b, &plane->c));
        return 4;
    }
    const float dn = MATH_Vec3Dot(&plane->d, n);
    if (dn < 0.0f)
    {
        *s = Factor(dn, MATH_Vec3Dot(&plane->d, &plane->a));
        return 3;
    }
    return 0;
}

// Changes a velocity only where it heads further out; one that leads back in passes untouched. The
// wedges act in array order, each on what the one before it left.
void MDF_Pendulum_ApplyWedges(const MDF_PendulumData* data, const MATH_Vector* n, MATH_Vector* velocity)
{
    for (std::uint32_t i = 0; i < data->planeCount; ++i)
    {
        const MDF_PendulumPlane& p = data->planes[i];
        float s = 1.0f;
        switch (MDF_PendulumPlane_Classify(&p, n, &s))
        {
        case 1:
            if (MATH_Vec3Dot(&p.a, velocity) < 0.0f)
            {
                RemoveComponent(velocity, p.a);
            }
            break;
        case 2:
            if (MATH_Vec3Dot(&p.b, velocity) < 0.0f)
            {
                RemoveComponent(velocity, p.b);
            }
            break;
        case 5:
            // A is tested below against the velocity that B's removal has already changed.
            if (MATH_Vec3Dot(&p.b, velocity) < 0.0f)
            {
                RemoveComponent(velocity, p.b);
            }
            if (MATH_Vec3Dot(&p.a, velocity) < 0.0f)
            {
                RemoveComponent(velocity, p.a);
            }
            break;
        case 4:
            // The limit plane decides whether to act, but the scaling runs along the normal of the
            // bounding plane.
            if (MATH_Vec3Dot(&p.c, velocity) < 0.0f)
            {
                ScaleComponent(velocity, p.b, s);
            }
            break;
        case 3:
            if (MATH_Vec3Dot(&p.d, velocity) < 0.0f)
            {
                ScaleComponent(velocity, p.a, s);
            }
            break;
        default:
            break;
        }
    }
}

// An object without both bits is returned itself, and null gives null.
OBJ_GameObject* MDF_TopmostAttachedAncestor(OBJ_GameObject* object)
{
    constexpr std::uint32_t kAttachedChannel = OBJ_ID_ATTACHED | OBJ_ID_CHANNEL;
    for (int depth = 0; object && (object->identityFlags & kAttachedChannel) == kAttachedChannel && object->base &&
                        object->base->hierarchy && object->base->hierarchy->father && depth < kMaxChain;
         ++depth)
    {
        object = object->base->hierarchy->father;
    }
    return object;
}

// For callers with no inverse at hand. Apply goes to the inner Step instead, so that it can use
// one inverse for the local matrix too.
void MDF_Pendulum_Step(MDF_PendulumData* data, MATH_Matrix* matrix, const MATH_Matrix* second,
                       const MATH_Matrix* anchor, OBJ_GameObject* forceObject, const MATH_Vector* extraForce,
                       int noForce)
{
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, anchor);
    Step(data, matrix, second, anchor, inverse, forceObject, extraForce, noForce);
}

namespace
{
void Step(MDF_PendulumData* data, MATH_Matrix* matrix, const MATH_Matrix* second, const MATH_Matrix* anchor,
          const MATH_Matrix& inverse, OBJ_GameObject* forceObject, const MATH_Vector* extraForce, int noForce)
{
    const float dt = TIM_Clock.frameTime;
    const MATH_Vector anchorAt = MDF_Row(anchor, 3);
    // Both inertia / dt and the length fix's e / dt need a frame time.
    if (!(dt > 0.0f))
    {
        // Taking the position even now keeps motion made during a stopped frame from arriving
        // later as one large kick.
        data->anchorPosition = anchorAt;
        return;
    }
    const bool playback = PlayingBack();
    // Old minus new, so the bob lags behind: an anchor moving along +x pushes it along -x.
    // Playback reverses the sign.
    MATH_Vector m = playback ? MDF_Sub(anchorAt, data->anchorPosition) : MDF_Sub(data->anchorPosition, anchorAt);
    MATH_TransformVector(&m, &inverse, &m);
    MATH_Vector n = Direction(data->rod);
    // A zero rod has no direction: the anchor motion is kept whole.
    RemoveComponent(&m, n);
    // Turns a distance into a velocity: 0.1 in a frame of 0.05 with inertia 1 adds 2.
    m = Scaled(m, data->inertia / dt);

    MATH_Vector constant = data->constantForce;
    // With this flag the force is given in the anchor's axes. It is turned to the world here
    // because the sum of forces is turned back below.
    if (data->flags & MDF_PENDULUM_ANCHOR_FORCE)
    {
        MATH_TransformVector(&constant, anchor, &constant);
    }
    MATH_Vector f = constant;
    ForceFieldManager* manager = ENG_GetForceFieldManager();
    MATH_Vector field{0.0f, 0.0f, 0.0f};
    if (!noForce && manager && forceObject &&
        manager->ComputeForce(forceObject, forceObject->extended ? forceObject->extended->forceReceiver : nullptr,
                              &field))
    {
        // Playback flips the field's force but not the constant one.
        f = Scaled(field, data->forceScale * (playback ? -1.0f : 1.0f));
        MATH_Vec3AddTo(&f, &constant);
    }
    if (extraForce)
    {
        MATH_Vec3AddTo(&f, extraForce);
    }
    MATH_TransformVector(&f, &inverse, &f);

    // No mass enters, so the force acts as an acceleration.
    const MATH_Vector dv = Scaled(f, dt);
    MATH_Vec3AddTo(&data->velocity, &dv);
    MATH_Vec3AddTo(&data->velocity, &m);
    // The wedges judge the rod's direction from before this move, and must act before the velocity
    // is used.
    MDF_Pendulum_ApplyWedges(data, &n, &data->velocity);

    const MATH_Vector move = Scaled(data->velocity, dt * data->rodSpeed);
    MATH_Vec3AddTo(&data->rod, &move);
    n = Direction(data->rod);
    // The straight move changes the rod's length, and this takes the error back out. A rod of 2.1
    // against a length of 2 gives 0.1; at a frame time of 0.05 the velocity also loses 2 along the
    // rod, so the stretch doesn't build up.
    const float e = MATH_Vec3Length(&data->rod) - data->rodLength;
    const MATH_Vector fix = Scaled(n, e);
    MATH_Vec3SubFrom(&data->rod, &fix);
    const MATH_Vector fixVelocity = Scaled(n, e / dt);
    MATH_Vec3SubFrom(&data->velocity, &fixVelocity);

    MATH_Vector at;
    MATH_TransformPoint(&at, anchor, &data->rod);
    MATH_SetTranslation(matrix, &at);

    MATH_Matrix t;
    // The orientation before the swing, in world axes; the turn found below is applied to it.
    MATH_MatrixMul(&t, second, anchor);
    MATH_Vector d = Direction(MDF_Sub(anchorAt, at));
    if (data->flags & MDF_PENDULUM_AWAY)
    {
        MATH_Vec3NegInPlace(&d);
    }
    const int row = (data->flags & MDF_PENDULUM_ROW0) ? 0 : (data->flags & MDF_PENDULUM_ROW1) ? 1 : 2;
    // The cross product gives the axis that turns the chosen row towards the rod, and its length
    // is the sine of the angle for unit rows.
    const MATH_Vector axis = MDF_Cross(MDF_Row(&t, row), d);
    const float sine = MATH_Vec3Length(&axis);
    MATH_Matrix turn = MATH_IdentityMatrix;
    MATH_Vector unit;
    // A row already in line gives no axis, and the turn stays the identity.
    if (MDF_Normalised(axis, &unit))
    {
        // Rounding can lift the sine just above 1, where asin has no result, hence the cap.
        MATH_MatrixFromAxisAngle(&turn, &unit, std::asin(std::min(sine, 1.0f)), nullptr, true);
    }
    // The product goes into a copy, and its three rotation rows alone are copied back, so the
    // translation set above stays.
    MATH_Matrix oriented = *matrix;
    MATH_MatrixMul3x3(&oriented, &t, &turn, false);
    for (int r = 0; r < 3; ++r)
    {
        MDF_SetRow(matrix, r, MDF_Row(&oriented, r));
    }
    matrix->flags |= MATH_MF_ROTATION;
    // Stored last, as the next step measures the anchor's motion from here.
    data->anchorPosition = anchorAt;
}
} // namespace

void MDF_Pendulum_Register()
{
    // Unapply is empty because the swung matrix stays on the object after the draw.
    MDF_RegisterType({MDF_TYPE_PENDULUM, Create, Destroy, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}
