// The world's sweep-and-prune broad phase against Bullet's three-axis sweep and prune (btAxisSweep3, ray
// accelerator off, default pair cache) on the same boxes and the same motion. Each box moves about 1% of
// its size per update, its velocity turning slowly, inside a cube where a box overlaps about three others.
// Positions are computed before timing; both pair sets are checked against brute force afterwards.
#include "engine/world/broadphase.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
// Half the side of a box: all boxes are unit cubes, centred on their positions.
constexpr float kHalf = 0.5f;
constexpr int kFrames = 2048;
// Pairs whose separation is within this are not checked (Bullet's quantisation, the broad phase's tie).
constexpr float kCheckTolerance = 0.01f;

// One precomputed motion, stored frame after frame: box i of frame f is at f * count + i, so with
// 128 boxes, box 5 of frame 3 is element 389.
struct Motion
{
    int count;
    float side;
    std::vector<MATH_Vector> positions; // kFrames x count
    const MATH_Vector* Frame(int f) const { return positions.data() + static_cast<std::size_t>(f) * count; }
};

// Motions are kept per box count, so both benchmarks replay identical positions for the same
// count. The vector holds pointers so that a returned reference stays valid when a later count
// makes the vector grow.
const Motion& MotionFor(int count)
{
    static std::vector<std::unique_ptr<Motion>> made;
    for (const auto& m : made)
    {
        if (m->count == count)
        {
            return *m;
        }
    }
    auto motion = std::make_unique<Motion>();
    motion->count = count;
    // Centres within a cube of side 2 around a box overlap it: about three others on average.
    motion->side = std::cbrt(8.0f * static_cast<float>(count - 1) / 3.0f);
    motion->positions.resize(static_cast<std::size_t>(kFrames) * count);
    // Seeded by the count, so each size has its own motion, the same on every run.
    std::mt19937 random(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> turn(0.0f, 0.05f);
    const float speed = 0.01f * 2.0f * kHalf;
    for (int i = 0; i < count; ++i)
    {
        MATH_Vector p{unit(random) * motion->side, unit(random) * motion->side, unit(random) * motion->side};
        float heading = unit(random) * 6.2832f;
        float climb = (unit(random) - 0.5f) * 3.1416f;
        for (int f = 0; f < kFrames; ++f)
        {
            heading += turn(random);
            climb += turn(random);
            // Lets the axis loop index the coordinates; it relies on y and z following x directly
            // in MATH_Vector.
            float* c = &p.x;
            // A vector of length 1 whatever the two angles are, so each step covers exactly speed,
            // 0.01 here.
            const float v[3] = {std::cos(heading) * std::cos(climb), std::sin(heading) * std::cos(climb),
                                std::sin(climb)};
            for (int axis = 0; axis < 3; ++axis)
            {
                c[axis] += v[axis] * speed;
                // Bounce off the cube's walls.
                if (c[axis] < 0.0f || c[axis] > motion->side)
                {
                    // Mirrors the overshoot back inside: -0.004 becomes 0.004, and with a side of
                    // 6.97, 6.974 becomes 6.966. One reflection is enough, since a step is far
                    // shorter than the side.
                    c[axis] = c[axis] < 0.0f ? -c[axis] : 2.0f * motion->side - c[axis];
                    if (axis == 2)
                    {
                        climb = -climb;
                    }
                    else
                    {
                        // Each change of angle reverses one velocity component and keeps the
                        // others: pi - heading flips the cosine (x), -heading the sine (y), and
                        // -climb above flips z. v is already computed, so the new direction takes
                        // effect from the next frame.
                        heading = axis == 0 ? 3.1416f - heading : -heading;
                    }
                }
            }
            motion->positions[static_cast<std::size_t>(f) * count + i] = p;
        }
    }
    made.push_back(std::move(motion));
    return *made.back();
}

// Pairs of indices whose boxes overlap by more than the tolerance, and those separated by more than it.
void BruteForce(const MATH_Vector* p, int count, std::set<std::pair<int, int>>* overlapping,
                std::set<std::pair<int, int>>* undecided)
{
    for (int a = 0; a < count; ++a)
    {
        // Starting b after a visits each pair once, smaller index first, the same form in which
        // the benchmarks store the pairs they find.
        for (int b = a + 1; b < count; ++b)
        {
            float gap = -1e9f;
            for (int axis = 0; axis < 3; ++axis)
            {
                // The largest gap over the axes decides, since one separating axis is enough to
                // keep boxes apart. Centre distances of 0.4, 0.9 and 0.2 give -0.6, -0.1 and -0.8,
                // so the gap is -0.1 and the boxes overlap.
                gap = std::max(gap, std::fabs((&p[a].x)[axis] - (&p[b].x)[axis]) - 2.0f * kHalf);
            }
            if (std::fabs(gap) <= kCheckTolerance)
            {
                undecided->insert({a, b});
            }
            else if (gap < 0.0f)
            {
                overlapping->insert({a, b});
            }
        }
    }
}

// Each clearly overlapping pair must be found, and each found pair must be overlapping or
// undecided. An undecided pair may be present or absent without failing the check.
bool Matches(const std::set<std::pair<int, int>>& found, const std::set<std::pair<int, int>>& overlapping,
             const std::set<std::pair<int, int>>& undecided)
{
    for (const auto& pair : overlapping)
    {
        if (!found.count(pair))
        {
            return false;
        }
    }
    for (const auto& pair : found)
    {
        if (!overlapping.count(pair) && !undecided.count(pair))
        {
            return false;
        }
    }
    return true;
}

void BM_WorldBroadPhase(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Motion& motion = MotionFor(count);
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, static_cast<std::uint32_t>(count), true);
    std::vector<OBJ_GameObject*> objects;
    const MATH_Vector* first = motion.Frame(0);
    for (int i = 0; i < count; ++i)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x20);
        object->world = world;
        object->volume->min = {-kHalf, -kHalf, -kHalf};
        object->volume->max = {kHalf, kHalf, kHalf};
        // The volume is local to the object and the matrix's translation row places it, so the
        // position is set before the insertion.
        object->matrices[0].m[3][0] = first[i].x;
        object->matrices[0].m[3][1] = first[i].y;
        object->matrices[0].m[3][2] = first[i].z;
        WOR_BroadPhase_Insert(object, world->broadPhase);
        objects.push_back(object);
    }
    // The first update, with all boxes newly inserted, stays outside the timing; the loop measures
    // updates from an already processed state.
    WOR_BroadPhase_Update(world->broadPhase, 0);
    int frame = 0;
    for (auto _ : state)
    {
        frame = (frame + 1) % kFrames;
        const MATH_Vector* p = motion.Frame(frame);
        for (int i = 0; i < count; ++i)
        {
            float* t = objects[static_cast<std::size_t>(i)]->matrices[0].m[3];
            t[0] = p[i].x;
            t[1] = p[i].y;
            t[2] = p[i].z;
        }
        WOR_BroadPhase_Update(world->broadPhase, 0);
    }
    // frame still names the last positions passed to the update, so the pair lists are compared
    // with brute force on that same frame.
    std::set<std::pair<int, int>> overlapping, undecided, found;
    BruteForce(motion.Frame(frame), count, &overlapping, &undecided);
    for (int i = 0; i < count; ++i)
    {
        const OBJ_PairList* list = objects[static_cast<std::size_t>(i)]->extended->collision->pairs;
        for (std::uint32_t k = 0; k < list->count; ++k)
        {
            // Objects were inserted in index order, and the comparison relies on broadPhaseIndex
            // being that same index.
            const int other = list->items[k]->broadPhaseIndex;
            // Ordering the two indices makes a pair listed by both of its boxes a single entry in
            // the set.
            found.insert({std::min(i, other), std::max(i, other)});
        }
    }
    state.counters["pairs"] = static_cast<double>(found.size());
    if (!Matches(found, overlapping, undecided))
    {
        state.SkipWithError("the pair lists differ from the brute-force set");
    }
    WOR_World_Destroy(world);
}

void BM_BulletAxisSweep3(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Motion& motion = MotionFor(count);
    // Centres stay within 0 and side, so boxes reach at most 0.5 beyond; the margin of 2 keeps
    // them inside the bounds Bullet quantises positions over.
    const btVector3 worldMin(-2, -2, -2);
    const btVector3 worldMax(motion.side + 2, motion.side + 2, motion.side + 2);
    btAxisSweep3 sweep(worldMin, worldMax, static_cast<unsigned short>(count + 1), nullptr, true);
    std::vector<btBroadphaseProxy*> proxies;
    const MATH_Vector* first = motion.Frame(0);
    for (int i = 0; i < count; ++i)
    {
        const btVector3 centre(first[i].x, first[i].y, first[i].z);
        // The box's index travels in the client pointer, to be read back from the pairs later.
        // Group 1 with mask -1 lets every pair through the collision filter.
        proxies.push_back(sweep.createProxy(centre - btVector3(kHalf, kHalf, kHalf),
                                            centre + btVector3(kHalf, kHalf, kHalf), BOX_SHAPE_PROXYTYPE,
                                            reinterpret_cast<void*>(static_cast<std::intptr_t>(i)), 1, -1, nullptr));
    }
    sweep.calculateOverlappingPairs(nullptr);
    int frame = 0;
    for (auto _ : state)
    {
        frame = (frame + 1) % kFrames;
        const MATH_Vector* p = motion.Frame(frame);
        for (int i = 0; i < count; ++i)
        {
            const btVector3 centre(p[i].x, p[i].y, p[i].z);
            // Bullet re-sorts the box's end points and updates the pairs inside this call, so it
            // belongs in the timed loop along with calculateOverlappingPairs.
            sweep.setAabb(proxies[static_cast<std::size_t>(i)], centre - btVector3(kHalf, kHalf, kHalf),
                          centre + btVector3(kHalf, kHalf, kHalf), nullptr);
        }
        sweep.calculateOverlappingPairs(nullptr);
    }
    std::set<std::pair<int, int>> overlapping, undecided, found;
    BruteForce(motion.Frame(frame), count, &overlapping, &undecided);
    btBroadphasePairArray& pairs = sweep.getOverlappingPairCache()->getOverlappingPairArray();
    for (int k = 0; k < pairs.size(); ++k)
    {
        const int a = static_cast<int>(reinterpret_cast<std::intptr_t>(pairs[k].m_pProxy0->m_clientObject));
        const int b = static_cast<int>(reinterpret_cast<std::intptr_t>(pairs[k].m_pProxy1->m_clientObject));
        found.insert({std::min(a, b), std::max(a, b)});
    }
    state.counters["pairs"] = static_cast<double>(found.size());
    if (!Matches(found, overlapping, undecided))
    {
        state.SkipWithError("Bullet's pairs differ from the brute-force set");
    }
    // The proxies are returned while sweep still exists, before its destructor runs at the end of
    // the function.
    for (btBroadphaseProxy* proxy : proxies)
    {
        sweep.destroyProxy(proxy, nullptr);
    }
}
} // namespace

// Both benchmarks take the same counts, so each pair of results comes from one shared motion.
BENCHMARK(BM_WorldBroadPhase)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_BulletAxisSweep3)->Arg(128)->Arg(256)->Arg(512);
