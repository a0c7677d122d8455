/*
 * Moves an attached object on a damped spring by position steps rather than a stored velocity.
 * Create and Reinit take the rest offset from the object's local matrix; each Apply carries that
 * offset through the father's matrix, adds the spring, constant and field accelerations to the
 * last position, clamps the result to the box and writes it to both the world and the local
 * matrix. The speed is the difference of the last two positions, so the three history vectors must
 * be seeded before the first step and shifted after each one.
 */
#include "engine/modifiers/springmdf.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/pendulum.h"
#include "engine/world/engglobals.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/recorder.h"

#include <algorithm>
#include <cstring>

namespace
{
OBJ_GameObject* Father(const OBJ_GameObject* object)
{
    // A missing link anywhere in the chain means no father: Apply then leaves the object alone,
    // and TakeRestOffset keeps the offset it had.
    return object && (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy
               ? object->base->hierarchy->father
               : nullptr;
}

void TakeRestOffset(OBJ_GameObject* object, MDF_SpringData* data)
{
    if (Father(object))
    {
        data->restOffset = MDF_Row(&object->base->hierarchy->local, 3);
    }
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_SpringData*>(MDF_AllocData(sizeof(MDF_SpringData)));
    modifier->data = data;
    modifier->flags = MDF_FLAG_DISPLAY;
    if (templateData)
    {
        // The copy takes the template's rest offset, history and state bits as well; Reinit is
        // what measures them anew for its own object.
        std::memcpy(data, templateData, sizeof *data);
        return;
    }
    TakeRestOffset(object, data);
    data->stiffness = 10.0f;
    data->damping = 0.1f;
    data->fieldScale = 5.0f;
    data->boxMin = {-2.0f, 0.0f, 0.0f};
    data->boxMax = {2.0f, 2.0f, 2.0f};
    data->constantForce = {0.0f, 0.0f, -10.0f};
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_SpringData*>(modifier->data);
    const std::uint8_t* begin = cursor->at;
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    // The state comes before the version 1 values in the block and fieldScale after them, so these
    // tests must keep their order. A value that the block lacks keeps what Create set: a version 1
    // block leaves fieldScale at 5.
    if (version > 2)
    {
        data->state = LOA_ReadInt(cursor, 0);
    }
    if (version != 0)
    {
        data->stiffness = LOA_ReadFloat(cursor, 0);
        data->damping = LOA_ReadFloat(cursor, 0);
        LOA_ReadVector(cursor, &data->boxMin, 0);
        LOA_ReadVector(cursor, &data->boxMax, 0);
        LOA_ReadVector(cursor, &data->constantForce, 0);
    }
    if (version > 1)
    {
        data->fieldScale = LOA_ReadFloat(cursor, 0);
    }
    return static_cast<std::uint32_t>(cursor->at - begin);
}

void Reinit(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_SpringData*>(modifier->data);
    TakeRestOffset(modifier->owner, data);
    // Dropping the initialised bit makes the next Apply seed its history from the current
    // position, so a moved object does not start with a jump's worth of speed.
    data->state &= MDF_SPRING_OBJECT_AXES;
}

MATH_Vector Scaled(MATH_Vector v, float k)
{
    MATH_Vec3ScaleInPlace(&v, k);
    return v;
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_SpringData*>(modifier->data);
    OBJ_GameObject* object = modifier->owner;
    OBJ_GameObject* father = Father(object);
    if ((modifier->flags & MDF_FLAG_FROZEN) || !father)
    {
        return;
    }
    MATH_Matrix* m = &object->matrices[0];
    const MATH_Matrix* fm = &father->matrices[0];
    if (!(data->state & MDF_SPRING_INITIALISED))
    {
        data->restPrevious = data->positionOlder = data->positionLast = MDF_Row(m, 3);
        data->state |= MDF_SPRING_INITIALISED;
    }
    // The relative velocity divides by the frame time.
    const float dt = TIM_Clock.frameTime;
    if (!(dt > 0.0f))
    {
        return;
    }
    const bool playback = ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder);
    MATH_Vector r;
    MATH_TransformPoint(&r, fm, &data->restOffset);
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, fm);
    MATH_Vector f = MDF_Sub(r, data->restPrevious);
    MATH_Vector w = MDF_Sub(data->positionLast, data->positionOlder);
    // During playback both steps and, further down, the field's pull change sign; the spring and
    // the constant force do not.
    if (playback)
    {
        MATH_Vec3NegInPlace(&f);
        MATH_Vec3NegInPlace(&w);
    }
    // Speed relative to the rest point: when father and object move by the same step, w equals f
    // and the damping has nothing to act on.
    const MATH_Vector v = Scaled(MDF_Sub(w, f), 1.0f / dt);
    const MATH_Vector e = MDF_Sub(data->positionLast, r);
    const float l = MATH_Vec3Length(&e);
    MATH_Vector n{0.0f, 0.0f, 0.0f};
    MATH_Vector a{0.0f, 0.0f, 0.0f};
    if (l > 0.0f)
    {
        n = Scaled(e, 1.0f / l);
        // Both terms act along the spring. With stiffness 10, a stretch of 0.5 and no relative
        // speed the acceleration is 5 towards the rest point, which at a frame time of 0.1 moves
        // the object 0.05.
        a = Scaled(n, -(data->damping * MATH_Vec3Dot(&n, &v) + data->stiffness * l));
    }
    MATH_Vector constant = data->constantForce;
    if (data->state & MDF_SPRING_OBJECT_AXES)
    {
        MATH_TransformVector(&constant, m, &constant);
    }
    MATH_Vec3AddTo(&a, &constant);
    OBJ_GameObject* top = MDF_TopmostAttachedAncestor(object);
    ForceFieldManager* manager = ENG_GetForceFieldManager();
    MATH_Vector field{0.0f, 0.0f, 0.0f};
    if (manager && top && manager->ComputeForce(top, top->extended ? top->extended->forceReceiver : nullptr, &field))
    {
        const MATH_Vector pull = Scaled(field, data->fieldScale * (playback ? -1.0f : 1.0f));
        MATH_Vec3AddTo(&a, &pull);
    }
    MATH_Vector p = data->positionLast;
    // Only the part of the last step that lies along the spring is carried on; sideways movement
    // is dropped, and at the rest point itself n is zero and nothing is carried.
    const MATH_Vector along = Scaled(n, MATH_Vec3Dot(&n, &w));
    MATH_Vec3AddTo(&p, &along);
    const MATH_Vector fall = Scaled(a, dt * dt);
    MATH_Vec3AddTo(&p, &fall);
    MATH_Vector q;
    MATH_TransformPoint(&q, &inverse, &p);
    // The clamp works in the father's frame. std::clamp needs its low bound not above its high
    // one, so a box whose maximum is below its minimum pins that axis to the minimum.
    q = {std::clamp(q.x, data->boxMin.x, std::max(data->boxMin.x, data->boxMax.x)),
         std::clamp(q.y, data->boxMin.y, std::max(data->boxMin.y, data->boxMax.y)),
         std::clamp(q.z, data->boxMin.z, std::max(data->boxMin.z, data->boxMax.z))};
    MATH_Vector placed;
    MATH_TransformPoint(&placed, fm, &q);
    MATH_SetTranslation(m, &placed);
    MATH_SetTranslation(&object->base->hierarchy->local, &q);
    // The older position must be taken before the last one is overwritten. What is stored is the
    // clamped place, so a step stopped by the box does not live on as speed.
    data->positionOlder = data->positionLast;
    data->restPrevious = r;
    data->positionLast = placed;
}
} // namespace

void MDF_Spring_Register()
{
    MDF_RegisterType({MDF_TYPE_SPRING, Create, MDF_DestroyData, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}
