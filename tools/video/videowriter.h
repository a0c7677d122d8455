// Writer of the game's video files (".bik" names) for tests, the demo data set and the `tvm-video` tool.
//
// File layout, all numbers 32-bit little-endian, all offsets from the first byte of the header (a file may
// carry up to 30 bytes before it, opened through a file handle positioned past them):
//   +0  "TVMV"              magic
//   +4  version             1
//   +8  header size         52 + 8 x tracks + 8 x index entries
//   +12 file size           bytes from the header's start to the end of the last data; a shorter file is
//                           taken as cut
//   +16 width, +20 height   1..16384
//   +24 frame count         at least 1
//   +28 rate, +32 divisor   frames per second = rate / divisor, neither 0
//   +36 track count         0..16
//   +40 video offset, +44 video size
//                           the MPEG-2 video elementary stream (ISO/IEC 13818-2)
//   +48 index count         at least 1
//   +52 tracks              {offset, size} per sound track: one Ogg Vorbis stream each
//   then the index          {stream offset, display frame (from 0)} per group of pictures that decoding can
//                           start at (a sequence header, a closed group); the first is {0, 0}, both values
//                           increase, offsets lie inside the stream and frames below the count
// then the video stream and the tracks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/video/mpeg2writer.h"

namespace videow
{
struct Range
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct IndexEntry
{
    std::uint32_t streamOffset = 0;
    std::uint32_t frame = 0;
};

// Every field as written; Layout fills them from the contents, a test may change any before Serialise.
struct Header
{
    char magic[4] = {'T', 'V', 'M', 'V'};
    std::uint32_t version = 1;
    std::uint32_t headerSize = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t frames = 0;
    std::uint32_t rate = 0;
    std::uint32_t divisor = 0;
    std::uint32_t trackCount = 0;
    Range video;
    std::uint32_t indexCount = 0;
    std::vector<Range> tracks;
    std::vector<IndexEntry> index;
};

struct Contents
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t frames = 0;
    std::uint32_t rate = 25;
    std::uint32_t divisor = 1;
    std::vector<std::uint8_t> stream;
    std::vector<mpeg2w::GroupStart> groups;
    std::vector<std::vector<std::uint8_t>> tracks; // Ogg Vorbis files
};

struct Knobs
{
    std::function<void(Header&)> patch; // changes fields after layout
    std::size_t prefix = 0;             // filler bytes before the header
    std::size_t cutAt = SIZE_MAX;       // bytes of the file kept (prefix included)
};

Header Layout(const Contents& contents);
std::vector<std::uint8_t> Write(const Contents& contents, const Knobs& knobs = {});

// Contents over an MPEG-2 elementary stream made elsewhere: size from its first sequence header, frames
// counted from its picture start codes, one index entry per sequence header (decoding must be able to
// start at each: closed groups). Throws std::runtime_error when the stream has no sequence header.
Contents Pack(std::vector<std::uint8_t> stream, std::uint32_t rate, std::uint32_t divisor,
              std::vector<std::vector<std::uint8_t>> tracks);

// Frequency of the tone of sound track `track` in synthetic videos.
double TrackTone(unsigned track);
// A mono Ogg Vorbis file of a sine tone.
std::vector<std::uint8_t> EncodeTone(double frequency, double seconds, unsigned rate = 22050);

struct SyntheticOptions
{
    std::uint32_t width = 64;
    std::uint32_t height = 48;
    std::uint32_t frames = 3;
    std::uint32_t rate = 25;
    std::uint32_t divisor = 1;
    unsigned tracks = 0;
    unsigned groupLength = 6;
    unsigned anchorDistance = 3;
    int texture = 0;
};
// The test pattern of mpeg2w::PatternColour, with a tone of its own per track.
Contents Synthetic(const SyntheticOptions& options);
} // namespace videow
