// The player: the cursor's advance through a track, the set update, the world pass and the AI calls.
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/base/engclock.h"
#include "engine/world/animation.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventstep.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/recorder.h"
#include "engine/world/transformkeys.h"
#include "engine/world/typedrecords.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kTiny = 1e-6f;
// The recorder's tracks are played back in steps of whole milliseconds that float sums cannot hold
// exactly: a cursor within this of an event's start has reached it (6 µs of recorded time).
constexpr float kReplayTiny = 1e-4f;
constexpr std::uint32_t kSecondHiddenMask = OBJ_SF_HIDDEN | OBJ_SF_NOT_SHOWN;
constexpr std::uint32_t kDynamicsRebased = 0x800000;
constexpr std::uint16_t kExtendedFaded = 0x04;
constexpr std::uint16_t kTypedNoMark = 4;

// The jump events that restarted the set being updated: each restarts it at most once per update, or a
// jump whose target lies less than a frame before it would be reached again without end.
struct JumpLog
{
    // A further jump, after 32 different ones in one update, ends the update as a repeated one
    // does.
    static constexpr int kSize = 32;
    const EVE_Event* events[kSize];
    int count;
    bool ended; // a jump came round again: the update ends for this frame
};
// Points at the log on the stack of the innermost EVE_UpdateTrackSet and is null outside one.
// Updates can nest through AI calls, so each puts back the pointer it found.
JumpLog* g_jumps = nullptr;

bool PlayingBack()
{
    return ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder);
}

bool IsKey(const EVE_Event* event)
{
    return (event->flags & EVE_EF_KIND) == EVE_KIND_KEY;
}

float Seconds(const EVE_Event* event)
{
    // Durations are stored in sixtieths of a second: 90 gives 1.5.
    return event->duration / 60.0f;
}

// The object an AI call acts on: the target, or the bone of that index.
OBJ_GameObject* BoneOf(OBJ_GameObject* target, std::uint16_t boneIndex)
{
    if (boneIndex == EVE_BONE_TARGET)
    {
        return target;
    }
    // A bone can be looked up only in an animated target that has its animation data; otherwise
    // the result is null and the AI call is skipped.
    if (!target || !(target->identityFlags & OBJ_ID_ANIMATED) || !target->base || !target->base->animation)
    {
        return nullptr;
    }
    return ANI_GetChannel(target->base->animation->channelList, boneIndex);
}

// Reference capture: the target's current matrix (its global one when attached) becomes its reference.
void CaptureReference(EVE_Context* context, OBJ_GameObject* target)
{
    const MATH_Matrix* current = target->matrices;
    if (context->referenceMatrix)
    {
        *context->referenceMatrix = *current;
        return;
    }
    const MATH_Matrix copy = *current;
    OBJ_SetReferenceMatrix(target, &copy);
    // Fetched after the set, which may have moved the matrices to a new block. Keeping it in the
    // context lets a later capture in the same step write directly.
    context->referenceMatrix = OBJ_GetReferenceMatrix(target);
}

// Returns true when the jump may restart the set; logs it.
bool LogJump(const EVE_Event* event)
{
    // Without a set update there is no log, and the jump is let through.
    if (!g_jumps)
    {
        return true;
    }
    for (int i = 0; i < g_jumps->count; ++i)
    {
        if (g_jumps->events[i] == event)
        {
            g_jumps->ended = true;
            return false;
        }
    }
    if (g_jumps->count == JumpLog::kSize)
    {
        g_jumps->ended = true;
        return false;
    }
    g_jumps->events[g_jumps->count++] = event;
    return true;
}
} // namespace

float EVE_EventStepTime = 0.0f;

// Runs the event's nodes as a call of its own: it saves the interpreter's state, runs them on
// stack slots above the caller's, takes at most one integer as the result and puts the state back.
// The track and target come from the context, so they must be set before the call.
int Event_CallAI(EVE_Event* event)
{
    EVE_Context* context = EVE_GetContext();
    const EVE_Track* track = context->track;
    // A skipped call returns 0, just like one whose result is 0, so an event with EVE_EF_WAIT_ZERO
    // goes on waiting while its call is skipped.
    if (!track || (context->aiRestricted && !(track->flags & EVE_TF_AI_UNRESTRICTED)) || !event->data)
    {
        return 0;
    }
    OBJ_GameObject* object = BoneOf(context->target, track->boneIndex);
    // Refused when the stack has no slots left above the 4 that are set aside below.
    if (!object || AI_StackOffset + 4 >= AI_kStackSlots)
    {
        return 0;
    }
    const std::uint32_t offset = AI_StackOffset;
    const std::uint32_t count = AI_StackCount;
    AI_Instance* const curInstance = AI_CurInstance;
    AI_Instance* const callInstance = AI_CallInstance;
    OBJ_GameObject* const curObject = AI_CurObject;
    OBJ_GameObject* const callObject = AI_CallObject;
    AI_Function* const curFunction = AI_CurFunction;
    std::uint32_t* const eventValue = AI_PlayingEventValue;

    // Above the caller's values: an AI call may come from a native in the middle of an expression.
    AI_StackOffset += 4;
    // The nodes run without a current instance or function; they have just the object to act on.
    AI_CurInstance = nullptr;
    AI_CurFunction = nullptr;
    AI_CurObject = AI_CallObject = object;
    AI_PlayingEventValue =
        context->runState ? reinterpret_cast<std::uint32_t*>(&context->runState->ringCapacity) : nullptr;
    // Steps over the 4-byte size that the loader stores in front of the nodes.
    AI_RunNodes(reinterpret_cast<AI_Node*>(ADDR32_ToPtrAs<std::uint8_t>(event->data) + 4));
    // Takes a value only if the nodes left more on the stack than they found; otherwise it would
    // pop one that belongs to the caller.
    const int result = AI_StackCount > count ? AI_Stack_TakeInt() : 0;

    AI_PlayingEventValue = eventValue;
    AI_StackOffset = offset;
    // Restoring the count as well as the offset drops any further values that the nodes left
    // behind.
    AI_StackCount = count;
    AI_CurInstance = curInstance;
    AI_CallInstance = callInstance;
    AI_CurObject = curObject;
    AI_CallObject = callObject;
    AI_CurFunction = curFunction;
    return result;
}

// Spends the frame time along one track. r is the time still to spend: each turn uses up what fits
// in the current event, applies that event and moves on to its neighbour, forwards or backwards by
// the sign of dt. It returns 1 only when the key track of an animated owner finishes a lap;
// leftover then holds the time beyond the lap's end, for the caller to use.
int EventTrack_Advance(EVE_Track* track, EVE_RunState* state, int main, float* leftover)
{
    EVE_Context* context = EVE_GetContext();
    const float dt = context->frameTime;
    float r = dt;
    if (track->eventCount == 0)
    {
        return 0;
    }
    const int last = track->eventCount - 1;
    const bool loops = track->flags & EVE_TF_LOOP;
    OBJ_GameObject* const target = context->target;
    // Laps are reported only when the track moves the animated owner itself and the call comes
    // from a set update, not from EVE_PlayTrackStep.
    const bool animated = target && target == context->owner && (target->identityFlags & OBJ_ID_ANIMATED) && main;
    // A finished lap leaves the cursor parked at the end of the last event (see the return of 1
    // below). The next forward step starts the new lap here.
    if (main && dt > 0.0f && state->eventIndex == last && loops &&
        state->time >= Seconds(EVE_GetEvent(track, state, last)))
    {
        state->flags &= ~EVE_RF_DONE;
        state->eventIndex = 0;
        state->time = 0.0f;
    }
    // Moves since time was last consumed: a whole lap that consumed nothing ends the step, so tracks
    // of zero-length events cannot loop for ever.
    int idle = 0;
    const auto moved = [&](float before)
    {
        idle = (r == before) ? idle + 1 : 0;
        return idle > last;
    };
    for (;;)
    {
        EVE_Event* event = EVE_GetEvent(track, state, state->eventIndex);
        const float d = Seconds(event);
        context->event = event;
        // The part of the step already spent when this event's turn begins.
        context->timeConsumed = dt - r;
        const float before = r;

        // Forwards, with time 0.4 in an event of 0.5 and r = 0.25, the event takes 0.1 and r
        // becomes 0.15. Backwards, with time 0.04 and r = -0.1, the cursor stops at 0 and r
        // becomes -0.06. Otherwise the step ends inside the event and r is 0.
        const float t = state->time + r;
        if (t > d)
        {
            r -= d - state->time;
            state->time = d;
        }
        else if (t < 0.0f)
        {
            r += state->time;
            state->time = 0.0f;
            // A rounding remainder counts as arrival at the event's start; otherwise it would
            // carry the cursor back into the event before.
            if (std::fabs(r) < (PlayingBack() ? kReplayTiny : kTiny))
            {
                r = 0.0f;
            }
        }
        else
        {
            state->time = t;
            r = 0.0f;
        }

        // EVE_RF_DONE is still clear on the first turn in an event, so the reference is captured
        // on entry and not again on each frame spent there.
        if ((event->flags & EVE_EF_CAPTURE) && !(state->flags & EVE_RF_DONE) && context->list &&
            !(context->list->flags & EVE_LF_NO_CAPTURE) && dt >= 0.0f && context->captureEnabled && target)
        {
            CaptureReference(context, target);
        }

        // EVE_RF_DONE is cleared when the cursor moves to a neighbouring event or wraps, so a
        // once-only event applies again when the track next comes to it.
        const bool repeatBlocked = (event->flags & EVE_EF_ONCE) && (state->flags & EVE_RF_DONE);
        // The index test keeps the shift below 64; tracks with a higher bone index cannot be
        // suppressed.
        const bool suppressed = track->boneIndex < 64 && (context->suppressedBones >> track->boneIndex & 1);
        if (!repeatBlocked && !suppressed)
        {
            switch (event->flags & EVE_EF_KIND)
            {
            case EVE_KIND_AI:
                // AI calls are left out while the recorder plays back.
                if (!PlayingBack())
                {
                    // The time spent in this event during this turn, negative when running
                    // backwards; it must be set before the call that reads it.
                    EVE_EventStepTime = before - r;
                    const int result = Event_CallAI(event);
                    const bool waitNonZero = event->flags & EVE_EF_WAIT_NONZERO;
                    const bool waitZero = !waitNonZero && (event->flags & EVE_EF_WAIT_ZERO);
                    if ((waitNonZero && result != 0) || (waitZero && result == 0))
                    {
                        // The event holds the track: its clock goes back to 0 and the rest of the
                        // step is dropped. Returning before EVE_RF_DONE is set lets the call run
                        // again on the next update, even for a once-only event.
                        state->time = 0.0f;
                        if (leftover)
                        {
                            *leftover = 0.0f;
                        }
                        return 0;
                    }
                }
                break;
            case EVE_KIND_KEY:
                // A key that is crossed in the middle of a step is not applied, as the step ends
                // further on. The last event is applied even with time left over, since the track
                // may stop there.
                if (r == 0.0f || state->eventIndex == last)
                {
                    EVE_ApplyTransformKey(event);
                }
                break;
            case EVE_KIND_SNAPSHOT:
                EVE_RestoreRunStates(event);
                break;
            case EVE_KIND_GOTO:
            {
                const int to = EVE_FindTaggedEvent(track, event->flags & EVE_EF_TAG, nullptr);
                if (to >= 0)
                {
                    // The target event starts with the time that is left. A goto spends none
                    // itself, so it needs the idle count: two zero-length events sending the
                    // cursor to and fro would otherwise never end.
                    state->eventIndex = static_cast<std::uint16_t>(to);
                    state->time = 0.0f;
                    if (moved(before))
                    {
                        goto end;
                    }
                    continue;
                }
                break;
            }
            case EVE_KIND_JUMP:
            {
                float offset = 0.0f;
                if (EVE_FindTaggedEvent(track, event->flags & EVE_EF_TAG, &offset) >= 0)
                {
                    // The jump moves every track of the set to the tagged event's time and asks
                    // EVE_UpdateTrackSet to start over. If the log refuses it, the cursors stay
                    // where they are; in both cases this track's step ends here.
                    if (LogJump(event))
                    {
                        EVE_JumpAllTracks(offset);
                        context->restart = 1;
                    }
                    if (leftover)
                    {
                        *leftover = r;
                    }
                    return 0;
                }
                break;
            }
            case EVE_KIND_TYPED:
                EVE_ApplyTypedEvent(event);
                break;
            default:
                break;
            }
        }
        // Typed events of this data type are never marked as done here, so they apply on every
        // turn, even when flagged once-only.
        if ((event->flags & EVE_EF_KIND) != EVE_KIND_TYPED || EVE_GetEventDataType(event) != kTypedNoMark)
        {
            state->flags |= EVE_RF_DONE;
        }
        // During playback a once-only event on which the step comes to rest loses its mark, so the
        // next step applies it again.
        if (PlayingBack() && (event->flags & EVE_EF_ONCE) && std::fabs(r) < kTiny)
        {
            state->flags &= ~EVE_RF_DONE;
        }
        // With dt = 0 the current event is applied once and the cursor does not move.
        if (r == 0.0f || dt == 0.0f)
        {
            break;
        }
        if (dt < 0.0f)
        {
            if (state->eventIndex > 0)
            {
                state->flags &= ~EVE_RF_DONE;
                --state->eventIndex;
                // Running backwards, the event before is entered at its end.
                state->time = Seconds(EVE_GetEvent(track, state, state->eventIndex));
            }
            else
            {
                if (!loops)
                {
                    break;
                }
                state->flags &= ~EVE_RF_DONE;
                state->eventIndex = static_cast<std::uint16_t>(last);
                state->time = Seconds(EVE_GetEvent(track, state, last));
                // Backwards past the start of a looping key track: the cursor already stands at
                // the end of the last event when the lap is reported.
                if (animated && IsKey(EVE_GetEvent(track, state, last)))
                {
                    if (leftover)
                    {
                        *leftover = r;
                    }
                    return 1;
                }
            }
        }
        else if (state->eventIndex == last)
        {
            // Hold is tested before loop, so it wins when both are set. Clearing EVE_RF_RUNNING
            // makes later set updates pass over the track.
            if (track->flags & EVE_TF_HOLD)
            {
                state->time = d;
                state->flags &= ~EVE_RF_RUNNING;
                break;
            }
            // Without hold or loop the track stays at the end of its last event and keeps running,
            // so that event is visited again on each update.
            if (!loops)
            {
                break;
            }
            state->flags &= ~EVE_RF_DONE;
            state->eventIndex = 0;
            state->time = 0.0f;
            // Undoes the wrap and parks the cursor at the end of the lap, so the caller can deal
            // with the finished lap before the first key of the next one is applied.
            if (animated && IsKey(event))
            {
                state->eventIndex = static_cast<std::uint16_t>(last);
                state->time = d;
                if (leftover)
                {
                    *leftover = r;
                }
                return 1;
            }
        }
        else
        {
            state->flags &= ~EVE_RF_DONE;
            ++state->eventIndex;
            state->time = 0.0f;
        }
        // With three events, the third move in a row that spends no time ends the step.
        if (moved(before))
        {
            break;
        }
    }
end:
    if (leftover)
    {
        *leftover = r;
    }
    return 0;
}

// Advances every running track of a set by the frame time and returns 1 when track 0 finishes a
// lap. The context is shared, and an event's AI call may update another set in the middle of this
// one, so the fields that the outer update still needs are saved first and put back at the end.
int EVE_UpdateTrackSet(EVE_TrackSet* set, float* leftover)
{
    if (!set || !set->list || !set->runStates)
    {
        return 0;
    }
    EVE_Context* context = EVE_GetContext();
    OBJ_GameObject* const savedTarget = context->target;
    EVE_Track* const savedTrack = context->track;
    EVE_RunState* const savedState = context->runState;
    EVE_TrackSet* const savedSet = context->set;
    EVE_TrackList* const savedList = context->list;
    const float frameTime = context->frameTime;
    JumpLog* const savedJumps = g_jumps;
    JumpLog jumps{};
    g_jumps = &jumps;

    OBJ_GameObject* owner = context->owner;
    const float factor = owner && owner->extended ? owner->extended->timeFactor : 1.0f;
    // The owner's time factor scales the step: a frame of 0.02 s at factor 0.5 advances the tracks
    // by 0.01 s.
    context->frameTime = frameTime * factor;
    context->set = set;
    context->list = set->list;

    EVE_TrackList* list = set->list;
    int result = 0;
    float trackZeroLeftover = 0.0f;
    // The index is signed because a restart sets it to -1, which the increment turns into track 0.
    for (int i = 0; i < list->trackCount && !jumps.ended; ++i)
    {
        EVE_Track* track = &list->tracks[i];
        EVE_RunState* state = &set->runStates[i];
        // Outside the world pass, key tracks from index 2 on are skipped for an animated owner
        // that is hidden or not filed, unless its restart mark is set. The first event alone
        // decides whether a track counts as a key track.
        if (!context->worldPass && i >= 2 && track->eventCount && IsKey(&track->events[0]) && owner &&
            ((owner->secondFlags & kSecondHiddenMask) || !(owner->secondFlags & OBJ_SF_FILED)) &&
            (owner->identityFlags & OBJ_ID_ANIMATED) && owner->base && owner->base->animation &&
            owner->base->animation->restartMark == 0)
        {
            owner->base->animation->passFlags &= ~0x01;
            continue;
        }
        if (!(state->flags & EVE_RF_RUNNING) || (state->flags & EVE_RF_SUSPENDED))
        {
            continue;
        }
        // A track without a target of its own acts on the owner.
        OBJ_GameObject* target = track->target ? track->target : owner;
        context->track = track;
        context->runState = state;
        context->target = target;
        context->referenceMatrix = target ? OBJ_GetReferenceMatrix(target) : nullptr;
        context->restart = 0;
        float trackLeftover = 0.0f;
        // Only track 0 decides the set's result and leftover; laps finished by other tracks are
        // ignored.
        if (EventTrack_Advance(track, state, 1, &trackLeftover) == 1 && i == 0)
        {
            trackZeroLeftover = trackLeftover;
            result = 1;
        }
        // This follows every track stepped in the world pass, whether or not an event changed the
        // target's matrix.
        if (context->worldPass && target)
        {
            if (target->identityFlags & OBJ_ID_REFERENCE_MATRIX)
            {
                ANI_RebaseReference(target, 3);
            }
            if ((target->identityFlags & OBJ_ID_DYNAMIC) && target->base && target->base->dynamics)
            {
                target->base->dynamics->flags |= kDynamicsRebased;
            }
        }
        // A jump has moved all cursors, including those of tracks already stepped in this update,
        // so the set is gone through again from track 0.
        if (context->restart)
        {
            context->restart = 0;
            i = -1;
        }
    }

    g_jumps = savedJumps;
    context->frameTime = frameTime;
    context->target = savedTarget;
    context->track = savedTrack;
    context->runState = savedState;
    context->set = savedSet;
    context->list = savedList;
    // Turned back from the owner's time into frame time: 0.004 s left at factor 0.5 is returned as
    // 0.008 s. A factor of 0 gives 0 and avoids the division.
    if (leftover)
    {
        *leftover = factor != 0.0f ? trackZeroLeftover / factor : 0.0f;
    }
    return result;
}

// Steps the track set of each object in the world's event-track table. worldPass stays set
// throughout, which turns off the skipping of hidden owners' key tracks and turns on the marking
// of moved targets in EVE_UpdateTrackSet.
void EVE_UpdateWorldTracks(WOR_World* world)
{
    EVE_Context* context = EVE_GetContext();
    context->worldPass = 1;
    WOR_Table_ForEach(&world->eventTracks,
                      [&](OBJ_GameObject* object)
                      {
                          OBJ_ExtendedData* extended = object->extended;
                          // Passes over objects that are not present, already removed or without
                          // tracks, and those of the fading kind that have faded out completely.
                          if (!(object->secondFlags & OBJ_SF_PRESENT) || (object->secondFlags & OBJ_SF_REMOVED) ||
                              !extended || !extended->eventTracks ||
                              ((extended->extendedFlags & kExtendedFaded) && object->fadeLevel == 0))
                          {
                              return;
                          }
                          context->owner = object;
                          context->set = extended->eventTracks;
                          context->list = extended->eventTracks->list;
                          context->referenceMatrix = OBJ_GetReferenceMatrix(object);
                          context->frameTime = TIM_Clock.frameTime;
                          EVE_UpdateTrackSet(extended->eventTracks, nullptr);
                      });
    // With a null track Event_CallAI returns at once, so nothing runs on a stale track after the
    // pass.
    context->track = nullptr;
    context->target = nullptr;
    context->worldPass = 0;
}

// Steps a single track by dt outside a set update. It passes 0 for main, so looping tracks run on
// across the lap's end without reporting it. The owner, list, target and run state stay in the
// context afterwards; the frame time is put back and the track cleared.
int EVE_PlayTrackStep(OBJ_GameObject* owner, EVE_TrackList* list, EVE_RunState* state, EVE_Track* track, float dt)
{
    if (!owner)
    {
        return 0;
    }
    EVE_Context* context = EVE_GetContext();
    const float frameTime = context->frameTime;
    context->owner = owner;
    context->list = list;
    context->track = track;
    context->runState = state;
    context->target = track->target ? track->target : owner;
    context->referenceMatrix = OBJ_GetReferenceMatrix(context->target);
    context->frameTime = dt;
    context->singleStep = 1;
    const int result = EventTrack_Advance(track, state, 0, nullptr);
    context->frameTime = frameTime;
    context->singleStep = 0;
    context->track = nullptr;
    return result;
}

// Moves every cursor of the current set to the same time from the start of its track, so that the
// tracks stay in step after a jump.
void EVE_JumpAllTracks(float time)
{
    EVE_Context* context = EVE_GetContext();
    EVE_TrackSet* set = context->set;
    EVE_TrackList* list = context->list;
    // The context's set and list must belong together: EVE_PlayTrackStep sets the list but not the
    // set, and run states of another list would not match these tracks.
    if (!set || !list || set->list != list || !set->runStates)
    {
        return;
    }
    for (std::uint16_t i = 0; i < list->trackCount; ++i)
    {
        float t = time;
        // t goes in as the time on the track and is used afterwards as the time within the event
        // found. A track with no event at that time keeps its position.
        const int at = EVE_FindEventAtTime(&list->tracks[i], &t);
        if (at >= 0)
        {
            EVE_RunState& state = set->runStates[i];
            // Cleared so that the event jumped to applies even if it is once-only.
            state.flags &= ~EVE_RF_DONE;
            state.eventIndex = static_cast<std::uint16_t>(at);
            state.time = t;
        }
    }
}

// Stores the matrix as the object's reference. An object without one first gets a block with room
// for one matrix more, so any pointer into its old matrices is invalid after the call.
void OBJ_SetReferenceMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix)
{
    // The source may lie in the block that is about to move.
    const MATH_Matrix value = *matrix;
    if (!(object->identityFlags & OBJ_ID_REFERENCE_MATRIX))
    {
        // Borrowed matrices belong to another object's block, which cannot grow here.
        if (object->identityFlags & OBJ_ID_BORROWED_MATRICES)
        {
            return;
        }
        // Counted before the reference flag is set, so this is the number of matrices that the old
        // block holds.
        const int count = OBJ_MatrixCount(object->identityFlags);
        auto* block = static_cast<MATH_Matrix*>(
            MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Matrix) * static_cast<std::size_t>(count + 1)));
        std::memcpy(block, object->matrices, sizeof(MATH_Matrix) * static_cast<std::size_t>(count));
        MATH_Matrix* old = object->matrices;
        object->matrices = block;
        // The dynamics keep a pointer into the current matrix.
        if (object->base && object->base->dynamics && object->base->dynamics->position)
        {
            const auto* at = reinterpret_cast<std::uint8_t*>(object->base->dynamics->position);
            const auto* from = reinterpret_cast<std::uint8_t*>(old);
            // The pointer is moved only if it lies in the old block, keeping its byte offset: 48
            // bytes into the old block becomes 48 bytes into the new one. A position kept
            // elsewhere is left alone.
            if (at >= from && at < from + sizeof(MATH_Matrix) * static_cast<std::size_t>(count))
            {
                object->base->dynamics->position =
                    reinterpret_cast<MATH_Vector*>(reinterpret_cast<std::uint8_t*>(block) + (at - from));
            }
        }
        // Freed only after the copy and the pointer's move, both of which need the old address.
        MEM_Free(old);
        // Set once the larger block is in place, and before the matrix is looked up for the store
        // below.
        object->identityFlags |= OBJ_ID_REFERENCE_MATRIX;
    }
    *OBJ_GetReferenceMatrix(object) = value;
}
