// The modifier core against plain code doing the same work, in one run each:
// - the walkers: 1,000 objects with 4 modifiers of a registered type whose operations are empty, run by
//   MDF_ApplyPhase + MDF_UnapplyDisplayPass per object and MDF_ApplyUpdatePass over the world's table,
//   against a plain loop calling the same operations through a flat array of {operation, modifier}
//   ("walker_ratio", target at most 1.10; "walker_allocations" must stay 0);
// - two-bone IK: MDF_IK_Solve on 10,000 bound chains of unattached objects, against a closed-form solver
//   in plain floats over flat arrays (law of cosines, library square root of the magnitude, as the table
//   root takes it) writing the same translation and rows ("ik_ratio", target at most 1.25;
//   "ik_length_error", the largest difference of a bone length from the reference's, must stay within the
//   table square root's error);
// - gradient noise: MATH_GradientNoise1 and MDF_GradientNoise2D against the reference noise1 and noise2
//   written here from their published formulas over the same tables ("noise1_ratio", "noise2_ratio",
//   target at most 1.05; "noise_mismatches" must stay 0).
// Each ratio is our time over the baseline's.
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/noise.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Ratio(Clock::duration ours, Clock::duration theirs)
{
    return static_cast<double>(ours.count()) / static_cast<double>(theirs.count() > 0 ? theirs.count() : 1);
}

// An id no type of the game uses.
constexpr std::uint32_t kEmptyType = 31;
constexpr int kWalkerObjects = 1000;
constexpr int kModifiersEach = 4;
constexpr int kWalkerFrames = 100;

struct Call
{
    void (*operation)(MDF_Modifier*, void*);
    MDF_Modifier* modifier;
};

// Each side in a function of its own, aligned alike, so that a change to the walkers does not move the
// baseline's loops: where a loop of indirect calls lies in the code changes its speed by up to a fifth.
[[gnu::noinline, gnu::aligned(64)]] void RunWalkers(const std::vector<OBJ_GameObject*>& objects, WOR_World* world)
{
    for (int frame = 0; frame < kWalkerFrames; ++frame)
    {
        for (OBJ_GameObject* object : objects)
        {
            MDF_ApplyPhase(object, MDF_FLAG_DISPLAY);
            MDF_UnapplyDisplayPass(object);
        }
        MDF_ApplyUpdatePass(world);
    }
}

[[gnu::noinline, gnu::aligned(64)]] void RunFlat(const std::vector<Call>& display, const std::vector<Call>& update)
{
    for (int frame = 0; frame < kWalkerFrames; ++frame)
    {
        // Per object its display applies then unapplies, as the walkers run them; then the update pass.
        for (std::size_t i = 0; i < display.size(); i += kModifiersEach)
        {
            for (int twice = 0; twice < 2; ++twice)
            {
                for (int k = 0; k < kModifiersEach; ++k)
                {
                    display[i + k].operation(display[i + k].modifier, nullptr);
                }
            }
        }
        for (const Call& call : update)
        {
            call.operation(call.modifier, nullptr);
        }
    }
}
} // namespace

static void BM_WalkersVsFlat(benchmark::State& state)
{
    MDF_ClearTypeTable();
    MDF_RegisterType({kEmptyType, [](OBJ_GameObject*, MDF_Modifier*, const void*) {}, MDF_DestroyData,
                      MDF_EmptyOperation, MDF_EmptyOperation, [](MDF_Modifier*, LOA_Cursor*) { return 0u; }, nullptr,
                      nullptr});
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, kWalkerObjects, true);
    std::vector<OBJ_GameObject*> objects;
    std::vector<Call> display;
    std::vector<Call> update;
    for (int i = 0; i < kWalkerObjects; ++i)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        MDF_Modifier* last = nullptr;
        for (int k = 0; k < kModifiersEach; ++k)
        {
            MDF_Modifier* m = MDF_CreateModifier(object, kEmptyType, nullptr);
            m->flags |= MDF_FLAG_DISPLAY | MDF_FLAG_UPDATE;
            m->previous = last;
            (last ? last->next : object->extended->modifiers) = m;
            last = m;
            display.push_back({MDF_EmptyOperation, m});
            update.push_back({MDF_EmptyOperation, m});
        }
        object->world = world;
        WOR_RegisterModifierTables(object, world);
        objects.push_back(object);
    }
    Clock::duration ours{};
    Clock::duration theirs{};
    const std::int64_t blocks = MEM_GetDefaultAllocator()->LiveCount().blocks;
    std::int64_t allocations = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        RunWalkers(objects, world);
        const auto t1 = Clock::now();
        RunFlat(display, update);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
        allocations = std::max(allocations, MEM_GetDefaultAllocator()->LiveCount().blocks - blocks);
    }
    state.counters["walker_ratio"] = Ratio(ours, theirs);
    state.counters["walker_allocations"] = static_cast<double>(allocations);
    for (OBJ_GameObject* object : objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
    WOR_World_Destroy(world);
    MDF_RegisterModifierTypes();
}
BENCHMARK(BM_WalkersVsFlat)->Unit(benchmark::kMillisecond);

namespace
{
constexpr int kChains = 10000;

struct Vec
{
    float x, y, z;
};

Vec Sub(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec Cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(Vec v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec Unit(Vec v)
{
    const float l = Length(v);
    return {v.x / l, v.y / l, v.z / l};
}

// One chain in flat arrays: the root's translation and rows 0 to 2, the middle's translation and rows,
// the end's translation, the two lengths and the reach factor.
struct FlatChains
{
    std::vector<Vec> rootAt, rootRows, middleAt, middleRows, endAt;
    std::vector<float> a, b, reach;
};

// The closed form: the end pulled within reach, the middle placed by the law of cosines in the plane of
// the root-to-end line and the middle's row 2, and each joint's rows turned to its bone.
[[gnu::noinline]] void ReferenceSolve(FlatChains& c, int i)
{
    const Vec p0 = c.rootAt[i];
    Vec p2 = c.endAt[i];
    Vec toEnd = Sub(p2, p0);
    float d = Length(toEnd);
    if (!(d > 0.0f))
    {
        return;
    }
    const float a = c.a[i];
    const float b = c.b[i];
    const float reach = (a + b) * c.reach[i];
    if (d > reach)
    {
        const float s = reach / d;
        toEnd = {toEnd.x * s, toEnd.y * s, toEnd.z * s};
        p2 = {p0.x + toEnd.x, p0.y + toEnd.y, p0.z + toEnd.z};
        c.endAt[i] = p2;
        d = reach;
    }
    const float x = (a * a - b * b + d * d) / (2.0f * d);
    // The square root of the magnitude, as the table root the solver uses: an end closer than the bones'
    // difference gives a finite middle on both sides, not a NaN here.
    const float h = std::sqrt(std::fabs(a * a - x * x));
    const Vec bend = Unit(Cross(c.middleRows[3 * i + 2], toEnd));
    const Vec along = Unit(toEnd);
    const Vec p1{p0.x + along.x * x + bend.x * h, p0.y + along.y * x + bend.y * h, p0.z + along.z * x + bend.z * h};
    const Vec rootBone = Sub(p1, p0);
    const Vec middleBone = Sub(p2, p1);
    const Vec r0x = Unit(rootBone);
    const Vec r0z = Unit(Cross(rootBone, c.rootRows[3 * i + 1]));
    const Vec r1x = Unit(middleBone);
    const Vec r1z = Unit(Cross(middleBone, c.middleRows[3 * i + 1]));
    c.middleAt[i] = p1;
    c.rootRows[3 * i] = r0x;
    c.rootRows[3 * i + 2] = r0z;
    c.rootRows[3 * i + 1] = Cross(r0z, r0x);
    c.middleRows[3 * i] = r1x;
    c.middleRows[3 * i + 2] = r1z;
    c.middleRows[3 * i + 1] = Cross(r1z, r1x);
}

Vec At(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

Vec RowOf(const MATH_Matrix& m, int r)
{
    return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

void Place(MATH_Matrix* m, Vec v)
{
    m->m[3][0] = v.x;
    m->m[3][1] = v.y;
    m->m[3][2] = v.z;
}
} // namespace

static void BM_TwoBoneIkVsClosedForm(benchmark::State& state)
{
    MATH_Init();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<OBJ_GameObject*> objects;
    std::vector<MDF_IKData> chains(kChains);
    // Each frame's end positions: some within reach, some pulled in by the reach factor.
    std::vector<Vec> ends(kChains);
    for (int i = 0; i < kChains; ++i)
    {
        OBJ_GameObject* root = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        OBJ_GameObject* middle = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        OBJ_GameObject* end = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        Place(&root->matrices[0], {unit(random) * 10, unit(random) * 10, 0});
        Place(&middle->matrices[0], Vec{At(root->matrices[0]).x, At(root->matrices[0]).y, 1.0f});
        MDF_IKData& data = chains[static_cast<std::size_t>(i)];
        data = MDF_IKData{};
        data.root = root;
        data.middle = middle;
        data.end = end;
        data.firstLength = 1.0f + 0.5f * (unit(random) + 1.0f);
        data.secondLength = 0.8f + 0.5f * (unit(random) + 1.0f);
        data.reachFactor = 0.95f;
        const Vec r = At(root->matrices[0]);
        const float spread = (data.firstLength + data.secondLength) * 0.7f;
        ends[static_cast<std::size_t>(i)] = {r.x + unit(random) * spread, r.y + unit(random) * spread,
                                             r.z + 0.5f + unit(random) * spread};
        objects.insert(objects.end(), {end, middle, root});
    }
    // The starting matrices, given back to both sides before each run.
    std::vector<MATH_Matrix> start;
    for (OBJ_GameObject* object : objects)
    {
        start.push_back(object->matrices[0]);
    }
    FlatChains flat;
    const auto reset = [&]()
    {
        for (std::size_t k = 0; k < objects.size(); ++k)
        {
            objects[k]->matrices[0] = start[k];
        }
        flat = FlatChains{};
        for (int i = 0; i < kChains; ++i)
        {
            const MDF_IKData& data = chains[static_cast<std::size_t>(i)];
            Place(&data.end->matrices[0], ends[static_cast<std::size_t>(i)]);
            flat.rootAt.push_back(At(data.root->matrices[0]));
            flat.middleAt.push_back(At(data.middle->matrices[0]));
            flat.endAt.push_back(ends[static_cast<std::size_t>(i)]);
            for (int r = 0; r < 3; ++r)
            {
                flat.rootRows.push_back(RowOf(data.root->matrices[0], r));
                flat.middleRows.push_back(RowOf(data.middle->matrices[0], r));
            }
            flat.a.push_back(data.firstLength);
            flat.b.push_back(data.secondLength);
            flat.reach.push_back(data.reachFactor);
        }
    };
    Clock::duration ours{};
    Clock::duration theirs{};
    double lengthError = 0.0;
    for (auto _ : state)
    {
        reset();
        const auto t0 = Clock::now();
        for (MDF_IKData& data : chains)
        {
            MDF_IK_Solve(&data);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kChains; ++i)
        {
            ReferenceSolve(flat, i);
        }
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
        for (int i = 0; i < kChains; ++i)
        {
            const MDF_IKData& data = chains[static_cast<std::size_t>(i)];
            const Vec p0 = At(data.root->matrices[0]);
            const Vec p1 = At(data.middle->matrices[0]);
            const Vec p2 = At(data.end->matrices[0]);
            const double first = std::fabs(Length(Sub(p1, p0)) - Length(Sub(flat.middleAt[i], flat.rootAt[i])));
            const double second = std::fabs(Length(Sub(p2, p1)) - Length(Sub(flat.endAt[i], flat.middleAt[i])));
            lengthError = std::max({lengthError, first, second});
        }
    }
    state.counters["ik_ratio"] = Ratio(ours, theirs);
    state.counters["ik_length_error"] = lengthError;
    for (OBJ_GameObject* object : objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
}
BENCHMARK(BM_TwoBoneIkVsClosedForm)->Unit(benchmark::kMillisecond);

namespace
{
// The published reference, with B = 256 and N = 4096, over the engine's tables.
constexpr int kB = 0x100;
constexpr int kBM = 0xff;
constexpr float kN = 0x1000;

float SCurve(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// Called as a function, as ours are: neither side is inlined into the loop.
[[gnu::noinline]] float ReferenceNoise1(float arg)
{
    const MATH_NoiseTableSet& g = MATH_NoiseTables;
    const float t = arg + kN;
    const int bx0 = static_cast<int>(t) & kBM;
    const int bx1 = (bx0 + 1) & kBM;
    const float rx0 = t - static_cast<float>(static_cast<int>(t));
    const float rx1 = rx0 - 1.0f;
    const float sx = SCurve(rx0);
    const float u = rx0 * g.g1[g.p[bx0]];
    const float v = rx1 * g.g1[g.p[bx1]];
    return Lerp(sx, u, v);
}

[[gnu::noinline]] float ReferenceNoise2(float x, float y)
{
    const MATH_NoiseTableSet& g = MATH_NoiseTables;
    const float tx = x + kN;
    const int bx0 = static_cast<int>(tx) & kBM;
    const int bx1 = (bx0 + 1) & kBM;
    const float rx0 = tx - static_cast<float>(static_cast<int>(tx));
    const float rx1 = rx0 - 1.0f;
    const float ty = y + kN;
    const int by0 = static_cast<int>(ty) & kBM;
    const int by1 = (by0 + 1) & kBM;
    const float ry0 = ty - static_cast<float>(static_cast<int>(ty));
    const float ry1 = ry0 - 1.0f;
    const int i = g.p[bx0];
    const int j = g.p[bx1];
    const int b00 = g.p[i + by0];
    const int b10 = g.p[j + by0];
    const int b01 = g.p[i + by1];
    const int b11 = g.p[j + by1];
    const float sx = SCurve(rx0);
    const float sy = SCurve(ry0);
    float u = rx0 * g.g2[b00][0] + ry0 * g.g2[b00][1];
    float v = rx1 * g.g2[b10][0] + ry0 * g.g2[b10][1];
    const float a = Lerp(sx, u, v);
    u = rx0 * g.g2[b01][0] + ry1 * g.g2[b01][1];
    v = rx1 * g.g2[b11][0] + ry1 * g.g2[b11][1];
    const float b = Lerp(sx, u, v);
    return Lerp(sy, a, b);
}

constexpr int kNoisePoints = 1 << 16;
static_assert(kB == 256);
} // namespace

static void BM_GradientNoiseVsReference(benchmark::State& state)
{
    MATH_Init();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> range(-300.0f, 300.0f);
    std::vector<float> xs(kNoisePoints);
    std::vector<float> ys(kNoisePoints);
    for (int i = 0; i < kNoisePoints; ++i)
    {
        xs[i] = range(random);
        ys[i] = range(random);
    }
    std::vector<float> ours1(kNoisePoints), theirs1(kNoisePoints), ours2(kNoisePoints), theirs2(kNoisePoints);
    Clock::duration o1{}, r1{}, o2{}, r2{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int i = 0; i < kNoisePoints; ++i)
        {
            ours1[i] = MATH_GradientNoise1(xs[i]);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kNoisePoints; ++i)
        {
            theirs1[i] = ReferenceNoise1(xs[i]);
        }
        const auto t2 = Clock::now();
        for (int i = 0; i < kNoisePoints; ++i)
        {
            ours2[i] = MDF_GradientNoise2D(xs[i], ys[i]);
        }
        const auto t3 = Clock::now();
        for (int i = 0; i < kNoisePoints; ++i)
        {
            theirs2[i] = ReferenceNoise2(xs[i], ys[i]);
        }
        const auto t4 = Clock::now();
        benchmark::DoNotOptimize(ours1.data());
        benchmark::DoNotOptimize(theirs1.data());
        benchmark::DoNotOptimize(ours2.data());
        benchmark::DoNotOptimize(theirs2.data());
        o1 += t1 - t0;
        r1 += t2 - t1;
        o2 += t3 - t2;
        r2 += t4 - t3;
    }
    int mismatches = 0;
    for (int i = 0; i < kNoisePoints; ++i)
    {
        mismatches += (ours1[i] != theirs1[i]) + (ours2[i] != theirs2[i]);
    }
    state.counters["noise1_ratio"] = Ratio(o1, r1);
    state.counters["noise2_ratio"] = Ratio(o2, r2);
    state.counters["noise_mismatches"] = mismatches;
}
BENCHMARK(BM_GradientNoiseVsReference)->Unit(benchmark::kMillisecond);
