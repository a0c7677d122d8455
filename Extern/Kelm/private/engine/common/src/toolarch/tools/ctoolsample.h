// The tool of a one-shot sample: a byte source (memory or stream) and the node chain of its part. The
// next part's source is prepared while the current part plays.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

struct SndNodeChain;

class CToolSample : public CToolStream
{
public:
    CToolSample();
    ~CToolSample();

    void Pause() override;
    void Resume() override;
    void SetPosition(SndReal seconds) override;
    void FadeVolume(SndReal duration, int curve, SndReal target, void (*done)(void*), void* argument) override;
    void SetVolume(SndReal level) override;
    SndReal GetPosition() override;
    void GetGains(SndReal& left, SndReal& right) override;
    SSource* GetOutput() override;
    void SetParams(const SndPar& params) override;
    void GetFadeState(SndFadeState& out) override;
    void SetFadeState(const SndFadeState& in) override;
    std::int32_t PrepareNextPart(const void* descriptor, SndResource* next) override;
    void StartNextPart(const void* descriptor, SndResource* next) override;

    // Source and chain for the current descriptor; false leaves nothing made.
    bool SetUp();
    void ReleaseAll();

    SndDataBlock part{};
    int decoderInputId = -1;
    SSource* source = nullptr;
    SSource* nextSource = nullptr;
    SndNodeChain* chain = nullptr;
};

int SND_CreateSampleTool(CTool** out, const SndDataBlock& part, const SndFormat& format, SndResource* resource,
                         const SndPar& params);
