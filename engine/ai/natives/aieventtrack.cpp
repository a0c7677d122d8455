/*
 * Lets scripts run, suspend, reset and time the event tracks of an object by translating natives
 * into calls on the EVE functions. AI_Eve_TrackSetOf finds the set of an object, and operations on
 * the whole set pass its result straight on. Operations on the state of one track go through
 * StateOf, which also checks the track number and yields null when there is nothing to act on. The
 * table at the end wraps these plain functions as natives, so they never handle the script stack
 * themselves.
 */
#include "engine/ai/natives/aieventtrack.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"

namespace
{
// The run state of track n, or null when the object has no set or n is not one of its tracks.
EVE_RunState* StateOf(OBJ_GameObject* object, std::int32_t n)
{
    // The pointers are tested before trackCount is read, and n is signed, so a negative number
    // from a script is caught as well. With three tracks, 0 to 2 pass.
    EVE_TrackSet* set = AI_Eve_TrackSetOf(object);
    if (!set || !set->list || !set->runStates || n < 0 || n >= set->list->trackCount)
    {
        return nullptr;
    }
    return &set->runStates[n];
}

void StopTrack(OBJ_GameObject* object, std::int32_t n)
{
    if (EVE_RunState* state = StateOf(object, n))
    {
        EVE_SetTrackRunning(state, 0);
    }
}

// Suspension has its own setter, apart from the running state that the play and stop functions
// set.
void PauseAllTracks(OBJ_GameObject* object)
{
    EVE_SetAllTracksSuspended(AI_Eve_TrackSetOf(object), 1);
}

void ResumeAllTracks(OBJ_GameObject* object)
{
    EVE_SetAllTracksSuspended(AI_Eve_TrackSetOf(object), 0);
}

void PauseTrack(OBJ_GameObject* object, std::int32_t n)
{
    if (EVE_RunState* state = StateOf(object, n))
    {
        EVE_SetTrackSuspended(state, 1);
    }
}

void ResumeTrack(OBJ_GameObject* object, std::int32_t n)
{
    if (EVE_RunState* state = StateOf(object, n))
    {
        EVE_SetTrackSuspended(state, 0);
    }
}

// Hands the set and the number on directly, because EVE_ResetTrack takes those two and not a run
// state.
void ResetTrack(OBJ_GameObject* object, std::int32_t n)
{
    EVE_ResetTrack(AI_Eve_TrackSetOf(object), n);
}

void SetTime(OBJ_GameObject* object, float seconds)
{
    EVE_SetAllTracksTime(AI_Eve_TrackSetOf(object), seconds);
}

// Callers set their results to 0 beforehand, so these stay 0 if nothing is written. elapsed may be
// null, as in AI_Eve_GetLength.
void Track0Times(OBJ_GameObject* object, float* elapsed, float* total)
{
    EVE_GetTrackTimes(AI_Eve_TrackSetOf(object), 0, elapsed, total);
}
} // namespace

EVE_TrackSet* AI_Eve_TrackSetOf(const OBJ_GameObject* object)
{
    // The extended part is read only after the object and its identity flag have passed.
    if (!object || !(object->identityFlags & OBJ_ID_EVENT_TRACKS) || !object->extended)
    {
        return nullptr;
    }
    return object->extended->eventTracks;
}

void AI_Eve_PlayAllTracks(OBJ_GameObject* object)
{
    EVE_SetAllTracksRunning(AI_Eve_TrackSetOf(object), 1);
}

void AI_Eve_StopAllTracks(OBJ_GameObject* object)
{
    EVE_SetAllTracksRunning(AI_Eve_TrackSetOf(object), 0);
}

void AI_Eve_PlayTrack(OBJ_GameObject* object, std::int32_t track)
{
    if (EVE_RunState* state = StateOf(object, track))
    {
        EVE_SetTrackRunning(state, 1);
    }
}

void AI_Eve_ResetAllTracks(OBJ_GameObject* object)
{
    EVE_ResetAllTracks(AI_Eve_TrackSetOf(object));
}

// A null state falls into the same branch as a cleared running flag, which gives 1.
std::int32_t AI_Eve_IsTrackStopped(OBJ_GameObject* object, std::int32_t track)
{
    const EVE_RunState* state = StateOf(object, track);
    return state && (state->flags & EVE_RF_RUNNING) ? 0 : 1;
}

std::int32_t AI_Eve_AreAllTracksStopped(OBJ_GameObject* object)
{
    const EVE_TrackSet* set = AI_Eve_TrackSetOf(object);
    // The pointer tests sit in the loop condition, so an object without a set skips the loop and
    // gets 1.
    for (int i = 0; set && set->list && set->runStates && i < set->list->trackCount; ++i)
    {
        // A track without events is passed over even if its running flag is set.
        // AI_Eve_IsTrackStopped looks at the flag alone and would answer 0 for that track.
        if (set->list->tracks[i].eventCount != 0 && (set->runStates[i].flags & EVE_RF_RUNNING))
        {
            return 0;
        }
    }
    return 1;
}

void AI_Eve_SetTrackToEnd(OBJ_GameObject* object, std::int32_t track)
{
    EVE_RunState* state = StateOf(object, track);
    if (!state)
    {
        return;
    }
    // Looked up again without a test: a state from StateOf proves that the set and its list exist
    // and that the number is in range.
    const EVE_Track& definition = AI_Eve_TrackSetOf(object)->list->tracks[track];
    // Without this check an eventCount of 0 would turn into index 65535 in the 16-bit field below.
    if (definition.eventCount == 0)
    {
        return;
    }
    // Selects the last event and puts the time at that event's own duration, not at the sum of the
    // track. Durations count sixtieths of a second, so 90 becomes 1.5. The running flag is left
    // alone.
    state->eventIndex = static_cast<std::uint16_t>(definition.eventCount - 1);
    state->time = EVE_GetEvent(&definition, state, state->eventIndex)->duration / 60.0f;
}

float AI_Eve_GetLength(OBJ_GameObject* object)
{
    float total = 0.0f;
    Track0Times(object, nullptr, &total);
    return total;
}

float AI_Eve_GetTime(OBJ_GameObject* object)
{
    float elapsed = 0.0f;
    float total = 0.0f;
    Track0Times(object, &elapsed, &total);
    // A track without events has no time, whatever its state says.
    return total > 0.0f ? elapsed : 0.0f;
}

// AI_Obj_Native builds the handler from each function, whatever its parameters and result are, so
// the functions above can keep ordinary signatures.
const AI_NativeRow AI_EventTrackRows[] = {
    {15200, AI_Obj_Native<AI_Eve_PlayAllTracks>},
    {15201, AI_Obj_Native<AI_Eve_StopAllTracks>},
    {15202, AI_Obj_Native<PauseAllTracks>},
    {15203, AI_Obj_Native<ResumeAllTracks>},
    {15204, AI_Obj_Native<AI_Eve_PlayTrack>},
    {15205, AI_Obj_Native<StopTrack>},
    {15206, AI_Obj_Native<PauseTrack>},
    {15207, AI_Obj_Native<ResumeTrack>},
    {15208, AI_Obj_Native<AI_Eve_ResetAllTracks>},
    {15209, AI_Obj_Native<ResetTrack>},
    {15210, AI_Obj_Native<AI_Eve_IsTrackStopped>},
    {15211, AI_Obj_Native<AI_Eve_AreAllTracksStopped>},
    {15212, AI_Obj_Native<AI_Eve_SetTrackToEnd>},
    {15213, AI_Obj_Native<SetTime>},
    {15214, AI_Obj_Native<AI_Eve_GetLength>},
    {15215, AI_Obj_Native<AI_Eve_GetTime>},
};
// Computed here because the header declares the array without a size.
const std::size_t AI_EventTrackRowCount = sizeof AI_EventTrackRows / sizeof AI_EventTrackRows[0];
