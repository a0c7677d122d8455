// The renderer voice records, their handles, and the request-list callbacks through which a resource
// with a voice limit shares its voices by priority.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndrequest.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include <cstdint>

// Voice states.
inline constexpr std::int32_t SND_C_VOICE_STOPPED = 1;
inline constexpr std::int32_t SND_C_VOICE_PREPARED = 2; // plays at the next Synchronize
inline constexpr std::int32_t SND_C_VOICE_PLAYING = 3;

struct RDVoice
{
    std::int32_t state;
    std::int32_t loopOnly; // the loop buffer alone: no attack, or the attack is over
    std::int32_t paused;
    std::int32_t priority;
    SndResource* resource;
    SndHwSample* pair;
    SndPar parameters;
    SndReal pausePosition;
    RDVoice* next;
    RDVoice* previous;
    RDSound3D* owner;
};

// Handle kinds.
inline constexpr std::int32_t SND_C_HANDLE_VOICE = 0;
inline constexpr std::int32_t SND_C_HANDLE_REQUEST = 1;

struct SndVoiceHandle
{
    std::int32_t kind;
    RDVoice* voice;      // kind 0
    SndRequest* request; // kind 1
    SndResource* resource;
};

// The callbacks a resource's own request list starts and drives renderer voices with (the user word is the
// renderer).
const SndVoiceCallbacks* SND_RendererVoiceCallbacks();

// The DirectSound pan, in hundredths of dB, of the library's pan byte (0 left, 64 centre, 128 right).
std::int32_t SND_PanToDirectSound(std::uint32_t pan);
