// A black-box run of the listener through the game: the demo's sound beacon, four units along x from the
// main actor wherever it runs, makes the main actor (the demo actor, whose input the player's start-up holds
// for the first four seconds) the listener and, while the stick is pushed, plays its 3-D noise burst every
// half second of game time. The stick is pushed sideways from the start: the actor faces -y while the
// start-up holds it, then runs off. A second after the hold the stick is pushed back: the actor turns (a
// stick turned back by more than 125 degrees asks for the turn-round action) and its sight settles on +y
// as the camera, in whose frame the stick reads, swings round behind it. The beacon, on the actor's left
// while it faces -y, comes to its right, and the dump's channels swap. The push back waits for the game
// time the dump shows (the input's own clock runs ahead of the game by the loading and by however slowly
// the frames run), and each burst is judged by the actor's sight in the dump around its time.
#include "tests/engine/world/modifierdump.h"
#include "tests/pc/main/game_folder.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/line_follower.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demobeacon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace listener_runs_test
{
constexpr std::size_t kRate = 44100;
// 10-ms windows: a burst (a quarter second of noise) is a run of loud windows.
constexpr std::size_t kWindow = kRate / 100;
// Bursts at 0.25 s and every half second after it of game time, until the sight has settled after the turn.
constexpr std::size_t kBursts = 26;
constexpr long long kHeardUntil = 250 + 500 * static_cast<long long>(kBursts);
// The game time at which the stick is pushed back: a second after the start-up lets the input through.
constexpr long long kPushBackMs = 5000;

struct Burst
{
    std::size_t first = 0, frames = 0;
    double left = 0, right = 0;
};

// The bursts of the dump: runs of 10-ms windows whose level on either side is above the quiet level, with
// gaps of less than 50 ms inside a run; each with its level on each side.
std::vector<Burst> Bursts(const std::vector<float>& left, const std::vector<float>& right)
{
    constexpr double kQuiet = 30.0;
    constexpr std::size_t kGap = 5;
    std::vector<Burst> bursts;
    std::size_t quietWindows = kGap;
    for (std::size_t at = 0; at + kWindow <= left.size(); at += kWindow)
    {
        const bool loud = AudioRms(left, at, kWindow) > kQuiet || AudioRms(right, at, kWindow) > kQuiet;
        if (!loud)
        {
            ++quietWindows;
            continue;
        }
        if (quietWindows >= kGap)
        {
            bursts.push_back({at, 0});
        }
        quietWindows = 0;
        bursts.back().frames = at + kWindow - bursts.back().first;
    }
    for (Burst& b : bursts)
    {
        b.left = AudioRms(left, b.first, b.frames);
        b.right = AudioRms(right, b.first, b.frames);
    }
    return bursts;
}

std::string KeyText(std::uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", key);
    return text;
}

TEST(ListenerRuns, TheBeaconsBurstsSwapSidesAsTheMainActorTurnsAround)
{
    GameFolder game;
    const std::filesystem::path objects = game.Path() / "objects.tsv";
    const std::string sound = (game.Path() / "dump.wav").string();
    const std::filesystem::path back = game.Path() / "back";
    RunningProgram launcher(game.Path(),
                            game.Launch(true, {},
                                        {{"TVM_OBJECT_DUMP", objects.string()},
                                         {"TVM_AUDIO_DUMP", sound},
                                         {"TVM_FIXED_FRAME", "1"},
                                         {"TVM_DEBUG_OUTPUT", "1"},
                                         {"TVM_INPUT", "pad attach; pad0 axis x 32767; wait " + back.string() +
                                                           "; pad0 axis x 0; pad0 axis y 32767"}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    // Until the beacon's lines pass the last burst's end.
    const std::string beacon = KeyText(tvm_tools::kDemoBeacon);
    const std::string actor = KeyText(tvm_tools::kDemoActor);
    // The actor's sight's y by game time: its matrix's X axis is Y x Z, so the sight's y is -X.x.
    std::map<long long, float> sightY;
    LineFollower follower(objects);
    long long reached = -1;
    for (int i = 0; i < 15000 && launcher.Running() && reached < kHeardUntil; ++i)
    {
        for (const std::string& line : follower.NewLines())
        {
            const std::vector<std::string> f = DumpFields(line);
            if (f.size() > 2 && f[2] == beacon)
            {
                reached = std::stoll(f[1]);
                if (reached >= kPushBackMs && !std::filesystem::exists(back))
                {
                    std::ofstream{back};
                }
            }
            if (f.size() > 9 && f[2] == actor)
            {
                sightY[std::stoll(f[1])] = -std::stof(f[7]);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The mix runs on its own clock: a little more for the last burst to reach the dump.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    // The listener is set up and updated without a refusal of the device.
    EXPECT_EQ(run.err.find("Sound error"), std::string::npos) << run.err;
    ASSERT_GE(reached, kHeardUntil);
    AudioWav wav;
    ASSERT_TRUE(AudioReadWav(sound, &wav));
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, kRate);

    const std::vector<Burst> bursts = Bursts(AudioChannel(wav.samples, 2, 0), AudioChannel(wav.samples, 2, 1));
    ASSERT_GE(bursts.size(), kBursts);
    ASSERT_FALSE(sightY.empty());
    int facingAway = 0, facingBack = 0;
    for (std::size_t i = 0; i < kBursts; ++i)
    {
        const Burst& b = bursts[i];
        SCOPED_TRACE(testing::Message() << "burst " << i << " at frame " << b.first << " of " << b.frames
                                        << " frames, levels " << b.left << " and " << b.right);
        EXPECT_NEAR(static_cast<double>(b.frames), kRate / 4.0, 3.0 * kWindow) << "one burst, whole";
        // The sight from a quarter second before the burst's start to half a second after it, whose mix may
        // lag the game; a burst while the actor turns, or before its sight has settled within 8 degrees of
        // +-y, is not judged.
        const long long start = 250 + 500 * static_cast<long long>(i);
        const auto from = sightY.lower_bound(start - 250);
        const auto to = sightY.upper_bound(start + 500);
        ASSERT_NE(to, sightY.end());
        const bool steady = std::all_of(
            from, to,
            [&](const auto& s) { return std::fabs(s.second) >= 0.99f && (s.second < 0.0f) == (from->second < 0.0f); });
        if (!steady)
        {
            continue;
        }
        const auto at = from;
        // Beside the listener, the beacon is heard on one side only; facing -y, +x lies to the left.
        const bool away = at->second < 0.0f;
        (away ? facingAway : facingBack) += 1;
        const double louder = away ? AudioDecibels(b.left, b.right) : AudioDecibels(b.right, b.left);
        EXPECT_GT(louder, 20.0);
    }
    EXPECT_GE(facingAway, 1);
    EXPECT_GE(facingBack, 2);
}

} // namespace listener_runs_test
