#include "tests/engine/world/demo_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/objectdump.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/demo_data_copy.h"
#include "tools/demo/startworld.h"

#include <cstdlib>

void DemoTest::SetUp()
{
    LoadTest::SetUp();
    // The plays count their frames' times from a game time of 0 and an AI clock never paused, whatever an
    // earlier test left.
    TIM_Clock = TIM_EngineClock{};
    AI_Time_Reset();
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    AI_CompiledMode = 1;
    AI_InitGlobals();
    // The engine's maths tables, as the game fills them at start (the IK solver's square root reads them).
    MATH_Init();
    ASSERT_TRUE(OpenBytes(TEST_DemoEngineArchive()));
}

void DemoTest::TearDown()
{
    if (m_super)
    {
        WOR_Table_ForEach(&m_world->allObjects,
                          [this](OBJ_GameObject* object) { WOR_Table_Remove(&(m_super->*m_table), object); });
    }
    ENG_MainWorld = nullptr;
    ENG_ForEachLoadedWorld(
        [](WOR_World* world, std::uint32_t)
        {
            if (world != g_SuperWorld)
            {
                WOR_World_Destroy(world);
            }
        });
    // The super world with its streaming loader, and the loaded-worlds array.
    ENG_ResetWorlds();
    WOR_FreeWorldTables();
    WOR_CurrentWorld = nullptr;
    TIM_Clock = TIM_EngineClock{};
    AI_CloseGlobals();
    LoadTest::TearDown();
}

std::size_t DemoTest::LoadMainWorld(WOR_ObjectTable WOR_World::*table, std::uint32_t identity)
{
    LOA_BeginSpeedMode(tvm_tools::kDemoMainWorld);
    m_world = ENG_LoadWorldByKey(tvm_tools::kDemoMainWorld, 0, 1);
    LOA_EndSpeedMode();
    if (!m_world)
    {
        return 0;
    }
    ENG_MainWorld = m_world;
    // Filed as the merge files the objects of a loaded world, and present.
    m_super = WOR_CreateSuperWorld();
    g_SuperWorld = m_super;
    m_table = table;
    WOR_Table_ForEach(&m_world->allObjects,
                      [this, identity](OBJ_GameObject* object)
                      {
                          if (object->identityFlags & identity)
                          {
                              WOR_Table_Push(&(m_super->*m_table), object);
                          }
                      });
    WOR_MarkObjectsPresent(m_world);
    return WOR_Table_Count(&(m_super->*m_table));
}

namespace
{
const std::filesystem::path& ProcessDumpFile()
{
    static const TempDir folder;
    static const std::filesystem::path file = folder.Path() / "objects.tsv";
    return file;
}

// The engine reads the dump's path once per process, at the first frame of any test: the variable names
// one file from the start, and each play empties it first.
[[maybe_unused]] const bool g_dumpNamed = (setenv("TVM_OBJECT_DUMP", ProcessDumpFile().c_str(), 1), true);
} // namespace

const std::filesystem::path& DemoTest::DumpFile()
{
    return ProcessDumpFile();
}

std::filesystem::path DemoTest::Play(int frames, const std::function<void()>& eachFrame)
{
    const std::filesystem::path& dump = DumpFile();
    std::filesystem::remove(dump);
    // Steps of 16 and 17 ms, as a 60 Hz frame on the clock's 1-ms grid gives.
    for (int frame = 0; frame < frames; ++frame)
    {
        const std::int64_t step = (frame % 3 == 2) ? 16000 : 17000;
        TIM_Clock.frameTime = static_cast<float>(step) / 1e6f;
        TIM_Clock.gameTime += step;
        WOR_UpdatePass(m_super);
        if (eachFrame)
        {
            eachFrame();
        }
        ENG_DumpObjects();
    }
    return dump;
}

namespace
{
OBJ_GameObject* FindByKey(WOR_ObjectTable* table, std::uint32_t key)
{
    OBJ_GameObject* found = nullptr;
    WOR_Table_ForEach(table,
                      [&](OBJ_GameObject* object)
                      {
                          const std::uint32_t position = LOA_GetPositionOfAddress(object);
                          if (position != LOA_kNone && BIG_GetKeyOfPos(position) == key)
                          {
                              found = object;
                          }
                      });
    return found;
}
} // namespace

OBJ_GameObject* DemoTest::LoadStartListAiObject(std::uint32_t key)
{
    WOR_LoadWorldTable();
    WOR_LoadListKeyTable();
    g_SuperWorld = WOR_CreateSuperWorld();
    WOR_LoaderTarget = g_SuperWorld;
    EXPECT_EQ(WOR_LoadWorldList(nullptr, tvm_tools::kDemoStartList, 0), g_SuperWorld);
    return FindByKey(&g_SuperWorld->ai, key);
}

void DemoTest::RunEngineFrames(int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        const std::int64_t step = (frame % 3 == 2) ? 16000 : 17000;
        TIM_Clock.frameTime = static_cast<float>(step) / 1e6f;
        TIM_Clock.gameTime += step;
        TIM_Clock.gameTimeSeconds = static_cast<float>(TIM_Clock.gameTime) / 1e6f;
        TIM_Clock.realTime += step;
        TIM_Clock.realTimeSeconds = static_cast<float>(TIM_Clock.realTime) / 1e6f;
        ENG_EngineUpdate();
    }
}

OBJ_GameObject* DemoTest::SuperWorldObject(std::uint32_t key)
{
    return FindByKey(&g_SuperWorld->allObjects, key);
}

OBJ_GameObject* DemoTest::MainWorldObject(std::uint32_t key) const
{
    return FindByKey(&m_world->allObjects, key);
}

DemoForceFields::DemoForceFields()
{
    ForceFieldManager::Create();
}

DemoForceFields::~DemoForceFields()
{
    ForceFieldManager::Destroy();
}
