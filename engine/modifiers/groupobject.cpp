/*
 * Looks an object up by index in one of two places: a channel list, when set, decides alone with
 * no second try in the group's table, and negative indices are refused before the unsigned casts.
 */
#include "engine/modifiers/groupobject.h"

#include "engine/modifiers/modifier.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"

OBJ_GameObject* MDF_GetGroupObject(const MDF_Modifier* modifier, std::int32_t n)
{
    if (n < 0)
    {
        return nullptr;
    }
    if (modifier->group)
    {
        return ANI_GetChannel(static_cast<const ANI_ChannelList*>(modifier->group),
                              static_cast<std::uint32_t>(n));
    }
    const auto* group = static_cast<const LST_TableRef*>(MDF_GetGroup(modifier));
    return group && group->table ? LST_GetObjectAt(group->table, static_cast<std::uint32_t>(n)) : nullptr;
}
