// The tables read once from the engine archive to find worlds (the world table and the world-list key
// table) and the small world settings the world natives read and write: current list index, map sector,
// navigation-map locations, progress stage, blood option and world variants.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

inline constexpr std::uint32_t WOR_LIST_KEY_TABLE_STREAMING = 0x090002CC;
inline constexpr std::uint32_t WOR_LIST_KEY_TABLE_DIRECT = 0x090002CD;
inline constexpr std::uint32_t WOR_LIST_NAME_SIZE = 100;

// A world list of the world table: its keys, the last one the list's main world.
struct WOR_WorldTableEntry
{
    std::uint32_t listKey;
    std::uint32_t count;
    std::uint32_t* keys;
};

// Reads the world table (key 0xFC000001); a missing or malformed one leaves an empty table.
void WOR_LoadWorldTable();
// Null when the table has no entry for the list key.
const WOR_WorldTableEntry* WOR_FindWorldTableEntry(std::uint32_t listKey);
std::uint32_t WOR_WorldTableSize();

// Reads the world-list key table (0x090002CC while streaming, 0x090002CD otherwise), replacing the
// previous one; a missing or malformed one leaves no table.
void WOR_LoadListKeyTable();
int WOR_FindListKey(std::uint32_t key);
// 0xFFFFFFFF without a table or out of range.
std::uint32_t WOR_GetListKey(int index);
int WOR_GetCurrentListIndex();
// The number of keys of the table; 0 without one.
std::uint32_t WOR_ListKeyCount();
// Clamped to the table; -1 when the table is empty.
void WOR_SetCurrentListIndex(int index);
// Frees both tables.
void WOR_FreeWorldTables();

// The map sector (0 to 13) of the main actor's world, and of a world name.
int WOR_GetMapSector();
int WOR_MapSectorOfName(const char* worldName);
// The two rooms of level 65 that give sector 4: a setting supplied with the content.
void WOR_SetLevel65Rooms(const char* first, const char* second);

void WOR_SetMapLocation(int location);
void WOR_SetMapLocation2(int location);
void WOR_SetProgressStage(int stage);
int WOR_GetMapLocation();
int WOR_GetMapLocation2();
int WOR_GetProgressStage();
// The engine's one blood switch: the settings store 1 in it when blood is off, and the particles
// re-hue blood while it is set; the scripts read and write the same word.
void ENG_SetBloodOn(int on);
int ENG_IsBloodOn();

// A world key 0xEEggggvv is variant vv of group gggg.
void WOR_SetVariant(std::uint16_t group, std::uint8_t variant);
// -1 for a group without a selection.
int WOR_GetVariant(std::uint16_t group);
void WOR_ClearVariants();
// Every group with a selection and its variant, in group order.
std::vector<std::pair<std::uint16_t, std::uint8_t>> WOR_Variants();
