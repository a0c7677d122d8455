// The decoders: nodes with one byte source as input that hand out 16-bit PCM frames. Each keeps its input
// and wants a block of encoded bytes per read of its own size.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

struct SndResource;

// Resource decoder types.
inline constexpr int SND_kDecoderPcm = 1;
inline constexpr int SND_kDecoderAdpcm = 2;
inline constexpr int SND_kDecoderImaAdpcm = 3;
inline constexpr int SND_kDecoderOggVorbis = 4;

class TDecoder : public SSource
{
public:
    // One input of encoded bytes.
    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    bool IsFormatCompatible(const SndFormat& candidate) override;
    // 16 bits only.
    bool SetFormat(const SndFormat& candidate) override;
    virtual std::uint32_t GetInputBlockSize() = 0;

    void (*destroyNode)(SSource**) = SND_DestroyNode;
    SSource* input = nullptr;
    SndResource* resource = nullptr;

protected:
    // The frame count as seconds of the output rate, or -2.0 once ended.
    SndReal PositionOf(std::uint64_t frames) const;
};

// Types 1 to 4; another type is reported. 0 and the decoder in *out, or -1.
int Create_TDecoder(SSource** out, const SndFormat& outputFormat, int type, SndResource* resource);
// The renderer's stream buffer duration (0.4 s without a renderer).
SndReal SND_StreamBufferDuration();
