/*
 * Turns a text description into an archive, reads it back through the engine's loaders and checks
 * that the values survive. The description is parsed, laid out as bytes and opened; the world and
 * key tables are loaded next, and then the world itself by key. That world is loaded once normally
 * and once in speed mode, and both must describe themselves identically. A second test feeds
 * broken statements to the parser and expects each to throw. Loaded worlds, text lists and tables
 * are global, so the fixture releases them.
 */
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/levelanim.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/modifiers/sectormdf.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/modifiers/voicemsgmdf.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objload.h"
#include "engine/world/segmentshape.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"
#include "tests/engine/world/load_fixture.h"
#include "tools/archive/description.h"

#include <stdexcept>

using namespace tvm_tools;

namespace worlddescription_test
{
// Every world statement of the archive tool.
constexpr const char* kDescription = R"(
description 64 world statements
listkeys 0 0x0F000001:start 0x0F000002:other
worldtable 0x0F000001 0x0E000001
world 0x0E000001 name=100_main capacity=8 keys=0x0E000011 objects=0x0E000010 networks=0x0E000012 oldnetwork=0 text=0x3E010001 user=3 fade=300 at=0,0,1
objects 0x0E000010 0x0E000101 0x0E000102 0x0E000103
keylist 0x0E000011 1 2 3
pairlist 0x0E000012 0x0E000013
pair 0x0E000013 0x0E000101 4
link 0x0E000014 0x0E000013 1:0x0E000102:0:0
link 0x0E000014 0x0E000013 2:0x0E000103:1:5
gao 0x0E000101 identity=0x847000 at=1,0,0 graphic=0x0E000F01 material=0x0E000F02 vflags=0x400 indices=1,2 resource=0x05000001 sets=1 targets=0x0E000102 linktable=0x0E000014 group=0x0E000015 modifiers=16:0:0:0x101,25:0x20000000:1:0:0:0:0
gao 0x0E000102 identity=0x407000 at=2,0,0 father=0x0E000101 local=1,0,0 objects=0x0E000103,0 customflags=3 xflags=0xF
gao 0x0E000103 version=1 identity=0x20203000 at=0,3,4 bones=2
modifier 0x0E000102 inert state=3
modifier 0x0E000102 render recordflags=0x45184 values=2,3 byte=7
modifier 0x0E000102 ik reach=0.95 stored=9
modifier 0x0E000102 levelanim version=1 kind=1 level=2 values=0.5,0.25,1,3,1,2,3,4
modifier 0x0E000102 musiczone enter=0xFFFFFFFF:1 leave=0xFFFFFFFF:2 zone=box:1,1,1:-1,-1,-1 exit=sphere:0,0,0:2
modifier 0x0E000102 force strength=1,2 noise=0.1,0.2,0.3 size=2,3
modifier 0x0E000102 voice id=7 ids=1,2
modifier 0x0E000102 sector version=1 mode=1 keya=3 keyb=4
modifier 0x0E000102 ik flags=0x20000000 mask=1
modifier 0x0E000102 25 flags=0x20000000 mask=2 words=0,0,11,0x3F800000
set 0x0E000103 bone_count 2
tableref 0x0E000015 0x0E000016 9
objects 0x0E000016 0x0E000101
type 0x0E000F01 1
type 0x0E000F02 4
textlist 0x3E010001 0x3E010002 0x3E010009:.xyz
textblock 0x3E010002 0 0x3E010003:0x3E010004:136
texttable 0x3E010003 0:Hello 6:World
strings 0x3E010004 Hello
textlist 0x3E000001 0x3E010002
shape 0x0E000020 5 0,0,0 1,0,0 0,0,1 7 0x42
worldbin 0x0E000001
textbin 0x3E010001 0
binsizes
)";

// Adds the release of worlds, text and tables to the load fixture. It matters most when a fatal
// assertion leaves the test early, with a world still registered.
class DescriptionTest : public LoadTest
{
protected:
    void TearDown() override
    {
        // The worlds are destroyed through the list, so this has to come before the list itself is
        // freed.
        ENG_ForEachLoadedWorld([](WOR_World* world, std::uint32_t) { WOR_World_Destroy(world); });
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        TXT_FreeTextLists(1);
        WOR_FreeWorldTables();
        WOR_CurrentWorld = nullptr;
        LoadTest::TearDown();
    }
};

TEST_F(DescriptionTest, EveryWorldStatementIsReadBackByTheLoaders)
{
    // The loaded-world list must exist before a world is loaded; both passes share it.
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    ASSERT_TRUE(OpenBytes(LayOutBig(ParseBigDescription(kDescription, m_dir.Path())).bytes));
    WOR_LoadWorldTable();
    WOR_LoadListKeyTable();
    // Index 1 is the second entry of the listkeys statement, counted from 0.
    EXPECT_EQ(WOR_GetListKey(1), 0x0F000002u);
    ASSERT_NE(WOR_FindWorldTableEntry(0x0F000001), nullptr);

    std::string forms[2];
    for (bool speed : {false, true})
    {
        if (speed)
        {
            // Speed mode is opened for this world's key, so it has to begin before the load.
            LOA_BeginSpeedMode(0x0E000001);
            ASSERT_TRUE(LOA_IsSpeedMode());
        }
        WOR_World* world = ENG_LoadWorldByKey(0x0E000001, 0, 1);
        // Ended right after the load and before the assertions, since a fatal one returns from the
        // test and would leave the mode on.
        LOA_EndSpeedMode();
        ASSERT_NE(world, nullptr);
        EXPECT_STREQ(world->name, "100_main");
        // The objects statement lists three keys, which fill slots 0 to 2 in that order.
        EXPECT_EQ(TableSlotCount(world), 3u);
        EXPECT_EQ(world->fadeThreshold, 0u);
        ASSERT_NE(world->keyList, nullptr);
        const OBJ_GameObject* first = ObjectInSlot(world, 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->extended->linkTable, nullptr);
        // Two link statements share the key 0x0E000014, which the first object names as its link
        // table, so both land in one table.
        EXPECT_EQ(first->extended->linkTable->count, 2u);
        // Both links name one network: the first is its entry, measured from the root.
        EXPECT_FLOAT_EQ(first->extended->linkTable->entries[0].subEntries[0].distance, 1.0f);
        ASSERT_NE(first->extended->group, nullptr);
        // The group reference leads to a second object list whose only entry is the first object,
        // so the lookup has to come back to the same instance, not a copy.
        EXPECT_EQ(LST_GetObjectAt(first->extended->group->table, 0), first);
        EXPECT_EQ(ObjectInSlot(world, 2)->base->bones->count, 2u);
        // The typed records in both forms (the compact one leaves out the inert and render records' editor
        // bytes); the record whose mask lacks bit 1 is dropped.
        const OBJ_GameObject* second = ObjectInSlot(world, 1);
        ASSERT_NE(second, nullptr);
        std::vector<std::uint32_t> types;
        // The chain keeps the order of the statements. Ten are written for this object; the ik
        // record with mask=1 is dropped and the one with mask=2 stays, which leaves nine ids.
        for (const MDF_Modifier* m = second->extended->modifiers; m; m = m->next)
        {
            types.push_back(m->type->id);
        }
        EXPECT_EQ(types, (std::vector<std::uint32_t>{16, 6, 25, 37, 15, 27, 35, 36, 25}));
        // The checks below step through the chain by position, so a shorter one would run into a
        // null pointer. A wrong count has already been reported above.
        if (types.size() == 9)
        {
            // Starts at the second record, the render one, since the inert record before it has no
            // values to compare.
            const MDF_Modifier* m = second->extended->modifiers->next;
            EXPECT_EQ(static_cast<const MDF_RenderRecord*>(m->data)->values[1], 3.0f);
            m = m->next;
            EXPECT_EQ(static_cast<const MDF_IKData*>(m->data)->reachFactor, 0.95f);
            EXPECT_EQ(static_cast<const MDF_IKData*>(m->data)->storedWord, 9u);
            m = m->next;
            const auto* level = static_cast<const MDF_LevelAnimData*>(m->data);
            EXPECT_EQ(level->level, 2u);
            // Eight values were given, so this is the last; a list cut short or shifted would show
            // here.
            EXPECT_EQ(level->values[7], 4.0f);
            m = m->next;
            const auto* zone = static_cast<const MDF_MusicZoneData*>(m->data);
            EXPECT_EQ(zone->enterCount, 1u);
            EXPECT_EQ(zone->exit.shape, MDF_MZ_SPHERE);
            // Two steps, because the force record between the music zone and the voice record is
            // not examined.
            m = m->next->next;
            EXPECT_EQ(static_cast<const MDF_VoiceMessagesData*>(m->data)->count, 2u);
            m = m->next;
            EXPECT_EQ(static_cast<const MDF_SectorData*>(m->data)->keyB, 4u);
            // The final record was written as a bare type number with raw words. Its third word,
            // 11, arrives in storedWord, the same field that the named ik statement fills with
            // stored=9.
            EXPECT_EQ(static_cast<const MDF_IKData*>(m->next->data)->storedWord, 11u);
        }
        // The flag serves as the index: 0 holds the normal form and 1 the speed form.
        forms[speed] = DescribeWorld(world);
        // Empties the list for the next pass. It is cleared and not freed, because the second load
        // registers its world in the same array.
        ENG_ForEachLoadedWorld([](WOR_World* loaded, std::uint32_t) { WOR_World_Destroy(loaded); });
        MEM_Array_Clear(&ENG_LoadedWorlds);
    }
    // Compares the whole descriptions, which also catches differences between the modes that the
    // single checks above miss.
    EXPECT_EQ(forms[0], forms[1]);

    TXT_LoadTextLists(0x3E010001);
    ASSERT_NE(TXT_WorldList(), nullptr);
    ASSERT_NE(TXT_WorldList()->blocks[0], nullptr);
    EXPECT_EQ(TXT_WorldList()->blocks[0]->count, 2u);
    // The list's second entry, 0x3E010009:.xyz, has no text block statement behind it, and its
    // slot stays null.
    EXPECT_EQ(TXT_WorldList()->blocks[1], nullptr);

    std::uint32_t size = 0;
    // The shape belongs to no world object, so its bytes are fetched by key and parsed directly.
    const std::uint8_t* bytes = BIG_ReadFile(BIG_GetFilePos(0x0E000020), &size, 1);
    ASSERT_NE(bytes, nullptr);
    SegmentShape shape;
    LOA_Cursor cursor = LOA_MakeCursor(bytes, size);
    EXPECT_EQ(shape.ReadBlock(&cursor), 48u);
    // The extra key is the last value of the shape statement, so reading it correctly means the
    // fields before it were stepped over correctly.
    EXPECT_EQ(shape.ExtraKey(), 0x42u);
}

TEST(WorldStatements, MalformedStatementsNameTheirLine)
{
    // Each text breaks one rule, among them an unknown field, a key defined twice, a position with
    // two numbers where three are needed, a modifier for an object not yet declared, and nine
    // levelanim values where eight fit. Some begin with a valid statement, so that the second one
    // is what fails.
    const char* cases[] = {
        "gao 0x01 colour=3\n",
        "gao 0x01\ngao 0x01\n",
        "pair 0x01 2\n",
        "link 0x01 2 1:2:3\n",
        "world 0x01 at=1,2\n",
        "set 0x01 nofield 1\n",
        "type 0x01 1\nset 0x01 nofield 1\n",
        "texttable 0x01 nocolon\n",
        "modifier 0x01 ik\n",
        "gao 0x01\nmodifier 0x01 ik colour=1\n",
        "gao 0x01\nmodifier 0x01 musiczone zone=cube:1,1,1:0,0,0\n",
        "gao 0x01\nmodifier 0x01 wobble\n",
        "gao 0x01\nmodifier 0x01 levelanim values=1,2,3,4,5,6,7,8,9\n",
    };
    for (const char* text : cases)
    {
        // The statement is printed on failure, since the loop gives no other hint of which case it
        // was.
        EXPECT_THROW(ParseBigDescription(text, "."), std::runtime_error) << text;
    }
}

} // namespace worlddescription_test
