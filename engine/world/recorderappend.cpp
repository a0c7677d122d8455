/*
 * Turns an object's present state into events on the tracks of its recorder entry. VCR_Append
 * first fixes how long the track's last event lasted, then adds a new event at the end, and the
 * caller fills that event from the live object. The on-change writers measure elapsed time from a
 * stamp kept in the entry, while the key and sample writers are handed it. An aspect without a
 * track is passed over, so callers need not ask which aspects an entry records.
 */
#include "engine/world/recorderappend.h"

#include "engine/base/matrixrotation.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/typedrecords.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cstring>

namespace
{
// Comes to 65000 ms after the division, just under the 65535 that a 16-bit duration can hold.
constexpr std::int64_t kCappedElapsed = 65000000;

// The result indexes the entry's track array; -1 marks an aspect outside the recorder's order.
int AspectSlot(std::uint32_t aspect)
{
    for (int i = 0; i < VCR_ASPECT_COUNT; ++i)
    {
        if (VCR_ASPECT_ORDER[i] == aspect)
        {
            return i;
        }
    }
    return -1;
}

template <class Record> Record* RecordOf(EVE_Event* event)
{
    return event ? reinterpret_cast<Record*>(EVE_GetRecord(event)) : nullptr;
}

// The bytes after a key's header.
std::uint8_t* KeyData(EVE_Event* event)
{
    return ADDR32_ToPtrAs<std::uint8_t>(event->data) + 4;
}

// The first two bytes hold the key's whole size, header included, so 20 means 16 bytes of data.
// The test keeps the unsigned subtraction from wrapping on sizes below 4.
std::uint32_t KeyDataSize(const EVE_Event* event)
{
    std::uint16_t size;
    std::memcpy(&size, ADDR32_ToPtrAs<std::uint8_t>(event->data), sizeof size);
    return size > 4 ? size - 4u : 0u;
}

// The object's last action record, for the AI records.
const EVE_ActionRecord* LastActionRecord(VCR_Entry* entry)
{
    EVE_Track* track;
    EVE_RunState* state;
    if (!VCR_TrackOf(entry, VCR_ASPECT_ACTION, &track, &state) || track->eventCount == 0)
    {
        return nullptr;
    }
    return RecordOf<EVE_ActionRecord>(EVE_GetEvent(track, state, track->eventCount - 1));
}

// Any aspect but position is written as a rotation quaternion. The track is looked up first, so
// the null that VCR_Append gives for an absent track cannot come up further down.
void WriteKey(VCR_Entry* entry, std::uint32_t aspect, std::int64_t elapsed, std::uint16_t duration)
{
    EVE_Track* track;
    EVE_RunState* state;
    if (!VCR_TrackOf(entry, aspect, &track, &state))
    {
        return;
    }
    if (entry->force && track->eventCount > 0)
    {
        // A key of no length holds the previous value up to the jump.
        EVE_Event* previous = EVE_GetEvent(track, state, track->eventCount - 1);
        EVE_Event* hold = VCR_Append(entry, aspect, elapsed, false, 0);
        std::memcpy(KeyData(hold), KeyData(previous), std::min(KeyDataSize(hold), KeyDataSize(previous)));
        // The elapsed time went into closing the previous key, so the next append must close the
        // hold key at 0. With 40000 µs the track reads: previous key 40 ms, hold key 0 ms, then
        // the new value.
        elapsed = 0;
    }
    EVE_Event* key = VCR_Append(entry, aspect, elapsed, false, duration);
    const MATH_Matrix* matrix = entry->object->matrices;
    if (aspect == VCR_ASPECT_POSITION)
    {
        std::memcpy(KeyData(key), matrix->m[3], sizeof(MATH_Vector));
    }
    else
    {
        MATH_Quaternion q;
        MATH_QuaternionFromMatrix(&q, matrix);
        std::memcpy(KeyData(key), &q, sizeof q);
    }
}
} // namespace

// The remainder is dropped: 16700 µs gives 16. For 70000000 µs the result is 65000 when capped and
// 65535 when not; a negative time gives 0.
std::uint16_t VCR_DurationOf(std::int64_t elapsed, bool capped)
{
    if (capped)
    {
        elapsed = std::min(elapsed, kCappedElapsed);
    }
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(elapsed / 1000, 0, 65535));
}

// One index picks both the track and its run state, so the two arrays must stay parallel. On false
// the outputs are left unset.
bool VCR_TrackOf(VCR_Entry* entry, std::uint32_t aspect, EVE_Track** track, EVE_RunState** state)
{
    const int slot = AspectSlot(aspect);
    if (slot < 0 || entry->track[slot] < 0 || !entry->tracks)
    {
        return false;
    }
    *track = &entry->tracks->list->tracks[entry->track[slot]];
    *state = &entry->tracks->runStates[entry->track[slot]];
    return true;
}

EVE_Event* VCR_Append(VCR_Entry* entry, std::uint32_t aspect, std::int64_t elapsed, bool capped, std::uint16_t duration)
{
    EVE_Track* track;
    EVE_RunState* state;
    if (!VCR_TrackOf(entry, aspect, &track, &state))
    {
        return nullptr;
    }
    // This must come before the append, while the count still points at the event to close; an
    // empty track has none.
    if (track->eventCount > 0)
    {
        EVE_GetEvent(track, state, track->eventCount - 1)->duration = VCR_DurationOf(elapsed, capped);
    }
    EVE_Event* event = EVE_AppendEvent(track, state, track->eventCount);
    event->duration = duration;
    return event;
}

// The event starts with length 0 and gets its real one when the next append closes it. The stamp
// moves only when a record was written.
void VCR_WriteActionRecord(VCR_Entry* entry, std::int64_t now)
{
    auto* record = RecordOf<EVE_ActionRecord>(VCR_Append(entry, VCR_ASPECT_ACTION, now - entry->actionStamp, true, 0));
    if (record)
    {
        EVE_CaptureAction(record, entry->object);
        entry->actionStamp = now;
    }
}

void VCR_WriteLayerActionsRecord(VCR_Entry* entry, std::int64_t now)
{
    auto* record = RecordOf<EVE_LayerActionsRecord>(
        VCR_Append(entry, VCR_ASPECT_LAYER_ACTIONS, now - entry->layerActionsStamp, true, 0));
    if (record)
    {
        EVE_CaptureLayerActions(record, entry->object);
        entry->layerActionsStamp = now;
    }
}

void VCR_WriteFatherRecord(VCR_Entry* entry, std::int64_t now)
{
    auto* record =
        RecordOf<EVE_FatherRecord>(VCR_Append(entry, VCR_ASPECT_FATHER_LINK, now - entry->fatherStamp, true, 1));
    if (record)
    {
        EVE_CaptureFatherLink(record, entry->object);
        entry->fatherStamp = now;
    }
}

void VCR_WriteKeys(VCR_Entry* entry, std::int64_t elapsed, std::uint16_t duration)
{
    WriteKey(entry, VCR_ASPECT_POSITION, elapsed, duration);
    WriteKey(entry, VCR_ASPECT_ROTATION, elapsed, duration);
}

void VCR_WriteSampleRecords(VCR_Entry* entry, std::int64_t length, std::int64_t now)
{
    OBJ_GameObject* object = entry->object;
    if (auto* r = RecordOf<EVE_TimeFactorRecord>(VCR_Append(entry, VCR_ASPECT_TIME_FACTOR, length, false, 1)))
    {
        EVE_CaptureTimeFactor(r, object);
    }
    if (auto* r = RecordOf<EVE_AIRecord>(VCR_Append(entry, VCR_ASPECT_AI, length, false, 1)))
    {
        // The AI record carries the last action and its age in seconds, 1500000 µs becoming 1.5,
        // which the rewind's last frame uses to restore the action.
        EVE_CaptureAI(r, object, LastActionRecord(entry), static_cast<float>(now - entry->actionStamp) * 1e-6f);
    }
    if (auto* r = RecordOf<EVE_DynamicsRecord>(VCR_Append(entry, VCR_ASPECT_DYNAMICS, length, false, 1)))
    {
        EVE_CaptureDynamics(r, object);
    }
    if (auto* r = RecordOf<EVE_FatherRecord>(VCR_Append(entry, VCR_ASPECT_FATHER_SAMPLE, length, false, 1)))
    {
        EVE_CaptureFatherLink(r, object);
    }
    if (auto* r = RecordOf<EVE_CursorRecord>(VCR_Append(entry, VCR_ASPECT_CURSORS, length, false, 1)))
    {
        EVE_CaptureRunStates(r, object);
    }
    if (auto* r = RecordOf<EVE_StrandRecord>(VCR_Append(entry, VCR_ASPECT_STRAND, length, false, 1)))
    {
        EVE_CaptureStrand(r, object);
    }
    if (auto* r = RecordOf<EVE_PoseRecord>(VCR_Append(entry, VCR_ASPECT_POSE_ENTRIES, length, false, 1)))
    {
        EVE_CapturePoseEntries(r, object);
    }
}
