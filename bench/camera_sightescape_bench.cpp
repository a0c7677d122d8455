// The free camera's escape from a blocked view with every probe it can sweep swept: the main actor stands
// in a closed room of four walls 2.5 from the probes' origin, so no probe is usable and the escape sweeps
// probe 0, the three pairs and the last resort (eight of the nine: probe 4, straight behind, is in no
// pair) before it takes the best. Against those eight sphere sweeps on their own (the same origin, moves
// and radius over the same parsed table), the floor of what the escape must do. Before timing, the escape
// must have swept eight probes and moved the camera (the program stops otherwise). No target: the figure
// is the escape's cost per frame, BM_SightEscape / BM_ProbeSweeps.
#include "bench/bench_check.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_sightescape.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/camera_scene.h"
#include "tests/support/collision_fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace scripts;

namespace
{
constexpr int kProbes = 9;
constexpr int kSwept = 8;
constexpr int kBehind = 4;
constexpr float kProbeRadius = 0.5f;
constexpr float kRoom = 2.5f;

class EscapeScene : public FreeCameraScene
{
public:
    void TestBody() override {}
    void Open()
    {
        SetUp();
        Frames(8);
        BENCH_Check(Track2Runs(Camera::kModeFreeCamKey), "the free camera runs",
                    "the sight escape is not what it should be");
        Diag_SetObserver(nullptr, nullptr);
        start = Position();
        Arm();
        Camera::fn_SightEscape(Ref(camera));
        const MATH_Vector origin = Get(cam, Camera::mv_ProbeOrigin);
        // Each wall is a box, which the rays meet, and a mesh, which the sweeps parse (the walls are the slave
        // sphere's neighbours).
        OBJ_GameObject* slave = Placed(kSlaveKey);
        if (!slave->extended->collision || !slave->extended->collision->pairs)
        {
            slave->secondFlags |= OBJ_SF_PAIR_LIST;
            OBJ_CreatePairList(slave);
        }
        for (int wall = 0; wall < 4; ++wall)
        {
            const float side = wall % 2 == 0 ? kRoom : -kRoom;
            const auto corner = [&](float along, float z) {
                return wall < 2 ? MATH_Vector{side, along, z} : MATH_Vector{along, side, z};
            };
            const MATH_Vector low = corner(-kRoom, -5.0f);
            const MATH_Vector high = corner(kRoom, 10.0f);
            const std::vector<MATH_Vector> quad{low, corner(kRoom, -5.0f), high, corner(-kRoom, 10.0f)};
            COL_Element* box =
                MakeBoxElement({std::fmin(low.x, high.x) - 0.1f, std::fmin(low.y, high.y) - 0.1f, low.z},
                               {std::fmax(low.x, high.x) + 0.1f, std::fmax(low.y, high.y) + 0.1f, high.z});
            Link(slave, AddCollisionObject(WOR_CurrentWorld, {box, MakeMeshElement(quad, {{{0, 2, 1}, {0, 3, 2}}})},
                                           Placement({origin.x, origin.y, 0.0f}), 20.0f));
        }
    }
    void Close() { TearDown(); }
    // The state of a frame whose view is blocked: the camera back where it stood, the probes ready.
    void Arm()
    {
        AI_Obj_SetPosition(camera, start);
        Set(cam, Camera::mb_SlaveSpherePlaced, 1);
        Set(cam, Camera::mf_MainActorSpeed, 1.0f);
        Set(cam, Camera::mf_HangStartTime, -1.0f);
    }
    void Escape()
    {
        Arm();
        Camera::fn_SightEscape(Ref(camera));
    }
    bool SweptAll() const
    {
        return Get(cam, Camera::mi_Probe_SweepCount) == kSwept && Get(cam, Camera::mb_LosEscaped) == 1;
    }
    // The sweeps the escape makes, on their own.
    int ProbeSweeps()
    {
        AI_Cam_ParseCollisionObjects(Placed(kSlaveKey));
        const MATH_Vector origin = Get(cam, Camera::mv_ProbeOrigin);
        int touched = 0;
        for (int i = 0; i < kProbes; ++i)
        {
            if (i == kBehind)
            {
                continue;
            }
            const MATH_Vector move = GetAt(cam, Camera::mav_FreeCam_Probes, i);
            MATH_Vector end{origin.x + move.x, origin.y + move.y, origin.z + move.z};
            touched += AI_Cam_SweepSphere(&origin, kProbeRadius, &move, &end);
        }
        return touched;
    }

    MATH_Vector start{};
};

void BM_SightEscape(benchmark::State& state)
{
    EscapeScene scene;
    scene.Open();
    scene.Escape();
    BENCH_Check(scene.SweptAll(), "eight probes swept and the camera moved",
                "the sight escape is not what it should be");
    for (auto _ : state)
    {
        scene.Escape();
    }
    BENCH_Check(scene.SweptAll(), "eight probes swept in the last frame", "the sight escape is not what it should be");
    scene.Close();
}

void BM_ProbeSweeps(benchmark::State& state)
{
    EscapeScene scene;
    scene.Open();
    scene.Escape();
    BENCH_Check(scene.ProbeSweeps() == kSwept, "the room's walls stop every probe",
                "the sight escape is not what it should be");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.ProbeSweeps());
    }
    scene.Close();
}

BENCHMARK(BM_SightEscape)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeSweeps)->Unit(benchmark::kMicrosecond);
} // namespace
