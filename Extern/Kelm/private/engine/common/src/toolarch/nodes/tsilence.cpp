/*
 * Plays a stretch of silence by keeping time only. Each ReadFrames turns the requested frames into
 * 16.16 seconds, advances elapsed and answers with a silent status, without touching the request's
 * buffer. The read that would pass length ends the node for good.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsilence.h"

#include <algorithm>

SndReal TSilence::GetPosition()
{
    return state == SND_kNodeEnded ? SND_kPositionEnded : elapsed;
}

void TSilence::StartFade(SndReal seconds)
{
    fadeRunning = true;
    fadeLeft = seconds;
}

bool TSilence::Pause()
{
    if (state == SND_kNodeEnded)
    {
        return false;
    }
    state = SND_kNodePaused;
    return true;
}

bool TSilence::Resume()
{
    if (state == SND_kNodeEnded)
    {
        return false;
    }
    state = SND_kNodeRunning;
    return true;
}

int TSilence::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        return state;
    }
    // 22050 frames at 44100 give 32768, half a second; the shift needs 64 bits.
    const SndReal t = static_cast<SndReal>((static_cast<std::int64_t>(request.count) << 16) / format.rate);
    if (static_cast<std::int64_t>(elapsed) + t > length)
    {
        // Only the rest counts as produced: 0.25 seconds left at 44100 are 11025 frames. A block
        // ending exactly at length does not come here; the read after it does.
        produced = static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(length - elapsed, static_cast<SndReal>(format.rate)));
        state = SND_kNodeEnded;
        elapsed = SND_kPositionEnded;
        nearEndGiven = false;
        return SND_kReadEndNowSilent;
    }
    elapsed += t;
    if (fadeRunning)
    {
        fadeLeft = std::max<SndReal>(fadeLeft - t, 0);
        fadeRunning = fadeLeft > 0;
    }
    produced = request.count;
    if (length - elapsed >= nearEndTime || nearEndGiven)
    {
        return SND_kReadSilence;
    }
    // The near-end status is given once, on the first block that leaves less than nearEndTime.
    nearEndGiven = true;
    return SND_kReadNearEndSilent;
}

int SND_CreateSilence(SSource** out, const SndFormat& format, const std::uint32_t* block, std::uint32_t frequency)
{
    *out = nullptr;
    auto* node = new TSilence;
    SSource* made = node;
    if (!node->SetFormat(format) || block[2] == 0 || frequency == 0)
    {
        SND_DestroyNode(&made);
        return -1;
    }
    // 22050 frames at a frequency of 11025 last 2.0 seconds, whatever the node's own rate.
    node->length = static_cast<SndReal>((static_cast<std::int64_t>(block[2]) << 16) / frequency);
    *out = made;
    return 0;
}
