/*
 * Moves objects for scripts and solves a two-bone IK chain after its object has been moved. The
 * handlers pop positions and objects, take the target object, which also resets it, and pass both
 * to the AI_Mdf_ functions, where null cases are handled.
 */
#include "engine/ai/natives/aiik.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

namespace
{
AI_Word PlaceEnd(AI_Node* node)
{
    const MATH_Vector position = AI_Stack_TakeVector();
    AI_Mdf_Type25PlaceEnd(AI_TakeTarget(), position);
    return AI_Next(node);
}

AI_Word PlaceObject(AI_Node* node)
{
    const MATH_Vector position = AI_Stack_TakeVector();
    OBJ_GameObject* object = AI_Stack_TakeObject();
    AI_Mdf_Type25PlaceObject(AI_TakeTarget(), object, position);
    return AI_Next(node);
}

AI_Word GetVector(AI_Node* node)
{
    MATH_Vector v;
    AI_Mdf_Type25GetVector(AI_TakeTarget(), &v);
    AI_Stack_PushVector(v);
    return AI_Next(node);
}
} // namespace

OBJ_GameObject* AI_Ik_GetFather(const OBJ_GameObject* object)
{
    if (!object || !object->base || !object->base->hierarchy)
    {
        return nullptr;
    }
    return object->base->hierarchy->father;
}

void AI_Mdf_Type25PlaceEnd(OBJ_GameObject* object, const MATH_Vector& position)
{
    if (!object)
    {
        return;
    }
    // The order matters: the global matrix is brought up to date, its translation replaced, and
    // the local matrix then derived from it. Without the last step the local matrix would still
    // describe the old place.
    OBJ_ComputeGlobalMatrixChain(object);
    OBJ_SetMatrixTranslation(object, &position);
    OBJ_ComputeLocalMatrix(object);
    // An object without the modifier has been moved by now; only the solve is skipped.
    if (MDF_IKData* data = MDF_IK_Find(object))
    {
        // No end yet means the chain is unbound, and it must be bound before it is solved.
        if (!data->end)
        {
            MDF_IK_Bind(object, data);
        }
        MDF_IK_Solve(data);
    }
}

void AI_Mdf_Type25PlaceObject(const OBJ_GameObject* owner, OBJ_GameObject* object, const MATH_Vector& position)
{
    // The owner only has to exist and have base data; it is neither moved nor passed on.
    if (owner && owner->base && object)
    {
        AI_Obj_SetPosition(object, position);
    }
}

void AI_Mdf_Type25GetVector(const OBJ_GameObject* object, MATH_Vector* out)
{
    // The vector is the translation row of the saved end matrix, not the chain's current end.
    const MDF_IKData* data = object ? MDF_IK_Find(object) : nullptr;
    *out = data ? MATH_Vector{data->savedEnd.m[3][0], data->savedEnd.m[3][1], data->savedEnd.m[3][2]}
                : MATH_Vector{0.0f, 0.0f, 0.0f};
}

const AI_NativeRow AI_IkRows[] = {
    {15900, PlaceEnd},
    {15901, PlaceObject},
    {15902, GetVector},
};
const std::size_t AI_IkRowCount = sizeof AI_IkRows / sizeof AI_IkRows[0];
