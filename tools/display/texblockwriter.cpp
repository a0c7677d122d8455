/*
 * Builds texture blocks in memory, one byte vector at a time. TexFieldWriter appends the fields in
 * the chosen byte order; each payload function fills a vector of its own, and TexBlock joins a
 * finished payload to the header from HeaderBytes. TexBlock copies the payload unchanged, so the
 * same TexForm has to be given to both calls.
 */
#include "tools/display/texblockwriter.h"

namespace tvm_tools
{

void TexFieldWriter::U16(uint16_t value)
{
    // The swap comes first and the low byte is then written first, so the host's byte order plays
    // no part: 0x1234 gives 34 12, or 12 34 when swapped.
    const uint16_t v = m_swap ? static_cast<uint16_t>(value << 8 | value >> 8) : value;
    m_out.push_back(static_cast<uint8_t>(v));
    m_out.push_back(static_cast<uint8_t>(v >> 8));
}

void TexFieldWriter::U32(uint32_t value)
{
    const uint32_t v = m_swap ? __builtin_bswap32(value) : value;
    for (int shift = 0; shift < 32; shift += 8)
    {
        m_out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

namespace
{
// Both layouts come to 32 bytes. The old one moves word3 up to offset 4 and has zeros where the
// current one keeps word3 and the magic words.
std::vector<uint8_t> HeaderBytes(const TexHeader& h, bool bigEndian)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, bigEndian);
    if (h.oldLayout)
    {
        // A non-zero word0 replaces the combined word, and type and flags are then not written.
        // Otherwise type 5 with flags 0x10 gives 0x50000010; the shift keeps only the low four
        // bits of the type.
        w.U32(h.word0 ? h.word0 : (uint32_t{h.type} << 28 | h.flags));
        w.U32(h.word3);
    }
    else
    {
        w.U32(h.word0);
        w.U16(h.flags);
        w.U8(h.type);
        w.U8(h.subFormat);
    }
    w.U16(h.width);
    w.U16(h.height);
    w.U32(h.oldLayout ? 0 : h.word3);
    w.U32(h.typeWord1);
    for (uint32_t magic : h.magic)
    {
        w.U32(h.oldLayout ? 0 : magic);
    }
    return out;
}
} // namespace

std::vector<uint8_t> TexBlock(uint32_t key, const TexHeader& header, const std::vector<uint8_t>& payload,
                              const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    if (form.streamed)
    {
        // Only the streamed form stores the key; the plain form ignores the parameter.
        w.U32(key);
        w.Bytes(HeaderBytes(header, form.bigEndian));
        w.Bytes(payload);
    }
    else
    {
        w.Bytes(payload);
        w.Bytes(HeaderBytes(header, form.bigEndian));
    }
    return out;
}

std::vector<uint8_t> TgaPayload(const TgaImage& image, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U8(0);
    w.U8(image.colourMapLength ? 1 : 0);
    w.U8(image.imageType);
    w.U16(0);
    w.U16(image.colourMapLength);
    w.U8(image.colourMapEntrySize);
    w.U16(0);
    w.U16(0);
    w.U16(image.width);
    w.U16(image.height);
    w.U8(image.depth);
    w.U8(0);
    // The streamed form drops the colour map, but the length and entry size above still describe
    // it.
    if (!form.streamed)
    {
        w.Bytes(image.colourMap);
    }
    w.Bytes(image.pixels);
    return out;
}

std::vector<uint8_t> TgaRun(uint32_t count, const std::vector<uint8_t>& pixel)
{
    // The top bit marks a run and the low seven bits hold count - 1: 3 gives 0x82 and 128 gives
    // 0xFF.
    std::vector<uint8_t> out{static_cast<uint8_t>(0x80 | (count - 1))};
    out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

std::vector<uint8_t> TgaRaw(const std::vector<uint8_t>& pixels, uint32_t pixelBytes)
{
    // 12 bytes of 4-byte pixels give 2, meaning three pixels. The pixels must number 1 to 128,
    // since a larger count sets the top bit that marks a run, and pixelBytes must not be zero.
    std::vector<uint8_t> out{static_cast<uint8_t>(pixels.size() / pixelBytes - 1)};
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<uint8_t> BmpPayload(uint16_t width, uint16_t height, uint16_t bitCount, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, false);
    w.U8('B');
    w.U8('M');
    w.U32(static_cast<uint32_t>(54 + pixels.size()));
    w.U32(0);
    // Pixels start after the 14-byte file header and the 40-byte info header. The six zero words
    // below complete those 40 bytes.
    w.U32(54);
    w.U32(40);
    w.U32(width);
    w.U32(height);
    w.U16(1);
    w.U16(bitCount);
    for (int i = 0; i < 6; ++i)
    {
        w.U32(0);
    }
    w.Bytes(pixels);
    return out;
}

std::vector<uint8_t> DynamicPayload(const DynamicTexture& texture, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U32(texture.h);
    w.U16(texture.flags);
    w.U16(texture.width);
    w.U16(texture.height);
    w.U16(texture.generator);
    // Copied as given, so words inside the data must already be in the form's byte order; WordList
    // can build them.
    w.Bytes(texture.data);
    return out;
}

TexHeader HeaderOf(uint8_t type, uint8_t subFormat, uint16_t width, uint16_t height)
{
    TexHeader header;
    header.type = type;
    header.subFormat = subFormat;
    header.width = width;
    header.height = height;
    return header;
}

std::vector<uint8_t> WordList(const std::vector<uint32_t>& words, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    for (uint32_t word : words)
    {
        w.U32(word);
    }
    return out;
}

std::vector<uint8_t> PalettizedPayload(const std::vector<uint32_t>& keys, const TexForm& form)
{
    return WordList(keys, form);
}

std::vector<uint8_t> AnimatedPayload(const AnimatedTexture& texture, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U32(0);
    w.U16(texture.period);
    // An override of 0 is written too; only negative values fall back to the number of frames. The
    // count is cut to one byte, so 300 frames give 44.
    w.U8(static_cast<uint8_t>(texture.countOverride >= 0 ? texture.countOverride : texture.frames.size()));
    if (!form.streamed)
    {
        w.U8(0);
    }
    for (const AnimatedTexture::Frame& frame : texture.frames)
    {
        w.U32(frame.key);
        w.U16(frame.duration);
        if (!form.streamed)
        {
            // Padding makes each plain frame 8 bytes. Two frames take 8 + 16 = 24 bytes plain and
            // 7 + 12 = 19 streamed.
            w.U16(0);
        }
    }
    return out;
}

std::vector<uint8_t> FormattedPayload(const FormattedTexture& texture, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U32(texture.version);
    w.U32(texture.code);
    w.U32(texture.width);
    w.U32(texture.height);
    w.U32(texture.levels);
    if (texture.version >= 3)
    {
        w.U32(0);
    }
    // The optional words shift the pixels: they start at byte 20 for version 2 with code 0, at 24
    // with code 1, and at 28 for version 3 with code 1.
    if (texture.code == 1 || texture.code == 2)
    {
        w.U32(texture.paletteKey);
    }
    w.Bytes(texture.pixels);
    if (texture.version >= 2)
    {
        w.U32(0);
    }
    return out;
}

std::vector<uint8_t> PaletteBlock(const std::vector<uint32_t>& rgba, bool alpha, std::size_t padTo)
{
    std::vector<uint8_t> out;
    for (uint32_t colour : rgba)
    {
        // The colour is written R, G, B, A from its bytes 0 to 3.
        for (int byte = 0; byte < (alpha ? 4 : 3); ++byte)
        {
            out.push_back(static_cast<uint8_t>(colour >> (8 * byte)));
        }
    }
    // Padding only ever lengthens the block: 256 colours without alpha are 768 bytes and get 1408
    // zeros for a padTo of 2176, while a longer palette is not cut.
    if (out.size() < padTo)
    {
        out.resize(padTo, 0);
    }
    return out;
}

} // namespace tvm_tools
