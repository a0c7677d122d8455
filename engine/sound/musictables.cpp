/*
 * Constant data that drives the music channels. A message row names a cue and an operation, and
 * for a play the cue on top and the cue asked for pick a cell of the transition matrix. A cue
 * number is thus a position in the first table and on both sides of the matrix, so moving a cue
 * means changing all three tables together.
 */
#include "engine/sound/musictables.h"

// Cue 2, for example, has group 0 and priority 8, is not sticky, and fades in and out over 2
// seconds.
const MusicCue MUS_CueTable[MUS_kCueCount] = {
    {5, 9, false, true, true, 0.0f, 0.0f, 0},   {5, 9, false, false, false, 0.0f, 0.0f, 2},
    {0, 8, false, true, true, 2.0f, 2.0f, 0},   {0, 8, true, true, true, 0.5f, 0.0f, 0},
    {0, 8, true, true, true, 0.0f, 0.0f, 0},    {0, 8, false, true, true, 0.0f, 0.0f, 0},
    {0, 8, false, true, false, 0.0f, 0.0f, 0},  {1, 1, false, true, true, 1.0f, 1.0f, 0},
    {1, 2, false, false, false, 0.0f, 0.0f, 2}, {2, 6, false, false, true, 0.0f, 0.0f, 0},
    {2, 0, false, false, false, 0.0f, 0.0f, 1}, {3, 3, false, false, false, 0.0f, 0.0f, 2},
};

// Callers select rows by position, so their order is fixed. Only row 26 is handled during
// playback.
const MusicMessage MUS_MessageTable[MUS_kRowCount] = {
    {0, MUS_kNone, false, 0},
    {1, MUS_kPlay, false, 1},
    {2, MUS_kPlay, false, 4},
    {7, MUS_kPlay, false, 4},
    {7, MUS_kUpdate, false, 4},
    {3, MUS_kPlay, false, 4},
    {3, MUS_kUpdate, false, 4},
    {4, MUS_kPlay, false, 4},
    {4, MUS_kUpdate, false, 4},
    {5, MUS_kPlay, false, 4},
    {5, MUS_kUpdate, false, 4},
    {6, MUS_kPlay, false, 4},
    {6, MUS_kStop, false, 4},
    {9, MUS_kPlay, false, 4},
    {9, MUS_kStop, false, 4},
    {10, MUS_kPlay, false, 4},
    {10, MUS_kStop, false, 4},
    {11, MUS_kPlay, false, 4},
    {11, MUS_kStop, false, 4},
    {0, MUS_kPlay, false, 4},
    {0, MUS_kStop, false, 4},
    {8, MUS_kPlay, false, 4},
    {8, MUS_kStop, false, 4},
    {1, MUS_kStopAll, false, 4},
    {1, MUS_kRememberAndStopAll, false, 4},
    {1, MUS_kRestore, false, 4},
    {1, MUS_kPlay, true, 1},
    {1, MUS_kQueryPlayTime, false, 1},
    {10, MUS_kPlay, false, 4},
    {10, MUS_kStop, false, 4},
};

// With cue 6 on top, asking for cue 3 gives 5 (queue) and cue 7 gives 0 (refuse).
const std::uint8_t MUS_TransitionTable[MUS_kCueCount][MUS_kCueCount] = {
    {1, 1, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 4, 2, 1, 1, 2, 1, 1, 1, 1, 1},
    {1, 1, 6, 1, 4, 4, 2, 0, 1, 1, 1, 1}, {1, 1, 6, 1, 4, 4, 2, 0, 1, 1, 1, 1}, {1, 1, 6, 4, 1, 1, 2, 0, 1, 1, 1, 1},
    {1, 1, 6, 5, 1, 1, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 3, 1, 1, 3, 1, 4, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 3, 1, 1, 4, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};
