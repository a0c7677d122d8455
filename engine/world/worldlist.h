// World lists: the list file (".wol"), the load of a list into the super world, the request of a list,
// the load of one world for a merge, and the merge of worlds into the super world and their removal.
#pragma once

#include "engine/world/dynamicloading.h"

#include <cstdint>
#include <vector>

struct WOR_World;

// The two worlds of which the scripts' variant item keeps at most one.
inline constexpr std::uint32_t WOR_VARIANT_ITEM_A = 0x1F000F69;
inline constexpr std::uint32_t WOR_VARIANT_ITEM_B = 0x1F000F72;
// 0, one of the two keys, or 0xFFFFFFFF (none of them, the start value).
extern std::uint32_t WOR_VariantItem;
// The list key whose sound banks are loaded; 0xFFFFFFFF when none.
extern std::uint32_t WOR_BankKey;

// Reads the list file of the key into the set: ".wow" entries add a world (the last one is the main
// world), ".wol" entries name nested lists read after the list. A list is read once even when lists name
// each other. Returns the main world key, or 0xFFFFFFFF (-1) when the list names none.
std::uint32_t WOR_ReadWorldList(std::uint32_t listKey, DYN_KeySet* keys, int topLevel);
// The first call loads the list into the super world at once; later calls request it. Returns the super
// world.
WOR_World* WOR_LoadWorldList(void* ignored, std::uint32_t listKey, int noSpeedMode);
// With the loader the synchronous request, without it the load of the list; returns the list's main
// world or null.
WOR_World* WOR_RequestWorldList(std::uint32_t listKey);
// Loads the world of the key with the super world as the current world; null when it cannot be loaded.
WOR_World* WOR_LoadWorldForMerge(std::uint32_t worldKey);
void MergeWorld(WOR_World* superWorld, WOR_World* world);
void WOR_RemoveWorld(WOR_World* superWorld, WOR_World* world);
// The world loaded from the key's position; null when none.
WOR_World* WOR_FindLoadedWorld(std::uint32_t worldKey);
// Whether a world key is taken under the variant selection and the variant item.
bool WOR_IsVariantKeyTaken(std::uint32_t worldKey);
bool WOR_IsVariantItemTaken(std::uint32_t worldKey);
// The sound bank set of the list ("0x%08x" of its key) in place of the one loaded, when sound is on;
// with poll, waits until it is loaded.
void WOR_SwitchSoundBanks(std::uint32_t listKey, bool poll);
// Every object of the world becomes active or inactive.
void WOR_SetWorldActive(WOR_World* world, bool active);
// The worlds the synchronous loads merged, by key (sorted).
const std::vector<std::uint32_t>& WOR_LoadedKeys();
// Every world merged into the super world now, whether a synchronous load or the loader merged it.
std::vector<WOR_World*> WOR_MergedWorlds();
std::uint32_t WOR_LastMainWorldKey();
// Takes the worlds of the synchronous loads out of the super world, destroys them and frees the two
// loaded-keys arrays.
void WOR_FreeLoadedKeyArrays();
