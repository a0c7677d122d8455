// The request list: every sound that needs a hardware voice is a request, ranked by priority, loudness
// and age; arbitration gives voices to the best requests within a total and a per-group limit, and
// silences or ends the others through the owner's voice callbacks.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndResource;
struct SndRequest;

// A voice handle from the start callback: the owner's own value, pointer-sized.
using SndVoice = std::intptr_t;
inline constexpr SndVoice SND_C_VOICE_NEVER_STARTED = -2;
inline constexpr SndVoice SND_C_VOICE_FAILED = -1;

struct SndVoiceCallbacks
{
    SndVoice (*start)(void* user, SndResource* resource, const SndPar* par, std::int32_t priority,
                      std::int32_t dropWhenQuiet);
    void (*stop)(SndVoice voice, void* user, std::int32_t dead);
    std::int32_t (*update)(SndVoice voice, void* user, const SndPar* par);
    void (*pause)(SndVoice voice, void* user);
    void (*resume)(SndVoice voice, void* user);
    SndReal (*status)(SndVoice voice, void* user);
    std::int32_t (*isPlaying)(SndVoice voice, void* user);
    std::int32_t (*keepWhenDropped)(void* user, SndResource* resource);
    // May be NULL: every request in group 0.
    std::int32_t (*group)(const SndRequest* request, void* user);
};

// Request states.
inline constexpr std::int32_t SND_C_REQUEST_NEW = 0;
inline constexpr std::int32_t SND_C_REQUEST_PLAYING = 1;
inline constexpr std::int32_t SND_C_REQUEST_WAITING = 2;
inline constexpr std::int32_t SND_C_REQUEST_DEAD = 3;

struct SndRequest
{
    std::uint32_t cost; // hardware voices taken
    SndVoice voice;
    void* user;
    SndReal loudness;
    std::int32_t priority; // larger wins
    std::int32_t dropWhenQuiet;
    std::int32_t stamp; // larger is newer
    SndResource* resource;
    SndPar parameters;
    std::int32_t group;
    std::int32_t state;
    std::int32_t paused;
    SndRequest* next;
    SndRequest* prev;
    void* owner;
};

struct SndVoiceGroup
{
    std::uint32_t limit;
    std::uint32_t used;
};

struct SndRequestList
{
    std::int32_t ready;
    SndRequest* head;
    SndRequest* tail;
    std::int32_t count;
    std::int32_t stampCounter;
    std::uint32_t voiceLimit;
    const SndVoiceCallbacks* callbacks;
    SndVoiceGroup* groups;
    std::int32_t groupCount;

    void Clear();
    // False when one of the first eight callbacks is missing.
    bool Attach(const SndVoiceCallbacks* table, std::uint32_t limit, const std::uint32_t* groupLimits,
                std::int32_t groupTotal);
    // False while the list holds a request.
    bool SetLimits(std::uint32_t limit, const std::uint32_t* groupLimits, std::int32_t groupTotal);
    void Free();
    // The request, possibly waiting or already dead; NULL when its start failed or memory ran out.
    SndRequest* Add(SndResource* resource, void* user, const SndPar& par, std::int32_t priority,
                    std::int32_t dropWhenQuiet);
    // False when the request is gone (it has been freed).
    bool Update(SndRequest* request, const SndPar& par);
    bool IsPlaying(SndRequest* request);
    void Stop(SndRequest* request);
    void Pause(SndRequest* request);
    void Resume(SndRequest* request);
    SndReal GetStatus(SndRequest* request);
    void Arbitrate();

private:
    void SortInsert(SndRequest* request);
    void Unlink(SndRequest* request);
    void Release(SndRequest* request);
    SndVoiceGroup* GroupOf(const SndRequest* request) const;
    bool Fits(const SndRequest* request, std::uint32_t total) const;
};

// At or below this loudness a request with the drop-when-quiet flag gets or keeps no voice.
inline constexpr SndReal SND_C_QUIET_LEVEL = static_cast<SndReal>(0xFFD00000); // -48.0 dB
