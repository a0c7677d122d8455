#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/base/memarray.h"
#include "engine/display/display.h"
#include "engine/display/texture.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/recording_driver.h"
#include "tests/support/world_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tvm_tools;

namespace aiworldlist_test
{
std::vector<std::string> g_log;

class WorldListNativeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        g_log.clear();
        ENG_ShellHooks shell{};
        shell.logLine = [](const char* text) { g_log.emplace_back(text); };
        ENG_SetShellHooks(shell);
        WOR_InitVisitedTable();
        MDF_RegisterModifierTypes();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        ASSERT_TRUE(Open(wlfix::WorldListArchive().Build()));
        LOA_SpeedModeEnabled = 0;
        g_SuperWorld = WOR_CreateSuperWorld();
    }
    // The archive with a world table whose entry for list A ends with the key.
    void OpenWithWorldTable(std::uint32_t lastKey)
    {
        WorldArchive archive = wlfix::WorldListArchive();
        archive.Add(kWorldTableKey, WriteWorldTable({{wlfix::kListA, {wlfix::kW2, lastKey}}}));
        ENG_ResetWorlds();
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
        ASSERT_TRUE(Open(archive.Build()));
        WOR_LoadWorldTable();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        g_SuperWorld = WOR_CreateSuperWorld();
    }
    void TearDown() override
    {
        ENG_ResetWorlds();
        WOR_FreeWorldTables();
        AI_Wor_ClearPendingObject();
        WOR_FreeVisitedTable();
        ENG_SetShellHooks(ENG_ShellHooks{});
        AiTest::TearDown();
    }
    // Runs a script that pushes the key and calls native 8006.
    void RunNative(const std::function<void(AiAssembler&)>& pushKey)
    {
        AiAssembler a;
        pushKey(a);
        a.Native(8006);
        AI_Function* function = Function(a.Finish());
        ASSERT_NE(function, nullptr);
        Run(function, Instance(AiVariablesFile{}, {function}));
    }
};

TEST_F(WorldListNativeTest, LoadsTheListAndPushesZero)
{
    RunNative([](AiAssembler& a) { a.Int(static_cast<std::int32_t>(wlfix::kListA)); });
    EXPECT_EQ(Top().type, AI_kTypeInt);
    EXPECT_EQ(TopInt(), 0);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("Loading WOL: 0XF000021="), std::string::npos);
    EXPECT_NE(WOR_FindLoadedWorld(wlfix::kW1), nullptr);
    EXPECT_NE(WOR_FindLoadedWorld(wlfix::kW2), nullptr);
}

// The asking script may belong to a world its list drops and goes on running after the load: the dropped
// world leaves the lists at once but is freed only where no script runs. A load that is not a script's
// frees at once.
TEST_F(WorldListNativeTest, AWorldAScriptsListDropsIsFreedOnceNoScriptRuns)
{
    const auto listKey = [](std::uint32_t key) { return static_cast<std::int32_t>(key); };
    RunNative([&](AiAssembler& a) { a.Int(listKey(wlfix::kListA)); });
    auto* object = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)));
    ASSERT_NE(object, nullptr);
    RunNative([&](AiAssembler& a) { a.Int(listKey(wlfix::kListC)); });
    EXPECT_EQ(WOR_FindLoadedWorld(wlfix::kW1), nullptr) << "list C does not name W1";
    EXPECT_NE(WOR_FindLoadedWorld(wlfix::kW3), nullptr);
    EXPECT_EQ(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)), object) << "kept until no script runs";
    EXPECT_EQ(object->worldCount, 0);
    EXPECT_FALSE(WOR_Table_Contains(&g_SuperWorld->allObjects, object));
    WOR_FreeDroppedWorlds();
    EXPECT_EQ(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)), nullptr);

    WOR_LoadWorldList(nullptr, wlfix::kListA, 0);
    ASSERT_NE(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)), nullptr);
    WOR_LoadWorldList(nullptr, wlfix::kListC, 0);
    EXPECT_EQ(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)), nullptr) << "no script asked: freed at once";
}

// A world dropped and loaded again in one run: the new world keeps what it took up when the old one goes,
// and the object runs and shows in the super world as one read anew would.
TEST_F(WorldListNativeTest, AWorldDroppedAndLoadedAgainInOneRunKeepsItsObjectRunning)
{
    const auto listKey = [](std::uint32_t key) { return static_cast<std::int32_t>(key); };
    RunNative([&](AiAssembler& a) { a.Int(listKey(wlfix::kListA)); });
    RunNative([&](AiAssembler& a) { a.Int(listKey(wlfix::kListC)).Native(8006).Int(listKey(wlfix::kListA)); });
    WOR_FreeDroppedWorlds();
    WOR_World* w1 = WOR_FindLoadedWorld(wlfix::kW1);
    ASSERT_NE(w1, nullptr);
    auto* object = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(WOR_Table_Contains(&w1->allObjects, object));
    EXPECT_TRUE(WOR_Table_Contains(&g_SuperWorld->allObjects, object));
    EXPECT_EQ(object->worldCount, 1);
    EXPECT_TRUE(WOR_Table_Contains(&g_SuperWorld->active, object));
    EXPECT_EQ(object->secondFlags & (OBJ_SF_ACTIVE | OBJ_SF_FILED | OBJ_SF_HIDDEN | OBJ_SF_REMOVED),
              OBJ_SF_ACTIVE | OBJ_SF_FILED);
}

TEST_F(WorldListNativeTest, AFloatKeyIsRoundedToTheNearestTiesToEven)
{
    struct Case
    {
        float key;
        const char* logged;
    };
    for (const Case& c : {Case{2.5f, "0X2="}, Case{3.5f, "0X4="}, Case{6.7f, "0X7="}})
    {
        SCOPED_TRACE(c.key);
        g_log.clear();
        ENG_ResetWorlds();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        g_SuperWorld = WOR_CreateSuperWorld();
        RunNative([&](AiAssembler& a) { a.Float(c.key); });
        EXPECT_EQ(TopInt(), 0);
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_NE(g_log[0].find(c.logged), std::string::npos) << g_log[0];
    }
}

// Native 8007 with the object key, then the key of list A for native 8006.
std::function<void(AiAssembler&)> PendingThenListA(std::uint32_t objectKey)
{
    return [=](AiAssembler& a)
    { a.Int(static_cast<std::int32_t>(objectKey)).Native(8007).Int(static_cast<std::int32_t>(wlfix::kListA)); };
}

TEST_F(WorldListNativeTest, ThePendingObjectGoesToTheListsMainWorldAndTheKeyIsCleared)
{
    struct Case
    {
        bool worldTable;
        std::uint32_t mainKey;
    };
    // Without a world-table entry the list file names the main world (W2).
    for (const Case c : {Case{false, wlfix::kW2}, Case{true, wlfix::kW1}})
    {
        SCOPED_TRACE(c.worldTable);
        if (c.worldTable)
        {
            OpenWithWorldTable(wlfix::kW1);
        }
        // A display context and a texture waiting for a pass: placing the object runs one.
        TEX_InitTables();
        DISP_DisplayContext* context = DISP_CreateDisplayContext();
        RecordingDriver_Install(context);
        ENG_DisplayContext = context;
        TEX_AddTexture(0x0BAD0000, false);
        AI_Wor_SetPendingObject(0x12345678);
        RunNative(PendingThenListA(wlfix::ObjectKey(wlfix::kW3)));
        ENG_DisplayContext = nullptr;
        DISP_DestroyDisplayContext(context);
        EXPECT_FALSE(TEX_IsPassPending());
        TEX_FreeTables();
        EXPECT_EQ(AI_Wor_GetPendingObject(), 0u);
        EXPECT_FALSE(LOA_IsSpeedMode());
        auto* object = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW3)));
        ASSERT_NE(object, nullptr);
        WOR_World* main = WOR_FindLoadedWorld(c.mainKey);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(object->world, main);
        EXPECT_TRUE(WOR_Table_Contains(&main->allObjects, object));
        EXPECT_TRUE(WOR_Table_Contains(&g_SuperWorld->allObjects, object));
        EXPECT_NE(object->passBits & 0x10, 0);
    }
}

TEST_F(WorldListNativeTest, APendingObjectAlreadyLoadedIsNotLoadedAgain)
{
    RunNative(PendingThenListA(wlfix::ObjectKey(wlfix::kW1)));
    EXPECT_EQ(AI_Wor_GetPendingObject(), 0u);
    WOR_World* w1 = WOR_FindLoadedWorld(wlfix::kW1);
    ASSERT_NE(w1, nullptr);
    EXPECT_EQ(WOR_Table_Count(&w1->allObjects), 1u);
}

TEST_F(WorldListNativeTest, APendingObjectThatDoesNotLoadPlacesNothing)
{
    const std::uint32_t before = WOR_Table_Count(&g_SuperWorld->allObjects);
    RunNative(PendingThenListA(wlfix::kMissing));
    EXPECT_EQ(AI_Wor_GetPendingObject(), 0u);
    EXPECT_FALSE(LOA_IsSpeedMode());
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), before + 2) << "only the list's two objects";
}

// An object moves into another loaded world by its key: it leaves its world's table and is not entered in
// the new one's; its own world's key, a key the archive does not hold and an object without a world change
// nothing.
TEST_F(WorldListNativeTest, AnObjectMovesIntoALoadedWorldByKey)
{
    RunNative(PendingThenListA(wlfix::ObjectKey(wlfix::kW1)));
    WOR_World* w1 = WOR_FindLoadedWorld(wlfix::kW1);
    WOR_World* w2 = WOR_FindLoadedWorld(wlfix::kW2);
    ASSERT_NE(w1, nullptr);
    ASSERT_NE(w2, nullptr);
    auto* object = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)));
    ASSERT_NE(object, nullptr);
    object->world = w1;
    const std::uint32_t inW2 = WOR_Table_Count(&w2->allObjects);
    AI_Obj_SetWorldByKey(object, static_cast<std::int32_t>(wlfix::kMissing));
    AI_Obj_SetWorldByKey(object, static_cast<std::int32_t>(wlfix::kW1));
    EXPECT_EQ(object->world, w1);
    EXPECT_TRUE(WOR_Table_Contains(&w1->allObjects, object));
    AI_Obj_SetWorldByKey(object, static_cast<std::int32_t>(wlfix::kW2));
    EXPECT_EQ(object->world, w2);
    EXPECT_FALSE(WOR_Table_Contains(&w1->allObjects, object));
    // Entered once: the new world updates it and frees it when it closes.
    EXPECT_TRUE(WOR_Table_Contains(&w2->allObjects, object));
    EXPECT_EQ(WOR_Table_Count(&w2->allObjects), inW2 + 1);
    AI_Obj_SetWorldByKey(object, static_cast<std::int32_t>(wlfix::kW1));
    AI_Obj_SetWorldByKey(object, static_cast<std::int32_t>(wlfix::kW2));
    EXPECT_EQ(WOR_Table_Count(&w2->allObjects), inW2 + 1);
    EXPECT_FALSE(WOR_Table_Contains(&w1->allObjects, object));
    object->world = nullptr;
    AI_Obj_SetWorldByKey(object, static_cast<std::int32_t>(wlfix::kW1));
    EXPECT_EQ(object->world, nullptr);
    object->world = w2;
}

// A copy made at run time is listed by the world of the object it was placed by, not by the super world
// that runs it: taken out with the super world's objects (a pause), it comes back with them, whether the
// placer's world came with the first list or with a later one that the streaming loader merged.
TEST_F(WorldListNativeTest, ACopyListedByAMergedWorldComesBackWhenTheSuperWorldIsReactivated)
{
    struct Case
    {
        const char* name;
        bool loader;
        std::uint32_t templateWorld, placerWorld;
    };
    const Case cases[] = {{"the first list's world", false, wlfix::kW1, wlfix::kW2},
                          {"a world the loader merged after a list change", true, wlfix::kW2, wlfix::kW3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ENG_ResetWorlds();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        LOA_SpeedModeEnabled = c.loader ? 1 : 0;
        g_SuperWorld = WOR_CreateSuperWorld();
        LOA_SpeedModeEnabled = 0;
        ASSERT_EQ(g_DynamicLoading != nullptr, c.loader);
        WOR_LoadWorldList(nullptr, wlfix::kListA, 0);
        if (c.loader)
        {
            g_DynamicLoading->SetLoadAllowed(true);
            WOR_World* main = WOR_RequestWorldList(wlfix::kListC);
            ASSERT_EQ(main, WOR_FindLoadedWorld(wlfix::kW3));
        }
        WOR_World* placerWorld = WOR_FindLoadedWorld(c.placerWorld);
        ASSERT_NE(placerWorld, nullptr);
        auto* source = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(c.templateWorld)));
        auto* placer = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(c.placerWorld)));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(placer, nullptr);
        placer->world = placerWorld;
        OBJ_GameObject* copy = AI_Obj_Duplicate(source, MATH_Vector{1.0f, 2.0f, 0.0f}, placer);
        ASSERT_NE(copy, nullptr);
        ASSERT_FALSE(WOR_Table_Contains(&g_SuperWorld->allObjects, copy));
        ASSERT_TRUE(WOR_Table_Contains(&placerWorld->allObjects, copy));
        const int index = WOR_IndexOfLoadedWorld(g_SuperWorld);
        ASSERT_GE(index, 0);
        ASSERT_NE(copy->secondFlags & OBJ_SF_ACTIVE, 0u);
        AI_Wor_DeactivateObjects(index, 0xFFFFFFFFu);
        ASSERT_EQ(copy->secondFlags & OBJ_SF_ACTIVE, 0u);
        AI_Wor_ActivateObjects(index, 0xFFFFFFFFu);
        EXPECT_NE(copy->secondFlags & OBJ_SF_ACTIVE, 0u);
        EXPECT_EQ(copy->secondFlags & OBJ_SF_ACTIVATION_BLOCKED, 0u);
        EXPECT_TRUE(WOR_Table_Contains(&g_SuperWorld->active, copy));
    }
}

// Only what the deactivation took out comes back from a merged world's table: a copy that no deactivation
// touched and that is not running stays as it is.
TEST_F(WorldListNativeTest, ACopyListedByAMergedWorldThatNoDeactivationTookOutStaysAsItIs)
{
    WOR_LoadWorldList(nullptr, wlfix::kListA, 0);
    WOR_World* w2 = WOR_FindLoadedWorld(wlfix::kW2);
    ASSERT_NE(w2, nullptr);
    auto* copy = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW1)));
    auto* placer = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(wlfix::ObjectKey(wlfix::kW2)));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(placer, nullptr);
    WOR_World* const home = copy->world;
    copy->identityFlags |= OBJ_ID_GENERATED;
    copy->world = g_SuperWorld;
    placer->world = w2;
    OBJ_SetWorldFromObject(copy, placer);
    WOR_DeactivateObject(copy, g_SuperWorld);
    ASSERT_EQ(copy->secondFlags & OBJ_SF_ACTIVE, 0u);
    AI_Wor_ActivateObjects(WOR_IndexOfLoadedWorld(g_SuperWorld), 0xFFFFFFFFu);
    EXPECT_EQ(copy->secondFlags & OBJ_SF_ACTIVE, 0u);
    EXPECT_FALSE(WOR_Table_Contains(&g_SuperWorld->active, copy));
    WOR_Table_Remove(&w2->allObjects, copy);
    WOR_Table_Push(&g_SuperWorld->allObjects, copy);
    copy->identityFlags &= ~OBJ_ID_GENERATED;
    copy->world = home;
    WOR_ActivateObject(copy, g_SuperWorld);
}

} // namespace aiworldlist_test
