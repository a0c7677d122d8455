#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/transformkeys.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "tests/engine/world/track_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tools/ai/aiassembler.h"

#include <cmath>
#include <cstring>

using namespace tvm_tools;

namespace eventtrackplay_test
{
constexpr std::uint16_t kTagA = 0x2000;
constexpr std::uint16_t kTagB = 0x4000;

EveEventDesc Plain(std::uint16_t duration, std::uint16_t flags = 0)
{
    EveEventDesc event;
    event.duration = duration;
    event.flags = flags;
    return event;
}

TEST_F(PlayTest, CursorForwardsAndBackwards)
{
    struct Row
    {
        const char* name;
        std::uint16_t flags;
        std::vector<float> steps;
        int index;
        float time;
        bool running;
    };
    // Events of 0.1, 0.2 and 0.1 s.
    const Row rows[] = {
        {"plain inside", 0x0001, {0.15f}, 1, 0.05f, true},
        {"plain past the end stays on the last event", 0x0001, {0.5f}, 2, 0.1f, true},
        {"hold stops at the end", 0x0005, {0.5f}, 2, 0.1f, false},
        {"loop wraps", 0x0003, {0.45f}, 0, 0.05f, true},
        {"loop in two steps", 0x0003, {0.4f, 0.05f}, 0, 0.05f, true},
        {"backwards plain stops at the start", 0x0001, {0.15f, -0.3f}, 0, 0.0f, true},
        {"backwards loop wraps to the last event", 0x0003, {-0.05f}, 2, 0.05f, true},
        {"backwards a hair becomes nothing", 0x0001, {0.05f, -0.05f - 5e-7f}, 0, 0.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EVE_TrackList* list = LoadList(OneTrack(row.flags, {Plain(6), Plain(12), Plain(6)}), false);
        ASSERT_NE(list, nullptr);
        OBJ_GameObject* owner = Owner(list);
        for (float dt : row.steps)
        {
            Step(owner, dt);
        }
        const EVE_RunState& state = State(owner);
        EXPECT_EQ(state.eventIndex, row.index);
        EXPECT_NEAR(state.time, row.time, 1e-5f);
        EXPECT_EQ((state.flags & EVE_RF_RUNNING) != 0, row.running);
    }
}

TEST_F(PlayTest, PlayingAlwaysEnds)
{
    struct Row
    {
        const char* name;
        EveListDesc list;
    };
    const Row rows[] = {
        {"looping track of one zero-length event", OneTrack(0x0003, {Plain(0)})},
        {"looping track of zero-length events", OneTrack(0x0003, {Plain(0), Plain(0), Plain(0)})},
        {"goto cycle over zero-length events", OneTrack(0x0001, {Plain(0, kTagA), Plain(0, kTagA | 0x0200)})},
        {"jump to less than a frame before it", OneTrack(0x0003, {Plain(6, kTagA), Plain(0, kTagA | 0x0400)})},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EVE_TrackList* list = LoadList(row.list, false);
        ASSERT_NE(list, nullptr);
        OBJ_GameObject* owner = Owner(list);
        for (int frame = 0; frame < 3; ++frame)
        {
            Step(owner, 0.2f);
        }
        EXPECT_TRUE(State(owner).flags & EVE_RF_RUNNING);
    }
}

TEST_F(PlayTest, GotoAndJump)
{
    {
        // A goto lands on the first tagged event that is no goto or jump, at time 0, marking nothing.
        EVE_TrackList* list =
            LoadList(OneTrack(0x0001, {Plain(6), Plain(6, kTagA | 0x0200), Plain(6, kTagA), Plain(60)}), false);
        OBJ_GameObject* owner = Owner(list);
        Step(owner, 0.15f);
        EXPECT_EQ(State(owner).eventIndex, 2);
        EXPECT_NEAR(State(owner).time, 0.0f, 1e-6f);
        EXPECT_TRUE(State(owner).flags & EVE_RF_DONE);
        Step(owner, 0.1f + 0.05f);
        EXPECT_EQ(State(owner).eventIndex, 3);
        EXPECT_NEAR(State(owner).time, 0.05f, 1e-5f);
    }
    {
        // An unknown tag: the goto does nothing and the cursor goes on.
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {Plain(6, kTagB | 0x0200), Plain(6, kTagA)}), false);
        OBJ_GameObject* owner = Owner(list);
        Step(owner, 0.15f);
        EXPECT_EQ(State(owner).eventIndex, 1);
        EXPECT_NEAR(State(owner).time, 0.05f, 1e-5f);
    }
    {
        // A jump sets every track to the time of the first tagged event; a target that ends less than a
        // frame after that time lands on the next event at time 0.
        EveListDesc desc = OneTrack(0x0001, {Plain(6), Plain(6, kTagA), Plain(60, kTagA | 0x0400)});
        EveTrackDesc other;
        other.flags = 0x0001 | kEveNoTarget;
        other.events = {Plain(3), Plain(3), Plain(3), Plain(60)};
        desc.tracks.push_back(other);
        EVE_TrackList* list = LoadList(desc, false);
        OBJ_GameObject* owner = Owner(list);
        Step(owner, 0.25f);
        // Track 0 restarted at 0.1 s with the whole frame: 0.1 + 0.25 reaches the jump again, which ends the
        // update; track 1 was set to 0.1 s, the end of its second event, so to its third event at 0.
        EXPECT_EQ(State(owner, 1).eventIndex, 2);
        EXPECT_NEAR(State(owner, 1).time, 0.0f, 1e-6f);
        EXPECT_EQ(State(owner, 0).eventIndex, 2);
    }
}

TEST_F(PlayTest, AIWaitsOnItsResult)
{
    struct Row
    {
        std::uint16_t flags;
        std::int32_t first;
        std::int32_t second;
    };
    // 0x0008 waits while the result is non-zero, 0x0010 while it is zero.
    for (const Row& row : {Row{0x0008, 1, 0}, Row{0x0010, 0, 1}})
    {
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {PushCall(6, row.flags, row.first), Plain(60)}), false);
        ASSERT_NE(list, nullptr);
        OBJ_GameObject* owner = Owner(list);
        Step(owner, 0.15f);
        EXPECT_EQ(State(owner).eventIndex, 0);
        EXPECT_EQ(State(owner).time, 0.0f);
        EXPECT_EQ(AI_StackCount, 0u);
        auto* payload = ADDR32_ToPtrAs<std::uint8_t>(list->tracks[0].events[0].data);
        std::memcpy(payload + 4, &row.second, 4);
        Step(owner, 0.15f);
        EXPECT_EQ(State(owner).eventIndex, 1);
        EXPECT_NEAR(State(owner).time, 0.05f, 1e-5f);
    }
    {
        // Restricted AI calls do not run unless the track allows them: the wait never starts.
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {PushCall(6, 0x0008, 1), Plain(60)}), false);
        OBJ_GameObject* owner = Owner(list);
        EVE_GetContext()->aiRestricted = 1;
        Step(owner, 0.15f);
        EXPECT_EQ(State(owner).eventIndex, 1);
        list->tracks[0].flags |= EVE_TF_AI_UNRESTRICTED;
        EVE_ResetAllTracks(owner->extended->eventTracks);
        Step(owner, 0.15f);
        EXPECT_EQ(State(owner).eventIndex, 0);
        EVE_GetContext()->aiRestricted = 0;
    }
}

// An AI call keeps no cursor: a yield, stop or return in it ends the call and leaves the cursor of the
// function that ran last (which may be gone by then) as it was, and the context still names it afterwards.
TEST_F(PlayTest, AnAICallWritesNoCursor)
{
    for (const std::uint16_t op : {2053, 2100, 2106, 2107})
    {
        SCOPED_TRACE(op);
        AiAssembler nodes;
        nodes.Raw(1, static_cast<std::int16_t>(op), 0, 2).Int(1);
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {AiCall(6, 0, nodes), Plain(60)}), false);
        ASSERT_NE(list, nullptr);
        OBJ_GameObject* owner = Owner(list);
        AI_Word cursor = 0x5A5A5A5A;
        AI_CursorAddress = &cursor;
        Step(owner, 0.15f);
        EXPECT_EQ(cursor, 0x5A5A5A5Au);
        EXPECT_EQ(AI_CursorAddress, &cursor);
        EXPECT_EQ(State(owner).eventIndex, 1);
        AI_CursorAddress = nullptr;
    }
}

// A copy made at run time whose own track destroys it: the call ends at the destroy, the player finishes
// its step on the object, and the object is freed only when the destroyed list is emptied.
TEST_F(PlayTest, AnAICallThatDestroysItsOwnCopyEndsThereAndTheCopyGoesAtTheEndOfTheUpdate)
{
    AiAssembler destroy;
    destroy.Native(8113).Float(0).Float(0).Float(1).Native(6000).Native(8100);
    EVE_TrackList* list = LoadList(OneTrack(0x0001, {AiCall(6, 0, destroy), Plain(60)}), false);
    ASSERT_NE(list, nullptr);

    const AllocBalance balance;
    OBJ_GameObject* copy = Owner(list, OBJ_ID_GENERATED);
    m_objects.pop_back();
    Step(copy, 0.15f);
    EXPECT_TRUE(AI_Obj_WasDestroyed(copy));
    EXPECT_EQ(copy->matrices[0].m[3][2], 0.0f) << "nothing after the destroy ran";
    EXPECT_EQ(State(copy).eventIndex, 1);
    EXPECT_EQ(AI_StackCount, 0u);
    EXPECT_EQ(AI_CurObject, nullptr);
    Step(copy, 0.15f);
    AI_Obj_ClearDestroyedList();
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(PlayTest, TimeFactorScalesTheStepAndTheLeftover)
{
    EveEventDesc key = KeyEvent(6, PositionKey(1, 0, 0));
    EVE_TrackList* list = LoadList(OneTrack(0x0003, {key}), false);
    OBJ_GameObject* owner = Owner(list, OBJ_ID_ANIMATED);
    owner->extended->timeFactor = 0.5f;
    float leftover = 0.0f;
    EXPECT_EQ(Step(owner, 0.3f, &leftover), 1);
    // 0.15 s of track time: 0.1 played, 0.05 left, which is 0.1 s of frame time.
    EXPECT_NEAR(leftover, 0.1f, 1e-5f);
    EXPECT_EQ(owner->matrices[0].m[3][0], 1.0f);

    // Backwards past the first event of a looping animation track: 1 with what is left, the cursor on
    // the last event at its end.
    EVE_ResetAllTracks(owner->extended->eventTracks);
    owner->extended->timeFactor = 1.0f;
    EXPECT_EQ(Step(owner, -0.05f, &leftover), 1);
    EXPECT_NEAR(leftover, -0.05f, 1e-6f);
    EXPECT_EQ(State(owner).eventIndex, 0);
    EXPECT_NEAR(State(owner).time, 0.1f, 1e-6f);
}

TEST_F(PlayTest, WorldPassFilter)
{
    struct Row
    {
        const char* name;
        std::uint32_t second;
        std::uint16_t extendedFlags;
        std::uint8_t fade;
        bool plays;
    };
    const Row rows[] = {
        {"present", 0x40000, 0, 0, true},
        {"absent", 0, 0, 0, false},
        {"removed", 0x40000 | 0x400000, 0, 0, false},
        {"faded out", 0x40000, 0x04, 0, false},
        {"fading", 0x40000, 0x04, 1, true},
    };
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, 4, true);
    TIM_Clock.frameTime = 0.05f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {Plain(60)}), false);
        OBJ_GameObject* owner = Owner(list);
        owner->secondFlags = row.second;
        owner->extended->extendedFlags = row.extendedFlags;
        owner->fadeLevel = row.fade;
        WOR_Table_Push(&world->eventTracks, owner);
        EVE_UpdateWorldTracks(world);
        EXPECT_EQ(State(owner).time > 0.0f, row.plays);
        WOR_Table_Remove(&world->eventTracks, owner);
    }
    EXPECT_EQ(EVE_GetContext()->track, nullptr);
    EXPECT_EQ(EVE_GetContext()->worldPass, 0);
    TIM_Clock.frameTime = 0.0f;
    WOR_World_Close(world);
}

TEST_F(PlayTest, ReferenceCaptureForwardsOnFirstArrival)
{
    struct Row
    {
        const char* name;
        std::uint16_t listFlags;
        float dt;
        bool captures;
    };
    const Row rows[] = {
        {"forwards", 0, 0.05f, true},
        {"list says no", EVE_LF_NO_CAPTURE, 0.05f, false},
        {"backwards", 0, -0.05f, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {Plain(60, 0x0004)}, row.listFlags), false);
        OBJ_GameObject* owner = Owner(list, OBJ_ID_INITIAL_MATRIX);
        owner->matrices[0].m[3][0] = 7.0f;
        Step(owner, row.dt);
        EXPECT_EQ((owner->identityFlags & OBJ_ID_REFERENCE_MATRIX) != 0, row.captures);
        if (row.captures)
        {
            // The block grew from two matrices to three, the reference last.
            EXPECT_EQ(OBJ_GetReferenceMatrix(owner), owner->matrices + 2);
            EXPECT_EQ(OBJ_GetReferenceMatrix(owner)->m[3][0], 7.0f);
        }
    }
}

TEST_F(PlayTest, CloneOutlivesItsSource)
{
    EveListDesc desc;
    EveTrackDesc keys;
    keys.flags = 0x0001 | kEveNoTarget;
    keys.events = {KeyEvent(6, PositionKey(1, 2, 3)), KeyEvent(6, PositionKey(4, 5, 6))};
    EveTrackDesc refs;
    refs.flags = 0x0001 | kEveNoTarget;
    EveEventDesc ref;
    ref.duration = 6;
    ref.flags = 0x00A0;
    ref.payload = EvePayload::Reference;
    ref.refEvent = 1;
    refs.events = {PushCall(6, 0x0008, 0), ref};
    desc.tracks = {keys, refs};
    EVE_TrackList* list = LoadList(desc, false);
    ASSERT_NE(list, nullptr);
    OBJ_GameObject* source = Owner(list);
    EVE_TrackSet* clone = EVE_CloneTrackSet(source->extended->eventTracks);
    OBJ_GameObject_Remove(source, 0);
    m_objects.clear();

    OBJ_GameObject* owner = OBJ_GameObject_Create(0x1000 | 0x2000 | OBJ_ID_EVENT_TRACKS);
    owner->extended->eventTracks = clone;
    m_objects.push_back(owner);
    EXPECT_NE(clone->list->tracks[1].events[1].data, 0u);
    Step(owner, 0.15f);
    // The mirrored reference to (4, 5, 6) placed the owner last.
    EXPECT_EQ(State(owner, 1).eventIndex, 1);
    EXPECT_EQ(owner->matrices[0].m[3][0], -4.0f);
    EXPECT_EQ(owner->matrices[0].m[3][1], 5.0f);
}

TEST_F(PlayTest, RingAppendAndDurationWrap)
{
    std::vector<EveEventDesc> events(3, Plain(40000));
    EVE_TrackList* list = LoadList(OneTrack(0x0001, events), false);
    OBJ_GameObject* owner = Owner(list);
    EXPECT_EQ(EVE_GetTrackDuration(owner->extended->eventTracks, 0), (3 * 40000) % 65536);

    EVE_Track& track = list->tracks[0];
    track.flags |= EVE_TF_RING;
    track.eventCount = 0;
    EVE_RunState& state = State(owner);
    state.ringCapacity = 3;
    for (int i = 0; i < 5; ++i)
    {
        EVE_Event* event = EVE_AppendEvent(&track, &state, i);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->duration, 0);
        event->duration = static_cast<std::uint16_t>(i + 1);
    }
    EXPECT_EQ(track.eventCount, 3);
    EXPECT_EQ(state.ringStart, 2);
    EXPECT_EQ(EVE_GetEvent(&track, &state, 0)->duration, 3);
    EXPECT_EQ(EVE_GetEvent(&track, &state, 2)->duration, 5);
}

} // namespace eventtrackplay_test
