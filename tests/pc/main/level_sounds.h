// The level's sounds in a run's sound dump, in 100-ms windows: where each of the demo's tones sounds (on
// either side), whether the menu theme's two tones sound, and the windows where a run's steps are heard.
#pragma once

#include "tests/support/audio_analysis.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t kAllTheDump = static_cast<std::size_t>(-1);

// The windows of the dump in which the tone of that frequency sounds.
std::vector<std::size_t> WindowsWithTone(const AudioWav& wav, double frequency);
// How many of the menu theme's two tones (660 and 880 Hz) sound in windows [first, end).
int ThemeTonesHeard(const AudioWav& wav, std::size_t first, std::size_t end);

// A step of the run and the sound it plays: its demo sound (by editor id) and the frame of the step.
struct SoundedStep
{
    std::string what;
    std::uint32_t editorId;
    long long frame;
};

// The window where each step's sound is first heard at or after the window of the step before it: the dump
// runs on the sound device's clock, not the game's, so their order is what the two share. A failure for each
// step not heard so, and then the list stops.
std::vector<std::size_t> HeardInTheirOrder(const AudioWav& wav, const std::vector<SoundedStep>& steps);
