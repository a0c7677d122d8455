// The demo world's frame rate under both backends, as a person running the game gets it: the game through
// its launcher in a folder of the demo data at 800 x 600, first headless and then on the gl backend
// offscreen (EGL), each run closing the start menus by scripted input and then timed over a fixed number of
// frames of the world. The frames are counted by captures: the run saves the first and the last timed
// frame, and the time between the two files' appearance is the time of the frames between them (the
// scripted input waits for the captures of the frames it acts in, so both runs see the same frames).
// The two backends run in turn, three pairs of runs, so that a change in the machine's load falls on both alike.
// "headless_fps" and "gl_fps" are the rates over all pairs, "gl_over_headless" the median of the pairs' ratios,
// "headless_cpu_ms" and "gl_cpu_ms" the game's processor time per timed frame (all its threads, the rasteriser's
// included: the figure that the machine's load changes least), "headless_main_ms" and "gl_main_ms" the same for
// the game's main thread alone, and "load" the machine's one-minute load average at the
// end. The ratio is the figure to read. Where DISPLAY names a display, each pair also runs the gl backend in a window
// there
// ("window_fps", "window_over_headless"); the room needs no input to reach its world, which a window (whose
// keys come from the display) could not give; a display that does not answer, or a window run whose window
// does not show at its last timed frame (the backend presenting offscreen instead), stops the benchmark with
// an error rather than report offscreen frames as the window's. Where TVM_BENCH_BASELINE names a folder
// holding another build's TVMGame and TalvanOfMeravo (the build before a change, say), each pair also runs
// that build's gl runs right after this one's: "baseline_gl_fps" (and "baseline_window_fps") and
// "gl_over_baseline" (and "window_over_baseline"), the median of the pairs' ratios of this build's rate to
// the baseline's.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/x_display.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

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

// The processor seconds (user and system) of the launcher's child, the game, or of its main thread alone;
// negative while there is none.
double GameProcessorSeconds(const RunningProgram& launcher, bool mainThread = false)
{
    const std::string process = std::to_string(launcher.Pid());
    std::ifstream children("/proc/" + process + "/task/" + process + "/children");
    long game = 0;
    if (!(children >> game))
    {
        return -1.0;
    }
    const std::string folder = "/proc/" + std::to_string(game);
    std::ifstream stat(mainThread ? folder + "/task/" + std::to_string(game) + "/stat" : folder + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's closing parenthesis start with the third; user and system time are
    // the fourteenth and fifteenth, in clock ticks.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
    {
        return -1.0;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i)
    {
    }
    double user = 0.0;
    double system = 0.0;
    if (!(fields >> user >> system))
    {
        return -1.0;
    }
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

struct Timing
{
    double seconds = -1.0;  // for the timed frames; negative when the run did not get there
    double processor = 0.0; // the game's processor seconds over the same frames
    double main = 0.0;      // those of its main thread
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The display a window run shows on; empty for the offscreen runs. `build`: a folder holding the game and
// its launcher to run instead of this build's.
Timing TimedRun(const char* backend, const std::string& display = "", const std::string& build = "")
{
    GameFolder game;
    game.Write("Hardware.INI", std::regex_replace(game.Read("Hardware.INI"), std::regex("Resolutions=[^\r\n]*"),
                                                  "Resolutions=800,600,32"));
    const std::filesystem::path shots = game.Path() / "shots";
    std::filesystem::create_directories(shots);
    std::string input = "wait " + Shot(shots, kTypeAt) + "; type Ann; ";
    std::string frames = std::to_string(kTypeAt);
    for (const unsigned at : kReturnAt)
    {
        input += "wait " + Shot(shots, at) + "; key down RETURN; wait " + Shot(shots, at + 3) + "; key up RETURN; ";
        frames += "," + std::to_string(at) + "," + std::to_string(at + 3);
    }
    frames += "," + std::to_string(kFirstTimed) + "," + std::to_string(kFirstTimed + kTimedFrames);
    ProgramLaunch launch = game.Launch(true, {},
                                       {{"TVM_BACKEND", backend},
                                        {"TVM_AUDIO", "null"},
                                        {"DISPLAY", display},
                                        {"WAYLAND_DISPLAY", ""},
                                        {"SDL_VIDEODRIVER", display.empty() ? "offscreen" : "x11"},
                                        {"TVM_FIXED_FRAME", "1"},
                                        {"TVM_INPUT", input},
                                        {"TVM_CAPTURE_FRAMES", frames + ":" + shots.string()}});
    if (!build.empty())
    {
        launch.executable = std::filesystem::path(build) / "TalvanOfMeravo";
        launch.companions = {std::filesystem::path(build) / "TVMGame"};
    }
    RunningProgram launcher(game.Path(), launch);
    using Clock = std::chrono::steady_clock;
    const std::filesystem::path first = Shot(shots, kFirstTimed);
    const std::filesystem::path last = Shot(shots, kFirstTimed + kTimedFrames);
    Clock::time_point start{};
    double startProcessor = 0.0;
    double startMain = 0.0;
    Timing timing;
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
    while (launcher.Running() && Clock::now() < deadline)
    {
        if (start == Clock::time_point{} && std::filesystem::exists(first))
        {
            start = Clock::now();
            startProcessor = GameProcessorSeconds(launcher);
            startMain = GameProcessorSeconds(launcher, true);
        }
        if (start != Clock::time_point{} && std::filesystem::exists(last))
        {
            timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            timing.processor = GameProcessorSeconds(launcher) - startProcessor;
            timing.main = GameProcessorSeconds(launcher, true) - startMain;
            if (!display.empty() && !XWindowTitled("Talvan of Meravo"))
            {
                timing.seconds = -1.0;
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    launcher.Signal(SIGTERM);
    launcher.Finish();
    return timing;
}

double LoadAverage()
{
    std::ifstream loads("/proc/loadavg");
    double load = -1.0;
    loads >> load;
    return load;
}

void BM_DemoWorldFrames(benchmark::State& state)
{
    const auto pairs = static_cast<int>(state.range(0));
    const char* shown = std::getenv("DISPLAY");
    const std::string display = shown ? shown : "";
    const char* baselineFolder = std::getenv("TVM_BENCH_BASELINE");
    const std::string baseline = baselineFolder ? baselineFolder : "";
    if (!display.empty() && !XDisplayAvailable())
    {
        state.SkipWithError("DISPLAY names no display that answers");
        return;
    }
    for (auto _ : state)
    {
        Timing headless{0.0, 0.0, 0.0};
        Timing gl{0.0, 0.0, 0.0};
        Timing window{0.0, 0.0};
        Timing baselineGl{0.0, 0.0};
        Timing baselineWindow{0.0, 0.0};
        std::vector<double> ratios;
        std::vector<double> windowRatios;
        std::vector<double> overBaseline;
        std::vector<double> windowOverBaseline;
        for (int pair = 0; pair < pairs; ++pair)
        {
            const Timing h = TimedRun("headless");
            const Timing g = TimedRun("gl");
            const Timing w = display.empty() ? Timing{} : TimedRun("gl", display);
            const Timing bg = baseline.empty() ? Timing{} : TimedRun("gl", "", baseline);
            const Timing bw = baseline.empty() || display.empty() ? Timing{} : TimedRun("gl", display, baseline);
            if (h.seconds <= 0.0 || g.seconds <= 0.0 || (!display.empty() && w.seconds <= 0.0) ||
                (!baseline.empty() && (bg.seconds <= 0.0 || (!display.empty() && bw.seconds <= 0.0))))
            {
                state.SkipWithError(
                    "a run ended before its last timed frame (no EGL here?) or its window did not show");
                return;
            }
            headless.seconds += h.seconds;
            headless.processor += h.processor;
            headless.main += h.main;
            gl.seconds += g.seconds;
            gl.processor += g.processor;
            gl.main += g.main;
            ratios.push_back(h.seconds / g.seconds);
            if (!display.empty())
            {
                window.seconds += w.seconds;
                windowRatios.push_back(h.seconds / w.seconds);
            }
            if (!baseline.empty())
            {
                baselineGl.seconds += bg.seconds;
                overBaseline.push_back(bg.seconds / g.seconds);
            }
            if (!baseline.empty() && !display.empty())
            {
                baselineWindow.seconds += bw.seconds;
                windowOverBaseline.push_back(bw.seconds / w.seconds);
            }
        }
        const double frames = double(kTimedFrames) * pairs;
        state.SetIterationTime(gl.seconds / pairs);
        state.counters["headless_fps"] = frames / headless.seconds;
        state.counters["gl_fps"] = frames / gl.seconds;
        state.counters["gl_over_headless"] = Median(ratios);
        if (!display.empty())
        {
            state.counters["window_fps"] = frames / window.seconds;
            state.counters["window_over_headless"] = Median(windowRatios);
        }
        if (!baseline.empty())
        {
            state.counters["baseline_gl_fps"] = frames / baselineGl.seconds;
            state.counters["gl_over_baseline"] = Median(overBaseline);
        }
        if (!baseline.empty() && !display.empty())
        {
            state.counters["baseline_window_fps"] = frames / baselineWindow.seconds;
            state.counters["window_over_baseline"] = Median(windowOverBaseline);
        }
        state.counters["headless_cpu_ms"] = 1000.0 * headless.processor / frames;
        state.counters["gl_cpu_ms"] = 1000.0 * gl.processor / frames;
        state.counters["headless_main_ms"] = 1000.0 * headless.main / frames;
        state.counters["gl_main_ms"] = 1000.0 * gl.main / frames;
        state.counters["load"] = LoadAverage();
    }
}
BENCHMARK(BM_DemoWorldFrames)->Arg(3)->ArgName("pairs")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
