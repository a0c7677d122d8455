// The library's block ADPCM: a header, then groups of a channel-state record and fixed-size blocks of
// 4-bit codes (a two-pole, four-zero adaptive predictor in units of 1/1024) or 6-bit codes (a log-step
// quantiser with a two-term integrator); mono, or stereo separate or mid/side. Every unit (header, record,
// block) is gathered whole before it is used, so short reads never lose or misplace bytes.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"

#include <vector>

struct SndAdpcmState
{
    std::int32_t unused0;
    std::int32_t y;        // scale
    std::int32_t sez;      // of the previous sample; the first-frame value in a record
    std::int32_t sez2;     // two samples back
    std::int16_t a1;
    std::int16_t a2;
    std::int32_t unused20;
    std::int16_t b[4];
    std::int16_t sr1;      // 6-bit coding: with sr2, the integrator x
    std::int16_t sr2;
    std::int32_t unused36;
    std::int16_t dq[4];    // dq1 (newest) to dq4; 6-bit coding: dq1 and dq2 hold the previous dq
    std::int16_t dq5;
    std::int16_t unused50;
};
static_assert(sizeof(SndAdpcmState) == 52);

// A fresh state: scale 5, everything else 0.
SndAdpcmState SND_FreshAdpcmState();
// One code through a state; the output sample.
std::int16_t SND_DecodeAdpcm4(std::uint32_t code, SndAdpcmState& state);
std::int16_t SND_DecodeAdpcm6(std::uint32_t code, SndAdpcmState& state);

class TAdpcm : public TDecoder
{
public:
    bool SetFormat(const SndFormat& candidate) override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    // Memory sources only: the input goes back to the group of the target frame.
    void SetPosition(SndReal seconds) override;
    SndReal GetPosition() override;
    void Reset() override;
    std::uint32_t GetInputBlockSize() override { return 1153; }

    struct Info
    {
        std::uint32_t version;
        std::uint32_t coding;
        std::uint32_t channels;
        std::uint32_t midSide;
        std::uint32_t bits;
        std::uint32_t samplesPerBlock;
        std::uint32_t blocksPerGroup;
        std::uint32_t blocks;
        std::uint32_t lastSamples;
        std::uint32_t frameCount;
    };

    Info info{};
    SndAdpcmState states[2] = {};
    std::uint32_t bytesPerFrame = 0;
    bool headerRead = false;
    bool statesLoaded = false;
    std::uint32_t blockIndex = 0;       // blocks decoded
    std::uint32_t blocksSinceRecord = 0;
    std::uint32_t framesOut = 0;
    bool seekPending = false;
    std::uint32_t framesToSkip = 0;

private:
    // Reads until the carry holds `need` bytes; false with the status that stopped it.
    bool Gather(std::uint32_t need, int& status);
    int ReadHeader();
    void DecodeBlock(const std::uint8_t* bytes, std::uint32_t samples);
    std::uint32_t BlockBytes(std::uint32_t samples) const { return samples * info.bits / 8 + 1; }

    std::vector<std::uint8_t> carry_;
    std::vector<std::int16_t> waiting_; // decoded frames not yet handed out
    std::size_t waitingAt_ = 0;         // in frames
    std::vector<std::uint32_t> codes_;
    bool nearEnd_ = false;
    std::int32_t firstFrame_[2] = {};
    bool firstFramePending_ = false;
};
