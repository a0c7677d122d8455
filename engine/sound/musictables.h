// The music manager's fixed tables: the twelve cues, the thirty message rows and the transition table
// that says, for the cue a channel plays and the cue asked for, what a play message does.
#pragma once

#include <cstdint>

inline constexpr int MUS_kCueCount = 12;
inline constexpr int MUS_kRowCount = 30;
// Group of the one-shot cues that every handling channel plays at once, outside its stack.
inline constexpr std::int32_t MUS_kOneShotGroup = 5;

struct MusicCue
{
    std::int32_t group;
    std::int32_t priority; // the lowest gives way when a fifth music sound would start
    bool sticky;           // only a forced stop stops it
    bool noPart;           // plays on the object itself
    bool tracked;          // marks its channel changed; survives a restore
    float fadeIn;          // seconds
    float fadeOut;
    std::int32_t engineChannel; // the sound glue's channel
};

enum MusicMessageType : std::int32_t
{
    MUS_kNone = 0,
    MUS_kPlay = 1,
    MUS_kStop = 2,
    MUS_kUpdate = 3,
    MUS_kStopAll = 4,
    MUS_kRememberAndStopAll = 5,
    MUS_kRestore = 6,
    MUS_kQueryPlayTime = 7,
};

struct MusicMessage
{
    std::int32_t cue;
    MusicMessageType type;
    bool duringPlayback;   // handled while the rewind recorder plays back
    std::int32_t channels; // handled by channels 0 up to this count
};

enum MusicTransition : std::uint8_t
{
    MUS_kRefuse = 0,
    MUS_kIgnore = 1,
    MUS_kReplace = 2,
    MUS_kStopTop = 3,
    MUS_kDropAndReplace = 4,
    MUS_kQueue = 5,
    MUS_kQueueOrUpdate = 6,
};

extern const MusicCue MUS_CueTable[MUS_kCueCount];
extern const MusicMessage MUS_MessageTable[MUS_kRowCount];
// [cue on top][cue asked for], a MusicTransition; an empty channel counts as cue 0 on top.
extern const std::uint8_t MUS_TransitionTable[MUS_kCueCount][MUS_kCueCount];
