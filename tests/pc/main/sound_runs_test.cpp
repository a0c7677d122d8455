// Black-box runs of the game's sound: the demo's menu theme heard through the null sink's WAV dump once the
// main menu opens (the player makes a profile, which opens it), and a run without the sound disk, silent.
#include "tests/pc/main/game_folder.h"
#include "tests/support/audio_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <string>
#include <thread>

namespace
{
constexpr std::size_t kRate = 44100;
// The frames of one analysis window: 100 ms, a whole number of periods of the 440 Hz theme.
constexpr std::size_t kWindow = kRate / 10;
// The player types a profile name and accepts it 5 s after input starts: the profile is made and the main
// menu opens. The name is typed three times, as the first page may open late on a loaded machine (letters
// typed before it are lost); any of "Dm" to "DmDmDm" is a good name.
const char* const kMakeProfile = "@1500 type Dm; @3000 type Dm; @4500 type Dm; @5000 key press RETURN";
constexpr std::size_t kAccepted = 5 * kRate;

// The first frame that is not silent; the frame count when there is none.
std::size_t FirstSound(const AudioWav& wav)
{
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
    {
        if (wav.samples[i] != 0)
        {
            return i / wav.channels;
        }
    }
    return wav.samples.size() / wav.channels;
}

// Runs the game with the dump until it holds 4 s past its first sound (or, when no sound is awaited, past its
// start), then ends it with SIGTERM.
ProgramRun RunUntilDumped(const GameFolder& game, bool sounding, AudioWav* wav)
{
    const std::string dump = (game.Path() / "dump.wav").string();
    RunningProgram launcher(game.Path(),
                            game.Launch(true, {}, {{"TVM_AUDIO_DUMP", dump}, {"TVM_INPUT", kMakeProfile}}));
    EXPECT_TRUE(launcher.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (launcher.Running() && std::chrono::steady_clock::now() < deadline)
    {
        AudioWav sofar;
        if (AudioReadWav(dump, &sofar) && sofar.channels == 2)
        {
            const std::size_t frames = sofar.samples.size() / 2;
            const std::size_t first = FirstSound(sofar);
            const std::size_t from = sounding ? first : 0;
            if ((!sounding || first < frames) && frames >= from + 4 * kRate + kWindow)
            {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(AudioReadWav(dump, wav)) << dump;
    return run;
}

double Level(const std::vector<float>& samples, std::size_t at, double frequency)
{
    return AudioToneLevel(samples, at, kWindow, frequency, static_cast<double>(kRate));
}

void ExpectCleanEnd(const GameFolder& game, const ProgramRun& run, const AudioWav& wav)
{
    EXPECT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(game.Exists("TVMError.DAT"));
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.declaredDataBytes, wav.samples.size() * sizeof(std::int16_t)) << "the header matches the data";
}

TEST(SoundRuns, TheMainMenuFadesTheDemoThemeInAndHoldsIt)
{
    GameFolder game;
    AudioWav wav;
    const ProgramRun run = RunUntilDumped(game, true, &wav);
    ExpectCleanEnd(game, run, wav);

    const std::vector<float> left = AudioChannel(wav.samples, 2, 0);
    const std::vector<float> right = AudioChannel(wav.samples, 2, 1);
    const std::size_t first = FirstSound(wav);
    // The dump starts before input does, and the theme waits for the main menu; how long after the
    // acceptance it starts depends on the machine's load, so that is not measured.
    ASSERT_GE(first, kAccepted) << "the theme starts with the main menu";
    ASSERT_GE(left.size(), first + 4 * kRate + kWindow);

    const std::size_t held = first + 3 * kRate;
    const double end = Level(left, held, 440.0);
    ASSERT_GT(end, 1000.0);
    // The 2-s fade-in: clearly below half-way through, at its end level half a second after.
    EXPECT_LT(AudioDecibels(Level(left, first + kRate / 2, 440.0), end), -6.0);
    EXPECT_NEAR(AudioDecibels(Level(left, first + kRate * 5 / 2, 440.0), end), 0.0, 1.0);
    EXPECT_NEAR(AudioDecibels(Level(left, first + 4 * kRate, 440.0), end), 0.0, 1.0) << "and holds";
    // Nothing but the tone: what is left over once the tone's power is taken out lies 40 dB below it.
    const double rms = AudioRms(left, held, kWindow);
    const double rest = std::sqrt(std::max(0.0, rms * rms - end * end / 2.0));
    EXPECT_LT(AudioDecibels(rest, end / std::sqrt(2.0)), -40.0);
    // A 2-D sound on the music channel: the same on both sides.
    for (std::size_t i = first; i < first + 4 * kRate; ++i)
    {
        ASSERT_EQ(left[i], right[i]) << "frame " << i;
    }
    // The renderer wrote its defaults back.
    const std::string ini = game.Read("Sound/KELM.INI");
    EXPECT_NE(ini.find("NB_AUDIBLE_VOICES=20"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DS3D_CACHE_SIZE=2097152"), std::string::npos) << ini;
}

TEST(SoundRuns, WithoutTheSoundDiskTheGameRunsSilent)
{
    GameFolder game;
    game.Remove("Sound/Sound.BIG");
    AudioWav wav;
    const ProgramRun run = RunUntilDumped(game, false, &wav);
    ExpectCleanEnd(game, run, wav);
    EXPECT_GE(wav.samples.size(), 2 * 4 * kRate);
    EXPECT_EQ(FirstSound(wav), wav.samples.size() / 2) << "a silent dump";
}
} // namespace
