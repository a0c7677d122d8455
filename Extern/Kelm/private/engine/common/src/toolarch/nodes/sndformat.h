// What the nodes of the software sound graph exchange: the audio format, the read request and the read
// statuses.
#pragma once

#include <cstdint>

struct SndFormat
{
    std::uint32_t tag; // 1: 16-bit PCM
    std::uint32_t bits;
    std::uint32_t channels;
    std::uint32_t rate; // frames per second
};

struct SndReadRequest
{
    std::uint32_t count; // frames for ReadFrames, bytes for ReadBytes
    void* buffer;
};

// Read statuses.
inline constexpr int SND_kReadError = -1;
inline constexpr int SND_kReadMore = 0;
inline constexpr int SND_kReadPaused = 1;
inline constexpr int SND_kReadEnded = 2;
inline constexpr int SND_kReadSilence = 3;   // nothing to mix: the whole request is silent
inline constexpr int SND_kReadEndNow = 4;    // the data ended during this read
inline constexpr int SND_kReadNearEnd = 5;   // given once while data still comes
inline constexpr int SND_kReadNotReady = 6;  // streams waiting for the disk
inline constexpr int SND_kReadEndNowSilent = 7;
inline constexpr int SND_kReadNearEndSilent = 8;

// Node states.
inline constexpr int SND_kNodeRunning = 0;
inline constexpr int SND_kNodePaused = 1;
inline constexpr int SND_kNodeEnded = 2;
