// The object tables of a world: which tables an object enters and leaves when it is activated,
// deactivated, filed for display, added to a world and taken out of it, and the table passes of the
// world update.
#pragma once

#include "engine/base/memarray.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;

// Entries {object, cached identity flags}; a free entry holds a free-list link.
struct WOR_ObjectTable : MEM_PairArray
{
};

void WOR_Table_Init(WOR_ObjectTable* table, std::uint32_t capacity);
void WOR_Table_Free(WOR_ObjectTable* table);
// Grows the table to the capacity (its entries may move).
void WOR_Table_Reserve(WOR_ObjectTable* table, std::uint32_t capacity);
// Appends the object with its identity flags as the cached flags.
void WOR_Table_Push(WOR_ObjectTable* table, OBJ_GameObject* object);
bool WOR_Table_Contains(WOR_ObjectTable* table, const OBJ_GameObject* object);
void WOR_Table_Remove(WOR_ObjectTable* table, const OBJ_GameObject* object);
// Stores the object's current identity flags in its entry.
void WOR_Table_RecordFlags(WOR_ObjectTable* table, const OBJ_GameObject* object);
// Live entries, in order; null before the table is initialised.
MEM_Pair* WOR_Table_Begin(WOR_ObjectTable* table);
MEM_Pair* WOR_Table_End(WOR_ObjectTable* table);
std::uint32_t WOR_Table_Count(const WOR_ObjectTable* table);

// Calls visit(object) for every live entry; the table may change under the walk only at or after the
// entry being visited.
template <class Visit> void WOR_Table_ForEach(WOR_ObjectTable* table, Visit visit)
{
    if (!table->start)
    {
        return;
    }
    for (std::size_t i = 0;; ++i)
    {
        auto* entry = static_cast<MEM_Pair*>(table->start) + i;
        if (entry >= static_cast<MEM_Pair*>(table->end))
        {
            return;
        }
        if (!ENG_IsFreeSlot(entry) && entry->ptr)
        {
            visit(static_cast<OBJ_GameObject*>(entry->ptr));
        }
    }
}

void WOR_ActivateObject(OBJ_GameObject* object, WOR_World* world);
void WOR_DeactivateObject(OBJ_GameObject* object, WOR_World* world);
void WOR_AddToPassiveLists(OBJ_GameObject* object, WOR_World* world);
void WOR_RemoveFromPassiveLists(OBJ_GameObject* object, WOR_World* world);
bool WOR_NeedsPassiveListing(const OBJ_GameObject* object);
void WOR_AddObject(WOR_World* world, OBJ_GameObject* object, std::uint32_t cachedFlags);
void WOR_RemoveObject(WOR_World* world, OBJ_GameObject* object);
// Lets every object of the world attached to the father go where it stands: no father, no hierarchy record.
void WOR_DetachChildren(WOR_World* world, OBJ_GameObject* father);
// Takes an object that is about to be freed out of the tables of its own world and of the current world:
// its own world may not be current (a world closing), and no table may keep it once it is freed.
void WOR_RemoveFromItsWorlds(OBJ_GameObject* object);
// Files the object, once each, into the world's update-pass and frame-bracket tables by its modifiers.
void WOR_RegisterModifierTables(OBJ_GameObject* object, WOR_World* world);
// The active, not removed objects of the world whose current father is the given one, in table order, at
// most capacity of them; with accept, only those it accepts (given the context) count.
int WOR_CollectAttachedObjects(WOR_World* world, const OBJ_GameObject* father, OBJ_GameObject** output, int capacity,
                               bool (*accept)(const OBJ_GameObject*, const void*) = nullptr,
                               const void* context = nullptr);
void WOR_MarkObjectsPresent(WOR_World* world);
void WOR_ReleaseAbsentObjects(WOR_ObjectTable* table);
void WOR_FilterTable(WOR_ObjectTable* output, std::uint32_t mask, WOR_ObjectTable* input);
void WOR_RebuildAttachedUnderChannel(WOR_ObjectTable* attached);
void WOR_RefreshCachedFlags(WOR_ObjectTable* table);
void WOR_PurgeMismatched(WOR_ObjectTable* table, std::uint32_t mask);
void WOR_SortByAIState(WOR_ObjectTable* table);
