// Swing: the object rocks about up to three of its axes, each driven by a phase oscillator, around the
// matrix it had at its first apply.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/world/phasetrack.h"

#include <cstdint>

struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_SWING = 42;

inline constexpr std::uint32_t MDF_SWING_X = 0x1;
inline constexpr std::uint32_t MDF_SWING_Y = 0x2;
inline constexpr std::uint32_t MDF_SWING_Z = 0x4;
// The phase follows the game clock.
inline constexpr std::uint32_t MDF_SWING_CLOCK = 0x8;

struct MDF_SwingAxis
{
    float rampTime;
    float initialRamp;
    float rate;
};

struct MDF_SwingData
{
    MATH_Matrix rest;
    std::uint32_t flags;
    PhaseTrack tracks[3];
    std::uint32_t started;
    MDF_SwingAxis axes[3];
};

void MDF_Swing_Register();
// Steps a track by dt; a clock-locked step during rewind playback runs with the quarter period divided by
// minus the recorder's rewind speed (left as it is for a speed of 0).
void MDF_StepTrack(PhaseTrack* track, float dt, bool clock);
