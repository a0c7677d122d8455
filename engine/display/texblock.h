// Texture blocks: a 32-byte header naming the type and pixel format, and a payload. Outside speed mode
// a block is the payload followed by the header; in speed mode a streamed file is the key, the header,
// then the payload. Every count, size and offset is checked against the block's bytes.
#pragma once

#include "engine/display/teximage.h"

#include <cstdint>

inline constexpr std::uint32_t TEX_HEADER_SIZE = 32;
inline constexpr std::uint32_t TEX_MAGIC_A = 0xCAD01234;
inline constexpr std::uint32_t TEX_MAGIC_B = 0x00FF00FF;
inline constexpr std::uint32_t TEX_MAGIC_C = 0xC0DEC0DE;

// Palette keys of the type-10 formats that share one palette.
inline constexpr std::uint32_t TEX_PALETTE_KEY_CODE3 = 0x24001BFE;
inline constexpr std::uint32_t TEX_PALETTE_KEY_CODE4 = 0x24001BFF;
inline constexpr std::uint32_t TEX_PALETTE_KEY_CODE8 = 0x24002029;
inline constexpr std::uint32_t TEX_PALETTE_KEY_CODE9 = 0x2400202B;
inline constexpr std::uint32_t TEX_PALETTE_KEY_CODE10 = 0x24002028;
inline constexpr std::uint32_t TEX_PALETTE_KEY_CODE11 = 0x2400202A;

// An animated texture's frame: key, duration, texture index (-1 until set up).
struct TEX_AnimationFrame
{
    std::uint32_t key;
    std::uint16_t duration;
    std::int16_t index;
};

// Reads the block of the key as info's control bits ask (0x01 clear and read the header, 0x02 read the
// pixels, 0x04 stop after the header). Non-zero on success; a failure leaves no buffer allocated.
int TEX_ReadBlock(std::uint32_t key, TEX_ImageInfo* info);
int TEX_ReadHeader(std::uint32_t key, TEX_ImageInfo* info, bool headerOnly);
int TEX_ReadPixels(std::uint32_t key, TEX_ImageInfo* info);
// The block of the key in the loader's shared read buffer, without the streamed form's key word; null
// when the key has no block or the stream ends before it.
const std::uint8_t* TEX_FetchBlock(std::uint32_t key, std::uint32_t* size);
