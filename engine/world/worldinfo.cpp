/*
 * Reads two tables from the engine archive and holds them, along with a handful of plain settings,
 * in file-level variables that the accessors share. The world table is sorted by list key after
 * reading, so a lookup is a binary search; the list key table keeps its archive order, because
 * callers address it by index. Each loader drops the previous table before it reads and checks
 * counts against the bytes left, so lookups after a rejected load find nothing. Map sectors are
 * not stored but worked out from a world's name on each call.
 */
#include "engine/world/worldinfo.h"

#include "engine/ai/aiinstance.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/readers.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Serves both as the archive's answer for a key it does not hold and as this code's own answer for
// a list index without a key.
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::size_t kEmptyWorldTableCapacity = 10;

// Each entry owns its keys block through a raw pointer, so entries must be dropped through
// FreeWorldTable; clearing the vector alone would leak the blocks.
std::vector<WOR_WorldTableEntry> g_worldTable;
std::vector<std::uint32_t> g_listKeys;
// Set only once a table has been read to its end; a table with a count of zero still sets it.
bool g_hasListKeys = false;
int g_currentListIndex = 0;
std::string g_level65Rooms[2];
int g_mapLocation = 0;
int g_mapLocation2 = 0;
int g_progressStage = 0;
int g_bloodOn = 0;
std::map<std::uint16_t, std::uint8_t> g_variants PLAT_STATIC_STEP(PLAT_kStepWorldTables);
PLAT_STATIC_MARK(g_variantsMark, PLAT_kStepWorldTables);

void FreeWorldTable()
{
    for (WOR_WorldTableEntry& entry : g_worldTable)
    {
        MEM_Free(entry.keys);
    }
    g_worldTable.clear();
}

// The item of the key, read directly; null when the archive does not hold it.
const std::uint8_t* ReadItem(std::uint32_t key, std::uint32_t* size)
{
    *size = 0;
    const std::uint32_t position = BIG_GetFilePos(key);
    return position == kNoKey ? nullptr : BIG_ReadFile(position, size, 1);
}

// With 5 keys, 9 becomes 4 and -3 becomes 0. With no keys the last index is -1, and the outer max
// still gives 0.
int ClampIndex(int index)
{
    const int last = static_cast<int>(g_listKeys.size()) - 1;
    return std::max(0, std::min(index, last));
}
} // namespace

void WOR_LoadWorldTable()
{
    FreeWorldTable();
    g_worldTable.reserve(kEmptyWorldTableCapacity);
    std::uint32_t size = 0;
    const std::uint8_t* data = ReadItem(BIG_kWorldTableKey, &size);
    if (!data)
    {
        return;
    }
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint32_t count = LOA_ReadInt(&c, 0);
    // An entry takes at least 8 bytes, its list key and its key count. The product is formed in 64
    // bits because a count of 0x20000000 would wrap to 0 in 32 and pass.
    if (c.overrun || std::uint64_t{count} * 8 > LOA_BytesLeft(&c))
    {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t listKey = LOA_ReadInt(&c, 0);
        const std::uint32_t n = LOA_ReadInt(&c, 0);
        if (c.overrun || std::uint64_t{n} * 4 > LOA_BytesLeft(&c))
        {
            // One bad entry discards the whole table, including the entries already read.
            FreeWorldTable();
            return;
        }
        WOR_WorldTableEntry entry{listKey, n, nullptr};
        if (n)
        {
            entry.keys = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(4 * std::size_t{n}));
            for (std::uint32_t k = 0; k < n; ++k)
            {
                entry.keys[k] = LOA_ReadInt(&c, 0);
            }
        }
        g_worldTable.push_back(entry);
    }
    // Binary search needs this order. Being stable, the sort keeps entries with equal list keys in
    // archive order, so the lookup returns the earliest of them.
    std::stable_sort(g_worldTable.begin(), g_worldTable.end(),
                     [](const WOR_WorldTableEntry& a, const WOR_WorldTableEntry& b) { return a.listKey < b.listKey; });
}

const WOR_WorldTableEntry* WOR_FindWorldTableEntry(std::uint32_t listKey)
{
    const auto it =
        std::lower_bound(g_worldTable.begin(), g_worldTable.end(), listKey,
                         [](const WOR_WorldTableEntry& entry, std::uint32_t key) { return entry.listKey < key; });
    // The search stops at the first entry not below the key, which may be a larger one, hence the
    // equality test. The pointer leads into the table and dies with the next load or free.
    return it != g_worldTable.end() && it->listKey == listKey ? &*it : nullptr;
}

std::uint32_t WOR_WorldTableSize()
{
    return static_cast<std::uint32_t>(g_worldTable.size());
}

void WOR_LoadListKeyTable()
{
    g_listKeys.clear();
    g_hasListKeys = false;
    g_currentListIndex = 0;
    std::uint32_t size = 0;
    const std::uint8_t* data =
        ReadItem(LOA_SpeedModeEnabled ? WOR_LIST_KEY_TABLE_STREAMING : WOR_LIST_KEY_TABLE_DIRECT, &size);
    if (!data)
    {
        return;
    }
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint32_t defaultIndex = LOA_ReadInt(&c, 0);
    const std::uint32_t count = LOA_ReadInt(&c, 0);
    // A record is a 4-byte key and a 100-byte name, so 3 records need 312 bytes.
    if (c.overrun || std::uint64_t{count} * (4 + WOR_LIST_NAME_SIZE) > LOA_BytesLeft(&c))
    {
        return;
    }
    char name[WOR_LIST_NAME_SIZE];
    for (std::uint32_t i = 0; i < count; ++i)
    {
        g_listKeys.push_back(LOA_ReadInt(&c, 0));
        // The name is not kept; reading it moves the cursor on to the next record's key.
        LOA_ReadString(&c, name, WOR_LIST_NAME_SIZE, 0);
    }
    g_hasListKeys = true;
    // The stored index is unsigned: 0xFFFFFFFF cast directly would turn negative and select the
    // first key, while capped it selects the last.
    g_currentListIndex = ClampIndex(defaultIndex > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(defaultIndex));
}

int WOR_FindListKey(std::uint32_t key)
{
    const auto it = std::find(g_listKeys.begin(), g_listKeys.end(), key);
    return it == g_listKeys.end() ? -1 : static_cast<int>(it - g_listKeys.begin());
}

std::uint32_t WOR_GetListKey(int index)
{
    if (!g_hasListKeys || index < 0 || index >= static_cast<int>(g_listKeys.size()))
    {
        return kNoKey;
    }
    return g_listKeys[static_cast<std::size_t>(index)];
}

std::uint32_t WOR_ListKeyCount()
{
    return g_hasListKeys ? static_cast<std::uint32_t>(g_listKeys.size()) : 0;
}

int WOR_GetCurrentListIndex()
{
    return g_currentListIndex;
}

void WOR_SetCurrentListIndex(int index)
{
    // An empty table has no last index: the index becomes the count - 1 that the scripts read, -1.
    g_currentListIndex = g_listKeys.empty() ? -1 : ClampIndex(index);
}

void WOR_FreeWorldTables()
{
    FreeWorldTable();
    g_listKeys.clear();
    g_hasListKeys = false;
    g_currentListIndex = 0;
}

int WOR_MapSectorOfName(const char* worldName)
{
    // strtol would accept leading spaces or a sign; requiring a digit first gives such names
    // sector 0.
    if (!worldName || *worldName < '0' || *worldName > '9')
    {
        return 0;
    }
    const long level = std::strtol(worldName, nullptr, 10);
    switch (level)
    {
    case 20:
    case 40:
        return 1;
    case 70:
        return 2;
    case 100:
    case 110:
    case 120:
    case 210:
    case 230:
        return 3;
    case 65:
        // Level 65 is decided by the whole name, not just its number: an exact match with either
        // room gives 4, anything else 8. An empty room name counts as not set.
        return (!g_level65Rooms[0].empty() && g_level65Rooms[0] == worldName) ||
                       (!g_level65Rooms[1].empty() && g_level65Rooms[1] == worldName)
                   ? 4
                   : 8;
    case 400:
    case 410:
        return 5;
    case 710:
        return 6;
    case 35:
    case 45:
    case 55:
    case 75:
    case 85:
        return 7;
    case 105:
    case 115:
    case 125:
    case 205:
    case 215:
    case 235:
        return 9;
    case 415:
    case 425:
        return 10;
    case 715:
        return 11;
    case 615:
        return 12;
    case 605:
        return 13;
    default:
        return 0;
    }
}

int WOR_GetMapSector()
{
    const OBJ_GameObject* actor = AI_GetMainActor();
    return actor && actor->world ? WOR_MapSectorOfName(actor->world->name) : 0;
}

void WOR_SetLevel65Rooms(const char* first, const char* second)
{
    // Null is stored as an empty string, since a std::string must not be assigned from a null
    // pointer.
    g_level65Rooms[0] = first ? first : "";
    g_level65Rooms[1] = second ? second : "";
}

void WOR_SetMapLocation(int location)
{
    g_mapLocation = location;
}

void WOR_SetMapLocation2(int location)
{
    g_mapLocation2 = location;
}

void WOR_SetProgressStage(int stage)
{
    g_progressStage = stage;
}

int WOR_GetMapLocation()
{
    return g_mapLocation;
}

int WOR_GetMapLocation2()
{
    return g_mapLocation2;
}

int WOR_GetProgressStage()
{
    return g_progressStage;
}

void ENG_SetBloodOn(int on)
{
    g_bloodOn = on;
}

int ENG_IsBloodOn()
{
    return g_bloodOn;
}

void WOR_SetVariant(std::uint16_t group, std::uint8_t variant)
{
    g_variants[group] = variant;
}

int WOR_GetVariant(std::uint16_t group)
{
    const auto it = g_variants.find(group);
    // Variants run from 0 to 255, so -1 cannot be mistaken for a selection, and variant 0 is a
    // real one.
    return it == g_variants.end() ? -1 : it->second;
}

void WOR_ClearVariants()
{
    g_variants.clear();
}

std::vector<std::pair<std::uint16_t, std::uint8_t>> WOR_Variants()
{
    // Returns a copy, so the caller may change the selections while walking it.
    return {g_variants.begin(), g_variants.end()};
}
