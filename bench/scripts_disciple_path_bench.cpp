// The Disciple's path rules through the kit's checked accessors against the same computation on plain
// arrays: a 30-point path cleaned up, kept off the walls of a 64 x 64 grid, cleaned up again and walked
// for 30 frames. The kit's side runs the Disciple's procedures on its variable block; the plain side runs
// the enemies' shared bodies on a plain path with the same grid reads and mark writes. Before timing, both
// sides run from the same path and must leave the same points, count and index. Goal: the kit's side at
// most 2x the plain side.
#include "bench/bench_check.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace scripts;
namespace D = scripts::Disciple;

namespace
{
constexpr std::int32_t kPoints = 30;
constexpr float kSkipLimit = 0.785398f;
constexpr MATH_Vector kWallOffsets[] = {
    {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

// The Disciple's scene outside a test run: the combat manager's, with a 64 x 64 grid whose every fourth
// column holds a wall with a gap, and one Disciple at the path's start.
class PathScene : public combat_manager_fixture::CombatManagerTest
{
public:
    void TestBody() override {}
    void Open()
    {
        extraModels = {&D::kModel};
        SetUp();
        std::vector<std::string> rows(64, std::string(64, '.'));
        for (int x = 3; x < 64; x += 4)
        {
            for (int y = 0; y < 60; ++y)
            {
                rows[(x / 4) % 2 ? 63 - y : y][x] = '2';
            }
        }
        tvm_tools::GridDesc desc = tvm_tools::GridFromPicture(rows, 32);
        grid = ReadGrid(desc);
        NAV_Active.count = 1;
        NAV_Active.slots[0] = grid.get();
        TIM_Clock.frameTime = 1.0f / 60.0f;
        object = Actor(D::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        me = RefOf(object);
        Set(InstanceOf(me), D::mi_Grid_Marking, 1);
    }
    void Close() { TearDown(); }
    OBJ_GameObject* object = nullptr;
    ObjRef me = kNoObject;
};

// A staircase of 30 cell centres from (0.5, 0.5): straight runs, corners and mirrored diagonals, the
// destination at index 0.
std::vector<MATH_Vector> Staircase()
{
    std::vector<MATH_Vector> points;
    float x = 40.5f;
    float y = 20.5f;
    for (std::int32_t i = 0; i < kPoints; ++i)
    {
        points.push_back({x, y, 0.0f});
        const int step = i % 6;
        x -= step < 3 ? 1.0f : 0.0f;
        y += step == 1 || step == 4 ? 1.0f : step == 5 ? -1.0f : 0.0f;
    }
    return points;
}

// The walk's positions: one frame's step toward the current point.
MATH_Vector Toward(const MATH_Vector& from, const MATH_Vector& to)
{
    return {from.x + (to.x - from.x) * 0.6f, from.y + (to.y - from.y) * 0.6f, from.z};
}

struct Result
{
    std::vector<MATH_Vector> path;
    std::int32_t count = 0;
    std::int32_t index = 0;
};

Result RunKit(PathScene& scene, const std::vector<MATH_Vector>& start)
{
    AI_Instance* self = InstanceOf(scene.me);
    for (std::int32_t i = 0; i < kPoints; ++i)
    {
        SetAt(self, D::v_Path, i, start[static_cast<std::size_t>(i)]);
    }
    std::int32_t n = 0;
    D::fni_Path_CleanUp(scene.me, &n, kPoints);
    D::fn_Path_KeepOffWalls(scene.me, n);
    D::fni_Path_CleanUp(scene.me, &n, n);
    Set(self, D::mi_Path_Index, n - 1);
    MATH_Vector position = start.back();
    for (int frame = 0; frame < 30; ++frame)
    {
        const std::int32_t index = Get(self, D::mi_Path_Index);
        if (index >= 0)
        {
            position = Toward(position, GetAt(self, D::v_Path, index));
        }
        Set(self, D::v_Position, position);
        D::fn_Path_Follow(scene.me);
    }
    Result r{{}, n, Get(self, D::mi_Path_Index)};
    for (std::int32_t i = 0; i < kPoints; ++i)
    {
        r.path.push_back(GetAt(self, D::v_Path, i));
    }
    return r;
}

// The same steps on a plain path: the own mark off and on around each grid pass, as the Disciple's do.
Result RunPlain(PathScene& scene, const std::vector<MATH_Vector>& start)
{
    AI_Instance* self = InstanceOf(scene.me);
    const common::GridMark mark{Get(self, D::mi_Grid_CellMarked), Get(self, D::mi_Grid_PreviousCell),
                                Get(self, D::v_Grid_MarkedCell)};
    Result r{start, 0, 0};
    std::span<MATH_Vector> path(r.path);
    common::RestoreCell(mark);
    r.count = common::fni_Path_CleanUp(path, kPoints);
    common::MarkCell(mark, true);
    common::RestoreCell(mark);
    common::fn_Path_KeepOffWalls(path, r.count, kWallOffsets);
    common::MarkCell(mark, true);
    common::RestoreCell(mark);
    r.count = common::fni_Path_CleanUp(path, r.count);
    common::MarkCell(mark, true);
    r.index = r.count - 1;
    MATH_Vector position = start.back();
    const float speed = AI_Dyn_GetSpeedNorm(scene.object);
    for (int frame = 0; frame < 30; ++frame)
    {
        if (r.index >= 0)
        {
            position = Toward(position, path[static_cast<std::size_t>(r.index)]);
        }
        const std::int32_t next = common::fn_Path_Follow(path, r.index, position, speed, kSkipLimit);
        if (next != r.index && next >= 0)
        {
            const MATH_Vector p = path[static_cast<std::size_t>(next)];
            benchmark::DoNotOptimize(AI_Grid_GetCellAtPoint(&p));
        }
        r.index = next;
    }
    return r;
}

void CheckSides(PathScene& scene, const std::vector<MATH_Vector>& start)
{
    const Result kit = RunKit(scene, start);
    const Result plain = RunPlain(scene, start);
    BENCH_Check(kit.count == plain.count && kit.count > 2, "the count");
    BENCH_Check(kit.index == plain.index, "the index");
    for (std::int32_t i = 0; i < kit.count; ++i)
    {
        const MATH_Vector a = kit.path[static_cast<std::size_t>(i)];
        const MATH_Vector b = plain.path[static_cast<std::size_t>(i)];
        BENCH_Check(a.x == b.x && a.y == b.y && a.z == b.z, "a point");
    }
}

void BM_Path(benchmark::State& state, bool kit)
{
    PathScene scene;
    scene.Open();
    const std::vector<MATH_Vector> start = Staircase();
    CheckSides(scene, start);
    for (auto _ : state)
    {
        const Result r = kit ? RunKit(scene, start) : RunPlain(scene, start);
        benchmark::DoNotOptimize(r.index);
    }
    scene.Close();
}

BENCHMARK_CAPTURE(BM_Path, Kit, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Path, Plain, false)->Unit(benchmark::kMicrosecond);
} // namespace
