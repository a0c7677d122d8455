/*
 * Default tool behaviour: a format is stored only once the virtual check accepts it, the output
 * node decides whether the sound has finished (never, without an output), and track fades do
 * nothing unless a tool overrides them.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

bool CTool::IsFormatValid(const SndFormat& candidate)
{
    return candidate.tag == 1 && candidate.bits == 16 && (candidate.channels == 1 || candidate.channels == 2);
}

bool CTool::SetFormat(const SndFormat& candidate)
{
    if (!IsFormatValid(candidate))
    {
        return false;
    }
    format = candidate;
    return true;
}

bool CTool::IsFinished()
{
    SSource* output = GetOutput();
    return output && output->IsFinished();
}

void CTool::FadeTrackVolume(SndReal, SndReal, int, int, void*)
{
}

void CTool::FadeTrackOther(SndReal, SndReal, SndReal, int, void*)
{
}
