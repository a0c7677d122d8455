// The software sound graph's two hot nodes against plain loops of the same arithmetic, timed in the same
// run: the pitch node converting one second of 44100 Hz stereo read from a memory node in 10-ms blocks
// (general kernel at steps 0.73 and 1.37, half/quarter kernel at 0.5 and 0.25) against a plain 4.12 linear
// interpolation with saturation; the mixer over 2 and 16 stereo memory inputs against plain saturating
// 16-bit adds (for 16, a 32-bit sum then one clamp). "vs_plain" is the node's speed over the plain loop's.
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kRate = 44100;
// One second is 44100 / 441 = 100 whole blocks. The timed loops count kRate / kBlock blocks, so a
// block size that does not divide the rate would make an iteration shorter than the second Report
// assumes.
constexpr std::uint32_t kBlock = 441; // 10 ms
constexpr std::uint32_t kChannels = 2;

// A linear congruential generator modulo 2^32, so the same seed gives the same samples in each
// run. The shift keeps the upper 15 bits, so values run from 0 to 32767 and fit a 16-bit sample
// without wrapping.
std::vector<std::int16_t> Noise(std::size_t samples, std::uint32_t seed)
{
    std::vector<std::int16_t> values(samples);
    for (auto& value : values)
    {
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<std::int16_t>(seed >> 17);
    }
    return values;
}

// Serves its samples over and over.
class MemoryNode : public SSource
{
public:
    // The samples must not be empty: ReadFrames takes its position modulo their count. The node
    // keeps its own copy, separate from the vector the plain loop reads.
    explicit MemoryNode(std::vector<std::int16_t> samples) : samples_(std::move(samples))
    {
        SetFormat({1, 16, kChannels, kRate});
    }
    // A leaf of the graph: it refuses inputs, with -1 as the failure value.
    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    bool IsFormatCompatible(const SndFormat&) override { return true; }
    // Copies in runs that stop at the end of the samples and go on from the start, so a request
    // may be longer than the whole store. It delivers the full count and reports more to come, so
    // the node under test never meets an end of data.
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*) override
    {
        auto* out = static_cast<std::int16_t*>(request.buffer);
        std::size_t left = std::size_t{request.count} * kChannels;
        while (left > 0)
        {
            const std::size_t take = std::min(left, samples_.size() - next_);
            std::memcpy(out, samples_.data() + next_, take * sizeof(std::int16_t));
            out += take;
            left -= take;
            next_ = (next_ + take) % samples_.size();
        }
        produced = request.count;
        return SND_kReadMore;
    }

private:
    std::vector<std::int16_t> samples_;
    // Index in samples, not frames, of the next one to serve. It carries over from call to call
    // and stays below samples_.size().
    std::size_t next_ = 0;
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Each benchmark iteration makes one second of sound, so iterations over node seconds is seconds
// of sound per second of wall time. Both times must cover the same number of iterations.
void Report(benchmark::State& state, double node, double plain)
{
    state.counters["realtime"] = static_cast<double>(state.iterations()) / node;
    state.counters["vs_plain"] = plain / node;
}

// The plain loop: the same input frames, interpolated in 4.12 with saturation.
void PlainInterpolate(const std::int16_t* in, std::uint32_t step, std::uint32_t& fraction, std::int16_t* out,
                      std::uint32_t frames)
{
    // The position is relative to `in`, with 12 fraction bits. With step 5612 and fraction 0, the
    // second output frame has p = 5612: input frame 1 and fraction 1516. The frame after p >> 12
    // is read too, so the input must reach one frame past the last position.
    std::uint32_t p = fraction;
    for (std::uint32_t k = 0; k < frames; ++k, p += step)
    {
        const std::int16_t* s = in + std::size_t{p >> 12} * kChannels;
        const std::int32_t f = static_cast<std::int32_t>(p & 0xFFF);
        for (std::uint32_t c = 0; c < kChannels; ++c)
        {
            // The widest difference of two 16-bit samples, 65535, times 4095 stays below 2^31, so
            // the product fits 32 bits.
            const std::int32_t v = s[c] + (((s[kChannels + c] - s[c]) * f) >> 12);
            out[std::size_t{k} * kChannels + c] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
        }
    }
    // Just the fraction goes back; the whole frames are dropped, and the caller has to advance its
    // input by them.
    fraction = p & 0xFFF;
}

// The range argument is the step in 4.12. Four seconds of input cover the plain loop, which starts
// at frame 0 in each iteration and uses about 60421 frames at the largest step, 5612. The node
// instead reads on from where its last iteration stopped, and MemoryNode wraps for it.
void BM_PitchLinearVsPlainLoop(benchmark::State& state)
{
    const std::uint32_t step = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::int16_t> data = Noise(std::size_t{kRate} * 4 * kChannels, 3);
    MemoryNode input(data);
    SSource* node = nullptr;
    SND_CreatePitchNode(&node, {1, 16, kChannels, kRate});
    // Declared after `input`, so it is destroyed first and its input outlives it.
    std::unique_ptr<TPitchLinear> pitch(static_cast<TPitchLinear*>(node));
    pitch->AddInput(&input);
    // Times 16 turns 12 fraction bits into 16: a step of 2048 becomes 32768, one half in both
    // scales.
    pitch->SetDynamicPitch(static_cast<SndReal>(step) * 16);
    pitch->SetExact(1);
    pitch->SetQuality(0);
    std::vector<std::int16_t> out(std::size_t{kBlock} * kChannels);
    double nodeSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            SndReadRequest request{kBlock, out.data()};
            std::uint32_t produced = 0;
            pitch->ReadFrames(request, produced, nullptr);
            benchmark::DoNotOptimize(out.data());
        }
        const auto t1 = std::chrono::steady_clock::now();
        std::uint32_t fraction = 0;
        std::size_t position = 0;
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            // Saved because PlainInterpolate overwrites the fraction, while the advance needs the
            // old one. For step 5612 from 0, a block covers 441 * 5612 = 2474892, which is 604
            // whole frames with 908 left as the next fraction.
            const std::uint32_t start = fraction;
            PlainInterpolate(data.data() + position * kChannels, step, fraction, out.data(), kBlock);
            // Along the same input frames as the node.
            position += (start + std::size_t{kBlock} * step) >> 12;
            benchmark::DoNotOptimize(out.data());
        }
        const auto t2 = std::chrono::steady_clock::now();
        nodeSeconds += Seconds(t1 - t0);
        plainSeconds += Seconds(t2 - t1);
    }
    Report(state, nodeSeconds, plainSeconds);
}

void BM_MixerVsPlainLoop(benchmark::State& state)
{
    const std::size_t inputs = static_cast<std::size_t>(state.range(0));
    SSource* node = nullptr;
    SND_CreateMixer(&node, {1, 16, kChannels, kRate});
    std::unique_ptr<TMixer> mixer(static_cast<TMixer*>(node));
    std::vector<std::unique_ptr<MemoryNode>> sources;
    std::vector<std::vector<std::int16_t>> plainInputs;
    for (std::size_t i = 0; i < inputs; ++i)
    {
        // Exactly one block per input, so each MemoryNode is back at its start after every read,
        // and the plain loop can use the same samples from index 0 each time. Seeds from 1 up give
        // each input different noise.
        plainInputs.push_back(Noise(std::size_t{kBlock} * kChannels, static_cast<std::uint32_t>(i + 1)));
        sources.push_back(std::make_unique<MemoryNode>(plainInputs.back()));
        mixer->AddInput(sources.back().get());
    }
    const std::size_t samples = std::size_t{kBlock} * kChannels;
    std::vector<std::int16_t> out(samples);
    std::vector<std::int16_t> scratch(samples);
    std::vector<std::int32_t> sum(samples);
    double nodeSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            SndReadRequest request{kBlock, out.data()};
            std::uint32_t produced = 0;
            mixer->ReadFrames(request, produced, nullptr);
            benchmark::DoNotOptimize(out.data());
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (std::uint32_t b = 0; b < kRate / kBlock; ++b)
        {
            // Each input copied out as a node would deliver it, then summed.
            std::memcpy(out.data(), plainInputs[0].data(), samples * sizeof(std::int16_t));
            // With two inputs there is one addition, so clamping it directly equals clamping the
            // full sum. With more, a clamp after each addition could change the result: 30000 +
            // 10000 - 20000 would give 32767 - 20000 = 12767 in place of 20000.
            if (inputs <= 2)
            {
                for (std::size_t i = 1; i < inputs; ++i)
                {
                    std::memcpy(scratch.data(), plainInputs[i].data(), samples * sizeof(std::int16_t));
                    for (std::size_t s = 0; s < samples; ++s)
                    {
                        // The addition is done in int, so it cannot wrap before the clamp.
                        out[s] = static_cast<std::int16_t>(std::clamp(out[s] + scratch[s], -32768, 32767));
                    }
                }
            }
            else
            {
                // Widens the first input to 32 bits and overwrites the last block's sums, so no
                // clearing is needed. Sixteen full-scale samples reach at most 524288 in size, far
                // inside the range.
                std::copy(out.begin(), out.end(), sum.begin());
                for (std::size_t i = 1; i < inputs; ++i)
                {
                    std::memcpy(scratch.data(), plainInputs[i].data(), samples * sizeof(std::int16_t));
                    for (std::size_t s = 0; s < samples; ++s)
                    {
                        sum[s] += scratch[s];
                    }
                }
                for (std::size_t s = 0; s < samples; ++s)
                {
                    out[s] = static_cast<std::int16_t>(std::clamp(sum[s], -32768, 32767));
                }
            }
            benchmark::DoNotOptimize(out.data());
        }
        const auto t2 = std::chrono::steady_clock::now();
        nodeSeconds += Seconds(t1 - t0);
        plainSeconds += Seconds(t2 - t1);
    }
    Report(state, nodeSeconds, plainSeconds);
}
} // namespace

// Steps in 4.12: 0.73, 1.37 (general kernel), 0.5 and 0.25 (half/quarter kernel).
BENCHMARK(BM_PitchLinearVsPlainLoop)->Arg(2990)->Arg(5612)->Arg(2048)->Arg(1024)->Unit(benchmark::kMicrosecond);
// The argument is the number of inputs: 2 takes the plain loop's pairwise branch, 16 its 32-bit
// sum.
BENCHMARK(BM_MixerVsPlainLoop)->Arg(2)->Arg(16)->Unit(benchmark::kMicrosecond);
