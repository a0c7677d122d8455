// Writer of texture blocks, written from the stored format: the 32-byte header in its current and old
// layouts, the payloads of the block types, in the plain form (payload, then header) or the streamed form
// (key, header, payload), little-endian or byte-swapped. The fields are written as given, so a test sets
// any count, size or magic it wants, and may cut the bytes anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr std::array<uint32_t, 3> kTexMagic{0xCAD01234, 0x00FF00FF, 0xC0DEC0DE};

struct TexHeader
{
    // The old layout has no magic words: word 0 holds the flags (low 16 bits) and the type (top 4 bits),
    // and the word at offset 4 is a plain 32-bit word (word3).
    bool oldLayout = false;
    uint32_t word0 = 0;
    uint16_t flags = 0;
    uint8_t type = 0;
    uint8_t subFormat = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t word3 = 0;
    uint32_t typeWord1 = 0;
    std::array<uint32_t, 3> magic = kTexMagic;
};

// A current-layout header of the type and sub-format for an image of that size.
TexHeader HeaderOf(uint8_t type, uint8_t subFormat = 0, uint16_t width = 0, uint16_t height = 0);

struct TexForm
{
    bool streamed = false;
    bool bigEndian = false;
};

// Little-endian (or byte-swapped) fields appended to a byte vector.
class TexFieldWriter
{
public:
    TexFieldWriter(std::vector<uint8_t>& out, bool bigEndian) : m_out(out), m_swap(bigEndian) {}
    void U8(uint8_t value) { m_out.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void Bytes(const std::vector<uint8_t>& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<uint8_t>& m_out;
    bool m_swap;
};

// 32-bit words one after the other.
std::vector<uint8_t> WordList(const std::vector<uint32_t>& words, const TexForm& form);

// The block as the archive stores it under the key (the streamed form starts with the key).
std::vector<uint8_t> TexBlock(uint32_t key, const TexHeader& header, const std::vector<uint8_t>& payload,
                              const TexForm& form);

// Type 1: the 18-byte TGA header, the colour map (left out of the streamed form), the pixels as given
// (raw, or packets built with TgaRun and TgaRaw).
struct TgaImage
{
    uint8_t imageType = 2; // 9 and above: run-length encoded
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 32;
    std::vector<uint8_t> colourMap;
    std::vector<uint8_t> pixels;
};
std::vector<uint8_t> TgaPayload(const TgaImage& image, const TexForm& form);
// One run packet: the pixel repeated count times (1 to 128).
std::vector<uint8_t> TgaRun(uint32_t count, const std::vector<uint8_t>& pixel);
// One raw packet of the pixels' bytes, count pixels of pixelBytes each.
std::vector<uint8_t> TgaRaw(const std::vector<uint8_t>& pixels, uint32_t pixelBytes);

// Type 2: the 54-byte BMP headers, always little-endian, then the pixels.
std::vector<uint8_t> BmpPayload(uint16_t width, uint16_t height, uint16_t bitCount, const std::vector<uint8_t>& pixels);

// Type 5: h, flags, width, height, generator id, two zero bytes, then the generator's data.
struct DynamicTexture
{
    uint32_t h = 12;
    uint16_t flags = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t generator = 0;
    std::vector<uint8_t> data;
};
std::vector<uint8_t> DynamicPayload(const DynamicTexture& texture, const TexForm& form);

// Type 7: the keys, one 32-bit word each (two or three make the blocks of 40 and 44 bytes).
std::vector<uint8_t> PalettizedPayload(const std::vector<uint32_t>& keys, const TexForm& form);

// Type 9: a word, the period, the frame count, a padding byte, then the frames {key, duration, 2 padding
// bytes}; the streamed form has no padding (frames from byte 7, 6 bytes each).
struct AnimatedTexture
{
    uint16_t period = 0;
    struct Frame
    {
        uint32_t key;
        uint16_t duration;
    };
    std::vector<Frame> frames;
    int countOverride = -1; // the count byte, when not the number of frames
};
std::vector<uint8_t> AnimatedPayload(const AnimatedTexture& texture, const TexForm& form);

// Type 10: version, format code, width, height, mip level count, a word from version 3, the palette key
// of codes 1 and 2, the pixels, and a word after them from version 2.
struct FormattedTexture
{
    uint32_t version = 2;
    uint32_t code = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint32_t paletteKey = 0;
    std::vector<uint8_t> pixels;
};
std::vector<uint8_t> FormattedPayload(const FormattedTexture& texture, const TexForm& form);

// A palette block: the colours' bytes R, G, B (and A with alpha), then zeros up to padTo bytes (the 256-
// and 2176-byte layouts); no header.
std::vector<uint8_t> PaletteBlock(const std::vector<uint32_t>& rgba, bool alpha, std::size_t padTo = 0);

} // namespace tvm_tools
