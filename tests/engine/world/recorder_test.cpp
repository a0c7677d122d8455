/*
 * Runs the rewind recorder frame by frame on a hand-stepped clock and checks which objects get
 * entries, how its states change, and how many events of which length the tracks hold. A typical
 * test makes an object, adds it to the recorder, starts recording and then alternates Tick with
 * VCR_RecordStep, since a step reads the time that the tick has just written. It ends by clearing
 * the entries and then removing the object. Rewinding also changes the global VCR_NotRewinding,
 * which the tests concerned set back to 1.
 */
#include "engine/base/engclock.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "engine/world/recorderappend.h"
#include "engine/world/typedrecords.h"
#include "engine/world/worldinfo.h"
#include "tests/engine/world/recorder_fixture.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recorder_test
{
// One frame in microseconds, 17 ms. It divides neither 100 ms nor 500 ms, so keys and samples fall
// on the first frame past their interval.
constexpr std::int64_t kStep = 17000;
// The two extended flags that ask for the position and rotation aspects.
constexpr std::uint16_t kPlaced = 0x0100 | 0x0200;

// Gives -1 when the entry has no track for the aspect, which keeps that apart from a track that is
// there but empty.
int EventCount(VCR_Entry* entry, std::uint32_t aspect)
{
    EVE_Track* track;
    EVE_RunState* state;
    return VCR_TrackOf(entry, aspect, &track, &state) ? track->eventCount : -1;
}

// Lists the event lengths in milliseconds, oldest first. A missing track and an empty one both
// give an empty list.
std::vector<int> Durations(VCR_Entry* entry, std::uint32_t aspect)
{
    EVE_Track* track;
    EVE_RunState* state;
    std::vector<int> out;
    if (VCR_TrackOf(entry, aspect, &track, &state))
    {
        for (int i = 0; i < track->eventCount; ++i)
        {
            out.push_back(EVE_GetEvent(track, state, i)->duration);
        }
    }
    return out;
}

TEST_F(RecorderTest, EntriesAreMadeOnlyForObjectsThatAskAndWhereRecordingIsAllowed)
{
    struct Row
    {
        const char* name;
        std::uint16_t extendedFlags;
        std::uint32_t secondFlags;
        bool entry;
        std::uint32_t aspects;
    };
    // The three flags of the second row, 0x1C together, are exactly those outside 0xFFE3, so they
    // ask for no entry. The do-not-record aspect stands only when nothing else is asked for:
    // beside position it is dropped.
    const Row rows[] = {
        {"placed", kPlaced, 0, true, VCR_ASPECT_POSITION | VCR_ASPECT_ROTATION},
        {"none of 0xFFE3", 0x0004 | 0x0008 | 0x0010, 0, false, 0},
        {"second flags 21 and 22", kPlaced, 0x600000, false, 0},
        {"second flag 21 alone", kPlaced, 0x200000, true, VCR_ASPECT_POSITION | VCR_ASPECT_ROTATION},
        {"do not record alone", 0x0800, 0, true, VCR_ASPECT_DO_NOT_RECORD},
        {"do not record dropped beside position", 0x0800 | 0x0100, 0, true, VCR_ASPECT_POSITION},
        {"field of view", 0x0020, 0, true, VCR_ASPECT_FIELD_OF_VIEW},
        {"second group", 0x1000 | 0x2000 | 0x4000 | 0x8000, 0, true,
         VCR_ASPECT_AI | VCR_ASPECT_DYNAMICS | VCR_ASPECT_FATHER_SAMPLE | VCR_ASPECT_CURSORS},
    };
    for (const Row& row : rows)
    {
        OBJ_GameObject* object = NewObject(row.extendedFlags);
        object->secondFlags |= row.secondFlags;
        VCR_AddObject(&m_recorder, object);
        VCR_Entry* entry = VCR_FindEntry(&m_recorder, object);
        EXPECT_EQ(entry != nullptr, row.entry) << row.name;
        if (entry)
        {
            EXPECT_EQ(entry->aspects, row.aspects) << row.name;
            // An entry that only says not to record has nothing to store, so it gets no tracks.
            EXPECT_EQ(entry->tracks == nullptr, row.aspects == VCR_ASPECT_DO_NOT_RECORD) << row.name;
            // A second request makes no second entry.
            const int count = m_recorder.entryCount;
            VCR_AddObject(&m_recorder, object);
            EXPECT_EQ(m_recorder.entryCount, count) << row.name;
        }
        // The flags are changed after the entry was made, and removing the object must still take
        // the entry out.
        object->extended->extendedFlags = 0xFFFF;
        OBJ_GameObject_Remove(object, 0);
        EXPECT_EQ(VCR_FindEntry(&m_recorder, object), nullptr) << row.name;
    }
    EXPECT_EQ(m_recorder.entryCount, 0);
}

TEST_F(RecorderTest, NoEntriesInTheListThatForbidsRecordingOrWithoutAListKeyTable)
{
    // The first pass has a table whose current key is the one that forbids recording. The second
    // frees that table, so there is no key to go by at all.
    for (const bool table : {true, false})
    {
        if (table)
        {
            OpenListKeys(0x2B08277A);
        }
        else
        {
            WOR_FreeWorldTables();
        }
        OBJ_GameObject* object = NewObject(kPlaced);
        VCR_AddObject(&m_recorder, object);
        EXPECT_EQ(m_recorder.entryCount, 0) << table;
        OBJ_GameObject_Remove(object, 0);
    }
}

TEST_F(RecorderTest, StatesFollowTheirTable)
{
    enum Op
    {
        Start,
        Stop,
        Pause,
        Resume,
        Restart,
        Rewind,
        StopRequest
    };
    struct Row
    {
        const char* name;
        bool entries;
        int from;
        Op op;
        int to;
    };
    // Without entries, starting, resuming, restarting and pausing all end in idle, whatever the
    // state was. A restart acts on a paused recorder but leaves an idle one alone, and a stop
    // request counts only during a rewind.
    const Row rows[] = {
        {"start", true, VCR_STATE_IDLE, Start, VCR_STATE_RECORDING},
        {"start without entries", false, VCR_STATE_RECORDING, Start, VCR_STATE_IDLE},
        {"resume", true, VCR_STATE_PAUSED, Resume, VCR_STATE_RECORDING},
        {"resume without entries", false, VCR_STATE_PAUSED, Resume, VCR_STATE_IDLE},
        {"restart paused", true, VCR_STATE_PAUSED, Restart, VCR_STATE_RECORDING},
        {"restart idle", true, VCR_STATE_IDLE, Restart, VCR_STATE_IDLE},
        {"restart without entries", false, VCR_STATE_RECORDING, Restart, VCR_STATE_IDLE},
        {"stop", true, VCR_STATE_RECORDING, Stop, VCR_STATE_IDLE},
        {"pause", true, VCR_STATE_RECORDING, Pause, VCR_STATE_PAUSED},
        {"pause without entries", false, VCR_STATE_RECORDING, Pause, VCR_STATE_IDLE},
        {"rewind", true, VCR_STATE_RECORDING, Rewind, VCR_STATE_REWINDING},
        {"rewind without budget", true, VCR_STATE_IDLE, Rewind, VCR_STATE_IDLE},
        {"stop request", true, VCR_STATE_REWINDING, StopRequest, VCR_STATE_STOP_REQUESTED},
        {"stop request while recording", true, VCR_STATE_RECORDING, StopRequest, VCR_STATE_RECORDING},
    };
    for (const Row& row : rows)
    {
        OBJ_GameObject* object = NewObject(kPlaced);
        if (row.entries)
        {
            VCR_AddObject(&m_recorder, object);
        }
        // The state is written directly, so a row does not depend on the calls that would normally
        // lead to it.
        m_recorder.state = row.from;
        // Only the row that should rewind gets a second of recorded time. The other rewind row
        // keeps 0 and has to stay idle.
        m_recorder.budget = row.op == Rewind && row.from == VCR_STATE_RECORDING ? 1000000 : 0;
        switch (row.op)
        {
        case Start:
            VCR_StartRecording(&m_recorder);
            break;
        case Stop:
            VCR_StopRecording(&m_recorder);
            break;
        case Pause:
            VCR_Pause(&m_recorder);
            break;
        case Resume:
            VCR_Resume(&m_recorder);
            break;
        case Restart:
            VCR_Restart(&m_recorder);
            break;
        case Rewind:
            VCR_StartRewind(&m_recorder);
            break;
        case StopRequest:
            VCR_RequestRewindStop(&m_recorder);
            break;
        }
        EXPECT_EQ(m_recorder.state, row.to) << row.name;
        // Playback covers the state values 3 to 5, and the rows that end in rewinding or stop
        // requested must fall within them.
        EXPECT_EQ(VCR_IsPlayingBack(&m_recorder), row.to >= 3 && row.to <= 5) << row.name;
        // A rewind row leaves this global at 0, which would carry over into the rows after it.
        VCR_NotRewinding = 1;
        VCR_ClearEntries(&m_recorder);
        OBJ_GameObject_Remove(object, 0);
    }
}

// Keys ten times a second, snapshots twice: at 17 ms a frame, keys every 6 frames (102 ms) and samples
// every 30 (510 ms); each closed event lasts its elapsed milliseconds, the open one 1.
TEST_F(RecorderTest, RecordingCadenceOnAFixedFrameStep)
{
    // 0x2000 adds the dynamics aspect, which is sampled at the slower rate, so one object shows
    // both cadences.
    OBJ_GameObject* object = NewObject(kPlaced | 0x2000, OBJ_ID_DYNAMIC);
    VCR_AddObject(&m_recorder, object);
    VCR_StartRecording(&m_recorder);
    VCR_Entry* entry = VCR_FindEntry(&m_recorder, object);
    // The last key and the last sample both fall on tick 61, as 1 + 10 * 6 and 1 + 2 * 30.
    // Stopping one tick later leaves both events open, with their length of 1.
    for (int tick = 1; tick <= 62; ++tick)
    {
        Tick(kStep);
        VCR_RecordStep(&m_recorder);
    }
    // Keys at ticks 1 (the forced first sample), 7, 13, ... 61.
    std::vector<int> keys;
    for (int i = 0; i < 10; ++i)
    {
        keys.push_back(102);
    }
    keys.push_back(1);
    EXPECT_EQ(Durations(entry, VCR_ASPECT_POSITION), keys);
    // Samples fall on ticks 1, 31 and 61: 29 frames are 493 ms, still short of 500, and 30 are
    // 510. Two closed events and the open one result.
    EXPECT_EQ(Durations(entry, VCR_ASPECT_DYNAMICS), (std::vector<int>{510, 510, 1}));
    EXPECT_EQ(m_recorder.sampleIndex, 3);
    EXPECT_EQ(m_recorder.sampleLengths[1], 510);
    EXPECT_EQ(m_recorder.sampleLengths[2], 510);
    // The entry's clock counts the first frame too, unlike the budget below, which is one frame
    // behind.
    EXPECT_EQ(entry->clock, 62 * kStep);
    // The budget grows from the frame after the first: capped at seven seconds.
    EXPECT_EQ(m_recorder.budget, 61 * kStep);
    // Together with the first 62 frames this makes about 18 seconds, well past the seven that the
    // budget may hold.
    for (int tick = 0; tick < 1000; ++tick)
    {
        Tick(kStep);
        VCR_RecordStep(&m_recorder);
    }
    // The rings are full: the oldest events went.
    EXPECT_EQ(m_recorder.budget, VCR_MAX_BUDGET);
    EXPECT_EQ(EventCount(entry, VCR_ASPECT_POSITION), VCR_FIRST_RING);
    EXPECT_EQ(EventCount(entry, VCR_ASPECT_DYNAMICS), VCR_SECOND_RING);
    VCR_ClearEntries(&m_recorder);
    OBJ_GameObject_Remove(object, 0);
}

// The full budget becomes 7 000 000 - (500 000 - L / 60): L in milliseconds divided by 60, as the game
// has it, so a 510 ms sample leaves 6 500 008 µs.
TEST_F(RecorderTest, AFullBudgetRewindKeepsTheGamesDivisionBySixty)
{
    OBJ_GameObject* object = NewObject(kPlaced);
    VCR_AddObject(&m_recorder, object);
    VCR_StartRecording(&m_recorder);
    // 600 frames are 10.2 seconds, enough to fill the seven-second budget that this case is about.
    for (int tick = 1; tick <= 600; ++tick)
    {
        Tick(kStep);
        VCR_RecordStep(&m_recorder);
    }
    ASSERT_EQ(m_recorder.budget, VCR_MAX_BUDGET);
    // The last sample was at tick 571: the open one is 29 frames long when the rewind closes it.
    VCR_StartRewind(&m_recorder);
    // Samples come every 30 ticks from tick 1, so the last is at 1 + 19 * 30 = 571, and 600 - 571
    // leaves 29 frames, or 493 ms.
    EXPECT_EQ(m_recorder.sampleTimeLeft, 29 * kStep);
    // 493 / 60 is an integer division and gives 8, so the budget comes to 6 500 008. Rounding or
    // dividing in floating point would change the result.
    EXPECT_EQ(m_recorder.budget, 7000000 - 500000 + 493 / 60);
    EXPECT_EQ(VCR_NotRewinding, 0);
    VCR_NotRewinding = 1;
    VCR_ClearEntries(&m_recorder);
    OBJ_GameObject_Remove(object, 0);
}

TEST(RecorderDurations, SixteenBitMillisecondsNeverWrap)
{
    struct Row
    {
        std::int64_t elapsed;
        bool capped;
        int expected;
    };
    // Negative time gives 0 and fractions of a millisecond are cut off, so 1999 µs is 1. The limit
    // is 65535, the largest 16-bit value, or 65000 when capped; 64000 ms lies below both and
    // passes unchanged.
    for (const Row row : {Row{-5000, false, 0}, Row{1999, false, 1}, Row{65535000, false, 65535},
                          Row{70000000, false, 65535}, Row{70000000, true, 65000}, Row{64000000, true, 64000}})
    {
        EXPECT_EQ(VCR_DurationOf(row.elapsed, row.capped), row.expected) << row.elapsed << " " << row.capped;
    }
}

TEST_F(RecorderTest, PauseAndResumeShiftTheStampsByThePause)
{
    OBJ_GameObject* object = NewObject(kPlaced);
    VCR_AddObject(&m_recorder, object);
    VCR_StartRecording(&m_recorder);
    Tick(kStep);
    VCR_RecordStep(&m_recorder);
    VCR_Entry* entry = VCR_FindEntry(&m_recorder, object);
    // Both stamps are read before the pause, so that the shift can be checked to the microsecond.
    const std::int64_t clock = m_recorder.sampleClock;
    const std::int64_t stamp = entry->sampleStamp;
    VCR_Pause(&m_recorder);
    // The clock moves on by three seconds with no recording step in between, as it does while the
    // recorder is paused.
    Tick(3000000);
    VCR_Resume(&m_recorder);
    // Without this shift the next step would find more than three seconds since the last key, and
    // would close it at once with the pause included.
    EXPECT_EQ(m_recorder.sampleClock, clock + 3000000);
    EXPECT_EQ(entry->sampleStamp, stamp + 3000000);
    // No sample covers the pause: the next key closes the last one after 102 ms of recording.
    for (int tick = 0; tick < 6; ++tick)
    {
        Tick(kStep);
        VCR_RecordStep(&m_recorder);
    }
    EXPECT_EQ(Durations(entry, VCR_ASPECT_POSITION), (std::vector<int>{102, 1}));
    VCR_ClearEntries(&m_recorder);
    OBJ_GameObject_Remove(object, 0);
}

// Once the entries exist, recording takes nothing from the engine allocator.
TEST_F(RecorderTest, RecordingAllocatesNothing)
{
    std::vector<OBJ_GameObject*> objects;
    for (int i = 0; i < 50; ++i)
    {
        objects.push_back(NewObject(kPlaced | 0x0001 | 0x2000 | 0x8000, OBJ_ID_DYNAMIC));
        objects.back()->byteB |= 0x80;
        VCR_AddObject(&m_recorder, objects.back());
    }
    // Checked first, because a recorder without entries would also allocate nothing and the count
    // would prove little.
    ASSERT_EQ(m_recorder.entryCount, 50);
    VCR_StartRecording(&m_recorder);
    {
        // The inner block limits the counting to the recording itself; clearing the entries and
        // removing the objects happen after it has ended.
        CountingAllocator counting;
        for (int frame = 0; frame < 600; ++frame)
        {
            Tick(kStep);
            // One object moves per frame, each in its turn, so every object changes position 12
            // times in the 600 frames and the recorder has new values to store.
            objects[frame % 50]->matrices->m[3][0] += 1.0f;
            VCR_RecordStep(&m_recorder);
        }
        EXPECT_EQ(counting.Calls(), 0);
    }
    VCR_ClearEntries(&m_recorder);
    for (OBJ_GameObject* object : objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
}

TEST_F(RecorderTest, RestartEmptiesTheTracksAndWritesTheFirstRecordsAgain)
{
    // 0x0001 asks for the father link, whose first record is written when recording begins and not
    // at a key interval.
    OBJ_GameObject* object = NewObject(kPlaced | 0x0001);
    VCR_AddObject(&m_recorder, object);
    VCR_StartRecording(&m_recorder);
    // Forty frames put keys at ticks 1, 7, ... 37 and samples at 1 and 31, so the restart has
    // events and a sample length to clear.
    for (int tick = 1; tick <= 40; ++tick)
    {
        Tick(kStep);
        VCR_RecordStep(&m_recorder);
    }
    VCR_Entry* entry = VCR_FindEntry(&m_recorder, object);
    ASSERT_GT(EventCount(entry, VCR_ASPECT_POSITION), 2);
    // An arbitrary nonzero budget, so that the 0 after the restart can only come from the restart.
    m_recorder.budget = 123;
    VCR_Pause(&m_recorder);
    VCR_Restart(&m_recorder);
    EXPECT_EQ(m_recorder.state, VCR_STATE_RECORDING);
    EXPECT_EQ(m_recorder.budget, 0);
    // The position track stays empty until the next recording step, but the father link is written
    // again at once. Otherwise the new recording would have no parent to begin from.
    EXPECT_EQ(EventCount(entry, VCR_ASPECT_POSITION), 0);
    EXPECT_EQ(EventCount(entry, VCR_ASPECT_FATHER_LINK), 1);
    EXPECT_EQ(m_recorder.sampleLengths[1], 0);
    VCR_ClearEntries(&m_recorder);
    OBJ_GameObject_Remove(object, 0);
}

} // namespace recorder_test
