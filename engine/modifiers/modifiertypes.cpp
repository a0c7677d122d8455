// stand-in: see modifiertypes.h.
#include "engine/modifiers/modifiertypes.h"

#include "engine/loading/readers.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
// Types without operations, one per type id.
MDF_TypeEntry g_types[MDF_TYPE_COUNT];
} // namespace

// Puts each entry back to its bare id with null operations, so the code that calls an operation
// tests it first. The attach member isn't listed and becomes null too.
void MDF_RegisterTypes()
{
    for (int i = 0; i < MDF_TYPE_COUNT; ++i)
    {
        g_types[i] = {i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

std::int64_t MDF_LoadModifierList(MDF_Modifier** slot, const LOA_Cursor* cursor, int follow,
                                  OBJ_GameObject* object)
{
    // Reading moves this copy, which leaves the caller's cursor in place and lets the length be
    // measured against it.
    LOA_Cursor at = *cursor;
    // The tail is the address of the pointer to fill next, so an empty list and a filled one are
    // extended alike. With a null slot it stays null and the list is only checked and measured.
    MDF_Modifier** tail = slot;
    while (tail && *tail)
    {
        tail = &(*tail)->next;
    }
    for (;;)
    {
        const std::uint32_t type = LOA_ReadInt(&at, 0);
        if (at.overrun)
        {
            return -1;
        }
        if (type == 0xFFFFFFFF)
        {
            // The 4 takes off the end marker: one record of type and flags plus the marker is 12
            // bytes, and 8 is returned.
            return at.at - cursor->at - 4;
        }
        const std::uint32_t flags = LOA_ReadInt(&at, 0);
        // The mask word is read only to step over it, otherwise it would be taken for the next
        // type id.
        if (flags & MDF_F_TARGET_MASK)
        {
            LOA_ReadInt(&at, 0);
        }
        if (at.overrun || type >= MDF_TYPE_COUNT)
        {
            // Nodes appended before the bad record stay in the caller's list.
            return -1;
        }
        if (tail)
        {
            g_types[type].id = static_cast<int>(type);
            auto* node =
                static_cast<MDF_Modifier*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MDF_Modifier)));
            *node = {&g_types[type], flags, nullptr, nullptr};
            *tail = node;
            tail = &node->next;
        }
    }
}

// The object must not be null. The count n goes down only on a type match: with types 15, 3, 15
// and n = 1, the third node is returned.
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
    // Copies go behind the nodes that the copy already holds.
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
        // The type record is shared but the data is not: without a copy operation the new node's
        // data stays null.
        if (modifier->type && modifier->type->copy)
        {
            node->data = modifier->type->copy(modifier, copy);
        }
        *tail = node;
        tail = &node->next;
    }
}

// The node isn't unlinked here, so the caller must take it out of its list and keep its next
// pointer beforehand.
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
    // The next pointer is read after the call, so a reinit operation must not free its node.
    for (MDF_Modifier* modifier = object->extended->modifiers; modifier; modifier = modifier->next)
    {
        if (modifier->type && modifier->type->reinit)
        {
            modifier->type->reinit(object, modifier);
        }
    }
}
