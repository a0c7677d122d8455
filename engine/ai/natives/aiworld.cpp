/*
 * Lets scripts load worlds, switch them and their objects on and off, and read or set game-wide
 * state such as the current list index, map location, progress stage and variants. The natives
 * take arguments from the AI stack, and many hand the work to the AI_ functions further down,
 * which engine code can call too. Loaded worlds are named by their slot in ENG_LoadedWorlds;
 * EntryAt turns an unusable index into null, and the callers then change nothing or push a
 * fallback. Deactivating objects leaves a mark on them that a later activation reads and clears.
 */
#include "engine/ai/natives/aiworld.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiarrayref.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/transitionzones.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "platform/addr32.h"

#include <cmath>

namespace
{
// Returned to the interpreter in place of the word from AI_Next when a world change is requested.
constexpr AI_Word kStopFrameAI = 3;
// Marks the objects that AI_Wor_DeactivateObjects took out, so that AI_Wor_ActivateObjects can
// tell them from objects asleep for another reason.
constexpr std::uint32_t kTakenOutByScript = 0x4000000;
// An object with this bit in its second flags is passed over by AI_Wor_DeactivateObjects even when
// the mask matches.
constexpr std::uint32_t kKeptActive = 0x8000000;

MEM_Pair* EntryAt(MEM_PairArray* array, std::int64_t index)
{
    auto* start = static_cast<MEM_Pair*>(array->start);
    // The range is checked before start + index is formed, because a pointer outside the array is
    // undefined even if it is not read. With 3 slots, indices 0 to 2 pass and 3 or -1 gives null.
    if (!start || index < 0 || index >= static_cast<MEM_Pair*>(array->end) - start)
    {
        return nullptr;
    }
    MEM_Pair* entry = start + index;
    return ENG_IsFreeSlot(entry) || !entry->ptr ? nullptr : entry;
}

// Counts slots, free ones included, so it is the limit for indices and not the number of items in
// use.
std::int32_t EntryCount(const MEM_PairArray* array)
{
    return array->start
               ? static_cast<std::int32_t>(static_cast<MEM_Pair*>(array->end) - static_cast<MEM_Pair*>(array->start))
               : 0;
}

WOR_World* LoadedWorldAt(std::int32_t index)
{
    MEM_Pair* entry = EntryAt(&ENG_LoadedWorlds, index);
    return entry ? static_cast<WOR_World*>(entry->ptr) : nullptr;
}

// Zero stands for no pending object. Reading the key does not clear it; it stays until it is
// replaced or AI_Wor_ClearPendingObject runs.
std::uint32_t g_pendingObjectKey = 0;

AI_Word LoadWorld(AI_Node* node)
{
    WOR_World* world = ENG_LoadWorldByKey(static_cast<std::uint32_t>(AI_Stack_TakeInt()), 0, 1);
    // Pushes the index that the other world natives expect. After a failed load it is -1, which
    // EntryAt refuses, so passing it on to them has no effect.
    AI_Stack_PushInt(world ? WOR_IndexOfLoadedWorld(world) : -1);
    return AI_Next(node);
}

AI_Word ActivateWorld(AI_Node* node)
{
    AI_Wor_ActivateWorld(AI_Stack_TakeInt());
    return AI_Next(node);
}

AI_Word DeactivateWorld(AI_Node* node)
{
    if (MEM_Pair* entry = EntryAt(&ENG_LoadedWorlds, AI_Stack_TakeInt()))
    {
        // Clears just the active bit of the slot; the world stays loaded, and ENG_MainWorld is not
        // changed here.
        entry->value &= ~ENG_WORLD_ACTIVE;
    }
    return AI_Next(node);
}

AI_Word GetObjectAt(AI_Node* node)
{
    const std::int32_t entryIndex = AI_Stack_TakeInt();
    WOR_World* world = LoadedWorldAt(AI_Stack_TakeInt());
    // The index counts slots, so a free slot in the middle gives null as well. A script that walks
    // the objects cannot take the first null for the end.
    MEM_Pair* entry = world ? EntryAt(&world->allObjects, entryIndex) : nullptr;
    AI_Stack_PushInt(static_cast<std::int32_t>(ADDR32_FromPtr(entry ? entry->ptr : nullptr)));
    return AI_Next(node);
}

AI_Word SetPendingObject(AI_Node* node)
{
    AI_Wor_SetPendingObject(static_cast<std::uint32_t>(AI_Stack_TakeInt()));
    return AI_Next(node);
}

AI_Word RestartWorlds(AI_Node* node)
{
    // The one native here that does not return AI_Next(node): the word from
    // AI_Wor_RequestWorldChange goes back to the interpreter instead.
    return AI_Wor_RequestWorldChange();
}

AI_Word DeactivateObjects(AI_Node* node)
{
    const std::uint32_t mask = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    AI_Wor_DeactivateObjects(AI_Stack_TakeInt(), mask);
    return AI_Next(node);
}

AI_Word ActivateObjects(AI_Node* node)
{
    const std::uint32_t mask = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    AI_Wor_ActivateObjects(AI_Stack_TakeInt(), mask);
    return AI_Next(node);
}

AI_Word GetCurrentWorldIndex(AI_Node* node)
{
    const int index = WOR_CurrentWorld ? WOR_IndexOfLoadedWorld(WOR_CurrentWorld) : -1;
    // Without a current world in the list, the answer is one past the last slot. With 4 slots the
    // valid indices are 0 to 3 and this gives 4, which EntryAt refuses as long as the list does
    // not grow.
    AI_Stack_PushInt(index >= 0 ? index : EntryCount(&ENG_LoadedWorlds));
    return AI_Next(node);
}

AI_Word SetWorldValue(AI_Node* node)
{
    const std::int32_t value = AI_Stack_TakeInt();
    if (WOR_World* world = LoadedWorldAt(AI_Stack_TakeInt()))
    {
        world->userValue = static_cast<std::uint32_t>(value);
    }
    return AI_Next(node);
}

AI_Word GetWorldValue(AI_Node* node)
{
    WOR_World* world = LoadedWorldAt(AI_Stack_TakeInt());
    AI_Stack_PushInt(world ? static_cast<std::int32_t>(world->userValue) : 0);
    return AI_Next(node);
}

AI_Word NoteObject(AI_Node* node)
{
    // Both arguments are dropped unused, which still has to happen to keep the stack balanced for
    // the rest of the script.
    AI_Stack_Drop(2);
    return AI_Next(node);
}

AI_Word GetByKey(AI_Node* node)
{
    AI_Stack_PushObject(static_cast<OBJ_GameObject*>(AI_Res_GetByKey(static_cast<std::uint32_t>(AI_Stack_TakeInt()))));
    return AI_Next(node);
}

AI_Word AddItem(AI_Node* node)
{
    // Takes the arguments in reverse order. Further down, first becomes the target world key,
    // second the list key and last the switch flag.
    const std::int32_t last = AI_Stack_TakeInt();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef listeners = AI_Stack_TakeArray();
    const std::int32_t second = AI_Stack_TakeInt();
    const std::int32_t first = AI_Stack_TakeInt();
    OBJ_GameObject* object = AI_TakeTarget();
    // The count may not reach past the array's dimension word.
    const std::int32_t taken = count < 0 ? 0 : count > listeners.capacity ? listeners.capacity : count;
    // The array's words are read in place as signed numbers. The item index that AI_Wor_AddItem
    // returns is not pushed, so the script gets no result.
    AI_Wor_AddItem(object, first, second, reinterpret_cast<const std::int32_t*>(listeners.words), taken, last);
    return AI_Next(node);
}

AI_Word SetPostFxBlock(AI_Node* node)
{
    AI_Disp_SetPostFxBlock(AI_Stack_TakeFloat());
    return AI_Next(node);
}

AI_Word GetPostFxBlock(AI_Node* node)
{
    AI_Stack_PushFloat(AI_Disp_GetPostFxBlock());
    return AI_Next(node);
}

AI_Word RemoveItem(AI_Node* node)
{
    AI_Wor_RemoveItem(AI_TakeTarget());
    return AI_Next(node);
}

// Wraps a getter without arguments as a native, so the table can name the getter directly. It must
// return std::int32_t exactly, as a template argument of function pointer type allows no change of
// return type.
template <std::int32_t (*Get)()> AI_Word PushResult(AI_Node* node)
{
    AI_Stack_PushInt(Get());
    return AI_Next(node);
}

template <void (*Set)(std::int32_t)> AI_Word TakeArgument(AI_Node* node)
{
    Set(AI_Stack_TakeInt());
    return AI_Next(node);
}

AI_Word FindKeyIndex(AI_Node* node)
{
    AI_Stack_PushInt(AI_Wor_FindKeyIndex(AI_Stack_TakeInt()));
    return AI_Next(node);
}

// Written out by hand because AI_Wor_GetCurrentIndex returns an unsigned number and so does not
// fit PushResult; SetCurrentIndex misses TakeArgument for the same reason.
AI_Word GetCurrentIndex(AI_Node* node)
{
    AI_Stack_PushInt(static_cast<std::int32_t>(AI_Wor_GetCurrentIndex()));
    return AI_Next(node);
}

AI_Word SetCurrentIndex(AI_Node* node)
{
    AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(AI_Stack_TakeInt()));
    return AI_Next(node);
}

AI_Word GetKeyAt(AI_Node* node)
{
    AI_Stack_PushInt(AI_Wor_GetKeyAt(static_cast<std::uint32_t>(AI_Stack_TakeInt())));
    return AI_Next(node);
}

AI_Word DropValue(AI_Node* node)
{
    AI_Stack_Drop(1);
    return AI_Next(node);
}

AI_Word GetVariant(AI_Node* node)
{
    AI_Stack_PushInt(AI_Game_GetVariant(AI_Stack_TakeInt()));
    return AI_Next(node);
}

AI_Word SetVariant(AI_Node* node)
{
    const std::int32_t variant = AI_Stack_TakeInt();
    AI_Game_SetVariant(AI_Stack_TakeInt(), variant);
    return AI_Next(node);
}
} // namespace

// Sets the active bit first and then looks the world up among the active ones. ENG_MainWorld
// changes only when that lookup succeeds; otherwise the result is null, though the bit stays set.
WOR_World* AI_Wor_ActivateWorld(int index)
{
    MEM_Pair* entry = EntryAt(&ENG_LoadedWorlds, index);
    if (!entry)
    {
        return nullptr;
    }
    entry->value |= ENG_WORLD_ACTIVE;
    WOR_World* world = WOR_FindActiveWorld(index);
    if (world)
    {
        ENG_MainWorld = world;
    }
    return world;
}

void AI_Wor_SetPendingObject(std::uint32_t key)
{
    g_pendingObjectKey = key;
}

std::uint32_t AI_Wor_GetPendingObject()
{
    return g_pendingObjectKey;
}

void AI_Wor_ClearPendingObject()
{
    g_pendingObjectKey = 0;
}

// Takes the matching objects of one world out of play and marks them for a later
// AI_Wor_ActivateObjects. It walks the active table, while activation has to walk all objects to
// find the ones that were taken out.
void AI_Wor_DeactivateObjects(int worldIndex, std::uint32_t mask)
{
    WOR_World* world = LoadedWorldAt(worldIndex);
    if (!world)
    {
        return;
    }
    WOR_Table_ForEach(&world->active,
                      [&](OBJ_GameObject* object)
                      {
                          // An object goes only if it shares a bit with the mask, is active and is
                          // not kept active. A mask of 0 therefore matches nothing.
                          if (!(object->identityFlags & mask) || !(object->secondFlags & OBJ_SF_ACTIVE) ||
                              (object->secondFlags & kKeptActive))
                          {
                              return;
                          }
                          // Set only on objects that were active until now, so the mark never
                          // lands on one that was already asleep.
                          object->secondFlags |= kTakenOutByScript;
                          WOR_DeactivateObject(object, world);
                          MDF_FreezeObject(object);
                      });
    // Set once after the walk, even when no object matched.
    world->broadPhaseRebuild = 1;
}

// Wakes the objects that share a bit with the mask. In the world's own table this includes objects
// without the script mark; in the merged worlds the mark is required too.
void AI_Wor_ActivateObjects(int worldIndex, std::uint32_t mask)
{
    WOR_World* world = LoadedWorldAt(worldIndex);
    if (!world)
    {
        return;
    }
    const auto activate = [&](OBJ_GameObject* object)
    {
        if (!(object->identityFlags & mask))
        {
            return;
        }
        object->secondFlags &= ~kTakenOutByScript;
        // For the merged worlds' objects too, the world passed is the one the script named, that
        // is the super world, and not the one that lists them.
        WOR_ActivateObject(object, world);
        MDF_UnfreezeObject(object);
    };
    WOR_Table_ForEach(&world->allObjects, activate);
    // The super world runs the objects of the worlds merged into it, and a copy made at run time is listed
    // by the world of the object it was placed by, not by the super world: a copy that a deactivation of the
    // super world took out comes back too (a copy asleep for another reason stays asleep).
    if (world == g_SuperWorld)
    {
        // Runs after the first pass, which has cleared the mark on the objects it woke, so those
        // are skipped here. The mask still applies, since activate tests it again.
        for (WOR_World* merged : WOR_MergedWorlds())
        {
            WOR_Table_ForEach(&merged->allObjects,
                              [&](OBJ_GameObject* object)
                              {
                                  if (object->secondFlags & kTakenOutByScript)
                                  {
                                      activate(object);
                                  }
                              });
        }
    }
    world->broadPhaseRebuild = 1;
    // Sorting waits until both passes are done, so the AI list is sorted at most once per call and
    // not once per object.
    if (world->resortNeeded)
    {
        WOR_SortByAIState(&world->ai);
        world->resortNeeded = 0;
    }
}

// Appends an item and returns the new end, not the item's slot; the slot is the returned pointer
// minus one.
MEM_Pair* AI_PairArray_Push(MEM_PairArray* array, void* item, std::uint32_t value)
{
    // lastSlot is itself a usable slot, so the array is full only once end has moved past it.
    if (!array->start || array->end > array->lastSlot)
    {
        // Grows by about a tenth: 100 slots give 110, plus 1 makes 111. The extra one matters for
        // small arrays, where a tenth rounds away: an empty array gets 1 slot.
        const float grown = static_cast<float>(array->freeCount + array->usedCount) * 1.1f;
        MEM_PairArray_Resize(array, static_cast<std::uint32_t>(AI_RoundToInt(grown)) + 1);
    }
    // Read after the resize, because growing may move the storage and leave an earlier pointer
    // stale.
    auto* entry = static_cast<MEM_Pair*>(array->end);
    entry->ptr = item;
    entry->value = value;
    ++array->usedCount;
    array->end = entry + 1;
    return entry + 1;
}

// Lists the object in the world and points it back at that world; it does not activate it. The
// result is the table's new end, as from AI_PairArray_Push.
MEM_Pair* AI_Wor_AddObject(OBJ_GameObject* object, WOR_World* world)
{
    MEM_Pair* end = AI_PairArray_Push(&world->allObjects, object, 0);
    object->world = world;
    return end;
}

int AI_Wor_AddItem(OBJ_GameObject* object, std::int32_t targetWorldKey, std::int32_t listKey,
                   const std::int32_t* listeners, std::int32_t count, std::int32_t switchFlag)
{
    if (!object)
    {
        return -1;
    }
    WOR_AddItem(object, static_cast<std::uint32_t>(targetWorldKey), static_cast<std::uint32_t>(listKey), listeners,
                count, switchFlag);
    // Looks the zone up again to learn where it ended up. The result is its position in the item
    // list of the object's world, or -1 when there is no zone, no world or no match.
    const WOR_TransitionZone* zone = WOR_FindItem(object);
    WOR_World* world = zone ? object->world : nullptr;
    for (std::uint32_t i = 0; world && i < world->itemCount; ++i)
    {
        if (world->items[i] == zone)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AI_Wor_RemoveItem(OBJ_GameObject* object)
{
    if (object)
    {
        WOR_RemoveItem(object);
    }
}

std::int32_t AI_Wor_GetCurrentWorldKey()
{
    const OBJ_GameObject* actor = AI_GetMainActor();
    return actor && actor->world ? static_cast<std::int32_t>(actor->world->worldKey) : 0;
}

std::int32_t AI_Wor_FindKeyIndex(std::int32_t key)
{
    return WOR_FindListKey(static_cast<std::uint32_t>(key));
}

std::int32_t AI_Wor_GetKeyAt(std::uint32_t index)
{
    // A negative index from a script arrives here as a huge unsigned number (-1 as 0xFFFFFFFF), so
    // this one comparison rejects both ends of the range with -1.
    return index < WOR_ListKeyCount() ? static_cast<std::int32_t>(WOR_GetListKey(static_cast<int>(index))) : -1;
}

// Limits the current index to the last key: with 5 keys, an index of 7 gives 4. A negative index
// turns into a huge unsigned number and gives 4 as well.
std::uint32_t AI_Wor_GetCurrentIndex()
{
    const std::uint32_t last = WOR_ListKeyCount() - 1;
    const auto index = static_cast<std::uint32_t>(WOR_GetCurrentListIndex());
    return index > last ? last : index;
}

void AI_Wor_SetCurrentIndex(std::uint32_t index)
{
    const std::uint32_t count = WOR_ListKeyCount();
    // An index past the end selects the last key: with 5 keys, 9 becomes 4. With no keys, count -
    // 1 wraps around and -1 is passed on.
    WOR_SetCurrentListIndex(static_cast<int>(index < count ? index : count - 1));
}

std::int32_t AI_Wor_GetMapSector()
{
    return WOR_GetMapSector();
}

std::int32_t AI_Wor_IsLoadingWorldList()
{
    // The null test comes first, so a game without a loader object counts as not loading.
    return g_DynamicLoading && !g_DynamicLoading->IsIdle() ? 1 : 0;
}

AI_Word AI_Wor_RequestWorldChange()
{
    // Only raises the flag; no world is changed during this call.
    ENG_WorldChangePending = 1;
    return kStopFrameAI;
}

std::int32_t AI_Game_IsBloodOn()
{
    return ENG_IsBloodOn();
}

void AI_Game_SetBloodOn(std::int32_t on)
{
    ENG_SetBloodOn(on);
}

void AI_Game_SetVariantItem(std::int32_t choice)
{
    // The choice is an index into this table, and choice 0 stores 0. A choice outside 0 to 2
    // leaves the current item as it is.
    static constexpr std::uint32_t kItems[3] = {0, WOR_VARIANT_ITEM_A, WOR_VARIANT_ITEM_B};
    if (choice >= 0 && choice < 3)
    {
        WOR_VariantItem = kItems[choice];
    }
}

void AI_Game_SetMapLocation(std::int32_t id)
{
    // Locations 3 and 12 cannot replace a higher one: at 5, a request for 3 is ignored and 12 is
    // accepted. Other ids are set even when they are lower, such as 4 while at 12.
    if ((id == 3 || id == 12) && id < WOR_GetMapLocation())
    {
        return;
    }
    WOR_SetMapLocation(id);
}

std::int32_t AI_Game_GetMapLocation()
{
    return WOR_GetMapLocation();
}

void AI_Game_SetProgressStage(std::int32_t stage)
{
    const std::int32_t current = WOR_GetProgressStage();
    // Stages 3 to 8 are refused once the current stage is above 8, and 12 once it is above 12. At
    // stage 10 a request for 5 is ignored, but at 7 a step back to 4 is still made.
    if ((stage >= 3 && stage <= 8 && current > 8) || (stage == 12 && current > 12))
    {
        return;
    }
    WOR_SetProgressStage(stage);
}

std::int32_t AI_Game_GetProgressStage()
{
    return WOR_GetProgressStage();
}

void AI_Game_SetVariant(std::int32_t group, std::int32_t variant)
{
    // Without this test the 16-bit cast would turn group 65536 into group 0 and change the wrong
    // one. The variant has no such test and keeps its low 8 bits, so 256 is stored as 0.
    if (group >= 0 && group <= 0xFFFF)
    {
        WOR_SetVariant(static_cast<std::uint16_t>(group), static_cast<std::uint8_t>(variant));
    }
}

std::int32_t AI_Game_GetVariant(std::int32_t group)
{
    // A group outside 16 bits gives -1 without a lookup.
    return group >= 0 && group <= 0xFFFF ? WOR_GetVariant(static_cast<std::uint16_t>(group)) : -1;
}

void AI_Disp_SetPostFxBlock(float value)
{
    if (ENG_DisplayContext)
    {
        ENG_DisplayContext->postFxBlock = value;
    }
}

float AI_Disp_GetPostFxBlock()
{
    // Without a display context the answer is 0, which a script cannot tell from a stored 0.
    return ENG_DisplayContext ? ENG_DisplayContext->postFxBlock : 0.0f;
}

// Rows built with PushResult or TakeArgument name the engine function directly; a function that
// needs more arguments, a conversion or an unsigned type has a native of its own above.
const AI_NativeRow AI_WorldRows[] = {
    {8000, LoadWorld},
    {8001, ActivateWorld},
    {8002, DeactivateWorld},
    {8003, GetObjectAt},
    {8007, SetPendingObject},
    {8009, RestartWorlds},
    {8010, DeactivateObjects},
    {8011, ActivateObjects},
    {8012, GetCurrentWorldIndex},
    {8015, SetWorldValue},
    {8016, GetWorldValue},
    {8024, NoteObject},
    {8025, GetByKey},
    {8026, AddItem},
    {8028, SetPostFxBlock},
    {8029, GetPostFxBlock},
    {8030, RemoveItem},
    {8031, PushResult<AI_Wor_GetCurrentWorldKey>},
    {8032, FindKeyIndex},
    {8033, GetCurrentIndex},
    {8034, SetCurrentIndex},
    {8035, PushResult<AI_Game_IsBloodOn>},
    {8036, TakeArgument<AI_Game_SetBloodOn>},
    {8037, TakeArgument<AI_Game_SetVariantItem>},
    {8038, PushResult<AI_Wor_GetMapSector>},
    {8039, TakeArgument<AI_Game_SetMapLocation>},
    {8040, DropValue},
    {8041, GetVariant},
    {8042, SetVariant},
    {8043, GetKeyAt},
    {8044, TakeArgument<AI_Game_SetProgressStage>},
    {8045, PushResult<AI_Game_GetProgressStage>},
    {8046, PushResult<AI_Game_GetMapLocation>},
    {8047, PushResult<AI_Wor_IsLoadingWorldList>},
};
const std::size_t AI_WorldRowCount = sizeof AI_WorldRows / sizeof AI_WorldRows[0];
