#include "engine/ai/natives/aiaction.h"

#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/action.h"
#include "engine/world/aniplayer.h"
#include "engine/world/channelmap.h"
#include "engine/world/eventtracks.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

void ACT_UseAction(ACT_Action* action)
{
    if (!action)
    {
        return;
    }
    ++action->useCount;
    for (std::uint32_t i = 0; i < action->itemCount; ++i)
    {
        ACT_ActionItem& item = action->items[i];
        for (EVE_TrackList* list : item.lists)
        {
            if (list)
            {
                ++list->useCount;
            }
        }
        if (item.channelMap)
        {
            ++item.channelMap->useCount;
        }
    }
}

void ACT_FreeAction(ACT_Action** reference, int yield)
{
    ACT_Action* action = *reference;
    if (!action)
    {
        return;
    }
    // Exactly what ACT_UseAction took: an action that nobody took a use of holds none of its lists.
    if (action->useCount > 0)
    {
        for (std::uint32_t i = 0; i < action->itemCount; ++i)
        {
            const ACT_ActionItem& item = action->items[i];
            for (EVE_TrackList* list : item.lists)
            {
                EVE_ReleaseTrackList(list);
            }
            ANI_ChannelMap* map = item.channelMap;
            ANI_ReleaseChannelMap(&map);
            if (yield)
            {
                LOA_Yield("ACT_FreeAction", i);
            }
        }
        --action->useCount;
    }
    if (action->useCount == 0)
    {
        ACT_FreeActionBlock(action);
        *reference = nullptr;
    }
}

void ANI_ReleaseChannelMap(ANI_ChannelMap** reference)
{
    ANI_ChannelMap* map = *reference;
    if (!map)
    {
        return;
    }
    if (map->useCount > 0)
    {
        --map->useCount;
    }
    if (map->useCount == 0)
    {
        LOA_ForgetAddress(map);
        MEM_Free(map);
    }
    *reference = nullptr;
}

void AI_Ani_SetPlayerTime(ANI_Player* player, float time)
{
    const int layers = ANI_GetLayerCount(&player->controller);
    for (int i = 0; i < layers; ++i)
    {
        EVE_SetAllTracksTime(&player->controller.layers[i].set, time);
    }
}
