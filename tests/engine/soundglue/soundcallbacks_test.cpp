// The answers the engine gives the sound library about its objects, read through the callback sets the
// glue registers.
#include "engine/sound/soundcallbacks.h"

#include "engine/ai/aiglobals.h"
#include "engine/collision/dynamics.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/musiczone.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/recorder.h"
#include "engine/world/soundobjects.h"
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace soundcallbacks_test
{
// Reads the sound library's callbacks directly: each test builds bare engine objects, sets the
// state a callback looks at and compares its answer, with no sound played. The tests reach the
// callbacks through the set registered for a type, mostly the character type, and pass objects as
// handles made by Value. Objects come from Make, which records them so that TearDown can remove
// them after the test body. State that lives on a test's stack, such as a world, a modifier or a
// recorder, therefore has to be unhooked before the body ends.
class SoundCallbacks : public testing::Test
{
protected:
    void SetUp() override { MDF_RegisterModifierTypes(); }
    void TearDown() override
    {
        // Sound data is detached before the object is removed, and the global slots are cleared
        // afterwards so that the next test does not find a removed object in them.
        for (OBJ_GameObject* object : objects_)
        {
            OBJ_SetSoundData(object, nullptr);
            OBJ_GameObject_Remove(object, 0);
        }
        AI_GlobalObjects[0] = nullptr;
        AI_GlobalObjects[1] = nullptr;
    }
    // Every object gets base and extended data, since tests write to object->extended; identity
    // adds further bits such as OBJ_ID_DYNAMIC. The fixture removes the object, so a test must not
    // do so itself.
    OBJ_GameObject* Make(std::uint32_t identity = 0)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | identity);
        objects_.push_back(object);
        return object;
    }
    // The handle is the object's address itself, so it is valid just as long as the object.
    static SndObject Value(const OBJ_GameObject* object) { return reinterpret_cast<SndObject>(object); }
    static const SndSoundTypeSet& Character() { return SNDG_TypeCallbacks(SNDG_kCharacterType); }

    std::vector<OBJ_GameObject*> objects_;
};

TEST_F(SoundCallbacks, TheRollOffFollowsTheSoundDataFlags)
{
    struct Row
    {
        const char* name;
        bool hasData;
        std::uint32_t flags;
        std::int32_t answer;
        float background;
    };
    // Bit 0 turns the answer to 0. Bit 1 keeps the answer 1 but replaces the second value: {2, 4,
    // 8, 16} comes back as {2, -1, 8, 16}.
    const Row rows[] = {
        {"no sound data", false, 0, 0, 0.0f},
        {"flag bit 0: no roll-off of its own", true, 1, 0, 0.0f},
        {"its own roll-off", true, 0, 1, 4.0f},
        {"flag bit 1: without background", true, 2, 1, -1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* object = Make();
        OBJ_SoundData data{row.flags, 2.0f, 4.0f, 8.0f, 16.0f};
        OBJ_SetSoundData(object, row.hasData ? &data : nullptr);
        float rollOff[4] = {};
        EXPECT_EQ(Character().rollOff(Value(object), rollOff), row.answer);
        // The four values are compared only on an answer of 1; after a 0 the test makes no demand
        // on the array.
        if (row.answer)
        {
            EXPECT_EQ(std::vector<float>(rollOff, rollOff + 4),
                      (std::vector<float>{2.0f, row.background, 8.0f, 16.0f}));
        }
        OBJ_SetSoundData(object, nullptr);
    }
    float rollOff[4] = {};
    EXPECT_EQ(Character().rollOff(SND_kNoObject, rollOff), 0);
}

TEST_F(SoundCallbacks, SwitchValuesAndParameters)
{
    OBJ_GameObject* still = Make();
    OBJ_SoundData data{0x1234, 0.0f, 0.0f, 0.0f, 0.0f};
    OBJ_SetSoundData(still, &data);
    const auto& objects = Character().objects;
    EXPECT_EQ(objects.switchValue(Value(still), 0), 0) << "touching nothing";
    // Switch 1 hands back the flags of the sound data unchanged. The music type below answers 0
    // for the same object and switch.
    EXPECT_EQ(objects.switchValue(Value(still), 1), 0x1234);
    EXPECT_EQ(objects.switchValue(Value(still), 2), 0);
    EXPECT_EQ(objects.switchValue(SND_kNoObject, 1), 0);
    EXPECT_EQ(SNDG_TypeCallbacks(SNDG_kMusicType).objects.switchValue(Value(still), 1), 0);

    struct Row
    {
        float speed;
        std::int32_t parameter;
    };
    // Parameter 1 is the speed as a whole number held to at most 20: 35 gives 20 and 3.4 gives 3.
    for (const Row row : {Row{35.0f, 20}, Row{3.4f, 3}, Row{0.0f, 0}})
    {
        OBJ_GameObject* moving = Make(OBJ_ID_DYNAMIC);
        DYN_DynamicsData* dynamics = DYN_RecordOf(moving);
        ASSERT_NE(dynamics, nullptr);
        dynamics->inverseMass = 0.5f;
        // Velocity is momentum times inverse mass, so doubling the speed here cancels the 0.5: 35
        // is stored as 70 and read back as 35.
        dynamics->momentum = {0.0f, row.speed * 2.0f, 0.0f};
        EXPECT_EQ(objects.multiLayerParameter(Value(moving), 1, 0), row.parameter) << row.speed;
        float velocity[3] = {};
        objects.velocity(Value(moving), velocity);
        EXPECT_FLOAT_EQ(velocity[1], row.speed);
    }
    // This object was made without OBJ_ID_DYNAMIC, so there is no speed to read and the answer is
    // 0.
    EXPECT_EQ(objects.multiLayerParameter(Value(still), 1, 0), 0) << "no dynamics";
    EXPECT_EQ(objects.multiLayerParameter(SND_kNoObject, 1, 0), 0);
}

// The share of active entries of the link modifier; an empty entry array answers 0 instead of dividing by
// its count.
TEST_F(SoundCallbacks, TheActiveShareOfTheLinkModifier)
{
    OBJ_GameObject* object = Make();
    const auto& objects = Character().objects;
    EXPECT_EQ(objects.multiLayerParameter(Value(object), 3, 0), 0) << "no link modifier";
    static const MDF_TypeEntry linkType{MDF_TYPE_LINK};
    MDF_EntryData data{};
    // The modifier and its data are locals hooked straight into the object's list, with the entry
    // array still empty for the first check.
    MDF_Modifier link{&linkType, 0, 31, &data, nullptr, nullptr, object, nullptr};
    object->extended->modifiers = &link;
    EXPECT_EQ(objects.multiLayerParameter(Value(object), 3, 0), 0) << "no entries";
    MDF_SetEntryCount(&link, 3);
    // Entries 0 and 2 are set and entry 1 is left alone, so two of three are active: 200 / 3 is
    // cut to 66. The 7 counts as one active entry, no more than the 1 does.
    MDF_SetEntryValue(&link, 0, 1);
    MDF_SetEntryValue(&link, 2, 7);
    EXPECT_EQ(objects.multiLayerParameter(Value(object), 3, 0), 66);
    // The entries are emptied and the modifier unhooked here because TearDown removes the object
    // after these locals are gone.
    MDF_SetEntryCount(&link, 0);
    object->extended->modifiers = nullptr;
}

// Parameter 2 follows the rewind recorder's rewind speed, times 50 and cut to 0..100; 0 without a recorder.
TEST_F(SoundCallbacks, ParameterTwoFollowsTheRewindSpeed)
{
    OBJ_GameObject* object = Make();
    const auto& objects = Character().objects;
    // The recorder is a global, and the test points it at a local, so the earlier value must be
    // put back at the end.
    VCR_Recorder* saved = ENG_Recorder;
    ENG_Recorder = nullptr;
    EXPECT_EQ(objects.multiLayerParameter(Value(object), 2, 0), 0) << "no recorder";
    VCR_Recorder recorder{};
    ENG_Recorder = &recorder;
    // The fraction is dropped, as 0.01 makes 0.5 and answers 0. The last rows guard the conversion
    // to an integer: 1e30 must be cut to 100 while still a float, because converting a value out
    // of range is undefined in C++, and NAN, which fails every ordered comparison, must still give
    // 0.
    const struct
    {
        float speed;
        std::int32_t parameter;
    } rows[] = {{0.01f, 0}, {0.5f, 25}, {1.0f, 50}, {1.5f, 75}, {3.0f, 100}, {-1.0f, 0}, {1e30f, 100}, {NAN, 0}};
    for (const auto& row : rows)
    {
        recorder.rewindSpeed = row.speed;
        EXPECT_EQ(objects.multiLayerParameter(Value(object), 2, 0), row.parameter) << row.speed;
    }
    ENG_Recorder = saved;
}

// Without a list of his worlds (no world is merged here) every object answers 1, the main actor and the
// global slot-1 object whatever their world.
TEST_F(SoundCallbacks, TheMainActorIsHeardWhateverTheList)
{
    // One local world is shared by three of the objects; the fourth keeps none, to cover an object
    // outside any world.
    WOR_World world{};
    world.worldKey = 0x77;
    OBJ_GameObject* actor = Make();
    OBJ_GameObject* second = Make();
    OBJ_GameObject* other = Make();
    OBJ_GameObject* outside = Make();
    actor->world = &world;
    second->world = &world;
    other->world = &world;
    AI_GlobalObjects[0] = actor;
    AI_GlobalObjects[1] = second;
    const auto audible = Character().objects.audibility;
    EXPECT_EQ(audible(Value(actor), 1), 1);
    EXPECT_EQ(audible(Value(second), 1), 1);
    EXPECT_EQ(audible(Value(other), 1), 1) << "its world is no merged world of his";
    EXPECT_EQ(audible(Value(outside), 1), 1) << "no world";
    // The world ends with this body but the objects last until TearDown, so their pointers to it
    // are cleared first.
    actor->world = nullptr;
    second->world = nullptr;
    other->world = nullptr;
}

TEST_F(SoundCallbacks, NamesEndWithinTheirBuffers)
{
    OBJ_GameObject* object = Make();
    struct Row
    {
        SNDG_TypeKind kind;
        SndObject object;
        std::int32_t length;
        const char* expected;
    };
    // The length counts the terminator: 6 leaves room for the five letters of "Perso" and drops
    // the colon, and 4 leaves "mus". The voice and fourth types also have a text for no object.
    const Row rows[] = {
        {SNDG_kVoiceType, SND_kNoObject, 32, "Ghost Object"}, {SNDG_kVoiceType, Value(object), 32, "Lips:"},
        {SNDG_kCharacterType, Value(object), 32, "Perso:"},   {SNDG_kCharacterType, Value(object), 6, "Perso"},
        {SNDG_kMusicType, Value(object), 4, "mus"},           {SNDG_kFourthType, SND_kNoObject, 32, "music ???"},
    };
    for (const Row& row : rows)
    {
        char buffer[40];
        // Filling with 'x' keeps a missing terminator from being hidden by zeros already in the
        // buffer.
        std::memset(buffer, 'x', sizeof buffer);
        SNDG_TypeCallbacks(row.kind).name(row.object, buffer, row.length);
        EXPECT_EQ(std::string(buffer), row.expected);
    }
}

TEST_F(SoundCallbacks, PartPoints)
{
    OBJ_GameObject* object = Make();
    ObjectSoundSlots* slots = SNDG_CreateObjectSoundSlots();
    ASSERT_NE(slots, nullptr);
    // This slot's point is what part 2 must return for the object.
    slots->slots[0] = {object, 5, {1.0f, 2.0f, 3.0f}};
    MDF_Modifier* zone = MDF_CreateModifier(object, MDF_TYPE_MUSIC_ZONE, nullptr);
    ASSERT_NE(zone, nullptr);
    // The test puts the new zone at the head of the object's modifier list itself, so that the
    // position callback can find it.
    object->extended->modifiers = zone;
    auto* data = static_cast<MDF_MusicZoneData*>(zone->data);
    // Part 1 answers with the middle of the box, here (4+0)/2, (6+2)/2 and (8+4)/2, which is (2,
    // 4, 6).
    data->zone = {MDF_MZ_BOX, {4.0f, 6.0f, 8.0f}, {0.0f, 2.0f, 4.0f}, 0.0f};
    struct Row
    {
        std::int32_t part;
        MATH_Vector expected;
    };
    const auto position = Character().parts.position;
    for (const Row row : {Row{1, {2.0f, 4.0f, 6.0f}}, Row{2, {1.0f, 2.0f, 3.0f}}, Row{0, {0.0f, 0.0f, 0.0f}},
                          Row{3, {0.0f, 0.0f, 0.0f}}})
    {
        // Starting from 9s shows that parts 0 and 3, which have no point, are written as zeros and
        // not just left untouched.
        float point[3] = {9.0f, 9.0f, 9.0f};
        position(Value(object), row.part, point);
        EXPECT_EQ(std::vector<float>(point, point + 3),
                  (std::vector<float>{row.expected.x, row.expected.y, row.expected.z}))
            << row.part;
    }
    EXPECT_EQ(Character().parts.alive(Value(object), 1), 1);
    // The slots are not among the fixture's objects, so the test frees them itself.
    SNDG_FreeObjectSoundSlots(slots);
}

} // namespace soundcallbacks_test
