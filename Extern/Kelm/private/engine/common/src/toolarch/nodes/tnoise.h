// White noise under a level that holds (decay >= 0) or decays (decay < 0) per second: the body of a
// scrape or a burst.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsynthbase.h"

class TNoise : public TSynthSource
{
public:
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    // A second excitation adds to where the first one's envelope has come, up to 1.0.
    void Excite(float a, float newDecay);

    float amplitude = 0.0f;
    float decay = 0.0f;
};

int SND_CreateNoise(SSource** out, const SndFormat& format);
