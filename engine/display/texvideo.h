// The MPEG-2 video generator of dynamic textures: a stream read from the archive (on positioned reads of
// its own, so the loader thread's file position is never touched), decoded picture by picture, restarting
// at its end, and resized into the texture.
#pragma once

#include <cstddef>
#include <cstdint>

class Mpeg2Decoder;
struct TEX_DynamicTexture;

struct TEX_VideoStream
{
    std::uint32_t streamKey; // 0xFFFFFFFF: none
    std::uint32_t position;  // 0xFFFFFFFF: none
    std::uint32_t readPosition;
    std::uint32_t endPosition;
    std::uint32_t optionFlags; // 0xC00
    std::uint32_t pictureWidth;
    std::uint32_t pictureHeight;
    Mpeg2Decoder* decoder;
    std::size_t (*read)(std::uint8_t* destination);
    void (*rewind)();
    const std::uint32_t* picture;
    // The stream's one report of why it is not shown (pictures too large, texture too wide) was made.
    bool reported;
};

inline constexpr std::uint32_t TEX_VIDEO_CHUNK = 2048;

void* TEX_VideoInit(const std::uint8_t* data, std::uint32_t length, std::int32_t width, std::int32_t height);
void TEX_VideoDestroy(TEX_DynamicTexture* texture);
std::int32_t TEX_VideoUpdate(TEX_DynamicTexture* texture);
// The callbacks of the current stream: up to 2048 bytes (0 at its end or on a failed read), and back to
// its beginning.
std::size_t TEX_VideoRead(std::uint8_t* destination);
void TEX_VideoRewind();
