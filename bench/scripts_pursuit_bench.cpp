// The pursuit manager's distance along the network from the Morvek to its target, asked every frame of a
// pursuit: the manager's query through the network holder's link natives and its checked block, against
// the same link tests and bounded walk written here on plain arrays of node positions and successors. The
// network has 64 nodes: a chain of 48, 10 apart, whose every fourth node has a dead-end side node (linked
// first, so that the search goes into it); the target lies 4 or 40 links ahead. Before timing, both sides
// must give the same distance. Goal: the manager's query at most 2x the plain walk.
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "bench/bench_check.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "engine/world/worldload.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/kit/vars.h"
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"
#include "tests/support/link_network.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace scripts;
namespace MM = scripts::MorvekManager;

namespace
{
constexpr int kChain = 48;
constexpr int kNodes = 64;
constexpr float kSpacing = 10.0f;
constexpr std::int32_t kCountLimit = 10;

// The plain side's network: node positions and each node's successors in link order.
struct PlainNet
{
    std::vector<MATH_Vector> position;
    std::vector<std::vector<int>> next;
};

PlainNet MakeNet()
{
    PlainNet net;
    for (int i = 0; i < kChain; ++i)
    {
        net.position.push_back({kSpacing * static_cast<float>(i), 0.0f, 0.0f});
        net.next.emplace_back();
    }
    for (int i = 0; i < kChain; ++i)
    {
        if (i % 4 == 3 && static_cast<int>(net.position.size()) < kNodes)
        {
            net.next[static_cast<std::size_t>(i)].push_back(static_cast<int>(net.position.size()));
            net.position.push_back({kSpacing * static_cast<float>(i), kSpacing, 0.0f});
            net.next.emplace_back();
        }
        if (i + 1 < kChain)
        {
            net.next[static_cast<std::size_t>(i)].push_back(i + 1);
        }
    }
    return net;
}

MATH_Vector AtHeight(MATH_Vector v, float z)
{
    v.z = z;
    return v;
}

float Length(const MATH_Vector& v)
{
    return std::sqrt(COL_LengthSq(v));
}

// The manager's walk on the plain network, with its search count, its last branch and its bounds.
struct PlainWalk
{
    const PlainNet& net;
    int current;
    MATH_Vector target;
    std::int32_t count = 0;
    std::int32_t lastLink = -1;
    std::int32_t bound = kNodes;
    std::int64_t visitsLeft = 0;
    bool exhausted = false;
};

std::int32_t Search(PlainWalk& w, int node, std::int32_t depth)
{
    if (w.exhausted || depth > w.bound || --w.visitsLeft < 0)
    {
        w.exhausted = true;
        return -1;
    }
    ++w.count;
    const std::vector<int>& links = w.net.next[static_cast<std::size_t>(node)];
    const auto n = static_cast<std::int32_t>(links.size());
    if (n == 1 && node == w.current)
    {
        return 0;
    }
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < n && found < 0; ++i)
    {
        const int end = links[static_cast<std::size_t>(i)];
        if (w.count >= kCountLimit)
        {
            w.count = 0;
            continue;
        }
        const MATH_Vector a = AtHeight(w.net.position[static_cast<std::size_t>(node)], w.target.z);
        const MATH_Vector b = AtHeight(w.net.position[static_cast<std::size_t>(end)], w.target.z);
        if (MM::OnLink(a, b, w.target) || Search(w, end, depth + 1) >= 0)
        {
            found = i;
        }
        if (w.exhausted)
        {
            return -1;
        }
    }
    if (found >= 0 && n > 1)
    {
        w.lastLink = found;
    }
    return found;
}

float PlainDistance(const PlainNet& net, int current, const MATH_Vector& actor, const MATH_Vector& target)
{
    PlainWalk w{net, current, target};
    int c = current;
    const MATH_Vector node = net.position[static_cast<std::size_t>(c)];
    float s = -std::sqrt((actor.x - node.x) * (actor.x - node.x) + (actor.y - node.y) * (actor.y - node.y));
    for (std::int32_t step = 0;; ++step)
    {
        if (step > w.bound)
        {
            return 0.0f;
        }
        w.count = 0;
        w.visitsLeft = std::int64_t{w.bound} * w.bound;
        std::int32_t link = Search(w, c, 0);
        if (w.exhausted)
        {
            return 0.0f;
        }
        link = link >= 0 ? link : w.lastLink;
        const std::vector<int>& links = net.next[static_cast<std::size_t>(c)];
        if (link < 0 || link >= static_cast<std::int32_t>(links.size()))
        {
            return s;
        }
        const int a = links[static_cast<std::size_t>(link)];
        const MATH_Vector pc = AtHeight(net.position[static_cast<std::size_t>(c)], target.z);
        const MATH_Vector pa = AtHeight(net.position[static_cast<std::size_t>(a)], target.z);
        if (MM::OnLink(pc, pa, target))
        {
            break;
        }
        s += Length(COL_Sub(pa, pc));
        c = a;
    }
    return s + Length(COL_Sub(target, net.position[static_cast<std::size_t>(c)]));
}

// The manager's scene outside a test run: the network's holder is its root node, the Morvek a plain
// object 3 past the root.
class PursuitScene : public combat_manager_fixture::CombatManagerTest
{
public:
    void TestBody() override {}
    void Open(const PlainNet& net)
    {
        extraModels = {&MM::kModel, &NetManager::kModel};
        SetUp();
        WOR_InitVisitedTable();
        OBJ_GameObject* holder = Actor(NetManager::kModel, false);
        AI_Obj_SetPosition(holder, net.position[0]);
        nodes = {holder};
        for (std::size_t i = 1; i < net.position.size(); ++i)
        {
            const MATH_Vector& p = net.position[i];
            nodes.push_back(NetNode(p.x, p.y, p.z));
        }
        network = NetNewNetwork(holder);
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            std::vector<NetLink> out;
            for (int n : net.next[i])
            {
                out.push_back({nodes[static_cast<std::size_t>(n)], kSpacing, 1});
            }
            NetSetLinks(nodes[i], {{network, out}});
        }
        AI_RaiseEvent(holder, kEventInit);
        managerObject = Actor(MM::kModel, false);
        manager = RefOf(managerObject);
        morvek = Plain();
        AI_Obj_SetPosition(morvek, {3.0f, 0.0f, 0.0f});
        AI_Instance* mm = AI_InstanceOfObject(managerObject);
        Set(mm, MM::mo_Network_Root, RefOf(holder));
        Set(mm, MM::mo_Network_CurrentNode, RefOf(holder));
        Set(mm, MM::mo_ACT_Morvek, RefOf(morvek));
    }
    void Close()
    {
        for (std::size_t i = 1; i < nodes.size(); ++i)
        {
            OBJ_GameObject_Remove(nodes[i], 0);
        }
        MEM_Free(network);
        WOR_FreeVisitedTable();
        TearDown();
    }
    float KitDistance(const MATH_Vector& target)
    {
        Set(AI_InstanceOfObject(managerObject), MM::mi_Network_LastLink, -1);
        float out = 0.0f;
        MM::fnf_GetTargetPathDistance(manager, &out, target);
        return out;
    }

    std::vector<OBJ_GameObject*> nodes;
    LST_Pair* network = nullptr;
    OBJ_GameObject* morvek = nullptr;
};

void BM_PathDistance(benchmark::State& state, bool kit)
{
    const PlainNet net = MakeNet();
    PursuitScene scene;
    scene.Open(net);
    const float along = kSpacing * (static_cast<float>(state.range(0)) + 0.5f);
    const MATH_Vector target{along, 0.0f, 0.0f};
    const MATH_Vector actor{3.0f, 0.0f, 0.0f};
    const float expected = PlainDistance(net, 0, actor, target);
    BENCH_Check(scene.KitDistance(target) == expected, "the distance");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(kit ? scene.KitDistance(target) : PlainDistance(net, 0, actor, target));
    }
    scene.Close();
}

BENCHMARK_CAPTURE(BM_PathDistance, Manager, true)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathDistance, Plain, false)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);
} // namespace
