/*
 * Plays silence through a single node whose length is worked out from the resource's duration and
 * the output rate. MakeSource replaces that node, both at creation and at each next part, and the
 * other calls act on it when it exists. There is no level to control, so gains are fixed at unity
 * and volume calls affect just the node's fade.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsilence.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsilence.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <new>

CToolSilence::CToolSilence()
{
    destroy = SND_DestroyToolOf<CToolSilence>;
}

CToolSilence::~CToolSilence()
{
    SSource* node = source;
    SND_DestroyNode(&node);
}

bool CToolSilence::MakeSource()
{
    SSource* node = source;
    // The old node is destroyed through a base-class copy of the pointer, so the member has to be
    // cleared by hand; it stays null if creation fails below.
    SND_DestroyNode(&node);
    source = nullptr;
    // The last entry is the length in sample frames, duration times rate: 2 seconds at 48000 Hz
    // give 96000. The cast drops any fraction.
    const std::uint32_t block[3] = {0, 0,
                                    static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(
                                        resource->silence.duration, static_cast<SndReal>(format.rate)))};
    const SndFormat silenceFormat{1, 16, format.channels, format.rate};
    if (SND_CreateSilence(&node, silenceFormat, block, format.rate) != 0)
    {
        return false;
    }
    source = static_cast<TSilence*>(node);
    return true;
}

void CToolSilence::Pause()
{
    if (source)
    {
        source->Pause();
    }
}

void CToolSilence::Resume()
{
    if (source)
    {
        source->Resume();
    }
}

void CToolSilence::SetPosition(SndReal seconds)
{
    if (source)
    {
        source->SetPosition(seconds);
    }
}

void CToolSilence::FadeVolume(SndReal duration, int, SndReal, void (*)(void*), void*)
{
    if (source)
    {
        // Only the duration counts; curve, target and callback are ignored.
        source->StartFade(duration);
    }
}

void CToolSilence::SetVolume(SndReal)
{
    if (source)
    {
        // Setting a level, whatever its value, just ends a running fade.
        source->StopFade();
    }
}

SndReal CToolSilence::GetPosition()
{
    return source ? source->GetPosition() : SND_kPositionUnknown;
}

void CToolSilence::GetGains(SndReal& left, SndReal& right)
{
    left = right = SND_C_ONE;
}

SSource* CToolSilence::GetOutput()
{
    return source;
}

void CToolSilence::StartNextPart(const void*, SndResource* next)
{
    if (next)
    {
        resource = next;
    }
    MakeSource();
}

int SND_CreateSilenceTool(CTool** out, const SndFormat& format, SndResource* resource)
{
    *out = nullptr;
    auto* tool = new (SND_fn_pvMallocSnd(sizeof(CToolSilence))) CToolSilence;
    CTool* made = tool;
    tool->resource = resource;
    // The resource and format must be in place before MakeSource, which reads the duration, rate
    // and channels from them.
    if (!tool->SetFormat(format) || !tool->MakeSource())
    {
        SND_DestroyToolVia(&made);
        return -1;
    }
    *out = made;
    return 0;
}
