/*
 * Tests the Ogg Vorbis decoder against libvorbisfile: a stream made by the sound tools goes
 * through both, and the samples must be identical. Both paths end in SND_ConvertVorbisFrames, so a
 * fault in that conversion could hide from the comparison; two tests therefore check it alone
 * against expected values. The others reset one decoder across several streams, give it bad
 * headers or a wrong channel count, stall its source, and damage pages in mid-stream.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/toggvorbis.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/toolarch/decoders/byte_feed.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundvorbis.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace toggvorbis_test
{
std::vector<std::int16_t> Tone(std::uint32_t channels, std::uint32_t rate, std::uint32_t frames, double frequency)
{
    return SamplesOf(tvm_tools::SoundTone({rate, channels, 16}, frequency, 0.5, frames));
}

struct Memory
{
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
};

// The reference: the same bytes through libvorbisfile's float decode, converted by the library's rule.
std::vector<std::int16_t> Reference(const std::vector<std::uint8_t>& bytes)
{
    Memory memory{&bytes, 0};
    // Zeroed, so that the seek, close and tell callbacks are null. libvorbisfile then treats the
    // source as a stream that can't seek, and ov_clear leaves the memory to its owner.
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* to, size_t size, size_t count, void* source) -> size_t
    {
        auto* m = static_cast<Memory*>(source);
        const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(to, m->bytes->data() + m->at, n);
        m->at += n;
        // Like fread, the callback answers in items and not bytes; 0 at the end of the buffer
        // tells the library that the stream is over.
        return n / size;
    };
    OggVorbis_File file;
    EXPECT_EQ(ov_open_callbacks(&memory, &file, nullptr, 0, callbacks), 0);
    const int channels = ov_info(&file, -1)->channels;
    std::vector<std::int16_t> out;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        // Gives up to 4096 frames, 0 at the end and a negative value for a hole or an error. The
        // loop stops on both, so this reference suits undamaged streams only. The planes belong to
        // the library and last until its next call, hence the conversion right away.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames <= 0)
        {
            break;
        }
        std::vector<std::int16_t> part(static_cast<std::size_t>(frames) * channels);
        SND_ConvertVorbisFrames(pcm, channels, static_cast<std::uint32_t>(frames), part.data(), false);
        out.insert(out.end(), part.begin(), part.end());
    }
    ov_clear(&file);
    return out;
}

struct Decoder : DecoderOverFeed<TOggVorbis>
{
    Decoder(std::vector<std::uint8_t> bytes, std::uint32_t channels, std::uint32_t rate,
            std::uint32_t most = UINT32_MAX, bool stalls = false)
        : DecoderOverFeed(std::move(bytes), SND_kDecoderOggVorbis, channels, rate, most, stalls)
    {
    }
    // Hides the base's Read and keeps the samples in out, which each call overwrites.
    int Read(std::uint32_t frames, std::uint32_t& produced) { return DecoderOverFeed::Read(frames, out, produced); }
    std::vector<std::int16_t> out;
};

TEST(TOggVorbis, WriterStreamsDecodeSampleForSampleLikeTheReference)
{
    struct Case
    {
        std::uint32_t channels;
        std::uint32_t rate;
        std::uint32_t most;
        bool stalls;
    };
    for (const Case& c : {Case{1, 22050, UINT32_MAX, false}, Case{2, 44100, UINT32_MAX, false},
                          Case{2, 22050, 300, true}, Case{1, 44100, 100, false}})
    {
        SCOPED_TRACE(testing::Message() << c.channels << " " << c.rate << " " << c.most);
        const std::vector<std::uint8_t> bytes =
            tvm_tools::EncodeSoundVorbis(Tone(c.channels, c.rate, c.rate / 2, 660.0), c.channels, c.rate);
        const std::vector<std::int16_t> reference = Reference(bytes);
        // Half a second must come out of the reference itself; otherwise two equally short results
        // would pass as equal.
        ASSERT_EQ(reference.size(), std::size_t{c.rate / 2} * c.channels);
        for (std::uint32_t seed : {1u, 7u})
        {
            Decoder d(bytes, c.channels, c.rate, c.most, c.stalls);
            int status = 0;
            EXPECT_TRUE(DecodeAll(*d.decoder, c.channels, 3000, seed, &status) == reference) << seed;
            EXPECT_EQ(status, SND_kReadEndNow);
            EXPECT_TRUE(d.decoder->IsFinished());
        }
    }
}

// A decoder reset and given another stream, as a looping sample's or a theme's next part is: streams of the
// same encoding go on with the set-up already made, another one makes its own; each decodes like the
// reference.
TEST(TOggVorbis, AResetDecoderDecodesEachNextStreamLikeTheReference)
{
    struct Stream
    {
        std::uint32_t rate;
        double frequency;
    };
    const Stream a{22050, 660.0};
    const Stream b{22050, 440.0};
    const Stream c{44100, 660.0};
    // a and b differ in their tone only, while c has another rate and so other set-up headers. The
    // sequences cover the same stream again, a new one of the same encoding, and a change of
    // encoding there and back.
    const std::vector<std::vector<Stream>> sequences = {{a, a, a}, {a, b, a}, {a, c, a}, {c, a, b, c}};
    for (const std::vector<Stream>& sequence : sequences)
    {
        // The decoder is handed a plain pointer to its feed, so the feeds are kept for the whole
        // sequence. Each is allocated by itself, so its address holds while the vector grows, and
        // the decoder, declared later, is destroyed first.
        std::vector<std::unique_ptr<ByteFeed>> feeds;
        std::unique_ptr<SSource> decoder;
        for (std::size_t i = 0; i < sequence.size(); ++i)
        {
            const Stream& s = sequence[i];
            SCOPED_TRACE(testing::Message() << "stream " << i << " at " << s.rate << " Hz");
            const std::vector<std::uint8_t> bytes =
                tvm_tools::EncodeSoundVorbis(Tone(1, s.rate, s.rate / 4, s.frequency), 1, s.rate);
            feeds.push_back(std::make_unique<ByteFeed>(bytes, 700));
            if (!decoder)
            {
                SSource* node = nullptr;
                ASSERT_EQ(Create_TDecoder(&node, {1, 16, 1, s.rate}, SND_kDecoderOggVorbis, nullptr), 0);
                decoder.reset(node);
            }
            else
            {
                // The reset comes before the new format and the new input. The format has to be
                // given again because the next stream may have another rate.
                decoder->Reset();
                ASSERT_TRUE(decoder->SetFormat({1, 16, 1, s.rate}));
            }
            ASSERT_EQ(decoder->AddInput(feeds.back().get()), 0);
            int status = 0;
            EXPECT_TRUE(DecodeAll(*decoder, 1, 3000, static_cast<std::uint32_t>(i), &status) == Reference(bytes));
            EXPECT_EQ(status, SND_kReadEndNow);
        }
    }
}

TEST(TOggVorbis, TheConversionClampsGroupsOfFourAndSaturatesTheRest)
{
    float left[5] = {1.0f, -1.0f, -1.5f, 1e10f, -1.5f};
    float* channels[1] = {left};
    std::int16_t out[5];
    SND_ConvertVorbisFrames(channels, 1, 5, out, true);
    // With the last argument true, the first four frames form a group whose values are clamped to
    // -1 and 1 before scaling, so -1.5 gives -32767. The fifth is scaled first, to about -49150,
    // and saturates at -32768. With false there are no groups and the third frame gives -32768 as
    // well.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32767);
    EXPECT_EQ(out[2], -32767); // in a group of four
    EXPECT_EQ(out[3], 32767);
    EXPECT_EQ(out[4], -32768); // the tail
    SND_ConvertVorbisFrames(channels, 1, 5, out, false);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[3], 32767);
}

// Every frame of one and two channels, for counts with and without a tail after the groups of four:
// values inside the range, at and past its ends, infinities and not-a-number.
TEST(TOggVorbis, EveryFrameOfOneOrTwoChannelsConvertsByItsRule)
{
    const float values[] = {0.0f,     -0.0f,     0.5f,  -0.5f,      0.99999f,    -0.99999f, 1.0f,      -1.0f,
                            1.5f,     -1.5f,     1e10f, -1e10f,     3e-5f,       -3e-5f,    0.25f,     -0.7f,
                            INFINITY, -INFINITY, NAN,   1.0000001f, -1.0000001f, 0.123456f, -0.654321f};
    const std::size_t count = sizeof values / sizeof values[0];
    // The rule in plain form: the fraction is cut off towards zero, so -0.7 * 32767 = -22936.9
    // gives -22936; what lies outside 16 bits saturates, and not-a-number gives 0.
    const auto cut = [](double scaled)
    { return static_cast<std::int16_t>(std::isnan(scaled) ? 0 : std::clamp(std::trunc(scaled), -32768.0, 32767.0)); };
    for (const int channelCount : {1, 2})
    {
        for (const bool packed : {true, false})
        {
            for (const std::uint32_t frames : {1u, 3u, 4u, 5u, 8u, 11u, 23u})
            {
                SCOPED_TRACE(testing::Message() << channelCount << " channels, packed " << packed << ", " << frames);
                std::vector<float> planes[2];
                for (int c = 0; c < channelCount; ++c)
                {
                    for (std::uint32_t f = 0; f < frames; ++f)
                    {
                        // 7 shares no factor with the 23 values, so 23 frames visit each value
                        // once. The shift by 5 gives the second channel another value in the same
                        // frame, so swapped channels show.
                        planes[c].push_back(values[(f * 7 + c * 5) % count]);
                    }
                }
                float* channels[2] = {planes[0].data(), planes[1].data()};
                // One sample more than needed, as a marker that must survive the conversion.
                std::vector<std::int16_t> out(std::size_t{frames} * channelCount + 1, 0x5555);
                SND_ConvertVorbisFrames(channels, channelCount, frames, out.data(), packed);
                // 11 frames make two groups, frames 0 to 7, and a tail of three.
                const std::uint32_t grouped = packed ? frames / 4 * 4 : 0;
                for (std::uint32_t f = 0; f < frames; ++f)
                {
                    for (int c = 0; c < channelCount; ++c)
                    {
                        const float x = planes[c][f];
                        const float scaled = f < grouped ? std::clamp(x, -1.0f, 1.0f) * 32767.0f : x * 32767.0f;
                        EXPECT_EQ(out[std::size_t{f} * channelCount + c], cut(scaled)) << f << " " << c << " " << x;
                    }
                }
                EXPECT_EQ(out.back(), 0x5555);
            }
        }
    }
}

TEST(TOggVorbis, BadStartsEndTheDecoder)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* report;
    };
    const std::vector<std::uint8_t> good = tvm_tools::EncodeSoundVorbis(Tone(1, 22050, 2205, 440.0), 1, 22050);
    std::vector<std::uint8_t> notVorbis = good;
    // The first page has a 27-byte header and one byte of segment table, so its packet starts at
    // 28. There a type byte comes before the signature, whose first letter is at 29.
    notVorbis[28 + 1] = 'X'; // the first packet's signature: the page's checksum no longer holds
    // 200 bytes hold the whole first page, 28 + 30 = 58 bytes, but stop within the headers that
    // follow it.
    std::vector<std::uint8_t> cutHeaders(good.begin(), good.begin() + 200);
    for (const Case& c : {Case{std::vector<std::uint8_t>(600, 0x55), "Input does not appear to be an Ogg bitstream."},
                          Case{std::vector<std::uint8_t>(100, 0x55), nullptr},
                          Case{notVorbis, "Input does not appear to be an Ogg bitstream."},
                          Case{cutHeaders, "End of file before finding all Vorbis headers!"}})
    {
        SCOPED_TRACE(c.bytes.size());
        SND_ClearErrorReports();
        Decoder d(c.bytes, 1, 22050);
        std::uint32_t produced = 0;
        EXPECT_EQ(d.Read(100, produced), SND_kReadError);
        EXPECT_TRUE(d.decoder->IsFinished());
        // The 100-byte case fails too, but without a report.
        EXPECT_EQ(SND_ErrorReportCount(), c.report ? 1u : 0u);
        if (c.report && SND_ErrorReportCount() == 1)
        {
            EXPECT_EQ(SND_ErrorReport(0).text, c.report);
        }
    }
}

TEST(TOggVorbis, AStreamOfAnotherChannelCountIsRefused)
{
    const std::vector<std::uint8_t> stereo = tvm_tools::EncodeSoundVorbis(Tone(2, 22050, 2205, 440.0), 2, 22050);
    SND_ClearErrorReports();
    Decoder d(stereo, 1, 22050);
    std::uint32_t produced = 0;
    // The buffer holds 100 samples for the one channel asked for, while 100 stereo frames would
    // need 200. The mismatch must therefore be found before a frame is written.
    EXPECT_EQ(d.Read(100, produced), SND_kReadError);
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(SND_ErrorReportCount(), 1u);
}

TEST(TOggVorbis, ASlowSourceDuringTheHeadersAnswersNotReadyAndGoesOn)
{
    const std::vector<std::uint8_t> bytes = tvm_tools::EncodeSoundVorbis(Tone(1, 22050, 4410, 440.0), 1, 22050);
    Decoder d(bytes, 1, 22050, 512, true);
    std::uint32_t produced = 0;
    int notReady = 0;
    int status;
    // The feed stalls on its first read and then on every other one. Each stall must come back to
    // the caller with nothing produced, and the header bytes already read must be kept, or this
    // loop would never end.
    while ((status = d.Read(500, produced)) == SND_kReadNotReady)
    {
        ++notReady;
        EXPECT_EQ(produced, 0u);
    }
    EXPECT_GE(notReady, 3); // the first read and more inside the headers
    EXPECT_EQ(status, SND_kReadMore);
    EXPECT_EQ(produced, 500u);
}

TEST(TOggVorbis, DamagedAudioPagesAreReportedAndDecodingGoesOn)
{
    // Noise, so that the stream has many pages.
    const std::vector<std::uint8_t> bytes =
        tvm_tools::EncodeSoundVorbis(SamplesOf(tvm_tools::SoundNoise({22050, 1, 16}, 0.3, 5 * 22050, 11)), 1, 22050);
    std::vector<std::uint8_t> damaged = bytes;
    // 40 bytes are changed three quarters into the stream, well behind the headers. The page they
    // fall in no longer matches its checksum and is dropped.
    for (std::size_t i = bytes.size() * 3 / 4; i < bytes.size() * 3 / 4 + 40; ++i)
    {
        damaged[i] ^= 0x5A;
    }
    SND_ClearErrorReports();
    Decoder d(damaged, 1, 22050);
    int status = 0;
    const std::vector<std::int16_t> decoded = DecodeAll(*d.decoder, 1, 2000, 5, &status);
    EXPECT_EQ(status, SND_kReadEndNow);
    // Most of it is heard: the pages before the damage and after it.
    EXPECT_GT(decoded.size(), 4u * 22050);
    // Fewer than the 110250 frames encoded shows that the damage did cost some sound, so the test
    // is not passing on an intact stream.
    EXPECT_LT(decoded.size(), 5u * 22050);
    bool reported = false;
    // All reports are searched, as the one expected need not be the first or the only one.
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        reported |= SND_ErrorReport(i).text == "Corrupt or missing data in OggVorbis bitstream (resource 0x0).";
    }
    EXPECT_TRUE(reported);
}

} // namespace toggvorbis_test
