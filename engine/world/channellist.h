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
// Entries in the table, free slots included. Inline: the pose pass asks for every channel of every frame.
inline std::uint32_t ANI_GetChannelCount(const ANI_ChannelList* list)
{
    if (!list || !list->objects.start)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<const MEM_Pair*>(list->objects.end) -
                                      static_cast<const MEM_Pair*>(list->objects.start));
}

// The channel object of position i; null for a free slot or a position at or past the count.
inline OBJ_GameObject* ANI_GetChannel(const ANI_ChannelList* list, std::uint32_t i)
{
    if (i >= ANI_GetChannelCount(list))
    {
        return nullptr;
    }
    const MEM_Pair& entry = static_cast<const MEM_Pair*>(list->objects.start)[i];
    return ENG_IsFreeSlot(&entry) ? nullptr : static_cast<OBJ_GameObject*>(entry.ptr);
}

struct LST_TableRef;
struct WOR_World;

inline constexpr std::uint32_t ANI_NO_CHANNEL = 0xFFFFFFFF;
// Values of ANI_FindChannelCopy that stand for themselves: they are fathers' markers, never objects.
inline OBJ_GameObject* const ANI_FATHER_MARK_1 = reinterpret_cast<OBJ_GameObject*>(1);
inline OBJ_GameObject* const ANI_FATHER_MARK_2 = reinterpret_cast<OBJ_GameObject*>(2);
// Second flag of a channel whose world matrix the pose leaves alone.
inline constexpr std::uint32_t ANI_SF_KEEP_PLACEMENT = 0x80000000;
inline constexpr std::uint8_t ANI_SKIN_FLAG = 0x01;

// Puts the object at the list's next position. Entries go in only this way: freeing the object must find
// the list.
void ANI_AddChannel(ANI_ChannelList* list, OBJ_GameObject* object);
// The position of the object in the list; ANI_NO_CHANNEL when absent.
std::uint32_t ANI_FindChannelIndex(const ANI_ChannelList* list, const OBJ_GameObject* object);
// Puts the skeleton's objects that are not in the world into it as channel objects, group members with
// them.
void ANI_AddChannelListToWorld(LST_TableRef* skeleton, WOR_World* world);
// Duplicates the skeleton's objects into the list, fathers carried over to their copies.
void ANI_CopyChannelObjects(WOR_World* world, LST_TableRef* skeleton, ANI_ChannelList* list);
OBJ_GameObject* ANI_FindChannelCopy(const LST_TableRef* skeleton, const ANI_ChannelList* list, OBJ_GameObject* object);
// Lower the use count; at zero remove the channel objects up to the first live object that is not one,
// and free the list.
void ANI_ReleaseChannelList(ANI_ChannelList* list, int yield);
void ANI_ReleaseSkeleton(LST_TableRef* skeleton, int yield);
// One more use of the skeleton by an animation record; its table forgets each object freed while it lives.
void ANI_UseSkeleton(LST_TableRef* skeleton);
// The object is being freed: its entries in the channel lists not yet freed become free slots. Only the
// lists that hold it are visited.
void ANI_ForgetChannelObject(const OBJ_GameObject* object);
// Gives each channel the visual its map names and recomputes the skin flag.
void ANI_ApplyChannelMap(OBJ_GameObject* object);
void ANI_UpdateSkinFlags(OBJ_GameObject* object);
