// The sphere edge query: AI_Col_QuerySphere over 500 collision objects with 20 edges each (spheres of
// radius 2 at random points of a 50 m square; objects turned about Z at random), against a plain
// point-to-segment loop over the same edges taken to world space beforehand, behind the same bounding
// pre-test. Before timing, every query must give the same result, hit count and hit objects on both sides.
#include "engine/ai/natives/aicoledges.h"
#include "engine/base/matrix.h"
#include "engine/collision/itemquery.h"
#include "engine/world/gameobject.h"
#include "tests/engine/collision/collision_world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr int kObjects = 500;
constexpr int kEdges = 20;
constexpr int kQueries = 1000;
constexpr float kSquare = 50.0f;
constexpr float kRadius = 2.0f;
constexpr float kExtent = 2.0f;

struct Segment
{
    MATH_Vector a, b;
};

// The plain loop's copy of one collision object. The object pointer is kept only to compare
// identities with the query's entries.
struct Holder
{
    MATH_Vector position;
    std::vector<Segment> edges; // world space
    OBJ_GameObject* object;
};

struct Scene
{
    // Builds each edge twice from the same random endpoints: in local space as a line item for the
    // engine, and in world space for the plain loop. The fixed seed makes the scene repeatable,
    // but adding or moving a draw changes everything generated after it.
    Scene()
    {
        std::mt19937 random(4639);
        std::uniform_real_distribution<float> square(0.0f, kSquare);
        std::uniform_real_distribution<float> local(-1.5f, 1.5f);
        std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
        for (int i = 0; i < kObjects; ++i)
        {
            std::vector<tvm_tools::LineEventDesc> items;
            Holder holder;
            const MATH_Matrix matrix = Placement({square(random), square(random), 0}, turn(random));
            for (int e = 0; e < kEdges; ++e)
            {
                const MATH_Vector a{local(random), local(random), local(random)};
                const MATH_Vector b{local(random), local(random), local(random)};
                items.push_back(LineItem(a, b));
                Segment world;
                // This must be the matrix later passed to scene.Add, or the two sides would test
                // different edges.
                MATH_TransformPoint(&world.a, &matrix, &a);
                MATH_TransformPoint(&world.b, &matrix, &b);
                holder.edges.push_back(world);
            }
            holder.object = scene.Add({MakeLineItemElement(items)}, matrix, kExtent);
            // The translation is in the matrix's fourth row.
            holder.position = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
            holders.push_back(holder);
        }
        for (int q = 0; q < kQueries; ++q)
        {
            // Objects stand at height 0 with edge endpoints within 1.5 of it, so the centres'
            // heights are drawn from the same range.
            centres.push_back({square(random), square(random), local(random)});
        }
    }

    CollisionWorld scene;
    std::vector<Holder> holders;
    std::vector<MATH_Vector> centres;
};

// Built on first use, shared by both benchmarks and deliberately never deleted, so no destructor
// runs at exit.
Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

// Projects p onto the segment, clamps to its ends and returns the squared distance. For a =
// (0,0,0), b = (4,0,0), p = (5,1,0), t is 20 / 16, clamped to 1, and the result is 1 + 1 = 2.
// Despite its name, length is the squared length; when it is zero, t stays 0 and the distance is
// to a.
float SegmentDistanceSq(const MATH_Vector& p, const Segment& s)
{
    const MATH_Vector d{s.b.x - s.a.x, s.b.y - s.a.y, s.b.z - s.a.z};
    const MATH_Vector w{p.x - s.a.x, p.y - s.a.y, p.z - s.a.z};
    const float length = d.x * d.x + d.y * d.y + d.z * d.z;
    const float t = length > 0.0f ? std::clamp((w.x * d.x + w.y * d.y + w.z * d.z) / length, 0.0f, 1.0f) : 0.0f;
    const MATH_Vector c{w.x - d.x * t, w.y - d.y * t, w.z - d.z * t};
    return c.x * c.x + c.y * c.y + c.z * c.z;
}

// The plain loop: the objects of the first ten edges met, and whether any edge was met.
int Plain(const Scene& s, const MATH_Vector& centre, std::vector<const OBJ_GameObject*>* met)
{
    int any = 0;
    const float r2 = kRadius * kRadius;
    for (const Holder& h : s.holders)
    {
        // Skips an object more than 2 + 2 = 4 away from the centre along any one axis.
        if (std::fabs(centre.x - h.position.x) > kExtent + kRadius ||
            std::fabs(centre.y - h.position.y) > kExtent + kRadius ||
            std::fabs(centre.z - h.position.z) > kExtent + kRadius)
        {
            continue;
        }
        for (const Segment& e : h.edges)
        {
            // The comparison is strict, so an edge exactly kRadius away is not a hit.
            if (SegmentDistanceSq(centre, e) < r2)
            {
                any = 1;
                // An object is added once per edge met, so it can appear several times. A full
                // list does not end the loop; the remaining edges are still tested.
                if (met && met->size() < 10)
                {
                    met->push_back(h.object);
                }
            }
        }
    }
    return any;
}

void CheckAgreement()
{
    Scene& s = TheScene();
    int hits = 0;
    for (const MATH_Vector& centre : s.centres)
    {
        std::vector<const OBJ_GameObject*> expected;
        const int any = Plain(s, centre, &expected);
        const int result = AI_Col_QuerySphere(nullptr, 0, centre, kRadius);
        // The hits are read from slot 0 straight after the query, before the next centre's query
        // runs.
        const COL_ItemQuery* slot = COL_GetItemQuery(s.scene.world, 0);
        std::vector<const OBJ_GameObject*> got;
        for (std::uint32_t i = 0; i < slot->count; ++i)
        {
            got.push_back(slot->entries[i].object);
        }
        // Comparing the vectors checks count, order and repeats, so the plain loop must visit
        // objects and edges in the order the engine reports them.
        if (result != any || got != expected)
        {
            std::fprintf(stderr, "the edge query and the plain loop disagree\n");
            std::abort();
        }
        hits += any;
    }
    // Plain returns 0 or 1, so hits counts the centres that met an edge. If none or all 1,000 did,
    // agreement would say nothing about telling a hit from a miss.
    if (hits == 0 || hits == kQueries)
    {
        std::fprintf(stderr, "the scene tests nothing\n");
        std::abort();
    }
}

void BM_EdgeQuery(benchmark::State& state)
{
    // Runs ahead of the timing loop, so neither building the scene nor checking it is measured.
    CheckAgreement();
    Scene& s = TheScene();
    for (auto _ : state)
    {
        // One iteration covers all 1,000 centres, so the reported time is for 1,000 queries; the
        // plain loop below is measured the same way.
        for (const MATH_Vector& centre : s.centres)
        {
            benchmark::DoNotOptimize(AI_Col_QuerySphere(nullptr, 0, centre, kRadius));
        }
    }
}
BENCHMARK(BM_EdgeQuery);

void BM_PlainEdgeLoop(benchmark::State& state)
{
    CheckAgreement();
    Scene& s = TheScene();
    // Declared outside the loop so that clear() keeps its storage and allocation does not recur
    // for each query.
    std::vector<const OBJ_GameObject*> met;
    for (auto _ : state)
    {
        for (const MATH_Vector& centre : s.centres)
        {
            // Without this the list would stay full after ten hits and later queries would skip
            // the cost of recording theirs.
            met.clear();
            benchmark::DoNotOptimize(Plain(s, centre, &met));
        }
    }
}
BENCHMARK(BM_PlainEdgeLoop);
} // namespace
