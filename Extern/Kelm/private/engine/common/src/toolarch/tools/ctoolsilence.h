// The tool of a silence resource: one silence node lasting the resource's duration.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

class TSilence;

class CToolSilence : public CToolStream
{
public:
    CToolSilence();
    ~CToolSilence();

    void Pause() override;
    void Resume() override;
    void SetPosition(SndReal seconds) override;
    void FadeVolume(SndReal duration, int curve, SndReal target, void (*done)(void*), void* argument) override;
    void SetVolume(SndReal level) override;
    SndReal GetPosition() override;
    void GetGains(SndReal& left, SndReal& right) override;
    SSource* GetOutput() override;
    void SetParams(const SndPar&) override {}
    void GetFadeState(SndFadeState&) override {}
    void SetFadeState(const SndFadeState&) override {}
    std::int32_t PrepareNextPart(const void*, SndResource*) override { return 1; }
    void StartNextPart(const void* descriptor, SndResource* next) override;

    // A silence node for the resource's duration; false when it cannot be made.
    bool MakeSource();

    TSilence* source = nullptr;
};

int SND_CreateSilenceTool(CTool** out, const SndFormat& format, SndResource* resource);
