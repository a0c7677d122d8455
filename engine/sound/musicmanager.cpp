/*
 * Runs the music as a stack of cues for each channel, where the top entry is the current one and
 * the entry below can return when it goes. A message row names a cue and an action; HandleMessage
 * checks it and offers it to the channels, and for a play the transition table decides from the
 * current top cue and the new one what happens. Update takes off ended sounds and keeps a ring of
 * snapshots, from which the stacks are rebuilt when game time goes back. Entries hold sound
 * handles, with -1 for none.
 */
#include "engine/sound/musicmanager.h"

#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/base/engclock.h"
#include "engine/sound/musictables.h"
#include "engine/sound/soundglue.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr std::int32_t kStreamedStop = 29;
constexpr std::int32_t kStreamedPlay = 28;
constexpr std::int64_t kHistoryAge = 7000000;
constexpr std::int32_t kNeverEvicted = 9;

MusicManager* g_manager = nullptr;

const MusicCue& Cue(std::int32_t cue)
{
    return MUS_CueTable[cue];
}

bool Empty(const MusicChannel& channel)
{
    return channel.length == 0;
}

MusicEntry& Top(MusicChannel& channel)
{
    return channel.stack[channel.length - 1];
}

void MarkIfTracked(MusicChannel& channel, std::int32_t cue)
{
    channel.changed |= Cue(cue).tracked;
}

// Plays the entry's event on its cue's engine channel with the glue's redirect guard set (the glue does not
// send it back here); -1 without an event.
std::int32_t PlayEntry(const MusicEntry& entry)
{
    if (entry.event == 0)
    {
        return -1;
    }
    const MusicCue& cue = Cue(entry.cue);
    SNDG_MusicRedirect = 1;
    const std::int32_t handle =
        cue.fadeIn > 0.0f
            ? SNDG_PlayEventOnPartEx(entry.part, entry.object, cue.engineChannel, entry.event, 0, cue.fadeIn)
            : SNDG_PlayEventOnPart(entry.part, entry.object, cue.engineChannel, entry.event, 0);
    SNDG_MusicRedirect = 0;
    return handle;
}

std::int32_t Index(std::int32_t slot)
{
    return (slot + MUS_kHistorySlots) % MUS_kHistorySlots;
}

// The play status in seconds as microseconds, saturated in 32 bits.
std::int32_t Microseconds(float seconds)
{
    const double value = std::trunc(static_cast<double>(seconds) * 1000000.0);
    // Casting a value outside 32 bits is undefined, hence the limits: 3000 seconds is 3000000000
    // microseconds and comes back as 2147483647.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}
} // namespace

MusicManager* MUS_GetManager()
{
    return g_manager;
}

void MUS_SetManager(MusicManager* manager)
{
    g_manager = manager;
}

MusicManager::MusicManager()
{
    for (int i = 0; i < MUS_kChannelCount; ++i)
    {
        std::memset(static_cast<void*>(&channels_[i]), 0, sizeof channels_[i]);
        // Channel i serves the cues of group i. The handles are set after the clearing because 0
        // would pass for a real sound; only -1 means none.
        channels_[i].group = i;
        channels_[i].lastHandle = -1;
        channels_[i].fading.handle = -1;
    }
}

bool MusicManager::PlayingBack() const
{
    // The rewind recorder clears the glue's plays-allowed flag for as long as it plays back.
    return SNDG_PlaysAllowed == 0;
}

std::int32_t MusicManager::HandleMessage(std::int32_t row, std::uint32_t event, std::int32_t part,
                                         const OBJ_GameObject* object)
{
    result_ = MUS_kNoValue;
    if (row < 0 || row >= MUS_kRowCount)
    {
        return 0;
    }
    const MusicMessage& message = MUS_MessageTable[row];
    if (message.type == MUS_kNone || (PlayingBack() && !message.duringPlayback))
    {
        return 0;
    }
    if (row == 5)
    {
        cueEvents_[4] = 0;
    }
    if (message.type == MUS_kPlay || message.type == MUS_kUpdate)
    {
        // A given event is remembered for the cue. A play without one uses the remembered event,
        // or returns 0 if there is none; an update without one clears the memory and stops there.
        if (event != 0)
        {
            cueEvents_[message.cue] = event;
        }
        else if (message.type == MUS_kUpdate)
        {
            cueEvents_[message.cue] = 0;
            return 1;
        }
        else if ((event = cueEvents_[message.cue]) == 0)
        {
            return 0;
        }
    }
    // Takes off tops that have ended before the transition table is asked about them. With a frame
    // time of 0 the timers stand still and no snapshot is taken.
    Update(0.0f);
    if (message.type == MUS_kPlay && Cue(message.cue).group == MUS_kOneShotGroup && SNDG_IsStreamedEvent(event))
    {
        // Streamed one-shots are sent on as a stop and a play through two other rows. The cue of
        // row kStreamedPlay must lie outside the one-shot group, or this call would repeat without
        // end.
        HandleMessage(kStreamedStop, event, part, object);
        return HandleMessage(kStreamedPlay, event, part, object);
    }
    if (Cue(message.cue).noPart)
    {
        part = -1;
    }
    const std::uint8_t allowed = SNDG_PlaysAllowed;
    // The plays-allowed flag is raised for the loop so that messages permitted during playback can
    // sound, and the saved value goes back after it.
    SNDG_PlaysAllowed = 1;
    lastHandle_ = -1;
    bool played = false;
    bool refused = false;
    for (int i = 0; i < message.channels && !refused; ++i)
    {
        refused = HandleOnChannel(channels_[i], row, event, part, object, played) == 0;
        if (channels_[i].lastHandle != -1)
        {
            lastHandle_ = channels_[i].lastHandle;
        }
    }
    SNDG_PlaysAllowed = allowed;
    if (result_ != MUS_kNoValue)
    {
        return result_;
    }
    return !refused && (played || message.type == MUS_kStop) ? 1 : 0;
}

std::int32_t MusicManager::HandleOnChannel(MusicChannel& channel, std::int32_t row, std::uint32_t event,
                                           std::int32_t part, const OBJ_GameObject* object, bool& played)
{
    const MusicMessage& message = MUS_MessageTable[row];
    const std::int32_t cue = message.cue;
    const bool inGroup = channel.group == Cue(cue).group;
    channel.lastHandle = -1;
    switch (message.type)
    {
    case MUS_kPlay:
    {
        const std::int32_t top = Empty(channel) ? 0 : Top(channel).cue;
        if (!Empty(channel) && top == cue && (Top(channel).event == event || channel.fadeInGuard > 0.0f))
        {
            return 1;
        }
        const MusicEntry entry{cue, event, object, part, -1};
        // A one-shot is played here before the transition table is read, so a refusal below does
        // not silence it.
        if (Cue(cue).group == MUS_kOneShotGroup)
        {
            channel.lastHandle = PlayEntry(entry);
            played |= channel.lastHandle != -1;
        }
        const std::int32_t action = MUS_TransitionTable[top][cue];
        if (action == MUS_kRefuse)
        {
            return 0;
        }
        // A channel outside the cue's group takes no entry, but its top can still be stopped for
        // the new cue.
        if (inGroup || action == MUS_kStopTop)
        {
            Play(channel, entry, action, played);
        }
        return 1;
    }
    case MUS_kStop:
        if (inGroup)
        {
            if (!Empty(channel) && Top(channel).cue == cue)
            {
                DropTop(channel, true, true);
            }
            Remove(channel, cue);
        }
        return 1;
    case MUS_kUpdate:
        for (int i = 0; inGroup && i < channel.length; ++i)
        {
            MusicEntry& entry = channel.stack[i];
            if (entry.cue == cue)
            {
                const bool differs = entry.event != event || entry.object != object || entry.part != part;
                // The new values wait in the entry: a sound already playing is not restarted, and
                // they are used the next time the entry is played.
                entry.event = event;
                entry.object = object;
                entry.part = part;
                channel.changed |= differs && Cue(cue).tracked;
            }
        }
        return 1;
    case MUS_kStopAll:
        StopAll(channel);
        return 1;
    case MUS_kRememberAndStopAll:
        if (&channel == &channels_[0])
        {
            // Done once, on the first channel, before any stack is emptied, or the snapshot would
            // miss what was playing. The pause keeps Update from touching the history meanwhile.
            TakeSnapshot();
            paused_ = true;
        }
        StopAll(channel);
        return 1;
    case MUS_kRestore:
        if (&channel == &channels_[0])
        {
            paused_ = false;
            if (SnapshotCount() > 0)
            {
                // Stepping the write slot back takes the newest snapshot out of the ring. Restore
                // rebuilds all channels itself, so it runs for the first one only.
                history_.write = Index(history_.write - 1);
                Restore(history_.slots[history_.write]);
            }
        }
        return 1;
    case MUS_kQueryPlayTime:
        QueryPlayTime();
        return 1;
    default:
        return 1;
    }
}

void MusicManager::Play(MusicChannel& channel, const MusicEntry& entry, std::int32_t action, bool& played)
{
    switch (action)
    {
    case MUS_kReplace:
        Replace(channel, entry, played);
        return;
    case MUS_kStopTop:
        DropTop(channel, false, true);
        return;
    case MUS_kDropAndReplace:
        DropTop(channel, false, false);
        Replace(channel, entry, played);
        return;
    case MUS_kQueue:
        Remove(channel, entry.cue);
        Queue(channel, entry);
        return;
    case MUS_kQueueOrUpdate:
        for (int i = 0; i < channel.length; ++i)
        {
            if (channel.stack[i].cue == entry.cue)
            {
                channel.stack[i].event = entry.event;
                channel.stack[i].object = entry.object;
                channel.stack[i].part = entry.part;
                return;
            }
        }
        Queue(channel, entry);
        return;
    default:
        return;
    }
}

void MusicManager::Replace(MusicChannel& channel, const MusicEntry& entry, bool& played)
{
    Remove(channel, entry.cue);
    played |= Push(channel, entry);
    channel.fadeInGuard = 0.0f;
}

std::int32_t MusicManager::MusicSounds() const
{
    std::int32_t count = 0;
    for (const MusicChannel& channel : channels_)
    {
        count += (channel.length > 0 ? 1 : 0) + (channel.fadeOutTimer > 0.0f ? 1 : 0);
    }
    return count;
}

// A fading sound goes first, since it is ending anyway. Otherwise the channel whose top has the
// lowest priority is chosen, the earlier one on a tie, or none if no top may be evicted.
MusicChannel* MusicManager::EvictionChoice()
{
    for (MusicChannel& channel : channels_)
    {
        if (channel.fadeOutTimer > 0.0f)
        {
            return &channel;
        }
    }
    MusicChannel* lowest = nullptr;
    for (MusicChannel& channel : channels_)
    {
        const std::int32_t priority = Empty(channel) ? kNeverEvicted : Cue(Top(channel).cue).priority;
        if (priority < kNeverEvicted && (lowest == nullptr || priority < Cue(Top(*lowest).cue).priority))
        {
            lowest = &channel;
        }
    }
    return lowest;
}

bool MusicManager::Push(MusicChannel& channel, const MusicEntry& entry)
{
    if (channel.length == MUS_kStackDepth)
    {
        return false;
    }
    const bool hadTop = !Empty(channel);
    // The entry goes on before room is made, so that its own priority takes part in the choice.
    channel.stack[channel.length++] = MusicEntry{entry.cue, entry.event, entry.object, entry.part, -1};
    bool undone = false;
    // Every round takes away one stack entry or one fading sound: the loop is bounded.
    for (int round = 0; round < 2 * MUS_kChannelCount * (MUS_kStackDepth + 1) && MusicSounds() >= MUS_kChannelCount;
         ++round)
    {
        MusicChannel* chosen = EvictionChoice();
        // The newcomer itself is the least important, or nothing may be evicted: the push is
        // undone and the former top is started again if it no longer sounds.
        if (chosen == nullptr || (chosen == &channel && chosen->fadeOutTimer <= 0.0f))
        {
            undone = true;
            break;
        }
        if (chosen->fadeOutTimer > 0.0f)
        {
            SNDG_StopSound(chosen->fading.handle);
            chosen->fadeOutTimer = 0.0f;
            chosen->fading.handle = -1;
            continue;
        }
        // The entry below resumes, so the same channel may be chosen again on the next round and
        // lose its entries one by one.
        DropTop(*chosen, true, true);
    }
    if (undone)
    {
        --channel.length;
        if (hadTop && !SNDG_IsSoundPlaying(Top(channel).handle))
        {
            Top(channel).handle = PlayEntry(Top(channel));
        }
        return false;
    }
    if (channel.length > 1)
    {
        // Not forced, so a sticky cue goes on sounding under the new top.
        StopEntry(channel, channel.stack[channel.length - 2], false);
    }
    MusicEntry& top = Top(channel);
    top.handle = PlayEntry(top);
    channel.lastHandle = top.handle;
    MarkIfTracked(channel, top.cue);
    return top.handle != -1;
}

void MusicManager::Queue(MusicChannel& channel, const MusicEntry& entry)
{
    if (channel.length == MUS_kStackDepth)
    {
        return;
    }
    if (Empty(channel))
    {
        channel.stack[channel.length++] = entry;
    }
    else
    {
        // The top moves up with its handle and the newcomer takes its old slot: [A, B] with C
        // becomes [A, C, B], so C is next when B ends.
        channel.stack[channel.length] = channel.stack[channel.length - 1];
        channel.stack[channel.length - 1] = MusicEntry{entry.cue, entry.event, entry.object, entry.part, -1};
        ++channel.length;
    }
    MarkIfTracked(channel, entry.cue);
}

// Compacts the stack in place, keeping the order. No sound is stopped here; a caller that wants
// silence has to use DropTop or StopEntry.
void MusicManager::Remove(MusicChannel& channel, std::int32_t cue)
{
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < channel.length; ++i)
    {
        if (channel.stack[i].cue == cue)
        {
            MarkIfTracked(channel, cue);
            continue;
        }
        channel.stack[kept++] = channel.stack[i];
    }
    channel.length = kept;
}

void MusicManager::StopEntry(MusicChannel& channel, const MusicEntry& entry, bool forced)
{
    const MusicCue& cue = Cue(entry.cue);
    if (entry.handle == -1 || (cue.sticky && !forced) || !SNDG_IsSoundPlaying(entry.handle))
    {
        return;
    }
    // A channel has room for one fading sound, and a fade starts only while MusicSounds is below
    // three. Otherwise the sound is cut. The entry is copied because its stack slot may be reused
    // while the fade runs.
    if (cue.fadeOut > 0.0f && channel.fadeOutTimer <= 0.0f && MusicSounds() < 3)
    {
        SNDG_FadeOutSound(entry.handle, cue.fadeOut);
        channel.fading = entry;
        channel.fadeOutTimer = cue.fadeOut;
        return;
    }
    SNDG_StopSound(entry.handle);
}

void MusicManager::DropTop(MusicChannel& channel, bool forced, bool resume)
{
    if (Empty(channel))
    {
        return;
    }
    const MusicEntry top = Top(channel);
    MarkIfTracked(channel, top.cue);
    StopEntry(channel, top, forced);
    --channel.length;
    if (resume && !Empty(channel))
    {
        Top(channel).handle = PlayEntry(Top(channel));
    }
}

void MusicManager::StopAll(MusicChannel& channel)
{
    while (!Empty(channel))
    {
        // No resuming, or each lower entry would start only to be stopped in the next round.
        DropTop(channel, true, false);
    }
}

void MusicManager::QueryPlayTime()
{
    const MusicChannel& first = channels_[0];
    const MusicChannel& third = channels_[2];
    std::int32_t handle = -1;
    // Cue 6 on the first channel comes before cue 9 on the third. If cue 6 is on top without a
    // handle the answer is -1, and the third channel is not asked.
    if (!Empty(first) && first.stack[first.length - 1].cue == 6)
    {
        handle = first.stack[first.length - 1].handle;
    }
    else if (!Empty(third) && third.stack[third.length - 1].cue == 9)
    {
        handle = third.stack[third.length - 1].handle;
    }
    result_ = handle != -1 ? Microseconds(SND_fn_fGetPlayStatus3D(handle)) : -1;
}

void MusicManager::Update(float frameTime)
{
    if (PlayingBack() || paused_)
    {
        return;
    }
    for (MusicChannel& channel : channels_)
    {
        channel.fadeInGuard = channel.fadeInGuard > frameTime ? channel.fadeInGuard - frameTime : 0.0f;
        channel.fadeOutTimer = channel.fadeOutTimer > frameTime ? channel.fadeOutTimer - frameTime : 0.0f;
        if (!Empty(channel) && !SNDG_IsSoundPlaying(Top(channel).handle))
        {
            DropTop(channel, false, true);
        }
        changed_ |= channel.changed;
        channel.changed = false;
    }
    if (frameTime > 0.0f)
    {
        HistoryStep(changed_);
        changed_ = false;
    }
}

std::int32_t MusicManager::SnapshotCount() const
{
    // Equal read and write slots mean an empty ring, so one slot stays unused and at most
    // MUS_kHistorySlots - 1 snapshots fit.
    return Index(history_.write - history_.read);
}

void MusicManager::TakeSnapshot()
{
    if (SnapshotCount() == MUS_kHistorySlots - 1)
    {
        return;
    }
    MusicSnapshot& snapshot = history_.slots[history_.write];
    for (int i = 0; i < MUS_kChannelCount; ++i)
    {
        std::memcpy(snapshot.stacks[i], channels_[i].stack, sizeof snapshot.stacks[i]);
        snapshot.lengths[i] = channels_[i].length;
    }
    snapshot.gameTime = TIM_Clock.gameTime;
    history_.write = Index(history_.write + 1);
}

void MusicManager::HistoryStep(bool changed)
{
    const std::int64_t now = TIM_Clock.gameTime;
    bool dropped = false;
    // Snapshots from later than now exist when time has gone back. They are dropped and the newest
    // one left is restored, or silence if there is none.
    while (SnapshotCount() > 0 && history_.slots[Index(history_.write - 1)].gameTime > now)
    {
        history_.write = Index(history_.write - 1);
        dropped = true;
    }
    if (dropped)
    {
        static const MusicSnapshot kSilence{};
        Restore(SnapshotCount() > 0 ? history_.slots[Index(history_.write - 1)] : kSilence);
    }
    // The oldest goes only when the next one is also past the age, so one remains to tell the
    // state at the window's start. At time 10000000 the limit is 3000000: of snapshots at 1000000,
    // 2000000 and 5000000, only the first goes.
    while (SnapshotCount() > 1 && history_.slots[Index(history_.read + 1)].gameTime < now - kHistoryAge)
    {
        history_.read = Index(history_.read + 1);
    }
    if (changed || SnapshotCount() == 0)
    {
        TakeSnapshot();
    }
}

void MusicManager::Restore(const MusicSnapshot& snapshot)
{
    for (int i = 0; i < MUS_kChannelCount; ++i)
    {
        MusicChannel& channel = channels_[i];
        const bool hadTop = !Empty(channel);
        const MusicEntry remembered = hadTop ? Top(channel) : MusicEntry{};
        channel.fadeInGuard = 0.0f;
        std::memcpy(channel.stack, snapshot.stacks[i], sizeof channel.stack);
        channel.length = snapshot.lengths[i] >= 0 && snapshot.lengths[i] <= MUS_kStackDepth ? snapshot.lengths[i] : 0;
        // Untracked cues on top come off until a tracked one is reached, without starting those in
        // between.
        while (!Empty(channel) && !Cue(Top(channel).cue).tracked)
        {
            DropTop(channel, true, false);
        }
        const bool hasTop = !Empty(channel);
        const bool same = hadTop && hasTop && remembered.cue == Top(channel).cue &&
                          remembered.event == Top(channel).event && remembered.object == Top(channel).object;
        // The same cue, event and object on top before and after means the music is not started
        // anew.
        if (same || (!hadTop && !hasTop))
        {
            continue;
        }
        if (hadTop)
        {
            StopEntry(channel, remembered, true);
        }
        if (hasTop)
        {
            Top(channel).handle = PlayEntry(Top(channel));
        }
    }
}
