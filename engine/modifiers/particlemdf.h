// The particle-driving modifiers: type 30 makes its owner the emitter of a particle-generator object and
// runs that generator right after the owner is drawn; type 44 adds one entry to a generator at its owner
// once per noise-varied cycle.
#pragma once

#include <cstdint>

struct DISP_ParticleGenerator;
struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_EMITTER = 30;
inline constexpr std::uint32_t MDF_TYPE_BURST = 44;

// Emitter flags.
inline constexpr std::uint32_t MDF_EMITTER_MESH_MODE = 0x1;
inline constexpr std::uint32_t MDF_EMITTER_VALUE3 = 0x2;
inline constexpr std::uint32_t MDF_EMITTER_VALUE4 = 0x4;
inline constexpr std::uint32_t MDF_EMITTER_NO_TARGET = 0x20;

struct MDF_EmitterData
{
    std::uint32_t flags;
    std::int32_t key;
    OBJ_GameObject* target;
    std::uint32_t value3;
    std::uint32_t value4;
    std::uint32_t indexCount;
    // Only the record that loaded it owns it; copies hold none.
    std::uint16_t* indexList;
};

// Burst flags: which of the three values come from noise.
inline constexpr std::uint32_t MDF_BURST_NOISY_THRESHOLD = 0x1;
inline constexpr std::uint32_t MDF_BURST_NOISY_SECOND = 0x2;
inline constexpr std::uint32_t MDF_BURST_NOISY_PERIOD = 0x4;

struct MDF_BurstData
{
    std::uint32_t flags;
    float threshold;
    float thresholdMin;
    float thresholdMax;
    float second;
    float secondMin;
    float secondMax;
    float period;
    float periodMin;
    float periodMax;
    OBJ_GameObject* target;
    float cycleTime;
    std::uint32_t fired;
    std::int32_t entryKey;
};

void MDF_Emitter_Register();
void MDF_Burst_Register();
// Makes the emitter object the generator's source and runs one emission and update step of the target.
void MDF_Emitter_Run(DISP_ParticleGenerator* generator, OBJ_GameObject* target, OBJ_GameObject* emitter,
                     std::uint32_t mode);
