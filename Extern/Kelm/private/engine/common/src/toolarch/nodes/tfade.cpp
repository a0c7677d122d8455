/*
 * Passes its input's frames through unchanged and fades by setting the input's volume before each
 * read, so the level moves in steps of one request. SetLevel and StartFade choose the target,
 * ReadFrames works out the level along the curve, and the offset from SetVolume is added on top.
 * The position comes from the input.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

int TFade::AddInput(SSource* in)
{
    if (input || !in)
    {
        return -1;
    }
    input = in;
    ++inputCount;
    return 0;
}

bool TFade::ReplaceInput(SSource* in, int)
{
    return SND_ReplaceSingleInput(this, in, input);
}

bool TFade::RemoveInput(int id)
{
    if (id != 0 || !input)
    {
        return false;
    }
    input = nullptr;
    --inputCount;
    return true;
}

void TFade::SetVolume(SndReal level)
{
    offset = level;
}

SndReal TFade::GetPosition()
{
    return input ? input->GetPosition() : SND_kPositionUnknown;
}

void TFade::SetLevel(SndReal level)
{
    // Also cancels a running fade; the new level takes effect at the next read.
    target = level;
    fading = false;
}

void TFade::StartFade(SndReal seconds, int fadeCurve, SndReal toLevel)
{
    if (seconds == 0)
    {
        fading = false;
        target = toLevel;
        return;
    }
    curve = fadeCurve;
    duration = seconds;
    // A fade that interrupts another starts from the level reached so far, which avoids a jump;
    // otherwise it starts from the resting level.
    if (!fading)
    {
        current = target;
    }
    start = current;
    remaining = SND_fn_rMulRealRealSnd(seconds, static_cast<SndReal>(format.rate));
    target = toLevel;
    fading = true;
}

void TFade::GetFadeState(SndFadeState& out) const
{
    out = SndFadeState{static_cast<std::uint32_t>(remaining), target, fading ? 1 : 0, current};
}

void TFade::SetFadeState(const SndFadeState& in)
{
    remaining = static_cast<std::int32_t>(in.remaining);
    target = in.target;
    fading = in.fading != 0;
    current = in.current;
}

int TFade::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        return state;
    }
    if (!input)
    {
        return SND_kReadError;
    }
    SndReal level = target;
    if (fading)
    {
        // Progress is one minus the share remaining: 12000 of 48000 frames left gives 65536 -
        // 16384 = 49152, or 0.75. The shift is done in 64 bits because 32768 frames or more would
        // overflow 32.
        const std::int32_t total = SND_fn_rMulRealRealSnd(static_cast<SndReal>(format.rate), duration);
        // A fade too short to last one frame has ended.
        const SndReal progress =
            total <= 0 ? SND_C_ONE
                       : SND_C_ONE - static_cast<SndReal>((static_cast<std::int64_t>(remaining) << 16) / total);
        level = SND_fn_rCrossFadeSnd(progress, curve, start, target);
        current = level;
        // Time runs by the frames requested, even if the input delivers fewer.
        remaining -= static_cast<std::int32_t>(request.count);
        // At exactly zero the fade stays on for one more read, which then has progress one; below
        // zero the next read uses the target directly.
        if (remaining < 0 || total <= 0)
        {
            fading = false;
        }
    }
    input->SetVolume(level + offset);
    const int status = input->ReadFrames(request, produced, this);
    if (status == SND_kReadEndNow || status == SND_kReadEnded)
    {
        // The status of this last read still goes out with its frames; later reads stop at the
        // state check without asking the input.
        state = SND_kNodeEnded;
    }
    return status;
}

int SND_CreateFade(SSource** out, const SndFormat& format)
{
    *out = nullptr;
    SSource* node = new TFade;
    if (!node->SetFormat(format))
    {
        SND_DestroyNode(&node);
        return -1;
    }
    *out = node;
    return 0;
}
