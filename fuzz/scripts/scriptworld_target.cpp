#include "fuzz/scripts/scriptworld_target.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "fuzz/world/world_target.h"
#include "platform/crtrand.h"
#include "scripts/all/models.h"
#include "scripts/all/tables.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/worldwriter.h"
#include "tools/demo/democube.h"
#include "tools/demo/demolevel.h"
#include "tools/demo/demomanagers.h"

#include <cstdio>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kWorld = 0x5C00F800;
constexpr std::uint32_t kObjectList = 0x5C00F801;
// The selector's bit 7 asks for speed mode; the others choose the replaced item.
constexpr std::uint8_t kSpeed = 0x80;
// A few frames: the managers' and the level's start-up, their first messages and the objects' first steps.
constexpr int kFrames = 12;
constexpr float kFrameSeconds = 1.0f / 60.0f;

struct Scene
{
    WorldArchive archive;
    std::vector<std::uint32_t> replaceable; // the objects' blocks, then the models' variables files
};

Scene Write()
{
    Scene scene;
    WorldArchive& archive = scene.archive;
    archive.Add(kDemoCubeGraphic, WriteDemoCubeGeometry(Form::Direct), WriteDemoCubeGeometry(Form::Streamed));
    archive.Add(kDemoCubeMaterial, WriteDemoCubeMaterial(Form::Direct), WriteDemoCubeMaterial(Form::Streamed));
    std::vector<std::uint32_t> objects = AddDemoManagers(archive);
    const std::vector<std::uint32_t> level = AddDemoLevel(archive, kDemoCubeGraphic, kDemoCubeMaterial);
    objects.insert(objects.end(), level.begin(), level.end());
    WowDesc world;
    world.name = "script fuzz world";
    world.capacity = static_cast<std::uint32_t>(objects.size()) + 8;
    world.objectListKey = kObjectList;
    archive.Add(kWorld, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    archive.Add(kObjectList, WriteKeyList(objects, Form::Direct), WriteKeyList(objects, Form::Streamed));
    archive.AddWorldBin(kWorld);
    scene.replaceable = objects;
    for (const scripts::ModelDescription* model : scripts::kAllModels)
    {
        if (archive.Has(model->variablesKey))
        {
            scene.replaceable.push_back(model->variablesKey);
        }
    }
    return scene;
}

const Scene& Written()
{
    static const Scene scene = Write();
    return scene;
}

// The world loaded, merged into a super world and set up as the end of a world list's load does, its
// objects' start events raised, the frames run, and everything released. Ran when its AI objects ran,
// Read when it loaded without any.
FUZZ_Outcome LoadAndRun(bool speed)
{
    FUZZ_Outcome outcome = FUZZ_Outcome::Refused;
    // A test sharing the process may have freed it.
    WOR_InitVisitedTable();
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    g_SuperWorld = WOR_CreateSuperWorld();
    if (speed)
    {
        LOA_BeginSpeedMode(kWorld);
    }
    WOR_World* world = WOR_LoadWorldForMerge(kWorld);
    LOA_EndSpeedMode();
    if (world)
    {
        MergeWorld(g_SuperWorld, world);
        WOR_CurrentWorld = g_SuperWorld;
        WOR_PrepareAfterLoad(g_SuperWorld);
        WOR_ResolveAfterLoad(g_SuperWorld);
        ENG_InitEventsPending = 1;
        ENG_RunInitEvents();
        ENG_InitEventsPending = 0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            TIM_Clock.frameTime = kFrameSeconds;
            TIM_Clock.gameTimeSeconds += kFrameSeconds;
            TIM_Clock.gameTime += 16667;
            AI_RunWorldAI(g_SuperWorld);
        }
        outcome = g_SuperWorld->ai.usedCount > 0 ? FUZZ_Outcome::Ran : FUZZ_Outcome::Read;
        WOR_CurrentWorld = nullptr;
        WOR_RemoveWorld(g_SuperWorld, world);
        WOR_World_Destroy(world);
    }
    ENG_ResetWorlds();
    return outcome;
}
} // namespace

void FUZZ_ScriptWorldStart()
{
    FUZZ_WorldStart();
    static const bool started = []
    {
        AI_CompiledMode = 1;
        AI_InitGlobals();
        scripts::InstallAllTables();
        return true;
    }();
    (void)started;
}

FUZZ_Outcome FUZZ_ScriptWorld(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_WorldStart();
    const Scene& written = Written();
    const std::uint8_t selector = data[0];
    WorldArchive archive = written.archive;
    archive.Replace(written.replaceable[(selector & ~kSpeed) % written.replaceable.size()],
                    std::vector<std::uint8_t>(data + 1, data + size));
    const std::vector<std::uint8_t> bytes = LayOutBig(archive.Build()).bytes;
    if (!FUZZ_OpenArchive(bytes, "tvm-script-fuzz-"))
    {
        return FUZZ_Outcome::Refused;
    }
    // Every input starts from the same clock, random numbers and key caches, whatever ran before.
    TIM_Clock = {};
    AI_Time_Reset();
    crt_srand(1);
    ++ENG_WorldGeneration;
    const FUZZ_Outcome outcome = LoadAndRun(selector & kSpeed);
    BIG_Close();
    LOA_ResetMaps();
    return outcome;
}

std::vector<FUZZ_Seed> FUZZ_ScriptWorldSeeds()
{
    const Scene& written = Written();
    std::vector<FUZZ_Seed> seeds;
    for (std::size_t i = 0; i < written.replaceable.size(); ++i)
    {
        for (const Form form : {Form::Direct, Form::Streamed})
        {
            const std::uint32_t key = written.replaceable[i];
            const auto selector = static_cast<std::uint8_t>(i | (form == Form::Streamed ? kSpeed : 0));
            char name[48];
            std::snprintf(name, sizeof name, "item %08x %s", key, form == Form::Streamed ? "streamed" : "direct");
            seeds.push_back({name, FUZZ_SeedBytes(selector, written.archive.BytesOf(key, form)), FUZZ_Outcome::Ran});
        }
    }
    return seeds;
}
