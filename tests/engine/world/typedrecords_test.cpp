/*
 * Checks the typed records of event tracks, which capture one aspect of an object, such as its
 * father, dynamics, AI or pose, and put it back during playback. OneRecord builds a small
 * recording track and points the global event-track context at it; a test captures into a record
 * or fills it by hand, changes the object, applies the event and compares. Since the context is
 * shared, only one OneRecord may live at a time, and it must go before the objects it names are
 * removed. Several tests hang stack data on an object and have to detach it before removing the
 * object.
 */
#include "engine/ai/aitypes.h"
#include "engine/collision/dynamics.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/rope.h"
#include "engine/world/anilayered.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/passjournal.h"
#include "engine/world/typedrecords.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
#include "tests/engine/world/anim_fixture.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace typedrecords_test
{
// One recording track of the subtype for the object, its first event's record, and the context set to
// play it at a time within an event of the duration (milliseconds of the recorder).
struct OneRecord
{
    // Cursor records are events of the snapshot kind, the other subtypes of the typed kind; Apply
    // later picks the function to call by that kind. The object serves as both owner and target.
    // The context's event is left for Apply to set.
    OneRecord(OBJ_GameObject* object, std::uint16_t subtype, int events = 1)
    {
        set = EVE_CreateRecordingTracks(1, events, 0, 0);
        track = &set->list->tracks[0];
        EVE_InitTrackEvents(track, track->events, subtype == EVE_REC_CURSORS ? EVE_KIND_SNAPSHOT : EVE_KIND_TYPED,
                            subtype, object);
        for (int i = 0; i < events; ++i)
        {
            // With this duration an event lasts as long as a time of 1.0, so the time given to
            // Apply is also the fraction of the event.
            track->events[i].duration = 60;
        }
        EVE_GetContext()->owner = object;
        EVE_GetContext()->target = object;
        EVE_GetContext()->track = track;
        EVE_GetContext()->runState = &set->runStates[0];
    }
    // The context is cleared before the set is freed, so that it doesn't keep pointers into freed
    // tracks.
    ~OneRecord()
    {
        EVE_Context* context = EVE_GetContext();
        context->owner = context->target = nullptr;
        context->track = nullptr;
        context->runState = nullptr;
        context->event = nullptr;
        EVE_FreeRecordingTracks(set);
    }
    // The cast is unchecked: the caller has to name the type that belongs to the subtype given to
    // the constructor. EVE_RecordHeader works for them all, as each record begins with it.
    template <class Record> Record* At(int i = 0)
    {
        return reinterpret_cast<Record*>(EVE_GetRecord(&track->events[i]));
    }
    // Applies event i with the cursor that many seconds into it.
    void Apply(int i, float time)
    {
        set->runStates[0].eventIndex = static_cast<std::uint16_t>(i);
        set->runStates[0].time = time;
        // Cleared so that Done speaks for this application alone and not for an earlier one.
        set->runStates[0].flags = 0;
        EVE_GetContext()->event = &track->events[i];
        if ((track->events[i].flags & EVE_EF_KIND) == EVE_KIND_SNAPSHOT)
        {
            EVE_RestoreRunStates(&track->events[i]);
        }
        else
        {
            EVE_ApplyTypedEvent(&track->events[i]);
        }
    }
    bool Done() const { return set->runStates[0].flags & EVE_RF_DONE; }

    EVE_TrackSet* set;
    EVE_Track* track;
};

OBJ_GameObject* NewObject(std::uint32_t identity = 0)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | identity);
    object->secondFlags |= OBJ_SF_PRESENT;
    return object;
}

TEST(TypedRecords, SizesAndInitialValues)
{
    CurrentWorld current;
    OBJ_GameObject* object = NewObject();
    {
        OneRecord action(object, EVE_REC_ACTION);
        const auto* record = action.At<EVE_ActionRecord>();
        EXPECT_EQ(record->header.size, 20);
        EXPECT_EQ(record->header.subtype, EVE_REC_ACTION);
        // A fresh record holds -1 and not 0, so that one without a capture can't be taken for the
        // action with index 0.
        EXPECT_EQ(record->action, -1);
        EXPECT_EQ(record->item, -1);
        EXPECT_EQ(record->repeat, -1);
        EXPECT_EQ(record->speed, -1.0f);
        EXPECT_EQ(action.track->events[0].flags, EVE_KIND_TYPED);
    }
    {
        OneRecord father(object, EVE_REC_FATHER);
        EXPECT_EQ(father.At<EVE_FatherRecord>()->father, EVE_NO_OBJECT);
        EXPECT_EQ(father.At<EVE_FatherRecord>()->header.size, sizeof(EVE_FatherRecord));
        // Unlike the action record above, the father record also gets the once flag.
        EXPECT_EQ(father.track->events[0].flags, EVE_KIND_TYPED | EVE_EF_ONCE);
    }
    {
        OneRecord factor(object, EVE_REC_TIME_FACTOR);
        EXPECT_EQ(factor.At<EVE_TimeFactorRecord>()->factor, EVE_NO_TIME_FACTOR);
        EXPECT_EQ(factor.At<EVE_TimeFactorRecord>()->header.size, 8);
    }
    OBJ_GameObject_Remove(object, 0);
}

// Capture, change the object, apply: the aspect is back.
TEST(TypedRecords, CaptureThenApplyPutsEachAspectBack)
{
    // One way of changing, capturing and describing an aspect. The set function has to give a
    // different state on each call, because it can run both before and after the capture.
    // Describing the state as a string lets one comparison serve all aspects.
    struct Row
    {
        const char* name;
        std::uint16_t subtype;
        std::uint32_t identity;
        std::function<void(OBJ_GameObject*, OBJ_GameObject*)> set;
        std::function<void(EVE_RecordHeader*, OBJ_GameObject*)> capture;
        std::function<std::string(OBJ_GameObject*)> describe;
    };
    const auto factor = [](OBJ_GameObject* o) { return std::to_string(o->extended->timeFactor); };
    const auto dynamics = [](OBJ_GameObject* o)
    {
        // The force record exists only under some flags, so its presence is part of the text and
        // its friction is read only when it is there.
        const DYN_DynamicsData* d = o->base->dynamics;
        return std::to_string(d->momentum.x) + " " + std::to_string(d->flags) + " " +
               std::to_string(d->force != nullptr) + " " +
               (d->force ? std::to_string(d->force->friction.x) : std::string("-")) + " " +
               std::to_string(d->auxValue2);
    };
    const auto father = [](OBJ_GameObject* o)
    {
        OBJ_GameObject* f = EVE_RecordedFather(o);
        return std::to_string(f != nullptr) + " " + std::to_string(f ? o->base->hierarchy->local.m[3][2] : 0.0f);
    };
    const Row rows[] = {
        {"time factor", EVE_REC_TIME_FACTOR, 0,
         [](OBJ_GameObject* o, OBJ_GameObject*)
         { o->extended->timeFactor = o->extended->timeFactor == 0.25f ? 1.5f : 0.25f; },
         [](EVE_RecordHeader* h, OBJ_GameObject* o)
         { EVE_CaptureTimeFactor(reinterpret_cast<EVE_TimeFactorRecord*>(h), o); },
         factor},
        {"dynamics, flags that create the force record", EVE_REC_DYNAMICS, OBJ_ID_DYNAMIC,
         [](OBJ_GameObject* o, OBJ_GameObject*)
         {
             DYN_DynamicsData* d = o->base->dynamics;
             d->momentum.x = 3.0f;
             d->auxValue2 = 7.0f;
             const std::uint32_t flags = d->flags;
             // DYN_ChangeFlags gets the new and the old flags and runs while the old ones are
             // still stored; the field is written after it. Flipping the bit adds or removes the
             // force record, hence the check before friction is set.
             DYN_ChangeFlags(d, flags ^ DYN_F_FORCE, flags);
             d->flags = flags ^ DYN_F_FORCE;
             if (d->force)
             {
                 d->force->friction.x = 0.5f;
             }
         },
         [](EVE_RecordHeader* h, OBJ_GameObject* o)
         { EVE_CaptureDynamics(reinterpret_cast<EVE_DynamicsRecord*>(h), o); },
         dynamics},
        {"father link attaches", EVE_REC_FATHER_ANY_TIME, 0,
         [](OBJ_GameObject* o, OBJ_GameObject* f)
         {
             // Flips between attached and detached. The local z of 4 shows up in the description,
             // so applying has to restore the local matrix as well as the father.
             const std::uint32_t flags = o->identityFlags;
             if (flags & OBJ_ID_ATTACHED)
             {
                 OBJ_ChangeIdentityFlags(o, flags & ~OBJ_ID_ATTACHED, flags);
             }
             else
             {
                 OBJ_ChangeIdentityFlags(o, flags | OBJ_ID_ATTACHED, flags);
                 o->base->hierarchy->father = f;
                 o->base->hierarchy->local.m[3][2] = 4.0f;
             }
         },
         [](EVE_RecordHeader* h, OBJ_GameObject* o)
         { EVE_CaptureFatherLink(reinterpret_cast<EVE_FatherRecord*>(h), o); },
         father},
    };
    for (const Row& row : rows)
    {
        // Both directions are needed. Without the first change the record holds the fresh state
        // and applying has to undo the change; with it the record holds the changed state, and
        // applying has to bring back, for example, an attachment that has since been removed.
        for (const bool changeFirst : {false, true})
        {
            CurrentWorld current;
            OBJ_GameObject* object = NewObject(row.identity);
            OBJ_GameObject* dad = NewObject();
            if (changeFirst)
            {
                row.set(object, dad);
            }
            {
                OneRecord one(object, row.subtype);
                row.capture(one.At<EVE_RecordHeader>(), object);
                const std::string before = row.describe(object);
                row.set(object, dad);
                // Without a real change here the comparison after Apply would pass even if
                // applying did nothing.
                ASSERT_NE(row.describe(object), before) << row.name;
                one.Apply(0, 0.0f);
                EXPECT_EQ(row.describe(object), before) << row.name << " " << changeFirst;
            }
            OBJ_GameObject_Remove(object, 0);
            OBJ_GameObject_Remove(dad, 0);
        }
    }
}

TEST(TypedRecords, TheMarkersDetachAndLeaveTheTimeFactor)
{
    CurrentWorld current;
    OBJ_GameObject* object = NewObject();
    OBJ_GameObject* father = NewObject();
    OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_ATTACHED, object->identityFlags);
    object->base->hierarchy->father = father;
    {
        OneRecord link(object, EVE_REC_FATHER_ANY_TIME);
        // The record was never captured, so its father is still EVE_NO_OBJECT, and applying that
        // detaches the object. This subtype has no start gate, so 0.5 is as good as 0.
        link.Apply(0, 0.5f);
        EXPECT_FALSE(object->identityFlags & OBJ_ID_ATTACHED);
        EXPECT_TRUE(link.Done());
    }
    {
        OneRecord factor(object, EVE_REC_TIME_FACTOR);
        object->extended->timeFactor = 0.75f;
        // The fresh factor is EVE_NO_TIME_FACTOR, which is not written to the object: 0.75 stays.
        factor.Apply(0, 0.0f);
        EXPECT_EQ(object->extended->timeFactor, 0.75f);
    }
    OBJ_GameObject_Remove(object, 0);
    OBJ_GameObject_Remove(father, 0);
}

// Records of subtypes 2, 3 and 4 apply only at the start of their event; 9 at any time. A 4 that was not
// applied leaves its event undone, so that it is tried again.
TEST(TypedRecords, StartOfEventGates)
{
    struct Row
    {
        std::uint16_t subtype;
        float time;
        bool applied;
        bool done;
    };
    // The start of an event still includes 0.001 s and no longer 0.002 s. A dynamics record leaves
    // its event undone even when it was applied, as the last row shows, while a father record
    // finishes it.
    const Row rows[] = {{EVE_REC_FATHER, 0.002f, false, false},
                        {EVE_REC_FATHER, 0.001f, true, true},
                        {EVE_REC_FATHER_ANY_TIME, 0.5f, true, true},
                        {EVE_REC_DYNAMICS, 0.002f, false, false},
                        {EVE_REC_DYNAMICS, 0.0f, true, false}};
    for (const Row& row : rows)
    {
        CurrentWorld current;
        OBJ_GameObject* object = NewObject(OBJ_ID_DYNAMIC);
        OBJ_GameObject* father = NewObject();
        {
            OneRecord one(object, row.subtype);
            if (row.subtype == EVE_REC_DYNAMICS)
            {
                one.At<EVE_DynamicsRecord>()->momentum.z = 9.0f;
                // The flags are copied from the object, so that applying the record changes only
                // the momentum and doesn't add or remove a force record.
                one.At<EVE_DynamicsRecord>()->flags = object->base->dynamics->flags;
            }
            else
            {
                // Records name objects by 32-bit address, so the father has to stay alive for as
                // long as the record may be applied.
                one.At<EVE_FatherRecord>()->father = ADDR32_FromPtr(father);
            }
            one.Apply(0, row.time);
            const bool applied = row.subtype == EVE_REC_DYNAMICS ? object->base->dynamics->momentum.z == 9.0f
                                                                 : EVE_RecordedFather(object) == father;
            EXPECT_EQ(applied, row.applied) << row.subtype << " at " << row.time;
            EXPECT_EQ(one.Done(), row.done) << row.subtype << " at " << row.time;
        }
        OBJ_GameObject_Remove(object, 0);
        OBJ_GameObject_Remove(father, 0);
    }
}

// Values 0.05 apart are interpolated by the cursor's place in the event; 0.15 apart, the record's own value
// holds. A changed value sets the view's camera, runs its callback and recomputes the projection.
TEST(TypedRecords, FieldOfViewInterpolatesOnlySmallSteps)
{
    struct Row
    {
        float next;
        float expected;
    };
    // With 1.05 next, the middle is 1 + 0.5 * 0.05 = 1.025. With 1.15 the step is too large and
    // the record's own 1.0 is expected.
    for (const Row row : {Row{1.05f, 1.025f}, Row{1.15f, 1.0f}})
    {
        CurrentWorld current;
        DISP_DisplayContext context{};
        context.screenWidth = 640;
        context.screenHeight = 480;
        // Applying reaches the camera through the view's context, so view 0 gets one, with a
        // screen size for the projection to work with.
        current.world->views[0].context = &context;
        OBJ_GameObject* object = NewObject();
        {
            OneRecord one(object, EVE_REC_FIELD_OF_VIEW, 2);
            *one.At<EVE_FieldOfViewRecord>(0) = {{12, EVE_REC_FIELD_OF_VIEW}, 0, 1.0f};
            *one.At<EVE_FieldOfViewRecord>(1) = {{12, EVE_REC_FIELD_OF_VIEW}, 0, row.next};
            one.track->eventCount = 2;
            JournalScope journal;
            one.Apply(0, 0.5f); // halfway through 60 ms
            EXPECT_NEAR(context.camera.fieldOfView, row.expected, 1e-6f) << row.next;
            EXPECT_EQ(journal.calls, (Calls{"view update", "DISP_Camera_ComputeProjection"})) << row.next;
            // A view index past the views is left alone.
            one.At<EVE_FieldOfViewRecord>(0)->view = 7;
            context.camera.fieldOfView = 2.0f;
            one.Apply(0, 0.0f);
            EXPECT_EQ(context.camera.fieldOfView, 2.0f);
        }
        OBJ_GameObject_Remove(object, 0);
    }
}

// The copies keep the records' caps: 20 segment words, 10 pose entries.
TEST(TypedRecords, ModifierCopiesKeepTheRecordsCaps)
{
    CurrentWorld current;
    OBJ_GameObject* object = NewObject();
    MDF_Modifier* strand = AddModifier(object, MDF_TYPE_ROPE, 0);
    MDF_RopeData strandData{};
    MDF_RopeSegment segments[30] = {};
    for (std::uint32_t i = 0; i < 30; ++i)
    {
        // Each segment gets its own number, so a value shows which segment it came from: the last
        // of the record's twenty is 100 + 19 = 119.
        segments[i].kind = 100 + i;
    }
    strandData.driftCounter = 77;
    strandData.segmentCount = 30;
    strandData.segments = segments;
    strand->data = &strandData;
    {
        OneRecord one(object, EVE_REC_STRAND);
        EVE_CaptureStrand(one.At<EVE_StrandRecord>(), object);
        EXPECT_EQ(one.At<EVE_StrandRecord>()->words[11], 77u);
        EXPECT_EQ(one.At<EVE_StrandRecord>()->segments[19], 119u);
        // One segment beyond the record's twenty and one within are cleared after the capture.
        // Applying must bring back only the second, 103, and must leave segment 25 at 0 instead of
        // writing past what it holds.
        segments[25].kind = 0;
        segments[3].kind = 0;
        strandData.driftCounter = 0;
        one.Apply(0, 0.0f);
        EXPECT_EQ(strandData.driftCounter, 77u);
        EXPECT_EQ(segments[3].kind, 103u);
        EXPECT_EQ(segments[25].kind, 0u); // past the record's twenty
        EXPECT_TRUE(one.Done());
    }
    // The data lives on the stack, so the modifier has to let go of it before the object is
    // removed along with its modifiers.
    strand->data = nullptr;
    OBJ_GameObject_Remove(object, 0);
}

TEST(TypedRecords, CursorSnapshotsRestoreTheTracksBothHave)
{
    CurrentWorld current;
    OBJ_GameObject* owner = NewObject();
    // This is the set whose cursors are captured. It is separate from the one OneRecord makes,
    // which only carries the record and the cursor that plays it.
    EVE_TrackSet* own = EVE_CreateRecordingTracks(3, 4, 0, 0);
    owner->extended->eventTracks = own;
    {
        OneRecord one(owner, EVE_REC_CURSORS);
        // The time is 0.5 and the event index 2, the two values that are reset after the capture
        // and must come back.
        own->runStates[1] = {0.5f, 4, 0, 2, EVE_RF_RUNNING};
        EVE_CaptureRunStates(one.At<EVE_CursorRecord>(), owner);
        own->runStates[1].eventIndex = 0;
        own->runStates[1].time = 0.0f;
        // The owner now has fewer tracks than the snapshot: only those are restored.
        own->list->trackCount = 2;
        one.Apply(0, 0.0f);
        EXPECT_EQ(own->runStates[1].eventIndex, 2);
        EXPECT_EQ(own->runStates[1].time, 0.5f);
        // Put back so that freeing the set sees all three tracks again.
        own->list->trackCount = 3;
    }
    // The set is freed by hand, so the owner must not still point to it when it is removed.
    owner->extended->eventTracks = nullptr;
    EVE_FreeRecordingTracks(own);
    OBJ_GameObject_Remove(owner, 0);
}

TEST(TypedRecords, RecordingTracksAreFreedWhole)
{
    // Takes the starting balance, so it has to come before the first allocation of the test.
    AllocBalance balance;
    // Two tracks of 126 events and one of 22 make three tracks. The last is the target's, as its
    // bone index shows.
    EVE_TrackSet* set = EVE_CreateRecordingTracks(2, 126, 1, 22);
    EXPECT_EQ(set->list->trackCount, 3);
    EXPECT_EQ(set->runStates[0].ringCapacity, 126);
    EXPECT_EQ(set->runStates[2].ringCapacity, 22);
    EXPECT_EQ(set->list->tracks[2].boneIndex, EVE_BONE_TARGET);
    EXPECT_TRUE(set->list->tracks[0].flags & EVE_TF_RING);
    EVE_InitTrackEvents(&set->list->tracks[0], set->list->tracks[0].events, EVE_KIND_TYPED, EVE_REC_AI, nullptr);
    EVE_InitTrackEvents(&set->list->tracks[1], set->list->tracks[1].events, EVE_KIND_KEY, 0x0001, nullptr);
    // A variable copy made by a capture goes with the track.
    auto* ai = reinterpret_cast<EVE_AIRecord*>(EVE_GetRecord(&set->list->tracks[0].events[5]));
    ai->variables = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(64));
    ai->variableSize = 64;
    EVE_FreeRecordingTracks(set);
    EXPECT_TRUE(balance.AtStart());
}

// The AI record keeps the tracks' cursors and functions and a copy of the variables, made at the first
// capture and reused after it; applying puts them back and clears the rewound mark of the message flags.
TEST(TypedRecords, AIRecordsRestoreCursorsAndVariables)
{
    CurrentWorld current;
    OBJ_GameObject* object = NewObject();
    AI_Variables variables{};
    // The size of the captured copy; it has to match the eight bytes of live below.
    variables.blockSize = 8;
    AI_Model model{};
    model.variables = &variables;
    std::uint8_t live[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    AI_Instance instance{};
    instance.model = &model;
    instance.live = live;
    instance.tracks[2].cursor = 42;
    object->extended->ai = &instance;
    {
        OneRecord one(object, EVE_REC_AI);
        auto* record = one.At<EVE_AIRecord>();
        EVE_CaptureAI(record, object, nullptr, 0.0f);
        const std::uint8_t* copy = record->variables;
        ASSERT_NE(copy, nullptr);
        // The second capture must write into the copy made by the first. A new one each time would
        // leak the old one or allocate on each recorded frame.
        EVE_CaptureAI(record, object, nullptr, 0.0f);
        EXPECT_EQ(record->variables, copy);
        live[5] = 0;
        instance.tracks[2].cursor = 7;
        object->extended->byte = 0x41;
        one.Apply(0, 0.0f);
        // Byte 5 held 6 at the capture and was cleared after it.
        EXPECT_EQ(live[5], 6);
        // A cursor in no function of the model is not given back: the track is left without one.
        EXPECT_EQ(instance.tracks[2].cursor, 0u);
        // Only bit 0x40 is cleared: 0x41 becomes 0x01, so the other message flags survive.
        EXPECT_EQ(object->extended->byte, 0x01);
    }
    // The instance, its model and the variables are on the stack, so the object must not reach
    // them when it is removed.
    object->extended->ai = nullptr;
    OBJ_GameObject_Remove(object, 0);
}

// Pose entries: the count comes back, each entry's matrix moves from this record's towards the next one's by
// the fraction of the event, and its value and object are this record's.
TEST(TypedRecords, PoseEntriesComeBackAndMoveTowardsTheNextRecord)
{
    CurrentWorld current;
    OBJ_GameObject* object = NewObject();
    OBJ_GameObject* held = NewObject();
    static const MDF_TypeEntry linkType{MDF_TYPE_LINK};
    MDF_EntryData data{};
    // Built by hand and hung on the object as its only modifier, so that capture and apply find
    // the entry data of this test.
    MDF_Modifier link{&linkType, 0, 0, &data, nullptr, nullptr, object, nullptr};
    object->extended->modifiers = &link;
    const MATH_Vector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // Puts entry i at x = along and y = 2 * i with unit axes. Only x differs between the two
    // records, so x shows the interpolation, while y and the axes must stay as they are.
    const auto place = [&](int i, float along)
    {
        const MATH_Vector at{along, 2.0f * static_cast<float>(i), 0.0f};
        MDF_SetEntryMatrix(&link, i, &at, &x, &y, &z);
    };
    {
        OneRecord one(object, EVE_REC_POSE_ENTRIES, 2);
        MDF_SetEntryCount(&link, 2);
        place(0, 1.0f);
        place(1, 3.0f);
        MDF_SetEntryValue(&link, 1, 7);
        MDF_SetEntryObject(&link, 1, held);
        EVE_CapturePoseEntries(one.At<EVE_PoseRecord>(0), object);
        place(0, 5.0f);
        place(1, 7.0f);
        // The next record holds 9 for the value, so the 7 expected below shows that values are not
        // taken from it, even at the end of the event.
        MDF_SetEntryValue(&link, 1, 9);
        EVE_CapturePoseEntries(one.At<EVE_PoseRecord>(1), object);
        struct Row
        {
            float time;
            float first, second;
        };
        // Entry 0 goes from 1 to 5 and entry 1 from 3 to 7, so half the event gives 3 and 5.
        for (const Row row : {Row{0.0f, 1.0f, 3.0f}, Row{0.5f, 3.0f, 5.0f}, Row{1.0f, 5.0f, 7.0f}})
        {
            // The count and the object are spoiled before each row, so that 2 and held can only
            // come from the record applied in that row.
            MDF_SetEntryCount(&link, 3);
            MDF_SetEntryObject(&link, 1, nullptr);
            one.Apply(0, row.time);
            ASSERT_EQ(data.count, 2u) << row.time;
            EXPECT_FLOAT_EQ(data.entries[0].matrix.m[3][0], row.first) << row.time;
            EXPECT_FLOAT_EQ(data.entries[1].matrix.m[3][0], row.second) << row.time;
            EXPECT_FLOAT_EQ(data.entries[1].matrix.m[3][1], 2.0f) << row.time;
            EXPECT_FLOAT_EQ(data.entries[1].matrix.m[1][1], 1.0f) << row.time;
            EXPECT_EQ(data.entries[1].value, 7u) << row.time;
            EXPECT_EQ(data.entries[1].object, held) << row.time;
        }
    }
    // The entries are emptied while the modifier is still whole. Then it is unhooked, since it
    // lives on the stack and must not be reached when the object is removed.
    MDF_SetEntryCount(&link, 0);
    object->extended->modifiers = nullptr;
    OBJ_GameObject_Remove(object, 0);
    OBJ_GameObject_Remove(held, 0);
}

class LayerActionRecords : public AnimTest
{
};

// Layer actions: after both slots changed, the record starts the captured action again in slot 0 and
// stops the slot it found idle.
TEST_F(LayerActionRecords, TheSlotsActionsComeBackAndAnIdleSlotStops)
{
    constexpr std::uint32_t kLong = kListKeyBase;
    tvm_tools::ActActionDesc looping;
    looping.items = {ItemOf(kLong)};
    looping.loopItem = 0;
    // Three equal actions give the indices 0 to 2, so the test can tell by index which action a
    // slot plays.
    ASSERT_TRUE(OpenKit(KitOf({looping, looping, looping}, {{kLong, RootTrack(60, 0.0f)}})));
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
    ANI_LayeredController* controller = Record(actor)->controller;
    ASSERT_NE(controller, nullptr);
    ACT_SetLayerAction(controller, actor, 1, 0);
    {
        OneRecord one(actor, EVE_REC_LAYER_ACTIONS);
        auto* record = one.At<EVE_LayerActionsRecord>();
        EVE_CaptureLayerActions(record, actor);
        // Slot 0 plays action 1 and slot 1 is idle, which a record shows as -1.
        ASSERT_EQ(record->slots[0], 1);
        ASSERT_EQ(record->slots[1], -1);
        ACT_SetLayerAction(controller, actor, 2, 1);
        ANI_SetCurrentSlot(controller, 1);
        ACT_SetLayerAction(controller, actor, 2, 0);
        // The current slot goes to 1 and back, so that both slots play action 2 while slot 0 is
        // current when the record is applied.
        ANI_SetCurrentSlot(controller, 0);
        EVE_LayerActionsRecord changed{};
        EVE_CaptureLayerActions(&changed, actor);
        // Checks through a second capture that both slots really changed; otherwise the comparison
        // after Apply would prove nothing.
        ASSERT_EQ(changed.slots[0], 2);
        ASSERT_EQ(changed.slots[1], 2);
        one.Apply(0, 0.0f);
        EVE_LayerActionsRecord back{};
        EVE_CaptureLayerActions(&back, actor);
        EXPECT_EQ(back.slots[0], 1);
        EXPECT_EQ(back.slots[1], -1);
        // Slot 1 has to be stopped although it isn't the current one, and doing so must not leave
        // it current.
        EXPECT_EQ(ANI_GetCurrentSlot(controller), 0) << "the current slot is kept";
    }
    RemoveActors();
}

} // namespace typedrecords_test
