// Grid path search against a textbook A*, on one window of 128 x 128 cells (block size 16, 8 x 8 blocks)
// and two maps: (a) open floor with 10% scattered wall cells, (b) rooms of 16 x 16 cells joined by
// doorways. For each map 1,000 start-goal pairs at straight-line distances of 10 to 60 cells, chosen once
// among the pairs that NAV_FindPath solves within its own caps, so that both answer the same queries.
//
// NAV_FindPath runs with a searching object facing the goal, reach 1,000, spread 127, 256 points, radius
// 0, flags 0 and the default filter. The baseline is A* over the same window: the same 8 neighbours, the
// same corner rule for diagonals and the same blocking test (the filter value 32: any wall bit), the
// octile heuristic, a binary heap, generation stamps instead of clearing, preallocated arrays, the path
// written into the caller's array.
//
// Counters per query: nodes expanded and path length (sum of step lengths); compare each side's time per
// query, nodes per query and time per node as a ratio Part / A*.
#include "engine/collision/navpath.h"
#include "engine/collision/navtable.h"
#include "engine/world/gameobject.h"
#include "tools/collision/gridwriter.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kSide = 128;
constexpr int kQueries = 1000;

struct Query
{
    int sx, sy, gx, gy;
};

struct Map
{
    NAV_Grid* grid = nullptr;
    std::vector<Query> queries;
};

bool Blocks(std::uint8_t cell)
{
    return (cell & 0x70) != 0;
}

std::vector<std::uint8_t> OpenFloor()
{
    std::mt19937 random(101);
    std::vector<std::uint8_t> cells(kSide * kSide, 0);
    for (std::uint8_t& cell : cells)
    {
        cell = random() % 10 == 0 ? 0x20 : 0;
    }
    return cells;
}

// Rooms of 16 x 16 with walls on their low rows and columns, each wall crossed by one doorway of two cells
// at a seeded place.
std::vector<std::uint8_t> Rooms()
{
    std::mt19937 random(202);
    std::vector<std::uint8_t> cells(kSide * kSide, 0);
    for (int i = 0; i < kSide; ++i)
    {
        for (int k = 0; k < kSide; k += 16)
        {
            cells[static_cast<std::size_t>(k * kSide + i)] = 0x20;
            cells[static_cast<std::size_t>(i * kSide + k)] = 0x20;
        }
    }
    for (int ry = 0; ry < kSide; ry += 16)
    {
        for (int rx = 0; rx < kSide; rx += 16)
        {
            const int door = 2 + static_cast<int>(random() % 12);
            if (rx)
            {
                cells[static_cast<std::size_t>((ry + door) * kSide + rx)] = 0;
                cells[static_cast<std::size_t>((ry + door + 1) * kSide + rx)] = 0;
            }
            if (ry)
            {
                cells[static_cast<std::size_t>(ry * kSide + rx + door)] = 0;
                cells[static_cast<std::size_t>(ry * kSide + rx + door + 1)] = 0;
            }
        }
    }
    return cells;
}

NAV_Grid* MakeGrid(const std::vector<std::uint8_t>& cells)
{
    tvm_tools::GridDesc desc;
    desc.blocksX = desc.blocksY = desc.windowBlocksX = desc.windowBlocksY = 8;
    desc.blockSize = 16;
    desc.cells = cells;
    std::vector<std::int32_t> offsets;
    const tvm_tools::ColItem blocks = tvm_tools::WriteGridBlocks(desc, tvm_tools::ByteOrder::Little, &offsets);
    const tvm_tools::ColItem item = tvm_tools::WriteGrid(desc, offsets, {});
    NAV_Grid* grid = NAV_ReadGrid(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), false);
    grid->blockData = NAV_ReadGridBlocks(blocks.bytes.data(), static_cast<std::uint32_t>(blocks.bytes.size()));
    NAV_ResetGrid(grid);
    return grid;
}

// The searching object: only its current matrix is read (its sight is minus row 1).
struct Searcher
{
    MATH_Matrix matrix{};
    OBJ_GameObject object{};

    Searcher() { object.matrices = &matrix; }

    void Face(const Query& q)
    {
        const float dx = static_cast<float>(q.gx - q.sx), dy = static_cast<float>(q.gy - q.sy);
        const float length = std::sqrt(dx * dx + dy * dy);
        matrix.m[1][0] = -dx / length;
        matrix.m[1][1] = -dy / length;
        matrix.m[1][2] = 0.0f;
    }
};

MATH_Vector Centre(int x, int y)
{
    return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f};
}

int Part(NAV_Grid* grid, Searcher& searcher, const Query& q, MATH_Vector* out)
{
    searcher.Face(q);
    const MATH_Vector start = Centre(q.sx, q.sy), goal = Centre(q.gx, q.gy);
    return NAV_FindPath(&searcher.object, grid, grid, &start, &goal, out, 0, 0, 1000.0f, 127, 256, 0.0f, 0);
}

float PathLength(const MATH_Vector* points, int count)
{
    float length = 0.0f;
    for (int i = 1; i < count; ++i)
    {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return length;
}

// A* over the window with a binary heap of (f, cell) and generation stamps.
class AStar
{
public:
    explicit AStar(const NAV_Grid* grid)
        : m_grid(grid), m_g(kSide * kSide), m_parent(kSide * kSide), m_stamp(kSide * kSide, 0),
          m_closed(kSide * kSide, 0)
    {
        m_heap.reserve(8 * kSide * kSide);
    }

    // The path from the goal to the start into out (room for kSide * kSide points); the point count.
    int Find(const Query& q, MATH_Vector* out)
    {
        ++m_generation;
        m_expanded = 0;
        m_heap.clear();
        const int start = q.sy * kSide + q.sx, goal = q.gy * kSide + q.gx;
        Touch(start, 0.0f, -1);
        Push(start, Heuristic(q.sx, q.sy, q));
        while (!m_heap.empty())
        {
            const Entry top = Pop();
            if (m_closed[top.cell] == m_generation)
            {
                continue;
            }
            m_closed[top.cell] = m_generation;
            ++m_expanded;
            if (top.cell == goal)
            {
                int count = 0;
                for (int cell = goal; cell >= 0; cell = m_parent[cell])
                {
                    out[count++] = Centre(cell % kSide, cell / kSide);
                }
                return count;
            }
            const int x = top.cell % kSide, y = top.cell / kSide;
            for (const auto& n : kSteps)
            {
                const int nx = x + n[0], ny = y + n[1];
                if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide || Blocks(Cell(nx, ny)))
                {
                    continue;
                }
                if (n[0] && n[1] && (Blocks(Cell(x + n[0], y)) || Blocks(Cell(x, y + n[1]))))
                {
                    continue;
                }
                const int cell = ny * kSide + nx;
                if (m_closed[cell] == m_generation)
                {
                    continue;
                }
                const float g = m_g[top.cell] + (n[0] && n[1] ? 1.41421356f : 1.0f);
                if (m_stamp[cell] != m_generation || g < m_g[cell])
                {
                    Touch(cell, g, top.cell);
                    Push(cell, g + Heuristic(nx, ny, q));
                }
            }
        }
        return 0;
    }

    int Expanded() const { return m_expanded; }

private:
    struct Entry
    {
        float f;
        int cell;
    };

    static constexpr int kSteps[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

    std::uint8_t Cell(int x, int y) const { return m_grid->cells[y * kSide + x]; }

    static float Heuristic(int x, int y, const Query& q)
    {
        const float dx = std::fabs(static_cast<float>(x - q.gx)), dy = std::fabs(static_cast<float>(y - q.gy));
        return (dx > dy ? dx : dy) + 0.41421356f * (dx > dy ? dy : dx);
    }

    void Touch(int cell, float g, int parent)
    {
        m_stamp[cell] = m_generation;
        m_g[cell] = g;
        m_parent[cell] = parent;
    }

    void Push(int cell, float f)
    {
        m_heap.push_back({f, cell});
        std::size_t i = m_heap.size() - 1;
        while (i && m_heap[(i - 1) / 2].f > m_heap[i].f)
        {
            std::swap(m_heap[(i - 1) / 2], m_heap[i]);
            i = (i - 1) / 2;
        }
    }

    Entry Pop()
    {
        const Entry top = m_heap.front();
        m_heap.front() = m_heap.back();
        m_heap.pop_back();
        std::size_t i = 0;
        for (;;)
        {
            const std::size_t l = 2 * i + 1, r = l + 1;
            std::size_t m = i;
            if (l < m_heap.size() && m_heap[l].f < m_heap[m].f)
            {
                m = l;
            }
            if (r < m_heap.size() && m_heap[r].f < m_heap[m].f)
            {
                m = r;
            }
            if (m == i)
            {
                return top;
            }
            std::swap(m_heap[i], m_heap[m]);
            i = m;
        }
    }

    const NAV_Grid* m_grid;
    std::vector<float> m_g;
    std::vector<int> m_parent;
    std::vector<std::uint32_t> m_stamp;
    std::vector<std::uint32_t> m_closed;
    std::vector<Entry> m_heap;
    std::uint32_t m_generation = 0;
    int m_expanded = 0;
};

Map BuildMap(const std::vector<std::uint8_t>& cells, std::uint32_t seed)
{
    Map map;
    map.grid = MakeGrid(cells);
    std::mt19937 random(seed);
    Searcher searcher;
    std::vector<MATH_Vector> out(256);
    while (static_cast<int>(map.queries.size()) < kQueries)
    {
        Query q{static_cast<int>(random() % kSide), static_cast<int>(random() % kSide),
                static_cast<int>(random() % kSide), static_cast<int>(random() % kSide)};
        const float distance = std::hypot(static_cast<float>(q.gx - q.sx), static_cast<float>(q.gy - q.sy));
        if (distance < 10.0f || distance > 60.0f || Blocks(map.grid->cells[q.sy * kSide + q.sx]) ||
            Blocks(map.grid->cells[q.gy * kSide + q.gx]))
        {
            continue;
        }
        // Solved, and not cut by the point limit.
        const int count = Part(map.grid, searcher, q, out.data());
        if (count > 0 && count < 256)
        {
            map.queries.push_back(q);
        }
    }
    return map;
}

const Map& TheMap(int which)
{
    static const Map maps[2] = {BuildMap(OpenFloor(), 11), BuildMap(Rooms(), 22)};
    return maps[which];
}

void BM_NavFindPath(benchmark::State& state)
{
    const Map& map = TheMap(static_cast<int>(state.range(0)));
    Searcher searcher;
    std::vector<MATH_Vector> out(256);
    double nodes = 0, length = 0;
    for (const Query& q : map.queries)
    {
        const int count = Part(map.grid, searcher, q, out.data());
        nodes += NAV_ClosedCount;
        length += PathLength(out.data(), count);
    }
    for (auto _ : state)
    {
        for (const Query& q : map.queries)
        {
            benchmark::DoNotOptimize(Part(map.grid, searcher, q, out.data()));
        }
    }
    state.counters["nodes_per_query"] = nodes / kQueries;
    state.counters["length_per_query"] = length / kQueries;
    state.counters["ns_per_node"] = benchmark::Counter(nodes * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_TextbookAStar(benchmark::State& state)
{
    const Map& map = TheMap(static_cast<int>(state.range(0)));
    AStar search(map.grid);
    std::vector<MATH_Vector> out(kSide * kSide);
    double nodes = 0, length = 0;
    for (const Query& q : map.queries)
    {
        const int count = search.Find(q, out.data());
        if (count == 0)
        {
            state.SkipWithError("A* found no path for a query the grid search solved");
            return;
        }
        nodes += search.Expanded();
        length += PathLength(out.data(), count);
    }
    for (auto _ : state)
    {
        for (const Query& q : map.queries)
        {
            benchmark::DoNotOptimize(search.Find(q, out.data()));
        }
    }
    state.counters["nodes_per_query"] = nodes / kQueries;
    state.counters["length_per_query"] = length / kQueries;
    state.counters["ns_per_node"] = benchmark::Counter(nodes * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
} // namespace

// Map 0: open floor with 10% walls; map 1: rooms joined by doorways.
BENCHMARK(BM_NavFindPath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookAStar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
