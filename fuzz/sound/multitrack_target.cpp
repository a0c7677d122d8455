/*
 * Splits one byte stream into several tracks through a shared multitrack reader and checks each
 * track's reads. Every track has its own PCM decoder with the reader as its input, and a track key
 * tells the reader which track that decoder wants. The decoders take turns with requests of random
 * size, so the tracks advance unevenly and the reader has to serve them at different positions. A
 * write past a request or a track without an end aborts.
 */
#include "fuzz/sound/multitrack_target.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/tmultitrack.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundmultitrack.h"

#include <cstdlib>
#include <random>

namespace
{
constexpr std::size_t kLead = 4;
constexpr std::uint32_t kLargestRequest = 1000;
// No input needs more rounds than this; more means a track does not end.
constexpr int kMostRounds = 100000;
} // namespace

int FUZZ_SoundMultiTrack(const std::uint8_t* data, std::size_t size)
{
    FUZZ_SoundMultiTrackFrames(data, size);
    return 0;
}

std::vector<std::uint64_t> FUZZ_SoundMultiTrackFrames(const std::uint8_t* data, std::size_t size)
{
    if (size < kLead)
    {
        return {};
    }
    // Gives 2 to 8 tracks for any byte: 0 gives 2, 6 gives 8, and 7 is 2 again.
    const std::uint32_t tracks = 2 + data[0] % 7;
    std::mt19937 random(data[1] | data[2] << 8 | data[3] << 16);
    std::vector<std::uint8_t> bytes(data + kLead, data + size);
    SndDataBlock block{};
    block.data = bytes.data();
    block.sizeBytes = static_cast<std::uint32_t>(bytes.size());
    block.bufferSize = 4096;
    SSource* source = nullptr;
    TMultiTrack* reader = nullptr;
    if (SND_CreateByteSource(&source, block, nullptr) != 0 || SND_CreateMultiTrack(&reader, tracks) != 0 ||
        reader->AddInput(source) != 0)
    {
        std::abort();
    }
    std::vector<SSource*> decoders(tracks, nullptr);
    for (std::uint32_t t = 0; t < tracks; ++t)
    {
        // The decoder is itself the key, so it must exist and be joined to the reader before its
        // track number is set.
        if (Create_TDecoder(&decoders[t], {1, 16, 1, 22050}, SND_kDecoderPcm, nullptr) != 0 ||
            decoders[t]->AddInput(reader) != 0 || !reader->SetTrackKey(decoders[t], t))
        {
            std::abort();
        }
    }
    // Must cover the largest read below: 1000 frames of mono 16-bit samples are 2000 bytes.
    reader->largestTrackRequest = kLargestRequest * 2;
    // The tracks share this buffer, as only the counts and the guard are checked, not the samples.
    // The extra sample keeps the guard inside it for a request of 1000 frames.
    std::vector<std::int16_t> out(kLargestRequest + 1);
    std::vector<bool> ended(tracks, false);
    std::vector<std::uint64_t> decoded(tracks, 0);
    for (int round = 0;; ++round)
    {
        if (round == kMostRounds)
        {
            std::abort();
        }
        // Stays true only in a round that finds every track ended before it, so the loop leaves
        // one round after the last track's end.
        bool all = true;
        for (std::uint32_t t = 0; t < tracks; ++t)
        {
            if (ended[t])
            {
                continue;
            }
            all = false;
            const std::uint32_t frames = 1 + random() % kLargestRequest;
            out[frames] = 0x7A7A;
            SndReadRequest request{frames, out.data()};
            std::uint32_t produced = 0;
            const int status = decoders[t]->ReadFrames(request, produced, nullptr);
            if (produced > frames || out[frames] != 0x7A7A)
            {
                std::abort();
            }
            decoded[t] += produced;
            // A read error ends just this track; the others go on reading from the same reader.
            ended[t] = status == SND_kReadError || status == SND_kReadEnded || status == SND_kReadEndNow;
        }
        if (all)
        {
            break;
        }
    }
    // Taken down from the consumers to the source: decoders, then the reader they read from, then
    // the byte source under it.
    for (SSource*& decoder : decoders)
    {
        SND_DestroyNode(&decoder);
    }
    // SND_DestroyNode takes the address of an SSource pointer, which the address of a TMultiTrack
    // pointer is not.
    SSource* node = reader;
    SND_DestroyNode(&node);
    SND_DestroyNode(&source);
    return decoded;
}

std::vector<std::vector<std::uint8_t>> FUZZ_SoundMultiTrackSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    // The smallest and the largest track count the lead can choose, and an odd one between.
    for (std::uint32_t tracks : {2u, 3u, 8u})
    {
        std::vector<std::vector<std::uint8_t>> data;
        tvm_tools::SoundMultiTrackSettings settings;
        for (std::uint32_t t = 0; t < tracks; ++t)
        {
            // Tracks differ in length, chunk size and preload, so they end at different times:
            // track 0 has 2000 frames, 512-byte chunks and 1024 bytes of preload, track 1 has 2300
            // frames, 640-byte chunks and none.
            data.push_back(tvm_tools::SoundTone({22050, 1, 16}, 220.0 * (t + 1), 0.3, 2000 + 300 * t));
            settings.bytesPerChunk.push_back(512 + 128 * t);
            settings.preloadBytes.push_back(t % 2 ? 0 : 1024);
        }
        // The first byte undoes the target's 2 + data[0] % 7, so 8 tracks are written as 6.
        std::vector<std::uint8_t> seed = {static_cast<std::uint8_t>(tracks - 2), 3, 1, 0};
        const std::vector<std::uint8_t> file = tvm_tools::EncodeSoundMultiTrack(data, settings).bytes;
        seed.insert(seed.end(), file.begin(), file.end());
        seeds.push_back(std::move(seed));
    }
    return seeds;
}
