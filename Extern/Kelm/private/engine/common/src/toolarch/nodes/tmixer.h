// The mixer node: any number of inputs of the mixer's rate, summed with saturation. The first input that
// has something to mix writes straight into the caller's buffer; the others go through a scratch buffer
// (and, with more than two inputs, a 32-bit sum) that only ever grows.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include <cstddef>

class TMixer;

struct SndMixerInput
{
    SSource* input;
    int id;
    SndFormat format;
    SndMixerInput* next;
    SndMixerInput* previous;
    TMixer* owner;
};

class TMixer : public SSource
{
public:
    TMixer() = default;
    ~TMixer() override;

    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    // Tag, bits and rate; the channel count is checked when reading.
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool SetFormat(const SndFormat& candidate) override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

    std::uint32_t channels = 0;
    std::uint32_t bytesPerFrame = 0;
    SndMixerInput* head = nullptr;
    SndMixerInput* tail = nullptr;
    int count = 0;
    int nextId = 0;

private:
    using Routine = int (TMixer::*)(SndReadRequest& request, std::uint32_t& produced);
    int MixSingle(SndReadRequest& request, std::uint32_t& produced);
    int MixDual(SndReadRequest& request, std::uint32_t& produced);
    int MixMulti(SndReadRequest& request, std::uint32_t& produced);
    void ChooseRoutine();
    SndMixerInput* Find(int id) const;
    bool GrowScratch(std::uint32_t frames, bool withSum);

    Routine routine_ = &TMixer::MixSingle;
    SndReadRequest scratch_{0, nullptr};
    std::size_t scratchBytes_ = 0;
    std::int32_t* sum_ = nullptr;
    std::size_t sumBytes_ = 0;
};

// 0 and the mixer in *out, or -1.
int SND_CreateMixer(SSource** out, const SndFormat& format);
