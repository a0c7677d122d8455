// The sector modifier (type 36): at the first world update after loading, its object becomes a sector of
// the room manager (mode 0, with the list of objects that the sector holds) or a portal between two
// sectors (mode 1); its destroy takes back what it registered.
#pragma once

#include <cstdint>

struct LST_ObjectTable;
struct MDF_Modifier;
struct LOA_Cursor;

inline constexpr std::uint32_t MDF_TYPE_SECTOR = 36;

struct MDF_SectorData
{
    std::uint32_t mode; // 0 sector, 1 portal
    std::uint32_t keyA;
    std::uint32_t keyB;
    std::uint32_t state; // bit 0: applied once
    LST_ObjectTable* objects;
    // Only what this record registered, and only the list it loaded, is taken back by its destroy.
    std::uint8_t registeredHere;
    std::uint8_t ownsObjects;
};

void MDF_Sector_Register();
