#include "engine/modifiers/modifierpasses.h"

#include "engine/display/displaycontext.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
using Operation = void (*MDF_TypeEntry::*)(MDF_Modifier*, void*);

MDF_Modifier* ListOf(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_EXTENDED_DATA) && object->extended
               ? object->extended->modifiers
               : nullptr;
}

void* GraphicObjectOf(const OBJ_GameObject* object)
{
    return object->base && object->base->visual ? object->base->visual->graphicObject : nullptr;
}

// Runs the operation of every modifier that the selection accepts; a selection refuses disabled ones.
template <class Select>
void Walk(OBJ_GameObject* object, Operation operation, void* argument, bool setCurrent, Select select)
{
    // The context is read once: no modifier operation replaces it, though one may name another object.
    DISP_DisplayContext* context = setCurrent ? DISP_CurrentContext : nullptr;
    for (MDF_Modifier* m = ListOf(object); m; m = m->next)
    {
        const auto call = m->type->*operation;
        if (!select(m->flags) || !call)
        {
            continue;
        }
        if (context)
        {
            context->currentObject = object;
        }
        call(m, argument);
    }
}

// The apply of a phase, with the owner as the current object. The update pass takes it inline with its
// selection fixed, one function for the whole table rather than one call per object.
template <class Select>
void ApplyPhaseOf(OBJ_GameObject* object, Select select)
{
    if (ListOf(object))
    {
        Walk(object, &MDF_TypeEntry::apply, GraphicObjectOf(object), true, select);
    }
}

// The pass bits include the disabled bit.
bool Drawing(std::uint32_t flags)
{
    return !(flags & MDF_PASS_BITS);
}

// Enabled with the pass bit: one test of the two bits together.
template <std::uint32_t Pass> bool Enabled(std::uint32_t flags)
{
    return (flags & (Pass | MDF_FLAG_DISABLED)) == Pass;
}

constexpr auto Display = Enabled<MDF_FLAG_DISPLAY>;
constexpr auto Update = Enabled<MDF_FLAG_UPDATE>;
constexpr auto Frame = Enabled<MDF_FLAG_FRAME>;
} // namespace

void MDF_ApplyAll(OBJ_GameObject* object)
{
    if (ListOf(object))
    {
        Walk(object, &MDF_TypeEntry::apply, GraphicObjectOf(object), false, Drawing);
    }
}

void MDF_UnapplyAll(OBJ_GameObject* object)
{
    if (ListOf(object))
    {
        Walk(object, &MDF_TypeEntry::unapply, GraphicObjectOf(object), false, Drawing);
    }
}

void MDF_ApplyPhase(OBJ_GameObject* object, std::uint32_t mask)
{
    // The display pass, by far the most frequent mask, takes the single-bit test.
    if (mask == MDF_FLAG_DISPLAY)
    {
        ApplyPhaseOf(object, Display);
        return;
    }
    ApplyPhaseOf(object,
                 [mask](std::uint32_t flags) { return (flags & mask) != 0 && !(flags & MDF_FLAG_DISABLED); });
}

void MDF_UnapplyDisplayPass(OBJ_GameObject* object)
{
    if (ListOf(object))
    {
        Walk(object, &MDF_TypeEntry::unapply, GraphicObjectOf(object), true, Display);
    }
}

void MDF_ApplyUpdatePass(WOR_World* world)
{
    WOR_Table_ForEach(&world->updatePassTable,
                      [](OBJ_GameObject* object)
                      {
                          if (!(object->secondFlags & (OBJ_SF_HIDDEN | OBJ_SF_NOT_SHOWN)))
                          {
                              ApplyPhaseOf(object, Update);
                          }
                      });
}

void WOR_ApplyFrameModifiers(OBJ_GameObject* object)
{
    Walk(object, &MDF_TypeEntry::apply, object, false, Frame);
}

void WOR_UnapplyFrameModifiers(OBJ_GameObject* object)
{
    Walk(object, &MDF_TypeEntry::unapply, object, false, Frame);
}

void WOR_ApplyFrameModifierTable(WOR_ObjectTable* table)
{
    WOR_Table_ForEach(table, WOR_ApplyFrameModifiers);
}

void WOR_UnapplyFrameModifierTable(WOR_ObjectTable* table)
{
    WOR_Table_ForEach(table, WOR_UnapplyFrameModifiers);
}

bool MDF_HasFlag(const OBJ_GameObject* object, std::uint32_t mask)
{
    for (const MDF_Modifier* m = ListOf(object); m; m = m->next)
    {
        if (m->flags & mask)
        {
            return true;
        }
    }
    return false;
}
