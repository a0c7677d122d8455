// The Ogg Vorbis decoder against libvorbisfile's own decode loop over the same bytes, in one run: 60 s of
// 44100 Hz stereo from the Vorbis writer, decoded through a memory byte source and the decoder in the
// renderer's 256-frame blocks, and by ov_read to 16-bit. "vs_vorbisfile" is the decoder's speed over the
// reference's; "realtime" seconds of sound per second of CPU.
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/toggvorbis.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundvorbis.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kSeconds = 60;
constexpr std::uint32_t kBlockFrames = 256;

const std::vector<std::uint8_t>& Stream()
{
    static const std::vector<std::uint8_t> bytes = [] {
        const std::vector<std::uint8_t> tone = tvm_tools::SoundSweep({kRate, 2, 16}, 100.0, 8000.0, 0.4, kRate * kSeconds);
        const std::vector<std::uint8_t> noise = tvm_tools::SoundNoise({kRate, 2, 16}, 0.1, kRate * kSeconds, 3);
        std::vector<std::int16_t> samples(tone.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            std::int16_t a;
            std::int16_t b;
            std::memcpy(&a, tone.data() + 2 * i, 2);
            std::memcpy(&b, noise.data() + 2 * i, 2);
            samples[i] = static_cast<std::int16_t>(a + b);
        }
        return tvm_tools::EncodeSoundVorbis(samples, 2, kRate);
    }();
    return bytes;
}

double DecodeOnce()
{
    const std::vector<std::uint8_t>& bytes = Stream();
    SndDataBlock block{};
    block.data = const_cast<std::uint8_t*>(bytes.data());
    block.sizeBytes = static_cast<std::uint32_t>(bytes.size());
    const auto start = std::chrono::steady_clock::now();
    SSource* source = nullptr;
    SSource* decoder = nullptr;
    SND_CreateByteSource(&source, block, nullptr);
    Create_TDecoder(&decoder, {1, 16, 2, kRate}, SND_kDecoderOggVorbis, nullptr);
    decoder->AddInput(source);
    std::int16_t out[kBlockFrames * 2];
    int status = SND_kReadMore;
    while (status == SND_kReadMore || status == SND_kReadNearEnd)
    {
        SndReadRequest request{kBlockFrames, out};
        std::uint32_t produced = 0;
        status = decoder->ReadFrames(request, produced, nullptr);
        benchmark::DoNotOptimize(out);
    }
    SND_DestroyNode(&decoder);
    SND_DestroyNode(&source);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Memory
{
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
};

double ReferenceOnce()
{
    Memory memory{&Stream(), 0};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* to, size_t size, size_t count, void* source) -> size_t {
        auto* m = static_cast<Memory*>(source);
        const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(to, m->bytes->data() + m->at, n);
        m->at += n;
        return n / size;
    };
    const auto start = std::chrono::steady_clock::now();
    OggVorbis_File file;
    ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
    char out[kBlockFrames * 4];
    int section = 0;
    while (ov_read(&file, out, sizeof out, 0, 2, 1, &section) > 0)
    {
        benchmark::DoNotOptimize(out);
    }
    ov_clear(&file);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_VorbisDecoderAgainstVorbisfile(benchmark::State& state)
{
    Stream();
    double ours = 0;
    double reference = 0;
    for (auto _ : state)
    {
        ours += DecodeOnce();
        reference += ReferenceOnce();
    }
    state.counters["realtime"] = static_cast<double>(state.iterations()) * kSeconds / ours;
    state.counters["vs_vorbisfile"] = reference / ours;
}
BENCHMARK(BM_VorbisDecoderAgainstVorbisfile)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
