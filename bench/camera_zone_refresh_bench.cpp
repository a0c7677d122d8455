// One turn of the camera manager's zone mode with 200 zones registered in row 0 and the followed actor
// inside five of them, against a plain loop of the same 200 object-object collision tests. The turn adds
// the accessors, the zone's activity checks, the related-zone test and the candidate list to those tests.
// Before timing, the turn must have offered the camera the four active zones other than its own.
// Goal: the turn at most 1.5x the plain loop.
#include "bench/bench_check.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolnear.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace scripts;

namespace
{
constexpr std::uint32_t kZones = 200;
constexpr std::uint32_t kInside = 5;
constexpr std::uint32_t kFirstZoneKey = 0x5C001100;
constexpr std::uint32_t kActorKey = 0x5C001010;

class RefreshScene : public ScriptTest
{
public:
    void TestBody() override {}
    void Open()
    {
        SetUp();
        std::vector<SceneObject> objects{
            {.key = kActorKey},
            {.key = CAM_Manager::kObjectKey,
             .model = &CAM_Manager::kModel,
             .overrides = {{"mo_Camera", Camera::kObjectKey}},
             .messageQueue = true},
            {.key = Camera::kObjectKey, .model = &Camera::kModel, .messageQueue = true},
        };
        for (std::uint32_t i = 0; i < kZones; ++i)
        {
            // The first five stand where the actor is, the others in a row away from it.
            const float x = i < kInside ? 0.0f : 10.0f * static_cast<float>(i);
            objects.push_back({.key = kFirstZoneKey + i,
                               .model = &Cam_Zone::kModel,
                               .overrides = {{"mb_Active", 1}, {"mi_ZoneUsedAs", 1}, {"mi_ZoneType", 2}},
                               .at = {x, 0.0f, 0.0f},
                               .messageQueue = true});
        }
        LoadScene(objects, &Universe::kModel);
        actor = Placed(kActorKey);
        manager = Placed(CAM_Manager::kObjectKey);
        camera = Placed(Camera::kObjectKey);
        for (std::uint32_t i = 0; i < kZones; ++i)
        {
            zones.push_back(Placed(kFirstZoneKey + i));
        }
        AI_Glob_SetObject(actor, 0);
        // The camera in the zone mode, in the first zone; the manager in the zone mode too.
        AI_Instance* cam = AI_InstanceOfObject(camera);
        Set(cam, Camera::mb_ZoneTestsAllowed, 1);
        Set(cam, Camera::mi_CurrentMode, Camera::kModeZone);
        Set(cam, Camera::mi_RequestedMode, Camera::kModeZone);
        Set(cam, Camera::mo_CurrentZone, RefOf(zones[0]));
        AI_Instance* self = AI_InstanceOfObject(manager);
        Set(self, CAM_Manager::mi_Mode, Camera::kModeZone);
        Set(self, CAM_Manager::mi_RequestedMode, Camera::kModeZone);
        Set(self, CAM_Manager::mi_SelectedZone, 0);
    }
    void Close()
    {
        AI_Glob_ClearObject(0);
        TearDown();
    }
    void Turn()
    {
        AI_CurObject = AI_CallObject = manager;
        AI_CurInstance = AI_CallInstance = AI_InstanceOfObject(manager);
        benchmark::DoNotOptimize(CAM_Manager::bhv_ZoneMode());
    }
    std::int32_t PlainLoop()
    {
        std::int32_t inside = 0;
        for (OBJ_GameObject* zone : zones)
        {
            inside += AI_Col_TestObjects(actor, zone);
        }
        return inside;
    }

    OBJ_GameObject* actor = nullptr;
    OBJ_GameObject* manager = nullptr;
    OBJ_GameObject* camera = nullptr;
    std::vector<OBJ_GameObject*> zones;
};

void BM_ZoneModeTurn(benchmark::State& state)
{
    RefreshScene scene;
    scene.Open();
    BENCH_Check(GetAt(AI_InstanceOfObject(scene.manager), CAM_Manager::mai_ZoneCount, 0) == kZones, "registered zones",
                "the zone refresh is not what it should be");
    scene.Turn();
    std::int32_t offered = 0;
    for (std::int32_t i = 0; i < 8; ++i)
    {
        offered += GetAt(AI_InstanceOfObject(scene.camera), Camera::mao_TargetZ_Zones, i) != kNoObject ? 1 : 0;
    }
    BENCH_Check(offered == kInside - 1, "the other active zones offered", "the zone refresh is not what it should be");
    for (auto _ : state)
    {
        scene.Turn();
    }
    state.SetItemsProcessed(state.iterations() * kZones);
    scene.Close();
}

void BM_PlainCollisionTests(benchmark::State& state)
{
    RefreshScene scene;
    scene.Open();
    BENCH_Check(scene.PlainLoop() == static_cast<std::int32_t>(kInside), "zones the actor is in",
                "the zone refresh is not what it should be");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.PlainLoop());
    }
    state.SetItemsProcessed(state.iterations() * kZones);
    scene.Close();
}

BENCHMARK(BM_ZoneModeTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCollisionTests)->Unit(benchmark::kMicrosecond);
} // namespace
