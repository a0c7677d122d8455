// A sine under an exponential envelope: an impact's ringing tone. Its envelope times the sine peaks at the
// excitation's amplitude (a x 32768); it ends once the envelope falls below 32.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsynthbase.h"

class TDampedSine : public TSynthSource
{
public:
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    void Excite(float a, float frequency);

    float amplitude = 0.0f;
    float omega = 0.0f;
    float decay = 0.0f;
};

int SND_CreateDampedSine(SSource** out, const SndFormat& format);
