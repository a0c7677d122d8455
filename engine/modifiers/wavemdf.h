// Vertex wave: while its object's geometry is drawn, the vertex positions are copied into the display
// context's scratch buffer and rippled by sines of the coordinates and a moving phase. The stored
// geometry never changes.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_WAVE = 1;

inline constexpr std::uint32_t MDF_WAVE_AXIS_X = 0x1;
inline constexpr std::uint32_t MDF_WAVE_AXIS_Y = 0x2;
inline constexpr std::uint32_t MDF_WAVE_AXIS_Z = 0x4;
inline constexpr std::uint32_t MDF_WAVE_SUM = 0x8;
inline constexpr std::uint32_t MDF_WAVE_WEIGHTS = 0x10;
inline constexpr std::uint32_t MDF_WAVE_INVERT_WEIGHTS = 0x20;
inline constexpr std::uint32_t MDF_WAVE_NOISE = 0x40;
// The display context's render flag that says the scratch buffer already holds this draw's vertices.
inline constexpr std::uint32_t MDF_WAVE_VERTICES_COPIED = 0x400;

// A quantity that wanders between min and max by noise.
struct MDF_WaveRange
{
    float min;
    float max;
    float scale;
    float noiseRate;
};

struct MDF_WaveData
{
    std::uint32_t flags;
    float phase;
    MDF_WaveRange amplitude;
    MDF_WaveRange frequency;
    MDF_WaveRange speed;
    std::int32_t elementId;
    float currentAmplitude;
    float currentFrequency;
    float currentSpeed;
};

void MDF_Wave_Register();
// min + (noise(t x rate + offset) + 1) / 2 x (max - min) x scale, clamped to [min, max].
float MDF_Wave_NoiseValue(const MDF_WaveRange& range, float t, float offset);
// Displaces count vertices of the axis chosen by the flags; weights (bytes, null: none) scale the
// amplitude per vertex, a vertex past weightCount takes the full amplitude.
void MDF_Wave_Displace(const MDF_WaveData* data, MATH_Vector* vertices, std::uint32_t count,
                       const std::uint8_t* weights, std::uint32_t weightStride, std::uint32_t weightCount);
