// MultiLayers: every layer plays at once, each shaped by curves of game parameters (volume, pitch, pan)
// and gated by a condition bit; a layer whose condition fails plays silent rather than not at all.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndLayer;
struct SndPlayHandle;
struct SndResource;

inline constexpr std::int32_t SND_C_MAX_LAYERS = 16;

struct SndMultiLayerRecord
{
    SndPlayHandle** handles; // one per layer; SND_C_INVALID_PLAY_HANDLE where none
    SndResource* resource;
    std::int32_t priority;
};

// What the curves of a layer set, each with its flag.
struct SndLayerApplied
{
    SndReal volume;
    SndReal pitch;
    std::int32_t pan;
    std::int32_t volumeSet;
    std::int32_t pitchSet;
    std::int32_t panSet;
};

// Whether the layer's condition holds for the values (null values: it holds).
bool SND_LayerCondition(const SndLayer& layer, const void* dynamicValues);
// Applies the layer's curves to the parameters; false for a bad curve or curves without values.
bool fn_bModifyMultiLayerParams(const SndResource* resource, const SndLayer& layer, SndPar& par,
                                const void* dynamicValues, SndLayerApplied& applied);
std::intptr_t SND_PlayMultiLayer(SndResource* resource, const SndPar& par, std::int32_t priority, std::int32_t drop,
                                 const void* dynamicValues);
std::int32_t SND_UpdateMultiLayer(std::intptr_t record, const SndPar& par, const void* dynamicValues);
std::int32_t SND_IsMultiLayerPlaying(std::intptr_t record);
std::int32_t SND_StopMultiLayer(std::intptr_t record);
void SND_PauseMultiLayer(std::intptr_t record);
void SND_ResumeMultiLayer(std::intptr_t record);
SndReal SND_GetMultiLayerStatus(std::intptr_t record);
