// A silence resource: produces only the timing of its length, every block silent.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

class TSilence : public SSource
{
public:
    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    bool IsFormatCompatible(const SndFormat&) override { return false; }
    void SetPosition(SndReal seconds) override { elapsed = seconds; }
    SndReal GetPosition() override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

    void StartFade(SndReal seconds);
    void StopFade() { fadeRunning = false; }
    // Both refuse (false) once ended.
    bool Pause();
    bool Resume();

    SndReal elapsed = 0;
    SndReal length = 0;
    SndReal nearEndTime = SND_C_ONE / 2;
    bool nearEndGiven = false;
    bool fadeRunning = false;
    SndReal fadeLeft = 0;
};

// The block's third word is the length in frames at the given frequency; 0 is refused.
int SND_CreateSilence(SSource** out, const SndFormat& format, const std::uint32_t* block, std::uint32_t frequency);
