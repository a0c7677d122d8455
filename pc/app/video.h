// stand-in: video playback (the video layer, the loading-screen player) is not built yet: no video ever
// plays.
#pragma once

#include <cstdint>

// 1 while a video plays.
extern std::uint8_t VIDEO_Playing;

void VIDEO_Hold();
void VIDEO_Unhold();
void VIDEO_Update();
// The video layer's device texture and objects: released before the device goes, made again after a
// device reset.
void VIDEO_ReleaseDeviceObjects();
void VIDEO_OnDeviceReset();

class LoadingVideoPlayer
{
public:
    // The player's thread drives the video layer while it runs.
    static bool RunsOnOwnThread() { return false; }
    // Stops the player, waiting for its thread, and deletes it.
    static void Destroy() {}
    // Takes the player's video (to stop it); it never holds one.
    static void* TakeVideo() { return nullptr; }
};

// The close of the start-up video allows the world streaming loader to load: with no video, the loader is
// allowed as soon as it is created.
void VIDEO_LoaderCreated();
// Makes the video the shell's current one; returns it.
void* VIDEO_SetCurrentVideo(void* video);
void VIDEO_Stop();
