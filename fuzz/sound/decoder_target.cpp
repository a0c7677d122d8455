/*
 * Runs one decoder of the sound library over a byte buffer and checks that it keeps to its
 * requests and comes to an end. The lead of the input sets the channels and the random generator,
 * the rest goes through a byte source into the decoder, and DecodeToEnd pulls frames until an end
 * status. A broken rule aborts the process, while a read error from bad data counts as a normal
 * end. The seed function encodes a tone for each decoder type behind a matching lead.
 */
#include "fuzz/sound/decoder_target.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "tools/sound/soundadpcm.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundima.h"
#include "tools/sound/soundvorbis.h"

#include <cstdlib>
#include <cstring>
#include <random>

namespace
{
constexpr std::size_t kLead = 4;
constexpr std::uint32_t kLargestRequest = 2000;
// No stream of a fuzzing input needs more reads than this; more means the decoder does not end.
constexpr int kMostReads = 200000;

// Gives interleaved samples, frames times channels of them, by copying the tone's bytes unchanged.
std::vector<std::int16_t> Tone(std::uint32_t channels, std::uint32_t frames)
{
    const std::vector<std::uint8_t> bytes = tvm_tools::SoundTone({22050, channels, 16}, 440.0, 0.6, frames);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), bytes.size());
    return samples;
}
} // namespace

namespace
{
// Reads in random request sizes until the decoder ends and answers the frames it gave; aborts on a write
// past a request or a decoder that does not end.
std::uint64_t DecodeToEnd(SSource& decoder, std::uint32_t channels, std::mt19937& random)
{
    // Holds one frame more than the largest request, so the guard sample fits: a stereo request of
    // 2000 frames puts it at index 4000 of 4002.
    std::vector<std::int16_t> out((kLargestRequest + 1) * channels);
    std::uint64_t decoded = 0;
    for (int reads = 0;; ++reads)
    {
        if (reads == kMostReads)
        {
            std::abort();
        }
        const std::uint32_t frames = 1 + random() % kLargestRequest;
        // The guard stands right behind the requested frames. It is set again for each read,
        // because the position moves with the request and an earlier, longer read may have filled
        // it.
        out[std::size_t{frames} * channels] = 0x7A7A;
        SndReadRequest request{frames, out.data()};
        std::uint32_t produced = 0;
        const int status = decoder.ReadFrames(request, produced, nullptr);
        if (produced > frames || out[std::size_t{frames} * channels] != 0x7A7A)
        {
            std::abort();
        }
        // Added before the status is looked at, so frames that come together with an end status
        // are counted.
        decoded += produced;
        if (status == SND_kReadError || status == SND_kReadEnded || status == SND_kReadEndNow)
        {
            return decoded;
        }
    }
}
} // namespace

// The data is decoded twice: the second time by the same decoder reset and given a new source, as a looping
// sample's next part is.
int FUZZ_SoundDecoder(int decoderType, const std::uint8_t* data, std::size_t size)
{
    FUZZ_SoundDecodedFrames(decoderType, data, size);
    return 0;
}

std::vector<std::uint64_t> FUZZ_SoundDecodedFrames(int decoderType, const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint64_t> passes;
    if (size < kLead)
    {
        return passes;
    }
    const std::uint32_t channels = (data[0] & 1) + 1;
    const SndFormat format{1, 16, channels, 22050};
    // The same input gives the same request sizes, which makes a finding repeatable. Both passes
    // draw from this one generator, so the second goes on with other sizes.
    std::mt19937 random(data[1] | data[2] << 8 | data[3] << 16);
    // The source's block points into this copy, so it must outlive both passes. An input of
    // exactly four bytes leaves it empty, which is still run as a stream.
    std::vector<std::uint8_t> bytes(data + kLead, data + size);
    SndDataBlock block{};
    block.data = bytes.data();
    block.sizeBytes = static_cast<std::uint32_t>(bytes.size());
    block.bufferSize = 4096;
    SSource* decoder = nullptr;
    if (Create_TDecoder(&decoder, format, decoderType, nullptr) != 0)
    {
        // The format is one of two fixed ones, whatever the data, so a failure to set up is not
        // the input's doing and must not pass as a refused stream.
        std::abort();
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        SSource* source = nullptr;
        // The new decoder got its format when it was created; only after the Reset at the end of
        // the first pass is it set again.
        if (pass > 0 && !decoder->SetFormat(format))
        {
            std::abort();
        }
        const int input = SND_CreateByteSource(&source, block, nullptr) == 0 ? decoder->AddInput(source) : -1;
        if (input < 0)
        {
            std::abort();
        }
        passes.push_back(DecodeToEnd(*decoder, channels, random));
        // The input is taken out before its source is destroyed, so the decoder holds no pointer
        // to a dead source when the next pass begins.
        decoder->RemoveInput(input);
        decoder->Reset();
        SND_DestroyNode(&source);
    }
    SND_DestroyNode(&decoder);
    return passes;
}

std::vector<std::vector<std::uint8_t>> FUZZ_SoundDecoderSeeds(int decoderType)
{
    std::vector<std::vector<std::uint8_t>> seeds;
    for (std::uint32_t channels : {1u, 2u})
    {
        // At 3001 frames a tone needs at least two requests, and it does not fill whole ADPCM
        // blocks of 128: 23 blocks take 2944 and leave 57.
        const std::vector<std::int16_t> tone = Tone(channels, 3001);
        // The first byte undoes the target's (data[0] & 1) + 1, so 0 is mono and 1 stereo; the
        // bytes 7, 1, 0 seed the generator with 263.
        std::vector<std::uint8_t> seed = {static_cast<std::uint8_t>(channels - 1), 7, 1, 0};
        std::vector<std::uint8_t> stream;
        switch (decoderType)
        {
        case SND_kDecoderPcm:
            stream.resize(tone.size() * 2);
            std::memcpy(stream.data(), tone.data(), stream.size());
            break;
        case SND_kDecoderAdpcm:
        {
            tvm_tools::SoundAdpcmSettings settings;
            settings.channels = channels;
            // Mid-side coding needs two channels, so only the stereo seed uses it; the differing
            // bit counts cover two sample widths.
            settings.midSide = channels == 2;
            settings.bits = channels == 2 ? 4 : 6;
            settings.samplesPerBlock = 128;
            stream = tvm_tools::EncodeSoundAdpcm(tone, settings).bytes;
            break;
        }
        case SND_kDecoderImaAdpcm:
            stream = tvm_tools::EncodeSoundIma(tone, channels).bytes;
            break;
        case SND_kDecoderOggVorbis:
            stream = tvm_tools::EncodeSoundVorbis(tone, channels, 22050);
            break;
        // An unlisted decoder type still gets its two seeds, made of the lead alone.
        default:
            break;
        }
        seed.insert(seed.end(), stream.begin(), stream.end());
        seeds.push_back(std::move(seed));
    }
    return seeds;
}
