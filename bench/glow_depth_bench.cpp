// The cost of answering the glows' scene-depth requests: frames at the game's default size (800 x 600) on
// the renderer, each a depth clear, a scene of 200 element draws of 50 faces, then the visibility samples of
// 16 layered glows (nine each, through the effects' sample and the driver's request), then the flip. The
// depth answer reads the depth surface once per frame; the baseline answers every request "visible"
// without a read. The glows' own sprites are left out: they cost the same in both and would only narrow
// the gap. "frames_vs_no_read" is the answered frames' throughput over the baseline's.
// Run with TVM_BACKEND=gl for the depth read (offscreen through EGL); headless has no depth to read.
#include "bench/renderer_scene.h"
#include "engine/display/driverinterface.h"
#include "engine/gfx/screensample.h"
#include "pc/render/pcdriverslots.h"
#include "pc/render/pcscenedepth.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <vector>

namespace
{
constexpr int kWidth = 800, kHeight = 600;
constexpr int kDraws = 200;
constexpr std::uint32_t kFaces = 50;
constexpr int kGlows = 16, kSamples = 9;

struct Scene : BenchElementScene
{
    Scene() : BenchElementScene(kFaces, kWidth, kHeight)
    {
        context->screenWidth = kWidth;
        context->screenHeight = kHeight;
        context->camera.originX = 0;
        context->camera.originY = 0;
        context->camera.viewWidth = kWidth;
        context->camera.viewHeight = kHeight;
        // The glows' nine samples each: a 3 x 3 pattern about 16 points spread over the view.
        for (int g = 0; g < kGlows; ++g)
        {
            const float cx = kWidth * (0.1f + 0.8f * static_cast<float>(g % 4) / 3);
            const float cy = kHeight * (0.1f + 0.8f * static_cast<float>(g / 4) / 3);
            for (int s = 0; s < kSamples; ++s)
            {
                samples.push_back(
                    {cx + 4.0f * static_cast<float>(s % 3 - 1), cy + 4.0f * static_cast<float>(s / 3 - 1), 5.0f});
            }
        }
        answer = context->driver.l_Request;
    }
    std::vector<MATH_Vector> samples;
    std::intptr_t (*answer)(std::uint32_t, std::intptr_t);
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

std::intptr_t AnswerVisible(std::uint32_t id, std::intptr_t parameter)
{
    if (id != DISP_REQUEST_SCENE_DEPTH)
    {
        return TheScene().answer(id, parameter);
    }
    reinterpret_cast<DISP_DepthQuery*>(parameter)->depth = FLT_MAX;
    return 1;
}

int Frame(Scene& scene)
{
    PCBeginFrame();
    scene.context->driver.v_Clear(3, 0xFF000000);
    for (int i = 0; i < kDraws; ++i)
    {
        scene.context->driver.v_SetRenderMode(-1, 0x0, 0xFF000000);
        scene.Draw();
    }
    const GFX_SampleBounds bounds = GFX_GetSampleBounds();
    int visible = 0;
    for (const MATH_Vector& s : scene.samples)
    {
        visible += GFX_SampleVisible(bounds, s.x, s.y, s.z);
    }
    scene.context->driver.v_Flip();
    return visible;
}

// Frames per second of one arm, measured over a fixed number of frames.
double FramesPerSecond(Scene& scene, bool read, int frames)
{
    scene.context->driver.l_Request = read ? scene.answer : AnswerVisible;
    const auto start = std::chrono::steady_clock::now();
    int visible = 0;
    for (int f = 0; f < frames; ++f)
    {
        visible += Frame(scene);
    }
    benchmark::DoNotOptimize(visible);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    scene.context->driver.l_Request = scene.answer;
    return frames / took.count();
}
} // namespace

static void BM_FramesWithDepthAnswer(benchmark::State& state)
{
    Scene& scene = TheScene();
    scene.context->driver.l_Request = scene.answer;
    const unsigned readsBefore = PCSceneDepthReads();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Frame(scene));
    }
    state.counters["reads_per_frame"] =
        static_cast<double>(PCSceneDepthReads() - readsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FramesWithDepthAnswer)->Unit(benchmark::kMillisecond);

static void BM_FramesAnsweredVisible(benchmark::State& state)
{
    Scene& scene = TheScene();
    scene.context->driver.l_Request = AnswerVisible;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Frame(scene));
    }
    scene.context->driver.l_Request = scene.answer;
}
BENCHMARK(BM_FramesAnsweredVisible)->Unit(benchmark::kMillisecond);

// Both arms interleaved in rounds, so that a loaded machine slows them alike.
static void BM_FramesVsNoRead(benchmark::State& state)
{
    Scene& scene = TheScene();
    double answered = 0, baseline = 0;
    for (auto _ : state)
    {
        answered += FramesPerSecond(scene, true, 20);
        baseline += FramesPerSecond(scene, false, 20);
    }
    state.counters["frames_vs_no_read"] = answered / baseline;
}
BENCHMARK(BM_FramesVsNoRead)->Unit(benchmark::kMillisecond)->Iterations(10);
