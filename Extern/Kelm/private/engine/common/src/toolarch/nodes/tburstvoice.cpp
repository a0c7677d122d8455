/*
 * Builds and runs a small fixed graph: noise goes through the first and second filter and then the
 * gain node into the mixer, where the sine joins it. Excite starts both sound sources, and reads
 * pull the result from the mixer. The voice owns the inner nodes and takes no input from outside.
 * They are all created by SND_CreateBurstVoice, and the methods that use them rely on that.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tburstvoice.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tallpole.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tdampedsine.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tnoise.h"

TBurstVoice::~TBurstVoice()
{
    // The consumers go first.
    SND_DestroyNodeAs(mixer);
    SND_DestroyNodeAs(gain);
    SND_DestroyNodeAs(second);
    SND_DestroyNodeAs(first);
    SND_DestroyNodeAs(noise);
    SND_DestroyNodeAs(sine);
}

// The channel count is left out, so formats that differ only in channels are compatible.
bool TBurstVoice::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == format.tag && candidate.bits == format.bits && candidate.rate == format.rate;
}

bool TBurstVoice::IsFormatValid(const SndFormat& candidate)
{
    return candidate.tag == 1 && candidate.bits == 16 && candidate.channels == 1;
}

SndReal TBurstVoice::GetPosition()
{
    return mixer ? mixer->GetPosition() : SND_kPositionUnknown;
}

bool TBurstVoice::IsFinished()
{
    return sine->IsFinished() && noise->IsFinished();
}

int TBurstVoice::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    switch (state)
    {
    case SND_kNodeRunning:
        // The voice's own state does not change here; the mixer's status goes to the caller as it
        // is.
        return mixer->ReadFrames(request, produced, this);
    case SND_kNodePaused:
    case SND_kNodeEnded:
        return state;
    default:
        return SND_kReadError;
    }
}

void TBurstVoice::Excite(float a, float noiseDecay, float sineFrequency, float gainValue,
                         const SndCoefficientSet* coefficients)
{
    // Returns before anything is touched, so a refused excitation leaves a burst that is already
    // sounding as it was.
    if (!coefficients || a <= 0.001f)
    {
        return;
    }
    // Converts to 16.16, so 0.5 becomes 32768, and both sides get the same gain.
    const auto g = static_cast<SndReal>(gainValue * 65536.0f);
    gain->SetGains(g, g);
    // Setting the coefficients also clears the filters' history, so nothing of the previous burst
    // feeds into the new one.
    first->SetCoefficients(*coefficients);
    second->SetCoefficients(*coefficients);
    noise->Excite(a, noiseDecay);
    sine->Excite(a, sineFrequency);
}

void TBurstVoice::Stop()
{
    sine->Stop();
    noise->Stop();
}

// This hides the base method, which is not virtual: a call through an SSource pointer pauses the
// voice alone and leaves the inner nodes running. The answer is the voice's old state.
int TBurstVoice::Pause()
{
    for (SSource* node : Inner())
    {
        node->SSource::Pause();
    }
    return SSource::Pause();
}

void TBurstVoice::Resume()
{
    SSource::Resume();
    for (SSource* node : Inner())
    {
        node->SSource::Resume();
    }
}

std::array<SSource*, 5> TBurstVoice::Inner() const
{
    return {mixer, first, second, noise, sine};
}

int SND_CreateBurstVoice(SSource** out, const SndFormat& format)
{
    *out = nullptr;
    auto* voice = new TBurstVoice;
    SSource* made = voice;
    // The chain stops at the first failure. Each node is made before it is connected, and since
    // the nodes are stored in the voice as they are made, destroying the voice also releases a
    // half-built graph.
    const bool built =
        voice->SetFormat(format) && SND_MakeNodeAs(voice->noise, SND_CreateNoise, format) &&
        SND_MakeNodeAs(voice->first, SND_CreateAllPole, format) &&
        SND_MakeNodeAs(voice->second, SND_CreateAllPole, format) &&
        SND_MakeNodeAs(voice->gain, SND_CreateGainPan, format) &&
        SND_MakeNodeAs(voice->sine, SND_CreateDampedSine, format) &&
        SND_CreateMixer(&voice->mixer, format) == 0 && voice->first->AddInput(voice->noise) == 0 &&
        voice->second->AddInput(voice->first) == 0 && voice->gain->AddInput(voice->second) == 0 &&
        voice->mixer->AddInput(voice->gain) >= 0 && voice->mixer->AddInput(voice->sine) >= 0;
    if (!built)
    {
        SND_DestroyNode(&made);
        return -1;
    }
    *out = made;
    return 0;
}
