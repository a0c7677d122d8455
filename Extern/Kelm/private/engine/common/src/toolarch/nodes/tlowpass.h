// A second-order Butterworth low-pass (bilinear transform) over its input: the rolling sound's tone
// follows the speed through its cutoff.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsynthbase.h"

class TLowPass : public TSynthFilter
{
public:
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    // A new cutoff recomputes the coefficients and keeps the state; the same one changes nothing.
    void SetCutoff(float frequency);

    float cutoff = -1.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;

private:
    std::vector<std::int16_t> samples_;
};

int SND_CreateLowPass(SSource** out, const SndFormat& format);
