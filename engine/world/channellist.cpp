#include "engine/world/channellist.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr float kGrowth = 0.1f;
}

ANI_ChannelList* ANI_CreateChannelList()
{
    auto* list =
        static_cast<ANI_ChannelList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_ChannelList)));
    std::memset(list, 0, sizeof *list);
    MEM_PairArray_Init(&list->objects, 0, kGrowth);
    return list;
}

std::uint32_t ANI_GetChannelCount(const ANI_ChannelList* list)
{
    if (!list || !list->objects.start)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<const MEM_Pair*>(list->objects.end) -
                                      static_cast<const MEM_Pair*>(list->objects.start));
}

OBJ_GameObject* ANI_GetChannel(const ANI_ChannelList* list, std::uint32_t i)
{
    if (i >= ANI_GetChannelCount(list))
    {
        return nullptr;
    }
    const MEM_Pair& entry = static_cast<const MEM_Pair*>(list->objects.start)[i];
    return ENG_IsFreeSlot(&entry) ? nullptr : static_cast<OBJ_GameObject*>(entry.ptr);
}
