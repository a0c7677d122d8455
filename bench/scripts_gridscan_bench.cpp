// The combat manager's grid line scan over 10,000 lines of 5 to 40 cells on a 64 x 64 grid with walls and
// actors' marks, with the flags 0x30012 (stop at the first obstacle), 0x30014 (through one obstacle) and
// 0x30018 (the free cells beyond an obstacle) in turn, against a plain walk over the same lines that calls
// the grid's cell lookup directly and applies the same cell rules. Before timing, both sides must end every
// line in the same last cell. Goal: the scan at most 1.5x the plain walk.
//
// Also reported: one frame of tracks 0, 2 and 4 of fourteen engaged Horde actors without a target (the
// fight manager's fourteen slots), per actor, beside the frame of the same scene without them.
#include "bench/bench_check.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "tests/scripts/enemies/horde/horde_fixture.h"
#include "tools/collision/gridwriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace scripts;

namespace
{
constexpr int kSide = 64;
constexpr int kLines = 10000;
constexpr std::int32_t kFlags[] = {0x30012, 0x30014, 0x30018};
constexpr std::int32_t kMarkIsObstacle = 0x10000;
constexpr std::int32_t kWallIsObstacle = 0x20000;

struct Line
{
    MATH_Vector from;
    MATH_Vector to;
};

// The plain walk: the same whole-cell line from the snapped start, the same three rules on the cells the
// grid's lookup gives; its last cell.
namespace plain
{
bool Obstacle(std::int32_t value, std::int32_t flags)
{
    const bool mark = (value & 0x20) != 0;
    const bool wall = value == 2 || value == 34;
    return ((flags & kMarkIsObstacle) != 0 && mark) || ((flags & kWallIsObstacle) != 0 && wall);
}

MATH_Vector Walk(std::int32_t flags, const Line& line)
{
    MATH_Vector start{};
    MATH_Vector end{};
    AI_Grid_SnapToCell(&line.from, &start);
    AI_Grid_SnapToCell(&line.to, &end);
    const int dx = static_cast<int>(std::lround(end.x - start.x));
    const int dy = static_cast<int>(std::lround(end.y - start.y));
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    const bool xMajor = ax > ay;
    const int major = xMajor ? ax : ay;
    const int minor = xMajor ? ay : ax;
    int error = 2 * minor - major;
    int x = 0;
    int y = 0;
    MATH_Vector last = start;
    bool wallHit = false;
    int walls = 0;
    for (int i = 0; i < major; ++i)
    {
        (xMajor ? x : y) += xMajor ? sx : sy;
        if (minor != 0)
        {
            if (error < 0)
            {
                error += 2 * minor;
            }
            else
            {
                (xMajor ? y : x) += xMajor ? sy : sx;
                error += 2 * (minor - major);
            }
        }
        const MATH_Vector cell{start.x + static_cast<float>(x), start.y + static_cast<float>(y), start.z};
        const bool obstacle = Obstacle(AI_Grid_GetCellAtPoint(&cell), flags);
        if (flags & 0x2)
        {
            last = cell;
            if (obstacle)
            {
                break;
            }
        }
        else if (flags & 0x4)
        {
            last = cell;
            const bool crossed = walls == 1;
            if (obstacle && !crossed)
            {
                ++walls;
            }
            if (crossed)
            {
                break;
            }
        }
        else if (!wallHit)
        {
            if (obstacle)
            {
                wallHit = true;
            }
            else
            {
                last = cell;
            }
        }
        else if (!obstacle)
        {
            break;
        }
    }
    return last;
}
} // namespace plain

// The combat manager's scene outside a test run, on a 64 x 64 grid with one cell in nine a wall or a mark.
class ScanScene : public combat_manager_fixture::CombatManagerTest
{
public:
    void TestBody() override {}
    void Open()
    {
        SetUp();
        Start();
        std::mt19937 random(7);
        std::vector<std::string> rows(kSide, std::string(kSide, '.'));
        for (std::string& row : rows)
        {
            for (char& cell : row)
            {
                const unsigned r = random() % 18;
                cell = r == 0 ? '2' : r == 1 ? '#' : '.';
            }
        }
        grid = ReadGrid(tvm_tools::GridFromPicture(rows, 16));
        NAV_Active.count = 1;
        NAV_Active.slots[0] = grid.get();
        for (int i = 0; i < kLines; ++i)
        {
            const int length = 5 + static_cast<int>(random() % 36);
            const float angle = static_cast<float>(random() % 6283) / 1000.0f;
            const float dx = std::round(static_cast<float>(length) * std::cos(angle));
            const float dy = std::round(static_cast<float>(length) * std::sin(angle));
            const float x = 0.5f + static_cast<float>(random() % kSide);
            const float y = 0.5f + static_cast<float>(random() % kSide);
            lines.push_back({{x, y, 0.0f}, {x + dx, y + dy, 0.0f}});
        }
    }
    void Close() { TearDown(); }
    ObjRef Manager() const { return manager; }

    std::vector<Line> lines;
};

MATH_Vector Scan(ObjRef manager, std::int32_t flags, const Line& line)
{
    MATH_Vector out{};
    Combat_Manager::fnv_ScanGrid_Line(manager, &out, flags, line.from, line.to);
    return out;
}

void BM_GridScan(benchmark::State& state, bool kit)
{
    ScanScene scene;
    scene.Open();
    for (const std::int32_t flags : kFlags)
    {
        for (const Line& line : scene.lines)
        {
            const MATH_Vector a = Scan(scene.Manager(), flags, line);
            const MATH_Vector b = plain::Walk(flags, line);
            BENCH_Check(a.x == b.x && a.y == b.y, "the last cell of a line");
        }
    }
    for (auto _ : state)
    {
        for (const std::int32_t flags : kFlags)
        {
            for (const Line& line : scene.lines)
            {
                benchmark::DoNotOptimize(kit ? Scan(scene.Manager(), flags, line) : plain::Walk(flags, line));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines * static_cast<std::int64_t>(std::size(kFlags)));
    scene.Close();
}

// Fourteen engaged Horde actors in two rows, without a target, each on its own cell; or none.
class HordeFrames : public horde_fixture::HordeTest
{
public:
    void TestBody() override {}
    void Open(int actors)
    {
        SetUp();
        for (int i = 0; i < actors; ++i)
        {
            OBJ_GameObject* actor =
                i == 0 ? hordeObject
                       : Actor(scripts::Horde::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
            AI_Obj_SetPosition(actor, {-12.0f + 2.0f * static_cast<float>(i % 7), i < 7 ? 6.0f : -6.0f, 0.0f});
            if (i > 0)
            {
                kits.push_back(std::make_unique<TestActionKit>(actor));
                kits.back()->Play({{0, 0}}, 0);
                Set(AI_InstanceOfObject(actor), scripts::Horde::mi_AlliedType, 1);
            }
            AI_RaiseEvent(actor, kEventInit);
            AI_RaiseEvent(actor, kEventStart);
            this->actors.push_back(actor);
        }
        if (actors == 0)
        {
            AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, -50.0f});
        }
        Frames(2);
        for (OBJ_GameObject* actor : this->actors)
        {
            Set(AI_InstanceOfObject(actor), scripts::Horde::mo_Target, kNoObject);
        }
        TIM_Clock.frameTime = 1.0f / 60.0f;
        CheckEngaged();
    }
    // Every actor engaged and alive.
    void CheckEngaged()
    {
        for (OBJ_GameObject* actor : actors)
        {
            const AI_Instance* self = AI_InstanceOfObject(actor);
            BENCH_Check(!AI_Obj_WasDestroyed(actor) && Get(self, scripts::Horde::mi_Mode) == 4, "an engaged actor");
        }
    }
    void Close()
    {
        for (OBJ_GameObject* actor : actors)
        {
            if (actor != hordeObject)
            {
                AI_Obj_Destroy(actor);
            }
        }
        AI_Obj_ClearDestroyedList();
        kits.clear();
        TearDown();
    }
    void Step() { Frame(); }

private:
    std::vector<OBJ_GameObject*> actors;
    std::vector<std::unique_ptr<TestActionKit>> kits;
};

void BM_HordeFrame(benchmark::State& state, int actors)
{
    HordeFrames scene;
    scene.Open(actors);
    for (auto _ : state)
    {
        scene.Step();
    }
    scene.CheckEngaged();
    if (actors > 0)
    {
        state.SetItemsProcessed(state.iterations() * actors);
    }
    scene.Close();
}

BENCHMARK_CAPTURE(BM_GridScan, Scan, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridScan, Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HordeFrame, FourteenActors, 14)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HordeFrame, NoActor, 0)->Unit(benchmark::kMicrosecond);

} // namespace
