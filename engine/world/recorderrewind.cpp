// The rewind: its start, the step of each frame that plays the entries back, and its end.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/airun.h"
#include "engine/base/engclock.h"
#include "engine/collision/colpass.h"
#include "engine/collision/reportindex.h"
#include "engine/sound/soundglue.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/passjournal.h"
#include "engine/world/recorder.h"
#include "engine/world/recorderappend.h"
#include "engine/world/sweptspheres.h"
#include "engine/world/transformkeys.h"
#include "engine/world/typedrecords.h"
#include "engine/world/voicemessages.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kEventRewind = 7;
constexpr std::uint32_t kDynamicsRebased = 0x800000;

// (step + 500) / 1000 * 1000, the conversion and the division truncating towards zero.
std::int64_t RoundToMilliseconds(double step)
{
    // A positive 16700 gives 17000, but -16700 gives -16000, because truncation pulls negative
    // values towards zero. VCR_RewindStep passes negated times, so the second case is the usual
    // one there.
    return static_cast<std::int64_t>(step + 500.0) / 1000 * 1000;
}

bool Recording(const VCR_Entry* entry)
{
    return !(entry->aspects & VCR_ASPECT_DO_NOT_RECORD);
}

// The step m is in track time and negative during a rewind; an aspect the entry has no track for
// is passed over.
void Play(VCR_Entry* entry, std::uint32_t aspect, float m)
{
    EVE_Track* track;
    EVE_RunState* state;
    if (VCR_TrackOf(entry, aspect, &track, &state))
    {
        EVE_PlayTrackStep(entry->object, entry->tracks->list, state, track, m);
    }
}

// The action group: the action record, or in the rewind's last frame the action copy of the AI record
// the entry reached, then the layer weights and the layer actions.
void PlayActionGroup(VCR_Recorder* recorder, VCR_Entry* entry, float m)
{
    // PlayEntry updates lastAI only after this group has played, so the record read here was
    // stored before the present step.
    const auto* ai = entry->lastAI ? reinterpret_cast<const EVE_AIRecord*>(EVE_GetRecord(entry->lastAI)) : nullptr;
    if (recorder->state == VCR_STATE_ENDING && (entry->aspects & VCR_ASPECT_AI) && ai)
    {
        EVE_ApplyActionRecord(&ai->action, entry->object, ai->actionAge);
    }
    else
    {
        Play(entry, VCR_ASPECT_ACTION, m);
    }
    Play(entry, VCR_ASPECT_LAYER_WEIGHTS, m);
    Play(entry, VCR_ASPECT_LAYER_ACTIONS, m);
}

void PlayEntry(VCR_Recorder* recorder, VCR_Entry* entry, float m)
{
    OBJ_GameObject* object = entry->object;
    PlayActionGroup(recorder, entry, m);
    // The switch is global and stays off only while the father link, field of view, transform and
    // time factor play. It has to be back on before the AI track and the aspects after it.
    EVE_HierarchySwitch = false;
    for (const std::uint32_t aspect : {VCR_ASPECT_FATHER_LINK, VCR_ASPECT_FIELD_OF_VIEW, VCR_ASPECT_POSITION,
                                       VCR_ASPECT_ROTATION, VCR_ASPECT_TIME_FACTOR})
    {
        Play(entry, aspect, m);
    }
    // The keys just played can have moved the main actor, so its local matrix is computed again
    // while the switch is still off.
    if (object == AI_GetMainActor() && OBJ_HasFather(object))
    {
        OBJ_ComputeLocalMatrix(object);
    }
    EVE_HierarchySwitch = true;
    EVE_Track* track;
    EVE_RunState* state;
    if (VCR_TrackOf(entry, VCR_ASPECT_AI, &track, &state))
    {
        EVE_PlayTrackStep(object, entry->tracks->list, state, track, m);
        // Keeps the event under the track's cursor after the step, for PlayActionGroup to use in
        // the rewind's last frame; null for an empty track.
        entry->lastAI = track->eventCount ? EVE_GetEvent(track, state, state->eventIndex) : nullptr;
    }
    for (const std::uint32_t aspect : {VCR_ASPECT_DYNAMICS, VCR_ASPECT_FATHER_SAMPLE, VCR_ASPECT_CURSORS,
                                       VCR_ASPECT_STRAND, VCR_ASPECT_POSE_ENTRIES})
    {
        Play(entry, aspect, m);
    }
}

// An object made at run time did not exist before its entry's clock ran out: it goes.
void RemoveGenerated(VCR_Recorder* recorder, VCR_Entry* entry)
{
    OBJ_GameObject* object = entry->object;
    if (object->world)
    {
        WOR_RemoveObject(object->world, object);
    }
    OBJ_GameObject_Remove(object, 0);
    // Removal drops the entry only for objects whose flags ask for recording.
    VCR_RemoveObject(recorder, object);
}

// A do-not-record entry's AI runs through the rewind; false when the run stopped all AI for the frame.
bool RunUnrecorded(VCR_Entry* entry)
{
    OBJ_GameObject* object = entry->object;
    AI_Instance* instance = object->extended ? object->extended->ai : nullptr;
    // An entry without AI, or whose object is not present or already removed, has nothing to run.
    // That is no reason to stop the replay, so the answer is still true.
    if (!instance || !(object->secondFlags & OBJ_SF_PRESENT) || (object->secondFlags & OBJ_SF_REMOVED))
    {
        return true;
    }
    AI_SetCurrentInstance(instance);
    // A result of 0 ends the replay loop, and this object then gets no rewind event from here.
    if (AI_RunInstance(instance) == 0)
    {
        return false;
    }
    AI_RaiseEvent(object, kEventRewind);
    return true;
}

// Runs in a second pass, once the replay loop is over, so a father has its new placement whichever
// of the two comes first in the list. Entries that do not record pass through here too.
void PlaceAfterReplay(VCR_Entry* entry)
{
    OBJ_GameObject* object = entry->object;
    // With the previous matrix equal to the present one, the zones see no movement across the
    // replayed step.
    if ((object->identityFlags & OBJ_ID_ZONE_SETS) && object->extended && object->extended->collision &&
        object->extended->collision->zones && object->extended->collision->zones->previous)
    {
        *object->extended->collision->zones->previous = *object->matrices;
    }
    if (!(entry->aspects & VCR_ASPECT_FATHER_LINK) && OBJ_HasFather(object))
    {
        OBJ_ComputeLocalMatrix(object);
    }
    if (object->secondFlags & OBJ_SF_PRESENT)
    {
        AI_RaiseEvent(object, kEventRewind);
    }
}
} // namespace

void VCR_StartRewind(VCR_Recorder* recorder)
{
    // A rewind needs at least one entry, a current sample whose length is not negative, and some
    // budget left; otherwise the state stays as it was.
    if (recorder->entryCount == 0 || recorder->sampleLengths[recorder->sampleIndex] < 0 || recorder->budget == 0)
    {
        return;
    }
    VCR_NotRewinding = 0;
    if (recorder->state == VCR_STATE_RECORDING)
    {
        // Done while the state still says recording, and before the current sample's index and
        // length are read below.
        VCR_CloseSample(recorder);
    }
    // VCR_EndRewind reads this to decide whether recording goes on afterwards.
    recorder->stateBeforeRewind = recorder->state;
    recorder->state = VCR_STATE_REWINDING;
    if (recorder->budget >= VCR_MAX_BUDGET)
    {
        // The sample's length in milliseconds divided by 60, as the game has it: a few microseconds only.
        const double length = recorder->sampleLengths[recorder->sampleIndex];
        // A length of 600 takes 500000 - 10 = 499990 off the full budget, so nearly half a second
        // goes.
        recorder->budget = static_cast<std::int64_t>(static_cast<double>(VCR_MAX_BUDGET) - (500000.0 - length / 60.0));
    }
    // Lengths are kept in milliseconds and the time left in microseconds: 500 becomes 500000. The
    // slot is then emptied, as its time now lives in sampleTimeLeft.
    recorder->sampleTimeLeft = std::int64_t{recorder->sampleLengths[recorder->sampleIndex]} * 1000;
    recorder->sampleLengths[recorder->sampleIndex] = 0;
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        VCR_Entry* entry = recorder->entries[i];
        if (Recording(entry))
        {
            EVE_SetAllTracksRunning(entry->tracks, 1);
            // The cursors start at the newest events, so that the first negative step runs back
            // from the present.
            EVE_SeekAllTracksToEnd(entry->tracks);
        }
    }
}

void VCR_RewindStep(VCR_Recorder* recorder)
{
    const double dt = static_cast<double>(TIM_Clock.frameDelta);
    const double speed = recorder->rewindSpeed;
    // The 1000 comes off after the rounding. A frame delta of 16667 at scale 1 and speed 1 rounds
    // to -16000 and steps -17000; a delta of 0 still steps back 1 ms.
    std::int64_t step = RoundToMilliseconds(-(dt * recorder->sampleScales[recorder->sampleIndex] * speed)) - 1000;
    recorder->sampleTimeLeft += step;
    const std::int64_t plain = RoundToMilliseconds(-(dt * speed));
    // The difference between the unscaled step and the scaled one. With a delta of 16667, speed 1
    // and scale 0.5, step is -8000, plain is -16000 and w is -9000. Clock and budget thus lose
    // 17000 in all while the tracks move by 8000; at scale 1 w is 0.
    const std::int64_t w = plain - step - 1000;
    recorder->sampleClock += w;
    recorder->budget += w;
    // Takes one realDelta more than the speed's share: at speed 2 a delta of 10000 takes off
    // 30000.
    TIM_Clock.realTime -= static_cast<std::int64_t>((speed + 1.0) * static_cast<double>(TIM_Clock.realDelta));
    TIM_Clock.realTimeSeconds = static_cast<float>(TIM_Clock.realTime) * 1e-6f;
    if (recorder->sampleTimeLeft <= 0)
    {
        const int index = recorder->sampleIndex;
        // Adding the slot count before the modulo keeps the index from going negative: slot 0 is
        // followed by the last slot.
        recorder->sampleIndex = (index + VCR_SAMPLE_SLOTS - 1) % VCR_SAMPLE_SLOTS;
        // A requested stop waits until the sample's start is reached, so a rewind ends on a sample
        // boundary.
        if (recorder->state == VCR_STATE_STOP_REQUESTED || recorder->budget <= 0)
        {
            // The time left is zero or negative here, and taking it off shortens the step by the
            // overshoot. A step of -17000 that leaves -5000 becomes -12000 and lands on the
            // sample's start.
            step -= recorder->sampleTimeLeft;
            recorder->sampleIndex = index;
            recorder->sampleTimeLeft = 0;
            recorder->state = VCR_STATE_ENDING;
        }
        else
        {
            // The overshoot carries over into the older sample: -5000 with a length of 500 leaves
            // 495000.
            recorder->sampleTimeLeft += std::int64_t{recorder->sampleLengths[recorder->sampleIndex]} * 1000;
            recorder->sampleLengths[recorder->sampleIndex] = 0;
        }
    }
    recorder->rewindStep = step;
    recorder->sampleClock += step;
    // Trimming can bring the step down to 0, and then there is nothing to replay.
    if (step < 0)
    {
        VCR_ReplayEntries(recorder, static_cast<float>(static_cast<double>(step) * 1e-6));
    }
    // The ending state is set before the replay and acted on after it, so PlayActionGroup can tell
    // the last frame from the others.
    if (recorder->state == VCR_STATE_ENDING)
    {
        VCR_EndRewind(recorder);
    }
}

void VCR_ReplayEntries(VCR_Recorder* recorder, float seconds)
{
    // Rounding recovers the whole microseconds that the trip through float may have missed; plain
    // truncation could turn -17000 into -16999.
    const auto micro = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
    recorder->budget = std::max<std::int64_t>(0, recorder->budget + micro);
    if (WOR_CurrentWorld)
    {
        WOR_CurrentWorld->reportCount = 0;
        COL_ReportsRewritten(0);
    }
    EVE_Context saved;
    EVE_SaveContext(&saved);
    for (int i = 0; i < recorder->entryCount;)
    {
        VCR_Entry* entry = recorder->entries[i];
        if (!Recording(entry))
        {
            if (!RunUnrecorded(entry))
            {
                // Leaving by break still lets the context be restored and the placement pass run
                // for the entries.
                break;
            }
            ++i;
            continue;
        }
        float m;
        // With micro at -17000, a clock of 50000 drops to 33000 and the entry plays the full step.
        // A clock of 5000 plays only those 5000 and stops at 0. From then on a generated object is
        // removed and any other stays where it is.
        if (entry->clock >= -micro)
        {
            entry->clock += micro;
            m = seconds * recorder->timeUnit;
        }
        else if (entry->clock > 0)
        {
            m = -static_cast<float>(static_cast<double>(entry->clock) * recorder->timeUnit * 1e-6);
            entry->clock = 0;
        }
        else
        {
            if (entry->object->identityFlags & OBJ_ID_GENERATED)
            {
                // The last entry moves into this slot: it is played next, at the same index.
                RemoveGenerated(recorder, entry);
                continue;
            }
            ++i;
            continue;
        }
        PlayEntry(recorder, entry, m);
        ++i;
    }
    EVE_RestoreContext(&saved);
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        PlaceAfterReplay(recorder->entries[i]);
    }
}

void VCR_EndRewind(VCR_Recorder* recorder)
{
    // Replay can remove generated objects, so the list may have become empty by now.
    if (recorder->entryCount == 0)
    {
        recorder->state = VCR_STATE_IDLE;
        VCR_NotRewinding = 1;
        return;
    }
    // The game time must be wound back first, because VCR_RestoreAfterRewind takes it as its
    // present moment.
    TIM_Clock.gameTime = recorder->sampleClock;
    TIM_Clock.gameTimeSeconds = static_cast<float>(TIM_Clock.gameTime) * 1e-6f;
    VCR_RestoreAfterRewind(recorder);
    // Recording resumes if the recorder was not idle before the rewind, or if the game time is now
    // at or before the stop time.
    if (recorder->stateBeforeRewind != VCR_STATE_IDLE || TIM_Clock.gameTime <= recorder->stopTime)
    {
        recorder->state = VCR_STATE_RECORDING;
        if (recorder->budget == 0)
        {
            recorder->accumulate = 0;
        }
    }
    else
    {
        recorder->state = VCR_STATE_IDLE;
    }
    VCR_NotRewinding = 1;
}

void VCR_RestoreAfterRewind(VCR_Recorder* recorder)
{
    const std::int64_t now = TIM_Clock.gameTime;
    for (int i = 0; i < recorder->entryCount; ++i)
    {
        VCR_Entry* entry = recorder->entries[i];
        OBJ_GameObject* object = entry->object;
        if (Recording(entry))
        {
            EVE_TrackList* list = entry->tracks->list;
            for (int t = 0; t < list->trackCount; ++t)
            {
                // Events past the cursor belong to a future that no longer happened, so they are
                // cut: a cursor at 4 leaves 5 events. An empty track is skipped, as it would
                // otherwise gain one.
                if (list->tracks[t].eventCount)
                {
                    list->tracks[t].eventCount = static_cast<std::uint16_t>(entry->tracks->runStates[t].eventIndex + 1);
                }
            }
            // Finds when the event under the cursor began, so that the next append measures its
            // length correctly. Track time divided by timeUnit is seconds: a time of 50 at 100
            // units a second puts the stamp 500000 µs before now. Without a track the stamp is
            // now.
            const auto back = [&](std::uint32_t aspect)
            {
                EVE_Track* track;
                EVE_RunState* state;
                if (!VCR_TrackOf(entry, aspect, &track, &state))
                {
                    return now;
                }
                return now - static_cast<std::int64_t>(static_cast<double>(state->time) / recorder->timeUnit * 1e6);
            };
            entry->actionStamp = back(VCR_ASPECT_ACTION);
            entry->layerActionsStamp = back(VCR_ASPECT_LAYER_ACTIONS);
            entry->fatherStamp = back(VCR_ASPECT_FATHER_LINK);
            entry->viewStamp = back(VCR_ASPECT_FIELD_OF_VIEW);
            entry->sampleStamp = back(VCR_ASPECT_LAYER_WEIGHTS);
        }
        if (object->identityFlags & OBJ_ID_REFERENCE_MATRIX)
        {
            ANI_RebaseReference(object, 3);
        }
        if ((object->identityFlags & OBJ_ID_DYNAMIC) && object->base && object->base->dynamics)
        {
            object->base->dynamics->flags |= kDynamicsRebased;
        }
        if ((object->identityFlags & OBJ_ID_ZONE_SET_A) && object->extended && object->extended->collision &&
            object->extended->collision->zones && object->extended->collision->zones->previous)
        {
            *object->extended->collision->zones->previous = *object->matrices;
        }
        if (Recording(entry))
        {
            // Has to follow the code above, which still reads the cursors for the event counts and
            // the stamps.
            EVE_ResetAllTracks(entry->tracks);
        }
    }
    if (WOR_CurrentWorld)
    {
        ENG_Journal_Note("COL_WorldPass");
        // The world passes wait until every entry has been restored, so they work on the final
        // placements.
        COL_WorldPass(WOR_CurrentWorld);
        ENG_Journal_Note("SWEEP_WorldPass");
        SWEEP_WorldPass(WOR_CurrentWorld);
    }
    if (SNDG_IsSoundActive())
    {
        ENG_Journal_Note("SNDG_StopPlaysAfterRewind");
        SNDG_StopPlaysAfterRewind();
        ENG_Journal_Note("SNDG_ResumeAll");
        SNDG_ResumeAll();
        if (VoiceMessageManager* voices = SNDG_GetVoiceMessages())
        {
            voices->WindBack(now);
        }
    }
}
