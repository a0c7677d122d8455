// One water surface of 4 x 4 awake patches of 64 x 64 points (the point limit) against a plain damped-wave
// loop over flat arrays with the same 8-neighbour stencil, one impact per patch and frame, and the same
// edge, border and ghost exchanges, 600 frames each. "speed_vs_flat" is the baseline's time over ours;
// the target is at least 0.8 (ours at most 1.25 times the baseline).
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kSide = 4;
constexpr int kPoints = 64;
constexpr int kFrames = 600;
constexpr float kExtent = 8.9f; // 7 points per unit at the default resolution, and two ghosts: 64
constexpr float kDt = 0.016667f;
constexpr float kWaveSpeed = 5.0f;
constexpr float kDamping = 0.975f;

// The world object, the geometry it shows and the modifier that works on it; BuildOurs fills all
// three and DestroyOurs takes them down.
struct Ours
{
    OBJ_GameObject* object;
    DISP_Geometry* geometry;
    MDF_Modifier* modifier;
};

// Builds a flat grid of 5 x 5 control points, whose 16 cells are the patches. The modifier is
// applied once here, so that its first run falls outside the timed frames.
Ours BuildOurs()
{
    Ours s{};
    s.object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    s.object->secondFlags |= OBJ_SF_FILED;
    s.geometry = DISP_Geometry_Create((kSide + 1) * (kSide + 1), 0, 0, 0);
    for (int r = 0, k = 0; r <= kSide; ++r)
    {
        for (int c = 0; c <= kSide; ++c, ++k)
        {
            s.geometry->positions[k] = {kExtent * static_cast<float>(c), kExtent * static_cast<float>(r), 0.0f};
        }
    }
    s.object->base->visual->graphicObject = &s.geometry->header;
    s.modifier = MDF_CreateModifier(s.object, MDF_TYPE_WATER, nullptr);
    s.object->extended->modifiers = s.modifier;
    auto* water = static_cast<MDF_WaterData*>(s.modifier->data);
    water->nearDistance = 0.0f;
    water->farDistance = 0.0f;
    s.modifier->type->apply(s.modifier, &s.geometry->header);
    return s;
}

void DestroyOurs(Ours& s)
{
    // The visual lets go of the geometry before the object is removed, because the geometry is
    // freed by hand afterwards, its contents first.
    s.object->base->visual->graphicObject = nullptr;
    OBJ_GameObject_Remove(s.object, 0);
    DISP_Geometry_FreeContents(s.geometry);
    DISP_FreeGraphicObject(&s.geometry->header);
}

// The impact of patch (r, c) in frame f, in world space (the object is at the origin, unscaled).
MATH_Vector ImpactPoint(int r, int c, int f)
{
    // The remainder runs from 0 to 10, so u runs from 0.2 to 0.8 and the impact stays well inside
    // its patch. As 7 and 11 share no factor, a patch meets eleven places in eleven frames. Patch
    // (1, 2) in frame 0 has remainder 5, u = 0.5 and the point (22.25, 13.35).
    const float u = 0.2f + 0.6f * static_cast<float>((f * 7 + r * 3 + c) % 11) / 10.0f;
    return {(static_cast<float>(c) + u) * kExtent, (static_cast<float>(r) + 1.0f - u) * kExtent, 0.0f};
}

float ImpactStrength(int f)
{
    return f % 2 ? 0.3f : -0.3f;
}

void StepOurs(Ours& s, int frame)
{
    MATH_Vector points[kSide * kSide];
    float strengths[kSide * kSide];
    for (int r = 0; r < kSide; ++r)
    {
        for (int c = 0; c < kSide; ++c)
        {
            points[r * kSide + c] = ImpactPoint(r, c, frame);
            strengths[r * kSide + c] = ImpactStrength(frame);
        }
    }
    MDF_Water_Disturb(nullptr, points, strengths, kSide * kSide, 0, nullptr, nullptr);
    MDF_Water_BeginFrame();
    s.modifier->type->apply(s.modifier, &s.geometry->header);
}

// The baseline: the same fields as plain arrays, every patch awake.
struct Flat
{
    // Velocities and heights, one array per patch at r * kSide + c, each stored row by row; s
    // holds the stencil sums and is shared, since StepFlat refills its interior for each patch.
    std::vector<float> v[kSide * kSide];
    std::vector<float> h[kSide * kSide];
    std::vector<float> s;
};

Flat BuildFlat()
{
    Flat f;
    for (int i = 0; i < kSide * kSide; ++i)
    {
        f.v[i].assign(kPoints * kPoints, 0.0f);
        f.h[i].assign(kPoints * kPoints, 0.0f);
    }
    f.s.assign(kPoints * kPoints, 0.0f);
    return f;
}

// One frame in four sweeps: patch interiors move, shared edges are made equal, the outer border is
// zeroed and the ghosts are refilled. Rows and columns 0 and 63 are ghosts; 1 and 62 are the edges
// that neighbours hold twice.
void StepFlat(Flat& f, int frame)
{
    constexpr int W = kPoints;
    constexpr int H = kPoints;
    const float k = kDt * kWaveSpeed;
    for (int r = 0; r < kSide; ++r)
    {
        for (int c = 0; c < kSide; ++c)
        {
            float* h = f.h[r * kSide + c].data();
            float* v = f.v[r * kSide + c].data();
            float* s = f.s.data();
            // The sums go to s before any height of the patch changes, so that each point sees its
            // neighbours as they were before this step.
            for (int y = 1; y < H - 1; ++y)
            {
                for (int x = 1; x < W - 1; ++x)
                {
                    const float* up = h + (y - 1) * W + x;
                    const float* at = h + y * W + x;
                    const float* down = h + (y + 1) * W + x;
                    s[y * W + x] =
                        up[-1] + up[0] + up[1] + at[-1] + at[1] + down[-1] + down[0] + down[1] - 8.0f * at[0];
                }
            }
            const MATH_Vector p = ImpactPoint(r, c, frame);
            // The place within the patch, 0 to 1, is scaled to the 61 cells between points 1 and
            // 62. With u = 0.5 that is 30.5, cut to 30, plus 1: columns 31 and 32 take the push.
            const int ix = static_cast<int>((p.x / kExtent - static_cast<float>(c)) * (W - 3)) + 1;
            const int iy = static_cast<int>((p.y / kExtent - static_cast<float>(r)) * (H - 3)) + 1;
            const float a = std::clamp(ImpactStrength(frame), -1.0f, 1.0f) * 0.8f;
            s[iy * W + ix] += a;
            s[iy * W + ix + 1] += a;
            s[(iy + 1) * W + ix] += a;
            s[(iy + 1) * W + ix + 1] += a;
            for (int y = 1; y < H - 1; ++y)
            {
                for (int x = 1; x < W - 1; ++x)
                {
                    const int i = y * W + x;
                    // The velocity is updated first and the height moves with the new value;
                    // damping comes last and so acts from the next frame on.
                    v[i] += k * s[i];
                    h[i] += k * v[i];
                    v[i] *= kDamping;
                }
            }
        }
    }
    // Row 1 of a patch and row 62 of the patch at r - 1 are the same points, yet each patch moved
    // its own copy. Going from the last row and the first column leaves the four copies of an
    // inner corner with one value, that of the patch with the higher r and lower c.
    for (int r = kSide - 1; r >= 0; --r)
    {
        for (int c = 0; c < kSide; ++c)
        {
            float* p = f.h[r * kSide + c].data();
            if (r > 0)
            {
                float* u = f.h[(r - 1) * kSide + c].data();
                std::copy(p + W + 1, p + 2 * W - 1, u + (H - 2) * W + 1);
            }
            if (c + 1 < kSide)
            {
                float* q = f.h[r * kSide + c + 1].data();
                for (int y = 1; y < H - 1; ++y)
                {
                    q[y * W + 1] = p[y * W + W - 2];
                }
            }
        }
    }
    // Ghosts on the outer border have no neighbour to copy from and are held at 0.
    for (int i = 0; i < kSide; ++i)
    {
        std::fill_n(f.h[i].data(), W, 0.0f);
        std::fill_n(f.h[(kSide - 1) * kSide + i].data() + (H - 1) * W, W, 0.0f);
        float* left = f.h[i * kSide].data();
        float* right = f.h[i * kSide + kSide - 1].data();
        for (int y = 0; y < H; ++y)
        {
            left[y * W] = 0.0f;
            right[y * W + W - 1] = 0.0f;
        }
    }
    // The ghosts skip the doubled edge: row 0 takes row 61 of the patch at r - 1, and that patch's
    // row 63 takes row 2 of this one. Columns do the same.
    for (int r = kSide - 1; r >= 0; --r)
    {
        for (int c = 0; c < kSide; ++c)
        {
            float* p = f.h[r * kSide + c].data();
            if (r > 0)
            {
                float* u = f.h[(r - 1) * kSide + c].data();
                for (int x = 0; x < W; ++x)
                {
                    const float t = p[2 * W + x];
                    p[x] = u[(H - 3) * W + x];
                    u[(H - 1) * W + x] = t;
                }
            }
            if (c + 1 < kSide)
            {
                float* q = f.h[r * kSide + c + 1].data();
                for (int y = 0; y < H; ++y)
                {
                    p[y * W + W - 1] = q[y * W + 2];
                    q[y * W] = p[y * W + W - 3];
                }
            }
        }
    }
}
} // namespace

static void BM_WaterVsFlat(benchmark::State& state)
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    // 16667 is kDt times a million: both sides need the same time step to be comparable.
    TIM_Clock.frameDelta = 16667;
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state)
    {
        state.PauseTiming();
        Ours ours = BuildOurs();
        Flat flat = BuildFlat();
        state.ResumeTiming();
        // The two sides are timed by hand because the benchmark's own clock covers their sum,
        // while the ratio needs them apart.
        const auto t0 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            StepOurs(ours, frame);
        }
        const auto t1 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            StepFlat(flat, frame);
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(flat.h[5].data());
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        state.PauseTiming();
        const auto* water = static_cast<MDF_WaterData*>(ours.modifier->data);
        // Below 16, the modifier had less to do than the baseline at the end of the run. The null
        // test comes first, as an entry may have no patch.
        int awake = 0;
        for (int i = 0; i < water->rows * water->columns; ++i)
        {
            awake +=
                water->patches[i] && water->patches[i]->W == kPoints && !(water->patches[i]->flags & MDF_WP_ASLEEP);
        }
        state.counters["awake_patches"] = awake;
        DestroyOurs(ours);
        state.ResumeTiming();
    }
    // Times are summed over the iterations: 800 ms for the baseline and 1000 ms for ours give 0.8.
    // The divisor falls back to 1 to avoid dividing by zero.
    state.counters["speed_vs_flat"] =
        static_cast<double>(theirsTime.count()) / static_cast<double>(oursTime.count() > 0 ? oursTime.count() : 1);
}
BENCHMARK(BM_WaterVsFlat)->Unit(benchmark::kMillisecond);
