// The working record of one texture during a texture pass, which the texture block readers fill, and the
// pixel operations applied to decoded images.
#pragma once

#include <cstdint>

// Control bits.
inline constexpr std::uint16_t TEX_CONTROL_HEADER = 0x01;
inline constexpr std::uint16_t TEX_CONTROL_PIXELS = 0x02;
inline constexpr std::uint16_t TEX_CONTROL_HEADER_ONLY = 0x04;
inline constexpr std::uint16_t TEX_CONTROL_SKIPPED = 0x10;
inline constexpr std::uint16_t TEX_CONTROL_GENERATED = 0x20;

// Header flags.
inline constexpr std::uint16_t TEX_HEADER_MIP_CHAIN = 0x08;
inline constexpr std::uint16_t TEX_HEADER_FONT = 0x40;
inline constexpr std::uint16_t TEX_HEADER_KEEP_PALETTE = 0x100;
inline constexpr std::uint16_t TEX_HEADER_DIRECT_DYNAMIC = 0x200;

struct TEX_ImageInfo
{
    std::uint16_t control;
    std::uint16_t formatFlags;
    std::uint16_t width, height;
    std::uint16_t targetWidth, targetHeight;
    std::uint8_t depth;
    std::uint8_t targetDepth;
    std::uint8_t colourMapEntrySize;
    std::uint16_t colourMapLength;
    std::uint32_t redMask, greenMask, blueMask, alphaMask;
    std::uint8_t* colourMap;
    std::uint8_t* pixels;
    std::uint8_t* secondPixels;
    const std::uint8_t* colourMapSource;
    const std::uint8_t* pixelSource;
    std::int32_t fallback, base, palette;
    std::uint32_t paletteMode;
    std::uint32_t headerWord0;
    std::uint16_t headerFlags;
    std::uint8_t type;
    std::uint8_t subFormat;
    std::uint16_t headerWidth, headerHeight;
    std::uint32_t headerWord3;
    // A descriptor, generator state or frame list in some types: pointer-sized.
    std::uintptr_t typeWord1, typeWord2, typeWord3;
    std::uint32_t headerWord7;
    std::uint8_t mipLevels;
};

// Image size and the depth and masks of the header's sub-format.
void TEX_DeriveFormat(TEX_ImageInfo* info);
// Frees the colour map (when its length is non-zero), the pixels and the second pixels.
void TEX_FreeImage(TEX_ImageInfo* info);

// A side of the stored mip level (0 the full image): halved per level while it exceeds 8, never below 8.
std::uint32_t TEX_MipSide(std::uint32_t side, std::uint32_t level);
// Bytes of the mip levels below a width x height image of that depth: each level halves both sides while
// they exceed 8 (never below 8), summed as a float and truncated after each level.
std::uint64_t TEX_MipChainSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels);
// Bytes of a stored image and the mip levels below it, as the formatted-image reader holds them: the full
// image in 4 x 4 blocks of blockBytes each (0: width x height x depth / 8 bytes), then the chain.
std::uint64_t TEX_StoredImageSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                  std::uint32_t blockBytes, std::uint32_t levels);
// Run-length decoding of TGA pixels of the given byte size; never reads past in or writes past out.
// False when the input ends first.
bool TEX_DecodeRle(std::uint8_t* out, std::uint64_t outBytes, const std::uint8_t* in, std::uint64_t inBytes,
                   std::uint32_t pixelBytes);
// Halves and doubles by powers of two from the image size to the target size, in place (or into one new
// buffer when the image grows). 0 unless all four sizes are powers of two and the depth is 32, 24, 8 or 4.
int TEX_ResizePow2(TEX_ImageInfo* info);
// Box-filter resampling of the source's pixels into the target's pixel buffer, channel by channel through
// both records' masks. 0 when the target is more than 256 times the source in a direction.
int TEX_Resample(const TEX_ImageInfo* source, TEX_ImageInfo* target);
// Nearest-neighbour resizing of 32-bit pixels; 0 for a target wider than 1024.
int TEX_ResizeNearest(const TEX_ImageInfo* source, TEX_ImageInfo* target);
// The same from rows pitch bytes apart, read where they lie: a decoded video picture is not copied.
int TEX_ResizeNearestRows(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint64_t pitch,
                          TEX_ImageInfo* target);
// Exchanges bytes 0 and 2 of every 32-bit pixel.
void TEX_SwapRedBlue(std::uint8_t* pixels, std::uint32_t count);
// Widens count 3-byte pixels to 4 bytes in place (the buffer holds count x 4 bytes): with argb each
// becomes the word 0xFF000000 | b0 << 16 | b1 << 8 | b2, otherwise the bytes b0, b1, b2, 0xFF.
void TEX_Widen24To32(std::uint8_t* pixels, std::uint32_t count, bool argb);
// Each byte gives its high nibble, then its low nibble, as one byte each.
void TEX_Unpack4To8(std::uint8_t* out, const std::uint8_t* in, std::uint32_t width, std::uint32_t height);
// The smallest power of two not below n (at most 2^30).
std::uint32_t TEX_NextPow2(std::uint32_t n);
