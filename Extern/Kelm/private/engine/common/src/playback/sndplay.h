// The playback layer's play handles: a fixed table of 256 entries, each naming a started resource and the
// play record its type's player returned; the layer's start, stop and frame step.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include <cstdint>

struct SndResource;

inline constexpr std::int32_t SND_C_PLAY_HANDLES = 256;
inline constexpr std::uint32_t SND_C_HANDLE_CHECK = 0x04902385;

struct SndPlayHandle
{
    std::int32_t free;
    std::int32_t active;
    std::int32_t filling;
    std::int32_t kind; // 0 played by SND_fn_vPlaySnd
    std::uint32_t check;
    std::intptr_t record;
    SndResource* resource;
    std::int32_t paused;
};

inline SndPlayHandle* const SND_C_INVALID_PLAY_HANDLE = reinterpret_cast<SndPlayHandle*>(~std::uintptr_t{0});

extern "C"
{
// The handle, or SND_C_INVALID_PLAY_HANDLE (not loaded, table full, or the play failed).
SndPlayHandle* SND_fn_vPlaySnd(SndResource* resource, std::int32_t link, const SndPar* par, std::int32_t priority,
                               std::int32_t drop, const void* dynamicValues);
// A transition voice of the theme over its first and next part (next may be null).
SndPlayHandle* SND_fn_vPlayTransitionSnd(SndResource* transition, SndResource* first, SndResource* next,
                                         const SndPar* par, std::int32_t priority, std::int32_t drop, void* value);
// Hands a transition voice its next part; 1 when the voice took it.
std::int32_t SND_SetNextTransition(SndPlayHandle* handle, SndResource* next);
std::int32_t SND_fn_vUpdateSnd(SndPlayHandle* handle, const SndPar* par, const void* dynamicValues);
std::int32_t SND_fn_vIsSndPlaying(SndPlayHandle* handle);
std::int32_t SND_fn_vStopSnd(SndPlayHandle* handle);
void SND_fn_vPauseSnd(SndPlayHandle* handle);
void SND_fn_vResumeSnd(SndPlayHandle* handle);
SndReal SND_fn_rGetSndStatus(SndPlayHandle* handle);
// Stops, with a warning, every sound still playing the resource; their handles stay in use until their
// owners stop them.
void SND_fn_vStopBeforeUnLoadResSnd(SndResource* resource);
// 1 when the sound manager started.
std::int32_t SND_fn_bInitPlaybackSnd(const SndRendererParams* params);
void SND_fn_vDesInitPlaybackSnd();
// The frame step: arbitration, the renderer's frame, the theme players.
void SND_fn_vSynchroPlaybackSnd();
}

// Handles in use (for tests).
std::int32_t SND_PlayHandlesInUse();
