/*
 * Resamples by walking a 4.12 position over a scratch buffer of input frames. ReadFrames works out
 * how many frames the request spans, puts the kept ones first, reads the rest behind them and
 * calls Convert. Convert picks a whole-step, quarter-step or general path, then saves the frames
 * around the next position in kept_ and the offset in fraction. These two carry the sound across
 * reads without a gap, and fresh says that they hold nothing yet.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <algorithm>
#include <cstring>

namespace
{
std::int16_t Interpolate(std::int32_t a, std::int32_t b, std::uint32_t f)
{
    // The widest difference, 65535, times 4095 still fits 32 bits. From 100 to 200 with f = 1024
    // the result is 125.
    const std::int32_t value = a + (((b - a) * static_cast<std::int32_t>(f)) >> 12);
    return static_cast<std::int16_t>(std::clamp(value, std::int32_t{-32768}, std::int32_t{32767}));
}
}

TPitchLinear::~TPitchLinear()
{
    SND_fn_vFreeSnd(scratch_);
}

bool TPitchLinear::GrowScratch(std::uint64_t frames)
{
    if (frames <= scratchFrames_)
    {
        return true;
    }
    try
    {
        // The new block is taken before the old one is freed, so a failed allocation leaves the
        // scratch usable. Old contents are not copied; what must survive a read lives in kept_.
        void* grown = SND_fn_pvMallocSnd(static_cast<std::size_t>(frames) * bytesPerFrame);
        SND_fn_vFreeSnd(scratch_);
        scratch_ = static_cast<std::int16_t*>(grown);
        scratchFrames_ = static_cast<std::size_t>(frames);
        return true;
    }
    catch (const cvn::MemoryException&)
    {
        return false;
    }
}

int TPitchLinear::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        produced = 0;
        return state;
    }
    if (step == 0)
    {
        return SND_kReadError; // an input rate of 0: nothing sensible to convert
    }
    if (step == SND_kPitchOne)
    {
        // The input writes straight into the caller's buffer here, so kept frames would be out of
        // date; the next converted read starts anew.
        fresh = true;
        return input->ReadFrames(request, produced, this);
    }
    // Without this a fresh node would consume one input frame for no output, as needed comes to 1
    // for a span of 0.
    if (request.count == 0)
    {
        produced = 0;
        return SND_kReadMore;
    }
    // In 64 bits: count x step passes 32 bits at high pitches and rate ratios.
    const std::uint64_t span = std::uint64_t{request.count} * step + (fresh ? 0 : fraction);
    // The span rounded up, plus one frame, reaches the next start position and its right
    // neighbour. Three frames at step 6144 span 4.5 input frames, so 6 are needed: frames 4 and 5
    // are then kept for position 4.5.
    const std::uint64_t needed = (span + SND_kPitchOne - 1) / SND_kPitchOne + 1;
    if (needed > UINT32_MAX || !GrowScratch(needed))
    {
        return SND_kReadError;
    }
    const std::uint32_t keep = fresh ? 0 : keptCount_;
    if (fresh)
    {
        fraction = 0;
    }
    // This must follow GrowScratch, which may have replaced the buffer.
    for (std::uint32_t k = 0; k < keep; ++k)
    {
        std::memcpy(scratch_ + std::size_t{k} * channels, kept_[k], bytesPerFrame);
    }
    // Count and step are at least 1 here, so needed is at least 2 and the subtraction cannot wrap,
    // as keep is at most 2.
    const std::uint32_t asked = static_cast<std::uint32_t>(needed) - keep;
    SndReadRequest read{asked, scratch_ + std::size_t{keep} * channels};
    std::uint32_t delivered = 0;
    // The kept frames may already cover the request: then nothing is read.
    const int status = asked == 0 ? SND_kReadMore : input->ReadFrames(read, delivered, this);
    delivered = std::min(delivered, asked);

    // These statuses are taken as a filled request, so the full count is converted.
    const bool whole = status == SND_kReadMore || status == SND_kReadNearEnd ||
                       (status == SND_kReadEndNow && delivered == asked);
    auto* out = static_cast<std::int16_t*>(request.buffer);
    if (whole)
    {
        produced = Convert(out, request.count, keep + delivered);
    }
    else if ((status == SND_kReadPaused || status == SND_kReadEnded || status == SND_kReadEndNow ||
              status == SND_kReadNotReady) &&
             delivered != 0)
    {
        // The last frames of a sound, or all that came for now: convert what they cover.
        const std::uint32_t available = keep + delivered;
        const std::uint64_t end = std::uint64_t{available - 1} * SND_kPitchOne;
        // Counts the positions strictly before the last frame, since interpolation also reads the
        // frame after. With 5 frames, step 6144 and fraction 0, that is 3: positions 0, 1.5 and 3.
        // The comparison guards the unsigned subtraction when fraction already lies past the end.
        const std::uint64_t covered = end > fraction ? (end - fraction + step - 1) / step : 0;
        produced = Convert(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(covered, request.count)),
                           available);
    }
    else
    {
        // Nothing is converted for the other statuses, silence among them; the kept frames stay
        // for the next read.
        produced = std::min(delivered, request.count);
    }
    return status;
}

std::uint32_t TPitchLinear::Convert(std::int16_t* out, std::uint32_t count, std::uint32_t available)
{
    std::uint32_t made;
    // A plain copy is right only from a whole position, so a leftover fraction sends even a whole
    // step to the general path.
    if (fraction == 0 && (step & 0xFFF) == 0 && exact == 1)
    {
        made = ConvertWhole(out, count);
    }
    else if ((step == 2048 || step == 1024) && exact == 1 && quality == 0)
    {
        made = ConvertHalfQuarter(out, count);
    }
    else
    {
        made = ConvertGeneral(out, count);
    }
    // The next read starts from the frame under the next position, and the one after it when there is.
    const std::uint64_t next = fraction + std::uint64_t{made} * step;
    // After a short read the next position can lie past the last frame. With 5 frames and step
    // 12288, two outputs lead to position 6: base stays 4 and fraction becomes 8192, which the
    // next span counts in.
    const std::uint32_t base = static_cast<std::uint32_t>(std::min<std::uint64_t>(next >> 12, available - 1));
    keptCount_ = std::min<std::uint32_t>(2, available - base);
    for (std::uint32_t k = 0; k < keptCount_; ++k)
    {
        std::memcpy(kept_[k], scratch_ + std::size_t{base + k} * channels, bytesPerFrame);
    }
    fraction = static_cast<std::uint32_t>(next - std::uint64_t{base} * SND_kPitchOne);
    fresh = false;
    return made;
}

std::uint32_t TPitchLinear::ConvertWhole(std::int16_t* out, std::uint32_t count)
{
    // Step 8192 gives stride 2, so every second frame is copied.
    const std::uint32_t stride = step >> 12;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        std::memcpy(out + std::size_t{k} * channels, scratch_ + std::size_t{k} * stride * channels, bytesPerFrame);
    }
    return count;
}

namespace
{
// Frames [from, to) at positions p + k x step, channels known at compile time.
template <std::uint32_t Channels>
void InterpolateRun(const std::int16_t* s, std::int16_t* out, std::uint64_t p, std::uint32_t step,
                    std::uint32_t from, std::uint32_t to)
{
    p += std::uint64_t{from} * step;
    for (std::uint32_t k = from; k < to; ++k, p += step)
    {
        // Reads this frame and the next, so p >> 12 must stay below the last frame in the scratch.
        const std::int16_t* frame = s + (p >> 12) * Channels;
        const std::uint32_t f = static_cast<std::uint32_t>(p & 0xFFF);
        for (std::uint32_t c = 0; c < Channels; ++c)
        {
            out[std::size_t{k} * Channels + c] = Interpolate(frame[c], frame[Channels + c], f);
        }
    }
}

// Frames [0, to), to a multiple of four: the main loop's groups of four, each frame's position counted from
// its group's first so the four do not wait on one another. A whole frame moves as one word.
template <std::uint32_t Channels>
void NearestRun(const std::int16_t* s, std::int16_t* out, std::uint64_t p, std::uint32_t step, std::uint32_t to)
{
    constexpr std::size_t frameBytes = Channels * sizeof(std::int16_t);
    const std::uint64_t group = std::uint64_t{step} * 4;
    for (std::size_t k = 0; k < to; k += 4, p += group)
    {
        for (std::size_t j = 0; j < 4; ++j)
        {
            // Adding 2048 rounds to the nearest frame: position 1.5 is 6144, plus 2048 is 8192,
            // frame 2.
            std::memcpy(out + (k + j) * Channels, s + ((p + j * step + 2048) >> 12) * Channels, frameBytes);
        }
    }
}

// Positions fall on quarters of a frame: the interpolation is a shift.
template <std::uint32_t Channels>
void QuarterRun(const std::int16_t* s, std::int16_t* out, std::uint32_t p, std::uint32_t step, std::uint32_t count)
{
    for (std::uint32_t k = 0; k < count; ++k, p += step)
    {
        const std::int16_t* frame = s + std::size_t{p >> 12} * Channels;
        // The top two fraction bits give 0 to 3: at 3072 it is 3, and a difference of 100 adds 75.
        const std::int32_t quarters = static_cast<std::int32_t>((p & 0xFFF) >> 10);
        for (std::uint32_t c = 0; c < Channels; ++c)
        {
            const std::int32_t d = frame[Channels + c] - frame[c];
            out[std::size_t{k} * Channels + c] =
                static_cast<std::int16_t>(std::clamp(frame[c] + ((d * quarters) >> 2), -32768, 32767));
        }
    }
}

template <std::uint32_t Channels>
void General(const std::int16_t* s, std::int16_t* out, std::uint64_t p, std::uint32_t step, std::uint32_t count,
             bool nearest)
{
    // With a quality word the main loop takes the nearest frame; the last frames are interpolated.
    const std::uint32_t main = nearest ? count - count % 4 : 0;
    NearestRun<Channels>(s, out, p, step, main);
    InterpolateRun<Channels>(s, out, p, step, main, count);
}
}

std::uint32_t TPitchLinear::ConvertHalfQuarter(std::int16_t* out, std::uint32_t count)
{
    if (channels == 1)
    {
        QuarterRun<1>(scratch_, out, fraction, step, count);
    }
    else
    {
        QuarterRun<2>(scratch_, out, fraction, step, count);
    }
    return count;
}

std::uint32_t TPitchLinear::ConvertGeneral(std::int16_t* out, std::uint32_t count)
{
    if (channels == 1)
    {
        General<1>(scratch_, out, fraction, step, count, quality != 0);
    }
    else
    {
        General<2>(scratch_, out, fraction, step, count, quality != 0);
    }
    return count;
}

// On failure *out is left as it was. Until an input is added the step is 1.0.
int SND_CreatePitchNode(SSource** out, const SndFormat& format)
{
    auto* node = new TPitchLinear;
    if (!node->SetFormat(format))
    {
        delete node;
        return -1;
    }
    *out = node;
    return 0;
}
