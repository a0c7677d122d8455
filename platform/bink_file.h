// Reading and checking a video file's header (layout in tools/video/videowriter.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

struct BinkRange
{
    std::uint64_t offset = 0; // from the file's start (the header's base added)
    std::uint64_t size = 0;
};

struct BinkGroup
{
    std::uint64_t streamOffset = 0; // from the video stream's start
    std::uint32_t frame = 0;        // display frame of its first picture, from 0
};

struct BinkLayout
{
    std::uint32_t width = 0, height = 0, frames = 0, rate = 0, divisor = 0;
    BinkRange video;
    std::vector<BinkRange> tracks; // a track cut away entirely has size 0
    std::vector<BinkGroup> groups; // those that start inside what the file holds
    bool cut = false;              // the file ends before its declared size
};

inline constexpr std::uint32_t kBinkMaxSide = 16384;
inline constexpr std::uint32_t kBinkMaxTracks = 16;

// Reads `size` bytes at `offset`; false on a short read.
bool BinkReadAt(HANDLE file, std::uint64_t offset, void* buffer, std::uint32_t size);
// The header at `base`, checked against the file. False for anything inconsistent.
bool BinkReadLayout(HANDLE file, std::uint64_t base, BinkLayout* layout);
