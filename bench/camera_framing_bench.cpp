// The camera's foe lists with 60 actors in the actor manager's list 1 (30 of them engaged and in range),
// against a plain loop that makes the same control-flag, hit-point and actor-communication calls for the
// 60 actors. The update adds the range tests, the last frame's list, the smoothing and the stores.
// Before timing, the update must have framed 12 foes (the cap) of the 30; the timing runs with the
// diagnostic hook empty, as in the game.
// Goal: the update at most 1.3x the plain loop.
#include "bench/bench_check.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/camera_framing.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <vector>

using namespace scripts;

namespace
{
constexpr int kActors = 60;
constexpr std::int32_t kEngagedQuery = static_cast<std::int32_t>(0x80000001u);

// Every other actor answers the engaged query with 1.
std::set<ObjRef> g_engaged;
void AnswerEngaged(ObjRef actor, AI_Message* answer, AI_Message* request)
{
    answer->id = request->id == kEngagedQuery && g_engaged.count(actor) != 0 ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kRows[] = {{fighter_models::kTestFighter.key, AnswerEngaged}};

class FramingScene : public ScriptTest
{
public:
    void TestBody() override {}
    void Open()
    {
        SetUp();
        g_engaged.clear();
        rows = std::make_unique<TestRows<DispatchTable<Combat_Manager::CommFn>>>(Combat_Manager::CommunicationTable(),
                                                                                 kRows);
        OpenScene({&Camera::kModel, &Actor_Manager::kModel, &Combat_Manager::kModel, &fighter_models::kTestFighter},
                  {Actor_Manager::kObjectKey, Combat_Manager::kObjectKey});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        OBJ_GameObject* actors = Actor(Actor_Manager::kModel);
        MapObject(Actor_Manager::kObjectKey, actors);
        manager = RefOf(actors);
        OBJ_GameObject* combat = Actor(Combat_Manager::kModel, false);
        MapObject(Combat_Manager::kObjectKey, combat);
        combatManager = RefOf(combat);
        camera = RefOf(Actor(Camera::kModel, false));
        for (int i = 0; i < kActors; ++i)
        {
            OBJ_GameObject* foe = Actor(fighter_models::kTestFighter, false);
            AI_Obj_ChangeControlFlags(foe, 0x40000, 0);
            AI_Obj_SetPosition(foe, {0.1f * static_cast<float>(i), 1.0f, 0.0f});
            Actor_Manager::fn_AddActor(manager, 1, RefOf(foe));
            foes.push_back(RefOf(foe));
            if (i % 2 == 0)
            {
                g_engaged.insert(RefOf(foe));
            }
        }
        // The game's diagnostic hook does nothing: the harness's record of every line (the framing's eighteen
        // "too many" a frame, the combat manager's) would time its own string copies on both sides.
        Diag_SetObserver(nullptr, nullptr);
    }
    void Close()
    {
        rows.reset();
        ENG_UniverseInstance = nullptr;
        TearDown();
    }
    void Update() { Camera::fn_Fight_UpdateFoeLists(camera); }
    std::int32_t Engaged() const { return Get(InstanceOf(camera), Camera::mi_Fight_FoeCount); }
    std::int32_t PlainLoop()
    {
        std::int32_t engaged = 0;
        for (ObjRef foe : foes)
        {
            std::int32_t hp = 0;
            benchmark::DoNotOptimize(AI_Obj_GetControlFlags(ObjectOf(foe)));
            Combat_Manager::fni_GetActorHP(combatManager, &hp, foe);
            AI_Message query;
            AI_Msg_Reset(&query);
            query.sender = camera;
            query.id = kEngagedQuery;
            AI_Message answer;
            Combat_Manager::fnm_ActorComm(&answer, foe, &query);
            engaged += answer.id == 1 && hp > 0 ? 1 : 0;
        }
        return engaged;
    }

    std::unique_ptr<TestRows<DispatchTable<Combat_Manager::CommFn>>> rows;
    AI_Instance* universe = nullptr;
    ObjRef manager = kNoObject;
    ObjRef combatManager = kNoObject;
    ObjRef camera = kNoObject;
    std::vector<ObjRef> foes;
};

void BM_FoeListsUpdate(benchmark::State& state)
{
    FramingScene scene;
    scene.Open();
    scene.Update();
    BENCH_Check(scene.Engaged() == Camera::kFramedFoes, "twelve of the thirty framed",
                "the foe lists are not what they should be");
    for (auto _ : state)
    {
        scene.Update();
    }
    state.SetItemsProcessed(state.iterations() * kActors);
    scene.Close();
}

void BM_PlainActorCalls(benchmark::State& state)
{
    FramingScene scene;
    scene.Open();
    BENCH_Check(scene.PlainLoop() == kActors / 2, "thirty engaged", "the foe lists are not what they should be");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.PlainLoop());
    }
    state.SetItemsProcessed(state.iterations() * kActors);
    scene.Close();
}

BENCHMARK(BM_FoeListsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainActorCalls)->Unit(benchmark::kMicrosecond);
} // namespace
