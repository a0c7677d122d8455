// The recorder's entries, its states and the recording step.
#include "engine/world/recorder.h"

#include "engine/ai/aiinstance.h"
#include "engine/base/engclock.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/rope.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorderappend.h"
#include "engine/world/transformkeys.h"
#include "engine/world/typedrecords.h"
#include "engine/world/worldinfo.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

int VCR_NotRewinding = 1;

namespace
{
// Key of the world list during which VCR_AddObject takes no objects.
constexpr std::uint32_t kNoRecordingList = 0x2B08277A;
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
// The extended flags that make an object a candidate: all bits but 0x001C. An object with none of
// them gets no entry.
constexpr std::uint16_t kRecordedFlags = 0xFFE3;
constexpr std::uint16_t kDoNotRecord = 0x0800;
// kRecordedFlags without kDoNotRecord, to tell whether the object also asks for something to be
// recorded.
constexpr std::uint16_t kBesidesDoNotRecord = 0xF7E3;
constexpr std::uint32_t kNotRecordedSecondFlags = 0x600000;
constexpr std::uint8_t kTimeFactorBit = 0x80;
// Both periods are in microseconds of game time: 30 seconds here, 5 seconds for the father.
constexpr std::int64_t kLayerActionsPeriod = 30000000;
constexpr std::int64_t kFatherPeriod = 5000000;
constexpr int kInitialEntries = 20;

// The table below is read with the same index as VCR_ASPECT_ORDER, so the two must be reordered
// together. The second field is a key format for key tracks and a record subtype for the others.
struct AspectKind
{
    std::uint16_t kind;
    std::uint16_t subtypeOrFormat;
};

// Per aspect of VCR_ASPECT_ORDER: what its track holds.
constexpr AspectKind kAspectKinds[VCR_ASPECT_COUNT] = {{EVE_KIND_TYPED, EVE_REC_ACTION},
                                                       {EVE_KIND_TYPED, EVE_REC_LAYER_WEIGHTS},
                                                       {EVE_KIND_TYPED, EVE_REC_LAYER_ACTIONS},
                                                       {EVE_KIND_TYPED, EVE_REC_FATHER_ANY_TIME},
                                                       {EVE_KIND_TYPED, EVE_REC_FIELD_OF_VIEW},
                                                       {EVE_KIND_KEY, 0x0001},
                                                       {EVE_KIND_KEY, EVE_KF_ROTATION},
                                                       {EVE_KIND_TYPED, EVE_REC_TIME_FACTOR},
                                                       {EVE_KIND_TYPED, EVE_REC_AI},
                                                       {EVE_KIND_TYPED, EVE_REC_DYNAMICS},
                                                       {EVE_KIND_TYPED, EVE_REC_FATHER},
                                                       {EVE_KIND_SNAPSHOT, EVE_REC_CURSORS},
                                                       {EVE_KIND_TYPED, EVE_REC_STRAND},
                                                       {EVE_KIND_TYPED, EVE_REC_POSE_ENTRIES}};

std::int64_t Now()
{
    return TIM_Clock.gameTime;
}

// The aspects the object's extended flags ask for.
std::uint32_t ChooseAspects(OBJ_GameObject* object)
{
    std::uint16_t flags = object->extended->extendedFlags;
    // A wish to be recorded beats the do-not-record flag: 0x0900 becomes 0x0100 and records the
    // position, while 0x0800 alone, or with bits outside kRecordedFlags such as 0x0804, stays
    // unrecorded. The change is made to the local copy, not to the object.
    if ((flags & kDoNotRecord) && (flags & kBesidesDoNotRecord))
    {
        flags &= ~kDoNotRecord;
    }
    if (flags & kDoNotRecord)
    {
        return VCR_ASPECT_DO_NOT_RECORD;
    }
    const bool strand = MDF_FindModifier(object, MDF_TYPE_ROPE, 1, 0) != nullptr;
    const bool pose = MDF_FindModifier(object, MDF_TYPE_LINK, 1, 0) != nullptr;
    // With a rope, flag 0x0020 asks for a strand track, and the position track is then left out.
    if (strand && (flags & 0x0020))
    {
        flags &= ~0x0100;
    }
    struct Rule
    {
        std::uint16_t flag;
        std::uint32_t aspect;
    };
    // Flags that map to one aspect whatever the object is. 0x0020 is missing because its meaning
    // depends on the modifiers, and the time factor because it comes from byteB.
    static constexpr Rule kRules[] = {
        {0x0400, VCR_ASPECT_ACTION},      {0x0080, VCR_ASPECT_LAYER_WEIGHTS}, {0x0002, VCR_ASPECT_LAYER_ACTIONS},
        {0x0001, VCR_ASPECT_FATHER_LINK}, {0x0100, VCR_ASPECT_POSITION},      {0x0200, VCR_ASPECT_ROTATION},
        {0x1000, VCR_ASPECT_AI},          {0x2000, VCR_ASPECT_DYNAMICS},      {0x4000, VCR_ASPECT_FATHER_SAMPLE},
        {0x8000, VCR_ASPECT_CURSORS}};
    std::uint32_t aspects = 0;
    for (const Rule& rule : kRules)
    {
        if (flags & rule.flag)
        {
            aspects |= rule.aspect;
        }
    }
    // One flag, three meanings: strand for a rope, pose entries for a link, both when the object
    // has both, and the field of view when it has neither.
    if (flags & 0x0020)
    {
        aspects |= strand ? VCR_ASPECT_STRAND : 0;
        aspects |= pose ? VCR_ASPECT_POSE_ENTRIES : 0;
        aspects |= strand || pose ? 0 : VCR_ASPECT_FIELD_OF_VIEW;
    }
    if (object->byteB & kTimeFactorBit)
    {
        aspects |= VCR_ASPECT_TIME_FACTOR;
    }
    return aspects;
}

bool RecordingForbiddenHere()
{
    // A current list without a key is compared as -1 instead of its index.
    const int current = WOR_GetListKey(WOR_GetCurrentListIndex()) == kNoKey ? -1 : WOR_GetCurrentListIndex();
    return current == WOR_FindListKey(kNoRecordingList);
}

void EmptyTracks(VCR_Entry* entry)
{
    // Resets the counts and ring positions but leaves the records in their slots, so old contents
    // stay in memory until they are overwritten. The loop test also covers an entry that has no
    // tracks.
    for (int i = 0; entry->tracks && i < entry->tracks->list->trackCount; ++i)
    {
        entry->tracks->list->tracks[i].eventCount = 0;
        entry->tracks->runStates[i].ringStart = 0;
        entry->tracks->runStates[i].eventIndex = 0;
        entry->tracks->runStates[i].time = 0.0f;
    }
}

// Numbers the wanted aspects, creates that many tracks in two groups with their own ring sizes,
// then gives each track its kind. The kinds have to wait for a second loop because the tracks
// exist only after the creation.
void MakeTracks(VCR_Entry* entry)
{
    int first = 0;
    int second = 0;
    for (int i = 0; i < VCR_ASPECT_COUNT; ++i)
    {
        entry->track[i] = -1;
        if (entry->aspects & VCR_ASPECT_ORDER[i])
        {
            // The sum gives consecutive numbers because the first group comes first in the order,
            // so second is still 0 there. Position, rotation and AI get tracks 0, 1 and 2, with
            // first 2 and second 1.
            entry->track[i] = static_cast<std::int8_t>(first + second);
            (i < VCR_FIRST_GROUP ? first : second) += 1;
        }
    }
    // No track is wanted, which is also the case for do-not-record, as that bit is not in
    // VCR_ASPECT_ORDER. The tracks pointer then stays null.
    if (first + second == 0)
    {
        return;
    }
    // The view aspect enlarges the rings of the whole first group, from 126 to 166 events, not
    // just its own.
    const int firstRing = (entry->aspects & VCR_ASPECT_FIELD_OF_VIEW) ? VCR_FIRST_RING_WITH_VIEW : VCR_FIRST_RING;
    entry->tracks = EVE_CreateRecordingTracks(first, firstRing, second, VCR_SECOND_RING);
    for (int i = 0; i < VCR_ASPECT_COUNT; ++i)
    {
        if (entry->track[i] >= 0)
        {
            EVE_Track* track = &entry->tracks->list->tracks[entry->track[i]];
            EVE_InitTrackEvents(track, track->events, kAspectKinds[i].kind, kAspectKinds[i].subtypeOrFormat,
                                entry->object);
        }
    }
    EmptyTracks(entry);
}

void FreeEntry(VCR_Entry* entry)
{
    EVE_FreeRecordingTracks(entry->tracks);
    MEM_Free(entry);
}

void SetStamps(VCR_Entry* entry, std::int64_t now)
{
    entry->sampleStamp = entry->actionStamp = entry->layerActionsStamp = entry->fatherStamp = entry->viewStamp = now;
}

// The first records of the on-change aspects.
void WriteOnChangeRecords(VCR_Entry* entry, std::int64_t now)
{
    if (entry->aspects & VCR_ASPECT_ACTION)
    {
        VCR_WriteActionRecord(entry, now);
    }
    if (entry->aspects & VCR_ASPECT_LAYER_ACTIONS)
    {
        VCR_WriteLayerActionsRecord(entry, now);
    }
}

bool Recording(const VCR_Entry* entry)
{
    return !(entry->aspects & VCR_ASPECT_DO_NOT_RECORD);
}

void ClearRings(VCR_Recorder* recorder)
{
    std::memset(recorder->sampleLengths, 0, sizeof recorder->sampleLengths);
    std::memset(recorder->sampleScales, 0, sizeof recorder->sampleScales);
}

// Gives the last event of the entry's tracks its duration, since no later event will come to end
// it, then writes the closing keys. VCR_CloseSample must have stored the current sample length
// before this runs.
void CloseEntry(VCR_Recorder* recorder, VCR_Entry* entry, std::int64_t now)
{
    if (!Recording(entry))
    {
        return;
    }
    // Milliseconds back to microseconds. This is the elapsed time for the aspects that are written
    // once per recorder sample and have no stamp of their own.
    const std::int64_t length = std::int64_t{recorder->sampleLengths[recorder->sampleIndex]} * 1000;
    EVE_Track* track;
    EVE_RunState* state;
    for (int i = 0; i < VCR_ASPECT_COUNT; ++i)
    {
        const std::uint32_t aspect = VCR_ASPECT_ORDER[i];
        // Position and rotation are left to VCR_WriteKeys below. A track without events must be
        // skipped too, as there is no last event to close.
        if (aspect == VCR_ASPECT_POSITION || aspect == VCR_ASPECT_ROTATION ||
            !VCR_TrackOf(entry, aspect, &track, &state) || track->eventCount == 0)
        {
            continue;
        }
        std::int64_t elapsed = length;
        bool capped = false;
        switch (aspect)
        {
        case VCR_ASPECT_ACTION:
            elapsed = now - entry->actionStamp;
            capped = true;
            break;
        case VCR_ASPECT_LAYER_ACTIONS:
            elapsed = now - entry->layerActionsStamp;
            capped = true;
            break;
        case VCR_ASPECT_FATHER_LINK:
            elapsed = now - entry->fatherStamp;
            capped = true;
            break;
        case VCR_ASPECT_FIELD_OF_VIEW:
            elapsed = now - entry->viewStamp;
            capped = true;
            break;
        case VCR_ASPECT_LAYER_WEIGHTS:
            elapsed = now - entry->sampleStamp;
            break;
        default:
            break;
        }
        EVE_GetEvent(track, state, track->eventCount - 1)->duration = VCR_DurationOf(elapsed, capped);
    }
    // Has to come before the stamp is moved, or the elapsed time would be 0.
    VCR_WriteKeys(entry, now - entry->sampleStamp, 0);
    entry->sampleStamp = now;
}
} // namespace

void VCR_Init(VCR_Recorder* recorder)
{
    std::memset(recorder, 0, sizeof *recorder);
    recorder->rewindSpeed = 1.0f;
    recorder->rewindStep = 16666;
    recorder->timeUnit = EVE_RECORDER_TIME_UNIT;
    recorder->millisecondFactor = 1000;
    recorder->entries =
        static_cast<VCR_Entry**>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(VCR_Entry*) * kInitialEntries));
    recorder->entryCapacity = kInitialEntries;
}

// The entries go first, as they are reached through the array freed after them. VCR_Init must run
// before objects are added again, because doubling a capacity of 0 leaves it at 0.
void VCR_Destroy(VCR_Recorder* recorder)
{
    VCR_ClearEntries(recorder);
    MEM_Free(recorder->entries);
    recorder->entries = nullptr;
    recorder->entryCapacity = 0;
}

VCR_Entry* VCR_FindEntry(const VCR_Recorder* recorder, const OBJ_GameObject* object)
{
    for (int i = 0; recorder && i < recorder->entryCount; ++i)
    {
        if (recorder->entries[i]->object == object)
        {
            return recorder->entries[i];
        }
    }
    return nullptr;
}

void VCR_AddObject(VCR_Recorder* recorder, OBJ_GameObject* object)
{
    // Refuses objects that ask for nothing, objects with both bits of kNotRecordedSecondFlags set
    // (one bit is not enough), and objects already in the list. The last test keeps one entry per
    // object, on which VCR_FindEntry and VCR_RemoveObject rely.
    if (!recorder || !object || !object->extended || !(object->extended->extendedFlags & kRecordedFlags) ||
        (object->secondFlags & kNotRecordedSecondFlags) == kNotRecordedSecondFlags || RecordingForbiddenHere() ||
        VCR_FindEntry(recorder, object))
    {
        return;
    }
    Allocator* allocator = MEM_GetDefaultAllocator();
    // Each way out from here on has to close the tag again.
    allocator->OpenTag("VCR");
    auto* entry = static_cast<VCR_Entry*>(allocator->MallocOrThrow(sizeof(VCR_Entry)));
    std::memset(entry, 0, sizeof *entry);
    entry->object = object;
    SetStamps(entry, Now());
    entry->aspects = ChooseAspects(object);
    MakeTracks(entry);
    // Drops an entry that would record nothing, such as one whose flags hold just 0x0040, which no
    // rule maps to an aspect. A do-not-record entry is kept without tracks, and its clock still
    // runs.
    if (!entry->tracks && Recording(entry))
    {
        allocator->CloseTag();
        MEM_Free(entry);
        return;
    }
    // Grows from 20 to 40, 80 and so on. The array holds pointers, so entries stay where they are
    // when it moves.
    if (recorder->entryCount == recorder->entryCapacity)
    {
        const int capacity = recorder->entryCapacity * 2;
        recorder->entries =
            static_cast<VCR_Entry**>(allocator->ReallocOrThrow(recorder->entries, sizeof(VCR_Entry*) * capacity));
        recorder->entryCapacity = capacity;
    }
    recorder->entries[recorder->entryCount++] = entry;
    allocator->CloseTag();
    // On-change aspects need a starting record, or there would be no state on the track until the
    // first change.
    WriteOnChangeRecords(entry, Now());
    if (entry->aspects & VCR_ASPECT_FATHER_LINK)
    {
        VCR_WriteFatherRecord(entry, Now());
    }
    // Makes the next recording step take a sample at once instead of waiting for the half second
    // to end, so the new object gets its first keys and snapshots.
    recorder->forceSample = 1;
}

void VCR_RemoveObject(VCR_Recorder* recorder, OBJ_GameObject* object)
{
    for (int i = 0; recorder && i < recorder->entryCount; ++i)
    {
        if (recorder->entries[i]->object == object)
        {
            FreeEntry(recorder->entries[i]);
            // The order of entries is not kept: an index held across this call may name another
            // entry or lie past the end.
            recorder->entries[i] = recorder->entries[--recorder->entryCount];
            return;
        }
    }
}

void VCR_ForgetObject(VCR_Recorder* recorder, const OBJ_GameObject* object)
{
    // The aspects whose records can name another object. Other tracks need no search.
    static constexpr std::uint32_t kNaming[] = {VCR_ASPECT_FATHER_LINK, VCR_ASPECT_FATHER_SAMPLE, VCR_ASPECT_AI};
    for (int i = 0; recorder && i < recorder->entryCount; ++i)
    {
        VCR_Entry* entry = recorder->entries[i];
        // The instance belongs to the entry's object, not to the removed one.
        const AI_Instance* instance = AI_InstanceOfObject(entry->object);
        for (const std::uint32_t aspect : kNaming)
        {
            EVE_Track* track;
            EVE_RunState* state;
            if (!Recording(entry) || !VCR_TrackOf(entry, aspect, &track, &state))
            {
                continue;
            }
            // Every slot of the ring: a rewind can uncover slots past the events in use.
            for (int e = 0; e < state->ringCapacity; ++e)
            {
                EVE_ForgetObject(EVE_GetRecord(&track->events[e]), instance, object);
            }
        }
    }
}

void VCR_ClearEntries(VCR_Recorder* recorder)
{
    recorder->state = VCR_STATE_IDLE;
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        FreeEntry(recorder->entries[i]);
    }
    recorder->entryCount = 0;
}

void VCR_MarkObject(VCR_Recorder* recorder, OBJ_GameObject* object)
{
    if (VCR_Entry* entry = VCR_FindEntry(recorder, object))
    {
        // Makes the next recording step write this object's keys even if its tenth of a second is
        // not over. That step clears the mark.
        entry->force = 1;
    }
}

// Records a new action of the object, dated back by the seconds in backDating: 0.25 puts the
// record 250000 microseconds before now. The recorder must not be null here, although the search
// would accept that.
void VCR_RecordActionChange(VCR_Recorder* recorder, OBJ_GameObject* object)
{
    VCR_Entry* entry = VCR_FindEntry(recorder, object);
    const auto backDating = static_cast<std::int64_t>(static_cast<double>(recorder->backDating) * 1e6);
    // Used up even when the object has no entry, so that it cannot shift the action of the next
    // object.
    recorder->backDating = 0.0f;
    if (!entry || !(entry->aspects & VCR_ASPECT_ACTION))
    {
        return;
    }
    VCR_WriteActionRecord(entry, Now() - backDating);
    entry->force = 1;
}

void VCR_RecordLayerActions(VCR_Recorder* recorder, OBJ_GameObject* object)
{
    VCR_Entry* entry = VCR_FindEntry(recorder, object);
    if (entry && (entry->aspects & VCR_ASPECT_LAYER_ACTIONS))
    {
        VCR_WriteLayerActionsRecord(entry, Now());
        entry->force = 1;
    }
}

void VCR_RecordFieldOfView(VCR_Recorder* recorder, OBJ_GameObject* object, std::uint32_t view)
{
    VCR_Entry* entry = VCR_FindEntry(recorder, object);
    if (!entry || !(entry->aspects & VCR_ASPECT_FIELD_OF_VIEW))
    {
        return;
    }
    const std::int64_t now = Now();
    // The time since the previous view goes with the append, so the stamp may be moved to now only
    // afterwards.
    EVE_Event* event = VCR_Append(entry, VCR_ASPECT_FIELD_OF_VIEW, now - entry->viewStamp, true, 1);
    EVE_CaptureFieldOfView(reinterpret_cast<EVE_FieldOfViewRecord*>(EVE_GetRecord(event)), view);
    entry->viewStamp = now;
    entry->force = 1;
}

void VCR_StartRecording(VCR_Recorder* recorder)
{
    // With nothing to record the recorder stays idle, and adding an object later does not start
    // it: this has to be called again.
    if (recorder->entryCount == 0)
    {
        recorder->state = VCR_STATE_IDLE;
        return;
    }
    recorder->state = VCR_STATE_RECORDING;
    const std::int64_t now = Now();
    recorder->sampleClock = now;
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        VCR_Entry* entry = recorder->entries[i];
        entry->sampleStamp = entry->actionStamp = entry->fatherStamp = entry->viewStamp = now;
        WriteOnChangeRecords(entry, now);
    }
}

void VCR_StopRecording(VCR_Recorder* recorder)
{
    // Must come first, while the stamps still tell how long the last events have lasted.
    VCR_CloseSample(recorder);
    recorder->stopTime = Now();
    recorder->state = VCR_STATE_IDLE;
}

void VCR_Pause(VCR_Recorder* recorder)
{
    if (recorder->entryCount == 0)
    {
        recorder->state = VCR_STATE_IDLE;
        return;
    }
    // Remembered so that VCR_Resume can take the pause out of the clocks. The open sample is not
    // closed.
    recorder->stopTime = Now();
    recorder->state = VCR_STATE_PAUSED;
}

void VCR_Resume(VCR_Recorder* recorder)
{
    if (recorder->entryCount == 0)
    {
        recorder->state = VCR_STATE_IDLE;
        return;
    }
    recorder->state = VCR_STATE_RECORDING;
    // Moves the clocks on by the length of the pause so that it does not count as recorded time.
    // Paused at 10 s and resumed at 13 s, a sample stamp of 9.95 s becomes 12.95 s, and 0.05 s
    // have passed as before.
    const std::int64_t shift = Now() - recorder->stopTime;
    recorder->sampleClock += shift;
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        VCR_Entry* entry = recorder->entries[i];
        entry->sampleStamp += shift;
        entry->actionStamp += shift;
        entry->fatherStamp += shift;
    }
}

// Throws away what was recorded and begins again with the same entries and tracks. The state is
// kept, except that a paused recorder goes back to recording.
void VCR_Restart(VCR_Recorder* recorder)
{
    if (recorder->entryCount == 0)
    {
        recorder->state = VCR_STATE_IDLE;
        return;
    }
    if (recorder->state == VCR_STATE_PAUSED)
    {
        VCR_Resume(recorder);
    }
    ClearRings(recorder);
    recorder->budget = 0;
    recorder->backDating = 0.0f;
    const std::int64_t now = Now();
    recorder->sampleClock = now;
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        VCR_Entry* entry = recorder->entries[i];
        entry->sampleStamp = 0;
        if (entry->object->extended->extendedFlags & kDoNotRecord)
        {
            continue;
        }
        if (entry->aspects & VCR_ASPECT_ACTION)
        {
            EVE_Track* track;
            EVE_RunState* state;
            VCR_TrackOf(entry, VCR_ASPECT_ACTION, &track, &state);
            // Goes through the whole ring and not just the events in use, because EmptyTracks
            // below resets the counts and leaves the records as they are.
            for (int e = 0; e < state->ringCapacity; ++e)
            {
                EVE_ResetAction(reinterpret_cast<EVE_ActionRecord*>(EVE_GetRecord(&track->events[e])));
            }
            entry->actionStamp = entry->layerActionsStamp = entry->sampleStamp = now;
        }
        // Must precede the first records, which would otherwise be emptied away with the old ones.
        EmptyTracks(entry);
        WriteOnChangeRecords(entry, now);
        entry->fatherStamp = now;
        if (entry->aspects & VCR_ASPECT_FATHER_LINK)
        {
            VCR_WriteFatherRecord(entry, now);
        }
    }
}

void VCR_CloseSample(VCR_Recorder* recorder)
{
    const std::int64_t now = Now();
    // Stored in milliseconds and before the loop, as CloseEntry reads it back. The index does not
    // advance, so if recording goes on, the next sample writes this slot again.
    recorder->sampleLengths[recorder->sampleIndex] = static_cast<std::int32_t>((now - recorder->sampleClock) / 1000);
    recorder->sampleScales[recorder->sampleIndex] = TIM_Clock.timeScale;
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        CloseEntry(recorder, recorder->entries[i], now);
    }
    recorder->sampleClock = now;
}

// Leaves nothing to rewind. With the budget at 0 and a sample forced, the next recording step adds
// no time if accumulate is set, and the budget grows from the step after it.
void VCR_ResetBudget(VCR_Recorder* recorder)
{
    recorder->budget = 0;
    recorder->forceSample = 1;
    recorder->sampleClock = Now() + 1000;
    ClearRings(recorder);
}

void VCR_ConsumeBudget(VCR_Recorder* recorder, std::int64_t microseconds)
{
    // Stops at 0: taking 3 seconds from a budget of 2 leaves none, not a debt.
    recorder->budget = std::max<std::int64_t>(0, recorder->budget - microseconds);
    if (recorder->state == VCR_STATE_RECORDING)
    {
        recorder->forceSample = 1;
        recorder->sampleClock = Now();
    }
}

void VCR_RequestRewindStop(VCR_Recorder* recorder)
{
    // Acts in the rewinding state alone, so a second request, or one made while the rewind is
    // already ending, changes nothing.
    if (recorder->state == VCR_STATE_REWINDING)
    {
        recorder->state = VCR_STATE_STOP_REQUESTED;
    }
}

bool VCR_IsRecording(const VCR_Recorder* recorder)
{
    return recorder && recorder->state == VCR_STATE_RECORDING;
}

bool VCR_IsPlayingBack(const VCR_Recorder* recorder)
{
    // Relies on the three playback states having neighbouring numbers. A new state must not be
    // numbered between them unless it plays back too.
    return recorder && recorder->state >= VCR_STATE_REWINDING && recorder->state <= VCR_STATE_ENDING;
}

bool VCR_IsPaused(const VCR_Recorder* recorder)
{
    return recorder && recorder->state == VCR_STATE_PAUSED;
}

// One frame of recording: first the rewind budget, then the recorder-wide sample, then for each
// entry its due records. Samples come every half second, keys every tenth, and either can be
// forced early.
void VCR_RecordStep(VCR_Recorder* recorder)
{
    const std::int64_t now = Now();
    const std::int64_t step = TIM_Clock.frameDelta;
    // The budget is how much time can be rewound, capped at 7 seconds. A forced sample on an empty
    // budget marks a fresh start, and that frame's time is not counted.
    if (recorder->accumulate && (recorder->budget != 0 || !recorder->forceSample))
    {
        recorder->budget = std::min(recorder->budget + step, VCR_MAX_BUDGET);
    }
    else
    {
        recorder->accumulate = 1;
    }
    bool sampled = false;
    std::int64_t length = 0;
    if (now >= recorder->sampleClock + VCR_SAMPLE_PERIOD || recorder->forceSample)
    {
        length = (now - recorder->sampleClock) / 1000;
        // The length and time scale of the ended sample share an index in two rings of 21 slots.
        // At the full half second these span 10.5 seconds, more than the budget allows to be
        // rewound.
        recorder->sampleLengths[recorder->sampleIndex] = static_cast<std::int32_t>(length);
        recorder->sampleScales[recorder->sampleIndex] = TIM_Clock.timeScale;
        recorder->sampleClock = now;
        recorder->forceSample = 0;
        recorder->sampleIndex = (recorder->sampleIndex + 1) % VCR_SAMPLE_SLOTS;
        sampled = true;
    }
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        VCR_Entry* entry = recorder->entries[i];
        // Runs for do-not-record entries as well, which is why it stands before the test.
        entry->clock += step;
        if (!Recording(entry))
        {
            continue;
        }
        // A recorder-wide sample makes the object due too, so that keys are written together with
        // the sample records below.
        bool due = now >= entry->sampleStamp + VCR_OBJECT_SAMPLE_PERIOD || entry->force || sampled;
        std::int64_t elapsed = 0;
        if (due)
        {
            // Taken before the stamp is overwritten. A stamp of 1.00 s at 1.10 s gives 100000
            // microseconds.
            elapsed = now - entry->sampleStamp;
            entry->sampleStamp = now;
        }
        if (due && (entry->aspects & VCR_ASPECT_LAYER_WEIGHTS))
        {
            EVE_Event* event = VCR_Append(entry, VCR_ASPECT_LAYER_WEIGHTS, elapsed, false, 1);
            EVE_CaptureLayerWeights(reinterpret_cast<EVE_LayerWeightsRecord*>(EVE_GetRecord(event)), entry->object);
        }
        // Changes are recorded when they happen. This repeats the layer actions once the last
        // stamp is more than 30 seconds old.
        if ((entry->aspects & VCR_ASPECT_LAYER_ACTIONS) && now - entry->layerActionsStamp > kLayerActionsPeriod)
        {
            VCR_WriteLayerActionsRecord(entry, now);
        }
        if (entry->aspects & VCR_ASPECT_FATHER_LINK)
        {
            EVE_Track* track;
            EVE_RunState* state;
            VCR_TrackOf(entry, VCR_ASPECT_FATHER_LINK, &track, &state);
            OBJ_GameObject* father = EVE_RecordedFather(entry->object);
            // The father is compared as the 32-bit word the record stores, with EVE_NO_OBJECT for
            // none, so gaining or losing a father counts as a change as well.
            const std::uint32_t word = father ? ADDR32_FromPtr(father) : EVE_NO_OBJECT;
            const auto* last = track->eventCount ? reinterpret_cast<const EVE_FatherRecord*>(
                                                       EVE_GetRecord(EVE_GetEvent(track, state, track->eventCount - 1)))
                                                 : nullptr;
            // An empty track counts as changed, which gives it a first record.
            const bool changed = !last || last->father != word;
            if (changed || now - entry->fatherStamp > kFatherPeriod)
            {
                VCR_WriteFatherRecord(entry, now);
                entry->force |= changed;
                // A new father record brings keys at the same moment. If the object was already
                // due, the stamp equals now, and working out the elapsed time again would give 0
                // and lose the real length.
                if (!due)
                {
                    due = true;
                    elapsed = now - entry->sampleStamp;
                    entry->sampleStamp = now;
                }
            }
        }
        if (due)
        {
            VCR_WriteKeys(entry, elapsed, 1);
        }
        // A mark lasts for one step, whether or not the object was due without it.
        entry->force = 0;
        if (sampled)
        {
            // Back to microseconds from whole milliseconds, so it agrees with the length stored in
            // the ring: 500400 microseconds are passed on as 500000.
            VCR_WriteSampleRecords(entry, length * 1000, now);
        }
    }
}
