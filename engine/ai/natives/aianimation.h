// The animation natives: the two players of an animated object (speed, position in frames, flags and
// mode), the layers of its main player (weights and options), its channel objects and channel map, and
// the two-slot layered action controller.
//
// Player numbers other than 0 and 1, layer numbers (low 8 bits) not below the layer count, controller
// slots other than 0 and 1, and objects without the animation part a native needs read 0 (or the none
// value its comment gives) and change nothing.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aiaction.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

float AI_Ani_GetSpeed(OBJ_GameObject* object, std::int32_t player);
void AI_Ani_SetSpeed(OBJ_GameObject* object, std::int32_t player, float speed);
// Track 0 of layer 0, in frames of 1/60 s.
float AI_Ani_GetFrame(OBJ_GameObject* object, std::int32_t player);
// The player at the frame; with options AND 3 the reference matrix follows.
void AI_Ani_SetFrame(OBJ_GameObject* object, std::int32_t player, float frame, std::int32_t options);
std::int32_t AI_Ani_GetFrameCount(OBJ_GameObject* object, std::int32_t player);
std::int32_t AI_Ani_GetPlayerMode(OBJ_GameObject* object, std::int32_t player);
// Mode bits 1-3 from the mode, bit 0 cleared, the other bits kept.
void AI_Ani_SetPlayerMode(OBJ_GameObject* object, std::int32_t player, std::int32_t mode);
std::int32_t AI_Ani_IsBlending(OBJ_GameObject* object);
// 1 while the animation's pending transition names an action (its secondary index is set): the action
// natives' transition test under the animation natives' name.
inline std::int32_t AI_Ani_HasSecondaryIndex(OBJ_GameObject* object)
{
    return AI_Act_IsInTransition(object);
}
// The animation data's auxiliary byte := the value's low byte; nothing for an object without animation.
void AI_Ani_SetAuxByte(OBJ_GameObject* object, std::int32_t value);
// Every track of layer 0 of the main player at the end of its last event.
void AI_Ani_GoToEnd(OBJ_GameObject* object);

std::int32_t AI_Ani_HasLayer(OBJ_GameObject* object, std::int32_t layer);
// Returns the layer count.
std::int32_t AI_Ani_ResetLayers(OBJ_GameObject* object);
// The weight is kept within 0..1 (NaN counts as 0).
void AI_Ani_SetLayerWeight(OBJ_GameObject* object, std::int32_t layer, float weight);
void AI_Ani_SetLayerOptions(OBJ_GameObject* object, std::int32_t layer, std::int32_t keepWeight,
                            std::int32_t resetOnAction);
std::int32_t AI_Ani_GetLayerKeepWeight(OBJ_GameObject* object, std::int32_t layer);
void AI_Ani_RefreshPose(OBJ_GameObject* object);
void AI_Ani_SetBaseLayerBit(OBJ_GameObject* object, std::int32_t flag);

// Id 255 (low 8 bits) is the first displayed channel object; null when absent.
OBJ_GameObject* AI_Ani_GetChannelObject(OBJ_GameObject* object, std::int32_t channel);
void AI_Ani_BorrowChannels(OBJ_GameObject* object, OBJ_GameObject* other);
void AI_Ani_CopyChannelMap(OBJ_GameObject* object, OBJ_GameObject* other);
// The object takes the other's skeleton with its bones, or its animation set with the action in play
// started again from it; its own are kept for the way back (taking them from an object that has them).
void AI_Ani_ShareSkeleton(OBJ_GameObject* object, OBJ_GameObject* other);
void AI_Ani_ShareAnimSet(OBJ_GameObject* object, OBJ_GameObject* other);
// Member `entry` of the channel object's group; entry -1 takes the channel's entry in the current map.
OBJ_GameObject* AI_Ani_GetChannelVisualObject(OBJ_GameObject* object, std::int32_t channel, std::int32_t entry);

// -1 without a controller.
std::int32_t AI_Act_GetLayerAction(OBJ_GameObject* object);
void AI_Act_SetLayerAction(OBJ_GameObject* object, std::int32_t action);
// 1 while the controller is not in use.
std::int32_t AI_Act_IsLayerActionEnded(OBJ_GameObject* object);
void AI_Act_StopLayerAction(OBJ_GameObject* object, std::int32_t frames);
// The flags word of the current item of the selected layer's action; 0 without one.
std::int32_t AI_Act_GetLayerItemFlags(OBJ_GameObject* object);
std::int32_t AI_Act_TestLayerItemFlags(OBJ_GameObject* object, std::int32_t mask);
std::int32_t AI_Act_GetLayerItemBits(OBJ_GameObject* object);
// Only slots 0 and 1: every later controller native indexes the two slots with it.
void AI_Act_SelectLayer(OBJ_GameObject* object, std::int32_t slot);
void AI_Act_SetLayerActionAtFrame(OBJ_GameObject* object, std::int32_t action, std::int32_t frame);
// The action played again on the current slot from its start, forced, with its blend in and out set to
// the frames (of 1/60 s).
void AI_Act_RestartLayerAction(OBJ_GameObject* object, std::int32_t action, std::int32_t frames);
std::int32_t AI_Act_GetLayerState(OBJ_GameObject* object);

extern const AI_NativeRow AI_AnimationRows[];
extern const std::size_t AI_AnimationRowCount;
