// The software sound graph at full load: 32 software-mixed looping voices (PCM, IMA-ADPCM and Ogg Vorbis
// samples in memory at 22050 Hz mono and 44100 Hz stereo, pitch ratios from 0.8 to 1.35, each voice's
// chain of decoder, pitch, gain/pan and fade nodes) into the mixer and the output pitch node, pulled in
// the tick's 10-ms blocks into a ring as the renderer pulls them. "realtime" is seconds of sound per CPU
// second; "vs_plain" the graph's speed over a plain loop doing the same decoding-free arithmetic on the
// decoded samples (linear interpolation, two gains, a 32-bit sum and one clamp per output sample). Three
// mixes: a quarter each of IMA-ADPCM and Vorbis voices, all of them 44100 Hz stereo; PCM voices only, so the
// graph's own arithmetic shows without the decoders; and a game's mix, two Vorbis music voices at 44100 Hz
// stereo with IMA-ADPCM effects at 22050 Hz mono and PCM ones at 44100 Hz stereo. A last run gives each
// decoder's own cost: one voice's samples decoded from memory in the tick's blocks, started again at
// their end as a looping voice is.
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundima.h"
#include "tools/sound/soundvorbis.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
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

enum Mix
{
    kQuarterEach = 0,
    kPcmOnly = 1,
    kGame = 2
};

// Even voices are 22050 Hz mono, odd ones 44100 Hz stereo, except the game's music voices.
void Choose(Voice& v, std::uint32_t index, Mix mix)
{
    v.rate = index % 2 == 0 ? 22050 : 44100;
    v.channels = index % 2 == 0 ? 1 : 2;
    v.decoder = SND_kDecoderPcm;
    if (mix == kQuarterEach)
    {
        v.decoder = index % 4 == 3 ? SND_kDecoderOggVorbis : index % 4 == 1 ? SND_kDecoderImaAdpcm : SND_kDecoderPcm;
    }
    else if (mix == kGame && index < 2)
    {
        v.decoder = SND_kDecoderOggVorbis;
        v.rate = 44100;
        v.channels = 2;
    }
    else if (mix == kGame && index % 2 == 0)
    {
        v.decoder = SND_kDecoderImaAdpcm;
    }
}

void Encode(Voice& v, double frequency)
{
    const std::vector<std::uint8_t> pcm = tvm_tools::SoundTone({v.rate, v.channels, 16}, frequency, 0.05, v.rate);
    v.decoded = Samples(pcm);
    if (v.decoder == SND_kDecoderPcm)
    {
        v.bytes = pcm;
    }
    else if (v.decoder == SND_kDecoderImaAdpcm)
    {
        const tvm_tools::SoundImaEncoded ima = tvm_tools::EncodeSoundIma(v.decoded, v.channels);
        v.bytes = ima.bytes;
        v.decoded = ima.decoded;
    }
    else
    {
        v.bytes = tvm_tools::EncodeSoundVorbis(v.decoded, v.channels, v.rate);
    }
}

void MakeVoice(Voice& v, std::uint32_t index, Mix mix)
{
    Choose(v, index, mix);
    v.pitch = 0.8 + 0.55 * index / kVoices;
    Encode(v, 200.0 + 37.0 * index);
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
void PlainBlock(const std::vector<Voice>& voices, std::vector<std::uint32_t>& positions, std::vector<std::int32_t>& sum,
                std::int16_t* out)
{
    std::fill(sum.begin(), sum.end(), 0);
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        const Voice& v = voices[i];
        const auto step = static_cast<std::uint32_t>(v.pitch * v.rate / kRate * 4096.0);
        const std::size_t frames = v.decoded.size() / v.channels;
        // Positions wrap at the last frame by a subtraction (a step is always shorter than the sample).
        const std::uint64_t wrap = std::uint64_t{frames - 1} << 12;
        std::uint64_t p = positions[i];
        const std::int32_t left = 0x2000;
        const std::int32_t right = 0x1800;
        for (std::uint32_t k = 0; k < kBlock; ++k, p += step)
        {
            p = p >= wrap ? p - wrap : p;
            const std::size_t f = p >> 12;
            const std::int32_t t = static_cast<std::int32_t>(p & 0xFFF);
            const std::int16_t* s = v.decoded.data() + f * v.channels;
            const std::int32_t l = s[0] + (((s[v.channels] - s[0]) * t) >> 12);
            const std::int32_t r = v.channels == 2 ? s[1] + (((s[3] - s[1]) * t) >> 12) : l;
            sum[2 * k] += (l * left) >> 14;
            sum[2 * k + 1] += (r * right) >> 14;
        }
        positions[i] = static_cast<std::uint32_t>(p % wrap);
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
        MakeVoice(voices[i], i, static_cast<Mix>(state.range(0)));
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
    // CPU time, so a loaded machine does not count its other work against either side.
    std::clock_t graphTime = 0;
    std::clock_t plainTime = 0;
    std::uint32_t slot = 0;
    for (auto _ : state)
    {
        const std::clock_t t0 = std::clock();
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            SndReadRequest request{kBlock, ring.data() + std::size_t{slot} * kBlock * 2};
            std::uint32_t produced = 0;
            outputNode->ReadFrames(request, produced, nullptr);
            slot = (slot + 1) % kRingBlocks;
            benchmark::DoNotOptimize(ring.data());
        }
        const std::clock_t t1 = std::clock();
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            PlainBlock(voices, positions, sum, ring.data() + std::size_t{slot} * kBlock * 2);
            slot = (slot + 1) % kRingBlocks;
            benchmark::DoNotOptimize(ring.data());
        }
        const std::clock_t t2 = std::clock();
        graphTime += t1 - t0;
        plainTime += t2 - t1;
    }
    state.counters["realtime"] =
        static_cast<double>(state.iterations()) * CLOCKS_PER_SEC / static_cast<double>(graphTime);
    state.counters["vs_plain"] = static_cast<double>(plainTime) / static_cast<double>(graphTime);
    SND_DestroyNode(&outputNode);
    SND_DestroyNode(&mixer);
    for (Voice& v : voices)
    {
        SND_DestroyToolVia(&v.tool);
    }
}
BENCHMARK(BM_ThirtyTwoVoiceGraph)
    ->Arg(kQuarterEach)
    ->Arg(kPcmOnly)
    ->Arg(kGame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// One voice of 44100 Hz stereo of the given decoder type: its source and decoder alone; at the end of the
// sample the decoder leaves its source, is reset and given a new one, as the looping tool's next part does.
void BM_DecoderAlone(benchmark::State& state)
{
    Voice v;
    v.decoder = static_cast<std::uint32_t>(state.range(0));
    v.rate = kRate;
    v.channels = 2;
    Encode(v, 440.0);
    SndDataBlock block{};
    block.data = v.bytes.data();
    block.sizeBytes = static_cast<std::uint32_t>(v.bytes.size());
    block.sizeFrames = static_cast<std::uint32_t>(v.decoded.size() / 2);
    block.bufferSize = block.sizeBytes;
    SndResource resource{};
    resource.sample.frequency = kRate;
    resource.sample.channels = 2;
    std::vector<std::int16_t> out(std::size_t{kBlock} * 2);
    const SndFormat format{1, 16, 2, kRate};
    SSource* decoder = nullptr;
    Create_TDecoder(&decoder, format, static_cast<int>(v.decoder), &resource);
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        SSource* source = nullptr;
        SND_CreateByteSource(&source, block, &resource);
        const int input = decoder->AddInput(source);
        if (input < 0)
        {
            state.SkipWithError("the decoder took no source");
            break;
        }
        int status = SND_kReadMore;
        while (status == SND_kReadMore || status == SND_kReadNearEnd)
        {
            SndReadRequest request{kBlock, out.data()};
            std::uint32_t produced = 0;
            status = decoder->ReadFrames(request, produced, nullptr);
            frames += produced;
            benchmark::DoNotOptimize(out.data());
        }
        decoder->RemoveInput(input);
        decoder->Reset();
        decoder->SetFormat(format);
        SND_DestroyNode(&source);
    }
    SND_DestroyNode(&decoder);
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecoderAlone)
    ->Arg(SND_kDecoderPcm)
    ->Arg(SND_kDecoderImaAdpcm)
    ->Arg(SND_kDecoderOggVorbis)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
} // namespace
