/*
 * Builds a world from its file and gets its objects ready to run. WOR_LoadWorldFile reads the
 * header and queues requests for the parts; while the loader resolves them, WOR_LoadObjectKeyList
 * finds the world through WOR_LoaderTarget and queues its objects. Afterwards, shared records are
 * separated before objects are prepared, since preparing changes them. WOR_LoadWorld does all of
 * this and can fold the result into an existing world, while WOR_ResolveAfterLoad turns stored
 * keys into addresses once everything is loaded. The table of visited objects at the end keeps the
 * walk over linked objects from going round in circles.
 */
#include "engine/world/worldload.h"
#include "engine/display/texpass.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/airefpatch.h"
#include "engine/base/tolerance.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/collision/navtable.h"
#include "engine/collision/reportindex.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "engine/world/animation.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objlists.h"
#include "engine/world/objload.h"
#include "engine/world/objparts.h"
#include "engine/world/skeleton.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldsetup.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/addr32.h"
#include "platform/dialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint8_t kWaypointFlags = 17;
constexpr std::uint8_t kKeyListFlags = 5;
// A bit of passBits that WOR_LoadWorld sets on the objects its target had before a merge and
// clears again before the merge ends.
constexpr std::uint32_t kMarked = 0x10;
constexpr std::uint32_t kResetLoadedWorld = 14;

// Null until WOR_InitVisitedTable runs. Until then WOR_MarkVisited returns false, and
// MeasureNetwork measures nothing.
std::unordered_set<const OBJ_GameObject*>* g_visited = nullptr;
// The object key list's request needs a destination; its callback gives nothing.
void* g_objectKeyListResult = nullptr;

// Both 0 and 0xFFFFFFFF stand for "no key" in the world file.
bool IsNone(std::uint32_t key)
{
    return key == 0 || key == kNoKey;
}

bool InArchive(std::uint32_t key)
{
    return !IsNone(key) && BIG_GetFilePos(key) != kNoKey;
}

// An entry of the object list is a key and a second word; speed mode data has the key alone.
std::uint32_t KeyEntrySize()
{
    return LOA_IsSpeedMode() ? 4 : 8;
}

// The world loaded from the key's position, if any.
WOR_World* LoadedWorldOf(std::uint32_t key)
{
    const std::uint32_t position = BIG_GetFilePos(key);
    if (position == kNoKey)
    {
        return nullptr;
    }
    const std::uint32_t address = LOA_GetLoadedAddressOfKind(position, WOR_LoadWorldFile);
    return address == LOA_kNone ? nullptr : ADDR32_ToPtrAs<WOR_World>(address);
}

// Moves the networks of the loaded world to the target and leaves the loaded world with none, so
// they have one owner when the loaded world is destroyed.
void AppendNetworks(WOR_World* target, WOR_World* loaded)
{
    if (!loaded->networks)
    {
        return;
    }
    // A target without a list takes over the whole record, with nothing to copy.
    if (!target->networks)
    {
        target->networks = loaded->networks;
        loaded->networks = nullptr;
        return;
    }
    LST_PairList* into = target->networks;
    LST_PairList* from = loaded->networks;
    const std::uint32_t count = into->count + from->count;
    // Asks for room for at least one pointer, so two empty lists still give a valid array. Lists
    // of 2 and 3 give 5 slots, with the second list starting at index 2.
    auto* pairs = static_cast<LST_Pair**>(OBJ_AllocZeroed(sizeof(LST_Pair*) * (count ? count : 1)));
    for (std::uint32_t i = 0; i < into->count; ++i)
    {
        pairs[i] = into->pairs[i];
    }
    for (std::uint32_t i = 0; i < from->count; ++i)
    {
        pairs[into->count + i] = from->pairs[i];
    }
    MEM_Free(into->pairs);
    into->pairs = pairs;
    into->count = count;
    MEM_Free(from->pairs);
    // The loader must forget the record before it is freed, or it could hand out the dead address
    // for the same file later.
    LOA_ForgetAddress(from);
    MEM_Free(from);
    loaded->networks = nullptr;
}

// Walks the objects of one network with an explicit stack instead of recursion, so a long chain
// does not use up the call stack. An object can be pushed by several neighbours, but only its
// first visit is worked on, which also ends cycles.
void MeasureNetwork(LST_Pair* network)
{
    std::vector<OBJ_GameObject*> pending{network->object};
    while (!pending.empty())
    {
        OBJ_GameObject* object = pending.back();
        pending.pop_back();
        if (!object || !WOR_MarkVisited(object))
        {
            continue;
        }
        LST_LinkEntry* entry = OBJ_Links_FindEntry(object, network);
        for (std::uint32_t i = 0; entry && i < entry->subEntryCount; ++i)
        {
            LST_LinkSubEntry& link = entry->subEntries[i];
            // A link whose target is missing or has no matrices keeps its old distance, and the
            // walk does not go on through it.
            if (!link.target || !link.target->matrices)
            {
                continue;
            }
            const MATH_Vector* from = OBJ_TranslationOf(object->matrices);
            const MATH_Vector* to = OBJ_TranslationOf(link.target->matrices);
            const float dx = to->x - from->x;
            const float dy = to->y - from->y;
            const float dz = to->z - from->z;
            // The straight distance between the two positions: from (1, 2, 3) to (4, 6, 3) the
            // differences are 3, 4 and 0, which gives 5.
            link.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            pending.push_back(link.target);
        }
    }
}
} // namespace

// Called by the loader with a file position. The fields must be read in exactly this order,
// including those whose value is dropped, because each read moves the cursor. The world is
// returned with its requests still queued: its lists and objects are filled in as the loader goes
// on.
void* WOR_LoadWorldFile(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    LOA_Cursor c = LOA_MakeCursor(data, size);
    char magic[4] = {};
    LOA_ReadData(&c, magic, 4, 0);
    if (std::memcmp(magic, ".wow", 4) != 0 || LOA_ReadInt(&c, 0) != WOR_FILE_VERSION)
    {
        return nullptr;
    }
    const std::uint32_t capacity = LOA_ReadInt(&c, 0);
    // The value is not used. The flag marks a field that speed mode data does not contain, so the
    // cursor moves in the direct form alone.
    LOA_ReadInt(&c, LOA_kStreamedAbsent);
    char name[WOR_NAME_SIZE] = {};
    LOA_ReadString(&c, name, WOR_NAME_SIZE, 0);
    const std::uint32_t keyListKey = LOA_ReadInt(&c, 0);
    MATH_Matrix placement = MATH_IdentityMatrix;
    LOA_ReadMatrix(&c, &placement, 0);
    const float viewScale = LOA_ReadFloat(&c, 0);
    const std::uint32_t userValue = LOA_ReadInt(&c, 0);
    LOA_ReadInt(&c, LOA_kStreamedAbsent);
    const std::uint32_t fade = LOA_ReadInt(&c, 0);
    // Reserved bytes of the direct form (a skipped read still asks for its bytes).
    if (!LOA_IsSpeedMode())
    {
        LOA_ReadData(&c, nullptr, 36 + 4, 0);
    }
    LOA_ReadInt(&c, LOA_kStreamedAbsent);
    const std::uint32_t oldNetworkKey = LOA_ReadInt(&c, 0);
    const std::uint32_t networkKey = LOA_ReadInt(&c, 0);
    const std::uint32_t objectListKey = LOA_ReadInt(&c, 0);
    const std::uint32_t objectNetworkKey = LOA_ReadInt(&c, 0);
    const std::uint32_t textListKey = LOA_ReadInt(&c, 0);
    // One check covers all the reads above. It stands before the world is created, so a file that
    // is too short leaves nothing to free.
    if (c.overrun)
    {
        return nullptr;
    }

    WOR_World* world = WOR_World_New();
    // The capacity comes from the file and is capped before it sizes the tables.
    WOR_World_Init(world, capacity < WOR_MAX_FILE_CAPACITY ? capacity : WOR_MAX_FILE_CAPACITY, false);
    std::memcpy(world->name, name, WOR_NAME_SIZE);
    world->name[WOR_NAME_SIZE - 1] = 0;
    world->placement = placement;
    world->views[0].scale = viewScale;
    world->userValue = userValue;
    // Values above 255 count as no threshold: 255 is kept, 256 becomes 0.
    world->fadeThreshold = fade <= 255 ? fade : 0;
    world->worldKey = LOA_GetResolvingKey();
    // Set before the object list is requested, because WOR_LoadObjectKeyList receives just a file
    // position and finds the world to fill here.
    WOR_LoaderTarget = world;
    if (!IsNone(keyListKey))
    {
        LOA_AddLoadRequest(keyListKey, reinterpret_cast<void**>(&world->keyList), LST_LoadKeyList,
                           LOA_kReportMissingKey);
    }
    // The old network key is the fallback, used when the file names no newer one.
    LOA_AddLoadRequest(IsNone(networkKey) ? oldNetworkKey : networkKey,
                       reinterpret_cast<void**>(&world->waypointNetworks), NAV_LoadGridList, kWaypointFlags);
    LOA_AddLoadRequest(objectListKey, &g_objectKeyListResult, WOR_LoadObjectKeyList, kKeyListFlags);
    if (!IsNone(objectNetworkKey))
    {
        LOA_AddLoadRequest(objectNetworkKey, reinterpret_cast<void**>(&world->networks), LST_LoadPairList,
                           LOA_kReportMissingKey);
    }
    // A text list that the archive lacks is stored as kNoKey, so later code has one value to test
    // for "none".
    world->textListKey = InArchive(textListKey) ? textListKey : kNoKey;
    TXT_CurrentWorldListKey = world->textListKey;
    return world;
}

// Appends one table slot for each nonzero key and requests the object into it. The return value is
// null even on success, since the result is the table itself.
void* WOR_LoadObjectKeyList(std::uint32_t position)
{
    WOR_World* world = WOR_LoaderTarget;
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data || !world || !world->allObjects.start)
    {
        return nullptr;
    }
    // Division drops a trailing partial entry: 20 bytes of 8-byte entries give 2.
    const std::uint32_t entries = size / KeyEntrySize();
    LOA_Cursor c = LOA_MakeCursor(data, size);
    // Grown first, so that the entries the requests fill stay where they are.
    WOR_ObjectTable* table = &world->allObjects;
    // Objects in the table plus the new entries; one spare slot is asked for as well. With 10
    // present and 5 to come, needed is 15 and room for 16 is made sure of.
    const std::uint32_t needed =
        static_cast<std::uint32_t>(static_cast<MEM_Pair*>(table->end) - static_cast<MEM_Pair*>(table->start)) + entries;
    if (needed + 1 > MEM_Array_Capacity(table))
    {
        WOR_Table_Reserve(table, needed + 1);
    }
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::uint32_t key = LOA_ReadInt(&c, 0);
        LOA_ReadInt(&c, LOA_kStreamedAbsent);
        // Both words are read before the entry is skipped, so the cursor stays in step with the
        // entries. A zero key takes no slot.
        if (!key)
        {
            continue;
        }
        auto* entry = static_cast<MEM_Pair*>(table->end);
        *entry = {nullptr, 0};
        table->end = entry + 1;
        ++table->usedCount;
        // The loader and the reference patches both keep the address of this slot. The table must
        // not grow or be freed until the request is resolved and the patches are applied.
        LOA_AddLoadRequest(key, &entry->ptr, OBJ_LoadGameObject, LOA_kReportMissingKey);
        AI_RefPatch_Register(key, &entry->ptr);
    }
    return nullptr;
}

namespace
{
// Claims the records the object owns; with drop set, a record owned already is let go. The variables of
// its AI model are claimed too (models are shared by design), so that an instance's own variables record
// that is also a model's is told apart.
void ClaimOwned(std::unordered_set<const void*>& owned, OBJ_GameObject* object, bool drop)
{
    OBJ_ExtendedData* extended = object->extended;
    if (!extended)
    {
        return;
    }
    // A failed insert means that someone owns the record already. The pointer is then cleared and
    // nothing is freed, as the record still belongs to its first owner.
    auto claim = [&](auto*& record)
    {
        if (record && !owned.insert(record).second && drop)
        {
            record = nullptr;
        }
    };
    claim(extended->linkTable);
    claim(extended->ai);
    // The collision record itself is not claimed, only the zones and the map it points to.
    if (OBJ_CollisionRecord* collision = extended->collision)
    {
        claim(collision->zones);
        claim(collision->map);
    }
    // Inserted without regard to the result: several objects may use the same model, and none of
    // them loses it. If the AI record was dropped just above, there is no model to look at.
    if (extended->ai && extended->ai->model && extended->ai->model->variables)
    {
        owned.insert(extended->ai->model->variables);
    }
}

// An instance's own variables record is merged into the instance and freed when it is prepared: one
// that another instance or a model holds too becomes a copy of its own.
void SeparateOwnVariables(std::unordered_set<const void*>& owned, OBJ_GameObject* object)
{
    AI_Instance* instance = AI_InstanceOfObject(object);
    if (instance && instance->own && !owned.insert(instance->own).second)
    {
        instance->own = AI_CopyVariables(instance->own);
        // The copy is claimed as well, so that its address counts as owned from here on.
        owned.insert(instance->own);
    }
}
} // namespace

// Leaves each object and each claimed record with a single owner among the loaded worlds. It must
// run before the objects are prepared, because preparing merges and frees variables that another
// world may still use.
void WOR_DropSharedOwnership(WOR_World* world)
{
    // The loader hands out one address per file position across every world it loaded: what the other
    // loaded worlds own stays theirs.
    std::unordered_set<const void*> owned;
    // First pass: records what the other worlds own. With drop off, nothing in those worlds is
    // changed.
    ENG_ForEachLoadedWorld(
        [&](WOR_World* other, std::uint32_t)
        {
            if (other != world)
            {
                WOR_Table_ForEach(&other->allObjects,
                                  [&](OBJ_GameObject* object)
                                  {
                                      owned.insert(object);
                                      ClaimOwned(owned, object, false);
                                  });
            }
        });
    // Goes over the raw slots because a slot may have to be cleared, which a visit by object
    // pointer could not do.
    for (auto* entry = static_cast<MEM_Pair*>(world->allObjects.start);
         entry && entry != static_cast<MEM_Pair*>(world->allObjects.end); ++entry)
    {
        auto* object = static_cast<OBJ_GameObject*>(entry->ptr);
        if (ENG_IsFreeSlot(entry) || !object)
        {
            continue;
        }
        // Holds for an object of another loaded world and for one listed twice in this world. The
        // slot stays in the table with a null pointer.
        if (!owned.insert(object).second)
        {
            entry->ptr = nullptr;
            continue;
        }
        ClaimOwned(owned, object, true);
    }
    // A separate pass after the claims are complete, so that variables belonging to the model of
    // an object further down the table are recognised too.
    WOR_Table_ForEach(&world->allObjects, [&](OBJ_GameObject* object) { SeparateOwnVariables(owned, object); });
}

// With a null target the loaded world is itself the result. With a target, the loaded world is
// folded into it and destroyed, and the target is returned. Null means that the key was none or
// the load failed; the target is then unchanged.
WOR_World* WOR_LoadWorld(WOR_World* target, std::uint32_t key, int setup)
{
    char line[40];
    std::snprintf(line, sizeof line, "\nLoading world: 0x%08X", key);
    OutputDebugStringA(line);
    if (key == kNoKey)
    {
        return nullptr;
    }
    // A world already loaded is returned as it is, even when a different target was passed;
    // nothing is merged then.
    if (WOR_World* already = LoadedWorldOf(key))
    {
        return already;
    }
    WOR_World* loaded = nullptr;
    LOA_AddLoadRequest(key, reinterpret_cast<void**>(&loaded), WOR_LoadWorldFile, LOA_kReportMissingKey);
    LOA_Resolve();
    // The requests are resolved, so no object list callback needs the target any more.
    WOR_LoaderTarget = nullptr;
    if (!loaded)
    {
        return nullptr;
    }
    NAV_HoldGridList(loaded->waypointNetworks);
    WOR_DropSharedOwnership(loaded);
    WOR_TakeUpDroppedObjects(loaded);
    if (!target)
    {
        target = loaded;
    }
    const bool merge = target != loaded;
    if (merge)
    {
        // Tells the target's former objects from the new ones: the marked are skipped by the
        // preparation and reset afterwards.
        WOR_Table_ForEach(&target->allObjects, [](OBJ_GameObject* object) { object->passBits |= kMarked; });
        target->userValue = loaded->userValue;
        target->fadeThreshold = loaded->fadeThreshold;
    }
    WOR_Table_ForEach(&loaded->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          if (!(object->passBits & kMarked))
                          {
                              // Set again for each object, so that preparation starts with the
                              // target as the current world whatever the object before it did.
                              WOR_CurrentWorld = target;
                              WOR_PrepareObject(target, object, setup, 1);
                          }
                      });
    if (merge)
    {
        WOR_Table_ForEach(&target->allObjects,
                          [&](OBJ_GameObject* object)
                          {
                              // The target's former objects are reset and added again. Those that
                              // came with the loaded world carry no mark and were prepared above.
                              if (object->passBits & kMarked)
                              {
                                  OBJ_ResetForReason(object, kResetLoadedWorld);
                                  object->passBits &= ~kMarked;
                                  WOR_AddObject(target, object, object->identityFlags);
                              }
                          });
        target->placement = loaded->placement;
        AppendNetworks(target, loaded);
        NAV_ActivateGridList(loaded->waypointNetworks);
        NAV_AttachGridList(&target->waypointNetworks, &loaded->waypointNetworks);
    }
    TEX_LoadPendingTextures(ENG_DisplayContext, target);
    if (merge)
    {
        std::memcpy(target->name, loaded->name, sizeof target->name);
        // The merged table goes away with the out-pointers the reference patches hold into it: the
        // interpreted nodes take the loaded addresses now.
        AI_RefPatch_Apply();
        WOR_Table_Free(&loaded->allObjects);
        WOR_World_Destroy(loaded);
        // From now on the file's position leads to the target, so a later load of the same key
        // finds the merged world and not the destroyed one.
        LOA_AddLoadedAddress(BIG_GetFilePos(key), target, WOR_LoadWorldFile);
    }
    return target;
}

// Loads a world on its own, without a merge, and enters it among the loaded worlds.
WOR_World* ENG_LoadWorldByKey(std::uint32_t key, int ignored, int setup)
{
    WOR_World* world = WOR_LoadWorld(nullptr, key, setup);
    if (!world)
    {
        return nullptr;
    }
    WOR_PrepareAfterLoad(world);
    // WOR_LoadWorld may return a world that was loaded earlier, so it is looked up first and not
    // entered twice.
    if (MEM_PairArray_FindIndex(&ENG_LoadedWorlds, world) < 0)
    {
        LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(world));
    }
    return world;
}

// Brings one object from its loaded state to one the world can use: collision and animation are
// set up before WOR_SetUpObject enters the steps that need the world. A zero init leaves the final
// initialisation to a later WOR_ResolveAfterLoad.
void WOR_PrepareObject(WOR_World* world, OBJ_GameObject* object, int init, int registerArgument)
{
    OBJ_Reinit(object);
    OBJ_RefreshBoneLinks(object);
    if (object->identityFlags & (OBJ_ID_COLLISION_MAP | OBJ_ID_ZONE_SETS))
    {
        OBJ_PrepareCollision(object, LOA_IsSpeedMode());
    }
    if (object->identityFlags & OBJ_ID_ANIMATED)
    {
        // The channel objects go into the world the object is prepared for: a world loaded for a merge is
        // prepared while another world (or none) is current.
        WOR_World* const current = WOR_CurrentWorld;
        WOR_CurrentWorld = world;
        ANI_SetUpChannelsOnce(object);
        WOR_CurrentWorld = current;
    }
    WOR_SetUpObject(world, object, registerArgument);
    if (init)
    {
        OBJ_InitAfterLoad(object);
    }
}

// Runs the final initialisation and replaces the keys in an object's custom data by addresses. It
// belongs after the loads and merges, when the objects referred to have their addresses.
void WOR_ResolveAfterLoad(WOR_World* world)
{
    WOR_Table_ForEach(
        &world->allObjects,
        [](OBJ_GameObject* object)
        {
            // The 0x2 bit limits this to once per object. A second run would take the addresses
            // written below for keys. Generated objects are left out altogether.
            if ((object->thirdFlags & 0x2) || (object->identityFlags & OBJ_ID_GENERATED))
            {
                return;
            }
            object->thirdFlags |= 0x2;
            OBJ_InitAfterLoad(object);
            OBJ_CustomData* data = object->extended ? object->extended->customData : nullptr;
            if (!(object->identityFlags & OBJ_ID_CUSTOM_DATA) || !data)
            {
                return;
            }
            // The two object references take only objects; the two item references any loaded item.
            const LOA_LoaderCallback kinds[4] = {OBJ_LoadGameObject, OBJ_LoadGameObject, nullptr, nullptr};
            std::uint32_t* references[4] = {&data->objects[0], &data->objects[1], &data->items[0], &data->items[1]};
            for (int i = 0; i < 4; ++i)
            {
                // A reference that is none or not in the archive keeps its value. One that is in
                // the archive but not loaded becomes 0, so the field then holds either an address
                // or 0.
                if (InArchive(*references[i]))
                {
                    const std::uint32_t position = BIG_GetFilePos(*references[i]);
                    const std::uint32_t address =
                        kinds[i] ? LOA_GetLoadedAddressOfKind(position, kinds[i]) : LOA_GetLoadedAddress(position);
                    *references[i] = address == LOA_kNone ? 0 : address;
                }
            }
        });
}

// Resets the contact reports, link distances, grid list and tolerance that depend on the world's
// content. The world must not be null, although WOR_MeasureLinks alone would accept that.
void WOR_PrepareAfterLoad(WOR_World* world)
{
    ENG_FullBroadPhase = 1;
    world->reportCount = 0;
    COL_ReportsRewritten(0);
    WOR_MeasureLinks(world);
    NAV_ResetGridList(world->waypointNetworks);
    MATH_ResetEngineTolerance();
}

// A null world or one without networks is accepted and does nothing. The visited table must exist
// beforehand, or no distance is written.
void WOR_MeasureLinks(WOR_World* world)
{
    LST_PairList* networks = world ? world->networks : nullptr;
    for (std::uint32_t i = 0; networks && i < networks->count; ++i)
    {
        if (networks->pairs[i] && networks->pairs[i]->object)
        {
            MeasureNetwork(networks->pairs[i]);
        }
    }
}

// Puts each link's current value and flags back to the initial ones; measured distances are not
// touched. A null table does nothing.
void WOR_RestoreLinks(LST_LinkTable* table)
{
    for (std::uint32_t i = 0; table && i < table->count; ++i)
    {
        LST_LinkEntry& entry = table->entries[i];
        for (std::uint32_t j = 0; j < entry.subEntryCount; ++j)
        {
            entry.subEntries[j].current = entry.subEntries[j].initial;
            entry.subEntries[j].currentFlags = entry.subEntries[j].initialFlags;
        }
    }
}

void WOR_FreeKeyList(LST_KeyList** slot)
{
    // The contact code drops its reference while the list still exists; only then is the list
    // freed and the caller's pointer cleared.
    WOR_ForgetContactKeyList(*slot);
    LST_FreeKeyList(*slot);
    *slot = nullptr;
}

// Can be called repeatedly: an existing table is kept with its content. The 1000 is room reserved
// ahead to avoid rehashing, not a limit.
void WOR_InitVisitedTable()
{
    if (!g_visited)
    {
        g_visited = new std::unordered_set<const OBJ_GameObject*>;
        g_visited->reserve(1000);
    }
}

void WOR_FreeVisitedTable()
{
    delete g_visited;
    g_visited = nullptr;
}

// Entries are bare addresses. One left behind by a destroyed object would make a new object at the
// same address count as visited.
void WOR_ForgetVisitedObject(const OBJ_GameObject* object)
{
    if (g_visited)
    {
        g_visited->erase(object);
    }
}

bool WOR_WasVisited(const OBJ_GameObject* object)
{
    return g_visited && g_visited->contains(object);
}

// True on the first visit only. False means either that the object was seen before or that there
// is no table, and callers cannot tell the two apart.
bool WOR_MarkVisited(const OBJ_GameObject* object)
{
    return g_visited && g_visited->insert(object).second;
}

// Empties the table but keeps it allocated, so the next walk can start at once.
void WOR_ClearVisitedTable()
{
    if (g_visited)
    {
        g_visited->clear();
    }
}

std::uint32_t WOR_VisitedCount()
{
    return g_visited ? static_cast<std::uint32_t>(g_visited->size()) : 0;
}
