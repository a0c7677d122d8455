// Sequences: elements played one after another, with a loop range repeated a number of times (0: for
// ever). A sequence moves to its next element when it is polled or updated after the current one ended.
// Play records live in one library-wide list.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndPlayHandle;
struct SndResource;

struct SndSequenceRecord
{
    SndResource* resource;
    std::int32_t priority;
    std::int32_t drop;
    SndPlayHandle* handle; // SND_C_INVALID_PLAY_HANDLE: none
    std::int32_t index;
    std::int32_t passes;
    std::int32_t loopDone;
    std::int32_t active;
    SndPar par;
    std::int32_t loopBack;
    SndSequenceRecord* next;
    SndSequenceRecord* prev;
};

// The record, or -1.
std::intptr_t SND_PlaySequence(SndResource* resource, const SndPar& par, std::int32_t priority, std::int32_t drop);
// Steps to the next element; the record's active flag.
std::int32_t SND_fn_lPlayNextInSequenceSnd(SndSequenceRecord* record);
std::int32_t SND_UpdateSequence(std::intptr_t record, const SndPar& par, const void* dynamicValues);
std::int32_t SND_IsSequencePlaying(std::intptr_t record);
std::int32_t SND_StopSequence(std::intptr_t record);
void SND_PauseSequence(std::intptr_t record);
void SND_ResumeSequence(std::intptr_t record);
SndReal SND_GetSequenceStatus(std::intptr_t record);
// Frees every record (the playback layer's start and stop).
void SND_ClearSequences();
// Records in the list (for tests).
std::int32_t SND_SequenceCount();
