// What decoder tests read from: a byte source over a buffer that hands out at most a given number of bytes
// per read and, when asked, answers "not ready" (6) with nothing on every other read, like a slow stream.
// The last byte comes with status 4; reads after it answer 4 with nothing.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"

#include <gtest/gtest.h>

#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

class ByteFeed : public SByteSource
{
public:
    explicit ByteFeed(std::vector<std::uint8_t> bytes, std::uint32_t most = UINT32_MAX, bool stalls = false)
        : bytes_(std::move(bytes)), most_(most), stalls_(stalls)
    {
    }

    bool IsFormatCompatible(const SndFormat&) override { return false; }
    void SetPosByte(std::uint32_t offset) override { next_ = std::min<std::size_t>(offset, bytes_.size()); }
    std::int32_t GetPosByte() override { return static_cast<std::int32_t>(next_); }
    int OpenStream(const SndDataBlock&) override { return 1; }
    int Attach(const SndDataBlock&, SndResource*) override { return 1; }

    int ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource*) override
    {
        produced = 0;
        ++reads;
        if (stalls_ && (stall_ = !stall_))
        {
            return SND_kReadNotReady;
        }
        const std::size_t n = std::min<std::size_t>({request.count, bytes_.size() - next_, most_});
        if (n > 0)
        {
            std::memcpy(request.buffer, bytes_.data() + next_, n);
        }
        next_ += n;
        produced = static_cast<std::uint32_t>(n);
        asked += request.count;
        return next_ == bytes_.size() ? SND_kReadEndNow : SND_kReadMore;
    }

    int reads = 0;
    std::uint64_t asked = 0;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t next_ = 0;
    std::size_t most_;
    bool stalls_;
    bool stall_ = false;
};

// Reads the decoder to its end in requests of random sizes (1 to `largest` frames) and answers every
// frame produced, up to the read that reports the end; each read is checked never to write past its request.
inline std::vector<std::int16_t> DecodeAll(SSource& decoder, std::uint32_t channels, std::uint32_t largest,
                                           std::uint32_t seed, int* lastStatus = nullptr)
{
    std::mt19937 random(seed);
    std::vector<std::int16_t> all;
    int status = SND_kReadMore;
    for (int guard = 0; guard < 1000000 && !decoder.IsFinished(); ++guard)
    {
        const std::uint32_t frames = 1 + random() % largest;
        std::vector<std::int16_t> out((std::size_t{frames} + 1) * channels, 0x7A7A);
        SndReadRequest request{frames, out.data()};
        std::uint32_t produced = 0;
        status = decoder.ReadFrames(request, produced, nullptr);
        if (produced > frames || out[std::size_t{frames} * channels] != 0x7A7A)
        {
            ADD_FAILURE() << "wrote past the request";
            break;
        }
        all.insert(all.end(), out.begin(), out.begin() + std::size_t{produced} * channels);
        if (status == SND_kReadError || status == SND_kReadEnded || status == SND_kReadEndNow)
        {
            break;
        }
    }
    if (lastStatus)
    {
        *lastStatus = status;
    }
    return all;
}

// 16-bit little-endian bytes as samples.
inline std::vector<std::int16_t> SamplesOf(const std::vector<std::uint8_t>& pcm)
{
    std::vector<std::int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

// A decoder of the type made by the factory, over a feed of the bytes.
template <class Decoder> struct DecoderOverFeed
{
    DecoderOverFeed(std::vector<std::uint8_t> bytes, int type, std::uint32_t channels, std::uint32_t rate,
                    std::uint32_t most = UINT32_MAX, bool stalls = false)
        : feed(std::move(bytes), most, stalls)
    {
        SSource* node = nullptr;
        EXPECT_EQ(Create_TDecoder(&node, {1, 16, channels, rate}, type, nullptr), 0);
        decoder.reset(static_cast<Decoder*>(node));
        EXPECT_EQ(decoder->AddInput(&feed), 0);
    }
    // Reads once into `out` (sized to what came); the status.
    int Read(std::uint32_t frames, std::vector<std::int16_t>& out, std::uint32_t& produced)
    {
        SndFormat format;
        decoder->GetFormat(format);
        out.assign(std::size_t{frames} * format.channels, 0);
        SndReadRequest request{frames, out.data()};
        produced = 0;
        const int status = decoder->ReadFrames(request, produced, nullptr);
        out.resize(std::size_t{produced} * format.channels);
        return status;
    }

    ByteFeed feed;
    std::unique_ptr<Decoder> decoder;
};
