// An all-pole filter of order N over its input: y[n] = x[n] - sum over k >= 1 of A[k] y[n - k]. A pair of
// them colours a burst's noise.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsynthbase.h"

// N coefficients of the synth data.
struct SndCoefficientSet
{
    std::uint32_t count;
    const float* values;
};

class TAllPole : public TSynthFilter
{
public:
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    // A fresh record: A from the set, B = 1, 0, 0 ..., no history.
    void SetCoefficients(const SndCoefficientSet& set);

    std::vector<float> a;
    std::vector<float> b;
    std::vector<float> x; // previous inputs, newest first
    std::vector<float> y; // previous outputs, newest first

private:
    std::vector<std::int16_t> samples_;
};

int SND_CreateAllPole(SSource** out, const SndFormat& format);
