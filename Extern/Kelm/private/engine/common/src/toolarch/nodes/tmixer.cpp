/*
 * Pulls a block from the inputs in a linked list and sums the blocks into the caller's buffer.
 * Adding, replacing or removing an input picks the read routine by the number of inputs: one is
 * read in place, two are added with saturation, more go through a 32-bit sum. The routines fold
 * the inputs' statuses into one answer through Aggregate and leave out inputs with nothing to mix.
 * The mixer owns the list records and its buffers, not the input nodes. The format has to be set
 * before inputs are added.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/sndmixkernels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Folds an input's status into the mixer's answer; false when the input has nothing to mix.
bool Aggregate(int status, int& answer)
{
    // The callers start with SND_kReadPaused, the weakest answer. The end statuses replace only
    // weaker ones, so an ending input cannot end the mix while another plays: SND_kReadMore then
    // SND_kReadEndNow stays SND_kReadMore, and the reverse order also gives SND_kReadMore.
    switch (status)
    {
    case SND_kReadError:
        answer = SND_kReadError;
        return true;
    case SND_kReadMore:
    case SND_kReadPaused:
        if (answer != SND_kReadNearEnd && answer != SND_kReadError)
        {
            answer = SND_kReadMore;
        }
        return true;
    case SND_kReadEnded:
        if (answer == SND_kReadPaused)
        {
            answer = SND_kReadEnded;
        }
        return true;
    case SND_kReadSilence:
        answer = SND_kReadMore;
        return false;
    case SND_kReadEndNow:
    case SND_kReadEndNowSilent:
        if (answer == SND_kReadPaused || answer == SND_kReadEnded)
        {
            answer = SND_kReadEndNow;
        }
        // SND_kReadEndNow may still carry last frames; the silent form has none to mix.
        return status == SND_kReadEndNow;
    case SND_kReadNearEnd:
        answer = SND_kReadNearEnd;
        return true;
    case SND_kReadNearEndSilent:
        answer = SND_kReadNearEnd;
        return false;
    case SND_kReadNotReady:
        if (answer == SND_kReadPaused)
        {
            answer = SND_kReadNotReady;
        }
        return true;
    default:
        return true;
    }
}

std::size_t AlignUp8(std::size_t bytes)
{
    // 10 becomes 16, and 16 stays 16.
    return (bytes + 7) & ~std::size_t{7};
}

// Grows a buffer that never shrinks; its old bytes are not kept.
bool Grow(void*& block, std::size_t& capacity, std::size_t bytes)
{
    if (capacity >= bytes)
    {
        return true;
    }
    try
    {
        // Allocated before the old block is freed, so a failure keeps block and capacity as they
        // were.
        void* grown = SND_fn_pvMallocSnd(bytes);
        SND_fn_vFreeSnd(block);
        block = grown;
        capacity = bytes;
        return true;
    }
    catch (const cvn::MemoryException&)
    {
        return false;
    }
}

void ZeroFrom(void* buffer, std::uint32_t from, std::uint32_t to, std::uint32_t bytesPerFrame)
{
    // Without the test, from > to would wrap the unsigned difference into a huge length.
    if (from < to)
    {
        std::memset(static_cast<std::uint8_t*>(buffer) + std::size_t{from} * bytesPerFrame, 0,
                    std::size_t{to - from} * bytesPerFrame);
    }
}
}

TMixer::~TMixer()
{
    while (head)
    {
        SndMixerInput* next = head->next;
        SND_fn_vFreeSnd(head);
        head = next;
    }
    SND_fn_vFreeSnd(scratch_.buffer);
    SND_fn_vFreeSnd(sum_);
}

int TMixer::AddInput(SSource* in)
{
    if (!in)
    {
        return -1;
    }
    SndFormat inFormat;
    in->GetFormat(inFormat);
    if (!IsFormatCompatible(inFormat))
    {
        return -1;
    }
    auto* node = new (SND_fn_pvMallocSnd(sizeof(SndMixerInput)))
        SndMixerInput{in, nextId, inFormat, nullptr, tail, this};
    (tail ? tail->next : head) = node;
    tail = node;
    ++count;
    ++inputCount;
    ChooseRoutine();
    // Ids only count up: after input 0 of 0 and 1 is removed, the next one is 2.
    return nextId++;
}

bool TMixer::ReplaceInput(SSource* in, int id)
{
    if (!in)
    {
        return false;
    }
    SndFormat inFormat;
    in->GetFormat(inFormat);
    SndMixerInput* node = Find(id);
    if (!IsFormatCompatible(inFormat) || !node)
    {
        return false;
    }
    // The record keeps its id and its place in the list.
    node->input = in;
    node->format = inFormat;
    ChooseRoutine();
    return true;
}

bool TMixer::RemoveInput(int id)
{
    SndMixerInput* node = Find(id);
    if (!node)
    {
        return false;
    }
    (node->previous ? node->previous->next : head) = node->next;
    (node->next ? node->next->previous : tail) = node->previous;
    // Unlinked first: both neighbours, or head and tail at the ends, already pass the record by.
    SND_fn_vFreeSnd(node);
    --count;
    --inputCount;
    ChooseRoutine();
    return true;
}

bool TMixer::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == format.tag && candidate.bits == format.bits && candidate.rate == format.rate;
}

bool TMixer::SetFormat(const SndFormat& candidate)
{
    if (!SSource::SetFormat(candidate))
    {
        return false;
    }
    channels = candidate.channels;
    bytesPerFrame = candidate.channels * 2;
    return true;
}

int TMixer::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    // A mixer without inputs answers silence before its state is looked at; MixSingle relies on a
    // head being there.
    if (!head)
    {
        produced = request.count;
        return SND_kReadSilence;
    }
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        return state;
    }
    // AddInput accepts other channel counts, so one mismatch fails the whole read here, before any
    // input has advanced.
    for (const SndMixerInput* node = head; node; node = node->next)
    {
        if (node->input && node->format.channels != channels)
        {
            return SND_kReadError;
        }
    }
    return (this->*routine_)(request, produced);
}

int TMixer::MixSingle(SndReadRequest& request, std::uint32_t& produced)
{
    int answer = SND_kReadPaused;
    std::uint32_t got = 0;
    const bool mixable = head->input && Aggregate(head->input->ReadFrames(request, got, this), answer);
    if (!mixable)
    {
        produced = request.count;
        return SND_kReadSilence;
    }
    // Frames past got are zeroed though produced does not count them.
    got = std::min(got, request.count);
    ZeroFrom(request.buffer, got, request.count, bytesPerFrame);
    produced = got;
    return answer;
}

int TMixer::MixDual(SndReadRequest& request, std::uint32_t& produced)
{
    if (!GrowScratch(request.count, false))
    {
        return SND_kReadError;
    }
    int answer = SND_kReadPaused;
    bool mixed = false;
    std::uint32_t most = 0;
    for (SndMixerInput* node = head; node; node = node->next)
    {
        if (!node->input)
        {
            continue;
        }
        // Until one input has been mixed, the caller's buffer is the target, so an input with
        // nothing to mix leaves it to the next.
        SndReadRequest read{request.count, mixed ? scratch_.buffer : request.buffer};
        std::uint32_t got = 0;
        if (!Aggregate(node->input->ReadFrames(read, got, this), answer))
        {
            continue;
        }
        got = std::min(got, request.count);
        if (!mixed)
        {
            // The zeros are what a longer second input adds to: with 100 frames from the first and
            // 200 from the second, frames 100 to 199 hold the second alone.
            ZeroFrom(request.buffer, got, request.count, bytesPerFrame);
            mixed = true;
        }
        else
        {
            SND_MixAddSaturate(static_cast<std::int16_t*>(request.buffer), static_cast<std::int16_t*>(read.buffer),
                               std::size_t{got} * channels);
        }
        most = std::max(most, got);
    }
    if (!mixed)
    {
        produced = request.count;
        return SND_kReadSilence;
    }
    produced = most;
    return answer;
}

int TMixer::MixMulti(SndReadRequest& request, std::uint32_t& produced)
{
    if (!GrowScratch(request.count, true))
    {
        return SND_kReadError;
    }
    int answer = SND_kReadPaused;
    bool mixed = false;
    std::uint32_t most = 0;
    const std::size_t samples = std::size_t{request.count} * channels;
    for (SndMixerInput* node = head; node; node = node->next)
    {
        if (!node->input)
        {
            continue;
        }
        SndReadRequest read{request.count, scratch_.buffer};
        std::uint32_t got = 0;
        if (!Aggregate(node->input->ReadFrames(read, got, this), answer))
        {
            continue;
        }
        got = std::min(got, request.count);
        const std::size_t taken = std::size_t{got} * channels;
        const auto* source = static_cast<const std::int16_t*>(scratch_.buffer);
        if (!mixed)
        {
            // Widening overwrites the sum left from the last read, and the fill clears the rest
            // for longer inputs.
            SND_MixWiden(sum_, source, taken);
            std::fill(sum_ + taken, sum_ + samples, 0);
            mixed = true;
        }
        else
        {
            SND_MixAccumulate(sum_, source, taken);
        }
        most = std::max(most, got);
    }
    if (!mixed)
    {
        produced = request.count;
        return SND_kReadSilence;
    }
    // Clamping comes once, after all inputs: 30000 + 10000 - 20000 gives 20000, where clamping at
    // each step would give 12767.
    SND_MixClamp(static_cast<std::int16_t*>(request.buffer), sum_, std::size_t{most} * channels);
    ZeroFrom(request.buffer, most, request.count, bytesPerFrame);
    produced = most;
    return answer;
}

void TMixer::ChooseRoutine()
{
    routine_ = count <= 1 ? &TMixer::MixSingle : count == 2 ? &TMixer::MixDual : &TMixer::MixMulti;
}

SndMixerInput* TMixer::Find(int id) const
{
    SndMixerInput* node = head;
    while (node && node->id != id)
    {
        node = node->next;
    }
    return node;
}

bool TMixer::GrowScratch(std::uint32_t frames, bool withSum)
{
    const std::size_t bytes = AlignUp8(std::size_t{frames} * bytesPerFrame);
    if (!Grow(scratch_.buffer, scratchBytes_, bytes))
    {
        return false;
    }
    scratch_.count = frames;
    void* sum = sum_;
    // The sum holds 32-bit samples, so twice the bytes: 256 stereo frames take 1024 for the
    // scratch and 2048 for the sum.
    const bool grown = !withSum || Grow(sum, sumBytes_, bytes * 2);
    // Written back in either case; after a failure it is the old pointer.
    sum_ = static_cast<std::int32_t*>(sum);
    return grown;
}

int SND_CreateMixer(SSource** out, const SndFormat& format)
{
    auto* mixer = new TMixer;
    // On failure *out is left untouched.
    if (!mixer->SetFormat(format))
    {
        delete mixer;
        return -1;
    }
    *out = mixer;
    return 0;
}
