/*
 * Rewrites the local rotation of an attached object so that its third row trails the object's
 * movement. Create and Reinit take the rest axis from the local matrix, but only Reinit sets the
 * father, and Apply does nothing before that. Apply compares the object's previous matrix with a
 * freshly computed one and stores the result in the local matrix, where a later hierarchy
 * computation picks it up.
 */
#include "engine/modifiers/lagaxismdf.h"

#include "engine/ai/natives/aimath.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

#include <algorithm>
#include <cstring>

namespace
{
bool Attached(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy;
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_LagAxisData*>(MDF_AllocData(sizeof(MDF_LagAxisData)));
    modifier->data = data;
    modifier->flags = MDF_FLAG_DISPLAY;
    if (templateData)
    {
        std::memcpy(data, templateData, sizeof *data);
    }
    else if (Attached(object))
    {
        data->restAxis = MDF_Row(&object->base->hierarchy->local, 2);
    }
    // Also clears the pointer a template brought along, which belongs to the template's own
    // object.
    data->father = nullptr;
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_LagAxisData*>(modifier->data);
    const std::uint8_t* begin = cursor->at;
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    LOA_ReadInt(cursor, 0);
    data->rateX = LOA_ReadFloat(cursor, 0);
    data->rateY = LOA_ReadFloat(cursor, 0);
    data->rateZ = LOA_ReadFloat(cursor, 0);
    // This word and the two before the rates are read and dropped, to keep to the record's layout.
    // The rest axis is not in the record.
    LOA_ReadInt(cursor, 0);
    data->father = nullptr;
    return static_cast<std::uint32_t>(cursor->at - begin);
}

void Reinit(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_LagAxisData*>(modifier->data);
    OBJ_GameObject* object = modifier->owner;
    data->father = Attached(object) ? object->base->hierarchy->father : nullptr;
    if (Attached(object))
    {
        data->restAxis = MDF_Row(&object->base->hierarchy->local, 2);
    }
}

float Ease(float v, float rest, float factor)
{
    // The clamp stops a long frame from overshooting the rest value. With dt 0.02 and rate 5 the
    // factor is 0.1, so 0.5 eases to 0.45 toward a rest of 0.
    return AI_Math_Lerp(v, rest, std::clamp(factor, 0.0f, 1.0f));
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_LagAxisData*>(modifier->data);
    OBJ_GameObject* object = modifier->owner;
    if (!data->father || !Attached(object))
    {
        return;
    }
    // Must be copied before the next call overwrites the matrix: it supplies the previous axis and
    // position.
    const MATH_Matrix old = object->matrices[0];
    OBJ_ComputeHierarchyMatrix(object, &object->matrices[0], true);
    MATH_Vector pushed = MDF_Row(&old, 2);
    // Old position minus new, so the axis leans back to where the object was. An axis (0, 0, 1)
    // and a move of 1 along x give (-1, 0, 1) before normalising.
    const MATH_Vector motion = MDF_Sub(MDF_Row(&old, 3), MDF_Row(&object->matrices[0], 3));
    MATH_Vec3AddTo(&pushed, &motion);
    MATH_Vector v;
    // A motion that cancels the axis leaves no direction: the previous axis stays.
    if (!MDF_Normalised(pushed, &v))
    {
        return;
    }
    // The rest axis and the local matrix are relative to the father, so the easing has to happen
    // in its frame.
    MATH_InverseRotateVector(&v, &data->father->matrices[0], &v);
    const float dt = TIM_Clock.frameTime;
    v = {Ease(v.x, data->restAxis.x, dt * data->rateX), Ease(v.y, data->restAxis.y, dt * data->rateY),
         Ease(v.z, data->restAxis.z, dt * data->rateZ)};
    MATH_Vector row2;
    MATH_Vector row1;
    MATH_Vector row0;
    MATH_Matrix* local = &object->base->hierarchy->local;
    // Row 1 comes from the new axis and the old row 0, and row 0 from those two, which keeps the
    // rows perpendicular. If the axis is parallel to the old row 0 the cross product has no
    // length, and the local matrix is left untouched.
    if (!MDF_Normalised(v, &row2) || !MDF_Normalised(MDF_Cross(row2, MDF_Row(local, 0)), &row1) ||
        !MDF_Normalised(MDF_Cross(row1, row2), &row0))
    {
        return;
    }
    MDF_SetRow(local, 2, row2);
    MDF_SetRow(local, 1, row1);
    MDF_SetRow(local, 0, row0);
    local->flags |= MATH_MF_ROTATION;
}
} // namespace

void MDF_LagAxis_Register()
{
    MDF_RegisterType({MDF_TYPE_LAG_AXIS, Create, MDF_DestroyData, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}
