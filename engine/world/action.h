// Action kits and actions: an animated object's numbered actions, each a short sequence of items that
// name the event-track lists of its animation layers, a speed, a channel map and the transitions to other
// actions. Kits and actions are loaded once per key and shared through use counts.
#pragma once

#include "engine/loading/sortedpairs.h"

#include <cstdint>

struct EVE_TrackList;
struct ANI_ChannelMap;
struct OBJ_GameObject;
struct ANI_AnimData;

inline constexpr int ACT_LAYERS = 8;
inline constexpr std::uint8_t ACT_NO_ITEM = 255;
inline constexpr std::uint16_t ACT_NONE = 0xFFFF;
// Keys of a layer action's fade-in and fade-out blend bytes in its first item's table.
inline constexpr std::uint32_t ACT_FADE_IN_KEY = 0xFFFE;
inline constexpr std::uint32_t ACT_FADE_OUT_KEY = 0xFFFD;

// Transition flags.
inline constexpr std::uint8_t ACT_TF_SAME_FRACTION = 0x01;
inline constexpr std::uint8_t ACT_TF_COMPLEMENT = 0x02;
inline constexpr std::uint8_t ACT_TF_CHOOSE = 0x10;
inline constexpr std::uint8_t ACT_TF_ALWAYS = 0x40;
// Blend byte: (b & 0x3F) + 1 frames; ease in and out.
inline constexpr std::uint8_t ACT_BLEND_LENGTH = 0x3F;
inline constexpr std::uint8_t ACT_BLEND_EASE_IN = 0x40;
inline constexpr std::uint8_t ACT_BLEND_EASE_OUT = 0x80;

// Item flags: the head channels may look at a target.
inline constexpr std::uint8_t ACT_IF_LOOK_AT = 0x04;

struct ACT_Transition
{
    std::uint16_t action;
    std::uint8_t flags;
    std::uint8_t blend;
};
static_assert(sizeof(ACT_Transition) == 4);

struct ACT_ActionItem
{
    EVE_TrackList* lists[ACT_LAYERS];
    float speed; // frames per second of the first player's base speed
    // Target action id to ACT_Transition (each an ADDR32 of its own engine block); null without a table.
    LOA_SortedPairs* transitions;
    ANI_ChannelMap* channelMap;
    std::uint8_t repeat; // at least 1
    std::uint8_t second;
    std::uint8_t mode; // bits 0-3 player mode, bits 4-6 dynamics bits 18-20
    std::uint8_t flags;
    std::uint16_t word;
    std::uint8_t last;
};

struct ACT_Action
{
    std::uint8_t itemCount;
    std::uint8_t loopItem; // 255: the action ends after its last item
    std::uint16_t useCount;
    ACT_ActionItem* items; // in the same block, after the record
};

struct ACT_ActionKit
{
    std::uint16_t count;
    std::uint16_t useCount;
    ACT_Action** saved;   // the initial actions while scripts have replaced some; null otherwise
    ACT_Action** actions; // in the same block, after the record; null for an empty slot
};

// Loader callbacks. A malformed block gives null and leaves nothing allocated or requested.
void* ACT_LoadActionKit(std::uint32_t position);
void* ACT_LoadAction(std::uint32_t position);

// The transition under `to` in the table of item `item` of action `from`, or null.
ACT_Transition* ACT_FindTransition(const ACT_ActionKit* kit, std::uint16_t from, std::uint8_t item, std::uint32_t to);

void ACT_SaveInitActions(ACT_ActionKit* kit);
void ACT_ActionRestoreInit(ACT_ActionKit* kit, int yield);
// Releases one use of the kit and of each of its actions; the reference becomes null.
void ACT_FreeActionKit(ACT_ActionKit** kit, int yield);

// Frees an action whose last use is gone: its transition records and tables, and the block.
void ACT_FreeActionBlock(ACT_Action* action);

// One use of the kit and of each of its actions, as an object's set-up takes.
void ACT_UseActionKit(ACT_ActionKit* kit);

// Transitions switched on (the default); the action records of event tracks switch them off around the
// change they make.
extern bool ACT_TransitionsOn;
// Changes the object's action: the top bit of the id asks for a restart; with a transition or the one
// the kit names, the previous action keeps playing while it blends out.
void ACT_SetAction(OBJ_GameObject* object, int id, int force, const ACT_Transition* transition);
// The next item once the current one has played out.
void ACT_NextItem(OBJ_GameObject* object, ANI_AnimData* animation);
