// Waypoint path search against a binary-heap Dijkstra: a network of 1,024 waypoint objects (a 32 x 32
// grid, links to the four neighbours in both directions, costs from 1 to 10 drawn with a fixed seed), built
// with the tests' object and link-table builders, and 1,000 start-goal pairs.
//
// The baseline is std::priority_queue with lazy deletion over a flat adjacency array of the same graph,
// stopping at the goal. Before timing, both answer every pair with the same cost and the same node list
// (the program stops otherwise), and so does the search's literal linear form, timed too for reference.
// Compare BM_WaypointFindPath / BM_HeapDijkstra; the target is at most 1.5.
#include "engine/ai/natives/aiwaypoints.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "platform/addr32.h"
#include "tests/support/link_network.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>
#include <vector>

namespace
{
constexpr int kSide = 32;
constexpr int kNodes = kSide * kSide;
constexpr int kPairs = 1000;
constexpr unsigned kSeed = 4711;

struct Arc
{
    int to;
    float cost;
};

struct Scene
{
    std::vector<OBJ_GameObject*> nodes;
    LST_Pair* network = nullptr;
    // The same graph as a flat adjacency array.
    std::vector<int> first; // kNodes + 1 offsets
    std::vector<Arc> arcs;
    std::vector<std::pair<int, int>> pairs;
};

Scene Build()
{
    Scene s;
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> cost(1.0f, 10.0f);
    for (int i = 0; i < kNodes; ++i)
    {
        s.nodes.push_back(NetNode(static_cast<float>(i % kSide), static_cast<float>(i / kSide), 0.0f));
    }
    s.network = NetNewNetwork(s.nodes[0]);
    s.first.push_back(0);
    for (int i = 0; i < kNodes; ++i)
    {
        const int x = i % kSide, y = i / kSide;
        std::vector<NetLink> links;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide)
            {
                continue;
            }
            const int to = ny * kSide + nx;
            const float c = cost(random);
            links.push_back({s.nodes[static_cast<std::size_t>(to)], c});
            s.arcs.push_back({to, c});
        }
        NetSetLinks(s.nodes[static_cast<std::size_t>(i)], {{s.network, links}});
        s.first.push_back(static_cast<int>(s.arcs.size()));
    }
    std::uniform_int_distribution<int> node(0, kNodes - 1);
    for (int i = 0; i < kPairs; ++i)
    {
        s.pairs.emplace_back(node(random), node(random));
    }
    return s;
}

const Scene& TheScene()
{
    static const Scene scene = Build();
    return scene;
}

// The baseline: goal first into path; the number of nodes.
int HeapDijkstra(const Scene& s, int start, int goal, std::vector<float>& cost, std::vector<int>& from,
                 std::vector<int>& path, float* total)
{
    std::fill(cost.begin(), cost.end(), INFINITY);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    cost[static_cast<std::size_t>(start)] = 0.0f;
    from[static_cast<std::size_t>(start)] = -1;
    open.push({0.0f, start});
    while (!open.empty())
    {
        const auto [c, n] = open.top();
        open.pop();
        if (c > cost[static_cast<std::size_t>(n)])
        {
            continue;
        }
        if (n == goal)
        {
            int count = 0;
            for (int at = goal; at >= 0; at = from[static_cast<std::size_t>(at)])
            {
                path[static_cast<std::size_t>(count++)] = at;
            }
            *total = c;
            return count;
        }
        for (int a = s.first[static_cast<std::size_t>(n)]; a < s.first[static_cast<std::size_t>(n) + 1]; ++a)
        {
            const Arc& arc = s.arcs[static_cast<std::size_t>(a)];
            const float next = c + arc.cost;
            if (next < cost[static_cast<std::size_t>(arc.to)])
            {
                cost[static_cast<std::size_t>(arc.to)] = next;
                from[static_cast<std::size_t>(arc.to)] = n;
                open.push({next, arc.to});
            }
        }
    }
    return 0;
}

// Both sides agree on every pair: the same node list, and the same cost along it.
void Check(const Scene& s)
{
    std::vector<float> cost(kNodes);
    std::vector<int> from(kNodes), path(kNodes);
    std::vector<std::uint32_t> words(kNodes);
    for (const auto& [start, goal] : s.pairs)
    {
        float total = 0.0f;
        const int n = HeapDijkstra(s, start, goal, cost, from, path, &total);
        const int m =
            AI_Net_FindPath(nullptr, s.network, words.data(), kNodes, s.nodes[static_cast<std::size_t>(start)],
                            s.nodes[static_cast<std::size_t>(goal)]);
        const std::vector<OBJ_GameObject*> literal = NetLiteralPath(s.network, s.nodes[static_cast<std::size_t>(start)],
                                                                    s.nodes[static_cast<std::size_t>(goal)]);
        bool same = n == m && literal.size() == static_cast<std::size_t>(n);
        for (int i = 0; same && i < n; ++i)
        {
            OBJ_GameObject* node = s.nodes[static_cast<std::size_t>(path[static_cast<std::size_t>(i)])];
            same = ADDR32_ToPtrAs<OBJ_GameObject>(words[static_cast<std::size_t>(i)]) == node &&
                   literal[static_cast<std::size_t>(i)] == node;
        }
        if (!same)
        {
            std::fprintf(stderr, "the searches differ for %d -> %d\n", start, goal);
            std::exit(1);
        }
    }
}

void BM_WaypointFindPath(benchmark::State& state)
{
    const Scene& s = TheScene();
    Check(s);
    std::vector<std::uint32_t> words(kNodes);
    for (auto _ : state)
    {
        for (const auto& [start, goal] : s.pairs)
        {
            benchmark::DoNotOptimize(AI_Net_FindPath(nullptr, s.network, words.data(), kNodes,
                                                     s.nodes[static_cast<std::size_t>(start)],
                                                     s.nodes[static_cast<std::size_t>(goal)]));
        }
    }
}

void BM_HeapDijkstra(benchmark::State& state)
{
    const Scene& s = TheScene();
    std::vector<float> cost(kNodes);
    std::vector<int> from(kNodes), path(kNodes);
    for (auto _ : state)
    {
        for (const auto& [start, goal] : s.pairs)
        {
            float total;
            benchmark::DoNotOptimize(HeapDijkstra(s, start, goal, cost, from, path, &total));
        }
    }
}

// The search's literal linear form (scans for the smallest entry and for membership), for reference.
void BM_LiteralSearch(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state)
    {
        for (const auto& [start, goal] : s.pairs)
        {
            benchmark::DoNotOptimize(NetLiteralPath(s.network, s.nodes[static_cast<std::size_t>(start)],
                                                    s.nodes[static_cast<std::size_t>(goal)]));
        }
    }
}
} // namespace

BENCHMARK(BM_WaypointFindPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralSearch)->Unit(benchmark::kMillisecond);
