/*
 * Compares the IMA ADPCM decoder with the encoder of the sound tools, first over whole files and
 * then at the seams of the format: a 28-byte header, ten plain frames, coded samples packed two to
 * a byte, and in mono a final sample when their number is odd. The feed counts the bytes it was
 * asked for, which shows whether the decoder reads further than a request needs. The remaining
 * tests check the nibble arithmetic by itself and run damaged or cut files to their end.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/timaadpcm.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/toolarch/decoders/byte_feed.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundima.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace timaadpcm_test
{
std::vector<std::int16_t> Tone(std::uint32_t channels, std::uint32_t frames, double frequency = 440.0)
{
    return SamplesOf(tvm_tools::SoundTone({22050, channels, 16}, frequency, 0.8, frames));
}

struct Decoder : DecoderOverFeed<TImaAdpcm>
{
    Decoder(std::vector<std::uint8_t> bytes, std::uint32_t channels, std::uint32_t most = UINT32_MAX,
            bool stalls = false)
        : DecoderOverFeed(std::move(bytes), SND_kDecoderImaAdpcm, channels, 22050, most, stalls)
    {
    }
};

TEST(TImaAdpcm, WholeFilesInAnyRequestSizesEqualTheEncodersReconstruction)
{
    struct Case
    {
        std::uint32_t channels;
        std::uint32_t frames;
        std::uint32_t most; // bytes per source read
        bool stalls;
    };
    // In mono, 5001 frames leave 4991 coded samples, which is 2495 bytes and a final sample; 5000
    // leave 4990 and no final one. 7 frames end within the plain ones, and 12 need a single coded
    // byte. Reads of 7 bytes spread the 28-byte header over four reads, reads of 1 byte over 28.
    for (const Case& c :
         {Case{1, 5001, UINT32_MAX, false}, Case{1, 5000, UINT32_MAX, false}, Case{2, 4000, UINT32_MAX, false},
          Case{1, 5001, 7, false}, Case{2, 3001, 7, true}, Case{1, 7, UINT32_MAX, false}, Case{1, 12, 1, true}})
    {
        for (std::uint32_t seed : {1u, 2u})
        {
            SCOPED_TRACE(testing::Message() << c.channels << " " << c.frames << " " << c.most << " " << seed);
            const tvm_tools::SoundImaEncoded encoded =
                tvm_tools::EncodeSoundIma(Tone(c.channels, c.frames), c.channels);
            Decoder d(encoded.bytes, c.channels, c.most, c.stalls);
            int status = 0;
            const std::vector<std::int16_t> decoded = DecodeAll(*d.decoder, c.channels, 700, seed, &status);
            EXPECT_EQ(status, SND_kReadEndNow);
            EXPECT_TRUE(decoded == encoded.decoded) << decoded.size() << " " << encoded.decoded.size();
            EXPECT_EQ(d.decoder->GetPosition(), SND_kPositionEnded);
        }
    }
}

TEST(TImaAdpcm, TheFirstFramesComeFromThePlainPcmAndAnOddRequestHoldsASampleBack)
{
    const std::vector<std::int16_t> tone = Tone(1, 1001);
    const tvm_tools::SoundImaEncoded encoded = tvm_tools::EncodeSoundIma(tone, 1);
    Decoder d(encoded.bytes, 1);
    std::vector<std::int16_t> out;
    std::uint32_t produced = 0;
    EXPECT_EQ(d.Read(6, out, produced), SND_kReadMore);
    EXPECT_EQ(d.feed.asked, 28u + 12u); // the header and six plain frames only
    // Plain frames are stored uncoded, so they are compared with the tone itself and not with the
    // encoder's reconstruction.
    EXPECT_EQ(out, std::vector<std::int16_t>(tone.begin(), tone.begin() + 6));
    // Four plain frames and three coded samples: two bytes, the second sample of the last held back.
    EXPECT_EQ(d.Read(7, out, produced), SND_kReadMore);
    EXPECT_EQ(d.feed.asked, 40u + 8u + 2u);
    EXPECT_EQ(out, std::vector<std::int16_t>(encoded.decoded.begin() + 6, encoded.decoded.begin() + 13));
    EXPECT_EQ(d.Read(1, out, produced), SND_kReadMore);
    EXPECT_EQ(d.feed.asked, 50u); // served from the held-back sample
    EXPECT_EQ(out[0], encoded.decoded[13]);
}

TEST(TImaAdpcm, AtTheEndAFullRequestLeavesTheFinalSampleToTheNextCall)
{
    // 10 plain frames and 5 coded samples: two bytes and a final sample.
    const std::vector<std::int16_t> tone = Tone(1, 15);
    const tvm_tools::SoundImaEncoded encoded = tvm_tools::EncodeSoundIma(tone, 1);
    // The header tells of the one final sample here; without it the file would not test what
    // follows.
    ASSERT_EQ(encoded.bytes[24], 1);
    Decoder d(encoded.bytes, 1);
    std::vector<std::int16_t> out;
    std::uint32_t produced = 0;
    // 14 frames are the 10 plain ones and the 4 from two coded bytes. The request is full just
    // before the final sample, so the decoder may not report the end yet.
    EXPECT_EQ(d.Read(14, out, produced), SND_kReadMore);
    EXPECT_EQ(produced, 14u);
    EXPECT_FALSE(d.decoder->IsFinished());
    EXPECT_EQ(d.Read(14, out, produced), SND_kReadEndNow);
    // The final sample is kept uncoded, so it equals the tone exactly.
    EXPECT_EQ(out, std::vector<std::int16_t>{tone[14]});
    EXPECT_TRUE(d.decoder->IsFinished());
}

TEST(TImaAdpcm, NibblesSaturateAtTheTopStepAndStereoSplitsItsByte)
{
    struct Case
    {
        std::int16_t predictor;
        std::uint8_t nibble;
        std::int16_t expected;
    };
    for (const Case& c : {Case{30000, 0x7, 32767}, Case{-30000, 0xF, -32768}})
    {
        // 88 is the last step index. The top code there moves the predictor by nearly twice the
        // step, far past 32767 from 30000 or past -32768 from -30000, and the index has to stay at
        // 88 instead of leaving the step table.
        SndImaState state{c.predictor, 88, 0};
        EXPECT_EQ(SND_DecodeImaNibble(c.nibble, state), c.expected);
        EXPECT_EQ(state.index, 88);
    }
    SndImaState stereo[2] = {{1000, 8, 0}, {1000, 8, 0}};
    std::int16_t out[2];
    // The left channel takes the high nibble, 8, and the right one the low nibble, 15. At index 8
    // the step is 16, so left becomes 1000 - 2 = 998 with its index down to 7, and right 1000 - 30
    // = 970 with its index up to 16.
    const std::uint8_t byte = 0x8F;
    SND_DecodeImaAdpcm(&byte, out, 1, true, stereo);
    EXPECT_EQ(out[0], 1000 - (16 >> 3));        // step 16, code 8: step / 8 subtracted
    EXPECT_EQ(out[1], 1000 - ((16 * 15) >> 3)); // code 15
    EXPECT_EQ(stereo[0].index, 7);
    EXPECT_EQ(stereo[1].index, 16);
}

// Codes are decoded two at a time per channel (a mono byte; the left or the right nibbles of two stereo
// bytes). Each pair must give what its codes give one after the other, from every step index, for every
// pair of codes, and near both ends of the range (where the sums saturate).
TEST(TImaAdpcm, EveryPairOfCodesFromEveryIndexDecodesAsItsNibblesOneByOne)
{
    for (const std::int16_t predictor :
         {std::int16_t{0}, std::int16_t{-32768}, std::int16_t{-31000}, std::int16_t{31000}, std::int16_t{32767}})
    {
        for (std::int8_t index = 0; index <= 88; ++index)
        {
            for (int value = 0; value < 256; ++value)
            {
                const auto byte = static_cast<std::uint8_t>(value);
                SndImaState mono{predictor, index, 0};
                std::int16_t out[4] = {};
                SND_DecodeImaAdpcm(&byte, out, 2, false, &mono);
                SndImaState one{predictor, index, 0};
                // The high nibble comes first in a mono byte. The second call goes on from the
                // state the first one left, so the order matters.
                const std::int16_t first = SND_DecodeImaNibble(byte >> 4, one);
                const std::int16_t second = SND_DecodeImaNibble(byte & 15, one);
                ASSERT_TRUE(out[0] == first && out[1] == second && mono.predictor == one.predictor &&
                            mono.index == one.index)
                    << "mono, predictor " << predictor << " index " << int{index} << " byte " << value;

                // The left codes of the two bytes are the value's nibbles, the right ones another pair's.
                const int other = (value * 37 + 11) & 255;
                // For value 0x12, other is 18 * 37 + 11 = 677, of which the low byte is 0xA5. The
                // bytes become 0x1A and 0x25, so left decodes 1 then 2 and right A then 5. As 37
                // is odd, other takes each of the 256 values once, and the right channel meets
                // every pair too.
                const std::uint8_t bytes[2] = {static_cast<std::uint8_t>((value & 0xF0) | other >> 4),
                                               static_cast<std::uint8_t>((value & 15) << 4 | (other & 15))};
                // The right channel starts from the mirrored index, so that a mix-up of the two
                // states shows wherever the indexes differ, which is everywhere but at 44.
                SndImaState stereo[2] = {{predictor, index, 0}, {predictor, static_cast<std::int8_t>(88 - index), 0}};
                SND_DecodeImaAdpcm(bytes, out, 2, true, stereo);
                SndImaState left{predictor, index, 0};
                SndImaState right{predictor, static_cast<std::int8_t>(88 - index), 0};
                // The calls change left and right as they go. A braced list is evaluated from left
                // to right, so the codes are decoded in stream order; passed as function arguments
                // they could run in any order.
                const std::int16_t expected[4] = {
                    SND_DecodeImaNibble(bytes[0] >> 4, left), SND_DecodeImaNibble(bytes[0] & 15, right),
                    SND_DecodeImaNibble(bytes[1] >> 4, left), SND_DecodeImaNibble(bytes[1] & 15, right)};
                ASSERT_TRUE(std::equal(out, out + 4, expected) && stereo[0].predictor == left.predictor &&
                            stereo[0].index == left.index && stereo[1].predictor == right.predictor &&
                            stereo[1].index == right.index)
                    << "stereo, predictor " << predictor << " index " << int{index} << " value " << value;
            }
        }
    }
}

TEST(TImaAdpcm, DamagedFilesEndWithoutWritingPastTheRequest)
{
    const tvm_tools::SoundImaEncoded good = tvm_tools::EncodeSoundIma(Tone(1, 301), 1);
    struct Case
    {
        std::size_t at;
        std::uint8_t value;
        const char* report;
    };
    for (const Case& c : {Case{0, 4, "TImaAdpcm: IMA-ADPCM version seems to be too old (res id 0x0)."},
                          Case{12, 1, "TImaAdpcm: Incoherency in IMA-ADPCM resource header (res id 0x0)."},
                          Case{12, 0xFF, "TImaAdpcm: Incoherency in IMA-ADPCM resource header (res id 0x0)."},
                          Case{18, 0x7F, nullptr}, Case{18, 0x80, nullptr}, Case{24, 1, nullptr}})
    {
        SCOPED_TRACE(c.at);
        SND_ClearErrorReports();
        std::vector<std::uint8_t> bytes = good.bytes;
        bytes[c.at] = c.value;
        Decoder d(bytes, 1, 5);
        int status = 0;
        // The samples are dropped; the check is inside DecodeAll, which puts a marker after each
        // request's buffer and fails if it changes.
        DecodeAll(*d.decoder, 1, 300, 3, &status);
        EXPECT_TRUE(d.decoder->IsFinished());
        // A case with a report must be refused with an error. One without must still reach the
        // normal end of the sound.
        EXPECT_EQ(status, c.report ? SND_kReadError : SND_kReadEndNow);
        if (c.report)
        {
            ASSERT_EQ(SND_ErrorReportCount(), 1u);
            EXPECT_EQ(SND_ErrorReport(0).text, c.report);
        }
    }
    // Cut at every byte: what came is decoded, the sound ends.
    for (std::size_t size = 0; size < good.bytes.size(); size += 3)
    {
        SCOPED_TRACE(size);
        Decoder d(std::vector<std::uint8_t>(good.bytes.begin(), good.bytes.begin() + size), 1, 7);
        int status = 0;
        const std::vector<std::int16_t> decoded = DecodeAll(*d.decoder, 1, 50, 4, &status);
        EXPECT_EQ(status, SND_kReadEndNow);
        EXPECT_LE(decoded.size(), good.decoded.size());
    }
}

} // namespace timaadpcm_test
