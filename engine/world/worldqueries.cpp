// Lookups over the loaded worlds, the key list of the world the main actor touches, and the effect caches
// of a world.
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/collision/collision.h"
#include "engine/gfx/effect.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"

#include <algorithm>

namespace
{
// A collision report counts as a contact only when this bit is set in its flags.
constexpr std::uint32_t kContactReport = 0x40;

// Holds the last contact answer with the game time of its scan, so the reports are read once per
// game time however often callers ask.
struct ContactCache
{
    LST_KeyList* list = nullptr;
    std::int64_t time = -1;
};
ContactCache g_contact;

// Counts slots, not worlds: free entries inside the array are included, so callers still have to
// test each one.
std::size_t LoadedSlots()
{
    return ENG_LoadedWorlds.start ? static_cast<std::size_t>(static_cast<MEM_Pair*>(ENG_LoadedWorlds.end) -
                                                             static_cast<MEM_Pair*>(ENG_LoadedWorlds.start))
                                  : 0;
}

// The live entry at the index; null for a free one.
const MEM_Pair* LoadedEntry(std::size_t index)
{
    if (index >= LoadedSlots())
    {
        return nullptr;
    }
    const MEM_Pair* entry = static_cast<const MEM_Pair*>(ENG_LoadedWorlds.start) + index;
    return ENG_IsFreeSlot(entry) || !entry->ptr ? nullptr : entry;
}
} // namespace

// The index is where the search starts, not the slot wanted. With slot 1 free and slot 2 active,
// index 1 returns the world in slot 2; a negative index starts at slot 0.
WOR_World* WOR_FindActiveWorld(int index)
{
    for (std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index); i < LoadedSlots(); ++i)
    {
        const MEM_Pair* entry = LoadedEntry(i);
        if (entry && (entry->value & ENG_WORLD_ACTIVE))
        {
            return static_cast<WOR_World*>(entry->ptr);
        }
    }
    return nullptr;
}

WOR_World* WOR_LoadedWorldAt(int index)
{
    const MEM_Pair* entry = index < 0 ? nullptr : LoadedEntry(static_cast<std::size_t>(index));
    return entry ? static_cast<WOR_World*>(entry->ptr) : nullptr;
}

// A null world fails the loop condition at once and gives -1, the same answer as a world that is
// not loaded.
int WOR_IndexOfLoadedWorld(const WOR_World* world)
{
    for (std::size_t i = 0; world && i < LoadedSlots(); ++i)
    {
        const MEM_Pair* entry = LoadedEntry(i);
        if (entry && entry->ptr == world)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

LST_KeyList* WOR_GetContactKeyList()
{
    OBJ_GameObject* actor = AI_GetMainActor();
    const WOR_World* world = WOR_CurrentWorld;
    // Without an actor or a current world the previous list is returned and the time stays
    // unstamped, so a later call in the same game time can still scan.
    if (!actor || !world || TIM_Clock.gameTime == g_contact.time)
    {
        return g_contact.list;
    }
    g_contact.time = TIM_Clock.gameTime;
    const std::uint32_t count = std::min(world->reportCount, WOR_MAX_REPORTS);
    for (std::uint32_t i = 0; world->reports && i < count; ++i)
    {
        const COL_Report& report = world->reports[i];
        if (!(report.flags & kContactReport) || (report.object != actor && report.other != actor))
        {
            continue;
        }
        const OBJ_GameObject* other = report.object == actor ? report.other : report.object;
        if (other && other->world)
        {
            g_contact.list = other->world->keyList;
        }
        // The first report that involves the actor ends the scan, even if the other object has no
        // world. In that case, as with no contact at all, the earlier list stays in force.
        break;
    }
    return g_contact.list;
}

int WOR_IsKeyOutsideContactList(std::uint32_t key)
{
    const LST_KeyList* list = WOR_GetContactKeyList();
    if (!list || !list->keys)
    {
        return 1;
    }
    // Binary search relies on the keys being sorted in ascending order.
    return std::binary_search(list->keys, list->keys + list->count, key) ? 0 : 1;
}

void WOR_ForgetContactKeyList(const LST_KeyList* list)
{
    if (g_contact.list == list)
    {
        // The time goes back to -1 along with the pointer, so the next query scans again instead
        // of answering from the cache.
        g_contact = {};
    }
}

void WOR_ResetEffectCaches(WOR_World* world)
{
    for (GFX_EffectList& list : world->effectLists)
    {
        GFX_RefreshMinimapEffects(&list);
    }
}
