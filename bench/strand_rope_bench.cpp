// Strands and ropes against plain loops over flat arrays doing the same passes in the same order, one run
// each. Strands: 100 strands of 32 points (the first fixed), 40 links and 2 planes, no nearby objects, 600
// frames. Ropes: 100 free-hanging ropes of 20 segments with positions of their own (no holder, no
// objects), gravity, integration and three chain passes, 600 frames. "speed_vs_flat" is the baseline's
// time over ours; the target is at least 0.8 (ours at most 1.25 times the baseline).
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/rope.h"
#include "engine/modifiers/strand.h"
#include "engine/world/gameobject.h"
#include "tools/archive/simblocks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// Number of strands or ropes in a run; the flat arrays store them one after another, so it also
// sets their stride count.
constexpr int kCount = 100;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
// Also the number of bones each strand's owner gets, one per point.
constexpr std::uint32_t kPoints = 32;
constexpr std::uint32_t kSegments = 20;

// Entry k of both lists belongs to the same strand or rope. Nothing is freed automatically;
// Destroy has to be called.
struct Scene
{
    std::vector<OBJ_GameObject*> owners;
    std::vector<MDF_Modifier*> modifiers;
};

// Feeds the modifier a block of words through its own loader, so it is set up from data as a
// loaded one would be. The cursor counts bytes, hence size * 4. reinit comes after load, once the
// loaded data is in place.
MDF_Modifier* Make(OBJ_GameObject* owner, std::uint32_t type, const std::vector<std::uint32_t>& words)
{
    MDF_Modifier* modifier = MDF_CreateModifier(owner, type, nullptr);
    LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
    modifier->type->load(modifier, &cursor);
    modifier->type->reinit(modifier);
    return modifier;
}

// The one description of a strand for both sides: BuildStrands turns it into words and FlatStrands
// into arrays, so a change here reaches both.
tvm_tools::StrandBlockDesc StrandBlock()
{
    tvm_tools::StrandBlockDesc d;
    d.flags = MDF_STRAND_NO_OBJECTS;
    for (std::uint32_t i = 0; i < kPoints; ++i)
    {
        d.points.push_back({i == 0 ? MDF_SP_FIXED : 0u, i, 0.0f, 0.0f, 0});
    }
    // Joins neighbours: 31 links for 32 points.
    for (std::uint32_t i = 0; i + 1 < kPoints; ++i)
    {
        d.links.push_back({i, i + 1, 0.1f});
    }
    // Adds the 9 links missing from 40, each skipping a point: 0-2, 3-5 and so on to 24-26.
    // Raising the 40 far enough would run past the last point.
    for (std::uint32_t i = 0; d.links.size() < 40; i += 3)
    {
        d.links.push_back({i, i + 2, 0.2f});
    }
    // Normal and distance: points are kept at z >= -2 and x >= -0.5.
    d.planes = {{{0.0f, 0.0f, 1.0f}, -2.0f}, {{1.0f, 0.0f, 0.0f}, -0.5f}};
    return d;
}

Scene BuildStrands()
{
    Scene s;
    const std::vector<std::uint32_t> words = tvm_tools::StrandBlockWords(StrandBlock());
    for (int k = 0; k < kCount; ++k)
    {
        OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        OBJ_AllocBoneArray(owner, kPoints, false);
        auto* bones = static_cast<MATH_Matrix*>(owner->base->bones->entries);
        for (std::uint32_t i = 0; i < kPoints; ++i)
        {
            bones[i] = MATH_IdentityMatrix;
            bones[i].m[3][0] = 0.1f * static_cast<float>(i);
        }
        s.owners.push_back(owner);
        s.modifiers.push_back(Make(owner, MDF_TYPE_STRAND, words));
    }
    return s;
}

Scene BuildRopes()
{
    Scene s;
    tvm_tools::RopeBlockDesc d;
    // StepFlatRopes has the same 0.25 written out; change both together.
    d.segmentLength = 0.25f;
    for (std::uint32_t i = 0; i < kSegments; ++i)
    {
        d.segments.push_back({MDF_RS_OWN, 0});
    }
    const std::vector<std::uint32_t> words = tvm_tools::RopeBlockWords(d);
    for (int k = 0; k < kCount; ++k)
    {
        OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        s.owners.push_back(owner);
        MDF_Modifier* rope = Make(owner, MDF_TYPE_ROPE, words);
        // Positions are written after Make, over whatever loading and reinit left there. The rope
        // starts level, from 0.25 to 5.0 along x, as in FlatRopes.
        auto* data = static_cast<MDF_RopeData*>(rope->data);
        for (std::uint32_t i = 0; i < kSegments; ++i)
        {
            data->segments[i].own = {0.25f * static_cast<float>(i + 1), 0.0f, 0.0f};
            // Motion is the difference between the current and previous positions, so equal ones
            // start the rope at rest.
            data->segments[i].previous = data->segments[i].own;
        }
        s.modifiers.push_back(rope);
    }
    return s;
}

// Modifiers were created for their owners, so they are destroyed while the owners still exist.
void Destroy(Scene& s)
{
    for (MDF_Modifier* m : s.modifiers)
    {
        MDF_DestroyModifier(m);
    }
    for (OBJ_GameObject* o : s.owners)
    {
        OBJ_GameObject_Remove(o, 0);
    }
}

// The flat baseline: positions, previous positions and a fixed flag per point, links and planes as arrays.
struct Flat
{
    // Points of all instances in one run: point i of strand k is at k * 32 + i. px, py and pz hold
    // the previous positions, and velocity is stored nowhere else.
    std::vector<float> x, y, z, px, py, pz;
    std::vector<std::uint8_t> fixed;
    // The two ends of each link as indices into the whole point array, not within a strand. Ropes
    // leave these, the fixed flags and the planes unused.
    std::vector<std::uint32_t> la, lb;
    std::vector<float> rest;
    float planes[2][4];
};

Flat FlatStrands()
{
    const tvm_tools::StrandBlockDesc d = StrandBlock();
    Flat f;
    for (int k = 0; k < kCount; ++k)
    {
        for (std::uint32_t i = 0; i < kPoints; ++i)
        {
            f.x.push_back(0.1f * static_cast<float>(i));
            f.y.push_back(0.0f);
            f.z.push_back(0.0f);
            f.fixed.push_back(i == 0);
        }
        for (const auto& l : d.links)
        {
            // Shifts the strand's own indices to its place: link 0-1 of strand 2 becomes 64-65.
            f.la.push_back(k * kPoints + l.first);
            f.lb.push_back(k * kPoints + l.second);
            f.rest.push_back(l.rest);
        }
    }
    // Previous equals current, so the strands start at rest.
    f.px = f.x;
    f.py = f.y;
    f.pz = f.z;
    for (int p = 0; p < 2; ++p)
    {
        for (int c = 0; c < 3; ++c)
        {
            f.planes[p][c] = d.planes[p].normal[c];
        }
        f.planes[p][3] = d.planes[p].distance;
    }
    return f;
}

// Moves each free point in [from, to) that is behind a plane back onto it, then slows it. Planes
// are handled in turn, so the second sees the positions the first has corrected.
void FlatPlanes(Flat& f, std::size_t from, std::size_t to)
{
    for (const auto& plane : f.planes)
    {
        for (std::size_t i = from; i < to; ++i)
        {
            if (f.fixed[i])
            {
                continue;
            }
            // Signed distance to the plane, negative behind it. For z >= -2 a point at z = -2.1
            // gives s = -0.1, and subtracting normal * s lifts it to -2.0.
            const float s = plane[0] * f.x[i] + plane[1] * f.y[i] + plane[2] * f.z[i] - plane[3];
            if (s < 0.0f)
            {
                f.x[i] -= plane[0] * s;
                f.y[i] -= plane[1] * s;
                f.z[i] -= plane[2] * s;
                // Taken after the push, so the push itself counts as part of the motion.
                const float vx = f.x[i] - f.px[i], vy = f.y[i] - f.py[i], vz = f.z[i] - f.pz[i];
                const float vn = vx * plane[0] + vy * plane[1] + vz * plane[2];
                const float tx = vx - plane[0] * vn, ty = vy - plane[1] * vn, tz = vz - plane[2] * vn;
                // Friction: the threshold is a squared length, so a point sliding more than 0.01
                // per frame along the plane keeps 95% of its motion and a slower one half.
                const float k = tx * tx + ty * ty + tz * tz > 0.0001f ? 0.95f : 0.5f;
                // Slows the point by drawing its previous position closer: x = 1 and px = 0.9 with
                // k = 0.95 give px = 0.905.
                f.px[i] = f.x[i] + (f.px[i] - f.x[i]) * k;
                f.py[i] = f.y[i] + (f.py[i] - f.y[i]) * k;
                f.pz[i] = f.z[i] + (f.pz[i] - f.z[i]) * k;
            }
        }
    }
}

// Each link is corrected at once, so later links work from already moved points. The order of
// links therefore affects the result and has to stay that of the block.
void FlatLinks(Flat& f, std::size_t from, std::size_t to)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        for (std::size_t l = from; l < to; ++l)
        {
            const std::uint32_t a = f.la[l], b = f.lb[l];
            const float dx = f.x[b] - f.x[a], dy = f.y[b] - f.y[a], dz = f.z[b] - f.z[a];
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Coinciding ends give no direction to push in, and the division below would fail.
            if (length <= 0.0f)
            {
                continue;
            }
            // Share of the link's length to remove. A length of 0.12 with rest 0.1 gives 0.167, in
            // all 0.02, so two free ends move 0.01 each towards each other.
            const float e = (length - f.rest[l]) / length;
            // A fixed end stays put and the other takes the whole correction. This assumes at most
            // one fixed end, which holds because only a strand's first point is fixed.
            const float ka = f.fixed[a] ? 0.0f : (f.fixed[b] ? 1.0f : 0.5f);
            const float kb = f.fixed[a] ? 1.0f : (f.fixed[b] ? 0.0f : 0.5f);
            f.x[a] += dx * e * ka, f.y[a] += dy * e * ka, f.z[a] += dz * e * ka;
            f.x[b] -= dx * e * kb, f.y[b] -= dy * e * kb, f.z[b] -= dz * e * kb;
        }
    }
}

// Each strand is finished before the next: integration, then planes and links twice, then planes
// once more, because the links may have pulled points back behind a plane.
void StepFlatStrands(Flat& f, float h)
{
    const std::size_t linksEach = f.la.size() / kCount;
    for (int k = 0; k < kCount; ++k)
    {
        const std::size_t from = static_cast<std::size_t>(k) * kPoints, to = from + kPoints;
        for (std::size_t i = from; i < to; ++i)
        {
            if (f.fixed[i])
            {
                continue;
            }
            // Verlet step: the next position is the current one plus the last move, with gravity
            // taken off z. At 1/60 s that is 30 / 3600 = 0.0083 per frame.
            const float nx = 2.0f * f.x[i] - f.px[i], ny = 2.0f * f.y[i] - f.py[i];
            const float nz = 2.0f * f.z[i] - f.pz[i] - 30.0f * h * h;
            // Has to follow the three lines that read the old previous position and precede the
            // write of the new one.
            f.px[i] = f.x[i], f.py[i] = f.y[i], f.pz[i] = f.z[i];
            f.x[i] = nx, f.y[i] = ny, f.z[i] = nz;
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            FlatPlanes(f, from, to);
            FlatLinks(f, k * linksEach, (k + 1) * linksEach);
        }
        FlatPlanes(f, from, to);
    }
}

Flat FlatRopes()
{
    Flat f;
    for (int k = 0; k < kCount; ++k)
    {
        for (std::uint32_t i = 0; i < kSegments; ++i)
        {
            f.x.push_back(0.25f * static_cast<float>(i + 1));
            f.y.push_back(0.0f);
            f.z.push_back(0.0f);
        }
    }
    f.px = f.x;
    f.py = f.y;
    f.pz = f.z;
    return f;
}

// Integrates as the strands do but with gravity 9.8, then runs down the chain from the anchor
// three times.
void StepFlatRopes(Flat& f, float h)
{
    for (int k = 0; k < kCount; ++k)
    {
        const std::size_t from = static_cast<std::size_t>(k) * kSegments, to = from + kSegments;
        for (std::size_t i = from; i < to; ++i)
        {
            const float nx = 2.0f * f.x[i] - f.px[i], ny = 2.0f * f.y[i] - f.py[i];
            const float nz = 2.0f * f.z[i] - f.pz[i] - 9.8f * h * h;
            f.px[i] = f.x[i], f.py[i] = f.y[i], f.pz[i] = f.z[i];
            f.x[i] = nx, f.y[i] = ny, f.z[i] = nz;
        }
        for (int pass = 0; pass < 3; ++pass)
        {
            // Every pass starts again from a fixed anchor at the origin; a null pa marks that
            // there is no earlier segment to move.
            float ax = 0.0f, ay = 0.0f, az = 0.0f;
            float* pa[3] = {nullptr, nullptr, nullptr};
            for (std::size_t i = from; i < to; ++i)
            {
                const float dx = ax - f.x[i], dy = ay - f.y[i], dz = az - f.z[i];
                const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
                // Positive when the segment is too far from the one before. The first segment at x
                // = 0.35 has e = 0.1 and takes the whole correction, landing at 0.25; later ones
                // share it equally with the segment before.
                const float e = length - 0.25f;
                // A segment lying exactly on the one before has no direction to move in, so it is
                // left alone for this pass.
                const float k = length > 0.0f ? e / length : 0.0f;
                const float half = pa[0] ? 0.5f : 1.0f;
                if (pa[0])
                {
                    *pa[0] -= dx * k * half, *pa[1] -= dy * k * half, *pa[2] -= dz * k * half;
                }
                f.x[i] += dx * k * half, f.y[i] += dy * k * half, f.z[i] += dz * k * half;
                ax = f.x[i], ay = f.y[i], az = f.z[i];
                // Points into the arrays so that the next segment can move this one too. The
                // arrays must not be resized during the step.
                pa[0] = &f.x[i], pa[1] = &f.y[i], pa[2] = &f.z[i];
            }
        }
    }
}

// The builders and the step come in as functions, so strands and ropes share the same timing.
// Building and destroying happen outside both measured spans.
template <typename BuildOurs, typename BuildFlat, typename StepFlat>
void Compare(benchmark::State& state, BuildOurs buildOurs, BuildFlat buildFlat, StepFlat stepFlat)
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    TIM_Clock.frameTime = kDt;
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state)
    {
        state.PauseTiming();
        Scene scene = buildOurs();
        Flat flat = buildFlat();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // Each frame updates all instances before the next begins, as the flat step does.
            for (MDF_Modifier* m : scene.modifiers)
            {
                m->type->apply(m, nullptr);
            }
        }
        const auto t1 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            stepFlat(flat, kDt);
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(flat.z.data());
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        state.PauseTiming();
        Destroy(scene);
        state.ResumeTiming();
    }
    // Above 1 ours is faster. 50 ms for ours and 45 ms for the flat loop give 0.9; a zero total
    // counts as 1 to avoid dividing by it.
    state.counters["speed_vs_flat"] =
        static_cast<double>(theirsTime.count()) / static_cast<double>(oursTime.count() > 0 ? oursTime.count() : 1);
}
} // namespace

static void BM_StrandsVsFlat(benchmark::State& state)
{
    Compare(state, BuildStrands, FlatStrands, StepFlatStrands);
}
// The printed time covers both sides together, so the result to read is the speed_vs_flat counter.
BENCHMARK(BM_StrandsVsFlat)->Unit(benchmark::kMillisecond);

static void BM_RopesVsFlat(benchmark::State& state)
{
    Compare(state, BuildRopes, FlatRopes, StepFlatRopes);
}
BENCHMARK(BM_RopesVsFlat)->Unit(benchmark::kMillisecond);
