/*
 * Encodes 16-bit samples to 4-bit IMA codes by trial decoding. Choose runs Step, the decoder's own
 * arithmetic, on all 16 codes and moves the channel to the state of the best one, so the next
 * sample is measured against what a decoder will really hold and rounding errors do not pile up.
 * EncodeSoundIma writes the header and the plain frames that seed this state, then the codes, and
 * records the decoded samples alongside.
 */
#include "tools/sound/soundima.h"

#include <algorithm>
#include <cstdlib>

namespace tvm_tools
{
namespace
{
// The IMA step sizes: 7, then each about 1.1 times the one before, up to 32767.
const std::int32_t kStepSize[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// A decoder's state: the last decoded sample, and an index into kStepSize that Step keeps within 0
// to 88.
struct Channel
{
    std::int32_t value;
    std::int32_t index;
};

// The state after one code.
Channel Step(Channel c, std::uint8_t code)
{
    const std::int32_t magnitude = code & 7;
    // Bit 3 of the code is the sign and the low three bits the magnitude. At index 0 the step is
    // 7, so code 7 moves the value by 7 * 15 >> 3 = 13.
    const std::int32_t difference = (kStepSize[c.index] * (2 * magnitude + 1)) >> 3;
    Channel next = c;
    next.value = std::clamp(code & 8 ? c.value - difference : c.value + difference, -32768, 32767);
    // Magnitudes 0 to 3 lower the index by 1, and 4 to 7 raise it by 2, 4, 6 or 8, so the step
    // shrinks in quiet passages and grows quickly in loud ones.
    next.index = std::clamp(c.index + (magnitude < 4 ? -1 : 2 * (magnitude - 3)), 0, 88);
    return next;
}

std::uint8_t Choose(Channel& c, std::int16_t target)
{
    std::uint8_t best = 0;
    std::int32_t bestError = 1 << 30;
    for (std::uint8_t code = 0; code < 16; ++code)
    {
        const std::int32_t error = std::abs(Step(c, code).value - target);
        // The strict comparison lets the lowest code win a tie. From value 0 and index 0 with
        // target 5, codes 2 and 3 give 4 and 6, both off by 1, and code 2 is kept.
        if (error < bestError)
        {
            best = code;
            bestError = error;
        }
    }
    c = Step(c, best);
    return best;
}

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
} // namespace

// Channels must be 1 or 2: the count is a divisor, and there are two states. Samples beyond the
// last whole frame are ignored.
SoundImaEncoded EncodeSoundIma(const std::vector<std::int16_t>& samples, std::uint32_t channels, int initialIndex,
                               bool useFinalSample)
{
    SoundImaEncoded result;
    const std::size_t frames = samples.size() / channels;
    const std::size_t raw = std::min<std::size_t>(frames, 10);
    result.bytes.assign(28, 0);
    result.bytes[0] = 5;
    result.bytes[12] = channels == 2 ? 1 : 0;
    Channel state[2];
    for (std::uint32_t c = 0; c < channels; ++c)
    {
        // Coding carries on from the last plain frame, so that frame is the first predictor; with
        // no input it is 0.
        const std::int32_t first = raw > 0 ? samples[(raw - 1) * channels + c] : 0;
        state[c] = {first, std::clamp(initialIndex, 0, 88)};
        Put16(result.bytes, 16 + 4 * c, first);
        result.bytes[18 + 4 * c] = static_cast<std::uint8_t>(state[c].index);
    }
    for (std::size_t i = 0; i < raw * channels; ++i)
    {
        result.bytes.push_back(static_cast<std::uint8_t>(samples[i] & 0xFF));
        result.bytes.push_back(static_cast<std::uint8_t>((samples[i] >> 8) & 0xFF));
        result.decoded.push_back(samples[i]);
    }
    if (channels == 2)
    {
        for (std::size_t f = raw; f < frames; ++f)
        {
            const std::uint8_t left = Choose(state[0], samples[2 * f]);
            const std::uint8_t right = Choose(state[1], samples[2 * f + 1]);
            // The left code takes the high half: left 3 and right 10 give 0x3A.
            result.bytes.push_back(static_cast<std::uint8_t>(left << 4 | right));
            result.decoded.push_back(static_cast<std::int16_t>(state[0].value));
            result.decoded.push_back(static_cast<std::int16_t>(state[1].value));
        }
        return result;
    }
    std::size_t f = raw;
    // Mono packs two successive samples in a byte, the earlier one in the high half.
    for (; f + 2 <= frames; f += 2)
    {
        const std::uint8_t high = Choose(state[0], samples[f]);
        result.decoded.push_back(static_cast<std::int16_t>(state[0].value));
        const std::uint8_t low = Choose(state[0], samples[f + 1]);
        result.decoded.push_back(static_cast<std::int16_t>(state[0].value));
        result.bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    // With 13 mono frames, 10 are plain, frames 10 and 11 share a byte, and frame 12 is stored
    // uncoded in the header.
    if (f < frames && useFinalSample)
    {
        result.bytes[24] = 1;
        Put16(result.bytes, 26, samples[f]);
        result.decoded.push_back(samples[f]);
    }
    return result;
}

} // namespace tvm_tools
