/*
 * Plays a sample part by part: bytes come from a source, run through a node chain, and the chain's
 * output is the tool's output. SetUp builds or reuses both for the current part, resource and
 * format, and the playback calls go on to nodes inside the chain. PrepareNextPart readies a second
 * source while the first one plays; StartNextPart then swaps it in and runs SetUp again. A failed
 * set-up releases everything and leaves the tool without an output.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsample.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndnodechain.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <algorithm>
#include <new>

CToolSample::CToolSample()
{
    destroy = SND_DestroyToolOf<CToolSample>;
}

CToolSample::~CToolSample()
{
    ReleaseAll();
}

void CToolSample::ReleaseAll()
{
    // The chain goes first because its decoder has the source connected as an input.
    SND_ReleaseNodeChain(&chain);
    SND_DestroyNode(&source);
    SND_DestroyNode(&nextSource);
}

bool CToolSample::SetUp()
{
    // A source that StartNextPart has just attached to the new part is kept; one is created only
    // when there is none.
    if (!source && SND_CreateByteSource(&source, part, resource) != 0)
    {
        ReleaseAll();
        return false;
    }
    const SndFormat input{1, 16, resource->sample.channels, resource->sample.frequency};
    const int decoder = static_cast<int>(resource->sample.decoder);
    // An existing chain is retargeted instead of rebuilt, so it carries over from one part to the
    // next.
    const bool built = chain ? SND_RetargetNodeChain(chain, input, format, decoder, resource)
                             : SND_CreateNodeChain(&chain, input, format, decoder, resource) == 0;
    // The input format above is fixed at 16 bits, so a sample of another width is refused even
    // when the chain was built.
    if (!built || resource->sample.bits != 16)
    {
        ReleaseAll();
        return false;
    }
    // Any id but 0 counts as a failure and undoes the whole set-up.
    decoderInputId = SND_ConnectNodeChain(chain, source);
    if (decoderInputId != 0)
    {
        ReleaseAll();
        return false;
    }
    return true;
}

void CToolSample::Pause()
{
    if (source)
    {
        source->Pause();
    }
    if (chain)
    {
        SND_PauseNodeChain(chain);
    }
}

void CToolSample::Resume()
{
    if (source)
    {
        source->Resume();
    }
    if (chain)
    {
        SND_ResumeNodeChain(chain);
    }
}

void CToolSample::SetPosition(SndReal seconds)
{
    if (chain && chain->decoder)
    {
        chain->decoder->SetPosition(seconds);
    }
}

void CToolSample::FadeVolume(SndReal duration, int curve, SndReal target, void (*)(void*), void*)
{
    if (chain && chain->fade)
    {
        // The completion callback and its argument are dropped, so a caller gets no notice from
        // here when the fade ends.
        chain->fade->StartFade(duration, curve, target);
    }
}

void CToolSample::SetVolume(SndReal level)
{
    if (chain && chain->fade)
    {
        chain->fade->SetLevel(level);
    }
}

SndReal CToolSample::GetPosition()
{
    return SND_NodeChainPosition(chain);
}

void CToolSample::GetGains(SndReal& left, SndReal& right)
{
    left = right = SND_C_ONE;
    if (chain && chain->pan)
    {
        chain->pan->GetGains(left, right);
    }
}

SSource* CToolSample::GetOutput()
{
    return chain ? SND_NodeChainOutput(chain) : nullptr;
}

void CToolSample::SetParams(const SndPar& params)
{
    PrivSndPar q{};
    SND_fn_vBestConvertionForSndParToPrivSndPar(&params, &q, SND_GetManager().GetConversionMode(), resource);
    // A streamed part is held to a pitch factor of 1.0, so 1.5 becomes 1.0; other parts keep the
    // converted pitch.
    if (part.streamed != 0)
    {
        q.pitch = SND_ClampStreamedPitch(
            q.pitch, "Pitch factor cannot be greater than 1.0 for streamed resource 0x%x.\nPitch ratio will be clamp to 1.0)",
            resource->id);
    }
    // Both volumes are in decibels, so they add: -10 and -4 give -14. The sum is never let below
    // the silence level.
    q.volume = std::max(q.volume + resource->volume, SND_C_SILENCE_DB);
    if (chain)
    {
        SND_ApplyNodeChainParams(chain, q);
    }
}

void CToolSample::GetFadeState(SndFadeState& out)
{
    out = SndFadeState{};
    if (chain && chain->fade)
    {
        chain->fade->GetFadeState(out);
    }
}

void CToolSample::SetFadeState(const SndFadeState& in)
{
    if (chain && chain->fade)
    {
        chain->fade->SetFadeState(in);
    }
}

std::int32_t CToolSample::PrepareNextPart(const void* descriptor, SndResource* next)
{
    // Without a next resource the coming part belongs to the current one.
    return SND_PrepareNextByteSource(source, nextSource, part, descriptor, next ? next : resource);
}

void CToolSample::StartNextPart(const void* descriptor, SndResource* next)
{
    const auto& block = *static_cast<const SndDataBlock*>(descriptor);
    SndResource* owner = next ? next : resource;
    // The decoder must let go of the old source before that source is destroyed or attached to
    // other data below.
    if (chain && chain->decoder && decoderInputId >= 0)
    {
        chain->decoder->RemoveInput(decoderInputId);
        decoderInputId = -1;
    }
    // A prepared source replaces the old one; without one, the old source is attached to the new
    // part instead.
    if (nextSource)
    {
        SND_DestroyNode(&source);
        source = nextSource;
        nextSource = nullptr;
    }
    if (!source || !static_cast<SByteSource*>(source)->Attach(block, owner))
    {
        ReleaseAll();
        return;
    }
    // SetUp reads these members, so they must name the new part before it runs.
    resource = owner;
    part = block;
    SetUp();
}

int SND_CreateSampleTool(CTool** out, const SndDataBlock& part, const SndFormat& format, SndResource* resource,
                         const SndPar& params)
{
    return SND_CreatePartTool<CToolSample>(out, part, format, resource, params);
}
