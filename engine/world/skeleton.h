// The set-up of an animated object's channels after load: its skeleton copied into a channel list in
// its world, its channel map applied, its default animation started when it has no kit, its bone array
// sized; and the bone links that objects keep to other objects' bones.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct ANI_AnimData;
struct ANI_ChannelList;

// Once per object (pass flag 0x04): ANI_SetUpChannels with the record's keys and the current world.
void ANI_SetUpChannelsOnce(OBJ_GameObject* object);
void ANI_SetUpChannels(std::uint32_t trackKey, std::uint32_t mapKey, std::uint32_t skeletonKey, OBJ_GameObject* object,
                       WOR_World* world);
// Every modifier of the object and of each of the list's channels runs its attach operation with the list.
void ANI_AttachGroupToModifiers(OBJ_GameObject* object, ANI_ChannelList* list);
// Frees the channel visuals read with the object block; the channels keep the visuals they have.
void ANI_InstallChannelVisuals(ANI_AnimData* animation);
// Each link of the object's bone array points again at its source's matrix (index -1) or bone.
void OBJ_RefreshBoneLinks(OBJ_GameObject* object);
