// Transform animator: up to nine channels (rotation about, translation along and scale along x, y and z),
// each a timed ramp, a ramp redrawn by noise at every cycle, a noise value or an oscillator, applied over
// a rest matrix just before the object is drawn.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/world/phasetrack.h"

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_ANIMATOR = 45;
inline constexpr int MDF_ANIMATOR_CHANNELS = 9;

inline constexpr std::uint32_t MDF_ANIMATOR_ROTATION = 0x1;
inline constexpr std::uint32_t MDF_ANIMATOR_TRANSLATION = 0x10;
inline constexpr std::uint32_t MDF_ANIMATOR_SCALE = 0x100;
inline constexpr std::uint32_t MDF_ANIMATOR_CLOCK = 0x1000;
inline constexpr std::uint32_t MDF_ANIMATOR_REFERENCE = 0x2000;
inline constexpr std::uint32_t MDF_ANIMATOR_OFFSET = 0x4000;

inline constexpr std::int32_t MDF_CHANNEL_RAMP = 0;
inline constexpr std::int32_t MDF_CHANNEL_RANDOM_RAMP = 1;
inline constexpr std::int32_t MDF_CHANNEL_NOISE = 2;
inline constexpr std::int32_t MDF_CHANNEL_OSCILLATOR = 3;

struct MDF_RampBlock
{
    float start;
    float end;
    float startTime;
    float duration;
    float period;
    float unread;
    std::int32_t pingPong;
    float time;
};
static_assert(sizeof(MDF_RampBlock) == 8 * 4);

struct MDF_RandomRampBlock
{
    MDF_RampBlock ramp;
    float startLow, startHigh;
    float endLow, endHigh;
    float startTimeLow, startTimeHigh;
    float stored[2];
    float unread[2];
};
static_assert(sizeof(MDF_RandomRampBlock) == 18 * 4);

struct MDF_NoiseBlock
{
    float minimum;
    float maximum;
    float scale;
    float rate;
};

struct MDF_OscillatorBlock
{
    float period;
    PhaseTrack track;
    std::int32_t quarterPeriod;
    float clockStep;
};
static_assert(sizeof(MDF_OscillatorBlock) == 13 * 4);

struct MDF_AnimatorData
{
    MATH_Matrix rest;
    std::uint32_t flags;
    OBJ_GameObject* reference;
    MATH_Vector offset;
    std::int32_t kinds[MDF_ANIMATOR_CHANNELS];
    void* blocks[MDF_ANIMATOR_CHANNELS];
    float values[MDF_ANIMATOR_CHANNELS]; // each channel's last applied value; 0 while not applied
};

void MDF_Animator_Register();
// The flag bit of channel i: bits 1, 2, 3, 5, 6, 7, 9, 10, 11.
std::uint32_t MDF_Animator_ChannelBit(int i);
void MDF_Animator_EnsureBlocks(MDF_Modifier* modifier);
float MDF_Animator_ChannelValue(MDF_Modifier* modifier, MDF_AnimatorData* data, int i);
// The ramp's value at its time T (start time, duration, ping-pong); a duration of 0 holds the end
// value, or the start value with ping-pong.
float MDF_Animator_Ramp(const MDF_RampBlock* ramp, float t);
