/*
 * Supplies what a node does unless its class overrides it: volume and position changes are
 * ignored, the position is unknown and reads answer an error. Nodes are allocated and freed
 * through the sound library's memory functions. Pause and Resume move only between running and
 * paused, so of these methods only Reset brings an ended node back. The single-input helpers keep
 * a node's input pointer and its inputCount in step.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

void* SSource::operator new(std::size_t size)
{
    return SND_AllocNode(size);
}

void SSource::operator delete(void* block)
{
    SND_fn_vFreeSnd(block);
}

bool SSource::IsFormatValid(const SndFormat& candidate)
{
    return candidate.tag != 0 && candidate.bits == 16 && (candidate.channels == 1 || candidate.channels == 2);
}

bool SSource::SetFormat(const SndFormat& candidate)
{
    if (!IsFormatValid(candidate))
    {
        return false;
    }
    format = candidate;
    return true;
}

void SSource::SetVolume(SndReal)
{
}

void SSource::SetPosByte(std::uint32_t)
{
}

std::int32_t SSource::GetPosByte()
{
    return SND_kPositionUnknown;
}

void SSource::SetPosition(SndReal)
{
}

SndReal SSource::GetPosition()
{
    return SND_kPositionUnknown;
}

int SSource::GetFlags()
{
    return 0;
}

bool SSource::IsFinished()
{
    return state == SND_kNodeEnded;
}

int SSource::ReadBytes(SndReadRequest&, std::uint32_t&, SSource*)
{
    return SND_kReadError;
}

int SSource::ReadFrames(SndReadRequest&, std::uint32_t&, SSource*)
{
    return SND_kReadError;
}

void SSource::Reset()
{
    state = SND_kNodeRunning;
}

// The old state lets a caller tell whether this call did the pausing; an ended node stays ended.
int SSource::Pause()
{
    const int old = state;
    if (state == SND_kNodeRunning)
    {
        state = SND_kNodePaused;
    }
    return old;
}

void SSource::Resume()
{
    if (state == SND_kNodePaused)
    {
        state = SND_kNodeRunning;
    }
}

// An occupied input is refused rather than replaced, and inFormat is written only on success.
int SND_AddSingleInput(SSource* node, SSource*& input, SSource* in, SndFormat* inFormat)
{
    if (input || !in)
    {
        return -1;
    }
    SndFormat given;
    in->GetFormat(given);
    if (!node->IsFormatCompatible(given))
    {
        return -1;
    }
    input = in;
    ++node->inputCount;
    if (inFormat)
    {
        *inFormat = given;
    }
    return 0;
}

bool SND_RemoveSingleInput(SSource* node, SSource*& input, int id)
{
    if (id != 0 || !input)
    {
        return false;
    }
    input = nullptr;
    --node->inputCount;
    return true;
}

// The old input is passed by value, so it survives RemoveInput clearing the node's own pointer and
// can be put back. A null input removes nothing in the end if AddInput refuses null.
bool SND_ReplaceSingleInput(SSource* node, SSource* input, SSource* old)
{
    node->RemoveInput(0);
    if (node->AddInput(input) >= 0)
    {
        return true;
    }
    if (old)
    {
        node->AddInput(old);
    }
    return false;
}

extern "C" void* SND_AllocNode(std::size_t size)
{
    return SND_fn_pvMallocSnd(size);
}

void SND_DestroyNode(SSource** node)
{
    if (*node)
    {
        delete *node;
        *node = nullptr;
    }
}
