// A sprite field of 1,000 cards (a 25 x 40 grid) with every noise moving and the shared look, built every
// frame, against a plain loop over flat arrays that makes the same noise calls and writes the same four
// vertices and colours per card, 600 frames each. "speed_vs_plain" is the baseline's time over ours; the
// target is at least 0.8 (ours at most 1.25 times the baseline).
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/noise.h"
#include "engine/modifiers/spritefield.h"
#include "engine/world/gameobject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kRows = 25;
constexpr int kColumns = 40;
// At kDt per frame this is 10 seconds of motion.
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
// Each moving noise has its counterpart in StepPlain, where the noise coordinates are multiplied
// by time. Dropping a flag here without changing StepPlain would compare different work.
constexpr std::uint32_t kFlags = MDF_SF_WIDTH_MOVES | MDF_SF_SIZE_MOVES | MDF_SF_BASE_SWAY_MOVES |
                                 MDF_SF_TIP_SWAY_MOVES | MDF_SF_OPACITY_MOVES | MDF_SF_SHARED_LOOK;
// In the order of the MDF_SFP_ indices, by which StepPlain reads it; the field gets a copy, so
// both sides share one set of values.
constexpr float kParams[MDF_SFP_COUNT] = {1.0f, 0.3f, 2.0f, 0.1f, 0.02f, 3.0f, 0.05f,
                                          1.5f, 0.1f, 1.1f, 1.0f, 0.2f,  0.7f};
// Points 0 to 2 span the patch the cards stand on, points 4 to 6 the same patch one unit higher
// for their tips. The plain loop does not read point 3.
const MATH_Vector kPoints[7] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 0, 1}, {10, 0, 1}, {0, 10, 1}};

struct Ours
{
    OBJ_GameObject* object;
    DISP_Geometry* geometry;
    MDF_Modifier* modifier;
};

// Fills the modifier's data directly instead of loading a block. The geometry is made for exactly
// the seven positions copied into it.
Ours BuildOurs()
{
    Ours s{};
    s.object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    s.object->matrices[0] = MATH_IdentityMatrix;
    s.geometry = DISP_Geometry_Create(7, 0, 0, 0);
    std::copy(kPoints, kPoints + 7, s.geometry->positions);
    s.modifier = MDF_CreateModifier(s.object, MDF_TYPE_SPRITE_FIELD, nullptr);
    s.object->extended->modifiers = s.modifier;
    auto* data = static_cast<MDF_SpriteFieldData*>(s.modifier->data);
    data->countA = kRows;
    data->countB = kColumns;
    data->flags = kFlags;
    std::copy(kParams, kParams + MDF_SFP_COUNT, data->params);
    return s;
}

void DestroyOurs(Ours& s)
{
    // Runs first, while the object, modifier and geometry that a pending draw may refer to still
    // exist.
    MDF_SpriteField_DrawAll();
    OBJ_GameObject_Remove(s.object, 0);
    DISP_Geometry_FreeContents(s.geometry);
    DISP_FreeGraphicObject(&s.geometry->header);
}

// The plain loop: the elements' noise (base and tip sway, size), then the cards' (opacity, width), with the
// camera-facing sides, into flat arrays.
struct Plain
{
    std::vector<MATH_Vector> base, direction, vertices;
    std::vector<float> size;
    std::vector<std::uint32_t> colours;
};

// Starts at point o and goes u along the edge to o + 1 and v along the edge to o + 2. Lerp3(0,
// 0.5, 0.25) gives (5, 2.5, 0) and Lerp3(4, 0.5, 0.25) gives (5, 2.5, 1). Sway may push u or v
// outside 0..1, which simply extrapolates.
MATH_Vector Lerp3(int o, float u, float v)
{
    const MATH_Vector* g = kPoints;
    return {g[o].x + (g[o + 1].x - g[o].x) * u + (g[o + 2].x - g[o].x) * v,
            g[o].y + (g[o + 1].y - g[o].y) * u + (g[o + 2].y - g[o].y) * v,
            g[o].z + (g[o + 1].z - g[o].z) * u + (g[o + 2].z - g[o].z) * v};
}

// The cross product is perpendicular both to the line to the eye and to the card's direction, so a
// card widened along it turns its face to the eye while keeping its lean.
MATH_Vector Side(const MATH_Vector& eye, const MATH_Vector& p, const MATH_Vector& d)
{
    MATH_Vector towards;
    MATH_Vec3Sub(&towards, &eye, &p);
    MATH_Vector side;
    MATH_Vec3Cross(&side, &towards, &d);
    MATH_Vec3Normalize(&side);
    return side;
}

// Runs in two passes: the first fills size, base and direction for every element, the second turns
// them into vertices and colours. Both use the same index, row * 40 + column.
void StepPlain(Plain& p, float t)
{
    const float* q = kParams;
    int n = 0;
    for (int r = 0; r < kRows; ++r)
    {
        for (int c = 0; c < kColumns; ++c, ++n)
        {
            // Adding one on both sides keeps the cards off the patch's edges: rows run from 1/26
            // to 25/26.
            float u = static_cast<float>(r + 1) / static_cast<float>(kRows + 1);
            float v = static_cast<float>(c + 1) / static_cast<float>(kColumns + 1);
            // Copied before the base sway changes u and v, so that the tip sways from the resting
            // place and not from the swayed base.
            float ut = u;
            float vt = v;
            float x = q[MDF_SFP_BASE_SWAY_FREQUENCY] * u * t;
            float y = q[MDF_SFP_BASE_SWAY_FREQUENCY] * v * t;
            u += q[MDF_SFP_BASE_SWAY] * MDF_GradientNoise2D(x, y);
            // Sampling at (x, x) gives v a noise value of its own; reusing (x, y) would move u and
            // v in step.
            v += q[MDF_SFP_BASE_SWAY] * MDF_GradientNoise2D(x, x);
            x = q[MDF_SFP_TIP_SWAY_FREQUENCY] * ut * t;
            y = q[MDF_SFP_TIP_SWAY_FREQUENCY] * vt * t;
            ut += q[MDF_SFP_TIP_SWAY] * MDF_GradientNoise2D(x, y);
            vt += q[MDF_SFP_TIP_SWAY] * MDF_GradientNoise2D(x, x);
            // Uses u and v after the base sway, unlike the two sway lookups, so these lines cannot
            // be reordered freely.
            const float z = MDF_GradientNoise2D(q[MDF_SFP_SIZE_FREQUENCY] * u * t, q[MDF_SFP_SIZE_FREQUENCY] * v * t);
            // A negative size would turn the card over through its base, so it stops at zero.
            p.size[n] = std::max(0.0f, q[MDF_SFP_SIZE] + q[MDF_SFP_SIZE_NOISE] * z);
            p.base[n] = Lerp3(0, u, v);
            const MATH_Vector tip = Lerp3(4, ut, vt);
            // Left unnormalized: size multiplies the whole distance from base to tip.
            MATH_Vec3Sub(&p.direction[n], &tip, &p.base[n]);
        }
    }
    const MATH_Vector eye{5.0f, -20.0f, 5.0f};
    for (int k = 0; k < n; ++k)
    {
        const MATH_Vector& b = p.base[k];
        const MATH_Vector& d = p.direction[k];
        const float fo = q[MDF_SFP_OPACITY_FREQUENCY] * t;
        float m = q[MDF_SFP_OPACITY] + q[MDF_SFP_OPACITY_NOISE] * MDF_GradientNoise2D(fo * b.x, fo * b.y);
        // Keeps the alpha computed below within 0..255, so that the shift cannot spill out of its
        // byte.
        m = std::clamp(m, 0.0f, 1.0f);
        const float fw = q[MDF_SFP_WIDTH_FREQUENCY] * t;
        const float h = q[MDF_SFP_WIDTH] + q[MDF_SFP_WIDTH_NOISE] * MDF_GradientNoise2D(fw * b.x, fw * b.y);
        const MATH_Vector w = Side(eye, b, d);
        const MATH_Vector tip{b.x + d.x * p.size[k], b.y + d.y * p.size[k], b.z + d.z * p.size[k]};
        // The line to the eye differs between base and tip, so the tip needs a side of its own.
        const MATH_Vector wt = Side(eye, tip, d);
        // Four vertices per card: base minus, base plus, tip minus, tip plus. h goes to each side,
        // so the card is 2h wide.
        MATH_Vector* out = &p.vertices[4 * k];
        out[0] = {b.x - w.x * h, b.y - w.y * h, b.z - w.z * h};
        out[1] = {b.x + w.x * h, b.y + w.y * h, b.z + w.z * h};
        out[2] = {tip.x - wt.x * h, tip.y - wt.y * h, tip.z - wt.z * h};
        out[3] = {tip.x + wt.x * h, tip.y + wt.y * h, tip.z + wt.z * h};
        const auto alpha = static_cast<std::uint32_t>(255.0f * m);
        std::uint32_t* c = &p.colours[4 * k];
        // One colour for all four corners: m = 0.5 gives alpha 127 and the word 0x7F7F7F7F.
        c[0] = c[1] = c[2] = c[3] = alpha << 24 | 0x7F7F7F;
    }
}

void BM_SpriteFieldVsPlain(benchmark::State& state)
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    auto context = std::make_unique<DISP_DisplayContext>();
    auto work = std::make_unique<DISP_FrameWorkArea>();
    context->work = work.get();
    DISP_MatrixStack_Init(&context->stack);
    MATH_Matrix view = MATH_IdentityMatrix;
    view.m[3][1] = 20.0f;
    DISP_MatrixStack_Reset(&context->stack, &view);
    DISP_CurrentContext = context.get();
    // A fixed frame time makes the field's motion independent of how fast the benchmark runs.
    TIM_Clock.frameTime = kDt;
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state)
    {
        state.PauseTiming();
        Ours ours = BuildOurs();
        const std::size_t n = kRows * kColumns;
        // Sized in full here because StepPlain writes by index; this also keeps allocation out of
        // the timed part.
        Plain plain{std::vector<MATH_Vector>(n), std::vector<MATH_Vector>(n), std::vector<MATH_Vector>(4 * n),
                    std::vector<float>(n), std::vector<std::uint32_t>(4 * n)};
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            ++context->frameCounter;
            // The field is driven through unapply and then DrawAll, so both calls count towards
            // its time.
            ours.modifier->type->unapply(ours.modifier, &ours.geometry->header);
            MDF_SpriteField_DrawAll();
        }
        const auto t1 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // Time starts one frame in, since at zero every noise coordinate would be zero.
            StepPlain(plain, kDt * static_cast<float>(frame + 1));
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(plain.vertices.data());
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        state.PauseTiming();
        // Read before DestroyOurs takes the object away.
        state.counters["cards"] = static_cast<MDF_SpriteFieldData*>(ours.modifier->data)->elementCount;
        DestroyOurs(ours);
        state.ResumeTiming();
    }
    // The global pointer is cleared because the context it points to is freed on return.
    DISP_CurrentContext = nullptr;
    // Times are summed over all iterations, and a zero total is replaced by 1 to avoid dividing by
    // it. 40 ms for ours against 36 ms for the plain loop gives 0.9.
    state.counters["speed_vs_plain"] =
        static_cast<double>(theirsTime.count()) / static_cast<double>(oursTime.count() > 0 ? oursTime.count() : 1);
}
BENCHMARK(BM_SpriteFieldVsPlain)->Unit(benchmark::kMillisecond);
} // namespace
