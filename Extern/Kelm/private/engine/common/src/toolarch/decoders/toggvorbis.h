// Ogg Vorbis through libogg and libvorbis: bytes from the source go to the Ogg sync layer 512 at a time,
// the three Vorbis headers are read first, then pages and packets are decoded and the float samples made
// 16-bit. A stream whose channel count differs from the output's is refused. The decoding set-up (codebooks
// and work buffers) outlives a Reset: a stream with the same identification and set-up headers, as when a
// looping sample or a theme's part starts again, goes on with it instead of building it again.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <vector>

// Converts frames of float channels into interleaved 16-bit frames: with the packed flag, groups of four
// frames are clamped to -1.0..1.0 before the scaling by 32767 and the cut toward zero; other frames are
// scaled, cut and saturated. One or two channels, as the decoder plays.
void SND_ConvertVorbisFrames(float** channels, int channelCount, std::uint32_t frames, std::int16_t* out,
                             bool packed);

class TOggVorbis : public TDecoder
{
public:
    TOggVorbis();
    ~TOggVorbis() override;

    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    // Starts the source again at its first byte; the decoder's state goes on.
    void SetPosition(SndReal seconds) override;
    SndReal GetPosition() override { return PositionOf(framesOut); }
    void Reset() override;
    std::uint32_t GetInputBlockSize() override { return 9728; }

    bool started = false;
    bool headersInProgress = false;
    bool headersDone = false;
    int nearEnd = 0;
    int inputState = 0;
    std::uint32_t framesOut = 0;
    std::uint32_t bytesIn = 0;
    int packetState = 0;

private:
    enum class Step
    {
        Done,
        NotReady,
        Failed
    };
    Step ReadHeaders();
    // Reads up to 512 bytes into the sync layer; the source's status.
    int Feed(std::uint32_t& got);
    void Report(const char* text) const;
    // Clears the stream's state; the decoding set-up stays.
    void ClearLibraries();
    void ReleaseSetup();
    // Goes on with the kept set-up when the headers just read are the ones it was made from, else makes it.
    void UseSetup();
    // Converts what the DSP state holds into the request; true when the request is full.
    bool TakePcm(std::int16_t* out, std::uint32_t count, std::uint32_t& produced);

    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    ogg_page page_{};
    ogg_packet packet_{};
    // The headers of the stream being read.
    vorbis_info info_{};
    vorbis_comment comment_{};
    std::vector<unsigned char> headerBytes_;
    // The decoding set-up and the identification and set-up header bytes it was made from.
    vorbis_info setup_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    std::vector<unsigned char> setupBytes_;
    bool streamReady_ = false;
    bool dspReady_ = false;
    int headersRead_ = 0;
    bool packed_ = true;
};
