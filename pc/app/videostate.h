// The video request and playback record shared by the playback control and the video layer.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int VIDEO_NAME_CHARS = 64;

struct VideoPlayback
{
    char fileName[VIDEO_NAME_CHARS] = "";
    char subfolder[VIDEO_NAME_CHARS] = "";
    bool hasSubfolder = false;
    bool subfolderGiven = false;
    bool openRequested = false;
    bool closed = false;
    bool skippable = false;
    bool loop = false;
    bool holdAtEnd = false;
    bool seekToEnd = false;
    bool fadeAfter = false;
    bool gallery = false;
    bool gallerySnapshot = false;
    bool keepSounds = false;
    // Written by the window's focus handling on the main thread, read by whichever thread plays.
    std::atomic<bool> held{false};
    bool computeStop = false;
    float stopTime = -1.0f;
    std::int32_t stopFrame = -1;
    std::int32_t highestFrame = 0;
    double openTime = 0.0;
};

VideoPlayback& VIDEO_Playback();
// Seconds on the layer's clock.
double VIDEO_Now();
