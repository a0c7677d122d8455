// stand-in: event tracks (track lists, tracks and their events, run states and the world pass) are not
// built yet: a set holds a list record with its use count and a run-state block.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

struct EVE_TrackList
{
    int useCount;
    int resolved; // the list's references were resolved
};

struct EVE_TrackSet
{
    EVE_TrackList* list;
    void* runStates;
    std::uint32_t runStateCapacity;
};

// A deep copy: its own run states and its own copy of the list.
EVE_TrackSet* EVE_CloneTrackSet(const EVE_TrackSet* source);
// Frees the object's set and releases its list.
void EVE_FreeObjectTracks(OBJ_GameObject* object);
// Gives the object's set its run states and resolves the list's references once.
void EVE_AttachTrackSet(OBJ_GameObject* object, int reset);
// A set whose list is empty, with use count 1.
EVE_TrackSet* EVE_CreateEmptyTrackSet();
void EVE_ResolveListRefs(EVE_TrackList* list);
// Loader callback of event-track lists: nothing is loaded yet.
void* EVE_LoadTrackList(std::uint32_t position);
