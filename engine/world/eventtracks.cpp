/*
 * Manages playback state for tracks of timed events that game objects carry. A track list holds
 * the events and is shared through a use count, while a track set pairs one list with its own run
 * state per track: current event index, seconds into that event, and flags. Attaching a set sizes
 * its run states, resolves the list's references once, then rewinds the tracks; the play, suspend
 * and seek calls change only run states. Event durations are stored in sixtieths of a second and
 * divided by 60 wherever seconds are needed.
 */
#include "engine/world/eventtracks.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aitypes.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cmath>
#include <cstring>

namespace
{
EVE_Context g_context{.captureEnabled = 1};

// A size of zero still yields a one-byte block, so an empty list or empty run-state array gets a
// real pointer.
void* AllocZeroed(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size ? size : 1);
    std::memset(block, 0, size ? size : 1);
    return block;
}

constexpr std::int32_t kQuitUses = 1000000;

// The size of a track's block: the key buffer, then the events.
std::size_t KeyBufferBytes(const EVE_Track& track)
{
    // Events start right after the keys in the same block, so the distance between the two
    // pointers is the size of the keys alone.
    return track.keyBuffer ? static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(track.events) - track.keyBuffer)
                           : 0;
}

void FreeTrackBlocks(EVE_TrackList* list)
{
    for (std::uint16_t i = 0; list->tracks && i < list->trackCount; ++i)
    {
        EVE_Track& track = list->tracks[i];
        // The block begins at the keys when there are any; the events pointer is then inside it
        // and must not be freed by itself.
        MEM_Free(track.keyBuffer ? static_cast<void*>(track.keyBuffer) : track.events);
    }
    MEM_Free(list->tracks);
}
} // namespace

EVE_Context* EVE_GetContext()
{
    return &g_context;
}

// Copies the whole context by value, so a caller can change the global one and put it back with
// EVE_RestoreContext.
void EVE_SaveContext(EVE_Context* out)
{
    *out = g_context;
}

void EVE_RestoreContext(const EVE_Context* saved)
{
    g_context = *saved;
}

// Prepares an AI call for running by walking the nodes that start four bytes into the payload.
// Constants of a reference type get their operand replaced by the resolved reference, and each
// node's ids are linked.
void EVE_ResolveAICall(std::uint8_t* payload)
{
    // The loader checked the nodes as a function's are checked, so every id has its table position.
    auto* node = reinterpret_cast<AI_Node*>(payload + 4);
    for (; node->kind != AI_kKindEnd; ++node)
    {
        const auto field = static_cast<std::uint16_t>(node->field);
        if (node->kind == AI_kKindConstant && AI_IsRefType(field))
        {
            node->operand = AI_ResolveLinkedRef(field, node->operand);
        }
        AI_LinkNodeIds(node);
    }
    // Rewritten last, because the loop relies on the old end kind to know where to stop.
    node->kind = AI_kPosEnd;
}

void EVE_ResolveListRefs(EVE_TrackList* list)
{
    if (!list || (list->flags & EVE_LF_RESOLVED))
    {
        return;
    }
    // The list may be shared by several sets, and resolving overwrites event data in place, so the
    // flag makes later calls return early.
    list->flags |= EVE_LF_RESOLVED;
    for (std::uint16_t t = 0; t < list->trackCount; ++t)
    {
        EVE_Track& track = list->tracks[t];
        if (!(track.flags & EVE_TF_TO_RESOLVE))
        {
            continue;
        }
        for (std::uint16_t i = 0; i < track.eventCount; ++i)
        {
            EVE_Event& event = track.events[i];
            const std::uint16_t kind = event.flags & EVE_EF_KIND;
            if (kind == EVE_KIND_KEY && (event.flags & EVE_EF_REFERENCE))
            {
                // The loader checked the reference: in range, onto a headed key.
                const EVE_Track& other = list->tracks[event.data & 0xFFFF];
                // The low 16 bits pick the track and the high 16 bits the event: 0x00030001 takes
                // the data of event 3 in track 1. Both events then hold the same data word.
                event.data = other.events[event.data >> 16].data;
            }
            else if (kind == EVE_KIND_AI && event.data)
            {
                EVE_ResolveAICall(ADDR32_ToPtrAs<std::uint8_t>(event.data));
            }
        }
    }
}

// Points the set at the list and gives it zeroed run states. A large enough array is reused;
// otherwise it is replaced. Zeroing also clears the ring fields, so EVE_AppendEvent returns null
// until a ring capacity is set again.
void EVE_InitRunStates(EVE_TrackSet* set, EVE_TrackList* list)
{
    set->list = list;
    const std::uint16_t count = list ? list->trackCount : 0;
    if (set->runStates && set->runStateCapacity >= count)
    {
        std::memset(set->runStates, 0, sizeof(EVE_RunState) * count);
        return;
    }
    MEM_Free(set->runStates);
    set->runStates = static_cast<EVE_RunState*>(AllocZeroed(sizeof(EVE_RunState) * count));
    set->runStateCapacity = static_cast<std::int16_t>(count);
}

void EVE_AttachTrackSet(OBJ_GameObject* object, int addUse)
{
    EVE_TrackSet* set = object->extended ? object->extended->eventTracks : nullptr;
    if (!set || !set->list)
    {
        return;
    }
    // Run states must exist before the reset below, since EVE_ResetTrack does nothing without
    // them.
    EVE_InitRunStates(set, set->list);
    EVE_ResolveListRefs(set->list);
    EVE_ResetAllTracks(set);
    // The use taken here is the one EVE_ReleaseTrackList later gives back.
    if (addUse)
    {
        ++set->list->useCount;
    }
}

EVE_TrackSet* EVE_CreateEmptyTrackSet()
{
    auto* set = static_cast<EVE_TrackSet*>(AllocZeroed(sizeof(EVE_TrackSet)));
    set->list = static_cast<EVE_TrackList*>(AllocZeroed(sizeof(EVE_TrackList)));
    set->list->useCount = 1;
    return set;
}

// Makes a deep copy: the new set owns its list, event blocks and run states. List flags are copied
// too, so an already resolved list is not resolved a second time.
EVE_TrackSet* EVE_CloneTrackSet(const EVE_TrackSet* source)
{
    auto* set = static_cast<EVE_TrackSet*>(AllocZeroed(sizeof(EVE_TrackSet)));
    const EVE_TrackList* from = source->list;
    if (from)
    {
        auto* list = static_cast<EVE_TrackList*>(AllocZeroed(sizeof(EVE_TrackList)));
        *list = *from;
        // The struct copy brought along the source's count, but only the new set uses this list.
        list->useCount = 1;
        list->tracks = static_cast<EVE_Track*>(AllocZeroed(sizeof(EVE_Track) * from->trackCount));
        for (std::uint16_t t = 0; t < from->trackCount; ++t)
        {
            const EVE_Track& src = from->tracks[t];
            EVE_Track& dst = list->tracks[t];
            dst = src;
            const std::size_t keyBytes = KeyBufferBytes(src);
            const std::size_t eventBytes = sizeof(EVE_Event) * src.eventCount;
            auto* block = static_cast<std::uint8_t*>(AllocZeroed(keyBytes + eventBytes));
            // Keys and events are contiguous, so one copy moves both.
            std::memcpy(block, src.keyBuffer ? src.keyBuffer : reinterpret_cast<std::uint8_t*>(src.events),
                        keyBytes + eventBytes);
            dst.keyBuffer = src.keyBuffer ? block : nullptr;
            dst.events = reinterpret_cast<EVE_Event*>(block + keyBytes);
        }
        // Payload addresses into any source buffer move to the same offset of that buffer's copy;
        // compact and inline words are values and stay.
        for (std::uint16_t t = 0; t < from->trackCount; ++t)
        {
            EVE_Track& dst = list->tracks[t];
            for (std::uint16_t i = 0; i < dst.eventCount; ++i)
            {
                EVE_Event& event = dst.events[i];
                if ((dst.keyFormat & 0x4000) || (event.data & 1) || event.data == 0)
                {
                    continue;
                }
                const auto* address = ADDR32_ToPtrAs<std::uint8_t>(event.data);
                for (std::uint16_t o = 0; o < from->trackCount; ++o)
                {
                    const EVE_Track& src = from->tracks[o];
                    const std::size_t keyBytes = KeyBufferBytes(src);
                    if (src.keyBuffer && address >= src.keyBuffer && address < src.keyBuffer + keyBytes)
                    {
                        // An address 0x40 bytes into track 2's keys becomes 0x40 bytes into the
                        // copied track 2's keys. An address outside all key buffers is left alone
                        // and stays shared with the source.
                        event.data = ADDR32_FromPtr(list->tracks[o].keyBuffer + (address - src.keyBuffer));
                        break;
                    }
                }
            }
        }
        set->list = list;
    }
    if (source->runStates && from)
    {
        set->runStates = static_cast<EVE_RunState*>(AllocZeroed(sizeof(EVE_RunState) * from->trackCount));
        std::memcpy(set->runStates, source->runStates, sizeof(EVE_RunState) * from->trackCount);
        set->runStateCapacity = static_cast<std::int16_t>(from->trackCount);
    }
    return set;
}

void EVE_ReleaseTrackList(EVE_TrackList* list)
{
    if (!list)
    {
        return;
    }
    // After a quit request, a count above kQuitUses first loses that amount: 1000003 drops to 3,
    // then to 2 below, and the list stays alive.
    if (QuitRequested && list->useCount > kQuitUses)
    {
        list->useCount -= kQuitUses;
    }
    if (--list->useCount > 0)
    {
        return;
    }
    FreeTrackBlocks(list);
    // Done while the address still belongs to this list, before the allocator can hand it out
    // again.
    LOA_ForgetAddress(list);
    MEM_Free(list);
}

void EVE_FreeObjectTracks(OBJ_GameObject* object)
{
    if (!object->extended || !object->extended->eventTracks)
    {
        return;
    }
    EVE_TrackSet* set = object->extended->eventTracks;
    MEM_Free(set->runStates);
    EVE_ReleaseTrackList(set->list);
    MEM_Free(set);
    // Clearing the pointer makes a second call return early.
    object->extended->eventTracks = nullptr;
}

// Rewinds one track to its first event. It ends up running only if the track carries
// EVE_TF_RUN_AFTER_RESET; other run flags and the ring position are kept.
void EVE_ResetTrack(EVE_TrackSet* set, int i)
{
    if (!set || !set->list || !set->runStates || i < 0 || i >= set->list->trackCount)
    {
        return;
    }
    EVE_RunState& state = set->runStates[i];
    state.eventIndex = 0;
    state.time = 0.0f;
    state.flags &= ~(EVE_RF_SUSPENDED | EVE_RF_DONE | EVE_RF_RUNNING);
    if (set->list->tracks[i].flags & EVE_TF_RUN_AFTER_RESET)
    {
        state.flags |= EVE_RF_RUNNING;
    }
}

void EVE_ResetAllTracks(EVE_TrackSet* set)
{
    for (int i = 0; set && set->list && i < set->list->trackCount; ++i)
    {
        EVE_ResetTrack(set, i);
    }
}

// Starting a track that already runs changes nothing, so repeated calls do not rewind it. Stopping
// keeps the position, but the next start goes back to the beginning; suspending is the way to hold
// a position.
void EVE_SetTrackRunning(EVE_RunState* state, int on)
{
    if (!on)
    {
        state->flags &= ~EVE_RF_RUNNING;
        return;
    }
    if (!(state->flags & EVE_RF_RUNNING))
    {
        state->eventIndex = 0;
        state->time = 0.0f;
        state->flags &= ~(EVE_RF_SUSPENDED | EVE_RF_DONE);
        state->flags |= EVE_RF_RUNNING;
    }
}

void EVE_SetAllTracksRunning(EVE_TrackSet* set, int on)
{
    for (int i = 0; set && set->list && set->runStates && i < set->list->trackCount; ++i)
    {
        EVE_SetTrackRunning(&set->runStates[i], on);
    }
}

void EVE_SetTrackSuspended(EVE_RunState* state, int on)
{
    state->flags = on ? (state->flags | EVE_RF_SUSPENDED) : (state->flags & ~EVE_RF_SUSPENDED);
}

void EVE_SetAllTracksSuspended(EVE_TrackSet* set, int on)
{
    for (int i = 0; set && set->list && set->runStates && i < set->list->trackCount; ++i)
    {
        EVE_SetTrackSuspended(&set->runStates[i], on);
    }
}

// Finds the event that covers the given time. With durations 30 and 60, 0.75 seconds skips the
// first 0.5 and lands on event 1 at 0.25. A time exactly on a boundary belongs to the later event,
// so zero-length events are passed over.
void EVE_SetAllTracksTime(EVE_TrackSet* set, float seconds)
{
    for (int t = 0; set && set->list && set->runStates && t < set->list->trackCount; ++t)
    {
        const EVE_Track& track = set->list->tracks[t];
        EVE_RunState& state = set->runStates[t];
        if (track.eventCount == 0)
        {
            continue;
        }
        float remaining = seconds;
        int i = 0;
        for (; i < track.eventCount; ++i)
        {
            const float d = EVE_GetEvent(&track, &state, i)->duration / 60.0f;
            if (remaining < d)
            {
                break;
            }
            remaining -= d;
        }
        // Set for a time inside the track as well as past its end; a reset or a fresh start clears
        // it.
        state.flags |= EVE_RF_DONE;
        if (i >= track.eventCount)
        {
            // Past the end, the last event is chosen at its start, whereas EVE_SeekAllTracksToEnd
            // places the time at its end.
            state.eventIndex = static_cast<std::uint16_t>(track.eventCount - 1);
            state.time = 0.0f;
        }
        else
        {
            state.eventIndex = static_cast<std::uint16_t>(i);
            state.time = remaining;
        }
    }
}

void EVE_SeekAllTracksToEnd(EVE_TrackSet* set)
{
    for (int t = 0; set && set->list && set->runStates && t < set->list->trackCount; ++t)
    {
        const EVE_Track& track = set->list->tracks[t];
        EVE_RunState& state = set->runStates[t];
        if (track.eventCount == 0)
        {
            continue;
        }
        state.eventIndex = static_cast<std::uint16_t>(track.eventCount - 1);
        state.time = EVE_GetEvent(&track, &state, state.eventIndex)->duration / 60.0f;
    }
}

std::uint16_t EVE_GetTrackDuration(const EVE_TrackSet* set, int i)
{
    if (!set || !set->list || i < 0 || i >= set->list->trackCount)
    {
        return 0;
    }
    const EVE_Track& track = set->list->tracks[i];
    std::uint16_t sum = 0;
    for (std::uint16_t e = 0; e < track.eventCount; ++e)
    {
        // The sum stays in sixtieths and wraps at 16 bits: 40000 plus 30000 gives 4464.
        sum = static_cast<std::uint16_t>(sum + track.events[e].duration);
    }
    return sum;
}

// Either output may be null. Both are zeroed first, so a bad index or missing run states report 0.
// With durations 30 and 60, event 1 at 0.25 gives 0.75 elapsed of 1.5 total.
void EVE_GetTrackTimes(const EVE_TrackSet* set, int i, float* elapsed, float* total)
{
    if (elapsed)
    {
        *elapsed = 0.0f;
    }
    if (total)
    {
        *total = 0.0f;
    }
    if (!set || !set->list || !set->runStates || i < 0 || i >= set->list->trackCount)
    {
        return;
    }
    const EVE_Track& track = set->list->tracks[i];
    const EVE_RunState& state = set->runStates[i];
    float before = 0.0f;
    float all = 0.0f;
    for (int e = 0; e < track.eventCount; ++e)
    {
        const float d = EVE_GetEvent(&track, &state, e)->duration / 60.0f;
        if (e < state.eventIndex)
        {
            before += d;
        }
        all += d;
    }
    if (elapsed)
    {
        *elapsed = before + state.time;
    }
    if (total)
    {
        *total = all;
    }
}

// Maps a logical index to its slot. In a ring, index 0 is the oldest event: with start 3 and
// capacity 8, index 6 is slot 1. Without a state or capacity, the index is used directly.
EVE_Event* EVE_GetEvent(const EVE_Track* track, const EVE_RunState* state, int i)
{
    if ((track->flags & EVE_TF_RING) && state && state->ringCapacity)
    {
        return &track->events[(i + state->ringStart) % state->ringCapacity];
    }
    return &track->events[i];
}

// Returns the slot for a new event at logical index i, or null if the state has no ring. Only the
// duration is cleared, so the caller must fill in the other fields, which may hold old values.
EVE_Event* EVE_AppendEvent(EVE_Track* track, EVE_RunState* state, int i)
{
    if (!state->ringCapacity)
    {
        return nullptr;
    }
    if (track->eventCount < state->ringCapacity)
    {
        ++track->eventCount;
    }
    else
    {
        // A full ring drops its oldest event, whose slot becomes the newest. With capacity 4 and
        // start 3, the start wraps to 0 and index 4 is clamped to 3, which is slot 3, the one just
        // given up.
        state->ringStart = static_cast<std::uint16_t>((state->ringStart + 1) % state->ringCapacity);
        if (i >= state->ringCapacity)
        {
            i = state->ringCapacity - 1;
        }
    }
    EVE_Event* event = EVE_GetEvent(track, state, i);
    event->duration = 0;
    return event;
}

// Returns the first event with the tag and, through offset, the seconds before it. Goto and jump
// events never match, yet their durations still count. On failure the result is -1 and offset is
// untouched.
int EVE_FindTaggedEvent(const EVE_Track* track, std::uint16_t tag, float* offset)
{
    float before = 0.0f;
    for (int i = 0; i < track->eventCount; ++i)
    {
        const EVE_Event& event = track->events[i];
        const std::uint16_t kind = event.flags & EVE_EF_KIND;
        if ((event.flags & EVE_EF_TAG) == tag && kind != EVE_KIND_GOTO && kind != EVE_KIND_JUMP)
        {
            if (offset)
            {
                *offset = before;
            }
            return i;
        }
        before += event.duration / 60.0f;
    }
    return -1;
}

// Turns a track time into an event index and rewrites time as the offset within that event. An
// empty track returns -1 and leaves time alone; a time past the end gives the last event at its
// full duration.
int EVE_FindEventAtTime(const EVE_Track* track, float* time)
{
    if (track->eventCount == 0)
    {
        return -1;
    }
    float t = *time;
    for (int i = 0; i < track->eventCount; ++i)
    {
        const float d = track->events[i].duration / 60.0f;
        if (t <= d)
        {
            // Less than one sixtieth from the end counts as the next event: with durations 30 and
            // 60, 0.49 seconds returns event 1 at time 0.
            if (d - t < 1.0f / 60.0f && i + 1 < track->eventCount)
            {
                *time = 0.0f;
                return i + 1;
            }
            // The last event has no next one: its end is where the time lies.
            *time = (d - t < 1.0f / 60.0f) ? d : t;
            return i;
        }
        t -= d;
    }
    *time = track->events[track->eventCount - 1].duration / 60.0f;
    return track->eventCount - 1;
}
