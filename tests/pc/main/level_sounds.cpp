/*
 * Finds when known tones sound in recorded audio by cutting it into fixed windows and measuring
 * each channel on its own. The scan for one frequency yields ascending window indices, and both
 * other functions binary-search that list: one counts theme tones within a range of windows, the
 * other matches a sequence of steps to windows that never go backwards.
 */
#include "tests/pc/main/level_sounds.h"

#include "tools/demo/demolevelsounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// At 44100 Hz this is a tenth of a second, so 660 Hz fills exactly 66 cycles and 880 Hz 88.
constexpr std::size_t kWindowFrames = 4410;
// Raw 16-bit units: the level's sounds are heard well above this where the camera shows them.
constexpr double kHeard = 150.0;
// A tone heard carries at least this share of its window's peak level (a sine's is its RMS times the square
// root of 2): other sounds' leakage into its frequency never does.
constexpr double kShare = 0.3;
} // namespace

std::vector<std::size_t> WindowsWithTone(const AudioWav& wav, double frequency)
{
    std::vector<std::size_t> windows;
    // At least one channel keeps sides[0] below valid.
    const int channels = std::max<int>(wav.channels, 1);
    std::vector<std::vector<float>> sides;
    for (int c = 0; c < channels; ++c)
    {
        sides.push_back(AudioChannel(wav.samples, channels, c));
    }
    // A partial last window is dropped: 10000 frames give windows 0 and 1.
    for (std::size_t w = 0; (w + 1) * kWindowFrames <= sides[0].size(); ++w)
    {
        const bool heard =
            std::any_of(sides.begin(), sides.end(),
                        [&](const std::vector<float>& side)
                        {
                            const double level =
                                AudioToneLevel(side, w * kWindowFrames, kWindowFrames, frequency, wav.rate);
                            return level > kHeard &&
                                   level > kShare * std::sqrt(2.0) * AudioRms(side, w * kWindowFrames, kWindowFrames);
                        });
        if (heard)
        {
            windows.push_back(w);
        }
    }
    return windows;
}

int ThemeTonesHeard(const AudioWav& wav, std::size_t first, std::size_t end)
{
    int heard = 0;
    for (const double tone : {660.0, 880.0})
    {
        const std::vector<std::size_t> windows = WindowsWithTone(wav, tone);
        // The range is half-open: a tone first found at window `end` does not count.
        const auto in = std::lower_bound(windows.begin(), windows.end(), first);
        heard += in != windows.end() && *in < end ? 1 : 0;
    }
    return heard;
}

std::vector<std::size_t> HeardInTheirOrder(const AudioWav& wav, const std::vector<SoundedStep>& steps)
{
    std::vector<std::size_t> heard;
    for (const SoundedStep& step : steps)
    {
        const tvm_tools::DemoLevelSound& sound = tvm_tools::DemoLevelSoundOf(step.editorId);
        const std::vector<std::size_t> windows = WindowsWithTone(wav, sound.frequency);
        // The search includes the previous step's own window, so two steps may share one: after 7,
        // the list 3, 7, 9 gives 7 again.
        const auto at = std::lower_bound(windows.begin(), windows.end(), heard.empty() ? 0 : heard.back());
        if (at == windows.end())
        {
            ADD_FAILURE() << step.what << " (frame " << step.frame << "): " << sound.name << " never heard"
                          << (heard.empty() ? "" : " after " + steps[heard.size() - 1].what);
            // ADD_FAILURE doesn't return, so the caller receives a list shorter than `steps`,
            // holding the matches before the miss.
            break;
        }
        heard.push_back(*at);
    }
    return heard;
}
