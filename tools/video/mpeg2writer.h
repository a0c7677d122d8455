// A small MPEG-2 video encoder (ISO/IEC 13818-2, main profile, 4:2:0, progressive frames) for tests, demo
// data and benchmarks. Every macroblock is intra-coded from a colour per 8 x 8 block, optionally with a
// fixed texture of AC coefficients; I, P and B pictures all carry such macroblocks, so decoding order
// differs from display order while every picture stays its own. Each group of pictures is closed and starts
// with a repeated sequence header, so decoding can begin at any group.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace mpeg2w
{
struct Ycc
{
    std::uint8_t y = 16, cb = 128, cr = 128;
};

// Full-range RGB to studio-range YCbCr (ITU-R BT.601).
Ycc FromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);

struct StreamOptions
{
    unsigned width = 320;
    unsigned height = 240;
    unsigned frames = 3;
    // frame_rate_code of the sequence header (3 = 25, 4 = 30000/1001).
    unsigned rateCode = 3;
    // Pictures per group, in display order; anchors (I or P) every `anchorDistance` pictures and at a group's
    // last picture, B pictures between them (anchorDistance 1: no B pictures).
    unsigned groupLength = 6;
    unsigned anchorDistance = 3;
    // Amplitude of the AC texture added to every luminance block (0: flat blocks).
    int texture = 0;
    // Colour of the 8 x 8 luminance block (bx, by) of a frame (display number); the chrominance of a
    // macroblock is that of its top-left luminance block.
    std::function<Ycc(unsigned frame, unsigned bx, unsigned by)> colour;
};

// The start of a group: byte offset of its sequence header in the stream and its first display frame.
struct GroupStart
{
    std::uint32_t offset = 0;
    std::uint32_t frame = 0;
};

struct Stream
{
    std::vector<std::uint8_t> bytes;
    std::vector<GroupStart> groups;
};

// Ends with a sequence end code.
Stream Encode(const StreamOptions& options);
// The stream's headers up to its first picture's header, with neither a slice nor an end code: a sequence
// that ends before its first picture, as a stream cut there has it.
std::vector<std::uint8_t> HeadersWithoutSlices(const StreamOptions& options);

// The test pattern: each frame one flat colour of its own with a bar along the top-left whose length in
// macroblocks is the frame number modulo the row's width.
struct Rgb
{
    std::uint8_t r = 0, g = 0, b = 0;
};
Rgb FrameRgb(unsigned frame);
Ycc FrameColour(unsigned frame);
Ycc PatternColour(unsigned frame, unsigned bx, unsigned by);
} // namespace mpeg2w
