/*
 * Passes frames from the current input to the caller and turns the input's end and near-end
 * statuses into callbacks. ReadFrames also does the timing: it holds the position back until the
 * start latency has passed, counts the latency down again after a part ends, and looks at the
 * watch last. The callbacks run inside that read and may change the input, which the loop tests
 * again on each turn. The player points at its input without owning it.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/spartplayer.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include <algorithm>

SPartPlayer::SPartPlayer() : latency(SND_GetRendererLatency())
{
}

// The rate goes in as a raw integer, so 16.16 seconds times the rate gives whole frames: 0.5 s at
// 44100 gives 22050.
std::int32_t SPartPlayer::LatencyFrames() const
{
    return SND_fn_rMulRealRealSnd(latency, static_cast<SndReal>(format.rate));
}

int SPartPlayer::AddInput(SSource* in)
{
    if (!in)
    {
        return -1;
    }
    SndFormat inFormat;
    in->GetFormat(inFormat);
    if (inFormat.tag != 1 || !IsFormatCompatible(inFormat))
    {
        return -1;
    }
    // An input already in place is simply overwritten, so an owner can move to the next part
    // without calling RemoveInput first.
    input = in;
    startDelay_ = immediate ? 0 : LatencyFrames();
    return 0;
}

bool SPartPlayer::ReplaceInput(SSource*, int)
{
    return false;
}

bool SPartPlayer::RemoveInput(int)
{
    if (!input)
    {
        return false;
    }
    input = nullptr;
    return true;
}

bool SPartPlayer::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == format.tag && candidate.bits == format.bits && candidate.channels == format.channels &&
           candidate.rate == format.rate;
}

bool SPartPlayer::SetFormat(const SndFormat& candidate)
{
    if (!SSource::SetFormat(candidate) || candidate.bits != 16)
    {
        return false;
    }
    bytesPerFrame_ = candidate.channels * 2;
    return true;
}

SndReal SPartPlayer::GetPosition()
{
    if (immediate || format.rate == 0)
    {
        return SND_kPositionUnknown;
    }
    // Dividing two raw integers as reals gives 16.16 seconds: 22050 frames at 44100 give 32768,
    // which is 0.5.
    return SND_fn_rDivRealRealSnd(static_cast<SndReal>(playedFrames_), static_cast<SndReal>(format.rate));
}

void SPartPlayer::Reset()
{
    input = nullptr;
    owner = 0xFFFFFFFF;
}

void SPartPlayer::SetEndOfPartCallback(SndPartCallback callback, void* user)
{
    endOfPart_ = {callback, user};
}

void SPartPlayer::SetPositionCallback(SndPartPositionCallback callback, void* user)
{
    position_ = callback;
    positionUser_ = user;
}

void SPartPlayer::SetNearEndCallback(SndPartCallback callback, void* user)
{
    nearEnd_ = {callback, user};
}

void SPartPlayer::SetLatencyElapsedCallback(SndPartCallback callback, void* user)
{
    latencyElapsed_ = {callback, user};
}

// The count starts at this call and runs in requested frames, so it advances even when the input
// delivers fewer.
void SPartPlayer::WatchPosition(SndReal seconds, std::int32_t value)
{
    watchArmed_ = true;
    watchCounted_ = 0;
    watchLimit_ = SND_fn_rMulRealRealSnd(seconds, static_cast<SndReal>(format.rate));
    watchValue_ = value;
}

void SPartPlayer::NotifyNearEnd()
{
    nearEnd_.Call();
    // Keeps the end of the part from sending the same notice again.
    nearEndNotified_ = true;
}

int SPartPlayer::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    // The paused and ended node states have the same values as the matching read statuses, so the
    // state can be returned as it is.
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        produced = 0;
        return state;
    }
    std::uint32_t total = 0;
    std::uint32_t left = request.count;
    int status = SND_kReadEnded;
    // When a callback has put in a new input, the loop goes on filling the same buffer after the
    // last frame, so the parts join without a gap.
    while (left > 0 && !inputEnded_ && input)
    {
        SndReadRequest part{left, static_cast<std::uint8_t*>(request.buffer) + std::size_t{total} * bytesPerFrame_};
        std::uint32_t got = 0;
        status = input->ReadFrames(part, got, this);
        switch (status)
        {
        case SND_kReadEnded:
            inputEnded_ = true;
            // While a part is still sounding in the output, the player must not end yet; the
            // countdown below ends it.
            if (!partEnding_)
            {
                state = SND_kNodeEnded;
            }
            break;
        case SND_kReadEndNow:
        case SND_kReadEndNowSilent:
            // An input that ended without a near-end status still gets its near-end notice, and
            // gets it before the end notice.
            if (!nearEndNotified_)
            {
                nearEnd_.Call();
            }
            endOfPart_.Call();
            nearEndNotified_ = false;
            partEnding_ = true;
            countdown_ = immediate ? 0 : LatencyFrames();
            break;
        case SND_kReadNearEnd:
        case SND_kReadNearEndSilent:
            if (immediate && partEnding_)
            {
                partEnding_ = false;
                NotifyNearEnd();
            }
            else if (partEnding_)
            {
                // The previous part is still in the output latency, so the notice waits for the
                // countdown and the caller sees an ordinary read.
                nearEndPending_ = true;
                status = SND_kReadMore;
            }
            else
            {
                NotifyNearEnd();
            }
            break;
        default:
            break;
        }
        // Keeps left from wrapping below zero if the input reports more than was asked for.
        got = std::min(got, left);
        left -= got;
        total += got;
        // An input that delivers nothing without ending would keep this loop going for ever.
        if (status == SND_kReadError || status == SND_kReadNotReady || (got == 0 && status != SND_kReadEnded))
        {
            break;
        }
    }

    if (startDelayActive_)
    {
        // The overshoot is what has already been heard: with 1000 frames of delay left, a read of
        // 1024 leaves the position at 24.
        startDelay_ -= total;
        if (startDelay_ <= 0)
        {
            startDelayActive_ = false;
            playedFrames_ = -startDelay_;
        }
    }
    else if (partEnding_)
    {
        // Counts requested frames, because the output moves on even when the input has nothing
        // left. From 4410, five reads of 1024 reach -710, so the next part starts at position 710.
        countdown_ -= request.count;
        if (countdown_ > 0)
        {
            playedFrames_ += request.count;
        }
        else
        {
            latencyElapsed_.Call();
            if (nearEndPending_)
            {
                nearEndPending_ = false;
                NotifyNearEnd();
            }
            if (inputEnded_ || !input)
            {
                state = SND_kNodeEnded;
            }
            partEnding_ = false;
            playedFrames_ = -countdown_;
        }
    }
    else
    {
        playedFrames_ += total;
    }
    produced = total;

    if (watchArmed_)
    {
        watchCounted_ += request.count;
        if (watchCounted_ >= watchLimit_ || !input)
        {
            if (position_)
            {
                position_(positionUser_, watchValue_);
            }
            // Once the watch has fired, the position starts again from zero behind a new start
            // delay, and the end state of the old input is dropped.
            watchArmed_ = false;
            partEnding_ = false;
            inputEnded_ = false;
            playedFrames_ = 0;
            startDelay_ = immediate ? 0 : LatencyFrames();
            startDelayActive_ = true;
        }
    }
    // An ended input is reported as not ready while its last frames are still in the output
    // latency, so that the caller does not take the sound as over too early.
    return status == SND_kReadEnded && partEnding_ ? SND_kReadNotReady : status;
}

int SND_CreatePartPlayer(SSource** out, const SndFormat& format)
{
    auto* player = new SPartPlayer;
    if (!player->SetFormat(format))
    {
        delete player;
        return -1;
    }
    *out = player;
    return 0;
}
