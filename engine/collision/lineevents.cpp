#include "engine/collision/lineevents.h"

#include "engine/world/segmentshape.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <new>

namespace
{
// The smallest record: a type word and a segment block without its extra key.
constexpr std::uint32_t kSmallestRecord = 4 + 44;

COL_LineItem* NewItem(std::uint32_t type)
{
    if (type == COL_LINE_PLAIN)
    {
        return new (MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(SegmentShape))) SegmentShape();
    }
    return new (MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(RestorableSegmentShape))) RestorableSegmentShape();
}
} // namespace

std::uint32_t COL_LoadLineEvents(COL_LineEventList** out, LOA_Cursor* cursor)
{
    *out = nullptr;
    LOA_Cursor c = *cursor;
    const std::uint32_t count = LOA_ReadInt(&c, 0);
    if (c.overrun)
    {
        // Without its count the block is cut short: the caller refuses it.
        cursor->overrun = 1;
        return 0;
    }
    const auto consumed = [&] {
        const auto used = static_cast<std::uint32_t>(c.at - cursor->at);
        *cursor = c;
        return used;
    };
    if (count == 0)
    {
        return consumed();
    }
    const std::uint64_t room = static_cast<std::uint64_t>(c.end - c.at) / kSmallestRecord;
    const std::uint32_t limit = count < room ? count : static_cast<std::uint32_t>(room);
    if (limit == 0)
    {
        return consumed();
    }
    auto* list = static_cast<COL_LineEventList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_LineEventList)));
    list->count = 0;
    list->items = static_cast<COL_LineItem**>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_LineItem*) * limit));
    for (std::uint32_t i = 0; i < limit; ++i)
    {
        LOA_Cursor record = c;
        const std::uint32_t type = LOA_ReadInt(&record, 0);
        if (record.overrun || (type != COL_LINE_PLAIN && type != COL_LINE_FRAMED))
        {
            break;
        }
        COL_LineItem* item = NewItem(type);
        if (item->ReadBlock(&record) == 0)
        {
            MEM_Free(item);
            break;
        }
        list->items[list->count++] = item;
        c = record;
    }
    if (list->count == 0)
    {
        COL_FreeItemList(list);
        list = nullptr;
    }
    *out = list;
    return consumed();
}

void COL_FreeItemList(COL_LineEventList* list)
{
    if (!list)
    {
        return;
    }
    // The item classes hold only plain values: their memory goes back without a destructor call.
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        MEM_Free(list->items[i]);
    }
    MEM_Free(list->items);
    MEM_Free(list);
}
