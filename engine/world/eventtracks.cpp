// stand-in: see eventtracks.h.
#include "engine/world/eventtracks.h"

#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
template <class Record> Record* NewZeroed()
{
    auto* record = static_cast<Record*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(Record)));
    std::memset(record, 0, sizeof *record);
    return record;
}
} // namespace

EVE_TrackSet* EVE_CloneTrackSet(const EVE_TrackSet* source)
{
    auto* set = NewZeroed<EVE_TrackSet>();
    if (source->list)
    {
        set->list = NewZeroed<EVE_TrackList>();
        *set->list = *source->list;
        set->list->useCount = 1;
    }
    if (source->runStates)
    {
        set->runStates = MEM_GetDefaultAllocator()->MallocOrThrow(16);
        std::memset(set->runStates, 0, 16);
        set->runStateCapacity = source->runStateCapacity;
    }
    return set;
}

void EVE_FreeObjectTracks(OBJ_GameObject* object)
{
    if (!object->extended || !object->extended->eventTracks)
    {
        return;
    }
    EVE_TrackSet* set = object->extended->eventTracks;
    if (set->list && --set->list->useCount <= 0)
    {
        MEM_Free(set->list);
    }
    MEM_Free(set->runStates);
    MEM_Free(set);
    object->extended->eventTracks = nullptr;
}

void EVE_AttachTrackSet(OBJ_GameObject* object, int reset)
{
    EVE_TrackSet* set = object->extended ? object->extended->eventTracks : nullptr;
    if (!set || !set->list)
    {
        return;
    }
    EVE_ResolveListRefs(set->list);
}

EVE_TrackSet* EVE_CreateEmptyTrackSet()
{
    auto* set = NewZeroed<EVE_TrackSet>();
    set->list = NewZeroed<EVE_TrackList>();
    set->list->useCount = 1;
    return set;
}

void EVE_ResolveListRefs(EVE_TrackList* list)
{
    list->resolved = 1;
}

void* EVE_LoadTrackList(std::uint32_t position)
{
    return nullptr;
}
