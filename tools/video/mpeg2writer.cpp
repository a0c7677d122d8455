#include "tools/video/mpeg2writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mpeg2w
{
namespace
{
// Packs values, most significant bit first, into a vector it does not own and that must outlive
// it. Up to seven pending bits wait in current_, so the vector's size is a true stream position
// only after Align.
class BitWriter
{
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Put(std::uint32_t value, unsigned bits)
    {
        for (unsigned i = bits; i-- > 0;)
        {
            current_ = static_cast<std::uint8_t>((current_ << 1) | ((value >> i) & 1));
            if (++used_ == 8)
            {
                out_.push_back(current_);
                current_ = 0;
                used_ = 0;
            }
        }
    }
    // Zero bits up to the next byte boundary (next_start_code()).
    void Align()
    {
        while (used_ != 0)
            Put(0, 1);
    }
    // Prefix and code make 32 bits, so the writer is byte-aligned again afterwards.
    void StartCode(std::uint8_t code)
    {
        Align();
        Put(0x000001, 24);
        Put(code, 8);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    unsigned used_ = 0;
};

struct Vlc
{
    std::uint32_t code;
    unsigned bits;
};

// dct_dc_size_luminance and dct_dc_size_chrominance, by size 0..11.
constexpr Vlc kDcLuma[12] = {{0b100, 3},     {0b00, 2},       {0b01, 2},        {0b101, 3},
                             {0b110, 3},     {0b1110, 4},     {0b11110, 5},     {0b111110, 6},
                             {0b1111110, 7}, {0b11111110, 8}, {0b111111110, 9}, {0b111111111, 9}};
constexpr Vlc kDcChroma[12] = {{0b00, 2},       {0b01, 2},        {0b10, 2},          {0b110, 3},
                               {0b1110, 4},     {0b11110, 5},     {0b111110, 6},      {0b1111110, 7},
                               {0b11111110, 8}, {0b111111110, 9}, {0b1111111110, 10}, {0b1111111111, 10}};

enum PictureType : unsigned
{
    kI = 1,
    kP = 2,
    kB = 3
};

constexpr std::uint8_t kPictureStart = 0x00;
constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kExtensionStart = 0xB5;
constexpr std::uint8_t kSequenceEnd = 0xB7;
constexpr std::uint8_t kGroupStart = 0xB8;
constexpr unsigned kQuantiserScaleCode = 4;

// Writes the bit length of the difference as a table code, then that many bits. A negative
// difference is sent as diff + 2^size - 1, which makes its top bit 0: 5 becomes size 3 with bits
// 101, -5 size 3 with bits 010. Differences of 8-bit samples reach at most 255, size 8, so the
// index stays inside the table.
void PutDc(BitWriter& bits, int diff, const Vlc* table)
{
    unsigned size = 0;
    for (int magnitude = std::abs(diff); magnitude != 0; magnitude >>= 1)
        ++size;
    bits.Put(table[size].code, table[size].bits);
    if (size > 0)
        bits.Put(static_cast<std::uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
}

// An AC coefficient through the escape code: 6-bit run, 12-bit two's complement level.
void PutEscaped(BitWriter& bits, unsigned run, int level)
{
    bits.Put(0b000001, 6);
    bits.Put(run, 6);
    bits.Put(static_cast<std::uint32_t>(level) & 0xFFF, 12);
}

// The predictor is updated here for the next block of the same component, so blocks must be
// written in stream order.
void PutBlock(BitWriter& bits, int value, int& predictor, const Vlc* table, int texture)
{
    PutDc(bits, value - predictor, table);
    predictor = value;
    // A level of 0 is not codable, so flat blocks skip this. Runs 0 and 1 place the two
    // coefficients at scan positions 1 and 3, after the DC at 0.
    if (texture != 0)
    {
        PutEscaped(bits, 0, texture);
        PutEscaped(bits, 1, -texture);
    }
    bits.Put(0b10, 2); // end of block
}

void PutSequenceHeader(BitWriter& bits, const StreamOptions& o)
{
    bits.StartCode(kSequenceHeader);
    bits.Put(o.width & 0xFFF, 12);
    bits.Put(o.height & 0xFFF, 12);
    bits.Put(1, 4); // square pixels
    bits.Put(o.rateCode, 4);
    bits.Put(0x3FFFF, 18); // bit rate (not enforced)
    bits.Put(1, 1);        // marker
    bits.Put(112, 10);     // VBV buffer size
    bits.Put(0, 1);        // constrained parameters
    bits.Put(0, 1);        // default intra matrix
    bits.Put(0, 1);        // default non-intra matrix

    // This extension directly after the sequence header is what tells a decoder the stream is
    // MPEG-2 and not MPEG-1.
    bits.StartCode(kExtensionStart);
    bits.Put(1, 4);    // sequence extension
    bits.Put(0x48, 8); // main profile, main level
    bits.Put(1, 1);    // progressive sequence
    bits.Put(1, 2);    // 4:2:0
    bits.Put(o.width >> 12, 2);
    bits.Put(o.height >> 12, 2);
    bits.Put(0, 12); // bit rate extension
    bits.Put(1, 1);  // marker
    bits.Put(0, 8);  // VBV buffer size extension
    bits.Put(0, 1);  // not low delay: B pictures follow their anchors
    bits.Put(0, 2);
    bits.Put(0, 5);
}

void PutGroupHeader(BitWriter& bits, unsigned firstFrame)
{
    bits.StartCode(kGroupStart);
    // Time code of the group's first picture: frame 90 gives 3 seconds and 15 pictures.
    unsigned seconds = firstFrame / 25;
    bits.Put(0, 1); // drop frame
    bits.Put((seconds / 3600) % 24, 5);
    bits.Put((seconds / 60) % 60, 6);
    bits.Put(1, 1); // marker
    bits.Put(seconds % 60, 6);
    bits.Put(firstFrame % 25, 6);
    bits.Put(1, 1); // closed
    bits.Put(0, 1); // broken link
}

void PutPicture(BitWriter& bits, const StreamOptions& o, PictureType type, unsigned temporalReference, unsigned frame)
{
    bits.StartCode(kPictureStart);
    bits.Put(temporalReference & 0x3FF, 10);
    bits.Put(type, 3);
    bits.Put(0xFFFF, 16); // VBV delay: variable
    if (type != kI)
        bits.Put(0b0111, 4); // full pel forward 0, forward f_code 7
    if (type == kB)
        bits.Put(0b0111, 4);
    bits.Put(0, 1); // extra bit picture

    bits.StartCode(kExtensionStart);
    bits.Put(8, 4); // picture coding extension
    // An f_code of 15 marks a direction the picture type does not use; 1 is the smallest vector
    // range, enough because the intra macroblocks carry no vectors.
    unsigned forward = type == kI ? 15 : 1;
    unsigned backward = type == kB ? 1 : 15;
    bits.Put(forward, 4);
    bits.Put(forward, 4);
    bits.Put(backward, 4);
    bits.Put(backward, 4);
    bits.Put(0, 2); // intra DC precision 8 bits
    bits.Put(3, 2); // frame picture
    bits.Put(0, 1); // top field first
    bits.Put(1, 1); // frame prediction and frame DCT only
    bits.Put(0, 1); // concealment motion vectors
    bits.Put(0, 1); // linear quantiser scale
    bits.Put(0, 1); // intra VLC table B.14
    bits.Put(0, 1); // zigzag scan
    bits.Put(0, 1); // repeat first field
    bits.Put(1, 1); // chroma 4:2:0 type
    bits.Put(1, 1); // progressive frame
    bits.Put(0, 1); // no composite display information

    unsigned mbWidth = (o.width + 15) / 16;
    unsigned mbHeight = (o.height + 15) / 16;
    for (unsigned row = 0; row < mbHeight; ++row)
    {
        bits.StartCode(static_cast<std::uint8_t>(row + 1));
        bits.Put(kQuantiserScaleCode, 5);
        bits.Put(0, 1); // extra bit slice
        // DC prediction restarts in each slice at 128, the reset value for 8-bit DC precision. A
        // first luminance value of 16 is therefore coded as -112.
        int predictors[3] = {128, 128, 128};
        for (unsigned column = 0; column < mbWidth; ++column)
        {
            bits.Put(1, 1); // address increment 1
            if (type == kI)
                bits.Put(0b1, 1);
            else
                bits.Put(0b00011, 5); // intra macroblock in a P or B picture
            for (unsigned block = 0; block < 4; ++block)
            {
                // Blocks run left to right, then top to bottom: block 2 of the macroblock at
                // column 3, row 1 is (6, 3).
                Ycc c = o.colour(frame, column * 2 + (block & 1), row * 2 + (block >> 1));
                int texture = (block + column + row) % 2 == 0 ? o.texture : -o.texture;
                PutBlock(bits, c.y, predictors[0], kDcLuma, texture);
            }
            Ycc c = o.colour(frame, column * 2, row * 2);
            PutBlock(bits, c.cb, predictors[1], kDcChroma, 0);
            PutBlock(bits, c.cr, predictors[2], kDcChroma, 0);
        }
    }
}
} // namespace

Ycc FromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    auto clamp = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return {clamp(16 + 65.481 * r / 255 + 128.553 * g / 255 + 24.966 * b / 255),
            clamp(128 - 37.797 * r / 255 - 74.203 * g / 255 + 112.0 * b / 255),
            clamp(128 + 112.0 * r / 255 - 93.786 * g / 255 - 18.214 * b / 255)};
}

// Each channel stays within 30..219. The multipliers share no factor with 190, so 190 consecutive
// frames get different colours; frame 0 is (70, 120, 190).
Rgb FrameRgb(unsigned frame)
{
    return {static_cast<std::uint8_t>(30 + (frame * 67 + 40) % 190),
            static_cast<std::uint8_t>(30 + (frame * 149 + 90) % 190),
            static_cast<std::uint8_t>(30 + (frame * 97 + 160) % 190)};
}

Ycc FrameColour(unsigned frame)
{
    const Rgb c = FrameRgb(frame);
    return FromRgb(c.r, c.g, c.b);
}

Ycc PatternColour(unsigned frame, unsigned bx, unsigned by)
{
    // The bar fills the top macroblock row, two blocks high: frame 3 lights bx 0 to 5, three
    // macroblocks.
    if (by < 2 && bx / 2 < frame % 64)
        return {235, 128, 128};
    return FrameColour(frame);
}

Stream Encode(const StreamOptions& o)
{
    // Width must fit the 12-bit header field. Height 2800 gives 175 rows, whose last slice code
    // 0xAF is the highest one allowed.
    if (o.width == 0 || o.height == 0 || o.width > 4095 || o.height > 2800 || o.frames == 0 || o.groupLength == 0 ||
        o.anchorDistance == 0 || !o.colour)
        throw std::invalid_argument("unsupported MPEG-2 stream options");
    Stream stream;
    BitWriter bits(stream.bytes);
    for (unsigned first = 0; first < o.frames; first += o.groupLength)
    {
        unsigned count = std::min(o.groupLength, o.frames - first);
        // Without this, a pending partial byte would be missing from the size and the recorded
        // offset would fall one short.
        bits.Align();
        stream.groups.push_back({static_cast<std::uint32_t>(stream.bytes.size()), first});
        PutSequenceHeader(bits, o);
        PutGroupHeader(bits, first);
        PutPicture(bits, o, kI, 0, first);
        unsigned previous = 0;
        for (unsigned i = 1; i < count; ++i)
        {
            // Only anchors pass. The group's last picture is forced to be one, so no B picture
            // needs an anchor from the next group.
            if (i % o.anchorDistance != 0 && i != count - 1)
                continue;
            // The anchor goes out before the B pictures displayed ahead of it. With six pictures
            // and distance 3 the coded order is 0, 3, 1, 2, 5, 4, each keeping its display
            // position as temporal reference.
            PutPicture(bits, o, kP, i, first + i);
            for (unsigned b = previous + 1; b < i; ++b)
                PutPicture(bits, o, kB, b, first + b);
            previous = i;
        }
    }
    bits.StartCode(kSequenceEnd);
    return stream;
}

std::vector<std::uint8_t> HeadersWithoutSlices(const StreamOptions& options)
{
    std::vector<std::uint8_t> bytes = Encode(options).bytes;
    const std::uint8_t firstSlice[] = {0, 0, 1, 1};
    // Cuts at the start code of slice row 1, so the first picture's header and coding extension
    // stay.
    bytes.erase(std::search(bytes.begin(), bytes.end(), std::begin(firstSlice), std::end(firstSlice)), bytes.end());
    return bytes;
}
} // namespace mpeg2w
