// The channel list of an animated object: entry i of its object table is the channel object of channel
// position i, through which bone tracks and the channel blends reach the bones.
#pragma once

#include "engine/world/worldtables.h"

#include <cstdint>

struct OBJ_GameObject;

struct ANI_ChannelList
{
    WOR_ObjectTable objects;
    std::uint32_t word; // taken from the skeleton
    std::uint32_t useCount;
};

// An empty list: a table of capacity 0 growing by a tenth.
ANI_ChannelList* ANI_CreateChannelList();
// Entries in the table, free slots included.
std::uint32_t ANI_GetChannelCount(const ANI_ChannelList* list);
// The channel object of position i; null for a free slot or a position at or past the count.
OBJ_GameObject* ANI_GetChannel(const ANI_ChannelList* list, std::uint32_t i);
