/*
 * Gives animated objects channel lists chosen by a test. ChannelObjects points the owner's
 * animation data at its own member list and map and restores the saved pointers on destruction, so
 * the owner must outlive it. GiveSkeleton allocates its tables with the engine's allocator instead
 * and hands them to the template.
 */
#include "tests/support/channel_objects.h"

#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/worldtables.h"

#include <cstdint>

ChannelObjects::ChannelObjects(OBJ_GameObject* owner, const std::vector<std::pair<int, OBJ_GameObject*>>& channels)
    : m_owner(owner), m_channels(channels)
{
    WOR_Table_Init(&m_list.objects, static_cast<std::uint32_t>(channels.size()));
    for (const auto& [id, object] : channels)
    {
        // Ids and objects are matched by index, so both must grow in step: {7, a}, {3, b} gives
        // ids 7, 3 beside objects a, b.
        m_map.ids[m_map.count++] = static_cast<std::uint8_t>(id);
        WOR_Table_Push(&m_list.objects, object);
    }
    ANI_AnimData* animation = ANI_Get(owner);
    m_savedList = animation->channelList;
    m_savedMap = animation->currentMap;
    animation->channelList = &m_list;
    animation->currentMap = &m_map;
}

ChannelObjects::~ChannelObjects()
{
    ANI_AnimData* animation = ANI_Get(m_owner);
    animation->channelList = m_savedList;
    animation->currentMap = m_savedMap;
    // Freed only after the owner has its old list back, so that it never points at a freed table.
    WOR_Table_Free(&m_list.objects);
}

OBJ_GameObject* ChannelObjects::Of(int id) const
{
    // If an id was given twice, the first pair wins.
    for (const auto& [channel, object] : m_channels)
    {
        if (channel == id)
        {
            return object;
        }
    }
    return nullptr;
}

void GiveSkeleton(OBJ_GameObject* templateObject, const std::vector<std::pair<int, OBJ_GameObject*>>& channels)
{
    auto* skeleton = static_cast<LST_TableRef*>(OBJ_AllocZeroed(sizeof(LST_TableRef)));
    skeleton->useCount = 1;
    skeleton->table = static_cast<LST_ObjectTable*>(OBJ_AllocZeroed(sizeof(LST_ObjectTable)));
    skeleton->table->objects =
        static_cast<OBJ_GameObject**>(OBJ_AllocZeroed(channels.size() * sizeof(OBJ_GameObject*)));
    auto* map = static_cast<ANI_ChannelMap*>(OBJ_AllocZeroed(sizeof(ANI_ChannelMap)));
    map->useCount = 1;
    for (const auto& [id, object] : channels)
    {
        // The zeroed allocation starts both counts at 0, so each doubles as the next write index.
        skeleton->table->objects[skeleton->table->count++] = object;
        map->ids[map->count++] = static_cast<std::uint8_t>(id);
    }
    ANI_AnimData* animation = ANI_Get(templateObject);
    animation->skeleton = skeleton;
    // Both pointers share the one map.
    animation->loadedMap = animation->currentMap = map;
}
