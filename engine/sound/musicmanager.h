// The interactive music manager: four music channels that play cues in answer to numbered messages from
// scripts, modifiers, menus and the sound glue. A fixed transition table decides, for the cue a channel
// plays and the cue asked for, whether the new one replaces it, waits under it, stops it or is refused.
// Cues play through the sound glue; a short history of the channels brings the music of a moment back
// when game time is rewound. One manager, owned by the sound glue's start and shutdown; main thread only.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

inline constexpr std::int32_t MUS_kNoValue = -12345;
inline constexpr int MUS_kChannelCount = 4;
inline constexpr int MUS_kStackDepth = 3;
inline constexpr int MUS_kHistorySlots = 8;

struct MusicEntry
{
    std::int32_t cue;
    std::uint32_t event; // editor id in id mode; 0 for none
    const OBJ_GameObject* object;
    std::int32_t part;
    std::int32_t handle; // -1: nothing plays
};

struct MusicChannel
{
    MusicEntry stack[MUS_kStackDepth]; // the last entry sounds
    std::int32_t length;
    std::int32_t group;
    bool changed;
    float fadeInGuard;
    std::int32_t lastHandle;
    float fadeOutTimer;
    MusicEntry fading;
};

struct MusicSnapshot
{
    MusicEntry stacks[MUS_kChannelCount][MUS_kStackDepth];
    std::int32_t lengths[MUS_kChannelCount];
    std::int64_t gameTime; // microseconds
};

// A ring of snapshots, oldest at `read`; one slot stays free.
struct MusicHistory
{
    MusicSnapshot slots[MUS_kHistorySlots];
    std::int32_t read;
    std::int32_t write;
};

class MusicManager
{
public:
    MusicManager();
    virtual ~MusicManager() = default;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // The row's answer: 0 for a row outside 0..29, row 0, a refusal, or a row not handled during playback.
    virtual std::int32_t HandleMessage(std::int32_t row, std::uint32_t event, std::int32_t part,
                                       const OBJ_GameObject* object);
    std::int32_t Post(std::int32_t row, std::uint32_t event) { return HandleMessage(row, event, -1, nullptr); }
    std::int32_t PostRow(std::int32_t row) { return HandleMessage(row, 0, -1, nullptr); }
    // The frame's step with the frame time in seconds.
    void Update(float frameTime);

    std::int32_t LastHandle() const { return lastHandle_; }
    const MusicChannel& Channel(int index) const { return channels_[index]; }
    std::int32_t SnapshotCount() const;

private:
    // 0 when the channel refuses the row (the later channels do not see it).
    std::int32_t HandleOnChannel(MusicChannel& channel, std::int32_t row, std::uint32_t event, std::int32_t part,
                                 const OBJ_GameObject* object, bool& played);
    void Play(MusicChannel& channel, const MusicEntry& entry, std::int32_t action, bool& played);
    void Replace(MusicChannel& channel, const MusicEntry& entry, bool& played);
    bool Push(MusicChannel& channel, const MusicEntry& entry);
    void Queue(MusicChannel& channel, const MusicEntry& entry);
    void Remove(MusicChannel& channel, std::int32_t cue);
    void StopEntry(MusicChannel& channel, const MusicEntry& entry, bool forced);
    void DropTop(MusicChannel& channel, bool forced, bool resume);
    void StopAll(MusicChannel& channel);
    MusicChannel* EvictionChoice();
    std::int32_t MusicSounds() const;
    void QueryPlayTime();
    void HistoryStep(bool changed);
    void TakeSnapshot();
    void Restore(const MusicSnapshot& snapshot);
    bool PlayingBack() const;

    MusicChannel channels_[MUS_kChannelCount];
    MusicHistory history_{};
    bool changed_ = false;
    bool paused_ = false;
    std::uint32_t cueEvents_[12]{};
    std::int32_t result_ = MUS_kNoValue;
    std::int32_t lastHandle_ = -1;
};

// The manager, or null before the sound start; the glue installs and removes it (tests install theirs).
MusicManager* MUS_GetManager();
void MUS_SetManager(MusicManager* manager);
