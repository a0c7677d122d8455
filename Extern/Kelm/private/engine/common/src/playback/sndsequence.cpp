/*
 * Plays the elements of a sequence resource one at a time: a record keeps the current index, the
 * loop state and the play handle of the element now sounding. Nothing advances by itself; a poll
 * or update that finds the current element ended steps the record and starts the next one. The
 * records live in one global doubly linked list. Stop, and a poll or update that answers 0, delete
 * the record, so the caller must drop its handle then.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndsequence.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include <algorithm>
#include <iterator>

namespace
{
SndSequenceRecord* g_head = nullptr;
SndSequenceRecord* g_tail = nullptr;
std::int32_t g_count = 0;

SndSequenceRecord* AsRecord(std::intptr_t record)
{
    return reinterpret_cast<SndSequenceRecord*>(record);
}

// Each conditional picks either the neighbour's link or the list end, so removing the first, last
// or sole record needs no special case. The record is deleted here and must not be touched
// afterwards.
void Unlink(SndSequenceRecord* record)
{
    (record->prev ? record->prev->next : g_head) = record->next;
    (record->next ? record->next->prev : g_tail) = record->prev;
    --g_count;
    delete record;
}

// Plays the element at the record's index with the stored parameters; false clears active.
bool PlayElement(SndSequenceRecord* record)
{
    const SndSequence& sequence = record->resource->sequence;
    // An index outside the table or an empty slot counts as a failed play, which ends the whole
    // sequence; the element is not skipped.
    SndResource* element = record->index >= 0 && record->index < sequence.elementCount && sequence.elements
                               ? sequence.elements[record->index]
                               : nullptr;
    record->handle = element ? SND_fn_vPlaySnd(element, -1, &record->par, record->priority, record->drop, nullptr)
                             : SND_C_INVALID_PLAY_HANDLE;
    if (record->handle == SND_C_INVALID_PLAY_HANDLE)
    {
        record->active = 0;
        return false;
    }
    return true;
}
} // namespace

std::intptr_t SND_PlaySequence(SndResource* resource, const SndPar& par, std::int32_t priority, std::int32_t drop)
{
    // The stored parameters already include the sequence's own volume through SND_ChildPar, so
    // elements started later get it too.
    auto* record = new SndSequenceRecord{resource, priority, drop, SND_C_INVALID_PLAY_HANDLE, 0, 0, 0, 0,
                                         SND_ChildPar(par, resource->volume), 0, nullptr, g_tail};
    (g_tail ? g_tail->next : g_head) = record;
    g_tail = record;
    ++g_count;
    if (!PlayElement(record))
    {
        Unlink(record);
        return -1;
    }
    record->active = 1;
    return reinterpret_cast<std::intptr_t>(record);
}

std::int32_t SND_fn_lPlayNextInSequenceSnd(SndSequenceRecord* record)
{
    const SndSequence& sequence = record->resource->sequence;
    const std::int32_t n = ++record->index;
    // With 4 elements, loopStart 1, loopEnd 2 and repeatCount 1 the order is 0 1 2 1 2 3: at n = 3
    // passes becomes 1 and the index returns to 1; the next time passes is 2, the loop is done and
    // element 3 plays.
    if (sequence.loop && !record->loopDone && n == sequence.loopEnd + 1)
    {
        // With a repeatCount of 0 passes stays 0 and never equals 1, so the loop has no end.
        if (sequence.repeatCount != 0)
        {
            ++record->passes;
        }
        if (record->passes != sequence.repeatCount + 1)
        {
            record->index = sequence.loopStart;
            record->loopBack = sequence.loopBack;
            return PlayElement(record) ? 1 : 0;
        }
        record->loopDone = 1;
    }
    else if (sequence.loop && !record->loopDone)
    {
        return PlayElement(record) ? 1 : 0;
    }
    if (n >= sequence.elementCount)
    {
        record->handle = SND_C_INVALID_PLAY_HANDLE;
        record->active = 0;
        return 0;
    }
    return PlayElement(record) ? 1 : 0;
}

std::int32_t SND_UpdateSequence(std::intptr_t handle, const SndPar& par, const void*)
{
    SndSequenceRecord* record = AsRecord(handle);
    if (record->active)
    {
        SndPar copy = SND_ChildPar(par, record->resource->volume);
        // An update without filled switch values keeps the ones stored earlier, so that elements
        // started later still receive them.
        if (record->par.switchFilled && !par.switchFilled)
        {
            copy.switchFilled = record->par.switchFilled;
            std::copy(std::begin(record->par.switchValues), std::end(record->par.switchValues), copy.switchValues);
        }
        // Stored before the element is updated, because a step below starts the next element from
        // these parameters.
        record->par = copy;
        if (SND_fn_vUpdateSnd(record->handle, &record->par, nullptr))
        {
            return 1;
        }
        SND_fn_lPlayNextInSequenceSnd(record);
        if (record->active)
        {
            return 1;
        }
    }
    Unlink(record);
    return 0;
}

std::int32_t SND_IsSequencePlaying(std::intptr_t handle)
{
    SndSequenceRecord* record = AsRecord(handle);
    if (record->active && !SND_fn_vIsSndPlaying(record->handle))
    {
        SND_fn_lPlayNextInSequenceSnd(record);
    }
    if (record->active)
    {
        return 1;
    }
    Unlink(record);
    return 0;
}

std::int32_t SND_StopSequence(std::intptr_t handle)
{
    SndSequenceRecord* record = AsRecord(handle);
    record->active = 0;
    if (record->handle != SND_C_INVALID_PLAY_HANDLE)
    {
        SND_fn_vStopSnd(record->handle);
    }
    Unlink(record);
    return 1;
}

void SND_PauseSequence(std::intptr_t handle)
{
    SND_fn_vPauseSnd(AsRecord(handle)->handle);
}

void SND_ResumeSequence(std::intptr_t handle)
{
    SND_fn_vResumeSnd(AsRecord(handle)->handle);
}

SndReal SND_GetSequenceStatus(std::intptr_t)
{
    // This is -1.0 in 16.16 fixed point, whatever element is playing.
    return static_cast<SndReal>(0xFFFF0000);
}

void SND_ClearSequences()
{
    // Only the records are freed; the elements' play handles are not stopped here.
    while (g_head)
    {
        Unlink(g_head);
    }
}

std::int32_t SND_SequenceCount()
{
    return g_count;
}
