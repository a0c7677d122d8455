/*
 * Turns a channel-map block, one count byte followed by three-byte entries of position, id and
 * model, into a fixed 64-position record taken from the default allocator.
 */
#include "engine/world/channelmap.h"

#include "engine/loading/bigread.h"
#include "engine/loading/readers.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kEntrySize = 3;
}

void* ANI_LoadChannelMap(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data || size == 0)
    {
        return nullptr;
    }
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint32_t declared = LOA_ReadByte(&c, 0);
    const std::uint32_t count = std::min<std::uint32_t>(declared, ANI_MAX_CHANNELS);
    // Tested before the allocation: 10 entries need 30 bytes, so a block with 29 left gives null.
    if (std::uint64_t{count} * kEntrySize > static_cast<std::uint64_t>(c.end - c.at))
    {
        return nullptr;
    }
    auto* map = static_cast<ANI_ChannelMap*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_ChannelMap)));
    std::memset(map, 0xFF, sizeof *map);
    // The fill leaves both counters at 0xFFFF, so they are set by hand.
    map->useCount = 0;
    map->count = static_cast<std::uint16_t>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // All three bytes are consumed even for a skipped position, which keeps the next entry
        // aligned; a repeated position keeps its last entry.
        const std::uint8_t at = LOA_ReadByte(&c, 0);
        const std::uint8_t id = LOA_ReadByte(&c, 0);
        const std::uint8_t model = LOA_ReadByte(&c, 0);
        // The position indexes 64-entry arrays.
        if (at < ANI_MAX_CHANNELS)
        {
            map->ids[at] = id;
            map->models[at] = model;
        }
    }
    return map;
}
