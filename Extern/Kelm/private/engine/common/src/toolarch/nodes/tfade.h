// Drives its input's volume along a fade curve; the level is set once per read, at the start of the block.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

struct SndFadeState;

class TFade : public SSource
{
public:
    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    bool IsFormatCompatible(const SndFormat&) override { return true; }
    // The offset in dB added to every level.
    void SetVolume(SndReal level) override;
    SndReal GetPosition() override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

    // Takes effect at the next read and ends a running fade.
    void SetLevel(SndReal level);
    // Duration 0 sets the target at once; a fade started during another continues from the level reached.
    void StartFade(SndReal seconds, int fadeCurve, SndReal toLevel);
    void GetFadeState(SndFadeState& out) const;
    void SetFadeState(const SndFadeState& in);

    SSource* input = nullptr;
    SndReal offset = 0;
    std::int32_t remaining = 0;
    SndReal target = 0;
    bool fading = false;
    SndReal duration = 0;
    int curve = 0;
    SndReal start = 0;
    SndReal current = 0;
};

int SND_CreateFade(SSource** out, const SndFormat& format);
