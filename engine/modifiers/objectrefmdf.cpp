/*
 * Points an object-reference modifier at an object, and does nothing when the modifier, its type
 * or its record is missing.
 */
#include "engine/modifiers/objectrefmdf.h"

#include "engine/modifiers/modifier.h"

void MDF_SetModifierTarget(MDF_Modifier* modifier, OBJ_GameObject* object)
{
    if (modifier && modifier->type && (modifier->type->id & 0xFFFFFF) == MDF_TYPE_OBJECT_REFERENCE && modifier->data)
    {
        static_cast<MDF_Type11Data*>(modifier->data)->object = object;
    }
}
