/*
 * Prepares the global engine state that the world list tests run on and undoes it afterwards.
 * SetUp opens the archive and installs the hooks, but the super world is made only when a test
 * calls StartSuperWorld, which lets each test choose whether to stream.
 */
#include "tests/engine/world/worldlist_fixture.h"

#include "engine/base/memarray.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/objload.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "platform/addr32.h"

// The log callback captures nothing, so the lines live in a static that it can reach without a
// fixture object. They outlast a test, hence the clearing in SetUp.
std::vector<std::string>& WorldListTest::LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void WorldListTest::SetUp()
{
    LoadTest::SetUp();
    LogLines().clear();
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    ASSERT_TRUE(Open(wlfix::WorldListArchive()));
    // Reads the present hooks and changes two, so that the others stay as they were.
    LOA_EngineHooks hooks = LOA_GetEngineHooks();
    hooks.yieldPoint = DYN_YieldPoint;
    hooks.runLoaderToIdle = DYN_RunLoaderToIdle;
    LOA_SetEngineHooks(hooks);
    ENG_ShellHooks shell{};
    shell.logLine = [](const char* text) { LogLines().emplace_back(text); };
    ENG_SetShellHooks(shell);
    WOR_VariantItem = 0xFFFFFFFFu;
}

void WorldListTest::StartSuperWorld(bool streaming)
{
    // The flag is lowered only around the creation; afterwards it is 1 in both modes.
    LOA_SpeedModeEnabled = streaming ? 1 : 0;
    g_SuperWorld = WOR_CreateSuperWorld();
    WOR_LoaderTarget = g_SuperWorld;
    LOA_SpeedModeEnabled = 1;
    if (g_DynamicLoading)
    {
        g_DynamicLoading->SetLoadAllowed(true);
    }
}

void WorldListTest::TearDown()
{
    // The worlds go while the loader and shell hooks are still installed.
    ENG_ResetWorlds();
    DynamicLoading::SetTimeSlice(-1);
    WOR_VariantItem = 0xFFFFFFFFu;
    LOA_EngineHooks hooks = LOA_GetEngineHooks();
    hooks.yieldPoint = nullptr;
    hooks.runLoaderToIdle = nullptr;
    LOA_SetEngineHooks(hooks);
    ENG_SetShellHooks(ENG_ShellHooks{});
    LoadTest::TearDown();
}

std::vector<std::uint32_t> WorldListTest::LoadedWorldKeys() const
{
    std::vector<std::uint32_t> keys;
    // The result follows this fixed order, not the order of loading, so tests can compare it
    // directly.
    for (std::uint32_t key : {wlfix::kW1, wlfix::kW2, wlfix::kW3, wlfix::kVariantA, wlfix::kVariantB, wlfix::kBroken})
    {
        if (WOR_FindLoadedWorld(key))
        {
            keys.push_back(key);
        }
    }
    return keys;
}

OBJ_GameObject* WorldListTest::LoadedObject(std::uint32_t key)
{
    // Loaded objects are found by their file position and loader function, not by key.
    const std::uint32_t address = LOA_GetLoadedAddressOfKind(BIG_GetFilePos(key), OBJ_LoadGameObject);
    return address == LOA_kNone ? nullptr : ADDR32_ToPtrAs<OBJ_GameObject>(address);
}
