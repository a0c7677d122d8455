// stand-in: see modifiertypes.h.
#include "engine/modifiers/modifiertypes.h"

#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

void MDF_RegisterTypes() {}

MDF_Modifier* MDF_FindModifier(const OBJ_GameObject* object, int type, int n, std::uint32_t key)
{
    if (!object->extended)
    {
        return nullptr;
    }
    for (MDF_Modifier* modifier = object->extended->modifiers; modifier; modifier = modifier->next)
    {
        if (modifier->type && modifier->type->id == type && n-- == 0)
        {
            return modifier;
        }
    }
    return nullptr;
}

void MDF_CopyModifierList(const OBJ_GameObject* source, OBJ_GameObject* copy)
{
    if (!source->extended || !copy->extended)
    {
        return;
    }
    MDF_Modifier** tail = &copy->extended->modifiers;
    while (*tail)
    {
        tail = &(*tail)->next;
    }
    for (const MDF_Modifier* modifier = source->extended->modifiers; modifier; modifier = modifier->next)
    {
        auto* node =
            static_cast<MDF_Modifier*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MDF_Modifier)));
        *node = {modifier->type, modifier->flags, nullptr, nullptr};
        if (modifier->type && modifier->type->copy)
        {
            node->data = modifier->type->copy(modifier, copy);
        }
        *tail = node;
        tail = &node->next;
    }
}

void MDF_DestroyModifier(MDF_Modifier* modifier)
{
    if (modifier->type && modifier->type->destroy)
    {
        modifier->type->destroy(modifier);
    }
    MEM_Free(modifier);
}

void MDF_ReinitModifiers(OBJ_GameObject* object)
{
    if (!object->extended)
    {
        return;
    }
    for (MDF_Modifier* modifier = object->extended->modifiers; modifier; modifier = modifier->next)
    {
        if (modifier->type && modifier->type->reinit)
        {
            modifier->type->reinit(object, modifier);
        }
    }
}
