// The world natives over loaded worlds made by hand: index checks, activation, the game-state words, the
// world-list key table, items, mass (de)activation, the pair-array growth and the world change.
#include "engine/ai/natives/aiworld.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/transitionzones.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tvm_tools;

namespace aiworld_test
{
// A world's index in the natives is its place in ENG_LoadedWorlds, so it follows the order of the
// Loaded calls in a test: the first is 0, the second 1.
class WorldNativesTest : public AiRunTest
{
protected:
    void SetUp() override
    {
        AiRunTest::SetUp();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 1.0f);
    }
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_placed)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        for (WOR_World* world : m_worlds)
        {
            // Items belong to a world's own list, so they are freed while the world still exists.
            WOR_FreeItems(world);
            WOR_World_Destroy(world);
        }
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        // These globals outlive a test. Left alone, the two world pointers would point at worlds
        // just destroyed, and the stage, location and variant values would leak into the next
        // test.
        ENG_MainWorld = nullptr;
        WOR_CurrentWorld = nullptr;
        ENG_WorldChangePending = 0;
        WOR_SetProgressStage(0);
        WOR_SetMapLocation(0);
        WOR_VariantItem = 0xFFFFFFFF;
        WOR_ClearVariants();
        AiRunTest::TearDown();
    }
    // A world appended to the loaded worlds with the flags.
    WOR_World* Loaded(std::uint32_t flags)
    {
        WOR_World* world = WOR_World_New();
        WOR_World_Init(world, 8, true);
        // The cast only satisfies the list function's parameter type; the entry holds a world and
        // must be read back as one.
        LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(world));
        // The end pointer is one past the last used entry, so [-1] is the world just pushed. Its
        // value word holds the activation flags that FlagsAt reads.
        static_cast<MEM_Pair*>(ENG_LoadedWorlds.end)[-1].value = flags;
        // Cleared so that a 1 seen later can only come from the call under test.
        world->broadPhaseRebuild = 0;
        m_worlds.push_back(world);
        return world;
    }
    // Does no range check: the index must be below the number of worlds loaded so far.
    std::uint32_t FlagsAt(int index) { return static_cast<MEM_Pair*>(ENG_LoadedWorlds.start)[index].value; }
    // An object of the world's all-objects table (and active table when active) with extended data; the
    // world's close removes it.
    OBJ_GameObject* Placed(WOR_World* world, std::uint32_t identityFlags, bool active)
    {
        // The extended data gives tests a place to hang modifiers for the freeze checks.
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | identityFlags);
        object->world = world;
        WOR_Table_Push(&world->allObjects, object);
        if (active)
        {
            // The flag and the active table are set together by hand, without the engine's
            // activation, so that both agree on whether the object runs.
            object->secondFlags |= OBJ_SF_ACTIVE;
            WOR_Table_Push(&world->active, object);
        }
        return object;
    }
    std::int32_t Call(std::uint32_t id, std::initializer_list<std::int32_t> arguments)
    {
        return CallWithInts(id, arguments);
    }

    std::vector<WOR_World*> m_worlds;
    // Objects outside every world.
    std::vector<OBJ_GameObject*> m_placed;
};

TEST_F(WorldNativesTest, IndicesOutsideTheLoadedWorldsHaveNoEffect)
{
    WOR_World* world = Loaded(0);
    world->userValue = 77;
    Placed(world, 0, false);
    // With one world loaded, 0 is the only valid index: -1 lies below it, 1 is the first past the
    // end and 100 is far outside.
    for (std::int32_t index : {-1, 1, 100})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(AI_Wor_ActivateWorld(index), nullptr);
        Call(8002, {index});
        Call(8015, {index, 5});
        // World 0 holds 77, so a 0 here shows that the bad index was not turned into a read of
        // that world.
        EXPECT_EQ(Call(8016, {index}), 0);
        EXPECT_EQ(Call(8003, {index, 0}), 0);
        AI_Wor_DeactivateObjects(index, 0xFFFFFFFF);
        AI_Wor_ActivateObjects(index, 0xFFFFFFFF);
    }
    // The world lists one object at entry 0, so entry 1 is already past the end although the world
    // index is valid.
    for (std::int32_t entry : {-1, 1, 8})
    {
        EXPECT_EQ(Call(8003, {0, entry}), 0) << entry;
    }
    EXPECT_EQ(FlagsAt(0), 0u);
    EXPECT_EQ(world->userValue, 77u);
    // The mass calls above used a mask of all bits; had one of them reached world 0, its rebuild
    // mark would be expected to change.
    EXPECT_EQ(world->broadPhaseRebuild, 0);
}

TEST_F(WorldNativesTest, ActivationMakesTheFirstActiveWorldFromTheIndexTheMainWorld)
{
    Loaded(0);
    WOR_World* second = Loaded(0);
    // World 0 stays inactive, so the main world must be found by looking from index 1 on.
    Call(8001, {1});
    EXPECT_EQ(FlagsAt(1), ENG_WORLD_ACTIVE);
    EXPECT_EQ(ENG_MainWorld, second);
    Call(8002, {1});
    EXPECT_EQ(FlagsAt(1), 0u);
    // Seeded with 3 so that reading 9 back proves the write took place.
    second->userValue = 3;
    Call(8015, {1, 9});
    EXPECT_EQ(Call(8016, {1}), 9);
}

TEST_F(WorldNativesTest, ObjectsOfAWorldAndTheCurrentWorldsIndex)
{
    Loaded(0);
    WOR_World* second = Loaded(0);
    OBJ_GameObject* object = Placed(second, 0, false);
    // The script sees an object as its 32-bit address in an integer, so the pointer is converted
    // before the comparison.
    EXPECT_EQ(static_cast<std::uint32_t>(Call(8003, {1, 0})), ADDR32_FromPtr(object));
    EXPECT_EQ(Top().type, AI_kTypeInt);
    WOR_CurrentWorld = second;
    EXPECT_EQ(Call(8012, {}), 1);
    // This world is never pushed to the array. The search then yields the entry count, 2, which is
    // one past the last valid index and must not be used as one.
    WOR_World outside{};
    WOR_CurrentWorld = &outside;
    EXPECT_EQ(Call(8012, {}), 2) << "not in the array: the entry count";
    WOR_CurrentWorld = nullptr;
    EXPECT_EQ(Call(8012, {}), 2);
}

TEST_F(WorldNativesTest, ProgressStageRules)
{
    struct Case
    {
        std::int32_t current, stage, expected;
    };
    // Stage 9 refuses 5 and 3, and 13 refuses 12, yet 8 and 10 accept lower stages. The rule
    // therefore depends on the current stage and is not a plain ban on going back.
    for (const Case c : {Case{9, 5, 9}, Case{9, 3, 9}, Case{8, 3, 3}, Case{13, 12, 13}, Case{12, 12, 12},
                         Case{10, 2, 2}, Case{10, 9, 9}, Case{0, 4, 4}})
    {
        // Sets the starting stage without the native's rules: the third case gets to 8 although
        // the case before it ended on 9.
        WOR_SetProgressStage(c.current);
        Call(8044, {c.stage});
        EXPECT_EQ(Call(8045, {}), c.expected) << c.current << " <- " << c.stage;
    }
}

TEST_F(WorldNativesTest, MapLocationRules)
{
    struct Case
    {
        std::int32_t current, id, expected;
    };
    // Location 7 refuses 3 but accepts 4, and 13 refuses 12. Other moves to a lower number pass,
    // such as 9 to 1.
    for (const Case c :
         {Case{7, 3, 7}, Case{7, 4, 4}, Case{13, 12, 13}, Case{2, 3, 3}, Case{12, 12, 12}, Case{9, 1, 1}})
    {
        WOR_SetMapLocation(c.current);
        Call(8039, {c.id});
        EXPECT_EQ(Call(8046, {}), c.expected) << c.current << " <- " << c.id;
    }
}

TEST_F(WorldNativesTest, VariantItemAndVariants)
{
    struct Case
    {
        std::int32_t choice;
        std::uint32_t expected;
    };
    WOR_VariantItem = 0x1234;
    // Choice 3 comes first because it must leave the value as it was, which only the seeded 0x1234
    // can show. Choice 0 stores zero, which is different from leaving the value alone.
    for (const Case c : {Case{3, 0x1234}, Case{1, 0x1F000F69}, Case{-1, 0x1F000F69}, Case{2, 0x1F000F72}, Case{0, 0}})
    {
        Call(8037, {c.choice});
        EXPECT_EQ(WOR_VariantItem, c.expected) << c.choice;
    }
    // A group that has no variant set reads as -1.
    EXPECT_EQ(Call(8041, {0x42}), -1);
    Call(8042, {0x42, 5});
    EXPECT_EQ(Call(8041, {0x42}), 5);
    Call(8042, {0x10000, 6});
    EXPECT_EQ(Call(8041, {0x10000}), -1) << "a group wider than 16 bits selects nothing";
    // The low 16 bits of 0x10000 are 0, so this also shows that the refused write was not cut down
    // to group 0.
    EXPECT_EQ(Call(8041, {0}), -1);
    Call(8036, {1});
    EXPECT_EQ(Call(8035, {}), 1);
    Call(8036, {0});
    EXPECT_EQ(Call(8035, {}), 0);
}

TEST_F(WorldNativesTest, WithoutAListKeyTableEveryKeyIsNone)
{
    for (std::uint32_t index : {0u, 4u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(Call(8043, {static_cast<std::int32_t>(index)}), -1) << index;
    }
    EXPECT_EQ(Call(8032, {0x0F000001}), -1);
    // With no table the count is 0, so 7 is not below it and the index falls back to count - 1.
    // That is 0xFFFFFFFF unsigned, or -1 as the script reads it.
    Call(8034, {7});
    EXPECT_EQ(Call(8033, {}), -1) << "count - 1 taken as unsigned";
    EXPECT_EQ(Call(8043, {Call(8033, {})}), -1);
}

TEST_F(WorldNativesTest, PostFxBlockNeedsADisplayContext)
{
    ENG_DisplayContext = nullptr;
    AI_Disp_SetPostFxBlock(2.5f);
    EXPECT_EQ(AI_Disp_GetPostFxBlock(), 0.0f);
    auto context = std::make_unique<DISP_DisplayContext>();
    ENG_DisplayContext = context.get();
    // Still zero: the 2.5 set while there was no context was dropped, not stored for a later one.
    EXPECT_EQ(AI_Disp_GetPostFxBlock(), 0.0f);
    AI_ClearStacks();
    AI_Stack_PushFloat(1.5f);
    CallNative(8028);
    CallNative(8029);
    EXPECT_EQ(TopFloat(), 1.5f);
    // The context dies with this function, so the global must let go of it first.
    ENG_DisplayContext = nullptr;
}

TEST_F(WorldNativesTest, DeactivationWalksTheActiveTableAndLeavesKeptObjects)
{
    WOR_World* world = Loaded(ENG_WORLD_ACTIVE);
    OBJ_GameObject* matching = Placed(world, 0x20, true);
    OBJ_GameObject* kept = Placed(world, 0x20, true);
    // This bit in the second flags exempts an object from mass deactivation, even when its
    // identity flags match the mask.
    kept->secondFlags |= 0x8000000;
    OBJ_GameObject* other = Placed(world, 0x40, true);
    OBJ_GameObject* inactive = Placed(world, 0x20, false);
    MDF_Modifier modifier{};
    matching->extended->modifiers = &modifier;
    AI_Wor_DeactivateObjects(0, 0x20);
    // The modifier lives on the stack, so it is unhooked before the world's close removes the
    // object.
    matching->extended->modifiers = nullptr;
    EXPECT_NE(matching->secondFlags & OBJ_SF_ACTIVATION_BLOCKED, 0u);
    EXPECT_FALSE(WOR_Table_Contains(&world->active, matching));
    EXPECT_EQ(modifier.flags, MDF_FLAG_FROZEN);
    EXPECT_EQ(kept->secondFlags & OBJ_SF_ACTIVATION_BLOCKED, 0u);
    EXPECT_TRUE(WOR_Table_Contains(&world->active, kept));
    EXPECT_TRUE(WOR_Table_Contains(&world->active, other));
    // It matches the mask but is not in the active table, so the walk never meets it and it is not
    // marked as blocked. A later mass activation can thus tell it from objects taken out here.
    EXPECT_EQ(inactive->secondFlags & OBJ_SF_ACTIVATION_BLOCKED, 0u);
    EXPECT_EQ(world->broadPhaseRebuild, 1);
}

TEST_F(WorldNativesTest, ActivationWalksEveryObjectAndResortsWhenFlagged)
{
    WOR_World* world = Loaded(ENG_WORLD_ACTIVE);
    OBJ_GameObject* out = Placed(world, 0x20, false);
    out->secondFlags |= OBJ_SF_ACTIVATION_BLOCKED;
    OBJ_GameObject* other = Placed(world, 0x40, false);
    MDF_Modifier modifier{};
    // The extra low bit must survive: unfreezing clears the frozen bit alone and leaves flags of
    // 1.
    modifier.flags = MDF_FLAG_FROZEN | 1;
    out->extended->modifiers = &modifier;
    // Activation has to do the pending resort and clear this mark, as checked below.
    world->resortNeeded = 1;
    AI_Wor_ActivateObjects(0, 0x20);
    out->extended->modifiers = nullptr;
    EXPECT_EQ(out->secondFlags & OBJ_SF_ACTIVATION_BLOCKED, 0u);
    EXPECT_NE(out->secondFlags & OBJ_SF_ACTIVE, 0u);
    EXPECT_EQ(modifier.flags, 1u);
    EXPECT_EQ(other->secondFlags & OBJ_SF_ACTIVE, 0u);
    EXPECT_EQ(world->resortNeeded, 0);
    EXPECT_EQ(world->broadPhaseRebuild, 1);
}

// Freezing an object must carry on to the objects in its animation's channel list. The owner has
// no modifier of its own here, so the flag is watched on the channel object.
TEST_F(WorldNativesTest, FreezingReachesTheChannelObjects)
{
    OBJ_GameObject* channel = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    m_placed.push_back(channel);
    MDF_Modifier channelModifier{};
    channel->extended->modifiers = &channelModifier;
    ANI_ChannelList channels{};
    WOR_Table_Init(&channels.objects, 1);
    WOR_Table_Push(&channels.objects, channel);
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED);
    m_placed.push_back(owner);
    // The animation's own list is put back before teardown, so that removing the owner does not
    // meet the stack-built one.
    ANI_ChannelList* saved = owner->base->animation->channelList;
    owner->base->animation->channelList = &channels;
    MDF_FreezeObject(owner);
    EXPECT_EQ(channelModifier.flags, MDF_FLAG_FROZEN);
    MDF_UnfreezeObject(owner);
    EXPECT_EQ(channelModifier.flags, 0u);
    owner->base->animation->channelList = saved;
    WOR_Table_Free(&channels.objects);
    channel->extended->modifiers = nullptr;
}

TEST_F(WorldNativesTest, PairArrayPushGrowsAFullArray)
{
    MEM_PairArray array{};
    // Room for 2 entries against 60 pushes forces the array to grow along the way.
    MEM_PairArray_Init(&array, 2, 1.0f);
    int a = 0;
    MEM_Pair* end = nullptr;
    for (int i = 0; i < 60; ++i)
    {
        // Growth may move the storage, so callers must use the returned end and not one kept from
        // an earlier push. All entries share one pointer; the value tells them apart.
        end = AI_PairArray_Push(&array, &a, static_cast<std::uint32_t>(i));
        ASSERT_EQ(end, array.end);
    }
    EXPECT_EQ(array.usedCount, 60u);
    const auto* start = static_cast<MEM_Pair*>(array.start);
    for (int i = 0; i < 60; ++i)
    {
        EXPECT_EQ(start[i].value, static_cast<std::uint32_t>(i));
    }
    EXPECT_GE(MEM_Array_Capacity(&array), 60u);
    MEM_PairArray_Free(&array);
}

TEST_F(WorldNativesTest, AddObjectAppendsAndOwns)
{
    WOR_World* world = Loaded(0);
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    // The object is not put in m_placed: once added, it belongs to the world, whose close removes
    // it. Listing it in both would remove it twice.
    MEM_Pair* end = AI_Wor_AddObject(object, world);
    EXPECT_EQ(end, world->allObjects.end);
    EXPECT_EQ(end[-1].ptr, object);
    EXPECT_EQ(end[-1].value, 0u);
    EXPECT_EQ(object->world, world);
}

TEST_F(WorldNativesTest, AddItemKeepsOneItemPerObjectAndTheCountStaysInsideTheArray)
{
    WOR_World* world = Loaded(0);
    OBJ_GameObject* zone = Placed(world, 0, false);
    ScriptArray listeners({11, 22});
    EXPECT_EQ(AI_Wor_AddItem(zone, 1, 2, listeners.ints(), 2, 0), 0);
    // The second add names the same object with other keys. The count stays at 1, so an item is
    // identified by its object and not by its keys.
    EXPECT_EQ(AI_Wor_AddItem(zone, 3, 4, listeners.ints(), 2, 0), 0);
    EXPECT_EQ(world->itemCount, 1u);
    AI_Wor_RemoveItem(zone);
    EXPECT_EQ(world->itemCount, 0u);
    // Without an object there is nothing to key the item by, so the add fails with -1 where a
    // successful one gives 0.
    EXPECT_EQ(AI_Wor_AddItem(nullptr, 1, 2, nullptr, 0, 0), -1);
}

TEST_F(WorldNativesTest, RequestWorldChangeSetsTheFlagAndEndsTheFrame)
{
    EXPECT_EQ(AI_Wor_RequestWorldChange(), 3u);
    EXPECT_EQ(ENG_WorldChangePending, 1);
}

TEST_F(WorldNativesTest, TheWorldChangeEndsThePassAndTheRestWaitsForTheNextFrame)
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("n", 33, {0})};
    // The increment after native 8009 is a probe: n stays 0 as long as the function is cut off at
    // the native.
    AI_Function* changes = Interpreted(AiAssembler(AiVariableMap(vars)).Native(8009).Var("n").Op("++").Finish());
    AI_Function* counts = Interpreted(AiAssembler(AiVariableMap(vars)).Var("n").Op("++").Finish());
    AI_Instance* first = Tracks({changes});
    AI_Instance* second = Tracks({counts});
    WOR_Table_Push(&World()->ai, Object(first));
    WOR_Table_Push(&World()->ai, Object(second));
    // n is the only variable, so it sits at the very start of the instance's live block.
    auto n = [](AI_Instance* instance) { return *reinterpret_cast<std::int32_t*>(instance->live); };
    AI_RunWorldAI(World());
    EXPECT_EQ(ENG_WorldChangePending, 1);
    EXPECT_EQ(n(first), 0) << "the rest of the function does not run";
    EXPECT_EQ(n(second), 0) << "nor do the objects after it";
    // The cursor is back at the function's first node, so its next run starts from the top.
    EXPECT_EQ(first->tracks[0].cursor, AI_NodeWord(changes->nodes));
    // The second pass resumes after the first object. Had it begun there again, native 8009 would
    // have ended it once more and n(second) would still be 0.
    AI_RunWorldAI(World());
    EXPECT_EQ(n(second), 1) << "the objects not yet run run next frame";
    EXPECT_EQ(n(first), 0);
}

TEST_F(WorldNativesTest, Native8026TakesTheListenersOfTheArrayUpToItsDimension)
{
    WOR_World* world = Loaded(0);
    OBJ_GameObject* zone = Placed(world, 0, false);
    AiVariablesFile vars;
    vars.variables = {AiArray("listeners", 33, {2}, {11, 22})};
    struct Case
    {
        std::int32_t count;
        std::uint32_t kept;
    };
    // The array holds 2 listeners: a count of 5 is cut to 2, 1 is kept, and -3 becomes 0 and not a
    // huge unsigned number.
    for (const Case c : {Case{5, 2}, Case{1, 1}, Case{-3, 0}})
    {
        SCOPED_TRACE(c.count);
        AiAssembler a(AiVariableMap(vars));
        a.Int(0x0E000001).Int(0x0F000002).Int(0).VarArray("listeners", 1).Int(c.count).Int(1);
        // The zone goes on the stack last, after the keys, the listener array, the count and the
        // switch flag.
        a.Constant(40, ADDR32_FromPtr(zone)).Op(2054).Native(8026);
        AI_Function* f = FunctionNamingRecords(a.Finish());
        Run(f, Instance(vars, {f}));
        const WOR_TransitionZone* item = WOR_FindItem(zone);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->listenerCount, c.kept);
        EXPECT_EQ(item->listKey, 0x0F000002u);
        EXPECT_EQ(item->targetWorldKey, 0x0E000001u);
        EXPECT_EQ(item->switchFlag, 1);
        if (c.kept)
        {
            EXPECT_EQ(item->listeners[0], 11u);
        }
        AI_ClearStacks();
        a = AiAssembler(AiVariableMap(vars));
        // Removing the item through its own native also lets the next case start without one for
        // this zone.
        a.Constant(40, ADDR32_FromPtr(zone)).Op(2054).Native(8030);
        AI_Function* remove = FunctionNamingRecords(a.Finish());
        Run(remove, Instance(vars, {remove}));
        EXPECT_EQ(WOR_FindItem(zone), nullptr);
    }
}

TEST_F(WorldNativesTest, TheListKeyTableIndexStaysWithinTheTable)
{
    WorldArchive archive;
    std::vector<ListKeyEntry> lists;
    for (std::uint32_t i = 0; i < 5; ++i)
    {
        // Keys run from 0x0F000001 to 0x0F000005, so entry i holds 0x0F000001 + i and the last
        // valid index is 4.
        lists.push_back({0x0F000001 + i, "list"});
    }
    // Both forms of the table get the same entries, so the results do not depend on which one the
    // loader reads.
    archive.Add(kListKeyTableStreaming, WriteListKeyTable(0, lists));
    archive.Add(kListKeyTableDirect, WriteListKeyTable(0, lists));
    ASSERT_TRUE(Open(archive.Build()));
    WOR_LoadListKeyTable();
    struct Case
    {
        std::int32_t set, current;
    };
    // 7 is past the end and becomes 4, the last index. -1 is compared as unsigned, so it also
    // counts as too large and becomes 4, not 0.
    for (const Case c : {Case{7, 4}, Case{2, 2}, Case{-1, 4}, Case{0, 0}})
    {
        Call(8034, {c.set});
        EXPECT_EQ(Call(8033, {}), c.current) << c.set;
    }
    EXPECT_EQ(Call(8043, {4}), 0x0F000005);
    EXPECT_EQ(Call(8043, {5}), -1);
    EXPECT_EQ(Call(8032, {0x0F000003}), 2);
    EXPECT_EQ(Call(8032, {0x0F000009}), -1);
    // The fixture's teardown does not free the key table, and the test that expects no table needs
    // it gone.
    WOR_FreeWorldTables();
}

} // namespace aiworld_test
