// The event-track natives over a small set: track 0 of two events (1 s and 0.5 s) that runs after a
// reset, track 1 of one event (1 s), track 2 without events.
#include "engine/ai/natives/aieventtrack.h"

#include "engine/ai/aistack.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace aieventtrack_test
{
// Hangs an event-track set, built from the fixture's own arrays, on an object, calls the script
// natives by number and then reads the run states straight from m_states. No player runs here:
// Advance writes the event index and time that a running track would have reached, and the natives
// are judged by what they change or leave alone. Call and CallFloat use the object with the set,
// while CallOn and CallFloatOn also take an object without one, or null. The object merely borrows
// the set, so TearDown must detach it before the object is removed.
class EventTrackNativeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        // Durations count sixtieths of a second: 60 and 30 make track 0 last 1 + 0.5 = 1.5 s.
        m_events0[0].duration = 60;
        m_events0[1].duration = 30;
        m_events1[0].duration = 60;
        m_tracks[0] = {nullptr, m_events0, nullptr, 2, EVE_TF_RUN_AFTER_RESET, 0, 0};
        m_tracks[1] = {nullptr, m_events1, nullptr, 1, 0, 0, 0};
        m_tracks[2] = {nullptr, nullptr, nullptr, 0, 0, 0, 0};
        m_list = {m_tracks, 3, 0, 1};
        m_set = {&m_list, m_states, 3};
        m_object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
        // Flag and pointer go together: the flag says that the object has a track set, the pointer
        // leads to the fixture's.
        m_object->identityFlags |= OBJ_ID_EVENT_TRACKS;
        m_object->extended->eventTracks = &m_set;
        m_bare = OBJ_GameObject_Create(0);
    }
    void TearDown() override
    {
        // The set lives in the fixture: the object must not free it.
        m_object->extended->eventTracks = nullptr;
        m_object->identityFlags &= ~OBJ_ID_EVENT_TRACKS;
        OBJ_GameObject_Remove(m_object, 0);
        OBJ_GameObject_Remove(m_bare, 0);
        AiTest::TearDown();
    }

    // Runs the native on the object with integer arguments; the top int afterwards.
    std::int32_t CallOn(OBJ_GameObject* object, std::uint32_t id, std::initializer_list<std::int32_t> ints = {})
    {
        AI_CurObject = AI_CallObject = object;
        return CallWithInts(id, ints);
    }
    std::int32_t Call(std::uint32_t id, std::initializer_list<std::int32_t> ints = {})
    {
        return CallOn(m_object, id, ints);
    }
    float CallFloatOn(OBJ_GameObject* object, std::uint32_t id)
    {
        // The integer that CallOn returns is dropped, and TopFloat reads the same top entry as a
        // float.
        CallOn(object, id);
        return TopFloat();
    }
    float CallFloat(std::uint32_t id) { return CallFloatOn(m_object, id); }
    // Emulates the player having advanced a track.
    void Advance(int track, std::uint16_t event, float time)
    {
        m_states[track].eventIndex = event;
        m_states[track].time = time;
    }

    EVE_Event m_events0[2] = {};
    EVE_Event m_events1[1] = {};
    EVE_Track m_tracks[3] = {};
    EVE_TrackList m_list = {};
    // Runs parallel to m_tracks: state n belongs to track n.
    EVE_RunState m_states[3] = {};
    EVE_TrackSet m_set = {};
    OBJ_GameObject* m_object = nullptr;
    OBJ_GameObject* m_bare = nullptr;
};

TEST_F(EventTrackNativeTest, PlayingAllTwiceLeavesRunningTracksWhereTheyAre)
{
    // Stale flags on one track show that playing clears them: the check below wants the running
    // flag and nothing else.
    m_states[1].flags = EVE_RF_SUSPENDED | EVE_RF_DONE;
    Call(15200);
    for (const EVE_RunState& state : m_states)
    {
        EXPECT_EQ(state.flags, EVE_RF_RUNNING);
    }
    Advance(0, 1, 0.25f);
    Call(15200);
    EXPECT_EQ(m_states[0].eventIndex, 1);
    EXPECT_EQ(m_states[0].time, 0.25f);
    Call(15201);
    for (const EVE_RunState& state : m_states)
    {
        EXPECT_EQ(state.flags & EVE_RF_RUNNING, 0);
    }
}

TEST_F(EventTrackNativeTest, APausedTrackKeepsItsTimeAndAStoppedOneStartsAgainFromZero)
{
    Call(15204, {0});
    Advance(0, 1, 0.25f);
    Call(15206, {0});
    EXPECT_EQ(m_states[0].flags, EVE_RF_RUNNING | EVE_RF_SUSPENDED);
    Call(15207, {0});
    EXPECT_EQ(m_states[0].flags, EVE_RF_RUNNING);
    // Event 1 at 0.25 s lies after the whole of event 0, so the time is 1 + 0.25 = 1.25 s.
    EXPECT_FLOAT_EQ(CallFloat(15215), 1.25f);
    Call(15204, {0});
    EXPECT_FLOAT_EQ(CallFloat(15215), 1.25f) << "a running track is not restarted";
    // Stopping, unlike pausing, gives up the position: the next play starts at 0 s.
    Call(15205, {0});
    EXPECT_EQ(Call(15210, {0}), 1);
    Call(15204, {0});
    EXPECT_EQ(Call(15210, {0}), 0);
    EXPECT_EQ(CallFloat(15215), 0.0f);
    Call(15202);
    EXPECT_NE(m_states[2].flags & EVE_RF_SUSPENDED, 0);
    Call(15203);
    EXPECT_EQ(m_states[0].flags & EVE_RF_SUSPENDED, 0);
}

TEST_F(EventTrackNativeTest, ResetRunsOnlyTracksMarkedToRunFromTheStart)
{
    Call(15200);
    Advance(0, 1, 0.25f);
    Advance(1, 0, 0.5f);
    // Track 0 carries EVE_TF_RUN_AFTER_RESET, so it is rewound and still runs; track 1 lacks the
    // flag and ends up rewound and idle.
    Call(15209, {0});
    EXPECT_EQ(m_states[0].flags, EVE_RF_RUNNING);
    EXPECT_EQ(m_states[0].eventIndex, 0);
    EXPECT_EQ(m_states[0].time, 0.0f);
    Call(15208);
    EXPECT_EQ(m_states[1].flags, 0) << "no run-after-reset flag";
    EXPECT_EQ(m_states[1].time, 0.0f);
}

TEST_F(EventTrackNativeTest, TimeLengthAndEnd)
{
    EXPECT_FLOAT_EQ(CallFloat(15214), 1.5f);
    // The end lies inside the last event, not one past it: index 1 of two events, with the time
    // equal to the full length.
    Call(15212, {0});
    EXPECT_EQ(m_states[0].eventIndex, 1);
    EXPECT_FLOAT_EQ(CallFloat(15215), CallFloat(15214));
    Call(15212, {2});
    EXPECT_EQ(m_states[2].eventIndex, 0) << "a track without events stays";
    AI_ClearStacks();
    AI_CurObject = AI_CallObject = m_object;
    // The call helpers push integers, so the float goes on the stack by hand. 1.25 s uses up the 1
    // s of event 0 and leaves 0.25 s in event 1.
    AI_Stack_PushFloat(1.25f);
    CallNative(15213);
    EXPECT_EQ(m_states[0].eventIndex, 1);
    EXPECT_FLOAT_EQ(m_states[0].time, 0.25f);
    EXPECT_FLOAT_EQ(CallFloat(15215), 1.25f);
}

TEST_F(EventTrackNativeTest, AllStoppedLooksOnlyAtTracksWithEvents)
{
    EXPECT_EQ(Call(15211), 1);
    Call(15204, {2});
    EXPECT_EQ(Call(15211), 1);
    Call(15204, {1});
    EXPECT_EQ(Call(15211), 0);
    // Track 1 still has its running flag, but a count of 0 hides it from the natives.
    m_list.trackCount = 0;
    EXPECT_EQ(Call(15211), 1) << "a set without tracks";
    EXPECT_EQ(CallFloat(15214), 0.0f);
    EXPECT_EQ(CallFloat(15215), 0.0f);
}

TEST_F(EventTrackNativeTest, TrackNumbersOutsideTheSetAndObjectsWithoutOneChangeNothing)
{
    // States that differ from zero, so that a stray rewind or stop shows up in the byte
    // comparison.
    Advance(0, 1, 0.25f);
    m_states[1].flags = EVE_RF_RUNNING;
    std::vector<EVE_RunState> before(m_states, m_states + 3);
    for (std::uint32_t id : {15204u, 15205u, 15206u, 15207u, 15209u, 15212u})
    {
        // One below and one past the valid range 0 to 2, then two values whose low 16 bits are 0:
        // cut to 16 bits, they would pass for track 0.
        for (std::int32_t n : {-1, 3, 0x10000, static_cast<std::int32_t>(0x80000000)})
        {
            SCOPED_TRACE(std::to_string(id) + " track " + std::to_string(n));
            Call(id, {n});
            EXPECT_EQ(std::memcmp(before.data(), m_states, sizeof m_states), 0);
            EXPECT_EQ(Call(15210, {n}), 1) << "a missing track does not run";
        }
    }
    for (OBJ_GameObject* object : {m_bare, static_cast<OBJ_GameObject*>(nullptr)})
    {
        for (std::uint32_t id : {15200u, 15201u, 15202u, 15203u, 15208u})
        {
            CallOn(object, id);
        }
        for (std::uint32_t id : {15204u, 15205u, 15206u, 15207u, 15209u, 15212u})
        {
            CallOn(object, id, {0});
        }
        EXPECT_EQ(CallOn(object, 15210, {0}), 1);
        EXPECT_EQ(CallOn(object, 15211), 1);
        EXPECT_EQ(CallFloatOn(object, 15214), 0.0f);
        EXPECT_EQ(CallFloatOn(object, 15215), 0.0f);
    }
    EXPECT_EQ(std::memcmp(before.data(), m_states, sizeof m_states), 0);
}

} // namespace aieventtrack_test
