/*
 * Reads world lists, loads the worlds they name and merges them into the super world, which shares
 * its objects with the worlds merged into it. A list is flattened into keys with the main world
 * last; worlds the new list lacks are dropped, and the others are loaded by WOR_LoadWorldForMerge
 * and joined by MergeWorld. Two parallel arrays record what the synchronous loads merged, and a
 * first-load flag decides between loading at once and going through WOR_RequestWorldList. An
 * object's worldCount ties merge and removal together: it leaves the super world when the last
 * world listing it is removed.
 */
#include "engine/world/worldlist.h"
#include "engine/display/texpass.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/worlddrop.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/collision/collision.h"
#include "engine/collision/navtable.h"
#include "engine/display/display.h"
#include "engine/display/sort.h"
#include "engine/display/textvisual.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/handles.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "engine/sound/soundglue.h"
#include "engine/world/broadphase.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/recorder.h"
#include "engine/world/shellhooks.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "platform/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

std::uint32_t WOR_VariantItem = 0xFFFFFFFFu;
std::uint32_t WOR_BankKey = 0xFFFFFFFFu;

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;
// A bit of an object's thirdFlags. WOR_LoadWorldForMerge does not prepare an object that carries
// it.
constexpr std::uint8_t kSetUp = 0x4;
// Nested lists deeper than this are not read.
constexpr int kMaxListDepth = 16;

// The worlds the synchronous loads merged, by key, with their worlds.
std::vector<std::uint32_t> g_loadedKeys;
// Runs parallel to g_loadedKeys: index i of both names the same world, so each push, erase and
// reorder must be done on the two together.
std::vector<WOR_World*> g_loadedWorlds;
// Main world of the list LoadListNow handled last. WOR_RequestWorldList reads it back, because
// LoadListNow itself returns the super world.
std::uint32_t g_mainWorldKey = kNoKey;
// While set, WOR_LoadWorldList loads on the spot instead of going through the request. LoadListNow
// clears it; creating the super world or freeing the key arrays sets it again.
bool g_firstLoad = true;

void Yield(const char* name, std::uint32_t step)
{
    DynamicLoading::YieldIfTimeUp(name, 0, step);
}

// Compares four bytes as one 32-bit word. The name must have at least four characters; its
// terminator takes no part.
bool Tagged(const std::uint8_t* tag, const char* name)
{
    std::uint32_t word;
    std::memcpy(&word, name, 4);
    return LOA_Field32(tag) == word;
}

// Depth starts at 0, so lists at depths 0 to 16 are read and one at 17 is refused. The depth test
// comes first, so a list refused for its depth is not marked as read and can still be read when a
// shallower list names it. A refused, repeated or unreadable list gives kNoKey and adds nothing.
std::uint32_t ReadList(std::uint32_t listKey, DYN_KeySet* keys, DYN_KeySet* read, int depth)
{
    std::uint32_t mainWorld = kNoKey;
    if (depth > kMaxListDepth || !read->insert(listKey).second)
    {
        return mainWorld;
    }
    const std::uint32_t position = BIG_GetFilePos(listKey);
    std::uint32_t size = 0;
    const std::uint8_t* data = position == kNoKey ? nullptr : BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return mainWorld;
    }
    // A copy: the nested lists' reads reuse the read buffer. A trailing partial entry is ignored.
    const std::vector<std::uint8_t> entries(data, data + size / 8 * 8);
    std::vector<std::uint32_t> nested;
    // An entry is 8 bytes, the key at offset 0 and the four-character tag at offset 4. Entries
    // with another tag are passed over.
    for (std::size_t at = 0; at < entries.size(); at += 8)
    {
        const std::uint32_t key = LOA_Field32(&entries[at]);
        if (Tagged(&entries[at + 4], ".wow"))
        {
            keys->insert(key);
            mainWorld = key;
        }
        else if (Tagged(&entries[at + 4], ".wol"))
        {
            nested.push_back(key);
        }
    }
    // The result of a nested list is dropped: its worlds join the keys, but the main world comes
    // from the outermost list alone.
    for (std::uint32_t key : nested)
    {
        ReadList(key, keys, read, depth + 1);
    }
    return mainWorld;
}

void SetLoadedWorldActive(WOR_World* world)
{
    if (MEM_Pair* entry = MEM_PairArray_Find(&ENG_LoadedWorlds, world))
    {
        entry->value |= ENG_WORLD_ACTIVE;
    }
}

// The keys of the list in load order, the main world last; the world table's entry while streaming,
// else the list file.
std::vector<std::uint32_t> CollectListKeys(std::uint32_t listKey, int noSpeedMode, std::uint32_t* mainWorld)
{
    std::vector<std::uint32_t> keys;
    *mainWorld = kNoKey;
    const WOR_WorldTableEntry* entry =
        LOA_SpeedModeEnabled && g_DynamicLoading ? WOR_FindWorldTableEntry(listKey) : nullptr;
    if (entry)
    {
        // The main world is taken from the unfiltered table, so it can be a key that the filter
        // left out of the result. LoadAndMerge turns such a key away by the same test.
        std::copy_if(entry->keys, entry->keys + entry->count, std::back_inserter(keys), WOR_IsVariantItemTaken);
        *mainWorld = entry->count ? entry->keys[entry->count - 1] : kNoKey;
        return keys;
    }
    DYN_KeySet set;
    if (!noSpeedMode)
    {
        // Speed mode and the any-key fetch cover the reads of the list and its nested lists, and
        // are closed again below in reverse order.
        LOA_BeginSpeedMode(listKey);
        LOA_SetAnyKeyFetch(1);
    }
    *mainWorld = WOR_ReadWorldList(listKey, &set, 1);
    if (!noSpeedMode)
    {
        LOA_SetAnyKeyFetch(0);
        LOA_EndSpeedMode();
    }
    // Variant-item worlds that the variant item does not take are not part of the list.
    for (auto it = set.begin(); it != set.end();)
    {
        it = WOR_IsVariantItemTaken(*it) ? std::next(it) : set.erase(it);
    }
    keys.assign(set.begin(), set.end());
    // The main world goes last.
    if (std::find(keys.begin(), keys.end(), *mainWorld) != keys.end())
    {
        // Reached only when the main world survived the filter above; appending it without that
        // check would bring a refused variant item back into the list.
        std::erase(keys, *mainWorld);
        keys.push_back(*mainWorld);
    }
    return keys;
}

// The world leaves the super world before it is destroyed, because WOR_RemoveWorld still walks its
// object table and networks. Later indices move down by one, so callers that drop several go from
// the end to the front.
void DropLoadedAt(std::size_t index)
{
    if (g_SuperWorld && g_loadedWorlds[index])
    {
        WOR_RemoveWorld(g_SuperWorld, g_loadedWorlds[index]);
    }
    WOR_DropWorld(g_loadedWorlds[index]);
    g_loadedKeys.erase(g_loadedKeys.begin() + static_cast<std::ptrdiff_t>(index));
    g_loadedWorlds.erase(g_loadedWorlds.begin() + static_cast<std::ptrdiff_t>(index));
}

// Loads and merges one world of the list; null when it is not in the archive or fails to load.
WOR_World* LoadAndMerge(std::uint32_t key, int noSpeedMode)
{
    // A key that the variants refuse or that the archive lacks is skipped without stopping the
    // rest of the list.
    if (!WOR_IsVariantItemTaken(key) || !WOR_IsVariantKeyTaken(key) || BIG_GetFilePos(key) == kNoKey)
    {
        return nullptr;
    }
    // A world kept from the previous list is not merged twice, which would raise its objects'
    // worldCount again. Null therefore also means "already there", and the caller must not take it
    // for a failure.
    if (std::find(g_loadedKeys.begin(), g_loadedKeys.end(), key) != g_loadedKeys.end())
    {
        return nullptr;
    }
    if (!noSpeedMode)
    {
        LOA_BeginSpeedMode(key);
    }
    WOR_World* world = WOR_LoadWorldForMerge(key);
    if (world)
    {
        // The merge and the texture load happen inside the world's speed mode bracket, which is
        // closed below even when the load failed.
        MergeWorld(g_SuperWorld, world);
        TEX_LoadPendingTextures(ENG_DisplayContext, g_SuperWorld);
    }
    if (!noSpeedMode)
    {
        LOA_EndSpeedMode();
    }
    if (!world)
    {
        return nullptr;
    }
    // Recorded only after a successful load, so a world that failed is tried again by the next
    // list that names it.
    g_loadedKeys.push_back(key);
    g_loadedWorlds.push_back(world);
    if (g_DynamicLoading)
    {
        g_DynamicLoading->MarkLoaded(key);
    }
    return world;
}

// Loads the list into the super world on the calling thread: the steps of the first load.
WOR_World* LoadListNow(std::uint32_t listKey, int noSpeedMode)
{
    char line[96];
    std::snprintf(line, sizeof line, "===========================Loading WOL: 0X%X===========================\n",
                  listKey);
    ENG_CallShell(ENG_GetShellHooks().logLine, line);
    ++ENG_WorldGeneration;
    ENG_InitEventsPending = 1;
    if (ENG_DisplayContext)
    {
        // Comes before the old list's worlds are dropped further down.
        DISP_DetachWorld(ENG_DisplayContext);
    }
    DISP_Sort_Reset();
    TXT_FreeTextLists(0);
    // Done for the first list only; later lists keep the dynamic functions and the shared
    // geometry.
    if (g_firstLoad)
    {
        AI_FreeDynFunctions();
        GFX_FreeSharedGeometry();
    }
    g_firstLoad = false;

    std::uint32_t mainWorld = kNoKey;
    const std::vector<std::uint32_t> keys = CollectListKeys(listKey, noSpeedMode, &mainWorld);
    // Worlds in both the old and the new list stay loaded. With A, B, C loaded and a list of B and
    // D, C and A are dropped, B is kept and D is loaded below. Going backwards keeps the indices
    // still to be visited valid while entries are erased.
    for (std::size_t i = g_loadedKeys.size(); i-- > 0;)
    {
        if (std::find(keys.begin(), keys.end(), g_loadedKeys[i]) == keys.end())
        {
            DropLoadedAt(i);
        }
    }
    WOR_World* last = nullptr;
    for (std::uint32_t key : keys)
    {
        if (key != mainWorld)
        {
            // The two-operand conditional keeps the earlier world when this one gives null, so
            // last ends as the world merged most recently, or null when nothing new was merged.
            last = LoadAndMerge(key, noSpeedMode) ?: last;
        }
    }
    if (mainWorld != kNoKey)
    {
        // Merged after the others because MergeWorld overwrites the super world's placement,
        // userValue and fadeThreshold each time: the world merged last sets them.
        last = LoadAndMerge(mainWorld, noSpeedMode) ?: last;
    }
    g_mainWorldKey = mainWorld;
    if (g_DynamicLoading)
    {
        g_DynamicLoading->AdoptList(listKey, mainWorld);
    }
    WOR_SwitchSoundBanks(listKey, true);

    // When no new world was merged, the actor keeps the world it had.
    if (OBJ_GameObject* actor = AI_GetMainActor(); actor && last)
    {
        actor->world = last;
    }
    // Sorts indices instead of the keys so that both arrays can be rearranged alike. Keys 30, 10,
    // 20 give the order 1, 2, 0, and both arrays are then rebuilt as 10, 20, 30 with their worlds.
    std::vector<std::size_t> order(g_loadedKeys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [](std::size_t a, std::size_t b) { return g_loadedKeys[a] < g_loadedKeys[b]; });
    std::vector<std::uint32_t> sortedKeys;
    std::vector<WOR_World*> sortedWorlds;
    for (std::size_t i : order)
    {
        sortedKeys.push_back(g_loadedKeys[i]);
        sortedWorlds.push_back(g_loadedWorlds[i]);
    }
    g_loadedKeys.swap(sortedKeys);
    g_loadedWorlds.swap(sortedWorlds);

    WOR_World* super = g_SuperWorld;
    WOR_CurrentWorld = super;
    WOR_PrepareAfterLoad(super);
    super->broadPhaseRebuild = 1;
    // Found by its key and not through last, so a main world kept from the previous list still
    // supplies its text list.
    WOR_World* main = WOR_FindLoadedWorld(mainWorld);
    // With the common list the first time: its texts (the menus' captions among them) are no world's own.
    TXT_LoadTextLists(main ? main->textListKey : kNoKey);
    WOR_SendDrawRequest(ENG_DisplayContext, WOR_DRAW_NEW_SCENE);
    ENG_DisplayWorldRefresh = 1;
    // Must follow all merges: it turns object references from keys into loaded addresses, and a
    // reference to something not loaded by now becomes 0.
    WOR_ResolveAfterLoad(super);
    AI_FixDynFunctions();
    LOA_FreeReadBuffers();
    // An idle recorder is restarted on the new scene; one that is busy or playing back is left as
    // it is.
    if (ENG_Recorder && ENG_Recorder->state == VCR_STATE_IDLE && !VCR_IsPlayingBack(ENG_Recorder))
    {
        VCR_Restart(ENG_Recorder);
    }
    ENG_MainWorld = super;
    SetLoadedWorldActive(super);
    AI_Wor_ActivateObjects(WOR_IndexOfLoadedWorld(super), 0xFFFFFFFFu);
    DISP_TextObjects_Clear();
    return super;
}
} // namespace

// Creates the world that the lists are merged into and resets the first-load flag, so that the
// next list is loaded at once. The static counter gives each super world its own number in the
// name, starting with 0.
WOR_World* WOR_CreateSuperWorld()
{
    static int s_superWorldCount = 0;
    WOR_World* world = WOR_World_New();
    std::snprintf(world->name, sizeof world->name, "SuperWorld %d", s_superWorldCount++);
    WOR_World_Init(world, 4000, true);
    // The loaded worlds exist once the engine's world state is set up.
    if (ENG_LoadedWorlds.start)
    {
        // The cast only satisfies the list's parameter type; what is pushed is the world's
        // address, which SetLoadedWorldActive then looks up to set its flag.
        LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(world));
        SetLoadedWorldActive(world);
    }
    g_loadedKeys.reserve(30);
    g_loadedWorlds.reserve(30);
    g_firstLoad = true;
    WOR_StreamingMode = LOA_SpeedModeEnabled ? 1 : 0;
    WOR_CreateLoader(world);
    return world;
}

// Starts with an empty set of read lists, so the guard against repeats holds within one call and a
// later call reads the files again. Keys are added to what the caller's set already holds.
std::uint32_t WOR_ReadWorldList(std::uint32_t listKey, DYN_KeySet* keys, int topLevel)
{
    DYN_KeySet read;
    return ReadList(listKey, keys, &read, 0);
}

// Without a super world nothing is loaded and null is returned. The noSpeedMode choice reaches the
// first load alone; WOR_RequestWorldList does not take it.
WOR_World* WOR_LoadWorldList(void* ignored, std::uint32_t listKey, int noSpeedMode)
{
    if (!g_SuperWorld)
    {
        return nullptr;
    }
    if (g_firstLoad)
    {
        return LoadListNow(listKey, noSpeedMode);
    }
    WOR_RequestWorldList(listKey);
    return g_SuperWorld;
}

WOR_World* WOR_RequestWorldList(std::uint32_t listKey)
{
    if (g_DynamicLoading)
    {
        WOR_World* main = g_DynamicLoading->Request(listKey);
        ENG_CallShell(ENG_GetShellHooks().updateInput);
        return main;
    }
    if (!g_SuperWorld)
    {
        return nullptr;
    }
    // LoadListNow returns the super world, so the list's main world has to be looked up afterwards
    // by the key it stored.
    LoadListNow(listKey, 0);
    return WOR_FindLoadedWorld(g_mainWorldKey);
}

// Loads the file, drops what other worlds own, takes up dropped objects, prepares the rest and
// measures the links. The result is not yet part of the super world: the caller passes it to
// MergeWorld. The current world and the loader target are saved and put back, also on failure,
// because WOR_LoadWorldFile changes the loader target.
WOR_World* WOR_LoadWorldForMerge(std::uint32_t worldKey)
{
    char line[40];
    std::snprintf(line, sizeof line, "\nLoading world: 0x%08X", worldKey);
    OutputDebugStringA(line);
    WOR_World* const previousCurrent = WOR_CurrentWorld;
    WOR_World* const previousTarget = WOR_LoaderTarget;
    WOR_CurrentWorld = g_SuperWorld;
    WOR_World* world = nullptr;
    // The request holds the address of the local variable, so it has to be resolved before this
    // function returns.
    LOA_AddLoadRequest(worldKey, reinterpret_cast<void**>(&world), WOR_LoadWorldFile, LOA_kReportMissingKey);
    LOA_Resolve();
    WOR_LoaderTarget = previousTarget;
    WOR_CurrentWorld = previousCurrent;
    if (!world)
    {
        return nullptr;
    }
    WOR_DropSharedOwnership(world);
    WOR_TakeUpDroppedObjects(world);
    WOR_Table_ForEach(&world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          // Objects that are set up or already in the super world are not prepared
                          // again. The zero init argument leaves OBJ_InitAfterLoad out here;
                          // WOR_ResolveAfterLoad runs it once the worlds are merged.
                          if (!(object->thirdFlags & kSetUp) && !(object->passBits & OBJ_STATE_MERGED))
                          {
                              WOR_PrepareObject(world, object, 0, 0);
                          }
                      });
    WOR_PrepareAfterLoad(world);
    return world;
}

// Adds the world's objects and networks to the super world. The world stays a world of its own
// with its own tables, which WOR_RemoveWorld later uses to undo the merge.
void MergeWorld(WOR_World* superWorld, WOR_World* world)
{
    // Its objects now run: the display, animation, hierarchy and track passes take only present ones.
    WOR_MarkObjectsPresent(world);
    // Marks what the super world holds already, so that an object shared with an earlier world is
    // counted below but not added a second time.
    WOR_Table_ForEach(&superWorld->allObjects, [](OBJ_GameObject* object) { object->passBits |= OBJ_STATE_MERGED; });
    Yield("MergeWorld", 1);
    WOR_Table_ForEach(&world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          // Counts the merged worlds that list the object; WOR_RemoveWorld lowers
                          // it by one.
                          ++object->worldCount;
                          // A shared object whose former world was removed has a null world and is
                          // taken over by this one.
                          if (!object->world)
                          {
                              object->world = world;
                          }
                          if (!(object->passBits & OBJ_STATE_MERGED))
                          {
                              object->world = world;
                              WOR_AddObject(superWorld, object, object->identityFlags);
                              Yield("MergeWorld", 2);
                              object->passBits |= OBJ_STATE_MERGED;
                          }
                      });
    superWorld->placement = world->placement;
    superWorld->userValue = world->userValue;
    superWorld->fadeThreshold = world->fadeThreshold;
    // Copies the pointers and not the network records, so both lists refer to the same records.
    // With 3 networks present and 2 to add, the array grows to 5 and the new ones start at index
    // 3.
    if (LST_PairList* from = world->networks; from && from->count)
    {
        LST_PairList* into = superWorld->networks;
        if (!into)
        {
            into = static_cast<LST_PairList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(LST_PairList)));
            *into = {nullptr, 0};
            superWorld->networks = into;
        }
        auto* pairs = static_cast<LST_Pair**>(MEM_GetDefaultAllocator()->ReallocOrThrow(
            into->pairs, sizeof(LST_Pair*) * (std::size_t{into->count} + from->count)));
        std::copy(from->pairs, from->pairs + from->count, pairs + into->count);
        into->pairs = pairs;
        into->count += from->count;
    }
    NAV_ActivateGridList(world->waypointNetworks);
}

// Undoes MergeWorld. An object listed by two worlds goes from count 2 to 1 and stays in the super
// world; when the second world goes too, it reaches 0 and leaves the super world and its broad
// phase.
void WOR_RemoveWorld(WOR_World* superWorld, WOR_World* world)
{
    LOA_ClearHandleAddress(world);
    // The objects that no other loaded world lists stop running with it.
    WOR_ReleaseAbsentObjects(&world->allObjects);
    WOR_Table_ForEach(&world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          --object->worldCount;
                          Yield("WOR_RemoveWorld", 1);
                          if (object->worldCount > 0)
                          {
                              // Taken out of this world's table while another world still lists
                              // it, so that dropping this world later does not reach it.
                              WOR_RemoveObject(world, object);
                              if (object->world == world)
                              {
                                  object->world = nullptr;
                              }
                              return;
                          }
                          WOR_RemoveObject(superWorld, object);
                          WOR_BroadPhase_Remove(object, superWorld);
                          // With the bit cleared, a later merge adds the object to the super world
                          // again.
                          object->passBits &= ~OBJ_STATE_MERGED;
                      });
    Yield("WOR_RemoveWorld", 2);
    LST_PairList* into = superWorld->networks;
    if (into && world->networks)
    {
        for (std::uint32_t i = 0; i < world->networks->count; ++i)
        {
            LST_Pair* network = world->networks->pairs[i];
            for (std::uint32_t j = 0; j < into->count; ++j)
            {
                if (into->pairs[j] == network)
                {
                    // The last entry fills the gap, so the order is not kept: removing a from a,
                    // b, c leaves c, b.
                    into->pairs[j] = into->pairs[--into->count];
                    break;
                }
            }
        }
        // An empty list is freed and set to null, the state from which MergeWorld creates a new
        // one.
        if (into->count == 0)
        {
            MEM_Free(into->pairs);
            MEM_Free(into);
            superWorld->networks = nullptr;
        }
    }
    NAV_FreeGridList(&world->waypointNetworks);
}

// The loader knows files by position, so the key is translated first. Asking for the
// WOR_LoadWorldFile kind keeps something other than a world from being returned.
WOR_World* WOR_FindLoadedWorld(std::uint32_t worldKey)
{
    const std::uint32_t position = worldKey == kNoKey ? kNoKey : BIG_GetFilePos(worldKey);
    if (position == kNoKey)
    {
        return nullptr;
    }
    const std::uint32_t address = LOA_GetLoadedAddressOfKind(position, WOR_LoadWorldFile);
    return address == LOA_kNone ? nullptr : ADDR32_ToPtrAs<WOR_World>(address);
}

// In a key whose top byte is 0xEE, the middle 16 bits select a group and the low byte is the
// variant. 0xEE012305 asks for group 0x0123 and is taken when its selected variant is 5, or
// negative for no selection. Outside speed mode, and for other keys, the answer is true.
bool WOR_IsVariantKeyTaken(std::uint32_t worldKey)
{
    if (!LOA_SpeedModeEnabled || (worldKey >> 24) != 0xEE)
    {
        return true;
    }
    const int selected = WOR_GetVariant(static_cast<std::uint16_t>(worldKey >> 8));
    return selected < 0 || selected == static_cast<int>(worldKey & 0xFF);
}

// Concerns the two item keys alone; others pass. A WOR_VariantItem of 0 lets both through, one of
// the two keys lets through itself, and the start value lets through neither.
bool WOR_IsVariantItemTaken(std::uint32_t worldKey)
{
    if (worldKey != WOR_VARIANT_ITEM_A && worldKey != WOR_VARIANT_ITEM_B)
    {
        return true;
    }
    return WOR_VariantItem == 0 || WOR_VariantItem == worldKey;
}

void WOR_SetWorldActive(WOR_World* world, bool active)
{
    if (!world)
    {
        return;
    }
    if (active)
    {
        AI_Wor_ActivateObjects(WOR_IndexOfLoadedWorld(world), 0xFFFFFFFFu);
    }
    else
    {
        AI_Wor_DeactivateObjects(WOR_IndexOfLoadedWorld(world), 0xFFFFFFFFu);
    }
}

// While sound is off nothing is recorded, so a later call with sound on still loads the set. The
// old set is unloaded before the new one is requested.
void WOR_SwitchSoundBanks(std::uint32_t listKey, bool poll)
{
    if (!SNDG_IsSoundActive() || WOR_BankKey == listKey)
    {
        return;
    }
    char name[16];
    if (WOR_BankKey != kNoKey)
    {
        std::snprintf(name, sizeof name, "0x%08x", WOR_BankKey);
        SND_fn_hUnLoadBankSetSnd(name, 1);
    }
    std::snprintf(name, sizeof name, "0x%08x", listKey);
    const SndBankSet* set = SND_fn_hLoadBankSetSnd(name, 1);
    SND_fn_vCommitBankSetRequestsSnd();
    // The wait ends at "failed" as at "loaded": a set with a broken member never holds the load up.
    constexpr std::int32_t kLoadPending = 2;
    // Without poll, or when no set was returned, the function goes on without waiting.
    while (poll && set && SND_fn_eGetBankSetLoadStatusSnd(set) == kLoadPending)
    {
        SND_fn_lPollBankSetLoadSnd();
    }
    // Recorded whatever the outcome, so a repeated call with the same list does not request the
    // set again.
    WOR_BankKey = listKey;
}

// Gives the live array and not a copy: a later load or drop changes it under the caller.
const std::vector<std::uint32_t>& WOR_LoadedKeys()
{
    return g_loadedKeys;
}

std::vector<WOR_World*> WOR_MergedWorlds()
{
    std::vector<WOR_World*> worlds;
    // Keys with no loaded world are left out, so the result can be shorter than the list of keys.
    const auto add = [&](std::uint32_t key)
    {
        if (WOR_World* world = WOR_FindLoadedWorld(key))
        {
            worlds.push_back(world);
        }
    };
    // With the loader only its own map is current: it merges every list after the first, and the worlds
    // of the first that it purged stay behind in the synchronous loads' keys.
    if (g_DynamicLoading)
    {
        for (const auto& [key, state] : g_DynamicLoading->States())
        {
            if (state == DYN_STATE_MERGED)
            {
                add(key);
            }
        }
    }
    else
    {
        for (const std::uint32_t key : g_loadedKeys)
        {
            add(key);
        }
    }
    return worlds;
}

std::uint32_t WOR_LastMainWorldKey()
{
    return g_mainWorldKey;
}

void WOR_FreeLoadedKeyArrays()
{
    for (std::size_t i = g_loadedKeys.size(); i-- > 0;)
    {
        // Worlds the loader also knows are its to purge.
        if (g_DynamicLoading)
        {
            g_loadedKeys.erase(g_loadedKeys.begin() + static_cast<std::ptrdiff_t>(i));
            g_loadedWorlds.erase(g_loadedWorlds.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        DropLoadedAt(i);
    }
    // Swapping with an empty temporary also releases the storage, which clear() need not do.
    std::vector<std::uint32_t>().swap(g_loadedKeys);
    std::vector<WOR_World*>().swap(g_loadedWorlds);
    g_mainWorldKey = kNoKey;
    // The next WOR_LoadWorldList loads at once again, as after start-up.
    g_firstLoad = true;
}
