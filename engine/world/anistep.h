// The animation step: once a frame the first player plays the current action through item ends and
// deferred changes, a transition player keeps the previous action playing while it fades out, and the
// root movement stays as placement or goes to the dynamics. The pose pass then places the channels,
// objects hung under another object's channel after that object.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/world/aniplayer.h"

#include <cstdint>

struct OBJ_GameObject;
struct ANI_AnimData;
struct WOR_World;

// Transition flags of the transition player, beside the transition's own.
inline constexpr std::uint8_t ANI_TRANSITION_ENDED = 0x04;      // the previous action holds its last pose
inline constexpr std::uint8_t ANI_TRANSITION_NO_ROOT = 0x08;    // its root motion is not blended
inline constexpr std::uint8_t ANI_TRANSITION_FIXED_POSE = 0x80; // began while another was blending
// Transition states.
inline constexpr std::uint8_t ANI_TS_CARRIED = 0x1;
inline constexpr std::uint8_t ANI_TS_MEASURE = 0x2;
inline constexpr std::uint8_t ANI_TS_EXTRAPOLATE = 0x4;
// Motion modes (bits 0-3 of the player's flag byte).
inline constexpr std::uint8_t ANI_MODE_TO_DYNAMICS = 0;
inline constexpr std::uint8_t ANI_MODE_SPEED_FROM_MOTION = 2;
inline constexpr std::uint8_t ANI_MODE_IN_PLACE = 6;

// The first player keeps in its reference matrix's rows: 0 the root velocity of an extrapolation, 1 the
// position at the start of the step, 2 a second position that follows the root movement.
MATH_Vector* ANI_StoredVector(ANI_Player* player, int row);

struct ANI_RunArgs
{
    OBJ_GameObject* object;
    ANI_AnimData* animation;
    ANI_Player* player;
    float time;      // seconds
    bool transition; // the player is the transition player
};

void ANI_StepWorld(WOR_World* world);
void ANI_PoseWorld(WOR_World* world);
void ANI_PoseChain(OBJ_GameObject* object);
void ANI_StepAnimation(OBJ_GameObject* object);
void ANI_RefreshPose(OBJ_GameObject* object);
void ANI_AnimateObject(OBJ_GameObject* object, ANI_AnimData* animation, float dt, const MATH_Vector* speed);
void ANI_StepPlayer(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* player);
// 1 when the first track reached its end; leftover in track seconds.
int ANI_RunPlayer(ANI_LayerController* controller, const ANI_RunArgs& args, float* leftover);
int ANI_RunPlayerRootTracks(ANI_LayerController* controller, const ANI_RunArgs& args, float* leftover);
// Eight layers: the root tracks mixed by weight (by root weight with a pose buffer of one matrix a
// layer), and all tracks with the channel poses mixed by weight.
int ANI_RunLayeredRootTracks(ANI_LayerController* controller, const ANI_RunArgs& args, MATH_Matrix* poses,
                             float* leftover);
int ANI_RunLayeredPlayer(ANI_LayerController* controller, const ANI_RunArgs& args, float* leftover);
int ANI_RunLayer(ANI_Layer* layer, const ANI_RunArgs& args, float* leftover);
int ANI_RunRootTracks(ANI_Layer* layer, const ANI_RunArgs& args, float* leftover);
void ANI_RunBoneTracks(ANI_Layer* layer, const ANI_RunArgs& args);
void ANI_BlendTransitionRoot(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* transition);
void ANI_StepTransitionRoot(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* transition);
void ANI_ExtrapolateRoot(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* transition, float time);
void ANI_GetRootVelocity(ANI_Player* player, MATH_Vector* out);
void ANI_SetSpeedFromMotion(ANI_Player* player, const MATH_Vector* movement, const MATH_Vector* speed);
void ANI_PoseRootAtRest(ANI_Layer* layer, OBJ_GameObject* object);
void ANI_ComputeLayeredRoot(ANI_LayerController* controller, OBJ_GameObject* object, MATH_Matrix* out);
// Part bit 1: the object's reference from the first player; bit 2 (while blending): the transition
// player's from its own layers.
void ANI_RebaseReference(OBJ_GameObject* object, int parts);
void ANI_UpdateChannels(OBJ_GameObject* object);
void ANI_PoseAllPlayers(OBJ_GameObject* object);
