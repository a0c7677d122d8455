// Volume and left/right gain on 16-bit frames; a mono input may feed a stereo output. Gains are applied as
// 14-bit words (1.0 is 0x4000): groups of samples take the packed form ((s x g) >> 16) << 2, the tails
// the exact (s x g) >> 14.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include <cstddef>

class TGainPanBase : public SSource
{
public:
    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    // Tag, bits and rate; the input may have fewer channels.
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool SetFormat(const SndFormat& candidate) override;
    // A level in dB.
    void SetVolume(SndReal level) override;
    void SetPosition(SndReal seconds) override;
    SndReal GetPosition() override;
    virtual void SetGains(SndReal left, SndReal right);
    virtual void GetGains(SndReal& left, SndReal& right);
    virtual void GetEffectiveGains(SndReal& left, SndReal& right);

    SSource* input = nullptr;
    std::uint32_t inputBytesPerFrame = 2;
    std::uint32_t outputBytesPerFrame = 0;
    std::uint32_t inputChannels = 1;
    SndReal volume = SND_C_ONE;
    SndReal effectiveLeft = SND_C_ONE;
    SndReal effectiveRight = SND_C_ONE;
    std::int32_t gainLeft14 = 0x4000;
    std::int32_t gainRight14 = 0x4000;
    SndReal gainLeft = SND_C_ONE;
    SndReal gainRight = SND_C_ONE;
};

class TGainPan : public TGainPanBase
{
public:
    ~TGainPan() override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

private:
    void Convert(const std::int16_t* in, std::int16_t* out, std::uint32_t frames) const;

    SndReadRequest forwarded_{0, nullptr};
    std::size_t bufferBytes_ = 0;
};

int SND_CreateGainPan(SSource** out, const SndFormat& format);
