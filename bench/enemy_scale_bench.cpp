// A frame of the demo level as enemies grow: the level loaded as the game's start-up loads it, then N
// active enemies (N = 0, 10, 50, 100; Disciples and Hordes in turn) made one by one by the level's own
// spawners on a ring around the player in the court, where they fight him. Each iteration is one whole
// engine update; the processor time per iteration is the frame's. Goal: linear in N, at most 0.1 ms of
// processor time per active enemy.
#include "bench/bench_check.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/loading/bigread.h"
#include "engine/loading/speedmode.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "scripts/all/tables.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/environment_scope.h"
#include "tools/archive/bigwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demoroute.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Long enough for the player's start-up and for the enemies to reach him.
constexpr int kStartFrames = 300;
constexpr int kEngageFrames = 120;
constexpr int kSpawnFrames = 30;
// Life enough for every blow of a hundred enemies over the whole run.
constexpr std::int32_t kPlayerLife = 1 << 28;
// The fight's middle: the court, between the Horde's sector and the exit's, with room for the ring.
constexpr MATH_Vector kCourt{0.0f, -42.0f, 0.0f};

class LevelWithEnemies : public DemoTest
{
public:
    void TestBody() override {}

    void Open(int enemies)
    {
        SetUp();
        m_tables = std::make_unique<AiScriptGuard>(scripts::PlaceRows(scripts::AllTables()));
        BENCH_Check(OpenBytes(tvm_tools::LayOutBig(tvm_tools::DemoEngineArchive({tvm_tools::kDemoLevelWorld})).bytes),
                    "the level's archive opens", "the scene");
        LOA_BeginSpeedMode(BIG_GetHeader()->universeKey);
        ENG_UniverseInstance = AI_LoadInstanceByKey(BIG_GetHeader()->universeKey);
        LOA_EndSpeedMode();
        BENCH_Check(ENG_UniverseInstance && LoadStartListAiObject(tvm_tools::kDemoActor), "the level loads",
                    "the scene");
        Frames(kStartFrames);
        m_player = SuperWorldObject(tvm_tools::kDemoActor);
        BENCH_Check(m_player != nullptr, "the player is there", "the scene");
        AI_Instance* player = m_player->extended->ai;
        scripts::Set(player, scripts::Talvan::mi_LifeMax, kPlayerLife);
        scripts::Set(player, scripts::Talvan::mi_Life, kPlayerLife);
        DropIntoTheCourt();
        for (int i = 0; i < enemies; ++i)
        {
            Spawn(i);
        }
        Frames(kEngageFrames);
        CheckFighting();
    }

    void Close()
    {
        DemoTest::TearDown();
        ENG_UniverseInstance = nullptr;
        m_tables.reset();
    }

    static void Frames(int frames)
    {
        ENG_LoopRunning = 1;
        RunEngineFrames(frames);
        ENG_LoopRunning = 0;
    }

    // Every enemy made is alive and the player too.
    void CheckFighting() const
    {
        BENCH_Check(scripts::Get(m_player->extended->ai, scripts::Talvan::mi_Life) > 0, "the player lives",
                    "the scene");
        for (const scripts::ObjRef enemy : m_enemies)
        {
            BENCH_Check(scripts::ObjectOf(enemy) != nullptr, "an enemy lives", "the scene");
        }
    }

private:
    // Lifts him over the walls and drops him in the court, clear of its sectors, where he lands.
    void DropIntoTheCourt()
    {
        const float over = tvm_tools::kDemoRouteWallHeight + 0.5f;
        MATH_Vector at{};
        AI_Obj_GetPosition(m_player, &at);
        AI_Obj_SetPosition(m_player, {at.x, at.y, over});
        Frames(1);
        AI_Obj_SetPosition(m_player, {kCourt.x, kCourt.y, over});
        Frames(kStartFrames);
    }

    // The i-th enemy, a Disciple for even i and a Horde for odd, made by the level's spawner of its family as
    // the game makes it: the spawner emptied and reset, its location moved to the enemy's place on a ring of 2
    // to 4.5 units round the player, its generation started; it makes the enemy within the next frames.
    void Spawn(int i)
    {
        namespace spawn = scripts::Enemies_Spawner;
        OBJ_GameObject* spawner =
            SuperWorldObject(i % 2 == 0 ? tvm_tools::kDemoRouteDiscipleSpawner : tvm_tools::kDemoRouteHordeSpawner);
        BENCH_Check(spawner != nullptr, "the spawners are there", "the scene");
        AI_Instance* self = spawner->extended->ai;
        const scripts::ObjRef ref = scripts::RefOf(spawner);
        OBJ_GameObject* location = scripts::ObjectOf(scripts::GetAt(self, spawn::mao_Locations, {0, 0}));
        BENCH_Check(location != nullptr, "the spawner's location is there", "the scene");
        for (std::uint32_t child = 0; child < spawn::kActors; ++child)
        {
            scripts::SetAt(self, spawn::mao_Children, child, scripts::kNoObject);
        }
        scripts::Set(self, spawn::mi_ChildCount, 0);
        spawn::fn_Reset(ref);
        MATH_Vector at{};
        AI_Obj_GetPosition(m_player, &at);
        // The golden angle apart, so that every count spreads them evenly round him.
        const float angle = 2.399963f * static_cast<float>(i);
        const float radius = 2.0f + 2.5f * static_cast<float>(i % 10) / 10.0f;
        AI_Obj_SetPosition(location, {at.x + radius * std::cos(angle), at.y + radius * std::sin(angle), at.z});
        spawn::fn_Generation_Start(ref);
        scripts::ObjRef made = scripts::kNoObject;
        for (int frame = 0; frame < kSpawnFrames && made == scripts::kNoObject; ++frame)
        {
            Frames(1);
            made = scripts::GetAt(self, spawn::mao_Children, 0);
        }
        BENCH_Check(made != scripts::kNoObject, "an enemy is made", "the scene");
        m_enemies.push_back(made);
    }

    std::unique_ptr<AiScriptGuard> m_tables;
    OBJ_GameObject* m_player = nullptr;
    std::vector<scripts::ObjRef> m_enemies;
};

// A timed frame, in a function of its own so that a profiler can count its instructions apart from the
// scene's set-up (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame()
{
    LevelWithEnemies::Frames(1);
}

void BM_EnemyFrame(benchmark::State& state)
{
    // The tests' object dump is no part of a frame.
    const EnvironmentScope noDump("TVM_OBJECT_DUMP", "");
    const int enemies = static_cast<int>(state.range(0));
    LevelWithEnemies scene;
    scene.Open(enemies);
    for (auto _ : state)
    {
        MeasuredFrame();
    }
    scene.CheckFighting();
    state.counters["enemies"] = enemies;
    scene.Close();
}

BENCHMARK(BM_EnemyFrame)->Arg(0)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
