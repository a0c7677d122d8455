// The animation record of an animated object (identity 0x2): its skeleton of channel objects, its kit of
// actions and the players that play them, the layered action controller, and what the display keeps
// for it. Also the channel operations that follow the bones for display and the reference carries.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/visual.h"
#include "engine/world/action.h"

#include <cstdint>

struct OBJ_GameObject;
struct OBJ_Visual;
struct ANI_Player;
struct ANI_ChannelList;
struct ANI_ChannelMap;
struct ANI_LayeredController;
struct LST_TableRef;
struct WOR_World;

// Pass flags.
inline constexpr std::uint8_t ANI_PASS_STARTED = 0x01;
inline constexpr std::uint8_t ANI_PASS_POSED = 0x02;
inline constexpr std::uint8_t ANI_PASS_SET_UP = 0x04;
// Play flags: bit i while player i is in use; the layered controller plays.
inline constexpr std::uint8_t ANI_PLAY_FIRST = 0x01;
inline constexpr std::uint8_t ANI_PLAY_TRANSITION = 0x02;
inline constexpr std::uint8_t ANI_PLAY_LAYERED = 0x10;
inline constexpr std::uint8_t ANI_PLAY_PLAYERS = 0x0F;
// Pose state.
inline constexpr std::uint32_t ANI_POSE_TWO_BONE_DONE = 0x1;
inline constexpr std::uint32_t ANI_POSE_BLEND_INTERRUPTED = 0x2;
// The deferred-change byte of a change without a speed.
inline constexpr std::uint8_t ANI_DEFERRED_PLAIN = 255;

// A player slot may hold -1 for "none" as well as null.
inline ANI_Player* const ANI_NO_PLAYER = reinterpret_cast<ANI_Player*>(-1);
inline bool ANI_HasPlayer(const ANI_Player* player)
{
    return player && player != ANI_NO_PLAYER;
}

struct ANI_AnimData
{
    std::uint8_t passFlags;
    std::uint8_t playFlags;
    std::uint8_t lookAtCounter; // 0 to 6
    std::uint8_t deferredChange;
    LST_TableRef* skeleton;
    LST_TableRef* ownSkeleton; // kept, with its use, while the object has another object's skeleton
    ANI_ChannelList* channelList;
    ANI_ChannelList* ownChannelList; // kept while the object shares another object's list
    ANI_ChannelMap* loadedMap;
    ANI_ChannelMap* currentMap;
    // The first plays the current action, the second the previous one during a transition.
    ANI_Player* players[4];
    ANI_LayeredController* controller;
    ACT_Action* action;
    ACT_ActionKit* actionKit;
    ACT_ActionKit* ownActionKit; // kept, with its use, while the object plays another object's kit
    ACT_Transition transition;   // in force; action ACT_NONE when none (the pending action id)
    std::uint16_t actionId;
    std::uint8_t item;
    std::uint8_t repeat;
    std::uint16_t nextAction;
    std::uint16_t startFrame;
    float deferredTime;
    std::uint8_t skinFlags;
    std::uint32_t sharedDisplayFrame;
    std::uint32_t poseState;
    // The display record; its flags are 0x08 (override) at creation.
    OBJ_DisplayRecord display;
    std::uint32_t blendWord;
    // Held on the object whose per-frame light record the skeleton's display took last (null: its own).
    struct LOA_Handle* sharedDisplayHandle;
    OBJ_Visual** channelVisuals; // a null entry has no visual
    std::uint32_t channelVisualCount;
    std::uint8_t restartMark;
    // A byte the scripts set for the animation data (taunts pick their variation with it).
    std::uint8_t auxByte;
    // Keys as the object block gives them; the set-up after load requests them.
    std::uint32_t defaultAnimationKey;
    std::uint32_t channelTableKey;
    std::uint32_t skeletonKey;
    // Written by the culling frustum: bit 0 cut by the camera's axis plane, bit 1 by a side plane.
    std::uint8_t visibility;
    // While the record shares another object's channel list: that object, to which the channels that
    // hang under this one return when the record gives the list back.
    OBJ_GameObject* sharedFrom;
    // The lights that lit the skeleton's parts this frame (bit 0 of the flags: in use), and the display
    // frame of their last refresh.
    struct DISP_OwnerLightRecord* lightRecord;
    std::uint8_t lightFlags;
    std::uint32_t lightStamp;
    // An animated object has no visual: its shadow modifier is held here, as a visual would hold it.
    struct MDF_RenderRecord* shadowModifier;
};

ANI_AnimData* ANI_Create();
void ANI_Free(ANI_AnimData* animation, int yield);
// The animation part of a duplicate: the copy's record takes the source's, with players, channels and
// maps of its own or shared by use count.
void ANI_CopyAnimation(WOR_World* world, OBJ_GameObject* copy, OBJ_GameObject* source);
// Returns an animated object to its loaded state: action ids none, item 0, kit restored, loaded map.
void ANI_Reset(OBJ_GameObject* object);

// While the record shares another object's list, the channels hung under the record's object return
// to that object.
void ANI_ReturnSharedChannels(ANI_AnimData* animation);
// Gives back the record's use of its channel list and, while it shares another's, of its own.
void ANI_ReleaseChannelLists(ANI_AnimData* animation, int yield);
// A record's layered controller, made when identity 0x800 arrives and freed when it leaves.
void ANI_AddLayeredController(ANI_AnimData* animation);
void ANI_FreeLayeredController(ANI_AnimData* animation);
// Each existing player changes between one and eight layers, releasing the removed layers' lists when
// the record has no action kit (a kit's actions own them).
void ANI_SetLayerCount(ANI_AnimData* animation, bool eight);
// Resolves the references of the event-track lists of the kit's actions, or of the first player's
// layers without a kit.
void ANI_ResolveTrackLists(ANI_AnimData* animation);

// The object's record when it is animated; null otherwise.
ANI_AnimData* ANI_Get(const OBJ_GameObject* object);
// Play flag 0x02 with a transition player whose flag 0x80 is clear; false for null.
bool ANI_IsBlending(const ANI_AnimData* animation);
// Moves the reference matrix (part bit 1) and, while blending, the transition player's reference and the
// first player's stored positions (part bit 2) by the displacement.
void ANI_ShiftReferences(OBJ_GameObject* object, const MATH_Vector* displacement, int parts);
// Clears play flag 0x02.
void ANI_EndTransition(OBJ_GameObject* object);

// Keep an attached object's reference matrices in place when its father changes, or when it leaves it.
void ANI_CarryReferenceToFather(OBJ_GameObject* object, OBJ_GameObject* newFather);
void ANI_CarryReferenceToWorld(OBJ_GameObject* object);

// Channels.
OBJ_GameObject* ANI_GetChannelObject(OBJ_GameObject* object, int id);
// Low byte 0xFF when no position has the id.
int ANI_GetChannelIndex(OBJ_GameObject* object, int id);
OBJ_GameObject* ANI_GetChannelOwner(OBJ_GameObject* object);
void ANI_SetChannelMap(OBJ_GameObject* object, ANI_ChannelMap* map);
void ANI_AttachChannels(ANI_ChannelList* list, OBJ_GameObject* object);
// The channel's matrix relative to the animated object; with place, also its world matrix.
void ANI_ComputeChannelMatrix(OBJ_GameObject* channel, OBJ_GameObject* object, MATH_Matrix* out, bool place);
// Channel positions that bones exist for: min(list count, bone count while players exist, 64).
std::uint32_t ANI_PosedChannelCount(OBJ_GameObject* object);
