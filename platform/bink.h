// The video library: opens the game's video files (MPEG-2 pictures, Ogg Vorbis sound tracks; layout in
// tools/video/videowriter.h), paces their frames on the layer's clock, decodes pictures into 32-bit
// surfaces and plays the chosen sound track through a DirectSound object. One handle is used by one thread
// at a time; different handles may play on different threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

class IDirectSoundBuffer8;
struct BinkPlayback;

// The handle's leading fields are read by the game at fixed offsets.
struct BINK
{
    DWORD Width;
    DWORD Height;
    DWORD Frames;
    DWORD FrameNum;     // current frame, from 1
    DWORD LastFrameNum; // last frame decoded by BinkDoFrame, 0 before the first
    DWORD FrameRate;
    DWORD FrameRateDiv;
    DWORD Unused[53];
    DWORD NumTracks;
    BinkPlayback* playback;
};
static_assert(offsetof(BINK, Width) == 0 && offsetof(BINK, Height) == 4 && offsetof(BINK, Frames) == 8);
static_assert(offsetof(BINK, FrameNum) == 12 && offsetof(BINK, LastFrameNum) == 16);
static_assert(offsetof(BINK, FrameRate) == 20 && offsetof(BINK, FrameRateDiv) == 24);
static_assert(offsetof(BINK, NumTracks) == 240);
using HBINK = BINK*;

// Open flags.
inline constexpr DWORD BINKSNDTRACK = 0x00004000;   // play the sound track chosen by BinkSetSoundTrack
inline constexpr DWORD BINKFILEHANDLE = 0x00800000; // the name is an open file handle, read from its position
// Copy flags: 32-bit pixels with alpha (A8R8G8B8 words); never skip a copy.
inline constexpr DWORD BINKSURFACE32A = 0x00000005;
inline constexpr DWORD BINKNOSKIP = 0x80000000;

using BINKSNDSYSOPEN = BOOL (*)(std::uintptr_t param);
// The sound system for videos opened afterwards: `open(param)` is called once here.
BOOL BinkSetSoundSystem(BINKSNDSYSOPEN open, std::uintptr_t param);
// A sound system over a DirectSound object (param: its IDirectSound8 pointer; 0 for no sound).
BOOL BinkOpenDirectSound(std::uintptr_t param);

// Null when the file cannot be opened or is not a valid video file. With BINKFILEHANDLE, `name` is a
// HANDLE that stays the caller's.
HBINK BinkOpen(const char* name, DWORD flags);
void BinkClose(HBINK bink);
// Chooses the sound track (the first of `tracks`) that the next open with BINKSNDTRACK plays.
void BinkSetSoundTrack(DWORD count, const DWORD* tracks);
// 0 silent .. 32768 full volume, on the playing track when it is `track`.
void BinkSetVolume(HBINK bink, DWORD track, LONG volume);
// Decodes the current frame; the last good picture stays when the stream is damaged there.
LONG BinkDoFrame(HBINK bink);
// Writes the last decoded picture at (x, y) of a surface of `height` rows of `pitch` bytes.
LONG BinkCopyToBuffer(HBINK bink, void* destination, LONG pitch, DWORD height, DWORD x, DWORD y, DWORD flags);
// Moves to the next frame; after the last, back to frame 1.
void BinkNextFrame(HBINK bink);
// Non-zero while the current frame is not yet due (always while paused).
LONG BinkWait(HBINK bink);
// Makes `frame` the current frame and decodes it.
void BinkGoto(HBINK bink, DWORD frame, LONG flags);
// Pauses (non-zero) or resumes (0) the video and its sound; returns the paused state.
LONG BinkPause(HBINK bink, LONG pause);

// Test control: the playing track (-1 for none), the volume set on its sound buffer (hundredths of a
// decibel) and the buffer itself.
LONG PLAT_BinkPlayingTrack(HBINK bink);
LONG PLAT_BinkSoundVolume(HBINK bink);
IDirectSoundBuffer8* PLAT_BinkSoundBuffer(HBINK bink);
// Test control: while on, every video opened by name writes "open NAME" and every close "close NAME at
// LAST/FRAMES" (the last frame decoded and the frame count; a video opened through a file handle has no
// name). Switching it either way clears the lines.
void PLAT_BinkJournal(bool on);
std::vector<std::string> PLAT_BinkJournalLines();
