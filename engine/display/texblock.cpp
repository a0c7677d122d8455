/*
 * Reads the texture block of a key into a TEX_ImageInfo, as a header pass or a pixel pass.
 * TEX_ReadHeader and TEX_ReadPixels set the control bits and call TEX_ReadBlock, which fetches the
 * bytes, finds the header and hands the payload to the reader of the block's type. A pixel pass of
 * a TGA, BMP or raw image relies on the sizes and depths already in the info, so the header pass
 * comes first. Pixel buffers are new allocations left to the caller, while pixelSource and
 * colourMapSource point into the fetched block.
 */
#include "engine/display/texblock.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displayhooks.h"
#include "engine/display/dyntexture.h"
#include "engine/display/font.h"
#include "engine/display/texdescriptor.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"

#include <cstring>

namespace
{
// The largest side of a generated texture, as wide as the video textures the resize serves: its generator's
// two buffers of width x height cells stay within a few megabytes, whatever size a damaged block gives.
constexpr std::uint16_t kLargestGeneratedSide = 1024;

// The block as read: the payload and its length, and the whole block's length with the header.
struct Block
{
    const std::uint8_t* payload;
    std::uint64_t payloadSize;
    std::uint64_t totalSize;
    bool streamed;
};

// Copies the bytes out because a field may lie at an odd address, then puts them in the loader's
// byte order.
std::uint16_t Field16(const std::uint8_t* bytes)
{
    std::uint16_t value;
    std::memcpy(&value, bytes, 2);
    return LOA_Order16(value);
}

// Takes the bytes as they lie, without the loader's reordering; the BMP reader uses it for its
// header fields.
std::uint16_t Direct16(const std::uint8_t* bytes)
{
    std::uint16_t value;
    std::memcpy(&value, bytes, 2);
    return value;
}

std::uint8_t* Alloc(std::uint64_t bytes)
{
    return static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes ? bytes : 1));
}

// Returns false so that a reader can log and refuse a block in one return statement.
bool Fail(const char* reader, std::uint32_t key)
{
    DISP_LogPrintf("%s: texture block %08X is damaged\n", reader, key);
    return false;
}

void SetMasks(TEX_ImageInfo* info, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    info->redMask = red;
    info->greenMask = green;
    info->blueMask = blue;
    info->alphaMask = alpha;
}

void SetMasks32(TEX_ImageInfo* info)
{
    SetMasks(info, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
}

// Masks of the TGA and BMP depths; false for a depth they do not take.
bool SetDepthMasks(TEX_ImageInfo* info, std::uint32_t depth, std::uint32_t alpha16)
{
    switch (depth)
    {
    case 32:
        SetMasks32(info);
        return true;
    case 24:
        SetMasks(info, 0xFF0000, 0xFF00, 0xFF, 0);
        return true;
    case 16:
        // The three colour masks cover 5 bits each, 0x7FFF together. The top bit is left to
        // alpha16: the TGA reader passes 0 for it, the BMP reader 0x8000.
        SetMasks(info, 0x7C00, 0x3E0, 0x1F, alpha16);
        return true;
    case 8:
        SetMasks(info, 0, 0, 0, 0);
        return true;
    default:
        return false;
    }
}

// Copies count bytes of the source into a new buffer of size bytes (zero-filled behind them).
std::uint8_t* CopyPixels(const std::uint8_t* source, std::uint64_t count, std::uint64_t size)
{
    std::uint8_t* pixels = Alloc(size);
    std::memcpy(pixels, source, count < size ? count : size);
    if (count < size)
    {
        std::memset(pixels + count, 0, size - count);
    }
    return pixels;
}

// Widened to 64 bits before multiplying, since 65535 x 65535 x 32 does not fit in 32 bits.
// Dividing last keeps depths below 8 usable: 8 x 8 at 4 bits gives 32 bytes.
std::uint64_t ImageBytes(const TEX_ImageInfo* info, std::uint32_t depth)
{
    return std::uint64_t{info->width} * info->height * depth / 8;
}

bool ReadTga(const Block& b, TEX_ImageInfo* info, std::uint32_t key)
{
    if (b.payloadSize < 18)
    {
        return Fail("TEX_ReadTga", key);
    }
    const std::uint8_t* p = b.payload;
    // The colour map's length times its entry size in bits: 256 entries of 24 bits take 768 bytes,
    // which puts the pixels at 18 + 768 = 786. In a streamed block they are taken from byte 18
    // whatever map the header declares.
    const std::uint64_t mapBytes = std::uint64_t{Field16(p + 5)} * p[7] / 8;
    const std::uint64_t pixelStart = 18 + (b.streamed ? 0 : mapBytes);
    if (info->control & TEX_CONTROL_HEADER)
    {
        info->width = Field16(p + 12);
        info->height = Field16(p + 14);
        info->depth = info->targetDepth = p[16];
        info->colourMapLength = Field16(p + 5);
        info->colourMapEntrySize = p[7];
        info->colourMapSource = nullptr;
        info->pixelSource = p + 18;
        if (info->headerFlags & TEX_HEADER_MIP_CHAIN)
        {
            info->formatFlags |= 0x10;
        }
        if (!SetDepthMasks(info, info->depth, 0))
        {
            return Fail("TEX_ReadTga", key);
        }
        // Only 8-bit images use the map, so only here does the pixel source move behind it.
        if (info->depth == 8)
        {
            info->colourMapSource = p + 18;
            info->pixelSource = p + pixelStart;
        }
    }
    if (!(info->control & TEX_CONTROL_PIXELS))
    {
        return true;
    }
    const std::uint32_t pixelBytes = info->depth / 8;
    const std::uint64_t stored = ImageBytes(info, info->depth);
    // A depth below 8 gives no whole byte per pixel and is refused here. The start is checked
    // before the subtraction below, which would otherwise wrap.
    if (stored == 0 || pixelBytes == 0 || pixelStart > b.payloadSize)
    {
        return Fail("TEX_ReadTga", key);
    }
    const std::uint8_t* in = p + pixelStart;
    const std::uint64_t inBytes = b.payloadSize - pixelStart;
    // Sized for the deeper of the two depths. A 4 x 4 image stored at 24 bits with a target of 32
    // fills 48 of 64 bytes, and the rest is zero.
    const std::uint64_t size = ImageBytes(info, info->targetDepth > info->depth ? info->targetDepth : info->depth);
    // TGA image types from 9 up are run-length encoded.
    if (p[2] >= 9)
    {
        // A packet of a count byte and one pixel gives at most 128 pixels: bytes that could not fill the
        // image refuse it before its pixels are allocated.
        const std::uint64_t packets = (std::uint64_t{info->width} * info->height + 127) / 128;
        // For 256 x 256 pixels of 4 bytes that is 512 packets of 5 bytes, so fewer than 2560 bytes
        // are refused.
        if (packets * (1 + pixelBytes) > inBytes)
        {
            return Fail("TEX_ReadTga", key);
        }
        std::uint8_t* pixels = Alloc(size);
        std::memset(pixels, 0, size);
        if (!TEX_DecodeRle(pixels, stored, in, inBytes, pixelBytes))
        {
            // Freed here because the info does not hold the buffer yet, and a failed read must
            // leave none allocated.
            MEM_Free(pixels);
            return Fail("TEX_ReadTga", key);
        }
        info->pixels = pixels;
        return true;
    }
    if (inBytes < stored)
    {
        return Fail("TEX_ReadTga", key);
    }
    info->pixels = CopyPixels(in, stored, size);
    return true;
}

bool ReadBmp(const Block& b, TEX_ImageInfo* info, std::uint32_t key)
{
    // A BMP file header takes 14 bytes and the information header 40; the pixels are read from
    // directly behind them.
    if (b.payloadSize < 54)
    {
        return Fail("TEX_ReadBmp", key);
    }
    const std::uint8_t* p = b.payload;
    if (info->control & TEX_CONTROL_HEADER)
    {
        info->width = Direct16(p + 18);
        info->height = Direct16(p + 22);
        info->depth = info->targetDepth = static_cast<std::uint8_t>(Direct16(p + 28));
        if (info->headerFlags & TEX_HEADER_MIP_CHAIN)
        {
            info->formatFlags |= 0x10;
        }
        // Gets the full 16-bit depth, not the byte stored above: 288 would be cut to 32 there and
        // pass as a valid depth.
        if (!SetDepthMasks(info, Direct16(p + 28), 0x8000))
        {
            return Fail("TEX_ReadBmp", key);
        }
    }
    if (!(info->control & TEX_CONTROL_PIXELS))
    {
        return true;
    }
    const std::uint64_t stored = ImageBytes(info, info->depth);
    // The subtraction cannot wrap, as the payload was found to hold at least 54 bytes.
    if (stored == 0 || stored > b.payloadSize - 54)
    {
        return Fail("TEX_ReadBmp", key);
    }
    info->pixels =
        CopyPixels(p + 54, stored, ImageBytes(info, info->targetDepth > info->depth ? info->targetDepth : info->depth));
    return true;
}

// A raw payload has no header of its own, so a header pass changes nothing here. The pixel pass
// takes width, height and target depth as they stand in the info, and bytes beyond that size are
// ignored.
bool ReadRaw(const Block& b, TEX_ImageInfo* info, std::uint32_t key)
{
    if (!(info->control & TEX_CONTROL_PIXELS))
    {
        return true;
    }
    const std::uint64_t size = ImageBytes(info, info->targetDepth);
    if (size == 0 || size > b.payloadSize)
    {
        return Fail("TEX_ReadRaw", key);
    }
    info->pixels = CopyPixels(b.payload, size, size);
    return true;
}

bool ReadDynamic(const Block& b, TEX_ImageInfo* info, std::uint32_t key)
{
    info->control |= TEX_CONTROL_GENERATED;
    info->depth = info->targetDepth = 32;
    SetMasks32(info);
    std::uint32_t id = 0;
    std::uint16_t flags = 0;
    void* state;
    // An empty payload is valid and selects generator 0 at 128 x 128 with no data.
    if (b.payloadSize == 0)
    {
        state = TEX_InitGenerator(0, b.payload, 0, 128, 128);
    }
    else
    {
        if (b.payloadSize < 12)
        {
            return Fail("TEX_ReadDynamic", key);
        }
        const std::uint32_t h = LOA_Field32(b.payload);
        // With h at least 12, the length passed on cannot run past the payload from byte 12: 40
        // bytes with h = 12 leave 28. With h no larger than the payload, the subtraction cannot
        // wrap.
        if (h > b.payloadSize || h < 12)
        {
            return Fail("TEX_ReadDynamic", key);
        }
        const std::uint16_t width = Field16(b.payload + 6);
        const std::uint16_t height = Field16(b.payload + 8);
        if (width > kLargestGeneratedSide || height > kLargestGeneratedSide)
        {
            return Fail("TEX_ReadDynamic", key);
        }
        flags = Field16(b.payload + 4);
        id = Field16(b.payload + 10);
        state = TEX_InitGenerator(id, b.payload + 12, static_cast<std::uint32_t>(b.payloadSize - h), width, height);
    }
    if (flags & 1)
    {
        info->headerFlags |= TEX_HEADER_DIRECT_DYNAMIC;
    }
    // The type words carry the generator's id, its state's address and the flags out of the
    // reader.
    info->typeWord1 = id;
    info->typeWord2 = reinterpret_cast<std::uintptr_t>(state);
    info->typeWord3 = flags;
    return true;
}

// The whole block's length decides what it holds: 32 header bytes plus 8 give a base and a
// palette, 4 more add a fallback. Other lengths still succeed, with all three left at -1.
bool ReadPalettized(const Block& b, TEX_ImageInfo* info)
{
    info->base = info->palette = info->fallback = -1;
    if (b.totalSize == 40 || b.totalSize == 44)
    {
        info->base = static_cast<std::int32_t>(LOA_Field32(b.payload));
        info->palette = static_cast<std::int32_t>(LOA_Field32(b.payload + 4));
        if (b.totalSize == 44)
        {
            info->fallback = static_cast<std::int32_t>(LOA_Field32(b.payload + 8));
        }
    }
    info->typeWord1 = static_cast<std::uint32_t>(info->base);
    info->typeWord2 = static_cast<std::uint32_t>(info->palette);
    info->typeWord3 = static_cast<std::uint32_t>(info->fallback);
    return true;
}

bool ReadAnimated(const Block& b, TEX_ImageInfo* info, std::uint32_t key)
{
    info->control |= TEX_CONTROL_GENERATED;
    // The streamed form is packed: frames start at byte 7 and take 6 bytes each, against byte 8
    // and 8 bytes otherwise. Three frames need 7 + 18 = 25 bytes streamed and 8 + 24 = 32 in the
    // other form.
    const std::uint64_t first = b.streamed ? 7 : 8;
    const std::uint64_t frameSize = b.streamed ? 6 : 8;
    if (b.payloadSize < first)
    {
        return Fail("TEX_ReadAnimated", key);
    }
    const std::uint8_t count = b.payload[6];
    if (first + count * frameSize > b.payloadSize)
    {
        return Fail("TEX_ReadAnimated", key);
    }
    TEX_AnimationFrame* frames = nullptr;
    if (count)
    {
        frames = reinterpret_cast<TEX_AnimationFrame*>(Alloc(std::uint64_t{count} * sizeof(TEX_AnimationFrame)));
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint8_t* f = b.payload + first + i * frameSize;
            frames[i] = {LOA_Field32(f), Field16(f + 4), -1};
        }
    }
    info->typeWord1 = count;
    // The list's address leaves through typeWord2 and its length through typeWord1; nothing here
    // frees it. A count of 0 gives a null list.
    info->typeWord2 = reinterpret_cast<std::uintptr_t>(frames);
    info->typeWord3 = Field16(b.payload + 4);
    return true;
}

struct Formatted
{
    std::uint8_t depth;
    std::uint8_t subFormat;   // 0: unchanged
    std::uint32_t paletteKey; // 0: none; 1: in the block
    // Bytes of a 4 x 4 block; 0: the image takes width x height x depth / 8 bytes.
    std::uint32_t blockBytes;
};

// Indexed by the block's format code, so its length must match the check for codes above 12. In
// the rows with block bytes the depth agrees with them: 16 pixels at 4 bits take 8 bytes, at 8
// bits 16. Code 12 has the same row as code 5 but stores two images.
constexpr Formatted kFormatted[13] = {
    {32, 0, 0, 0},
    {8, 0, 1, 0},
    {4, 0, 1, 0},
    {8, 0, TEX_PALETTE_KEY_CODE3, 0},
    {8, 0, TEX_PALETTE_KEY_CODE4, 0},
    {4, 96, 0, 8},
    {8, 112, 0, 16},
    {8, 128, 0, 16},
    {4, 0, TEX_PALETTE_KEY_CODE8, 0},
    {4, 0, TEX_PALETTE_KEY_CODE9, 0},
    {8, 0, TEX_PALETTE_KEY_CODE10, 0},
    {4, 0, TEX_PALETTE_KEY_CODE11, 0},
    {4, 96, 0, 8},
};

// The payload opens with version, code, width, height and level count. The header bit guards what
// is written to the info, but the offset is worked out on both passes, so that a pixel pass finds
// the data at the same place.
bool ReadFormatted(const Block& b, TEX_ImageInfo* info, std::uint32_t key)
{
    if (b.payloadSize < 4)
    {
        return Fail("TEX_ReadFormatted", key);
    }
    const std::uint32_t version = LOA_Field32(b.payload);
    // Version 0 counts as a success that leaves the info as it was, pixels included.
    if (version == 0)
    {
        return true;
    }
    // From version 3 there is a sixth word, which is stepped over without being read: the data
    // then starts at byte 24 instead of 20.
    const std::uint64_t words = version >= 3 ? 6 : 5;
    if (b.payloadSize < words * 4)
    {
        return Fail("TEX_ReadFormatted", key);
    }
    const std::uint32_t code = LOA_Field32(b.payload + 4);
    const std::uint32_t width = LOA_Field32(b.payload + 8);
    const std::uint32_t height = LOA_Field32(b.payload + 12);
    const std::uint32_t levels = LOA_Field32(b.payload + 16);
    if (width > 0xFFFF || height > 0xFFFF)
    {
        return Fail("TEX_ReadFormatted", key);
    }
    std::uint64_t offset = words * 4;
    if (info->control & TEX_CONTROL_HEADER)
    {
        info->width = static_cast<std::uint16_t>(width);
        info->height = static_cast<std::uint16_t>(height);
        info->pixelSource = b.payload + offset;
        info->colourMapSource = nullptr;
        info->colourMapEntrySize = 0;
    }
    // An unlisted code also succeeds, keeping the size and pixel source set above, but it gets no
    // depth and no pixels.
    if (code > 12)
    {
        return true;
    }
    const Formatted& f = kFormatted[code];
    // A block with its own palette key has one more word before the pixels, which moves them to
    // byte 24, or 28 from version 3.
    if (f.paletteKey == 1)
    {
        if (b.payloadSize < offset + 4)
        {
            return Fail("TEX_ReadFormatted", key);
        }
        if (info->control & TEX_CONTROL_HEADER)
        {
            info->palette = static_cast<std::int32_t>(LOA_Field32(b.payload + offset));
        }
        offset += 4;
    }
    if (info->control & TEX_CONTROL_HEADER)
    {
        info->depth = info->targetDepth = f.depth;
        info->colourMapLength = 0;
        SetMasks32(info);
        if (f.paletteKey)
        {
            info->colourMapEntrySize = 32;
            if (f.paletteKey != 1)
            {
                info->palette = static_cast<std::int32_t>(f.paletteKey);
            }
            info->base = info->fallback = -1;
        }
        // Where the table has 0, the sub-format taken from the block's header stays.
        if (f.subFormat)
        {
            info->subFormat = f.subFormat;
        }
        info->pixelSource = b.payload + offset;
    }
    if (!(info->control & TEX_CONTROL_PIXELS))
    {
        return true;
    }
    // The record keeps the count in 8 bits.
    if (levels > 0xFF)
    {
        return Fail("TEX_ReadFormatted", key);
    }
    const std::uint64_t size = TEX_StoredImageSize(width, height, f.depth, f.blockBytes, levels);
    const std::uint64_t copies = code == 12 ? 2 : 1;
    // Both images of code 12 are checked together before the first copy is made, so a short second
    // one cannot fail with the first already allocated. If one image takes 2048 bytes, 4096 must
    // follow the offset.
    if (size == 0 || offset + size * copies > b.payloadSize)
    {
        return Fail("TEX_ReadFormatted", key);
    }
    info->mipLevels = static_cast<std::uint8_t>(levels);
    info->pixels = CopyPixels(b.payload + offset, size, size);
    if (code == 12)
    {
        info->secondPixels = CopyPixels(b.payload + offset + size, size, size);
    }
    // Code 11 has two 4-bit indices in each byte; inverting the byte turns index n into 15 - n, so
    // 0x1F becomes 0xE0.
    if (code == 11)
    {
        for (std::uint64_t i = 0; i < size; ++i)
        {
            info->pixels[i] = static_cast<std::uint8_t>(~info->pixels[i]);
        }
    }
    return true;
}

// The header's fields in the record, in the current or the old layout.
void ReadHeaderFields(const std::uint8_t* header, bool current, TEX_ImageInfo* info)
{
    info->headerWord0 = LOA_Field32(header);
    std::uint16_t flags;
    if (current)
    {
        flags = Field16(header + 4);
        info->type = header[6];
        info->subFormat = header[7];
        info->headerWord3 = LOA_Field32(header + 12);
        info->typeWord1 = LOA_Field32(header + 16);
        // The constants can stand in for the block's words because the caller found all three
        // equal to them before it passed current as true.
        info->typeWord2 = TEX_MAGIC_A;
        info->typeWord3 = TEX_MAGIC_B;
        info->headerWord7 = TEX_MAGIC_C;
    }
    else
    {
        // The old layout packs both into word 0, with the type in the top four bits and the flags
        // in the low sixteen: 0x20000006 is type 2 with flags 6.
        flags = static_cast<std::uint16_t>(info->headerWord0);
        info->type = static_cast<std::uint8_t>(info->headerWord0 >> 28);
        info->subFormat = 0;
        info->headerWord3 = LOA_Field32(header + 4);
    }
    // The whole word is replaced, not just its low bits: 0x0C has 4 in the low three bits and
    // neither 0x200 nor 0x40, so it becomes 6.
    if ((flags & 7) == 4 && !(flags & 0x240))
    {
        flags = 6;
    }
    info->headerFlags = flags;
    info->headerWidth = Field16(header + 8);
    info->headerHeight = Field16(header + 10);
}

// A type without a case fails without a log line, and TEX_ReadBlock then returns 0.
bool RunReader(std::uint8_t type, const Block& b, TEX_ImageInfo* info, std::uint32_t key)
{
    switch (type)
    {
    case 1:
        return ReadTga(b, info, key);
    case 2:
        return ReadBmp(b, info, key);
    case 3:
        DISP_DebugPrintf("\nJpeg no longer supported... see Orrin Talbek for details\n");
        return false;
    case 4:
        // The descriptor belongs to the list in texdescriptor.cpp and is shared by all requests
        // for the key, so the info must not free it.
        info->typeWord1 = reinterpret_cast<std::uintptr_t>(
            TEX_GetDescriptor(key, b.payload, static_cast<std::uint32_t>(b.payloadSize)));
        return true;
    case 5:
        return ReadDynamic(b, info, key);
    case 6:
        return ReadRaw(b, info, key);
    case 7:
        return ReadPalettized(b, info);
    case 9:
        return ReadAnimated(b, info, key);
    case 10:
        return ReadFormatted(b, info, key);
    default:
        return false;
    }
}
} // namespace

const std::uint8_t* TEX_FetchBlock(std::uint32_t key, std::uint32_t* size)
{
    *size = 0;
    const std::uint32_t position = BIG_GetFilePos(key);
    if (position == 0xFFFFFFFF)
    {
        return nullptr;
    }
    // The fetch key and the any-key switch are loader-wide settings that steer the reads below.
    // The loop is left by break, not by return, so that both are put back on every path.
    LOA_SetFetchKey(key);
    LOA_SetAnyKeyFetch(1);
    const std::uint8_t* block = nullptr;
    for (;;)
    {
        std::uint32_t read = 0;
        const std::uint8_t* file = BIG_ReadFile(position, &read, 0);
        // Outside speed mode the first read is the answer. In speed mode files whose first word is
        // another key are passed over.
        if (!file || !LOA_IsSpeedMode())
        {
            block = file;
            *size = file ? read : 0;
            break;
        }
        // In speed mode the file starts with the key; the stream's end stops the search.
        if (read >= 4 && LOA_Field32(file) == key)
        {
            block = file + 4;
            *size = read - 4;
            break;
        }
    }
    LOA_SetFetchKey(0xFFFFFFFF);
    LOA_SetAnyKeyFetch(0);
    return block;
}

int TEX_ReadBlock(std::uint32_t key, TEX_ImageInfo* info)
{
    // Wipes what an earlier read left, except the control bits that steer this one. Buffers the
    // info still points to are not freed, so the caller must have taken them over before.
    if (info->control & TEX_CONTROL_HEADER)
    {
        const std::uint16_t control = info->control;
        *info = {};
        info->control = control;
    }
    std::uint32_t size = 0;
    const std::uint8_t* bytes = TEX_FetchBlock(key, &size);
    if (!bytes)
    {
        return 0;
    }
    // Must come before the size is used below: a shorter block would make size minus 32 wrap.
    if (size < TEX_HEADER_SIZE)
    {
        return Fail("TEX_ReadBlock", key);
    }
    const bool streamed = LOA_IsSpeedMode();
    // A 100-byte block has its payload in bytes 0 to 67 and its header at 68; streamed, the header
    // is at 0 and the payload at 32.
    const std::uint8_t* header = streamed ? bytes : bytes + size - TEX_HEADER_SIZE;
    Block block{streamed ? bytes + TEX_HEADER_SIZE : bytes, size - TEX_HEADER_SIZE, size, streamed};

    const bool current = LOA_Field32(header + 20) == TEX_MAGIC_A && LOA_Field32(header + 24) == TEX_MAGIC_B &&
                         LOA_Field32(header + 28) == TEX_MAGIC_C;
    // The header fills the record only on a header read: a pixel-only read keeps what the header read and
    // the readers settled (the sub-format of a block format, the flags the pass cleared).
    if (info->control & TEX_CONTROL_HEADER)
    {
        ReadHeaderFields(header, current, info);
    }
    // Taken from the block again, as ReadHeaderFields does not run on a pixel-only read.
    const std::uint8_t type = current ? header[6] : static_cast<std::uint8_t>(LOA_Field32(header) >> 28);
    // For an old header and for these types the reader supplies fields that the header alone does
    // not give, so the request to stop after the header is dropped.
    if (!current || type == 4 || type == 5 || type == 7 || type == 9 || type == 10)
    {
        info->control &= ~TEX_CONTROL_HEADER_ONLY;
    }
    if (info->control & TEX_CONTROL_HEADER)
    {
        // Runs before the reader, whose own values for size, depth and masks then replace the
        // derived ones.
        TEX_DeriveFormat(info);
        if (info->control & TEX_CONTROL_HEADER_ONLY)
        {
            return 1;
        }
    }
    if (!RunReader(type, block, info, key))
    {
        return 0;
    }
    // Waits for the pixel pass, since the pixels are in the info only after the reader has
    // succeeded.
    if ((info->control & TEX_CONTROL_PIXELS) && (info->headerFlags & TEX_HEADER_FONT))
    {
        TEX_RegisterFont(key, info);
    }
    // The old header has no sub-format, so one is chosen from the depth: 16 for 32 bits, otherwise
    // 32. This has to follow the reader, which sets the depth and the size copied here.
    if (!current && (info->control & TEX_CONTROL_HEADER))
    {
        info->subFormat = info->depth == 32 ? 16 : 32;
        info->headerWidth = info->width;
        info->headerHeight = info->height;
    }
    return 1;
}

int TEX_ReadHeader(std::uint32_t key, TEX_ImageInfo* info, bool headerOnly)
{
    info->control |= TEX_CONTROL_HEADER;
    info->control &= ~TEX_CONTROL_PIXELS;
    if (headerOnly)
    {
        info->control |= TEX_CONTROL_HEADER_ONLY;
    }
    else
    {
        info->control &= ~TEX_CONTROL_HEADER_ONLY;
    }
    return TEX_ReadBlock(key, info);
}

// Clearing the header bit keeps TEX_ReadBlock from wiping the info, whose size and depth this pass
// needs.
int TEX_ReadPixels(std::uint32_t key, TEX_ImageInfo* info)
{
    info->control |= TEX_CONTROL_PIXELS;
    info->control &= ~(TEX_CONTROL_HEADER | TEX_CONTROL_HEADER_ONLY);
    return TEX_ReadBlock(key, info);
}
