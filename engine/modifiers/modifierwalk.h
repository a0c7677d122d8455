// The walk of one object's modifier list, inline: the display runs it twice for every object it draws,
// where a call per object would cost as much as the walk itself.
#pragma once

#include "engine/display/displaycontext.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"

#include <cstdint>

using MDF_Operation = void (*MDF_TypeEntry::*)(MDF_Modifier*, void*);

inline MDF_Modifier* MDF_ListOf(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_EXTENDED_DATA) && object->extended ? object->extended->modifiers
                                                                                        : nullptr;
}

inline void* MDF_GraphicObjectOf(const OBJ_GameObject* object)
{
    return object->base && object->base->visual ? object->base->visual->graphicObject : nullptr;
}

// Enabled with the pass bit: one test of the two bits together. A type of its own for each pass, so that
// every walk is compiled with its test in place.
template <std::uint32_t Pass> struct MDF_EnabledFor
{
    bool operator()(std::uint32_t flags) const { return (flags & (Pass | MDF_FLAG_DISABLED)) == Pass; }
};

// Runs the operation of every modifier that the selection accepts; a selection refuses disabled ones. Every
// registered type has an apply, so only the other operations are tested for null.
template <MDF_Operation Operation, class Select>
void MDF_Walk(OBJ_GameObject* object, void* argument, bool setCurrent, Select select)
{
    // The context is read once: no modifier operation replaces it, though one may name another object.
    DISP_DisplayContext* context = setCurrent ? DISP_CurrentContext : nullptr;
    const auto step = [&](MDF_Modifier* m)
    {
        const auto call = m->type->*Operation;
        if (!select(m->flags))
        {
            return;
        }
        if constexpr (Operation != &MDF_TypeEntry::apply)
        {
            if (!call)
            {
                return;
            }
        }
        if (context)
        {
            context->currentObject = object;
        }
        call(m, argument);
    };
    // Two modifiers a turn: each one's call and return are taken branches already, a jump back for each
    // would be a third, and taken branches are what a walk of empty or short operations is paced by.
    MDF_Modifier* m = MDF_ListOf(object);
    while (m)
    {
        step(m);
        m = m->next;
        if (!m)
        {
            break;
        }
        step(m);
        m = m->next;
    }
}

// The walk of the display, drawing and update passes, with the owner's graphic object as the argument
// (looked up only when there is a list).
template <MDF_Operation Operation, class Select>
void MDF_WalkWithGraphicObject(OBJ_GameObject* object, bool setCurrent, Select select)
{
    if (MDF_ListOf(object))
    {
        MDF_Walk<Operation>(object, MDF_GraphicObjectOf(object), setCurrent, select);
    }
}
