/*
 * Passes 16-bit PCM through unchanged: the source writes straight into the caller's buffer, and
 * the methods convert between frames and bytes with frameShift, which SetFormat must have set.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tpcmdecoder.h"

#include <algorithm>

bool TPcmDecoder::SetFormat(const SndFormat& candidate)
{
    if (!TDecoder::SetFormat(candidate))
    {
        return false;
    }
    // A 16-bit frame is 2 bytes in mono and 4 in stereo, so for these the channel count is also
    // the shift: 256 stereo frames are 256 << 2 = 1024 bytes.
    frameShift = candidate.channels;
    return true;
}

int TPcmDecoder::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state == SND_kNodePaused || state == SND_kNodeEnded)
    {
        return state;
    }
    if (!input)
    {
        return SND_kReadError;
    }
    forwarded = {request.count << frameShift, request.buffer};
    std::uint32_t got = 0;
    const int status = input->ReadBytes(forwarded, got, this);
    // The shift drops an incomplete frame at the end from the count.
    produced = std::min(got, forwarded.count) >> frameShift;
    return status;
}

void TPcmDecoder::SetPosition(SndReal seconds)
{
    if (input)
    {
        // Cutting to whole frames before the shift keeps the byte position on a frame boundary.
        const auto frames = static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(seconds, static_cast<SndReal>(format.rate)));
        input->SetPosByte(frames << frameShift);
    }
}

SndReal TPcmDecoder::GetPosition()
{
    if (state == SND_kNodeEnded)
    {
        return SND_kPositionEnded;
    }
    if (!input)
    {
        return SND_kPositionUnknown;
    }
    const std::int32_t bytes = input->GetPosByte();
    if (bytes < 0)
    {
        return bytes;
    }
    return PositionOf(static_cast<std::uint32_t>(bytes) >> frameShift);
}

std::uint32_t TPcmDecoder::GetInputBlockSize()
{
    const auto frames =
        static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(SND_StreamBufferDuration(), static_cast<SndReal>(format.rate)));
    return frames * format.channels * 2;
}
