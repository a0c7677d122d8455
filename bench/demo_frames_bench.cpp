// The demo world's frame rate under both backends, as a person running the game gets it: the game through
// its launcher in a folder of the demo data at 800 x 600, first headless and then on the gl backend
// offscreen (EGL), each run closing the start menus by scripted input and then timed over a fixed number of
// frames of the world. The frames are counted by captures: the run saves the first and the last timed
// frame, and the time between the two files' appearance is the time of the frames between them (the
// scripted input waits for the captures of the frames it acts in, so both runs see the same frames).
// "headless_fps" and "gl_fps" are the two rates, "gl_over_headless" the second over the first. Both runs
// share the machine with whatever else runs on it; the ratio is the figure to read.
#include "tests/pc/main/game_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>

namespace
{
// The world from frame 200 (the menus closed about frame 175) for 300 frames (5 s of game time).
constexpr unsigned kFirstTimed = 200;
constexpr unsigned kTimedFrames = 300;

// The frames the input acts in: as in the captured-frame tests, a name typed into the profile page, RETURN
// to create it, RETURN for "New game", RETURN for "Normal", each after the page before has faded in.
constexpr unsigned kTypeAt = 5;
const unsigned kReturnAt[] = {36, 102, 168};

std::string Shot(const std::filesystem::path& shots, unsigned frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame%04u.png", frame);
    return (shots / name).string();
}

// Seconds for the timed frames of a run on the backend; negative when the run did not get there.
double TimedRun(const char* backend)
{
    GameFolder game;
    game.Write("Hardware.INI",
               std::regex_replace(game.Read("Hardware.INI"), std::regex("Resolutions=[^\r\n]*"),
                                  "Resolutions=800,600,32"));
    const std::filesystem::path shots = game.Path() / "shots";
    std::filesystem::create_directories(shots);
    std::string input = "wait " + Shot(shots, kTypeAt) + "; type Ann; ";
    std::string frames = std::to_string(kTypeAt);
    for (const unsigned at : kReturnAt)
    {
        input += "wait " + Shot(shots, at) + "; key down RETURN; wait " + Shot(shots, at + 3) +
                 "; key up RETURN; ";
        frames += "," + std::to_string(at) + "," + std::to_string(at + 3);
    }
    frames += "," + std::to_string(kFirstTimed) + "," + std::to_string(kFirstTimed + kTimedFrames);
    RunningProgram launcher(game.Path(),
                            game.Launch(true, {},
                                        {{"TVM_BACKEND", backend},
                                         {"TVM_AUDIO", "null"},
                                         {"DISPLAY", ""},
                                         {"WAYLAND_DISPLAY", ""},
                                         {"SDL_VIDEODRIVER", "offscreen"},
                                         {"TVM_FIXED_FRAME", "1"},
                                         {"TVM_INPUT", input},
                                         {"TVM_CAPTURE_FRAMES", frames + ":" + shots.string()}}));
    using Clock = std::chrono::steady_clock;
    const std::filesystem::path first = Shot(shots, kFirstTimed);
    const std::filesystem::path last = Shot(shots, kFirstTimed + kTimedFrames);
    Clock::time_point start{};
    double seconds = -1.0;
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
    while (launcher.Running() && Clock::now() < deadline)
    {
        if (start == Clock::time_point{} && std::filesystem::exists(first))
        {
            start = Clock::now();
        }
        if (start != Clock::time_point{} && std::filesystem::exists(last))
        {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    launcher.Signal(SIGTERM);
    launcher.Finish();
    return seconds;
}

void BM_DemoWorldFrames(benchmark::State& state)
{
    for (auto _ : state)
    {
        const double headless = TimedRun("headless");
        const double gl = TimedRun("gl");
        if (headless <= 0.0 || gl <= 0.0)
        {
            state.SkipWithError("a run ended before its last timed frame (no EGL here?)");
            return;
        }
        state.SetIterationTime(gl);
        state.counters["headless_fps"] = kTimedFrames / headless;
        state.counters["gl_fps"] = kTimedFrames / gl;
        state.counters["gl_over_headless"] = headless / gl;
    }
}
BENCHMARK(BM_DemoWorldFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
