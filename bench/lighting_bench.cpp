// Processor lighting of 15000 vertices by two point lights and one spot light, then the colour finish
// (ambient added, geometry colours multiplied in), against a plain loop computing the same per-vertex
// formulas with std::sqrt, divisions and per-channel float scaling. "speed_vs_plain" is the plain loop's
// time over ours.
#include "engine/base/fasttables.h"
#include "engine/display/colour.h"
#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/light.h"
#include "engine/display/lightapply.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kVertices = DISP_WORK_VERTICES;
constexpr std::uint32_t kAmbient = 0x00202020;
using Clock = std::chrono::steady_clock;

// Positions and normals run in parallel: index i of both is one vertex, and also the index of its
// colour in the buffers.
struct Scene
{
    std::vector<MATH_Vector> positions;
    std::vector<MATH_Vector> normals;
    DISP_ObjectSpaceLight lights[3];
};

// The fixed seed gives the same scene in each run. Light 0 sits at (3, 0, 0) with a far radius of
// 6, while box corners lie up to 9 away, so both the lit path and the out-of-range path are taken.
Scene MakeScene()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> box(-4.0f, 4.0f);
    Scene s;
    for (int i = 0; i < kVertices; ++i)
    {
        s.positions.push_back({box(rng), box(rng), box(rng)});
        MATH_Vector n{box(rng), box(rng), box(rng) + 0.01f};
        // The lighting formulas take the dot product with the normal as a cosine, so normals must
        // have unit length.
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        s.normals.push_back({n.x / length, n.y / length, n.z / length});
    }
    s.lights[0] = {{3, 0, 0}, {0, 0, 1}, 0x00C08040, DISP_LIGHT_POINT, 2.0f, 6.0f, 0, 0};
    s.lights[1] = {{-2, 2, 1}, {0, 0, 1}, 0x004080C0, DISP_LIGHT_POINT, 1.0f, 5.0f, 0, 0};
    // The cone is given by the sines of its inner and outer half angles, 0.3 and 0.6 radians,
    // since PlainSpot compares sines. The direction has to be a unit vector for its cosine to be
    // right.
    s.lights[2] = {{0, 0, 6}, {0, 0, -1}, 0x00FFFFFF, DISP_LIGHT_SPOT, 2.0f, 9.0f, std::sin(0.3f), std::sin(0.6f)};
    return s;
}

// The same formulas, written plainly.
std::uint32_t Scale(std::uint32_t c, float t)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The fraction is cut off, not rounded: 0xC0 at t = 0.3 is 57.6 and gives 57. A t well
        // above 1 would spill into the next channel, and a negative one cannot be converted to
        // unsigned, which is why callers test t > 0 first.
        out |= static_cast<std::uint32_t>(static_cast<float>(c >> shift & 0xFF) * t) << shift;
    }
    return out;
}

std::uint32_t AddSat(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The sum of two channels is at most 510 and is limited before the shift, so nothing
        // carries into the neighbour: 0xC0 + 0x80 gives 0xFF.
        out |= std::min<std::uint32_t>(255, (a >> shift & 0xFF) + (b >> shift & 0xFF)) << shift;
    }
    return out;
}

// Brightness falls linearly with distance between the radii: for near 2 and far 6, a vertex at
// distance 3 gets (6 - 3) / 4 = 0.75. That is then scaled by the cosine between the normal and the
// way to the light.
void PlainPoint(const DISP_ObjectSpaceLight& l, const Scene& s, std::uint32_t* colours)
{
    for (int i = 0; i < kVertices; ++i)
    {
        const MATH_Vector& p = s.positions[i];
        const MATH_Vector v{p.x - l.position.x, p.y - l.position.y, p.z - l.position.z};
        const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (d >= l.farRadius)
        {
            continue;
        }
        float t = d <= l.nearRadius ? 1.0f : (l.farRadius - d) / (l.farRadius - l.nearRadius);
        const MATH_Vector& n = s.normals[i];
        // v points from the light to the vertex, hence the minus sign. A vertex exactly at the
        // light has no direction and counts as fully facing, which also avoids dividing by zero.
        t *= d > 0.0f ? -(v.x * n.x + v.y * n.y + v.z * n.z) / d : 1.0f;
        if (t > 0.0f)
        {
            colours[i] = AddSat(colours[i], Scale(l.colour, t));
        }
    }
}

// Unlike PlainPoint, the falloff is linear in squared distance: with near 2 and far 9, distance 5
// gives 1 - (25 - 4) / (81 - 4), about 0.73.
void PlainSpot(const DISP_ObjectSpaceLight& l, const Scene& s, std::uint32_t* colours)
{
    for (int i = 0; i < kVertices; ++i)
    {
        const MATH_Vector& p = s.positions[i];
        const MATH_Vector v{p.x - l.position.x, p.y - l.position.y, p.z - l.position.z};
        const float along = v.x * l.direction.x + v.y * l.direction.y + v.z * l.direction.z;
        const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
        // Vertices behind the light must go here, because the sine used below is the same for an
        // angle and its supplement. A positive `along` also means the distance is not zero, so the
        // divisions by d hold.
        if (along <= 0.0f || squared > l.farRadius * l.farRadius)
        {
            continue;
        }
        const float nearSq = l.nearRadius * l.nearRadius;
        float t = squared <= nearSq ? 1.0f : 1.0f - (squared - nearSq) / (l.farRadius * l.farRadius - nearSq);
        const float d = std::sqrt(squared);
        const MATH_Vector& n = s.normals[i];
        t *= -(v.x * n.x + v.y * n.y + v.z * n.z) / d;
        const float cosine = along / d;
        // Rounding can bring the cosine slightly above 1; the max keeps the root's argument from
        // going negative.
        const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
        if (sine > l.sinOuter)
        {
            continue;
        }
        if (sine > l.sinInner)
        {
            // Fades from 1 at the inner edge to 0 at the outer: with sines of about 0.296 and
            // 0.565, a vertex at 0.43 keeps about half. The divisor is positive, as sinInner <
            // sine <= sinOuter here.
            t *= (l.sinOuter - sine) / (l.sinOuter - l.sinInner);
        }
        if (t > 0.0f)
        {
            colours[i] = AddSat(colours[i], Scale(l.colour, t));
        }
    }
}

void PlainFinish(std::uint32_t* colours, const std::uint32_t* own)
{
    for (int i = 0; i < kVertices; ++i)
    {
        // The ambient's top byte is forced to 255, so that channel saturates whatever the lights
        // added.
        const std::uint32_t c = AddSat(colours[i], kAmbient | 0xFF000000);
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            // Dividing by 256 and not 255 loses a little: 255 * 0xC0 >> 8 is 191, and white times
            // white is 254.
            out |= ((c >> shift & 0xFF) * (own[i] >> shift & 0xFF) >> 8) << shift;
        }
        colours[i] = out;
    }
}
} // namespace

static void BM_ProcessorLightingVsPlainLoop(benchmark::State& state)
{
    MATH_Init();
    DISP_InitColourTables();
    const Scene scene = MakeScene();
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    DISP_CurrentContext = context;
    DISP_Geometry* geometry = DISP_Geometry_Create(kVertices, 0, 0, kVertices);
    // Vertex colours are used from element 1 on; PlainFinish gets the same offset, so both sides
    // multiply by the same values.
    std::fill_n(geometry->colours + 1, kVertices, 0xC0C0C0C0);
    context->currentGraphicObject = &geometry->header;
    context->currentRenderFlags = 0x100;
    context->baseRenderFlags = 0;
    context->lightMode = kAmbient;
    // The lights must write into the context's own buffer: DISP_FinishVertexColours receives just
    // a count and no colour pointer.
    std::uint32_t* ours = context->work->currentColours;
    std::vector<std::uint32_t> plain(kVertices);
    Clock::duration oursTime{};
    Clock::duration plainTime{};
    for (auto _ : state)
    {
        // Lights add to what is there, so both buffers start at zero in each iteration, outside
        // the timed part.
        std::fill_n(ours, kVertices, 0u);
        std::fill(plain.begin(), plain.end(), 0u);
        const auto t0 = Clock::now();
        DISP_Light_Point(&scene.lights[0], ours, scene.normals.data(), scene.positions.data(), kVertices);
        DISP_Light_Point(&scene.lights[1], ours, scene.normals.data(), scene.positions.data(), kVertices);
        DISP_Light_Spot(&scene.lights[2], ours, scene.normals.data(), scene.positions.data(), kVertices);
        DISP_FinishVertexColours(kVertices);
        const auto t1 = Clock::now();
        PlainPoint(scene.lights[0], scene, plain.data());
        PlainPoint(scene.lights[1], scene, plain.data());
        PlainSpot(scene.lights[2], scene, plain.data());
        PlainFinish(plain.data(), geometry->colours + 1);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(ours[kVertices / 2]);
        benchmark::DoNotOptimize(plain[kVertices / 2]);
        oursTime += t1 - t0;
        plainTime += t2 - t1;
    }
    // At least one tick, so the division never has a zero divisor.
    state.counters["speed_vs_plain"] =
        static_cast<double>(plainTime.count()) / static_cast<double>(std::max<Clock::rep>(oursTime.count(), 1));
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
    DISP_DestroyDisplayContext(context);
}
BENCHMARK(BM_ProcessorLightingVsPlainLoop)->Unit(benchmark::kMicrosecond);

// Defines main, which runs the benchmarks registered in all sources linked into the executable, so
// one executable can hold it just once.
BENCHMARK_MAIN();
