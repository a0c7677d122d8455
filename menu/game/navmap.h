// The navigation map screen: plays the queued map videos one after another and, once a video reaches its
// last frame, writes the current world's label, a hint, the player's marker and the current objective over
// it. Opening and closing are refused within 0.5 s of engine time after each other, so that one press cannot
// do both (an engine clock moved back before the last of them, as a rewind does, refuses nothing).
#pragma once

#include <cstdint>

class ScreenTextGroup;

inline constexpr int APP_NAV_MAP_VIDEOS = 10;

struct APP_NavMapVideo
{
    std::int32_t number; // -1: a free entry
    std::int32_t flag;   // the video holds on its last frame
};

bool APP_IsNavMapOpen();
void APP_OpenNavMap();
void APP_CloseNavMap();
// While open: the number after the name's first six characters, when above 0, goes with the flag into the
// first free entry (nothing when all ten are used).
void APP_QueueNavMapVideo(const char* name, bool flag);
// The frame's step while the screen is open.
void APP_UpdateNavMap();

// Test control: the queue, the entry being played, whether the labels were added, and the groups (0 the
// objective markers, 1 the objective label, 2 the world label with the hint and the player marker).
const APP_NavMapVideo* APP_NavMapVideos();
int APP_NavMapQueuePosition();
bool APP_NavMapLabelsShown();
const ScreenTextGroup& APP_NavMapGroup(int index);
