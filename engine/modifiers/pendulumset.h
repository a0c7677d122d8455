// Pendulum instances: the object is drawn once per instance, each instance hanging from its own anchor as
// a pendulum; dynamic objects touching the owner push the instances near them and a hard push plays a
// hit sound on the pusher. Instances far from the camera and the main actor step cheaply, or not at all
// while at rest.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/modifiers/pendulum.h"

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_PENDULUM_SET = 34;
inline constexpr int MDF_PENDULUM_SET_CHANNELS = 3;
// Instance flag: the owner's rotation is kept under the swing.
inline constexpr std::uint32_t MDF_INSTANCE_KEEP_ROTATION = 0x1;

struct MDF_PendulumInstance
{
    MATH_Matrix rest;    // A
    MATH_Matrix current; // B, relative to the anchor
    MATH_Matrix anchor;  // C
    MDF_PendulumData pendulum;
    std::uint32_t flags;
    OBJ_GameObject* extra;
};

struct MDF_SoundChannel
{
    OBJ_GameObject* object;
    std::int32_t handle;
};

struct MDF_PendulumSetData
{
    float pushRadiusSquared;
    float pushScale;
    float verticalPush;
    std::uint32_t instanceCount;
    MDF_PendulumInstance* instances;
    std::int32_t hitSound;
    float hitThreshold;
    MDF_SoundChannel channels[MDF_PENDULUM_SET_CHANNELS];
};

void MDF_PendulumSet_Register();
// 1 near the camera or the main actor, else 0 at rest (velocity zeroed) or 2 (velocity zeroed when
// nearly at rest).
int MDF_PendulumSet_ChooseMode(MDF_PendulumInstance* instance);
void MDF_PendulumSet_PlayHitSound(MDF_PendulumSetData* data, OBJ_GameObject* object);
void MDF_PendulumSet_UpdateSoundChannels(MDF_PendulumSetData* data);
