// An impact's voice: noise coloured by two all-pole filters and scaled by a gain node, mixed with a damped
// sine. It is finished when both excitations have died.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include <array>

struct SndCoefficientSet;
class TAllPole;
class TDampedSine;
class TGainPan;
class TNoise;

class TBurstVoice : public SSource
{
public:
    ~TBurstVoice() override;

    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool IsFormatValid(const SndFormat& candidate) override;
    SndReal GetPosition() override;
    bool IsFinished() override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

    // Nothing for a null set or a <= 0.001.
    void Excite(float a, float noiseDecay, float sineFrequency, float gain, const SndCoefficientSet* coefficients);
    void Stop();
    // The voice and its inner nodes together.
    int Pause();
    void Resume();

    TGainPan* gain = nullptr;
    TNoise* noise = nullptr;
    TAllPole* first = nullptr;
    TAllPole* second = nullptr;
    TDampedSine* sine = nullptr;
    SSource* mixer = nullptr;

private:
    // What pauses and resumes with the voice.
    std::array<SSource*, 5> Inner() const;
};

int SND_CreateBurstVoice(SSource** out, const SndFormat& format);
