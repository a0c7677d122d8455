// stand-in: video playback (the video layer, the loading-screen player) is not built yet: no video ever
// plays; the requests are only recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 1 while a video plays.
extern std::uint8_t VIDEO_Playing;

void VIDEO_Hold();
void VIDEO_Unhold();
void VIDEO_Update();
// The video layer's device texture and objects: released before the device goes, made again after a
// device reset.
void VIDEO_ReleaseDeviceObjects();
void VIDEO_OnDeviceReset();

// Queues a video file with its loop and subtitle settings (language -1: the current one); 1.
int VIDEO_RequestPlay(const char* name, int a, int b, int c, int d, int e, int language, int f, int g);
// A video by category and number: 1 the cinematics "CINE%04d.bik", 4 to 13 the gallery videos, 14
// "CREDITS.BIK"; 0 (nothing played) for another category.
int VIDEO_PlayByType(int category, int number, int skippable, int value, int flag);
// Above 0 the next update marks the video's position; 0 or less clears the mark.
void VIDEO_SetSkipMark(float mark);
// Test control: the requests made since the last take ("CINE0400.bik skippable 0", "request NAME 2 3 ...",
// "skip mark 0.5", "LoadIn1.bik").
std::vector<std::string> VIDEO_TakeRequests();

class LoadingVideoPlayer
{
public:
    // Plays "LoadIn%i.bik" for the current language, then would loop until stopped.
    static void Start();
    // Marks that an interstitial text is shown and formats its name: kind 0 "Vis_%03d.int", kind 2
    // "Intersti\Inter_%02d.int", else "Cine%04d.int".
    static void SetInterstitial(int kind, int number);
    // The interstitial text's name; empty while none is shown.
    static const char* Interstitial();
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
