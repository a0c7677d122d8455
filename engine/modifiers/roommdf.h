// stand-in: the room-and-portal modifier (type 36) is not built yet; its data record holds the room's list of
// objects and, for a portal, the keys of the two rooms it joins.
#pragma once

#include <cstdint>

struct LST_ObjectTable;

inline constexpr int MDF_TYPE_ROOM = 36;

struct MDF_RoomData
{
    LST_ObjectTable* objects;
    std::uint32_t keyA;
    std::uint32_t keyB;
};
