// The world natives (8000-8047): the loaded worlds and their activation, the objects of a world, the
// world-list key table, the game-state words the scripts keep, world variants, the per-object transition
// item, the post-processing block and the world change; and the pending object that the next world-list
// load places. Indices come from scripts and node data: every one is checked, and one out of range has no
// effect (getters answer their "none" value).
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"
#include "engine/base/memarray.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;

// Sets bit 0 of the entry's flags and makes the first active world from the index on the main world;
// returns it (null when none, or for an index outside the loaded worlds).
WOR_World* AI_Wor_ActivateWorld(int index);
void AI_Wor_SetPendingObject(std::uint32_t key);
std::uint32_t AI_Wor_GetPendingObject();
// Places the pending object into the world list just loaded (listWorld: the world the list was loaded
// into), then clears the pending key.
void AI_Wor_PlacePendingObject(std::uint32_t listKey, WOR_World* listWorld);
void AI_Wor_ClearPendingObject();
// Objects of the world at that index of the loaded worlds whose identity flags share a bit with the
// mask: deactivation walks the active table and leaves alone objects with second flag 0x8000000;
// activation walks every object.
void AI_Wor_DeactivateObjects(int worldIndex, std::uint32_t mask);
void AI_Wor_ActivateObjects(int worldIndex, std::uint32_t mask);
// Appends {object, 0} to the world's all-objects table and makes the world the object's own; returns the
// end just past the new entry.
MEM_Pair* AI_Wor_AddObject(OBJ_GameObject* object, WOR_World* world);
// Appends {item, value}, growing a full array to (free + used) x 1.1 rounded, + 1 entries; returns the
// new end.
MEM_Pair* AI_PairArray_Push(MEM_PairArray* array, void* item, std::uint32_t value);
// The object's transition item of its world (made from the five values when it has none); returns its
// index among the world's items, -1 when the object has none afterwards.
int AI_Wor_AddItem(OBJ_GameObject* object, std::int32_t targetWorldKey, std::int32_t listKey,
                   const std::int32_t* listeners, std::int32_t count, std::int32_t switchFlag);
void AI_Wor_RemoveItem(OBJ_GameObject* object);
// The world-list key table.
std::int32_t AI_Wor_GetCurrentWorldKey();
std::int32_t AI_Wor_FindKeyIndex(std::int32_t key);
std::int32_t AI_Wor_GetKeyAt(std::uint32_t index);
std::uint32_t AI_Wor_GetCurrentIndex();
void AI_Wor_SetCurrentIndex(std::uint32_t index);
std::int32_t AI_Wor_GetMapSector();
std::int32_t AI_Wor_IsLoadingWorldList();
// Sets the world-change flag; returns the control code that ends the frame's AI (3).
AI_Word AI_Wor_RequestWorldChange();
// The game-state words.
std::int32_t AI_Game_IsBloodOn();
void AI_Game_SetBloodOn(std::int32_t on);
// 0, 1 and 2 select no variant item, 0x1F000F69 and 0x1F000F72; any other choice changes nothing.
void AI_Game_SetVariantItem(std::int32_t choice);
// Locations 3 and 12 are ignored below the current location.
void AI_Game_SetMapLocation(std::int32_t id);
std::int32_t AI_Game_GetMapLocation();
// Stages 3 to 8 are ignored past stage 8, stage 12 past stage 12.
void AI_Game_SetProgressStage(std::int32_t stage);
std::int32_t AI_Game_GetProgressStage();
// A group is the 16 bits of a variant world key; out of that range nothing is selected (-1).
void AI_Game_SetVariant(std::int32_t group, std::int32_t variant);
std::int32_t AI_Game_GetVariant(std::int32_t group);
// The display context's post-processing block value; without a context, nothing and 0.
void AI_Disp_SetPostFxBlock(float value);
float AI_Disp_GetPostFxBlock();

extern const AI_NativeRow AI_WorldRows[];
extern const std::size_t AI_WorldRowCount;
