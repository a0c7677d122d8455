// The software sound graph at full load: 32 software-mixed looping voices (PCM, IMA-ADPCM and Ogg Vorbis
// samples in memory at 22050 Hz mono and 44100 Hz stereo, pitch ratios from 0.8 to 1.35, each voice's
// chain of decoder, pitch, gain/pan and fade nodes) into the mixer and the output pitch node, pulled in
// the tick's 10-ms blocks into a ring as the renderer pulls them. "realtime" is seconds of sound per CPU
// second; "vs_plain" the graph's speed over a plain loop doing the same decoding-free arithmetic on the
// decoded samples (linear interpolation, two gains, a 32-bit sum and one clamp per output sample). A
// second run has PCM voices only, so the graph's own arithmetic shows without the decoders.
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundima.h"
#include "tools/sound/soundvorbis.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kBlock = 441;
constexpr std::uint32_t kVoices = 32;
constexpr std::uint32_t kRingBlocks = 8;

struct Voice
{
    std::uint32_t decoder;
    std::uint32_t rate;
    std::uint32_t channels;
    double pitch;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> decoded; // for the plain loop
    SndResource resource{};
    CTool* tool = nullptr;
};

std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

void MakeVoice(Voice& v, std::uint32_t index, bool pcmOnly)
{
    v.rate = index % 2 == 0 ? 22050 : 44100;
    v.channels = index % 2 == 0 ? 1 : 2;
    v.decoder = pcmOnly ? 1 : index % 4 == 3 ? 4 : index % 4 == 1 ? 3 : 1;
    v.pitch = 0.8 + 0.55 * index / kVoices;
    const std::uint32_t frames = v.rate;
    const std::vector<std::uint8_t> pcm =
        tvm_tools::SoundTone({v.rate, v.channels, 16}, 200.0 + 37.0 * index, 0.05, frames);
    v.decoded = Samples(pcm);
    if (v.decoder == 1)
    {
        v.bytes = pcm;
    }
    else if (v.decoder == 3)
    {
        const tvm_tools::SoundImaEncoded ima = tvm_tools::EncodeSoundIma(v.decoded, v.channels);
        v.bytes = ima.bytes;
        v.decoded = ima.decoded;
    }
    else
    {
        v.bytes = tvm_tools::EncodeSoundVorbis(v.decoded, v.channels, v.rate);
    }
    SndSample& s = v.resource.sample;
    v.resource.id = 0x00010000 + index;
    v.resource.type = 1;
    v.resource.loaded = 1;
    s.looping = 1;
    s.software = 1;
    s.frequency = v.rate;
    s.bits = 16;
    s.channels = v.channels;
    s.decoder = v.decoder;
    s.block.data = v.bytes.data();
    s.block.sizeBytes = static_cast<std::uint32_t>(v.bytes.size());
    s.block.sizeFrames = static_cast<std::uint32_t>(v.decoded.size() / v.channels);
    s.block.bufferSize = s.block.sizeBytes;
}

// The plain loop over one block: every voice interpolated in 4.12 from its decoded samples, scaled by two
// 14-bit gains and summed, then clamped.
void PlainBlock(const std::vector<Voice>& voices, std::vector<std::uint32_t>& positions,
                std::vector<std::int32_t>& sum, std::int16_t* out)
{
    std::fill(sum.begin(), sum.end(), 0);
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        const Voice& v = voices[i];
        const auto step = static_cast<std::uint32_t>(v.pitch * v.rate / kRate * 4096.0);
        const std::size_t frames = v.decoded.size() / v.channels;
        std::uint64_t p = positions[i];
        const std::int32_t left = 0x2000;
        const std::int32_t right = 0x1800;
        for (std::uint32_t k = 0; k < kBlock; ++k, p += step)
        {
            const std::size_t f = (p >> 12) % (frames - 1);
            const std::int32_t t = static_cast<std::int32_t>(p & 0xFFF);
            const std::int16_t* s = v.decoded.data() + f * v.channels;
            const std::int32_t l = s[0] + (((s[v.channels] - s[0]) * t) >> 12);
            const std::int32_t r = v.channels == 2 ? s[1] + (((s[3] - s[1]) * t) >> 12) : l;
            sum[2 * k] += (l * left) >> 14;
            sum[2 * k + 1] += (r * right) >> 14;
        }
        positions[i] = static_cast<std::uint32_t>(p % (std::uint64_t{frames - 1} << 12));
    }
    for (std::size_t s = 0; s < sum.size(); ++s)
    {
        out[s] = static_cast<std::int16_t>(std::clamp(sum[s], -32768, 32767));
    }
}

void BM_ThirtyTwoVoiceGraph(benchmark::State& state)
{
    SND_InitToolLayer();
    const SndFormat output{1, 16, 2, kRate};
    std::vector<Voice> voices(kVoices);
    SSource* mixer = nullptr;
    SSource* outputNode = nullptr;
    SND_CreateMixer(&mixer, output);
    SND_CreatePitchNode(&outputNode, output);
    outputNode->AddInput(mixer);
    for (std::uint32_t i = 0; i < kVoices; ++i)
    {
        MakeVoice(voices[i], i, state.range(0) == 1);
        SndPar par{};
        par.pitch = static_cast<SndReal>(voices[i].pitch * 65536.0);
        par.volume = static_cast<SndReal>(-6 * 65536);
        par.pan = static_cast<std::uint8_t>(16 + i * 3);
        par.flags = SND_C_PAR_2D;
        if (SND_CreateLoopingSampleTool(&voices[i].tool, output, &voices[i].resource, par) != 0 ||
            mixer->AddInput(voices[i].tool->GetOutput()) < 0)
        {
            state.SkipWithError("a voice could not be made");
            return;
        }
    }
    std::vector<std::int16_t> ring(std::size_t{kBlock} * 2 * kRingBlocks);
    std::vector<std::uint32_t> positions(kVoices, 0);
    std::vector<std::int32_t> sum(std::size_t{kBlock} * 2);
    double graphSeconds = 0;
    double plainSeconds = 0;
    std::uint32_t slot = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            SndReadRequest request{kBlock, ring.data() + std::size_t{slot} * kBlock * 2};
            std::uint32_t produced = 0;
            outputNode->ReadFrames(request, produced, nullptr);
            slot = (slot + 1) % kRingBlocks;
            benchmark::DoNotOptimize(ring.data());
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            PlainBlock(voices, positions, sum, ring.data() + std::size_t{slot} * kBlock * 2);
            slot = (slot + 1) % kRingBlocks;
            benchmark::DoNotOptimize(ring.data());
        }
        const auto t2 = std::chrono::steady_clock::now();
        graphSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["realtime"] = static_cast<double>(state.iterations()) / graphSeconds;
    state.counters["vs_plain"] = plainSeconds / graphSeconds;
    SND_DestroyNode(&outputNode);
    SND_DestroyNode(&mixer);
    for (Voice& v : voices)
    {
        SND_DestroyToolVia(&v.tool);
    }
}
// 0: PCM, IMA-ADPCM and Vorbis voices; 1: PCM voices only (the graph's own arithmetic).
BENCHMARK(BM_ThirtyTwoVoiceGraph)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace
