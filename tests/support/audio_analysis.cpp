/*
 * Measures 16-bit sound for tests and makes test tones. Samples come from AudioReadWav or
 * AudioSine as interleaved integers; AudioChannel picks out one channel as floats, which the
 * measuring functions take. The floats keep the integer scale, so levels and thresholds are in
 * units of up to 32768, not 1.0.
 */
#include "tests/support/audio_analysis.h"

#include "tests/support/file_bytes.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr double kPi = 3.14159265358979323846;

std::uint32_t Read32(const unsigned char* at)
{
    // The top byte is widened to unsigned first, since shifting a promoted int by 24 could reach
    // its sign bit. Reading byte by byte also works at any alignment.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint16_t Read16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
} // namespace

std::vector<float> AudioChannel(const std::vector<std::int16_t>& interleaved, int channels, int channel)
{
    std::vector<float> out;
    out.reserve(interleaved.size() / channels);
    for (size_t i = channel; i < interleaved.size(); i += channels)
    {
        out.push_back(interleaved[i]);
    }
    return out;
}

// Divides by the count asked for, so a range past the end is treated as padded with silence: 100
// samples of level 10 with a count of 400 give 5.
double AudioRms(const std::vector<float>& samples, size_t first, size_t count)
{
    double sum = 0;
    for (size_t i = first; i < first + count && i < samples.size(); ++i)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

double AudioDecibels(double level, double reference)
{
    return 20.0 * std::log10(level / reference);
}

// The Goertzel recurrence measures a single frequency without a full transform. The result is
// scaled to the tone's peak amplitude, so a sine of peak 1000 gives about 1000 when the range
// holds whole cycles. The count must be above zero.
double AudioToneLevel(const std::vector<float>& samples, size_t first, size_t count, double frequency, double rate)
{
    const double w = 2.0 * kPi * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (size_t i = first; i < first + count && i < samples.size(); ++i)
    {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can leave a tiny negative power when the tone is absent, hence the clamp before the
    // root.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(count);
}

long AudioFirstSound(const std::vector<float>& samples, float threshold)
{
    for (size_t i = 0; i < samples.size(); ++i)
    {
        if (std::fabs(samples[i]) > threshold)
        {
            return static_cast<long>(i);
        }
    }
    return -1;
}

float AudioLargestStep(const std::vector<float>& samples, size_t first, size_t count)
{
    float largest = 0;
    // Starts at the second sample so that both ends of a step lie in the range; fewer than two
    // samples give 0.
    for (size_t i = first + 1; i < first + count && i < samples.size(); ++i)
    {
        largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    }
    return largest;
}

bool AudioReadWav(const std::string& path, AudioWav* wav)
{
    const std::string text = TEST_ReadFile(path);
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        return false;
    }
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= bytes.size())
    {
        const std::uint32_t size = Read32(bytes.data() + at + 4);
        const unsigned char* body = bytes.data() + at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= bytes.size())
        {
            if (Read16(body) != 1 || Read16(body + 14) != 16)
            {
                return false;
            }
            wav->channels = Read16(body + 2);
            wav->rate = Read32(body + 4);
            haveFormat = wav->channels > 0;
        }
        else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && haveFormat)
        {
            wav->declaredDataBytes = size;
            // Samples are counted from the bytes present up to the end of the file, not from the
            // declared size, which is kept separately for comparison. A partial frame is dropped:
            // 10 bytes of stereo make 2 frames.
            const size_t present = bytes.size() - (at + 8);
            const size_t frameBytes = 2u * wav->channels;
            const size_t frames = present / frameBytes;
            wav->samples.resize(frames * wav->channels);
            // A file just started may hold no frame yet (and the vector no storage to copy into).
            if (frames > 0)
            {
                std::memcpy(wav->samples.data(), body, frames * frameBytes);
            }
            return true;
        }
        // RIFF chunks are padded to even length, so a body of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

std::vector<std::int16_t> AudioSine(double frequency, double rate, size_t frames, double amplitude, int channels)
{
    std::vector<std::int16_t> out(frames * channels);
    for (size_t i = 0; i < frames; ++i)
    {
        // Amplitude is a fraction of full scale and must stay within 1 to fit 16 bits. At a
        // quarter of the rate and amplitude 1 the values run 0, 32767, 0, -32767.
        const auto value =
            static_cast<std::int16_t>(std::lrint(32767.0 * amplitude * std::sin(2.0 * kPi * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
        {
            out[i * channels + c] = value;
        }
    }
    return out;
}
