// stand-in: the animation record (channels, players and layers, the layered action controller, action
// kits and the animation step) is not built yet: a record holds only its layer count and the controller
// flag, and has neither kit nor players.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct OBJ_Visual;
struct ANI_Player;

inline ANI_Player* const ANI_NO_PLAYER = reinterpret_cast<ANI_Player*>(-1);

struct ANI_AnimData
{
    int layerCount;        // 1, or 8 with identity flag 0x10000000
    void* controller;      // the two-slot layered action controller (0x800)
    std::uint8_t flags[2]; // bit 0x10 of the second byte: the controller exists
    // Keys as the object block gives them; the set-up after load requests them.
    std::uint32_t defaultAnimationKey;
    std::uint32_t channelTableKey;
    std::uint32_t skeletonKey;
    std::uint32_t channelVisualCount;
    OBJ_Visual** channelVisuals; // a null entry has no visual
    void* actionKit;
    struct ANI_ChannelList* channelList; // the bone objects that bone tracks address
    // The first plays the current action, the second the previous one during a transition; an entry is
    // null or ANI_NO_PLAYER when unused.
    struct ANI_Player* players[4];
    std::uint8_t restartMark;
    std::uint8_t passFlags;
    // Written by the culling frustum: bit 0 cut by the camera's axis plane, bit 1 by a side plane.
    std::uint8_t visibility;
};

void ACT_SetAction(OBJ_GameObject* object, int action, int force, int transition);
// Sets the channels of an animated object up once after loading.
void ANI_SetUpChannelsOnce(OBJ_GameObject* object);
void OBJ_RefreshBoneLinks(OBJ_GameObject* object);

ANI_AnimData* ANI_Create(OBJ_GameObject* object);
void ANI_Free(ANI_AnimData* animation, int yield);
// A copy of the source's record for a duplicate.
ANI_AnimData* ANI_Copy(const ANI_AnimData* source);
void ANI_CreateLayeredController(ANI_AnimData* animation);
void ANI_FreeLayeredController(ANI_AnimData* animation);
// Each existing player changes between one and eight layers (ANI_ResizeLayers), releasing the removed
// layers' lists when the record has no action kit (a kit's actions own them).
void ANI_SetLayerCount(ANI_AnimData* animation, bool eight);
// Resolves the references of the event-track lists of the kit's actions, or of the first player's
// layers without a kit.
void ANI_ResolveTrackLists(ANI_AnimData* animation);
// Carries an attached object's reference matrix from father space to world space.
void ANI_CarryReferenceToWorld(OBJ_GameObject* object);
// stand-in: the root motion of the animation step is not built yet: recomputes nothing. Carries the
// object's reference matrices over to its current placement (position and rotation parts).
void ANI_RebaseReference(OBJ_GameObject* object, int position, int rotation);
