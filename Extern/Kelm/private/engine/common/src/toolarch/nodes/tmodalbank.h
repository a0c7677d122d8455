// A bank of two-pole resonators, one per mode of a sound texture (frequency, amplitude, decay), rung by
// its input: y = c1 y1 - c2 y2 + b x per mode, summed and scaled by the gain. It is idle once its input is
// quiet and every mode has died below 32.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsynthbase.h"

struct SndModeSet
{
    const float* modes; // count triples: frequency (Hz), amplitude, decay per second
    std::uint32_t count;
};

class TModalBank : public TSynthFilter
{
public:
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    bool IsFinished() override { return idle; }
    void SetModes(float newGain, const SndModeSet* set);

    struct Mode
    {
        float c2;
        float c1;
        float y1;
        float y2;
        float b;
    };
    std::vector<Mode> modes;
    const SndModeSet* prepared = nullptr;
    float gain = 1.0f;
    bool idle = false;

private:
    void Prepare(const SndModeSet& set);
    std::vector<std::int16_t> samples_;
    std::vector<float> sum_;
};

int SND_CreateModalBank(SSource** out, const SndFormat& format);
