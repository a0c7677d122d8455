#include "engine/world/channellist.h"

#include "engine/display/gobjtypes.h"

#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/world/anichannels.h"
#include "engine/world/animation.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"
#include "engine/world/worldload.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace
{
constexpr float kGrowth = 0.1f;
// A material with this flag keeps its geometry out of the skeleton's shared display data.
constexpr std::uint32_t kNoSkinMaterialFlag = 0x40;

// The lists not yet freed that hold each object, one pair per list however often it is there: an object
// going away leaves each of them, whoever owns the list and wherever the owner lives, and costs nothing
// in the others.
using Holders = std::unordered_multimap<const OBJ_GameObject*, ANI_ChannelList*>;
Holders g_holders;

// The pair of the object and the list; end() when the list does not hold the object.
Holders::iterator FindHolder(const OBJ_GameObject* object, const ANI_ChannelList* list)
{
    const auto [first, last] = g_holders.equal_range(object);
    const auto holder = std::find_if(first, last, [list](const auto& h) { return h.second == list; });
    return holder == last ? g_holders.end() : holder;
}
} // namespace

ANI_ChannelList* ANI_CreateChannelList()
{
    auto* list = static_cast<ANI_ChannelList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_ChannelList)));
    std::memset(list, 0, sizeof *list);
    MEM_PairArray_Init(&list->objects, 0, kGrowth);
    return list;
}

void ANI_UseSkeleton(LST_TableRef* skeleton)
{
    ++skeleton->useCount;
    GRP_TrackTable(skeleton);
}

void ANI_AddChannel(ANI_ChannelList* list, OBJ_GameObject* object)
{
    WOR_Table_Push(&list->objects, object);
    if (FindHolder(object, list) == g_holders.end())
    {
        g_holders.emplace(object, list);
    }
}

void ANI_ForgetChannelObject(const OBJ_GameObject* object)
{
    const auto [first, last] = g_holders.equal_range(object);
    for (auto holder = first; holder != last; ++holder)
    {
        ANI_ChannelList* list = holder->second;
        auto* entries = static_cast<MEM_Pair*>(list->objects.start);
        const std::uint32_t count = ANI_GetChannelCount(list);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // The entry stays, as a free slot, so that the later channels keep their positions (and bones).
            if (entries[i].ptr == object)
            {
                entries[i].ptr = nullptr;
            }
        }
    }
    g_holders.erase(first, last);
}

std::uint32_t ANI_FindChannelIndex(const ANI_ChannelList* list, const OBJ_GameObject* object)
{
    const std::uint32_t count = ANI_GetChannelCount(list);
    const auto* entries = count ? static_cast<const MEM_Pair*>(list->objects.start) : nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if ((ENG_IsFreeSlot(&entries[i]) ? nullptr : entries[i].ptr) == object)
        {
            return i;
        }
    }
    return ANI_NO_CHANNEL;
}

namespace
{
void RemoveChannel(OBJ_GameObject* object, int yield)
{
    WOR_RemoveFromItsWorlds(object);
    OBJ_GameObject_Remove(object, yield);
}

// Removes a channel object; false, to end the walk of its table, at an object that is not one. A channel
// taken out of a world's tables (second flag 0x400000, as a merged world's removal leaves it) is still
// there to free: no world's close reaches it, so nothing else frees it. A freed object has left the
// table (null).
bool RemoveIfChannel(OBJ_GameObject* object, int yield)
{
    if (!object)
    {
        return true;
    }
    if (!(object->identityFlags & OBJ_ID_CHANNEL))
    {
        return false;
    }
    RemoveChannel(object, yield);
    return true;
}

bool PrepareChannel(OBJ_GameObject* object, WOR_World* world)
{
    if (!object || WOR_Table_Contains(&world->allObjects, object))
    {
        return false;
    }
    object->identityFlags |= OBJ_ID_CHANNEL;
    WOR_PrepareObject(world, object, 1, 1);
    return true;
}
} // namespace

void ANI_AddChannelListToWorld(LST_TableRef* skeleton, WOR_World* world)
{
    if (!skeleton || !skeleton->table || !world)
    {
        return;
    }
    for (std::uint32_t i = 0; i < skeleton->table->count; ++i)
    {
        OBJ_GameObject* object = skeleton->table->objects[i];
        if (!PrepareChannel(object, world) || !(object->identityFlags & OBJ_ID_GROUP) || !object->extended ||
            !object->extended->group || !object->extended->group->table)
        {
            continue;
        }
        const LST_ObjectTable* members = object->extended->group->table;
        for (std::uint32_t m = 0; m < members->count; ++m)
        {
            PrepareChannel(members->objects[m], world);
        }
    }
}

OBJ_GameObject* ANI_FindChannelCopy(const LST_TableRef* skeleton, const ANI_ChannelList* list, OBJ_GameObject* object)
{
    if (object == ANI_FATHER_MARK_1 || object == ANI_FATHER_MARK_2)
    {
        return object;
    }
    const LST_ObjectTable* table = skeleton ? skeleton->table : nullptr;
    for (std::uint32_t i = 0; table && i < table->count; ++i)
    {
        if (table->objects[i] == object)
        {
            return ANI_GetChannel(list, i);
        }
    }
    return nullptr;
}

void ANI_CopyChannelObjects(WOR_World* world, LST_TableRef* skeleton, ANI_ChannelList* list)
{
    const LST_ObjectTable* table = skeleton ? skeleton->table : nullptr;
    if (!table)
    {
        return;
    }
    list->word = skeleton->value;
    for (std::uint32_t i = 0; i < table->count; ++i)
    {
        OBJ_GameObject* source = table->objects[i];
        OBJ_GameObject* copy = source ? OBJ_GameObject_Duplicate(world, source, 1, 0, nullptr) : nullptr;
        if (copy)
        {
            copy->identityFlags &= ~OBJ_ID_GENERATED;
        }
        if (copy)
        {
            ANI_AddChannel(list, copy);
        }
    }
    for (std::uint32_t i = 0; i < table->count; ++i)
    {
        OBJ_GameObject* source = table->objects[i];
        OBJ_GameObject* copy = ANI_GetChannel(list, i);
        if (!source || !copy || !(source->identityFlags & OBJ_ID_ATTACHED) || !OBJ_HasFather(source) ||
            !OBJ_HasFather(copy))
        {
            continue;
        }
        OBJ_GameObject* father = ANI_FindChannelCopy(skeleton, list, source->base->hierarchy->father);
        copy->base->hierarchy->father = copy->base->hierarchy->initialFather = father;
    }
}

void ANI_ReleaseChannelList(ANI_ChannelList* list, int yield)
{
    if (!list || (list->useCount > 0 && --list->useCount > 0))
    {
        return;
    }
    const std::uint32_t count = ANI_GetChannelCount(list);
    for (std::uint32_t i = 0; i < count && RemoveIfChannel(ANI_GetChannel(list, i), yield); ++i)
    {
    }
    // The objects that the walk left alive stay; they no longer name this list.
    for (std::uint32_t i = 0; i < ANI_GetChannelCount(list); ++i)
    {
        const auto holder = FindHolder(ANI_GetChannel(list, i), list);
        if (holder != g_holders.end())
        {
            g_holders.erase(holder);
        }
    }
    MEM_PairArray_Free(&list->objects);
    MEM_Free(list);
}

void ANI_ReleaseSkeleton(LST_TableRef* skeleton, int yield)
{
    if (!skeleton || (skeleton->useCount > 0 && --skeleton->useCount > 0))
    {
        return;
    }
    const LST_ObjectTable* table = skeleton->table;
    for (std::uint32_t i = 0; table && i < table->count && RemoveIfChannel(table->objects[i], yield); ++i)
    {
    }
    LST_FreeWithTable(skeleton);
}

void ANI_UpdateSkinFlags(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    animation->skinFlags &= static_cast<std::uint8_t>(~ANI_SKIN_FLAG);
    const std::uint32_t count = ANI_GetChannelCount(animation->channelList);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
        const OBJ_Visual* visual =
            channel && (channel->identityFlags & OBJ_ID_VISUAL) && channel->base ? channel->base->visual : nullptr;
        const std::uint32_t type = visual ? DISP_GraphicObjectTypeIndex(visual->graphicObject) : DISP_TYPE_PLAIN;
        if ((type == DISP_TYPE_GEOMETRY || type == DISP_TYPE_LEVEL_OF_DETAIL) && visual->material &&
            !(DISP_MaterialElementFlags(visual->material, -1, nullptr) & kNoSkinMaterialFlag))
        {
            animation->skinFlags |= ANI_SKIN_FLAG;
        }
    }
}

void ANI_ApplyChannelMap(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (animation && animation->channelList && animation->currentMap)
    {
        const std::uint32_t count =
            std::min<std::uint32_t>(ANI_GetChannelCount(animation->channelList), ANI_MAX_CHANNELS);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // The map's bytes are signed model indices: 0xFF (none) does nothing.
            ANI_SetChannelVisual(object, static_cast<int>(i),
                                 static_cast<std::int8_t>(animation->currentMap->models[i]), false);
        }
    }
    ANI_UpdateSkinFlags(object);
}
