/*
 * Holds the ADPCM decoder to the encoder of the sound tools: generated samples are encoded, the
 * bytes are fed to a decoder, often in small or stalling reads, and the output must equal the
 * samples the encoder expects to be rebuilt. Other tests run single codes on a bare state to check
 * its limits, seek, or damage and cut the bytes. Error reports outlive a test, so they are cleared
 * before each case that counts them.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tadpcm.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/toolarch/decoders/byte_feed.h"
#include "tools/sound/soundadpcm.h"
#include "tools/sound/sounddata.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>

namespace tadpcm_test
{
std::vector<std::int16_t> Tone(std::uint32_t channels, std::uint32_t frames)
{
    return SamplesOf(tvm_tools::SoundSweep({22050, channels, 16}, 200.0, 3000.0, 0.7, frames));
}

struct Decoder : DecoderOverFeed<TAdpcm>
{
    Decoder(std::vector<std::uint8_t> bytes, std::uint32_t channels, std::uint32_t most = UINT32_MAX,
            bool stalls = false)
        : DecoderOverFeed(std::move(bytes), SND_kDecoderAdpcm, channels, 22050, most, stalls)
    {
    }
};

struct Coding
{
    std::uint32_t bits;
    std::uint32_t channels;
    bool midSide;
};
const Coding kCodings[] = {{4, 1, false}, {6, 1, false}, {4, 2, false}, {4, 2, true}, {6, 2, true}};

TEST(TAdpcm, EveryCodingInAnyRequestSizesEqualsTheEncodersReconstruction)
{
    for (const Coding& c : kCodings)
    {
        // Whole reads, 7 bytes with every other read stalling, and 30 bytes: headers and blocks
        // arrive split at changing places, and the decoder must keep what it has until the rest
        // comes.
        for (const auto& [most, stalls] : {std::pair{UINT32_MAX, false}, std::pair{7u, true}, std::pair{30u, false}})
        {
            SCOPED_TRACE(testing::Message() << c.bits << " " << c.channels << " " << c.midSide << " " << most);
            tvm_tools::SoundAdpcmSettings settings;
            settings.bits = c.bits;
            settings.channels = c.channels;
            settings.midSide = c.midSide;
            settings.samplesPerBlock = 96;
            settings.blocksPerGroup = 3;
            const tvm_tools::SoundAdpcmEncoded encoded = tvm_tools::EncodeSoundAdpcm(Tone(c.channels, 4004), settings);
            Decoder d(encoded.bytes, c.channels, most, stalls);
            int status = 0;
            const std::vector<std::int16_t> decoded = DecodeAll(*d.decoder, c.channels, 500, most, &status);
            EXPECT_EQ(status, SND_kReadEndNow);
            EXPECT_TRUE(decoded == encoded.decoded) << decoded.size() << " " << encoded.decoded.size();
            EXPECT_TRUE(d.decoder->IsFinished());
            if (c.bits == 4)
            {
                // Close to the input: the predictor follows the sweep.
                const std::vector<std::int16_t> tone = Tone(c.channels, 4004);
                double error = 0;
                // The first frame is left out of the sum. The loop runs to the decoded length,
                // which can be short of 4004, because the writer keeps whole groups of eight
                // samples in the last block.
                for (std::size_t i = c.channels; i < decoded.size(); ++i)
                {
                    error += std::abs(decoded[i] - tone[i]);
                }
                EXPECT_LT(error / static_cast<double>(decoded.size()), 2000.0);
            }
        }
    }
}

TEST(TAdpcm, SilentCodesGiveNoDifferenceAndLetTheScaleDecayToItsFloor)
{
    SndAdpcmState four = SND_FreshAdpcmState();
    SndAdpcmState six = SND_FreshAdpcmState();
    // Both scales start well above the floor of 271, so that the decay has a way to go. 7 is the
    // middle of codes 0 to 14, and 31 the middle of 0 to 62.
    four.y = six.y = 2000;
    for (int n = 0; n < 400; ++n)
    {
        SND_DecodeAdpcm4(7, four);
        SND_DecodeAdpcm6(31, six);
        EXPECT_EQ(four.dq[0], 0);
    }
    EXPECT_EQ(four.y, 271);
    EXPECT_EQ(six.y, 271);
}

TEST(TAdpcm, OverRandomCodesTheScaleAndCoefficientsStayInTheirBounds)
{
    std::mt19937 random(17);
    SndAdpcmState state = SND_FreshAdpcmState();
    SndAdpcmState six = SND_FreshAdpcmState();
    // Both states live through the whole loop, since a drift out of bounds could take many codes
    // to build up; the fixed seed makes a failure repeat at the same step.
    for (int n = 0; n < 200000; ++n)
    {
        // Codes 15 and 63 included: they count as the tables' last entries.
        SND_DecodeAdpcm4(random() % 16, state);
        SND_DecodeAdpcm6(random() % 64, six);
        ASSERT_GE(state.y, 271);
        ASSERT_LE(state.y, 2560);
        ASSERT_LE(std::abs(state.a2), 768);
        // The limit of a1 moves with a2: it is 192 at a2 = 768 and 1728 at a2 = -768. So a1 has to
        // be limited by the a2 that the same step leaves.
        ASSERT_LE(std::abs(state.a1), 960 - state.a2);
        ASSERT_LE(six.y, 2560);
    }
}

TEST(TAdpcm, AStateRecordAtTheLimitsOfItsFieldsDecodesEveryCodeWithinBounds)
{
    // A damaged file's record can hold any field values; the predictors' sums must not overflow.
    for (const std::int16_t extreme : {std::int16_t{32767}, std::int16_t{-32768}})
    {
        for (std::uint32_t code = 0; code < 16; ++code)
        {
            // Each code gets a fresh state, because one decode already brings the fields back into
            // range and the next code would not meet the extremes.
            SndAdpcmState state = SND_FreshAdpcmState();
            state.a1 = state.a2 = state.sr1 = state.sr2 = extreme;
            for (int k = 0; k < 4; ++k)
            {
                state.b[k] = state.dq[k] = extreme;
            }
            // These two hold sums, so they get the 32-bit limits with the same sign as the fields,
            // where adding anything more in that direction would overflow.
            state.sez = state.sez2 = extreme < 0 ? INT32_MIN : INT32_MAX;
            state.y = 2560;
            SND_DecodeAdpcm4(code, state);
            EXPECT_LE(state.y, 2560);
            EXPECT_LE(std::abs(state.a2), 768);
            EXPECT_LE(std::abs(state.a1), 960 - state.a2);
        }
    }
}

TEST(TAdpcm, MidSideGivesSumAndDifferenceSaturated)
{
    // Mid and side both near full scale: left saturates, right stays near 0.
    std::vector<std::int16_t> loud(2 * 400);
    for (std::size_t f = 0; f < 400; ++f)
    {
        loud[2 * f] = 32767;
        loud[2 * f + 1] = 0;
    }
    tvm_tools::SoundAdpcmSettings settings;
    settings.channels = 2;
    settings.midSide = true;
    const tvm_tools::SoundAdpcmEncoded encoded = tvm_tools::EncodeSoundAdpcm(loud, settings);
    Decoder d(encoded.bytes, 2);
    const std::vector<std::int16_t> decoded = DecodeAll(*d.decoder, 2, 100, 1);
    EXPECT_TRUE(decoded == encoded.decoded);
    // Samples are interleaved: 2 * 300 is the left one of frame 300, the next index its right one.
    // By that frame the adapting scale has had time to reach the loud level.
    EXPECT_GT(decoded[2 * 300], 30000);
    EXPECT_LT(std::abs(decoded[2 * 300 + 1]), 3000);
}

TEST(TAdpcm, ARequestMetByWaitingFramesReadsNothingAndASeekMatchesTheDecodeFromTheStart)
{
    tvm_tools::SoundAdpcmSettings settings;
    settings.blocksPerGroup = 2;
    settings.samplesPerBlock = 96;
    const tvm_tools::SoundAdpcmEncoded encoded = tvm_tools::EncodeSoundAdpcm(Tone(1, 1000), settings);
    Decoder d(encoded.bytes, 1);
    std::vector<std::int16_t> out(100);
    SndReadRequest request{10, out.data()};
    std::uint32_t produced = 0;
    EXPECT_EQ(d.decoder->ReadFrames(request, produced, nullptr), SND_kReadMore);
    // The first request must have decoded ahead and left at least 10 frames waiting, so the second
    // has no need to call the feed.
    const int reads = d.feed.reads;
    EXPECT_EQ(d.decoder->ReadFrames(request, produced, nullptr), SND_kReadMore);
    EXPECT_EQ(d.feed.reads, reads);

    // Into the third group (frames 384 to 575): the group's record gives the predictor's state there.
    ASSERT_EQ(encoded.decoded.size(), 1000u);
    // SND_C_ONE is one second. The division rounds down, and the added 1 keeps the position from
    // being taken for frame 449. A group holds 2 * 96 = 192 frames, so the third starts at 384,
    // the target lies 66 frames into it, and 1000 - 450 = 550 frames remain.
    d.decoder->SetPosition(SND_C_ONE * 450 / 22050 + 1);
    const std::vector<std::int16_t> after = DecodeAll(*d.decoder, 1, 77, 2);
    ASSERT_EQ(after.size(), 550u);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), encoded.decoded.begin() + 450));
    // A target past the last block ends the decoder.
    Decoder e(encoded.bytes, 1);
    // One second is 22050 frames, far past the 1000 encoded.
    e.decoder->SetPosition(SND_C_ONE);
    EXPECT_EQ(DecodeAll(*e.decoder, 1, 77, 2).size(), 0u);
    EXPECT_TRUE(e.decoder->IsFinished());
}

TEST(TAdpcm, DamagedHeadersAreRefusedAndCutFilesEnd)
{
    tvm_tools::SoundAdpcmSettings settings;
    settings.samplesPerBlock = 64;
    const tvm_tools::SoundAdpcmEncoded good = tvm_tools::EncodeSoundAdpcm(Tone(1, 700), settings);
    struct Case
    {
        std::size_t word; // of the header
        std::uint32_t value;
        int status;
    };
    for (const Case& c : {Case{0, 7, SND_kReadEndNow}, Case{11, 3, SND_kReadError}, Case{11, 4, SND_kReadError},
                          Case{11, 2, SND_kReadError}, Case{2, 0, SND_kReadError}, Case{9, 5, SND_kReadError},
                          Case{3, 65, SND_kReadError}, Case{5, 0, SND_kReadError}, Case{4, 0x7FFFFFFF, SND_kReadError},
                          Case{4, 0, SND_kReadError}})
    {
        SCOPED_TRACE(testing::Message() << c.word << " " << c.value);
        SND_ClearErrorReports();
        std::vector<std::uint8_t> bytes = good.bytes;
        // The header's words start at byte 8, so word 11 is written at 8 + 44 = 52. The other
        // words stay good, so a refusal comes from the changed one.
        std::memcpy(bytes.data() + 8 + 4 * c.word, &c.value, 4);
        Decoder d(bytes, 1, 9, true);
        int status = 0;
        const std::vector<std::int16_t> decoded = DecodeAll(*d.decoder, 1, 100, 1, &status);
        EXPECT_TRUE(decoded.empty());
        EXPECT_EQ(SND_ErrorReportCount(), 1u);
        EXPECT_TRUE(d.decoder->IsFinished());
    }
    // Lengths 0, 5, 10 and on, so the cut falls at many places in the header and the blocks. A cut
    // file ends normally, and what was decoded must be the beginning of the full result.
    for (std::size_t size = 0; size < good.bytes.size(); size += 5)
    {
        SCOPED_TRACE(size);
        Decoder d(std::vector<std::uint8_t>(good.bytes.begin(), good.bytes.begin() + size), 1, 13);
        int status = 0;
        const std::vector<std::int16_t> decoded = DecodeAll(*d.decoder, 1, 100, 1, &status);
        EXPECT_EQ(status, SND_kReadEndNow);
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), good.decoded.begin()));
    }
}

} // namespace tadpcm_test
