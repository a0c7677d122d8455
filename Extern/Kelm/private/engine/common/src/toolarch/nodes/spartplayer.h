// The part player: plays one input at a time and tells its owner when the input reaches the end of a
// part, shortly before it, and when the sound has left the output (after the renderer's latency). Its
// owners swap its input from part to part through these notices.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

using SndPartCallback = void (*)(void* user);
using SndPartPositionCallback = void (*)(void* user, std::int32_t value);

class SPartPlayer : public SSource
{
public:
    SPartPlayer();

    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    // All four words equal.
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool SetFormat(const SndFormat& candidate) override;
    SndReal GetPosition() override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    void Reset() override;

    void SetEndOfPartCallback(SndPartCallback callback, void* user);
    void SetPositionCallback(SndPartPositionCallback callback, void* user);
    void SetNearEndCallback(SndPartCallback callback, void* user);
    void SetLatencyElapsedCallback(SndPartCallback callback, void* user);
    // Calls the position callback once the output has played that long (or the input is gone).
    void WatchPosition(SndReal seconds, std::int32_t value);

    // Notices at once, without waiting for the output latency, and no position.
    bool immediate = false;
    SSource* input = nullptr;
    SndReal latency; // seconds

private:
    struct Notice
    {
        SndPartCallback callback = nullptr;
        void* user = nullptr;
        void Call() const
        {
            if (callback)
            {
                callback(user);
            }
        }
    };
    void NotifyNearEnd();
    std::int32_t LatencyFrames() const;

    Notice endOfPart_;
    Notice nearEnd_;
    Notice latencyElapsed_;
    SndPartPositionCallback position_ = nullptr;
    void* positionUser_ = nullptr;
    bool watchArmed_ = false;
    std::int64_t watchLimit_ = 0;
    std::int32_t watchValue_ = 0;
    std::int64_t watchCounted_ = 0;
    bool inputEnded_ = false;
    bool partEnding_ = false;
    bool nearEndPending_ = false;
    std::int64_t countdown_ = 0;
    bool nearEndNotified_ = false;
    std::uint32_t bytesPerFrame_ = 0;
    std::int64_t playedFrames_ = 0;
    std::int64_t startDelay_ = 0;
    bool startDelayActive_ = true;
};

// 0 and the player in *out, or -1.
int SND_CreatePartPlayer(SSource** out, const SndFormat& format);
