/*
 * Runs the apply or unapply callback over modifier lists, with the callback fixed as a template
 * argument and the pass chosen by a test on the flags word. Apply and unapply of a pass use the
 * same test, so a flag changed in between changes which modifiers are unapplied.
 */
#include "engine/modifiers/modifierpasses.h"

#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
// The pass bits include the disabled bit.
bool Drawing(std::uint32_t flags)
{
    // A frozen modifier (0x10000000) still passes, while a disabled one (0x02000000) does not.
    return !(flags & MDF_PASS_BITS);
}
} // namespace

void MDF_ApplyAll(OBJ_GameObject* object)
{
    MDF_WalkWithGraphicObject<&MDF_TypeEntry::apply>(object, false, Drawing);
}

void MDF_UnapplyAll(OBJ_GameObject* object)
{
    MDF_WalkWithGraphicObject<&MDF_TypeEntry::unapply>(object, false, Drawing);
}

void MDF_ApplyUpdatePass(WOR_World* world)
{
    WOR_Table_ForEach(&world->updatePassTable,
                      [](OBJ_GameObject* object)
                      {
                          // Either flag alone is enough to skip the object.
                          if (!(object->secondFlags & (OBJ_SF_HIDDEN | OBJ_SF_NOT_SHOWN)))
                          {
                              MDF_WalkWithGraphicObject<&MDF_TypeEntry::apply>(object, true,
                                                                               MDF_EnabledFor<MDF_FLAG_UPDATE>{});
                          }
                      });
}

void WOR_ApplyFrameModifiers(OBJ_GameObject* object)
{
    // The object is passed twice, as the holder of the list and as the callback's argument.
    MDF_Walk<&MDF_TypeEntry::apply>(object, object, false, MDF_EnabledFor<MDF_FLAG_FRAME>{});
}

void WOR_UnapplyFrameModifiers(OBJ_GameObject* object)
{
    MDF_Walk<&MDF_TypeEntry::unapply>(object, object, false, MDF_EnabledFor<MDF_FLAG_FRAME>{});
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
    for (const MDF_Modifier* m = MDF_ListOf(object); m; m = m->next)
    {
        // One shared bit is enough, and disabled modifiers count too.
        if (m->flags & mask)
        {
            return true;
        }
    }
    return false;
}
