/*
 * Turns 16-bit samples into block ADPCM and works out, along the way, the samples a decoder gives
 * back. EncodeSoundAdpcm trims the input, writes the header and runs one Channel per audio channel
 * over targets derived from the input. Channel::Encode tries the codes on copies of the predictor,
 * then moves the real one on with the winner, so the encoder follows the same updates as a
 * decoder. That state runs on from block to block, and Record stores a snapshot of it ahead of a
 * group's first block, so samples must be coded strictly in order.
 */
#include "tools/sound/soundadpcm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tvm_tools
{
namespace
{
// The offsets and weights are indexed by a code's distance from the middle code (7 for 4 bits, 31
// for 6), so the two tables of a pair must keep the same length.
const std::int32_t kOffsets4[8] = {0, 8, 269, 425, 545, 645, 745, 850};
const std::int32_t kWeights4[8] = {-1536, 2314, 5243, 8192, 14336, 25354, 45445, 143626};
const std::int32_t kOffsets6[32] = {0,   -369, -245, -133, -33,  56,   135,  207,  275,  338, 395,
                                    448, 499,  548,  593,  635,  676,  717,  755,  791,  825, 858,
                                    889, 919,  948,  975,  1003, 1029, 1054, 1078, 1103, 1132};
const std::int32_t kWeights6[32] = {1800,  1800,  1800,  2048,  3072,  4096,  5000,  5056,  5184,   5240,  6144,
                                    6880,  9624,  12880, 14952, 18040, 20480, 22920, 25600, 28040,  32560, 35840,
                                    40960, 45832, 51200, 56320, 63488, 67704, 75776, 89088, 102400, 0};
// Indexed by bits 3 to 7 of offset + y, with 1024 standing for 1.0; Difference shifts that scale
// out again.
const std::int32_t kMantissas[32] = {1024, 1031, 1053, 1076, 1099, 1123, 1148, 1172, 1198, 1224, 1251,
                                     1278, 1306, 1334, 1363, 1393, 1423, 1454, 1485, 1518, 1551, 1584,
                                     1619, 1654, 1690, 1726, 1764, 1802, 1841, 1881, 1922, 1964};

// Wraps to signed 16 bits, so 32768 becomes -32768; Clip16 is the saturating counterpart.
std::int32_t To16(std::int32_t v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

std::int32_t Clip16(std::int32_t v)
{
    return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

// Zero counts as positive, so in Code4 a zero difference still moves the weights.
std::int32_t SignOf(std::int32_t v)
{
    return v >= 0 ? 1 : -1;
}

// One channel's predictor, the fields in the record's order.
struct Channel
{
    // The step size on a logarithmic scale: 256 more doubles the difference. The start value lies
    // below the floor of 271 that the updates enforce, so it serves just the first code.
    std::int32_t y = 5;
    std::int32_t sezPrevious = 0;
    std::int32_t sezBefore = 0;
    std::int32_t a1 = 0;
    std::int32_t a2 = 0;
    std::int32_t b[4] = {};
    std::int32_t sr[2] = {};
    std::int32_t dq[5] = {}; // dq1..dq5
    std::int32_t x = 0;      // 6-bit: integrator
    std::int32_t lastDq = 0; // 6-bit

    std::int32_t Difference(std::int32_t magnitudeIndex, bool negative, std::int32_t offset) const
    {
        // The low 8 bits choose a mantissa, the bits above them a shift. Offset 269 with y = 271
        // gives 540: mantissa 1076, shift 2, and 4304 >> 10 = 4. The negative step rounds down, to
        // -5.
        const std::int32_t dql = offset + y;
        if (magnitudeIndex == 0 || dql < 256)
        {
            return 0;
        }
        const std::int32_t mantissa = kMantissas[(dql & 255) >> 3] * (negative ? -1 : 1);
        return (mantissa << (dql >> 8)) >> 10;
    }

    // The 4-bit update of the predictor for one code; the reconstructed sample.
    std::int32_t Code4(std::int32_t code)
    {
        const std::int32_t sep = (a1 * sr[0] + a2 * sr[1]) >> 10;
        std::int32_t sez = 0;
        for (int k = 0; k < 4; ++k)
        {
            sez += b[k] * dq[k];
        }
        sez >>= 10;
        // Codes 0 to 6 step down, 7 stays and 8 to 14 step up. Code 15 would give index 8, past
        // the end of the tables, so callers must keep it out.
        const std::int32_t index = std::abs(code - 7);
        const std::int32_t d = Difference(index, code < 7, kOffsets4[index]);
        const std::int32_t sample = sez + d + sep;
        std::int32_t before[4];
        // The weight update below needs the differences that produced sez, so they are saved
        // before the history shifts.
        std::copy(dq, dq + 4, before);
        sr[1] = sr[0];
        sr[0] = To16(sample);
        for (int k = 4; k > 0; --k)
        {
            dq[k] = dq[k - 1];
        }
        dq[0] = To16(d);
        const std::int32_t estimate = To16(sez + d);
        std::int32_t na1 = (255 * a1) >> 8;
        std::int32_t na2 = (254 * a2) >> 8;
        if (estimate != 0)
        {
            const std::int32_t s0 = SignOf(estimate);
            // After the shift dq[1] is the previous difference and pairs with sezPrevious, as
            // dq[2] does with sezBefore. Both estimates must be read here, before they move on at
            // the end.
            const std::int32_t s1 = SignOf(Clip16(dq[1] + sezPrevious));
            const std::int32_t s2 = SignOf(Clip16(dq[2] + sezBefore));
            na1 = (255 * a1 + 3072 * s0 * s1) >> 8;
            const std::int32_t limited = std::max(-2048, std::min(2048, 4 * na1));
            na2 = (254 * a2 + 2 * (1024 * s0 * s2 - limited * s0 * s1)) >> 8;
        }
        for (int k = 0; k < 4; ++k)
        {
            const std::int32_t decayed = To16(255 * b[k]);
            // The clip and shift hold a weight within -128 to 127, so 255 * b fits 16 bits next
            // time. From 0, equal signs give 2048 >> 8 = 8 and opposite signs -8.
            b[k] = To16(Clip16(decayed + 2048 * SignOf(d) * SignOf(before[k])) >> 8);
        }
        // Large steps raise y and small ones lower it. From 271, index 7 gives (66666 + 143626) >>
        // 8 = 821, while index 0 gives 254, which is lifted back to 271.
        y = std::max(271, std::min(2560, (246 * y + kWeights4[index]) >> 8));
        na1 = std::min(na1, 960 - na2);
        // a2 is settled first because it sets the range of a1: 768 leaves a1 within -192 to 192,
        // -768 within -1728 to 1728.
        a2 = To16(std::max(-768, std::min(768, na2)));
        a1 = To16(std::max(-(960 - a2), std::min(960 - a2, na1)));
        sezBefore = sezPrevious;
        sezPrevious = sez;
        return To16(sample);
    }

    std::int32_t Code6(std::int32_t code)
    {
        const std::int32_t index = std::abs(code - 31);
        const std::int32_t d = Difference(index, code < 31, kOffsets6[index]);
        // Each difference enters x twice, once now and once as lastDq with the next code. The sum
        // is unsigned because it may wrap, which signed arithmetic must not do.
        x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(lastDq) +
                                      static_cast<std::uint32_t>(d));
        lastDq = d;
        y = std::max(271, std::min(2560, (246 * y + kWeights6[index]) >> 8));
        return To16(x);
    }

    std::int32_t Apply(std::uint32_t bits, std::int32_t code) { return bits == 4 ? Code4(code) : Code6(code); }

    // The code whose result comes nearest the target; the channel moves on with it.
    std::int32_t Encode(std::uint32_t bits, std::int32_t target, std::int32_t& result)
    {
        const std::int32_t codes = bits == 4 ? 15 : 63;
        std::int32_t best = 0;
        std::int64_t bestError = -1;
        for (std::int32_t code = 0; code < codes; ++code)
        {
            // A trial runs on a copy, so rejected codes leave no trace. The strict comparison
            // keeps the lowest code on a tie: in a fresh 4-bit channel codes 6, 7 and 8 all give
            // 0, and 6 is taken.
            Channel trial = *this;
            const std::int64_t error = std::llabs(std::int64_t{trial.Apply(bits, code)} - target);
            if (bestError < 0 || error < bestError)
            {
                best = code;
                bestError = error;
            }
        }
        result = Apply(bits, best);
        return best;
    }

    void Record(std::vector<std::uint8_t>& out, std::int32_t firstFrame) const
    {
        // Bytes 0, 20, 36 and 50 onwards, up to the next field, stay zero. firstFrame takes the
        // place of sezPrevious at byte 8; x and lastDq are not recorded.
        std::uint8_t r[52] = {};
        auto put32 = [&](int at, std::int32_t v) { std::memcpy(r + at, &v, 4); };
        auto put16 = [&](int at, std::int32_t v)
        {
            const auto w = static_cast<std::int16_t>(v);
            std::memcpy(r + at, &w, 2);
        };
        put32(4, y);
        put32(8, firstFrame);
        put32(12, sezBefore);
        put16(16, a1);
        put16(18, a2);
        for (int k = 0; k < 4; ++k)
        {
            put16(24 + 2 * k, b[k]);
        }
        put16(32, sr[0]);
        put16(34, sr[1]);
        for (int k = 0; k < 4; ++k)
        {
            put16(40 + 2 * k, dq[k]);
        }
        put16(48, dq[4]);
        out.insert(out.end(), r, r + 52);
    }
};

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
    {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

// Codes packed into 32-bit words from their top bit, the words little-endian, cut to the block's bytes.
std::vector<std::uint8_t> Pack(const std::vector<std::int32_t>& codes, std::uint32_t bits)
{
    // 256 codes of 4 bits make 129 bytes, the last one zero. The spare word keeps the buffer
    // longer than the final cut. A code 5 followed by seven zeros is the word 0x50000000, stored
    // as 00 00 00 50.
    const std::size_t size = codes.size() * bits / 8 + 1;
    std::vector<std::uint32_t> words((size + 3) / 4 + 1, 0);
    std::size_t position = 0;
    for (const std::int32_t code : codes)
    {
        for (std::uint32_t b = 0; b < bits; ++b, ++position)
        {
            if ((code >> (bits - 1 - b)) & 1)
            {
                words[position / 32] |= 1u << (31 - position % 32);
            }
        }
    }
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t w : words)
    {
        Put32(bytes, w);
    }
    bytes.resize(size);
    return bytes;
}
} // namespace

SoundAdpcmEncoded EncodeSoundAdpcm(const std::vector<std::int16_t>& input, const SoundAdpcmSettings& s)
{
    const std::uint32_t ch = s.channels;
    const std::size_t wordSamples = s.bits == 4 ? 8 : 16;
    // Cuts to whole frames, then to whole words of codes: 1001 stereo samples at 6 bits become
    // 1000, then 992. With 256 samples per block that is 4 blocks, the last of 224.
    const std::size_t total = input.size() / ch * ch / wordSamples * wordSamples;
    const std::size_t frames = total / ch;
    const std::size_t blocks = std::max<std::size_t>(1, (total + s.samplesPerBlock - 1) / s.samplesPerBlock);
    const std::size_t last = total - (blocks - 1) * s.samplesPerBlock;

    SoundAdpcmEncoded result;
    std::vector<std::uint8_t>& out = result.bytes;
    out.assign(8, 0);
    const std::uint32_t header[12] = {s.version,
                                      static_cast<std::uint32_t>(frames),
                                      static_cast<std::uint32_t>(blocks),
                                      static_cast<std::uint32_t>(last),
                                      s.samplesPerBlock,
                                      s.blocksPerGroup,
                                      0,
                                      s.midSide ? 1u : 0u,
                                      0,
                                      s.bits,
                                      s.bits == 4 ? 1u : 2u,
                                      ch};
    for (const std::uint32_t word : header)
    {
        Put32(out, word);
    }
    // What each channel's coder aims at: the samples, or the mid and side of each frame.
    std::vector<std::int32_t> targets(total);
    for (std::size_t f = 0; f < frames; ++f)
    {
        if (ch == 2 && s.midSide)
        {
            // Halving keeps both targets within 16 bits but drops the odd unit: 5 and 2 give mid 3
            // and side 1, which decode to 4 and 2.
            targets[2 * f] = (input[2 * f] + input[2 * f + 1]) / 2;
            targets[2 * f + 1] = (input[2 * f] - input[2 * f + 1]) / 2;
        }
        else
        {
            for (std::uint32_t c = 0; c < ch; ++c)
            {
                targets[f * ch + c] = input[f * ch + c];
            }
        }
    }
    Channel channels[2];
    std::size_t next = 0;
    for (std::size_t block = 0; block < blocks; ++block)
    {
        if (block % s.blocksPerGroup == 0)
        {
            for (std::uint32_t c = 0; c < ch; ++c)
            {
                // The first record's third word is the first frame the decoder gives; it is also the
                // predictor's previous estimate when the record is loaded.
                const std::int32_t first = block == 0 ? input[c] : channels[c].sezPrevious;
                // The 4-bit coder takes over the recorded value, since its sign tests read
                // sezPrevious. Code6 does not use it.
                if (block == 0)
                {
                    channels[c].sezPrevious = s.bits == 4 ? first : 0;
                }
                channels[c].Record(out, first);
            }
        }
        const std::size_t samples = block + 1 == blocks ? last : s.samplesPerBlock;
        std::vector<std::int32_t> codes(samples);
        std::vector<std::int32_t> decoded(samples);
        for (std::size_t n = 0; n < samples; ++n, ++next)
        {
            // Channels alternate from sample 0 of a block, so a stereo block must hold an even
            // number of samples.
            const std::uint32_t c = ch == 2 ? static_cast<std::uint32_t>(n % 2) : 0;
            codes[n] = channels[c].Encode(s.bits, targets[next], decoded[n]);
        }
        const std::vector<std::uint8_t> packed = Pack(codes, s.bits);
        out.insert(out.end(), packed.begin(), packed.end());
        for (std::size_t n = 0; n < samples; n += ch)
        {
            if (ch == 2 && s.midSide)
            {
                // Mid plus side can pass the 16-bit range, so this sum saturates; plain channels
                // were already wrapped by To16.
                result.decoded.push_back(static_cast<std::int16_t>(Clip16(decoded[n] + decoded[n + 1])));
                result.decoded.push_back(static_cast<std::int16_t>(Clip16(decoded[n] - decoded[n + 1])));
            }
            else
            {
                for (std::uint32_t c = 0; c < ch; ++c)
                {
                    result.decoded.push_back(static_cast<std::int16_t>(decoded[n + c]));
                }
            }
        }
        // The decoder gives the recorded first frame in place of the decoded one, so the
        // prediction replaces it here too. Its codes are still written and still move the state.
        if (block == 0)
        {
            for (std::uint32_t c = 0; c < ch; ++c)
            {
                result.decoded[c] = input[c];
            }
        }
    }
    return result;
}

} // namespace tvm_tools
