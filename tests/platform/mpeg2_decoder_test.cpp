/*
 * Encodes small synthetic MPEG-2 streams in memory, decodes them through a read callback and
 * checks which pictures come out. In the pattern streams each frame has its own flat colour, so a
 * decoded picture can be turned back into its frame number and the results compared as lists of
 * integers. Other tests cover rewinding, resetting, damaged data, the byte order of 32-bit output
 * and changes of picture size within one stream. The sources are declared before the decoders
 * whose callbacks refer to them, so they outlive them.
 */
#include "platform/mpeg2_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/video/mpeg2writer.h"

namespace mpeg2_decoder_test
{
struct MemorySource
{
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;

    // Gives at most what is left and then 0, which is how the decoder learns of the end. The
    // position must not pass the end of the data, or the subtraction would wrap around.
    std::size_t Read(std::uint8_t* buffer, std::size_t size)
    {
        std::size_t n = std::min(size, bytes.size() - position);
        if (n > 0)
            std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return n;
    }
};

mpeg2w::Stream PatternStream(unsigned frames, unsigned groupLength = 6)
{
    mpeg2w::StreamOptions options;
    options.width = 64;
    options.height = 48;
    options.frames = frames;
    options.groupLength = groupLength;
    options.colour = mpeg2w::PatternColour;
    return mpeg2w::Encode(options);
}

// The frame whose flat colour a picture shows (sampled below the frame-number bar), or -1.
int FrameShown(const Mpeg2Picture& picture, unsigned frames)
{
    // Luma is read at column 8, row 20, and chroma at half of both, column 4, row 10, since the
    // chroma planes have half the resolution each way.
    unsigned y = picture.planes[0][20 * picture.pitches[0] + 8];
    unsigned cb = picture.planes[1][10 * picture.pitches[1] + 4];
    unsigned cr = picture.planes[2][10 * picture.pitches[2] + 4];
    for (unsigned f = 0; f < frames; ++f)
    {
        mpeg2w::Ycc c = mpeg2w::FrameColour(f);
        // Lossy coding shifts the values slightly, so 2 either way still counts as a match; the
        // lowest matching frame wins.
        if (std::abs(int(c.y) - int(y)) <= 2 && std::abs(int(c.cb) - int(cb)) <= 2 &&
            std::abs(int(c.cr) - int(cr)) <= 2)
            return int(f);
    }
    return -1;
}

// Stops at the decoder's end or after limit pictures, whichever comes first; a rewinding source
// needs the limit because it has no end. A picture that matches none of the first frames colours
// is listed as -1.
std::vector<int> DecodeAll(Mpeg2Decoder& decoder, unsigned frames, unsigned limit)
{
    std::vector<int> shown;
    while (shown.size() < limit)
    {
        const Mpeg2Picture* picture = decoder.NextPicture();
        if (!picture)
            break;
        shown.push_back(FrameShown(*picture, frames));
    }
    return shown;
}

// The end is excluded: Sequence(6, 12) gives 6 to 11.
std::vector<int> Sequence(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

TEST(Mpeg2Decoder, GivesEveryPictureInDisplayOrderThenEnds)
{
    // Fourteen frames in groups of six leave a last group of only two, which must come out as
    // well.
    MemorySource source{PatternStream(14).bytes};
    Mpeg2Decoder decoder([&](std::uint8_t* b, std::size_t n) { return source.Read(b, n); });
    EXPECT_EQ(DecodeAll(decoder, 14, 100), Sequence(0, 14));
    EXPECT_EQ(decoder.Width(), 64u);
    EXPECT_EQ(decoder.Height(), 48u);
    // The period is in ticks of a 27 MHz clock: 1080000 for 25 frames a second.
    EXPECT_EQ(decoder.FramePeriod(), 27000000u / 25);
    EXPECT_EQ(decoder.NextPicture(), nullptr);
}

TEST(Mpeg2Decoder, RewindStartsTheStreamAgain)
{
    MemorySource source{PatternStream(5).bytes};
    int rewinds = 0;
    Mpeg2Decoder decoder([&](std::uint8_t* b, std::size_t n) { return source.Read(b, n); },
                         [&]
                         {
                             source.position = 0;
                             ++rewinds;
                         });
    std::vector<int> expected = Sequence(0, 5);
    // Twelve pictures from a five-frame stream are two whole passes and two more frames, hence two
    // rewinds.
    expected.insert(expected.end(), {0, 1, 2, 3, 4, 0, 1});
    EXPECT_EQ(DecodeAll(decoder, 5, 12), expected);
    EXPECT_EQ(rewinds, 2);
}

// A looping source that holds no decodable picture ends after one pass from its beginning instead of
// rewinding for ever.
TEST(Mpeg2Decoder, RewindOfASourceWithoutPicturesEnds)
{
    mpeg2w::Stream stream = PatternStream(6);
    ASSERT_FALSE(stream.groups.empty());
    // Everything before the first group: headers, but no picture.
    const std::vector<std::uint8_t> headerOnly(stream.bytes.begin(), stream.bytes.begin() + stream.groups[0].offset);
    std::vector<std::uint8_t> noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::vector<std::uint8_t> cases[] = {{}, headerOnly, noise};
    for (const std::vector<std::uint8_t>& bytes : cases)
    {
        SCOPED_TRACE(bytes.size());
        MemorySource source{bytes};
        int rewinds = 0;
        Mpeg2Decoder decoder([&](std::uint8_t* b, std::size_t n) { return source.Read(b, n); },
                             [&]
                             {
                                 source.position = 0;
                                 ++rewinds;
                             });
        EXPECT_EQ(decoder.NextPicture(), nullptr);
        // A second call must stay at the end without rewinding again.
        EXPECT_EQ(decoder.NextPicture(), nullptr);
        EXPECT_EQ(rewinds, 1);
    }
}

TEST(Mpeg2Decoder, ResetThenAGroupStartDecodesFromThere)
{
    mpeg2w::Stream stream = PatternStream(12);
    MemorySource source{stream.bytes};
    Mpeg2Decoder decoder([&](std::uint8_t* b, std::size_t n) { return source.Read(b, n); });
    ASSERT_EQ(DecodeAll(decoder, 12, 3), Sequence(0, 3));
    ASSERT_EQ(stream.groups.size(), 2u);
    // Anything kept from the first group would show up as frames 3 to 5 ahead of frame 6, where
    // the second group starts.
    decoder.Reset();
    source.position = stream.groups[1].offset;
    EXPECT_EQ(DecodeAll(decoder, 12, 100), Sequence(6, 12));
}

// Damaged or cut data never stops the decoder for good and never gives a wrong picture out of order.
TEST(Mpeg2Decoder, DamagedAndCutStreams)
{
    const mpeg2w::Stream whole = PatternStream(12);
    struct Case
    {
        const char* name;
        std::size_t cutAt;   // bytes kept (0: all)
        std::size_t smashAt; // first byte overwritten with 0xFF (0: none)
        std::size_t smashCount;
    };
    const Case cases[] = {
        {"cut in the second group", whole.groups[1].offset + 40, 0, 0},
        {"cut in the first header", 7, 0, 0},
        {"slices smashed in the first group", 0, whole.groups[0].offset + 200, 60},
        {"second group's header smashed", 0, whole.groups[1].offset, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not carry over to the next.
        MemorySource source{whole.bytes};
        if (c.cutAt)
            source.bytes.resize(c.cutAt);
        for (std::size_t i = 0; i < c.smashCount && c.smashAt + i < source.bytes.size(); ++i)
            source.bytes[c.smashAt + i] = 0xFF;
        Mpeg2Decoder decoder([&](std::uint8_t* b, std::size_t n) { return source.Read(b, n); });
        // The limit of 100 lies well above the 12 frames encoded, so surplus pictures would be
        // seen and fail the check below.
        std::vector<int> shown = DecodeAll(decoder, 12, 100);
        EXPECT_LE(shown.size(), 12u);
        EXPECT_EQ(decoder.NextPicture(), nullptr);
    }
}

TEST(Mpeg2Decoder, ThirtyTwoBitOutputsPinTheirByteOrder)
{
    mpeg2w::StreamOptions options;
    options.width = 32;
    options.height = 32;
    options.frames = 1;
    // Three clearly different components, so that a swapped channel cannot pass within the
    // tolerance of 3.
    options.colour = [](unsigned, unsigned, unsigned) { return mpeg2w::FromRgb(200, 100, 40); };
    const mpeg2w::Stream stream = mpeg2w::Encode(options);
    struct Case
    {
        Mpeg2Output output;
        std::uint8_t first, third;
    };
    // In memory Rgb32 starts with blue (40) and has red (200) third; Bgr32 is the reverse. Green
    // is in the middle for both.
    for (const Case& c : {Case{Mpeg2Output::Rgb32, 40, 200}, Case{Mpeg2Output::Bgr32, 200, 40}})
    {
        MemorySource source{stream.bytes};
        Mpeg2Decoder decoder([&](std::uint8_t* b, std::size_t n) { return source.Read(b, n); }, {}, c.output);
        const Mpeg2Picture* picture = decoder.NextPicture();
        ASSERT_NE(picture, nullptr);
        const std::uint8_t* pixel = picture->planes[0] + 5 * picture->pitches[0] + 5 * 4;
        EXPECT_NEAR(pixel[0], c.first, 3);
        EXPECT_NEAR(pixel[1], 100, 3);
        EXPECT_NEAR(pixel[2], c.third, 3);
    }
}

// A sequence of another size restarts the decoder, which frees its frame buffers; a sequence that then
// ends before any picture of its own reports one of the freed buffers as its last frame. Nothing is given
// out for it: every picture given is one decoded into live buffers (the sanitizer build reads each whole).
TEST(Mpeg2Decoder, ASequenceEndingBeforeItsFirstPictureGivesNoFreedFrame)
{
    const auto options = [](unsigned width, unsigned height, unsigned frames)
    {
        mpeg2w::StreamOptions o;
        o.width = width;
        o.height = height;
        // All frames go into a single group.
        o.frames = o.groupLength = frames;
        o.anchorDistance = 1;
        o.colour = mpeg2w::PatternColour;
        return o;
    };
    std::vector<std::uint8_t> stream = mpeg2w::Encode(options(32, 16, 2)).bytes;
    // Without its sequence end code: the next header restarts the decoder.
    stream.resize(stream.size() - 4);
    // Two sequences of headers alone, each of a new size, then one with two real pictures. Only
    // the first and last parts can give pictures, hence the widths 32, 32, 16, 16 expected below.
    for (const std::vector<std::uint8_t>& part :
         {mpeg2w::HeadersWithoutSlices(options(64, 32, 1)), mpeg2w::HeadersWithoutSlices(options(128, 64, 1)),
          mpeg2w::Encode(options(16, 16, 2)).bytes})
    {
        stream.insert(stream.end(), part.begin(), part.end());
    }
    for (Mpeg2Output output : {Mpeg2Output::Planes, Mpeg2Output::Rgb32})
    {
        MemorySource source{stream};
        Mpeg2Decoder decoder([&](std::uint8_t* b, std::size_t n) { return source.Read(b, n); }, {}, output);
        std::vector<unsigned> widths;
        while (const Mpeg2Picture* picture = decoder.NextPicture())
        {
            widths.push_back(picture->width);
            // Only the visible bytes of a row are read, one per pixel for luma or four for 32-bit
            // output; the pitch may be larger.
            const unsigned rowBytes = output == Mpeg2Output::Planes ? picture->width : picture->width * 4;
            unsigned sum = 0;
            for (unsigned y = 0; y < picture->height; ++y)
            {
                for (unsigned x = 0; x < rowBytes; ++x)
                {
                    sum += picture->planes[0][y * picture->pitches[0] + x];
                }
            }
            // The largest picture sums to at most 32 * 4 * 16 * 255 = 522240, so the sum cannot
            // wrap to zero.
            EXPECT_NE(sum, 0u);
        }
        EXPECT_EQ(widths, (std::vector<unsigned>{32, 32, 16, 16}));
    }
}

} // namespace mpeg2_decoder_test
