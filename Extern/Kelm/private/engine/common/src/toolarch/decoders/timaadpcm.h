// IMA-ADPCM of the library's own container: a 28-byte header, ten frames of plain PCM, then 4-bit codes
// (mono two samples per byte, high nibble first; stereo one frame per byte, left in the high nibble) and
// an optional final sample kept in the header. Bytes are taken as they come: a short read keeps its
// partial header or frame for the next call and never decodes more than arrived.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"

struct SndImaState
{
    std::int16_t predictor;
    std::int8_t index;
    std::uint8_t spare;
};

// Stereo: count frames of one byte each; mono: count samples, two per byte (an odd count ends on a high
// nibble). The states are left (or mono) first.
void SND_DecodeImaAdpcm(const std::uint8_t* codes, std::int16_t* output, std::uint32_t count, bool stereo,
                        SndImaState* state);
// One nibble through one channel's state.
std::int16_t SND_DecodeImaNibble(std::uint8_t nibble, SndImaState& state);

inline constexpr std::uint32_t SND_kImaHeaderBytes = 28;
inline constexpr std::uint32_t SND_kImaRawFrames = 10;

class TImaAdpcm : public TDecoder
{
public:
    TImaAdpcm();
    ~TImaAdpcm() override;

    bool SetFormat(const SndFormat& candidate) override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    SndReal GetPosition() override { return PositionOf(framesOut); }
    void Reset() override;
    std::uint32_t GetInputBlockSize() override;

    std::uint32_t channels = 0;
    std::uint32_t framesOut = 0;
    std::uint32_t rawFramesLeft = SND_kImaRawFrames;
    std::uint32_t inBufferSize = 0;
    std::uint8_t* inBuffer = nullptr;
    SndImaState adpcmState[2] = {};
    bool stereo = false;
    std::uint8_t header[SND_kImaHeaderBytes] = {};
    std::int16_t pendingSample = 0;
    bool hasPending = false;
    bool headerRead = false;
    bool finishPending = false;

private:
    // Takes the bytes that came, in order: header, plain frames, codes; answers -1 for a refused header.
    int Consume(const std::uint8_t* bytes, std::uint32_t count, std::int16_t* out, std::uint32_t room,
                std::uint32_t& produced);
    // The held-back and final samples; false when they do not fit yet.
    bool Finish(std::int16_t* out, std::uint32_t room, std::uint32_t& produced);
    bool GrowBuffer(std::uint32_t bytes);

    std::uint32_t headerGot_ = 0;
    std::uint8_t partialFrame_[4] = {};
    std::uint32_t partialGot_ = 0;
};
