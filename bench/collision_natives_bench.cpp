// The report natives over a world whose report array holds 1,000 reports among 100 objects (flags drawn
// over both filter classes, random unit normals, a fifth of the reports with a material): for every object,
// AI_Col_HasReport and AI_Col_GetReportNormal for 8 masks, against a plain loop over a flat array of
// {first, second, flags, normal} applying the same filter and side rule. Both sides give the same answers
// (checked before timing), and the default allocator's block count stays the same across the run.
#include "engine/ai/natives/aicolreports.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr int kObjects = 100;
constexpr int kReports = 1000;
// A report flag in this set shuts its report out unless the mask names the same bit. The set
// shares no bit with kRequired, and bit 30 is in neither, so that bit never changes a result.
constexpr std::uint32_t kOptIn = 0x80063800;
// A mask bit in this set must also be set in the report's flags.
constexpr std::uint32_t kRequired = 0x3FF9C7FF;
// 0 admits just the reports without opt-in flags, 0x3 needs two flags at once, 0x1000 lifts one
// exclusion and requires nothing, and 0x20000 | 0x1 mixes both classes.
constexpr std::int32_t kMasks[8] = {0, 0x1, 0x3, 0x40, 0x1000, 0x80, 0x20000 | 0x1, 0x100000};

struct Flat
{
    const OBJ_GameObject* first;
    const OBJ_GameObject* second;
    std::uint32_t flags;
    MATH_Vector normal;
};

struct Scene
{
    Scene()
    {
        world = WOR_World_New();
        WOR_World_Init(world, 64, true);
        WOR_CurrentWorld = world;
        // The fixed seed and the fixed order of the draws below give every run of a build the same
        // reports.
        std::mt19937 random(46);
        for (int i = 0; i < kObjects; ++i)
        {
            objects.push_back(OBJ_GameObject_Create(0x2000));
        }
        // Sized once before the loop, because the reports keep pointers to the elements and a
        // later growth would leave them dangling.
        materials.resize(kReports);
        std::uniform_int_distribution<int> pick(0, kObjects - 1);
        std::uniform_int_distribution<std::uint32_t> bit(0, 31);
        std::normal_distribution<float> gauss;
        for (int i = 0; i < kReports; ++i)
        {
            std::uint32_t flags = 0;
            for (int b = 0; b < 3; ++b)
            {
                // Draws may repeat, so a report carries one to three distinct flags.
                flags |= 1u << bit(random);
            }
            MATH_Vector n{gauss(random), gauss(random), gauss(random)};
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            n = {n.x / length, n.y / length, n.z / length};
            OBJ_GameObject* first = objects[static_cast<std::size_t>(pick(random))];
            // Every third report has no second object, so it can match from the first side alone.
            OBJ_GameObject* second = i % 3 == 0 ? nullptr : objects[static_cast<std::size_t>(pick(random))];
            COL_SurfaceMaterial* material = i % 5 == 0 ? &materials[static_cast<std::size_t>(i)] : nullptr;
            // The report is written straight into the world's array, so kReports must stay within
            // that array's capacity. The flat copy gets the same values at the same index, which
            // matters because the first match decides the normal.
            world->reports[i] = {first, second, {1, 2, 3}, {}, n, material, flags, -1, -1, 0};
            flat.push_back({first, second, flags, n});
        }
        world->reportCount = kReports;
    }

    WOR_World* world;
    std::vector<OBJ_GameObject*> objects;
    std::vector<COL_SurfaceMaterial> materials;
    std::vector<Flat> flat;
};

Scene& TheScene()
{
    // Built on the first call and then shared by both benchmarks, so they search identical
    // reports.
    static Scene scene;
    return scene;
}

bool Passes(std::uint32_t flags, std::uint32_t mask)
{
    // With mask 0x20001, flags 0x1 and 0x20001 both pass, since 0x20000 is merely permitted. Flags
    // 0x1001 fail the first test because 0x1000 is not named, and flags 0x20000 fail the second
    // because 0x1 is missing.
    return (~mask & kOptIn & flags) == 0 && (mask & kRequired & flags) == (mask & kRequired);
}

// The plain loop: whether some report of the object passes, and the first one's sided normal.
int PlainHas(const std::vector<Flat>& flat, const OBJ_GameObject* object, std::uint32_t mask, MATH_Vector* normal)
{
    for (const Flat& r : flat)
    {
        // An object on both sides of one report counts as the first, so its normal is not negated.
        if ((r.first == object || r.second == object) && Passes(r.flags, mask))
        {
            *normal = r.first == object ? r.normal : MATH_Vector{-r.normal.x, -r.normal.y, -r.normal.z};
            return 1;
        }
    }
    *normal = {};
    return 0;
}

void CheckAgreement()
{
    Scene& s = TheScene();
    int matches = 0;
    for (OBJ_GameObject* object : s.objects)
    {
        for (std::int32_t mask : kMasks)
        {
            MATH_Vector expected;
            const int has = PlainHas(s.flat, object, static_cast<std::uint32_t>(mask), &expected);
            MATH_Vector normal;
            AI_Col_GetReportNormal(object, mask, &normal);
            // The normals are compared exactly, without a tolerance: the plain side only copies or
            // negates the stored values. Where nothing matches, the native must give a zero
            // normal.
            if (AI_Col_HasReport(object, mask) != has || normal.x != expected.x || normal.y != expected.y ||
                normal.z != expected.z)
            {
                std::fprintf(stderr, "the report natives and the plain loop disagree\n");
                std::abort();
            }
            matches += has;
        }
    }
    // Two sides that never find a report would also agree, so at least one match is demanded.
    if (matches == 0)
    {
        std::fprintf(stderr, "no report matched: the scene tests nothing\n");
        std::abort();
    }
}

void BM_ReportNatives(benchmark::State& state)
{
    CheckAgreement();
    Scene& s = TheScene();
    // Counted after the check, so blocks taken while building the scene or in the natives' first
    // calls do not enter the comparison.
    const std::int64_t blocks = MEM_GetDefaultAllocator()->LiveCount().blocks;
    for (auto _ : state)
    {
        for (OBJ_GameObject* object : s.objects)
        {
            for (std::int32_t mask : kMasks)
            {
                MATH_Vector normal;
                benchmark::DoNotOptimize(AI_Col_HasReport(object, mask));
                AI_Col_GetReportNormal(object, mask, &normal);
                benchmark::DoNotOptimize(normal);
            }
        }
    }
    if (MEM_GetDefaultAllocator()->LiveCount().blocks != blocks)
    {
        state.SkipWithError("the report natives allocated");
    }
}
BENCHMARK(BM_ReportNatives);

void BM_PlainReportLoop(benchmark::State& state)
{
    CheckAgreement();
    Scene& s = TheScene();
    for (auto _ : state)
    {
        for (OBJ_GameObject* object : s.objects)
        {
            for (std::int32_t mask : kMasks)
            {
                MATH_Vector normal;
                benchmark::DoNotOptimize(PlainHas(s.flat, object, static_cast<std::uint32_t>(mask), &normal));
                // The search is repeated on purpose: the native side makes two calls for each
                // object and mask, so both loops do 1,600 searches per iteration.
                PlainHas(s.flat, object, static_cast<std::uint32_t>(mask), &normal);
                benchmark::DoNotOptimize(normal);
            }
        }
    }
}
BENCHMARK(BM_PlainReportLoop);
} // namespace
