// What the synthesis nodes share: the library's random generator, the saturating float-to-sample
// conversion, the sources without input (a damped sine, a noise) and the mono filters with one input.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include <vector>

// seed = seed x 1664525 + 1013904223; answers seed x 2^-32, in [0, 1). The seed starts at 0.
float SND_NextRandom();
void SND_SetRandomSeed(std::uint32_t seed);
// A computed value as a sample: truncated toward zero and held to -32768..32767 (NaN gives 0); an
// impact's amplitude is unbounded, and converting an out-of-range float is undefined.
std::int16_t SND_SaturateSample(float value);

// A mono source with no input that runs while active.
class TSynthSource : public SSource
{
public:
    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool IsFormatValid(const SndFormat& candidate) override;
    SndReal GetPosition() override;
    bool IsFinished() override { return !active; }
    void Stop();

    bool active = false;
    std::uint32_t sampleCount = 0;

protected:
    // The status for a node not running, or 0 when it may read.
    int StateStatus() const;
    // Fills the request's frames with `next(frame)` until it answers false (the node goes inactive and the
    // rest is zero); answers the status.
    template <class Next> int Fill(SndReadRequest& request, std::uint32_t& produced, Next next);
};

// A mono filter of one input.
class TSynthFilter : public SSource
{
public:
    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool IsFormatValid(const SndFormat& candidate) override;
    SndReal GetPosition() override;

    SSource* input = nullptr;
    std::uint32_t inputBytesPerFrame = 0;

protected:
    // Reads count frames of the input into `samples`; the input's status and what it produced.
    int ReadInput(std::uint32_t count, std::vector<std::int16_t>& samples, std::uint32_t& got);
    // A filter's read of its input: true when the `got` frames in `samples` are to be filtered (status 0);
    // otherwise `status` is the answer (silence and errors pass as they are, others produce nothing).
    bool ReadToFilter(SndReadRequest& request, std::uint32_t& produced, std::vector<std::int16_t>& samples,
                      std::uint32_t& got, int& status);
};

// The factories' common body: a node of that class in the format, or -1.
template <class Node> int SND_MakeSynthNode(SSource** out, const SndFormat& format)
{
    *out = nullptr;
    SSource* node = new Node;
    if (!node->SetFormat(format))
    {
        SND_DestroyNode(&node);
        return -1;
    }
    *out = node;
    return 0;
}

// A node of the factory's class in `node`, true; false and `node` untouched when it cannot be made.
template <class Node>
bool SND_MakeNodeAs(Node*& node, int (*create)(SSource**, const SndFormat&), const SndFormat& format)
{
    SSource* made = nullptr;
    if (create(&made, format) != 0)
    {
        return false;
    }
    node = static_cast<Node*>(made);
    return true;
}

template <class Node> void SND_DestroyNodeAs(Node*& node)
{
    SSource* made = node;
    SND_DestroyNode(&made);
    node = nullptr;
}

template <class Next> int TSynthSource::Fill(SndReadRequest& request, std::uint32_t& produced, Next next)
{
    produced = 0;
    if (const int status = StateStatus(); status != SND_kReadMore)
    {
        return status;
    }
    auto* out = static_cast<std::int16_t*>(request.buffer);
    produced = request.count;
    if (!active)
    {
        return SND_kReadSilence;
    }
    std::uint32_t n = 0;
    for (; n < request.count; ++n)
    {
        float sample = 0.0f;
        if (!next(sample))
        {
            active = false;
            break;
        }
        out[n] = SND_SaturateSample(sample);
        ++sampleCount;
    }
    for (; n < request.count; ++n)
    {
        out[n] = 0;
    }
    if (!active)
    {
        sampleCount = 0;
    }
    return SND_kReadMore;
}
