// Measurements of rendered sound for the sound tests: levels, one frequency's level, the first sound,
// and a reader of 16-bit PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One channel of interleaved samples, as floats.
std::vector<float> AudioChannel(const std::vector<std::int16_t>& interleaved, int channels, int channel);
// Root mean square of samples [first, first + count).
double AudioRms(const std::vector<float>& samples, size_t first, size_t count);
// 20 log10 of a ratio of two levels.
double AudioDecibels(double level, double reference);
// Amplitude of one frequency over samples [first, first + count) (Goertzel filter); a full-scale sine of
// that frequency gives its peak amplitude.
double AudioToneLevel(const std::vector<float>& samples, size_t first, size_t count, double frequency, double rate);
// Index of the first sample whose magnitude exceeds the threshold, or -1.
long AudioFirstSound(const std::vector<float>& samples, float threshold = 0.5f);
// Largest difference between neighbouring samples over [first, first + count).
float AudioLargestStep(const std::vector<float>& samples, size_t first, size_t count);

struct AudioWav
{
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint32_t declaredDataBytes = 0;
    std::vector<std::int16_t> samples; // every whole frame present in the file
};
// Reads a RIFF/WAVE 16-bit PCM file; false when it is not one.
bool AudioReadWav(const std::string& path, AudioWav* wav);

// A sine of `frequency` at `amplitude` (of full scale 32767), as 16-bit samples, `channels` interleaved.
std::vector<std::int16_t> AudioSine(double frequency, double rate, size_t frames, double amplitude = 1.0,
                                    int channels = 1);
