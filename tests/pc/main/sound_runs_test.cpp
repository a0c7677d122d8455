// Black-box runs of the game's sound: the demo's menu theme heard through the null sink's WAV dump once the
// main menu opens (the player makes a profile, which opens it): a 2-s fade-in over a theme whose two parts,
// a streamed Ogg Vorbis tone of 660 Hz and an IMA-ADPCM tone of 880 Hz at half the output rate, follow each
// other every second without a gap; and a run without the sound disk, silent.
#include "tests/pc/main/game_folder.h"
#include "tests/support/audio_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace sound_runs_test
{
constexpr std::size_t kRate = 44100;
// The frames of one analysis window: 100 ms, a whole number of periods of both parts' tones.
constexpr std::size_t kWindow = kRate / 10;
constexpr double kPartA = 660.0;
constexpr double kPartB = 880.0;
// How long the dump must run past the theme's start: the fade-in and four part changes after it.
constexpr std::size_t kHeard = 6 * kRate + kWindow;
// The player types a profile name and accepts it 5 s after input starts: the profile is made and the main
// menu opens. The name is typed three times, as the first page may open late on a loaded machine (letters
// typed before it are lost); any of "Dm" to "DmDmDm" is a good name.
const char* const kMakeProfile = "@1500 type Dm; @3000 type Dm; @4500 type Dm; @5000 key press RETURN";
constexpr std::size_t kAccepted = 5 * kRate;

// The first frame that is not silent and opens a second of sound without a silent 10-ms window: the theme's
// (the profile page's click before it lasts a tenth of a second); the frame count when there is none.
std::size_t FirstSound(const AudioWav& wav)
{
    constexpr std::size_t kSpan = kRate / 100;
    const std::size_t channels = wav.channels;
    const std::size_t frames = channels == 0 ? 0 : wav.samples.size() / channels;
    const auto silent = [&](std::size_t frame)
    {
        return std::all_of(wav.samples.begin() + static_cast<std::ptrdiff_t>(frame * channels),
                           wav.samples.begin() + static_cast<std::ptrdiff_t>((frame + kSpan) * channels),
                           [](std::int16_t s) { return s == 0; });
    };
    for (std::size_t i = 0; i < frames; ++i)
    {
        if (std::any_of(wav.samples.begin() + static_cast<std::ptrdiff_t>(i * channels),
                        wav.samples.begin() + static_cast<std::ptrdiff_t>((i + 1) * channels),
                        [](std::int16_t s) { return s != 0; }))
        {
            std::size_t at = i;
            while (at + kSpan <= frames && at < i + kRate && !silent(at))
            {
                at += kSpan;
            }
            if (at >= i + kRate)
            {
                return i;
            }
            if (at + kSpan > frames)
            {
                break;
            }
            i = at + kSpan - 1;
        }
    }
    return frames;
}

// Runs the game with the dump until it holds kHeard frames past its first sound (or, when no sound is
// awaited, past its start), then ends it with SIGTERM.
ProgramRun RunUntilDumped(const GameFolder& game, bool sounding, AudioWav* wav)
{
    const std::string dump = (game.Path() / "dump.wav").string();
    RunningProgram launcher(
        game.Path(),
        game.Launch(true, {}, {{"TVM_AUDIO_DUMP", dump}, {"TVM_INPUT", kMakeProfile}, {"TVM_DEBUG_OUTPUT", "1"}}));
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
            if ((!sounding || first < frames) && frames >= from + kHeard)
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

// The frames at which the louder of the two parts' tones changes, over 10-ms windows stepped by 1 ms whose
// middle lies in [from, to): where one part ends and the next begins.
std::vector<std::size_t> PartChanges(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    constexpr std::size_t kSpan = kRate / 100;
    constexpr std::size_t kStep = kRate / 1000;
    std::vector<std::size_t> changes;
    int last = 0;
    for (std::size_t middle = from; middle < to; middle += kStep)
    {
        const std::size_t at = middle - kSpan / 2;
        const double a = AudioToneLevel(samples, at, kSpan, kPartA, static_cast<double>(kRate));
        const double b = AudioToneLevel(samples, at, kSpan, kPartB, static_cast<double>(kRate));
        const int part = a > b ? 1 : 2;
        if (last != 0 && part != last)
        {
            changes.push_back(middle);
        }
        last = part;
    }
    return changes;
}

// What is wrong with the theme heard from its first sound on (the left channel); empty when nothing is.
// Part A (660 Hz) comes first, then part B (880 Hz), and so on, each for 1 s (+-10 ms). The theme starts a
// little before its first frame that is not silent: the fade-in starts at -96 dB, which rounds to 0.
std::string ThemeFault(const std::vector<float>& left, std::size_t first)
{
    const std::vector<std::size_t> changes = PartChanges(left, first + kRate / 4, first + kHeard - kWindow);
    if (changes.size() < 5)
    {
        return std::to_string(changes.size()) + " part changes in 6 s";
    }
    if (Level(left, first + kRate / 4 - kWindow, kPartA) <= Level(left, first + kRate / 4 - kWindow, kPartB))
    {
        return "the theme does not start with part A";
    }
    for (std::size_t i = 1; i < changes.size(); ++i)
    {
        if (std::abs(static_cast<double>(changes[i] - changes[i - 1]) - static_cast<double>(kRate)) > kRate / 100.0)
        {
            return "a part of " + std::to_string(changes[i] - changes[i - 1]) + " frames ends at frame " +
                   std::to_string(changes[i] - first);
        }
    }
    // Windows in the parts after the fade-in, three quarters through each: A, B, then A and B again. The
    // fade-in follows the game's frames, which under load come a few hundred milliseconds apart.
    const std::size_t a = changes[1] + kRate * 3 / 4 - kWindow / 2;
    const std::size_t b = a + kRate;
    const double levelA = Level(left, a + 2 * kRate, kPartA);
    const double levelB = Level(left, b + 2 * kRate, kPartB);
    if (levelA < 1000.0 || levelB < 1000.0)
    {
        return "parts at " + std::to_string(levelA) + " and " + std::to_string(levelB);
    }
    // The 2-s fade-in: clearly below half-way through, at the end level half a second after, and held.
    if (AudioDecibels(Level(left, first + kRate / 2 - kWindow / 2, kPartA), levelA) > -6.0)
    {
        return "no fade-in";
    }
    if (std::abs(AudioDecibels(Level(left, a, kPartA), levelA)) > 1.0 ||
        std::abs(AudioDecibels(Level(left, b, kPartB), levelB)) > 1.0)
    {
        return "the level does not hold after the fade-in";
    }
    // In each part its own tone alone: the other one 40 dB below, and whatever else is left once the
    // tone's power is taken out well below it. Part B is resampled by taking the nearest frame (the pitch
    // node's quality word), whose images lie some 24 dB below the tone.
    const struct
    {
        std::size_t at;
        double tone;
        double other;
        double level;
        double restBelow;
    } parts[] = {{a, kPartA, kPartB, levelA, -40.0}, {b, kPartB, kPartA, levelB, -20.0}};
    for (const auto& part : parts)
    {
        const double rms = AudioRms(left, part.at, kWindow);
        const double rest = std::sqrt(std::max(0.0, rms * rms - part.level * part.level / 2.0));
        if (AudioDecibels(Level(left, part.at, part.other), part.level) > -40.0 ||
            AudioDecibels(rest, part.level / std::sqrt(2.0)) > part.restBelow)
        {
            return "more than the tone of " + std::to_string(part.tone) + " Hz";
        }
    }
    // No silent gap where the parts meet: every 5-ms window from half a second on (the fade-in is some
    // 13 dB below its end there) within 40 dB of the tones.
    const double quiet = std::min(levelA, levelB) / std::sqrt(2.0) / 100.0;
    for (std::size_t at = first + kRate / 2; at + kRate / 200 <= first + kHeard; at += kRate / 1000)
    {
        if (AudioRms(left, at, kRate / 200) <= quiet)
        {
            return "a gap at frame " + std::to_string(at - first);
        }
    }
    return {};
}

// The theme is heard as written. A heavily loaded machine can starve the mixing tick (the game reports it) or
// space the frames that step the fade-in far apart; a run whose theme is not right runs again, up to three
// times, and the faults of every run are shown.
TEST(SoundRuns, TheMainMenuFadesTheDemoThemeInAndAlternatesItsTwoParts)
{
    std::string faults;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        GameFolder game(GameStart::Menu);
        AudioWav wav;
        const ProgramRun run = RunUntilDumped(game, true, &wav);
        ExpectCleanEnd(game, run, wav);

        const std::vector<float> left = AudioChannel(wav.samples, 2, 0);
        const std::vector<float> right = AudioChannel(wav.samples, 2, 1);
        const std::size_t first = FirstSound(wav);
        // The dump starts before input does, and the theme waits for the main menu; how long after the
        // acceptance it starts depends on the machine's load, so that is not measured.
        ASSERT_GE(first, kAccepted) << "the theme starts with the main menu";
        ASSERT_GE(left.size(), first + kHeard);
        // A 2-D sound on the music channel: the same on both sides.
        for (std::size_t i = first; i < first + kHeard; ++i)
        {
            ASSERT_EQ(left[i], right[i]) << "frame " << i;
        }
        // The renderer wrote its defaults back.
        const std::string ini = game.Read("Sound/KELM.INI");
        EXPECT_NE(ini.find("NB_AUDIBLE_VOICES=20"), std::string::npos) << ini;
        EXPECT_NE(ini.find("DS3D_CACHE_SIZE=2097152"), std::string::npos) << ini;

        const std::string fault = ThemeFault(left, first);
        if (fault.empty())
        {
            return;
        }
        const bool starved = run.err.find("Lag in RDSound3D tool buffer") != std::string::npos;
        faults +=
            "run " + std::to_string(attempt) + ": " + fault + (starved ? " (the mixing tick was starved)" : "") + "\n";
    }
    ADD_FAILURE() << faults;
}

TEST(SoundRuns, WithoutTheSoundDiskTheGameRunsSilent)
{
    GameFolder game(GameStart::Menu);
    game.Remove("Sound/Sound.BIG");
    AudioWav wav;
    const ProgramRun run = RunUntilDumped(game, false, &wav);
    ExpectCleanEnd(game, run, wav);
    EXPECT_GE(wav.samples.size(), 2 * 4 * kRate);
    EXPECT_TRUE(std::all_of(wav.samples.begin(), wav.samples.end(), [](std::int16_t s) { return s == 0; }))
        << "a silent dump";
}

} // namespace sound_runs_test
