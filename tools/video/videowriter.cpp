/*
 * Assembles video files in memory: a header with track and index tables, then the video stream,
 * then the sound tracks. Contents come either from Pack, which scans a finished MPEG-2 stream, or
 * from Synthetic, which encodes a test pattern and tones. Write passes them to Layout for the
 * sizes and offsets, lets the knobs alter the result, and serialises it.
 */
#include "tools/video/videowriter.h"

#include "tools/sound/soundvorbis.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace videow
{
namespace
{
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Compares fractions by cross-multiplying in 64 bits, so unreduced rates match too: 50/2 equals
// 25/1 and gives code 3.
unsigned RateCode(std::uint32_t rate, std::uint32_t divisor)
{
    struct Code
    {
        std::uint32_t rate, divisor;
        unsigned code;
    };
    static const Code kCodes[] = {{24000, 1001, 1}, {24, 1, 2}, {25, 1, 3},       {30000, 1001, 4},
                                  {30, 1, 5},       {50, 1, 6}, {60000, 1001, 7}, {60, 1, 8}};
    for (const Code& c : kCodes)
        if (std::uint64_t(c.rate) * divisor == std::uint64_t(rate) * c.divisor)
            return c.code;
    return 3; // the file's own rate rules playback; the stream's is informative
}
} // namespace

Header Layout(const Contents& c)
{
    Header h;
    h.width = c.width;
    h.height = c.height;
    h.frames = c.frames;
    h.rate = c.rate;
    h.divisor = c.divisor;
    h.trackCount = static_cast<std::uint32_t>(c.tracks.size());
    h.indexCount = static_cast<std::uint32_t>(c.groups.size());
    // Magic and twelve numbers take 52 bytes; two tracks and three groups make 52 + 16 + 24 = 92,
    // where the video begins.
    h.headerSize = 52 + 8 * h.trackCount + 8 * h.indexCount;
    std::uint32_t at = h.headerSize;
    h.video = {at, static_cast<std::uint32_t>(c.stream.size())};
    at += h.video.size;
    for (const auto& track : c.tracks)
    {
        h.tracks.push_back({at, static_cast<std::uint32_t>(track.size())});
        at += static_cast<std::uint32_t>(track.size());
    }
    for (const mpeg2w::GroupStart& g : c.groups)
        h.index.push_back({g.offset, g.frame});
    h.fileSize = at;
    return h;
}

std::vector<std::uint8_t> Write(const Contents& contents, const Knobs& knobs)
{
    Header h = Layout(contents);
    // Patching changes header values only. The data below still comes from the contents, and the
    // table lengths follow the vectors, not the count fields.
    if (knobs.patch)
        knobs.patch(h);
    // Offsets in the header do not include this prefix, but cutAt does.
    std::vector<std::uint8_t> out(knobs.prefix, 0x5A);
    out.insert(out.end(), h.magic, h.magic + 4);
    for (std::uint32_t v : {h.version, h.headerSize, h.fileSize, h.width, h.height, h.frames, h.rate, h.divisor,
                            h.trackCount, h.video.offset, h.video.size, h.indexCount})
        Put32(out, v);
    for (const Range& r : h.tracks)
    {
        Put32(out, r.offset);
        Put32(out, r.size);
    }
    for (const IndexEntry& e : h.index)
    {
        Put32(out, e.streamOffset);
        Put32(out, e.frame);
    }
    Append(out, contents.stream);
    for (const auto& track : contents.tracks)
        Append(out, track);
    if (knobs.cutAt < out.size())
        out.resize(knobs.cutAt);
    return out;
}

Contents Pack(std::vector<std::uint8_t> stream, std::uint32_t rate, std::uint32_t divisor,
              std::vector<std::vector<std::uint8_t>> tracks)
{
    Contents c;
    c.rate = rate;
    c.divisor = divisor;
    // The bound keeps stream[i + 6], the last size byte read, inside the vector, and written as a
    // sum it also holds for streams shorter than seven bytes.
    for (std::size_t i = 0; i + 6 < stream.size(); ++i)
    {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1)
            continue;
        if (stream[i + 3] == 0xB3)
        {
            if (c.groups.empty())
            {
                // Two 12-bit sizes share three bytes: 14 00 F0 (hex) is 320 x 240.
                c.width = std::uint32_t(stream[i + 4]) << 4 | stream[i + 5] >> 4;
                c.height = std::uint32_t(stream[i + 5] & 0x0F) << 8 | stream[i + 6];
            }
            // Pictures counted so far give the group's first display frame, which holds because
            // earlier closed groups are complete by then.
            c.groups.push_back({static_cast<std::uint32_t>(i), c.frames});
        }
        else if (stream[i + 3] == 0x00)
            ++c.frames;
    }
    // Bytes ahead of the first sequence header are refused as well, since the index must open with
    // {0, 0}.
    if (c.groups.empty() || c.groups.front().offset != 0)
        throw std::runtime_error("the stream does not begin with a sequence header");
    c.stream = std::move(stream);
    c.tracks = std::move(tracks);
    return c;
}

double TrackTone(unsigned track)
{
    return 300.0 + 200.0 * track;
}

std::vector<std::uint8_t> EncodeTone(double frequency, double seconds, unsigned rate)
{
    const long total = std::lround(seconds * rate);
    const double pi = std::acos(-1.0);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(total));
    for (long i = 0; i < total; ++i)
    {
        // The amplitude is half of the 16-bit range, so the rounded sample always fits.
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(16383.0 * std::sin(2 * pi * frequency * double(i) / rate)));
    }
    return tvm_tools::EncodeSoundVorbis(samples, 1, rate, 0.3f);
}

// Takes the group list straight from the encoder instead of scanning for it. Options that Encode
// rejects surface as its std::invalid_argument.
Contents Synthetic(const SyntheticOptions& o)
{
    mpeg2w::StreamOptions stream;
    stream.width = o.width;
    stream.height = o.height;
    stream.frames = o.frames;
    stream.rateCode = RateCode(o.rate, o.divisor);
    stream.groupLength = o.groupLength;
    stream.anchorDistance = o.anchorDistance;
    stream.texture = o.texture;
    stream.colour = mpeg2w::PatternColour;
    mpeg2w::Stream encoded = mpeg2w::Encode(stream);

    Contents c;
    c.width = o.width;
    c.height = o.height;
    c.frames = o.frames;
    c.rate = o.rate;
    c.divisor = o.divisor;
    c.stream = std::move(encoded.bytes);
    c.groups = std::move(encoded.groups);
    // Tones last as long as the video: 3 frames at 25/1 give 0.12 seconds. A rate of 0 would
    // divide by zero, so it gets one second.
    double seconds = o.rate ? double(o.frames) * o.divisor / o.rate : 1.0;
    for (unsigned t = 0; t < o.tracks; ++t)
        c.tracks.push_back(EncodeTone(TrackTone(t), seconds));
    return c;
}
} // namespace videow
