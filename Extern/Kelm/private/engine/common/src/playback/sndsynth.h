// The synth layer: synth resources are not played but excited (impact, rolling, scraping). Requests of one
// synth index (the key) share one synth tool voice of the sound manager, so that a roll that keeps being
// excited, or an impact during a roll, goes to the same tool. Called under the sound mutex.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsynth.h"

#include <cstdint>

struct SndResource;
struct SndSynthGroup;
struct SndToolVoice;

struct SndSynthRequest
{
    std::int32_t stopped; // stopped from outside
    std::int32_t done;    // the request no longer owns its voice
    std::int32_t kind;
    std::int32_t key;
    SndToolVoice* voice; // SND_C_INVALID_TOOL_VOICE: none
    SndSynthGroup* group;
    SndResource* resource;
    SndSynthRequest* next;
    SndSynthRequest* prev;
    SndSynthRequest* groupNext;
    SndSynthRequest* groupPrev;
};

// The requests of one key, newest first.
struct SndSynthGroup
{
    SndSynthRequest* head;
    SndSynthRequest* tail;
    std::int32_t count;
    std::int32_t key;
    SndSynthGroup* next;
    SndSynthGroup* prev;
};

inline SndSynthRequest* const SND_C_INVALID_SYNTH_REQUEST =
    reinterpret_cast<SndSynthRequest*>(~std::uintptr_t{0});

extern "C"
{
    // The request, or SND_C_INVALID_SYNTH_REQUEST.
    SndSynthRequest* SND_fn_hPlaySynthImpactSnd(std::int32_t key, SndResource* resource, const SndPar* par,
                                                const SndSynthExcitation* data, std::int32_t priority,
                                                std::int32_t drop);
    SndSynthRequest* SND_fn_hPlaySynthRollingSnd(std::int32_t key, SndResource* resource, const SndPar* par,
                                                 const SndSynthExcitation* data, std::int32_t priority,
                                                 std::int32_t drop);
    SndSynthRequest* SND_fn_hPlaySynthScrapingSnd(std::int32_t key, SndResource* resource, const SndPar* par,
                                                  const SndSynthExcitation* data, std::int32_t priority,
                                                  std::int32_t drop);
    // Each answer of 0 has freed the request.
    std::int32_t SND_fn_bIsSynthPlayingSnd(SndSynthRequest* request);
    std::int32_t SND_fn_bUpdateSynthSnd(SndSynthRequest* request, const SndPar* par);
    std::int32_t SND_fn_bUpdateSynthRollingSnd(SndSynthRequest* request, const SndSynthExcitation* data);
    std::int32_t SND_fn_bUpdateSynthScrapingSnd(SndSynthRequest* request, const SndSynthExcitation* data);
    std::int32_t SND_fn_bStopSynthRollingSnd(SndSynthRequest* request);
    std::int32_t SND_fn_bStopSynthScrapingSnd(SndSynthRequest* request);
    // Frees the request.
    void SND_fn_vStopSynthSnd(SndSynthRequest* request);
    void SND_fn_vPauseSynthSnd(SndSynthRequest* request);
    void SND_fn_vResumeSynthSnd(SndSynthRequest* request);
    // The position of the synth's exciter of that kind; -1.0 when done or ended.
    SndReal SND_fn_rGetSynthStatusSnd(SndSynthRequest* request, std::int32_t kind);
    // Stops, with a warning, the synths of the resource (before its data is unloaded).
    void SND_fn_vStopSynthsOfResourceSnd(SndResource* resource);
    void SND_fn_vDesInitSynthSnd();
}

// Requests and groups alive (for tests).
std::int32_t SND_SynthRequestCount();
std::int32_t SND_SynthGroupCount();
