// The modifier switch natives (single and loop forms, the fallback to a channel object, the music zones'
// leave messages), the force source's selectors, and the index rows, object references and link items on
// records built by hand, the last also through the native table.
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfrows.h"
#include "engine/ai/natives/aimdfsettings.h"
#include "engine/ai/natives/aimdfswitch.h"

#include "engine/base/matrix.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/floatmdf.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/sound/soundglue.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/engglobals.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/hand_modifiers.h"
#include "tests/support/music_recorder.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace aimdfswitch_test
{
// Checks natives that find modifiers on an object by type, key or position in the list, and change
// their flags or data. Most tests hang hand-built modifiers on objects with Hand, call a native
// and compare the records, including the parts that should stay as they were. LoadWorld adds a
// single loaded world for the natives that walk active objects. Derived fixtures add channel
// objects for the fallback search and a recorder for music messages, and a separate fixture calls
// natives by number through the native table.
class MdfSwitch : public ModifierFixture
{
protected:
    void TearDown() override
    {
        if (m_world)
        {
            // Tests that called LoadWorld have a world list and an active table to free; this
            // comes before the objects named in that table are removed.
            MEM_PairArray_Free(&ENG_LoadedWorlds);
            WOR_Table_Free(&m_world->active);
        }
        for (OBJ_GameObject* object : m_objects)
        {
            // The modifier data is mostly local to the test body and gone by now, so the list is
            // unhooked here and not destroyed.
            object->extended->modifiers = nullptr;
            OBJ_GameObject_Remove(object, 0);
        }
        m_object->extended->modifiers = nullptr;
        ModifierFixture::TearDown();
    }

    // The only loaded world (index 0), whose active table holds the objects in order.
    void LoadWorld(std::initializer_list<OBJ_GameObject*> active)
    {
        m_world = std::make_unique<WOR_World>();
        // The table is sized for exactly the objects pushed below.
        WOR_Table_Init(&m_world->active, static_cast<std::uint32_t>(active.size()));
        for (OBJ_GameObject* object : active)
        {
            WOR_Table_Push(&m_world->active, object);
        }
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        // The list takes object pointers, hence the cast. As the first entry of a fresh list the
        // world gets index 0, so index 1 already names no world.
        LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(m_world.get()));
    }

    OBJ_GameObject* Object(std::uint32_t flags = 0)
    {
        m_objects.push_back(OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | flags));
        return m_objects.back();
    }

    // A modifier of any type id appended to the object's list; the test owns its data.
    MDF_Modifier* Hand(OBJ_GameObject* object, std::uint32_t type, void* data = nullptr, std::uint32_t flags = 0)
    {
        return m_hand.Add(object, type, data, flags);
    }

    HandModifiers m_hand;
    std::vector<OBJ_GameObject*> m_objects;
    std::unique_ptr<WOR_World> m_world;
};

bool Disabled(const MDF_Modifier* m)
{
    return (m->flags & MDF_FLAG_DISABLED) != 0;
}

TEST_F(MdfSwitch, SingleAndLoopFormsByTypeAndKey)
{
    struct Case
    {
        const char* name;
        std::int32_t type, key, on;
        std::vector<bool> before, after; // two type-25 modifiers, then a type-27 one
    };
    // A key other than -1 changes at most one modifier: {25, 7, 0} turns {1, 1, 1} into {0, 1, 1}.
    // With key -1 the whole type is switched, so {25, -1, 0} gives {0, 0, 1}. With type -1 the key
    // is taken as the type and the whole type is switched again, unless the key is -1 too.
    const Case cases[] = {
        {"a key on a keyless type switches the first", 25, 7, 1, {0, 0, 0}, {1, 0, 0}},
        {"key -1 switches every one of the type", 25, -1, 1, {0, 0, 0}, {1, 1, 0}},
        {"type -1: the key names the type", -1, 25, 1, {0, 0, 0}, {1, 1, 0}},
        {"type 27 by key finds the first", 27, 3, 1, {0, 0, 0}, {0, 0, 1}},
        {"off clears the first only", 25, 7, 0, {1, 1, 1}, {0, 1, 1}},
        {"off over the type", 25, -1, 0, {1, 1, 1}, {0, 0, 1}},
        {"disabling a disabled one keeps it so", 25, -1, 1, {1, 1, 0}, {1, 1, 0}},
        {"a type outside the table", 60, -1, 1, {0, 0, 0}, {0, 0, 0}},
        {"a negative type in the single form", -5, 2, 1, {0, 0, 0}, {0, 0, 0}},
        {"type and key -1", -1, -1, 1, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps the modifiers of earlier rows out of the search.
        OBJ_GameObject* object = Object();
        MDF_Modifier* list[] = {Hand(object, 25), Hand(object, 25), Hand(object, 27)};
        for (int i = 0; i < 3; ++i)
        {
            list[i]->flags = c.before[i] ? MDF_FLAG_DISABLED : 0;
        }
        AI_Mdf_SetDisabled(object, c.type, c.key, c.on);
        for (int i = 0; i < 3; ++i)
        {
            // The modifiers that should not change are compared as well, so a switch that reaches
            // too far fails the case.
            EXPECT_EQ(Disabled(list[i]), static_cast<bool>(c.after[i])) << i;
        }
    }
    AI_Mdf_SetDisabled(nullptr, 25, -1, 1);
}

// An animated owner with two channel objects: id 3 shown, id 4 hidden.
class MdfFallback : public MdfSwitch
{
protected:
    void SetUp() override
    {
        MdfSwitch::SetUp();
        m_owner = Object(OBJ_ID_ANIMATED);
        m_hidden = Object(OBJ_ID_CHANNEL);
        m_shown = Object(OBJ_ID_CHANNEL | OBJ_ID_VISUAL);
        WOR_Table_Init(&m_channels.objects, 2);
        // The hidden object comes first in the table and the map ids follow the same order, 4 then
        // 3. A search for the first shown channel therefore has to pass over index 0.
        WOR_Table_Push(&m_channels.objects, m_hidden);
        WOR_Table_Push(&m_channels.objects, m_shown);
        m_map.count = 2;
        m_map.ids[0] = 4;
        m_map.ids[1] = 3;
        ANI_AnimData* animation = m_owner->base->animation;
        // The list and map of the animation are replaced by members of the fixture, so the
        // original pointers are kept for TearDown.
        m_savedList = animation->channelList;
        m_savedMap = animation->currentMap;
        animation->channelList = &m_channels;
        animation->currentMap = &m_map;
    }
    void TearDown() override
    {
        // The original pointers go back before MdfSwitch::TearDown removes the owner, so that
        // removal does not meet the fixture's own list and map.
        m_owner->base->animation->channelList = m_savedList;
        m_owner->base->animation->currentMap = m_savedMap;
        WOR_Table_Free(&m_channels.objects);
        MdfSwitch::TearDown();
    }

    OBJ_GameObject* m_owner = nullptr;
    OBJ_GameObject* m_hidden = nullptr;
    OBJ_GameObject* m_shown = nullptr;
    ANI_ChannelList m_channels{};
    ANI_ChannelMap m_map{};
    ANI_ChannelList* m_savedList = nullptr;
    ANI_ChannelMap* m_savedMap = nullptr;
};

TEST_F(MdfFallback, TheSearchGoesOnOnTheChannelObjectWithTheCountContinuing)
{
    MDF_Modifier* own = Hand(m_owner, 25);
    MDF_Modifier* shown[] = {Hand(m_shown, 25), Hand(m_shown, 25), Hand(m_shown, 25)};
    MDF_Modifier* hidden[] = {Hand(m_hidden, 25), Hand(m_hidden, 25)};
    // The position in the search is carried over to the channel object. The owner's modifier takes
    // position 0; position 1 is not found on the owner, so it is looked up on the shown object and
    // gives shown[1], then position 2 gives shown[2]. shown[0] is passed over.
    AI_Mdf_SetDisabled(m_owner, 25, -1, 1);
    EXPECT_TRUE(Disabled(own));
    EXPECT_FALSE(Disabled(shown[0])) << "the count went on from 1";
    EXPECT_TRUE(Disabled(shown[1]));
    EXPECT_TRUE(Disabled(shown[2]));
    EXPECT_FALSE(Disabled(hidden[0]) || Disabled(hidden[1])) << "255 names the first shown channel";

    // The same count on channel 4: the owner's modifier, though already disabled, still takes
    // position 0, so hidden[0] is skipped and hidden[1] is switched.
    AI_Mdf_SetDisabledOnChannel(m_owner, 4, 25, -1, 1);
    EXPECT_FALSE(Disabled(hidden[0]));
    EXPECT_TRUE(Disabled(hidden[1]));
}

TEST_F(MdfFallback, TheSingleFormTakesTheFirstOfTheTypeOnTheFallbackObject)
{
    // The owner itself has no type 26, so the single form goes straight to the channel object;
    // with no count to carry over, the first modifier there is taken.
    MDF_Modifier* onShown = Hand(m_shown, 26);
    MDF_Modifier* onHidden = Hand(m_hidden, 26);
    AI_Mdf_SetDisabled(m_owner, 26, 8, 1);
    EXPECT_TRUE(Disabled(onShown));
    EXPECT_FALSE(Disabled(onHidden));
    AI_Mdf_SetDisabledOnChannel(m_owner, 4, 26, 8, 1);
    EXPECT_TRUE(Disabled(onHidden));
    // This call asks for enabling, so a bit cleared on either object would show that channel 9 had
    // been resolved to something.
    AI_Mdf_SetDisabledOnChannel(m_owner, 9, 26, 8, 0);
    EXPECT_TRUE(Disabled(onShown) && Disabled(onHidden)) << "no channel 9: nothing";
    // Not animated: no fallback.
    OBJ_GameObject* plain = Object();
    // Again an enabling call: the shown object's modifier has to stay disabled, since this object
    // has no channels to fall back on.
    AI_Mdf_SetDisabled(plain, 26, 8, 0);
    EXPECT_TRUE(Disabled(onShown));
}

TEST_F(MdfSwitch, DisablingAMusicZoneLeavesItFirst)
{
    MDF_MusicZoneData zone{};
    // With the crossing bit set, leaving a zone sends no messages, as the crossing case of
    // MdfZoneLeave shows, so this test needs no music recorder.
    zone.flags = MDF_MZ_INSIDE | MDF_MZ_POSITIVE_SIDE | MDF_MZ_CROSSING;
    MDF_Modifier* m = Hand(m_object, MDF_TYPE_MUSIC_ZONE, &zone);
    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 0);
    EXPECT_EQ(zone.flags, MDF_MZ_INSIDE | MDF_MZ_POSITIVE_SIDE | MDF_MZ_CROSSING) << "enabling leaves nothing";
    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 1);
    // Leaving clears the inside and positive side bits and keeps the crossing bit.
    EXPECT_EQ(zone.flags, MDF_MZ_CROSSING);
    EXPECT_TRUE(Disabled(m));
    // A second disabling finds the zone already left and must keep the disabled bit, not toggle
    // it.
    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 1);
    EXPECT_TRUE(Disabled(m));
}

TEST_F(MdfSwitch, TheMusicZonesOfAWorldsActiveObjectsLeaveTheirZones)
{
    MDF_MusicZoneData inActive{};
    MDF_MusicZoneData inPassive{};
    inActive.flags = inPassive.flags = MDF_MZ_INSIDE | MDF_MZ_CROSSING;
    OBJ_GameObject* active = Object();
    OBJ_GameObject* passive = Object();
    // A modifier of another type ahead of the zone makes the walk go past the head of the list to
    // find it.
    Hand(active, 25);
    Hand(active, MDF_TYPE_MUSIC_ZONE, &inActive);
    Hand(passive, MDF_TYPE_MUSIC_ZONE, &inPassive);
    LoadWorld({active, m_object}); // the second without modifiers
    // One past the only world, a negative index and one far outside the list; the zone has to keep
    // its flags for all three.
    for (std::int32_t index : {1, -1, 1000})
    {
        AI_Mdf_StopType15InWorld(index);
        EXPECT_EQ(inActive.flags, MDF_MZ_INSIDE | MDF_MZ_CROSSING) << "no loaded world " << index;
    }
    AI_Mdf_StopType15InWorld(0);
    EXPECT_EQ(inActive.flags, MDF_MZ_CROSSING);
    EXPECT_EQ(inPassive.flags, MDF_MZ_INSIDE | MDF_MZ_CROSSING) << "not in the active table";
}

// Zones inside, not crossing, with sound on: their leave messages reach the recording music manager.
class MdfZoneLeave : public MdfSwitch
{
protected:
    void SetUp() override
    {
        MdfSwitch::SetUp();
        // A global switch, so TearDown sets it back to 0 to keep sound off for the tests that
        // follow.
        SNDG_SoundOn = 1;
    }
    void TearDown() override
    {
        SNDG_SoundOn = 0;
        MdfSwitch::TearDown();
    }

    // The record keeps the pointer to the messages and does not copy them, so the caller's array
    // has to outlive the zone. The default flags describe a zone that is inside, on the positive
    // side and not crossing.
    static MDF_MusicZoneData Zone(MDF_MusicZoneMessage* leave, std::uint32_t count,
                                  std::uint32_t flags = MDF_MZ_INSIDE | MDF_MZ_POSITIVE_SIDE)
    {
        MDF_MusicZoneData zone{};
        zone.flags = flags;
        zone.leave = leave;
        zone.leaveCount = count;
        return zone;
    }

    MusicRecorderScope m_music;
};

TEST_F(MdfZoneLeave, DisablingSendsTheLeaveMessagesInOrderBeforeTheBit)
{
    // The middle message has 0 as its second value and is missing from the expected journal: such
    // an entry is skipped, and the ones after it are still sent.
    MDF_MusicZoneMessage leave[] = {{2, 0x11}, {5, 0}, {1, 0x22}};
    MDF_MusicZoneData zone = Zone(leave, 3);
    MDF_Modifier* m = Hand(m_object, MDF_TYPE_MUSIC_ZONE, &zone);
    // The note's text ends each journal line, so it captures the state of the modifier at the
    // moment a message arrives. "enabled" in the lines below proves that the messages go out
    // before the disabled bit is set.
    m_music.Manager().note = [m]() { return Disabled(m) ? "disabled" : "enabled"; };

    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 0);
    EXPECT_TRUE(m_music.Journal().empty()) << "enabling leaves nothing";
    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 1);
    EXPECT_EQ(m_music.Journal(), (std::vector<std::string>{"2 0x11 1 enabled", "1 0x22 1 enabled"}));
    EXPECT_TRUE(Disabled(m));
    EXPECT_EQ(zone.flags, 0u);
    // Enabling does not put the inside bit back, so the second disabling of this group has no zone
    // to leave and the journal stays at two lines.
    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 1);
    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 0);
    AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 1);
    EXPECT_EQ(m_music.Journal().size(), 2u) << "a zone already left sends nothing again";

    struct Case
    {
        const char* name;
        std::uint32_t flags;
        std::vector<std::string> journal;
    };
    // The last number of a journal line follows the mode: 1 for the positive side above, -1 for
    // the negative mode here. A zone that is crossing or outside sends nothing, yet its modifier
    // is still disabled.
    const Case cases[] = {{"negative mode", MDF_MZ_INSIDE | MDF_MZ_NEGATIVE_MODE, {"7 0x33 -1"}},
                          {"crossing", MDF_MZ_INSIDE | MDF_MZ_CROSSING, {}},
                          {"outside", MDF_MZ_POSITIVE_SIDE, {}}};
    // Without a note the lines end after the mode, as the expected texts of the cases do.
    m_music.Manager().note = nullptr;
    MDF_MusicZoneMessage other[] = {{7, 0x33}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_music.Journal().clear();
        m->flags = 0;
        // The zone is assigned in place, so the modifier's data pointer stays valid. Both the
        // zone's flags and the modifier's bit need this fresh start, because the previous case
        // disabled the modifier.
        zone = Zone(other, 1, c.flags);
        AI_Mdf_SetDisabled(m_object, MDF_TYPE_MUSIC_ZONE, -1, 1);
        EXPECT_EQ(m_music.Journal(), c.journal);
        EXPECT_TRUE(Disabled(m));
    }
}

TEST_F(MdfZoneLeave, AWorldsActiveObjectsLeaveTheirZonesInTableOrder)
{
    MDF_MusicZoneMessage firstLeave[] = {{1, 0x10}, {2, 0x20}};
    MDF_MusicZoneMessage secondLeave[] = {{3, 0x30}};
    MDF_MusicZoneMessage passiveLeave[] = {{9, 0x90}};
    MDF_MusicZoneData first = Zone(firstLeave, 2);
    MDF_MusicZoneData second = Zone(secondLeave, 1);
    MDF_MusicZoneData passiveZone = Zone(passiveLeave, 1);
    OBJ_GameObject* a = Object();
    OBJ_GameObject* b = Object();
    OBJ_GameObject* passive = Object();
    Hand(a, MDF_TYPE_MUSIC_ZONE, &first);
    Hand(b, 25);
    Hand(b, MDF_TYPE_MUSIC_ZONE, &second);
    Hand(passive, MDF_TYPE_MUSIC_ZONE, &passiveZone);
    // b stands before a although it was created later, so the journal order 3, 1, 2 can come only
    // from the order of the active table. Within one zone the messages keep their array order.
    LoadWorld({b, m_object, a}); // the second without modifiers
    for (std::int32_t index : {1, -1, 1000})
    {
        AI_Mdf_StopType15InWorld(index);
    }
    EXPECT_TRUE(m_music.Journal().empty()) << "no loaded world under those indices";
    AI_Mdf_StopType15InWorld(0);
    EXPECT_EQ(m_music.Journal(), (std::vector<std::string>{"3 0x30 1", "1 0x10 1", "2 0x20 1"}));
    // The first pass cleared the inside bits, so the repeated call finds nothing to leave.
    AI_Mdf_StopType15InWorld(0);
    EXPECT_EQ(m_music.Journal().size(), 3u) << "left zones send nothing again";
    EXPECT_EQ(passiveZone.flags & MDF_MZ_INSIDE, MDF_MZ_INSIDE);
}

TEST_F(MdfSwitch, EmitterValuesReachEveryEmitter)
{
    // The two start with different third values, so the shared 9 at the end has to come from the
    // native. Writing 7 and 9 to neighbouring values also shows that neither call touches the
    // other's field.
    MDF_Modifier* first = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock({.value3 = 1}));
    MDF_Modifier* second = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock({.value3 = 2}));
    ASSERT_TRUE(first && second);
    AI_Mdf_SetType30Word4(m_object, 7);
    AI_Mdf_SetType30Word3(m_object, 9);
    for (const MDF_Modifier* m : {first, second})
    {
        const auto* data = static_cast<const MDF_EmitterData*>(m->data);
        EXPECT_EQ(data->value4, 7u);
        EXPECT_EQ(data->value3, 9u);
    }
    AI_Mdf_SetType30Word4(nullptr, 1);
    // These modifiers were loaded, not built by hand, so their chain is destroyed here; this
    // fixture's TearDown would only unhook it.
    MDF_DestroyChain(m_object->extended->modifiers);
    m_object->extended->modifiers = nullptr;
}

TEST_F(MdfSwitch, ForceSourceSelectors)
{
    using Field = float ForceSource::*;
    struct Case
    {
        std::int32_t selector;
        Field field; // null: nothing changes
    };
    const Case cases[] = {{0, &ForceSource::innerRadius},
                          {1, &ForceSource::outerRadius},
                          {4, &ForceSource::minStrength},
                          {5, &ForceSource::maxStrength},
                          {2, nullptr},
                          {6, nullptr},
                          {-1, nullptr}};
    // The modifier is created apart from the list and hung on the object by hand, which is why the
    // end of the test unhooks and destroys it again.
    MDF_Modifier* m = MDF_CreateModifier(m_object, MDF_TYPE_FORCE_SOURCE, nullptr);
    ASSERT_NE(m, nullptr);
    m_object->extended->modifiers = m;
    ForceSource* source = MDF_GetForceSource(m);
    ASSERT_NE(source, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selector);
        // A full copy is taken so that the comparison covers the whole record: a selector that
        // writes a second field, or an unserved one that writes at all, fails the memcmp.
        const ForceSource before = *source;
        AI_Mdf_SetType27Param(m_object, MDF_TYPE_FORCE_SOURCE, 12, c.selector, 42.5f);
        ForceSource expected = before;
        if (c.field)
        {
            expected.*c.field = 42.5f;
        }
        EXPECT_EQ(std::memcmp(source, &expected, sizeof expected), 0);
        *source = before;
    }
    // Selector 3 writes an element of an array, which a pointer to member cannot name, so it is
    // checked outside the table.
    AI_Mdf_SetType27Param(m_object, MDF_TYPE_FORCE_SOURCE, 0, 3, 0.75f);
    EXPECT_EQ(source->noise[2], 0.75f) << "the amplitude jitter";
    // Unhooked before it is destroyed, so the object does not keep a pointer to a dead modifier.
    m_object->extended->modifiers = nullptr;
    MDF_DestroyModifier(m);
}

TEST_F(MdfSwitch, AModifierFoundByKeyThatIsNotAForceSourceIsLeftAlone)
{
    // The data is a single word, the place where a write to the start of the record would land.
    std::uint32_t word = 0x12345678;
    Hand(m_object, 9, &word);
    AI_Mdf_SetType27Param(m_object, 9, 0, 0, 1.0f);
    EXPECT_EQ(word, 0x12345678u);
}

// Limit 10; row 0 with three cells, row 1 with one.
struct Rows
{
    std::int32_t cells0[3] = {1, 2, 3};
    std::int32_t cells1[1] = {4};
    // Each row holds its cell count, its cells and the header values x and y. The pointers refer
    // to this very object, so a copy of Rows has its own cell arrays but its rows still point at
    // those of the original.
    MDF_IndexRow rows[2] = {{3, cells0, 0.5f, 1.5f}, {1, cells1, 2.5f, 3.5f}};
    MDF_IndexRows data = {10, 2, rows};
};

TEST_F(MdfSwitch, IndexRowCellsAreWrittenInRangeAndBelowTheLimit)
{
    struct Case
    {
        std::int32_t row, column, value;
        // The function is handed the Rows of the current case, since the address of a cell is not
        // known when the table is built.
        std::int32_t* (*cell)(Rows&); // null: nothing changes
    };
    // The limit is a strict upper bound: 9 is stored and 10 is not. There is no lower bound, so -7
    // is stored. A row or column outside its count leaves the cells unchanged.
    const Case cases[] = {
        {0, 1, 5, [](Rows& r) { return &r.cells0[1]; }},
        {1, 0, 9, [](Rows& r) { return &r.cells1[0]; }},
        {0, 0, -7, [](Rows& r) { return &r.cells0[0]; }},
        {0, 2, 10, nullptr},
        {1, 1, 5, nullptr},
        {2, 0, 5, nullptr},
        {-1, 0, 5, nullptr},
        {0, -1, 5, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + "=" + std::to_string(c.value));
        Rows rows;
        // The previous case's modifier points at a Rows that no longer exists, so the list is
        // emptied before the new one is added.
        m_object->extended->modifiers = nullptr;
        Hand(m_object, 4, &rows.data);
        // Just the cell arrays of this copy serve as a snapshot; its row pointers still lead to
        // the cells being written.
        const Rows before = rows;
        // Channel -1 means the object itself, not one of its channel objects.
        AI_Mdf_SetType4Cell(m_object, -1, c.row, c.column, c.value);
        std::vector<std::int32_t> expected = {before.cells0[0], before.cells0[1], before.cells0[2], before.cells1[0]};
        if (c.cell)
        {
            const std::int32_t* target = c.cell(rows);
            // The four cells are laid out in one list, cells0 at 0 to 2 and cells1 at 3. For
            // &cells0[1] the difference gives index 1; the single cell of row 1 is handled apart
            // because it lies in another array.
            expected[target == rows.cells1 ? 3 : target - rows.cells0] = c.value;
        }
        EXPECT_EQ((std::vector<std::int32_t>{rows.cells0[0], rows.cells0[1], rows.cells0[2], rows.cells1[0]}),
                  expected);
    }
}

TEST_F(MdfSwitch, IndexRowReadsClearsAndChannelTargets)
{
    Rows rows;
    Hand(m_object, 4, &rows.data);
    struct Read
    {
        std::int32_t row, column, expected;
    };
    // A column outside the row gives the row's cell count: 3 for row 0 at columns 3 and -1, and 1
    // for row 1 at column 5. A row outside the table gives 0. In the first read the 3 is the
    // cell's own value.
    for (const Read& r : {Read{0, 2, 3}, Read{0, 3, 3}, Read{0, -1, 3}, Read{1, 5, 1}, Read{2, 0, 0}, Read{-1, 0, 0}})
    {
        EXPECT_EQ(AI_Mdf_GetType4Cell(m_object, r.row, r.column), r.expected) << r.row << "," << r.column;
    }
    // The object has no channel 7, so the call returns 0 and row 0 keeps its cells.
    EXPECT_EQ(AI_Mdf_ClearType4Row(m_object, 7, 0), 0) << "no channel object";
    EXPECT_EQ(rows.cells0[0], 1);
    EXPECT_EQ(AI_Mdf_ClearType4Row(m_object, -1, 2), 0);
    // Clearing fills the whole row with -1 and returns 1; the other row keeps its 4. The call
    // before it named row 2, one past the last, and returned 0.
    EXPECT_EQ(AI_Mdf_ClearType4Row(m_object, -1, 0), 1);
    EXPECT_EQ((std::vector<std::int32_t>{rows.cells0[0], rows.cells0[1], rows.cells0[2], rows.cells1[0]}),
              (std::vector<std::int32_t>{-1, -1, -1, 4}));
    // The value 0 is below the limit and the cell exists, so the missing channel alone keeps the 4
    // in place.
    AI_Mdf_SetType4Cell(m_object, 7, 1, 0, 0);
    EXPECT_EQ(rows.cells1[0], 4);
}

TEST_F(MdfSwitch, IndexRowCopyClipsToTheSmallerCountsAndTheTargetsLimit)
{
    Rows source; // limit 10, rows of 3 and 1 cells
    std::int32_t cells[4] = {0, 0, 0, 0};
    MDF_IndexRow row = {4, cells, 0.0f, 0.0f};
    MDF_IndexRows target = {3, 1, &row};
    OBJ_GameObject* other = Object();
    Hand(other, 4, &source.data);
    // The object has no rows yet, so there is nothing to copy into and the result is 0.
    EXPECT_EQ(AI_Mdf_CopyType4Rows(m_object, other), 0) << "no rows on the object";
    Hand(m_object, 4, &target);
    EXPECT_EQ(AI_Mdf_CopyType4Rows(m_object, other), 1);
    // The smaller of 3 and 4 cells is 3. The values 1 and 2 are below the target's limit of 3 and
    // are copied, the 3 is not and becomes -1, and the fourth cell keeps its 0. The target has one
    // row, so the source's second row is not used.
    EXPECT_EQ((std::vector<std::int32_t>(cells, cells + 4)), (std::vector<std::int32_t>{1, 2, -1, 0}));
    EXPECT_EQ(row.x, 0.5f);
    EXPECT_EQ(row.y, 1.5f);
    EXPECT_EQ(source.cells1[0], 4) << "the source is not written";
}

TEST_F(MdfSwitch, LoadedObjectsHoldNoIndexRowsOrObjectReferences)
{
    MDF_RegisterModifierTypes();
    EXPECT_EQ(MDF_GetTypeEntry(4), nullptr);
    EXPECT_EQ(MDF_GetTypeEntry(MDF_TYPE_OBJECT_REFERENCE), nullptr);
    // A force source gives the object a modifier list that is not empty, so the natives have to
    // search it and come back without a match.
    MDF_Modifier* source = MDF_CreateModifier(m_object, MDF_TYPE_FORCE_SOURCE, nullptr);
    m_object->extended->modifiers = source;
    EXPECT_EQ(AI_Mdf_GetType4Cell(m_object, 0, 0), 0);
    EXPECT_EQ(AI_Mdf_ClearType4Row(m_object, -1, 0), 0);
    AI_Mdf_SetType11Object(m_object, m_object);
    m_object->extended->modifiers = nullptr;
    MDF_DestroyModifier(source);
}

TEST_F(MdfSwitch, ObjectReferenceRecordsByWordNumber)
{
    MDF_Type11Data first{};
    MDF_Type11Data second{};
    MDF_Type11Data other{};
    Hand(m_object, MDF_TYPE_OBJECT_REFERENCE, &first);
    Hand(m_object, 25, &other);
    // 0x0500000B & 0xFFFFFF is 11, so the top byte does not keep the record from being found.
    Hand(m_object, 0x0500000B, &second);
    OBJ_GameObject* value = Object();
    AI_Mdf_SetType11Object(m_object, value);
    EXPECT_EQ(first.object, value);
    EXPECT_EQ(second.object, value) << "the type id's low 24 bits";
    EXPECT_EQ(other.object, nullptr);
    AI_Mdf_SetType11Object(m_object, nullptr);
    EXPECT_EQ(first.object, nullptr);

    struct Word
    {
        int word;
        float* field;
    };
    MDF_Type11Data d{};
    // The groups are 4 words apart: x of group 0 is word 363, and 363 + 3 * 4 gives 375 for x of
    // group 3. Words 362 and 378, just outside the three floats of those groups, give null, as do
    // 349, 380 and 0.
    for (const Word& w :
         {Word{346, &d.fieldB}, Word{347, &d.fieldC}, Word{348, &d.fieldA}, Word{350, &d.fieldD}, Word{379, &d.fieldE},
          Word{363, &d.groups[0].x}, Word{364, &d.groups[0].y}, Word{365, &d.groups[0].z}, Word{375, &d.groups[3].x},
          Word{377, &d.groups[3].z}, Word{349, nullptr}, Word{362, nullptr}, Word{378, nullptr}, Word{380, nullptr},
          Word{0, nullptr}})
    {
        EXPECT_EQ(AI_Mdf_Type11Field(&d, w.word), w.field) << w.word;
    }
    // Group numbers run from 0 to 3, so 4 and -1 are the nearest ones outside on either side.
    EXPECT_EQ(AI_Mdf_Type11GroupId(&d, 3), &d.groups[3].id);
    EXPECT_EQ(AI_Mdf_Type11GroupId(&d, 4), nullptr);
    EXPECT_EQ(AI_Mdf_Type11GroupId(&d, -1), nullptr);
    EXPECT_EQ(AI_Mdf_Type11Field(nullptr, 346), nullptr);
}
// The record starts zeroed apart from kind and key; the tests rely on this when they expect 0 in
// words that were not written.
MDF_EffectData Effect(std::uint32_t kind, std::int32_t key)
{
    MDF_EffectData d{};
    d.kind = kind;
    d.key = key;
    return d;
}

// The record is read as 32-bit words, so a float comes back by its bits and not by its value:
// 0x3F400000 is read as 0.75.
float WordFloat(const MDF_EffectData& d, int word)
{
    return std::bit_cast<float>(MDF_Effect_GetWord(&d, word));
}

// The counterpart of WordFloat: the bits of the float are stored, so 0.75 goes in as 0x3F400000
// and is not rounded to an integer.
void SetWordFloat(MDF_EffectData& d, int word, float value)
{
    MDF_Effect_SetWord(&d, word, std::bit_cast<std::uint32_t>(value));
}

TEST_F(MdfSwitch, EffectRecordsAreFoundByKeyOrElseTheLast)
{
    OBJ_GameObject* object = Object();
    // The keys are out of order and the fallback record has neither the highest nor the lowest, so
    // the result for an unknown key depends on list position alone.
    MDF_EffectData first = Effect(MDF_EFFECT_SCRIPT, 3);
    MDF_EffectData second = Effect(MDF_EFFECT_SCRIPT, 7);
    MDF_EffectData third = Effect(MDF_EFFECT_SCRIPT, 5);
    Hand(object, MDF_TYPE_EFFECT, &first);
    Hand(object, MDF_TYPE_EFFECT, &second);
    Hand(object, MDF_TYPE_EFFECT, &third);
    EXPECT_EQ(AI_Mdf_FindType28(object, 7), &second);
    EXPECT_EQ(AI_Mdf_FindType28(object, 3), &first);
    // A key no record carries, a negative one included, falls back to the last.
    EXPECT_EQ(AI_Mdf_FindType28(object, 99), &third);
    EXPECT_EQ(AI_Mdf_FindType28(object, -1), &third);
    // Selector 0 goes to word 33. Since key 7 names the middle record, the untouched first one
    // shows that the key was used.
    AI_Mdf_SetType28Param(object, 7, 0, 2.5f);
    EXPECT_EQ(WordFloat(second, 33), 2.5f);
    EXPECT_EQ(WordFloat(first, 33), 0.0f);

    // Without a type-28 modifier (or without an extended part) nothing changes and reads give 0.
    OBJ_GameObject* bare = Object();
    EXPECT_EQ(AI_Mdf_FindType28(bare, 7), nullptr);
    AI_Mdf_SetType28Param(bare, 7, 0, 1.0f);
    EXPECT_EQ(AI_Mdf_GetType28Param(bare, 7, 0), 0.0f);
    EXPECT_EQ(AI_Mdf_SetType28Option(bare, 7, 3, 1), nullptr);
    AI_Mdf_SignalType28(bare, 7, 0);
    // It has no extended part for TearDown to reach through, so it is kept out of m_objects and
    // removed at the end of the test.
    OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    AI_Mdf_SetType28Value(plain, 0, 0, 1);
    EXPECT_EQ(AI_Mdf_GetType28Param(plain, 0, 12), 0.0f);
    AI_Mdf_SetType24Value(plain, 3);
    OBJ_GameObject_Remove(plain, 0);
}

TEST_F(MdfSwitch, EffectParametersBySelector)
{
    OBJ_GameObject* object = Object();
    MDF_EffectData d = Effect(MDF_EFFECT_SCRIPT, 1);
    Hand(object, MDF_TYPE_EFFECT, &d);
    // The selector table, written and read back; selectors 5, 12 and 14 and those past it write nothing.
    const int words[] = {33, 35, 164, 165, 167, -1, 177, 170, 172, 171, 179, 176, -1, 6};
    for (int selector = -1; selector <= 15; ++selector)
    {
        SCOPED_TRACE(selector);
        const MDF_EffectData before = d;
        AI_Mdf_SetType28Param(object, 1, selector, 0.75f);
        // Selectors outside the array count as writing nothing, which keeps -1, 14 and 15 from
        // indexing past its ends.
        const int word = selector >= 0 && selector < 14 ? words[selector] : -1;
        if (word >= 0)
        {
            EXPECT_EQ(WordFloat(d, word), 0.75f);
            EXPECT_EQ(AI_Mdf_GetType28Param(object, 1, selector), 0.75f);
            // The written word goes back to 0, its value before the call, so the memcmp below
            // proves that no other word of the record changed.
            SetWordFloat(d, word, 0.0f);
        }
        EXPECT_EQ(std::memcmp(&before, &d, sizeof d), 0);
    }
    EXPECT_EQ(AI_Mdf_GetType28Param(object, 1, 5), 0.0f);
    EXPECT_EQ(AI_Mdf_GetType28Param(object, 1, 15), 0.0f);
    EXPECT_EQ(AI_Mdf_GetType28Param(object, 1, -1), 0.0f);

    // Selector 12: word 32 over word 33, capped at 1.0; 0 over 0 gives 0.0, not a NaN.
    struct Part
    {
        float done;
        float whole;
        float expected;
    };
    // 3 over 2 would be 1.5 and is cut to 1.0, while 1 over 4 stays 0.25. The cap works on the
    // upper side alone: -1 over 4 gives -0.25.
    for (const Part& p :
         {Part{3.0f, 2.0f, 1.0f}, Part{1.0f, 4.0f, 0.25f}, Part{0.0f, 0.0f, 0.0f}, Part{-1.0f, 4.0f, -0.25f}})
    {
        SetWordFloat(d, 32, p.done);
        SetWordFloat(d, 33, p.whole);
        EXPECT_EQ(AI_Mdf_GetType28Param(object, 1, 12), p.expected) << p.done << "/" << p.whole;
    }

    // Selector 14 on a burn: the part of its duration that has run; 1.0 for a duration of 0 or less.
    MDF_EffectData burn = Effect(MDF_EFFECT_BURN, 2);
    Hand(object, MDF_TYPE_EFFECT, &burn);
    // 1 of 4 gives 0.25, and 5 of 4 is cut to 1.0. A duration of 0 or -2 gives 1.0 without a
    // division, so the effect counts as finished.
    for (const Part& p :
         {Part{1.0f, 4.0f, 0.25f}, Part{5.0f, 4.0f, 1.0f}, Part{1.0f, 0.0f, 1.0f}, Part{1.0f, -2.0f, 1.0f}})
    {
        burn.burn.time = p.done;
        burn.burn.duration = p.whole;
        EXPECT_EQ(AI_Mdf_GetType28Param(object, 2, 14), p.expected) << p.done << "/" << p.whole;
        EXPECT_EQ(AI_Mdf_GetType28Param(object, 2, 13), p.whole);
    }
}

TEST_F(MdfSwitch, EffectOptionsSignalsAndWords)
{
    OBJ_GameObject* object = Object();
    MDF_EffectData d = Effect(MDF_EFFECT_SCRIPT, 1);
    Hand(object, MDF_TYPE_EFFECT, &d);
    struct Option
    {
        std::int32_t selector;
        std::int32_t value;
        std::uint32_t before;
        std::uint32_t after;
    };
    // Selectors 0 and 1 change one bit and keep the others: 0xF becomes 0xD or 0x7, and for
    // selector 0 a value of 2 clears the bit like a 0 would. Selector 3 replaces the lot: value 0
    // turns 0xF into 0x4 and value 7 turns it into 0x1. Selectors 5 and -1 leave 0x6 alone.
    const Option options[] = {
        {0, 1, 0x0, 0x2}, {0, 2, 0xF, 0xD}, {1, 1, 0x0, 0x8},  {1, 0, 0xF, 0x7}, {2, 3, 0x0, 0x1},
        {3, 0, 0xF, 0x4}, {3, 7, 0xF, 0x1}, {4, -1, 0x0, 0x1}, {5, 1, 0x6, 0x6}, {-1, 1, 0x6, 0x6},
    };
    for (const Option& o : options)
    {
        d.script.options = o.before;
        // The record found is returned even when the selector is unknown and nothing is written.
        EXPECT_EQ(AI_Mdf_SetType28Option(object, 1, o.selector, o.value), &d);
        EXPECT_EQ(d.script.options, o.after) << o.selector << " " << o.value;
    }

    // Signals of the script kind.
    struct Signal
    {
        std::int32_t selector;
        int word;
        std::uint32_t value;
    };
    // Selectors share words and differ in the value: 1 and 4 write 1 and 4 to word 163, 2 and 3
    // write 1 and 3 to word 178. Selectors 5 and -1 write nothing.
    for (const Signal& s : {Signal{0, 5, 1}, Signal{1, 163, 1}, Signal{2, 178, 1}, Signal{3, 178, 3}, Signal{4, 163, 4},
                            Signal{5, -1, 0}, Signal{-1, -1, 0}})
    {
        MDF_EffectData fresh = Effect(MDF_EFFECT_SCRIPT, 1);
        d = fresh;
        AI_Mdf_SignalType28(object, 1, s.selector);
        if (s.word >= 0)
        {
            EXPECT_EQ(MDF_Effect_GetWord(&d, s.word), s.value) << s.selector;
            // Once the expected word is cleared, the record has to match a fresh one bit for bit,
            // which rules out a second write.
            MDF_Effect_SetWord(&d, s.word, 0);
        }
        EXPECT_EQ(std::memcmp(&d, &fresh, sizeof d), 0) << s.selector;
    }

    // A placement takes the request whatever the selector; a glare takes nothing.
    MDF_EffectData place = Effect(MDF_EFFECT_PLACE, 2);
    MDF_EffectData glare = Effect(MDF_EFFECT_GLARE, 3);
    Hand(object, MDF_TYPE_EFFECT, &place);
    Hand(object, MDF_TYPE_EFFECT, &glare);
    for (std::int32_t selector : {0, 4, 9, -3})
    {
        // Cleared before each call, so every selector has to set the request itself.
        place.place.request = 0;
        AI_Mdf_SignalType28(object, 2, selector);
        EXPECT_EQ(place.place.request, 1u) << selector;
    }
    const MDF_EffectData glareBefore = glare;
    AI_Mdf_SignalType28(object, 3, 0);
    EXPECT_EQ(std::memcmp(&glare, &glareBefore, sizeof glare), 0);

    // Word 36, the object of word 9 and the matrix of words 12 to 31, only when the flag is 0.
    d = Effect(MDF_EFFECT_SCRIPT, 1);
    // A nonzero flag comes first while the word is still 0, so a write that ignored the flag would
    // show; the object and matrix pairs below follow the same order.
    AI_Mdf_SetType28Value(object, 1, 1, 42);
    EXPECT_EQ(MDF_Effect_GetWord(&d, 36), 0u);
    AI_Mdf_SetType28Value(object, 1, 0, 42);
    EXPECT_EQ(MDF_Effect_GetWord(&d, 36), 42u);
    OBJ_GameObject* other = Object();
    AI_Mdf_SetType28Object(object, 1, 2, other);
    EXPECT_EQ(MDF_Effect_GetWord(&d, 9), 0u);
    AI_Mdf_SetType28Object(object, 1, 0, other);
    // The record stores the object as a 32-bit address, so the pointer is converted before the
    // comparison.
    EXPECT_EQ(MDF_Effect_GetWord(&d, 9), ADDR32_FromPtr(other));
    // The axes describe a quarter turn about z and the position has three different numbers, so
    // swapped rows or columns change the result.
    const MATH_Vector at{1, 2, 3}, x{0, 1, 0}, y{-1, 0, 0}, z{0, 0, 1};
    AI_Mdf_SetType28Matrix(object, 1, 1, at, x, y, z);
    EXPECT_EQ(MDF_Effect_GetWord(&d, 12), 0u);
    AI_Mdf_SetType28Matrix(object, 1, 0, at, x, y, z);
    MATH_Matrix expected{};
    // The expected matrix is built from the same axes and position with unit scale, and its first
    // 20 words, 80 bytes, are compared with words 12 to 31.
    MATH_MatrixSet(&expected, &x, &y, &z, &at, &MATH_UnitScale, 6);
    std::uint32_t words[20];
    std::memcpy(words, &expected, sizeof words);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(MDF_Effect_GetWord(&d, 12 + i), words[i]) << i;
    }
}

TEST_F(MdfSwitch, PushImpulseOfTheLastFloatingObject)
{
    OBJ_GameObject* object = Object();
    MDF_FloatData first{};
    MDF_FloatData last{};
    Hand(object, MDF_TYPE_FLOAT, &first);
    // An effect modifier with null data stands between the two float ones, so the search has to go
    // by type and not by the neighbour in the list.
    Hand(object, MDF_TYPE_EFFECT);
    Hand(object, MDF_TYPE_FLOAT, &last);
    AI_Mdf_SetType24Value(object, 9);
    EXPECT_EQ(last.pushImpulse, 9);
    EXPECT_EQ(first.pushImpulse, 0);
    AI_Mdf_SetType24Value(Object(), 9); // none: nothing happens
}

// The natives of the types that no loaded object holds, run through the native table on records built by
// hand: the call object stands at (3, 4, 5).
class MdfRecordNatives : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        m_caller = Object();
        // Row 3 of the matrix holds the position. Its three numbers differ, so a test can tell
        // which coordinate ended up in a header.
        m_caller->matrices[0].m[3][0] = 3.0f;
        m_caller->matrices[0].m[3][1] = 4.0f;
        m_caller->matrices[0].m[3][2] = 5.0f;
        m_other = Object();
    }
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            // As in MdfSwitch, the modifiers refer to locals of the test body, so the list is
            // unhooked before the object is removed.
            object->extended->modifiers = nullptr;
            OBJ_GameObject_Remove(object, 0);
        }
        AiTest::TearDown();
    }

    OBJ_GameObject* Object()
    {
        m_objects.push_back(OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA));
        return m_objects.back();
    }

    HandModifiers m_hand;
    std::vector<OBJ_GameObject*> m_objects;
    OBJ_GameObject* m_caller = nullptr;
    OBJ_GameObject* m_other = nullptr;
};

TEST_F(MdfRecordNatives, RowsOfTheOtherObjectTakeTheCallersPositionAndCells)
{
    struct Case
    {
        const char* name;
        std::uint32_t id;
        std::vector<AiTest::Arg> args;   // after the other object
        std::vector<std::int32_t> cells; // row 0's three, row 1's one
        std::vector<float> headers;      // row 0's x and y, row 1's x and y
    };
    // The arguments are the channel, the row and, for 8261, two cell values. On row 0, 5 and 6
    // replace the first two cells and the header takes the caller's 3.0 and 4.0. Row 1 has room
    // for the 7 but not the 8. The value 10 equals the limit and stays out, yet the header is
    // still written. 8262 leaves the cells alone and gives row 1 the header 3.0 and 5.0.
    const Case cases[] = {
        {"8261 both cells and the header", 8261, {-1, 0, 5, 6}, {5, 6, 3, 4}, {3.0f, 4.0f, 2.5f, 3.5f}},
        {"8261 a row of one cell", 8261, {-1, 1, 7, 8}, {1, 2, 3, 7}, {0.5f, 1.5f, 3.0f, 4.0f}},
        {"8261 a value at the limit stays out", 8261, {-1, 0, 10, 2}, {1, 2, 3, 4}, {3.0f, 4.0f, 2.5f, 3.5f}},
        {"8261 a row past the count", 8261, {-1, 2, 5, 6}, {1, 2, 3, 4}, {0.5f, 1.5f, 2.5f, 3.5f}},
        {"8261 a negative row", 8261, {-1, -1, 5, 6}, {1, 2, 3, 4}, {0.5f, 1.5f, 2.5f, 3.5f}},
        {"8261 a channel the other lacks", 8261, {7, 0, 5, 6}, {1, 2, 3, 4}, {0.5f, 1.5f, 2.5f, 3.5f}},
        {"8262 the header one higher", 8262, {-1, 1}, {1, 2, 3, 4}, {0.5f, 1.5f, 3.0f, 5.0f}},
        {"8262 a row past the count", 8262, {-1, 2}, {1, 2, 3, 4}, {0.5f, 1.5f, 2.5f, 3.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rows rows;
        // The records of the previous case are gone, so the other object's list is emptied before
        // the new rows are added.
        m_other->extended->modifiers = nullptr;
        m_hand.Add(m_other, 4, &rows.data);
        std::vector<AiTest::Arg> args{m_other};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CallOn(m_caller, c.id, args);
        // The native has to take its arguments off the stack even when it finds no row to write;
        // one left behind would shift those of the next call.
        EXPECT_EQ(AI_StackCount, 0u);
        EXPECT_EQ((std::vector<std::int32_t>{rows.cells0[0], rows.cells0[1], rows.cells0[2], rows.cells1[0]}), c.cells);
        EXPECT_EQ((std::vector<float>{rows.rows[0].x, rows.rows[0].y, rows.rows[1].x, rows.rows[1].y}), c.headers);
    }

    // A null other object and an other without rows: nothing, and the caller's own rows stay as they were.
    Rows own;
    // The caller has rows of its own here, so a native that fell back from the other object to the
    // caller would change them.
    m_hand.Add(m_caller, 4, &own.data);
    m_other->extended->modifiers = nullptr;
    CallOn(m_caller, 8261, {m_other, -1, 0, 5, 6});
    CallOn(m_caller, 8261, {static_cast<OBJ_GameObject*>(nullptr), -1, 0, 5, 6});
    CallOn(m_caller, 8262, {static_cast<OBJ_GameObject*>(nullptr), -1, 0});
    EXPECT_EQ(own.cells0[0], 1);
    EXPECT_EQ(own.rows[0].x, 0.5f);
}

TEST_F(MdfRecordNatives, LinkItemsAndReferencesThroughTheirNatives)
{
    MDF_EntryData link{};
    OBJ_GameObject* item = Object();
    // Set directly in the record, to be read back through native 15760 below.
    link.references[4] = item;
    m_hand.Add(m_caller, MDF_TYPE_LINK, &link);
    // The natives return an object as a signed 32-bit number, so the expected pointer is brought
    // into the same form.
    const auto word = [](const OBJ_GameObject* object) { return static_cast<std::int32_t>(ADDR32_FromPtr(object)); };

    // The native sets the count and provides an array of that many entries, which the calls below
    // write to.
    CallOn(m_caller, 15746, {3});
    ASSERT_EQ(link.count, 3u);
    ASSERT_NE(link.entries, nullptr);

    struct Value
    {
        std::int32_t n, value;
        std::vector<std::uint32_t> after;
    };
    // The rows build on one another, as the entries are not reset between them. The 7 stored first
    // survives the -1 written to the same entry, so -1 is not stored. Entries 3 and -1 lie outside
    // the count of 3, and the last row fills entry 2.
    for (const Value& v : {Value{1, 7, {0, 7, 0}}, Value{1, -1, {0, 7, 0}}, Value{0, 0, {0, 7, 0}},
                           Value{3, 9, {0, 7, 0}}, Value{-1, 9, {0, 7, 0}}, Value{2, 9, {0, 7, 9}}})
    {
        CallOn(m_caller, 15748, {v.n, v.value});
        EXPECT_EQ((std::vector<std::uint32_t>{link.entries[0].value, link.entries[1].value, link.entries[2].value}),
                  v.after)
            << v.n << "=" << v.value;
    }
    EXPECT_EQ(CallOn(m_caller, 15758, {1}), 7);
    // Entry 3 is one past the last; reading outside the count gives 0, the same as an entry whose
    // value is 0.
    EXPECT_EQ(CallOn(m_caller, 15758, {3}), 0);
    EXPECT_EQ(CallOn(m_caller, 15758, {-1}), 0);

    // After the entry number come the position and the three axes. The position (1, 2, 3) lands in
    // row 3 of the matrix and the first axis (0, 1, 0) in row 0, which is why m[0][1] is 1.0.
    CallOn(m_caller, 15747,
           {0, MATH_Vector{1, 2, 3}, MATH_Vector{0, 1, 0}, MATH_Vector{-1, 0, 0}, MATH_Vector{0, 0, 1}});
    EXPECT_EQ(link.entries[0].matrix.m[3][0], 1.0f);
    EXPECT_EQ(link.entries[0].matrix.m[3][2], 3.0f);
    EXPECT_EQ(link.entries[0].matrix.m[0][1], 1.0f);

    CallOn(m_caller, 15749, {2, item});
    // With three entries, number 3 is just outside.
    CallOn(m_caller, 15749, {3, item});
    EXPECT_EQ(link.entries[2].object, item);
    EXPECT_EQ(CallOn(m_caller, 15759, {2}), word(item));
    EXPECT_EQ(CallOn(m_caller, 15759, {1}), 0);
    EXPECT_EQ(CallOn(m_caller, 15759, {-1}), 0);
    // Reference 4 was filled at the start and reference 0 is still null; 5 and -1 also read as 0.
    for (std::int32_t n : {4, 0, 5, -1})
    {
        EXPECT_EQ(CallOn(m_caller, 15760, {n}), n == 4 ? word(item) : 0) << n;
    }

    // A count of 0 also gives up the array, so nothing is left attached to the local record when
    // the test ends. The write and read that follow find no entry 0.
    CallOn(m_caller, 15746, {0});
    EXPECT_EQ(link.count, 0u);
    EXPECT_EQ(link.entries, nullptr);
    CallOn(m_caller, 15748, {0, 1});
    EXPECT_EQ(CallOn(m_caller, 15758, {0}), 0);

    // The object without a link modifier: nothing, and none values.
    EXPECT_EQ(CallOn(m_other, 15760, {4}), 0);
    // The other object has no link modifier, so a count that stays 0 shows that the caller's
    // record was not used in its place.
    CallOn(m_other, 15746, {2});
    EXPECT_EQ(link.count, 0u);
}

} // namespace aimdfswitch_test
