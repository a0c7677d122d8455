// Video playback control: the request queue of one video at a time, the per-frame state machine (open,
// advance, stop point, skip, end, close), the movie-name builder and the subtitles over cinematics.
#pragma once

#include "pc/app/loadingvideoplayer.h"
#include "pc/app/videolayer.h"

#include <atomic>
#include <cstdint>

// 1 while a video is active: the frame runs VIDEO_Update instead of the game (unless the loading-screen
// player drives it). Read by the main thread while the player's thread plays.
extern std::atomic<std::uint8_t> VIDEO_Playing;

// Queues the video; 1. A name that does not fit ends the request as a missing file would. While the
// loading-screen player owns the playback record, the request waits until it stops (the last one wins).
int VIDEO_RequestPlay(const char* name, int skippable, int loop, int fadeAfter);
// Builds a movie's name by kind (1 cinematics, 4..12 weapons and artworks, 13 gallery videos, 14 credits)
// and queues it; 0 for any other kind. Waits for the loading-screen player as a request does.
int VIDEO_PlayMovie(int kind, int number, int skippable, int loop);
// Main thread: the loading-screen player's thread takes the playback record (true, before the thread
// starts: the sounds and the AI clock pause here) or has given it back (false, after the thread ended: they
// resume, the loop's closing cue it left plays and the request that waited is queued). Meanwhile the
// player's updates touch only the video layer.
void VIDEO_SetPlayerOwns(bool owns);
// The player's own videos, from its thread while it owns the record.
void VIDEO_PlayerRequest(const char* name, bool loop, bool fadeAfter);
void VIDEO_Update();
void VIDEO_SetLoop(int loop);
void VIDEO_SetHoldAtEnd(int hold);
// Clears the stop point; above 0, the next update sets it at the end of the video.
void VIDEO_SetStopAtEnd(float value);
void VIDEO_SeekToEnd();
// Set while a gallery page or the navigation map plays videos: sounds are neither paused nor resumed.
void VIDEO_SetKeepSounds(int keep);

void VIDEO_StartSubtitles(int number);
void VIDEO_ShowNextSubtitle();
void VIDEO_UpdateSubtitles();
void VIDEO_StopSubtitles();
// Test control: the subtitle state (0 none, 1 waiting, 2 fading in, 3 shown, 4 fading out), its alpha
// and its bank key.
int VIDEO_SubtitleState();
float VIDEO_SubtitleAlpha();
std::uint32_t VIDEO_SubtitleBank();

// The world streaming loader was created: it may load until a video says otherwise.
void VIDEO_LoaderCreated();
