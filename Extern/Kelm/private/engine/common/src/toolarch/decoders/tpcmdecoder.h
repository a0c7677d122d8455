// Plain 16-bit PCM: the bytes are the frames.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"

class TPcmDecoder : public TDecoder
{
public:
    bool SetFormat(const SndFormat& candidate) override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    void SetPosition(SndReal seconds) override;
    SndReal GetPosition() override;
    std::uint32_t GetInputBlockSize() override;

    std::uint32_t frameShift = 0; // frames to bytes: 1 mono, 2 stereo
    SndReadRequest forwarded{0, nullptr};
};
