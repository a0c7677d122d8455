// The looping sample tool: an optional attack part, then the loop part over and over, each rendered by a
// one-shot sub-tool that feeds a part player in immediate mode.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

class SPartPlayer;

// A stream tool only so that one destroy helper serves every tool the manager keeps; it takes no next part.
class CToolLoopingSample : public CToolStream
{
public:
    CToolLoopingSample();
    ~CToolLoopingSample();

    void Pause() override;
    void Resume() override;
    void SetPosition(SndReal seconds) override;
    void FadeVolume(SndReal, int, SndReal, void (*)(void*), void*) override {}
    void SetVolume(SndReal) override {}
    SndReal GetPosition() override;
    void GetGains(SndReal& left, SndReal& right) override;
    SSource* GetOutput() override;
    bool IsFinished() override;
    void SetParams(const SndPar& params) override;
    void FadeTrackVolume(SndReal target, SndReal duration, int curve, int track, void* owner) override;
    void FadeTrackOther(SndReal a, SndReal b, SndReal c, int track, void* owner) override;
    void GetFadeState(SndFadeState&) override {}
    void SetFadeState(const SndFadeState&) override {}
    std::int32_t PrepareNextPart(const void*, SndResource*) override { return 0; }
    void StartNextPart(const void*, SndResource*) override {}

    static void NearEndOfPart(void* user);
    static void EndOfPart(void* user);

    SndDataBlock attack{};
    SndDataBlock loop{};
    CTool* subTool = nullptr;
    SPartPlayer* player = nullptr;
    int playerInputId = -1;
    bool loopPhase = false;
    SndReal loopStart = 0;
    bool preloadDone = false;
    SndPar params{};
};
