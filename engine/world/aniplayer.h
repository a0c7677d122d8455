// Animation players and layers: a player plays the track lists of one action item on one or eight
// layers, each layer an event-track set with a speed and a weight; eight layers mix by weight and run in
// step. Also the blends that the animation step and the layered controller pose the channels with.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/world/eventtracks.h"

#include <cstdint>

struct ACT_Action;
struct OBJ_GameObject;
struct ANI_ChannelList;

inline constexpr int ANI_MAX_LAYERS = 8;

// Layer flags.
inline constexpr std::uint16_t ANI_LF_EIGHT = 0x01;        // first layer: the array has eight layers
inline constexpr std::uint16_t ANI_LF_ROOT_WEIGHTS = 0x02; // first layer: root-weight mode
inline constexpr std::uint16_t ANI_LF_OPTION_A = 0x04;
inline constexpr std::uint16_t ANI_LF_OPTION_B = 0x08;
inline constexpr std::uint16_t ANI_LF_NOT_DOMINANT = 0x10;
inline constexpr std::uint16_t ANI_LF_BRING_IN_PHASE = 0x20;
inline constexpr std::uint16_t ANI_LF_CYCLE_ENDED = 0x40; // first layer

struct ANI_Layer
{
    EVE_TrackSet set; // the track list, its run states and their capacity
    std::uint16_t flags;
    std::uint16_t duration; // first track's length, 1/60 s
    float speed;            // frames per second
    float weight;
    float rootWeight;
};

struct ANI_LayerController
{
    ANI_Layer* layers;
    float baseSpeed; // frames per second; 60 plays tracks at their own rate
};

// Player flag byte.
inline constexpr std::uint8_t ANI_PF_MODE = 0x0F;
inline constexpr std::uint8_t ANI_PF_POSE_AGAIN = 0x10;
inline constexpr std::uint8_t ANI_PF_FINISHED = 0x80;

struct ANI_Player
{
    std::uint8_t flags;
    ANI_LayerController controller;
    MATH_Matrix reference;
    std::uint16_t fromAction;
    std::uint8_t fromItem; // 255 when ended
    std::uint8_t transitionFlags;
    std::uint8_t transitionState;
    std::uint8_t blend;
    std::uint16_t blendElapsed; // 1/15360 s
    // Kept as fields of their own: a one-track list has no second run state to hold them.
    float blendFactor;
    float carriedTime;
    // The action whose item lists the layers play, held with one use so that a kit that drops it cannot
    // free the lists under the player; null when the layers play lists of no action.
    ACT_Action* action;
};

ANI_Player* ANI_CreatePlayer(OBJ_GameObject* object);
void ANI_FreePlayer(ANI_Player* player, bool withLists);
void ANI_AllocLayers(ANI_LayerController* controller, bool eight);
void ANI_FreeLayers(ANI_LayerController* controller, bool withLists);
void ANI_ResizeLayers(ANI_LayerController* controller, bool eight, bool withLists);
// 8, 1, or 0 without layers.
int ANI_GetLayerCount(const ANI_LayerController* controller);

void ANI_BindLayer(ANI_Layer* layer, EVE_TrackList* list);
void ANI_BindLayers(ANI_LayerController* controller, OBJ_GameObject* object, EVE_TrackList* const* lists,
                    bool fadeExtraLayers, bool keep, bool check);
void ANI_TakeLayers(ANI_LayerController* controller, ANI_Layer* layers);
void ANI_CopyLayers(ANI_LayerController* controller, const ANI_LayerController* source);
void ANI_UseLayerLists(ANI_LayerController* controller);

void ANI_ResetLayerWeights(ANI_LayerController* controller);
void ANI_SetLayerWeight(ANI_LayerController* controller, int index, float weight);
void ANI_NormaliseLayerWeights(ANI_LayerController* controller);
void ANI_SyncLayerSpeeds(ANI_LayerController* controller);
void ANI_SetPlayerSpeed(ANI_LayerController* controller, float speed);
void ANI_SetLayerPhase(ANI_Layer* layer, float fraction);
// Layer 0 at the time; with eight layers, each other layer that plays something at layer 0's phase.
void ANI_SetPlayerTime(ANI_LayerController* controller, float seconds);
void ANI_ScaleRootWeights(ANI_LayerController* controller, float k);
bool ANI_HasExtraLayers(const ANI_LayerController* controller);
bool ANI_LayerHasList(const ANI_LayerController* controller, int index);
void ANI_SeekLayersToEnd(ANI_LayerController* controller);

void ANI_BlendMatrix(MATH_Matrix* source, MATH_Matrix* accumulator, float factor, bool started, bool* startedOut);
void ANI_BlendRoot(const MATH_Quaternion* rotation, MATH_Quaternion* rotationOut, const MATH_Vector* position,
                   MATH_Vector* positionOut, float factor, bool* started);
// buffer holds 65 matrices: one per channel position below 64, entry 64 for the extra matrix.
inline constexpr int ANI_BLEND_ENTRIES = 65;
void ANI_BlendChannels(OBJ_GameObject* object, const ANI_ChannelList* list, MATH_Matrix* buffer, float factor,
                       bool* started, MATH_Matrix* extra);
// Only the channels whose bit is set (all without a mask); never positions of 64 and more with a mask.
void ANI_BlendChannelsMasked(OBJ_GameObject* object, const ANI_ChannelList* list, MATH_Matrix* buffer, float factor,
                             bool* started, const std::uint64_t* mask);
float ANI_Ease(float x, bool easeIn, bool easeOut);
