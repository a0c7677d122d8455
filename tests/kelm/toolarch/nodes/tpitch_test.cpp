/*
 * Checks the sample rate conversion of TPitchLinear, first its control values and then the samples
 * it delivers. MakePitch fixes the output format; adding an input derives ratio, step and exact
 * from the two rates, and SetDynamicPitch changes the step afterwards. Ratios are 16.16 fixed
 * point and steps have 12 fraction bits, so a step of 4096 advances one input frame per output
 * frame. SetExact judges the current step, so it has to follow the calls that set one. Read pulls
 * a block through the node and keeps only the frames it delivered.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/toolarch/nodes/fake_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace tpitch_test
{
// Here rate is the output rate; the input brings its own. The caller owns the node.
std::unique_ptr<TPitchLinear> MakePitch(std::uint32_t channels, std::uint32_t rate)
{
    SSource* node = nullptr;
    EXPECT_EQ(SND_CreatePitchNode(&node, {1, 16, channels, rate}), 0);
    return std::unique_ptr<TPitchLinear>(static_cast<TPitchLinear*>(node));
}

// Converts to 16.16 and truncates: 0.3 becomes 19660, from 19660.8.
constexpr SndReal Real(double value)
{
    return static_cast<SndReal>(value * 65536.0);
}

TEST(TPitch, TheInputRateSetsRatioStepAndExactness)
{
    struct Case
    {
        std::uint32_t inputRate;
        SndReal ratio;
        int exact;
    };
    // Input rate over node rate gives the ratio: 12000 / 40000 is 0.3, the one case here whose
    // step is not exact.
    for (const Case& c : {Case{10000, Real(0.25), 1}, Case{20000, Real(0.5), 1}, Case{80000, Real(2.0), 1},
                          Case{12000, Real(0.3), 0}, Case{40000, Real(1.0), 1}})
    {
        SCOPED_TRACE(c.inputRate);
        auto pitch = MakePitch(2, 40000);
        FakeSource input(2, c.inputRate, {});
        EXPECT_EQ(pitch->AddInput(&input), 0);
        // One unit of slack, since 0.3 has no exact 16.16 form and may come out as 19660 or 19661.
        EXPECT_NEAR(pitch->ratio, c.ratio, 1);
        EXPECT_EQ(pitch->exact, c.exact);
        EXPECT_EQ(pitch->step, static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(4096, pitch->ratio)));
        // The node takes a single input: a second AddInput is refused while the first is
        // connected, and only id 0 can be removed.
        EXPECT_EQ(pitch->AddInput(&input), -1);
        EXPECT_FALSE(pitch->RemoveInput(1));
        EXPECT_TRUE(pitch->RemoveInput(0));
        EXPECT_EQ(pitch->inputCount, 0);
    }
    auto pitch = MakePitch(2, 40000);
    FakeSource mono(1, 40000, {});
    EXPECT_EQ(pitch->AddInput(&mono), -1);
}

TEST(TPitch, DynamicPitchIsClampedAndKeepsExactnessAtOne)
{
    auto pitch = MakePitch(1, 44100);
    FakeSource input(1, 44100, {});
    pitch->AddInput(&input);
    SND_ClearErrorReports();
    // 5 and not 1, so the check below can tell a kept value from one worked out afresh.
    pitch->SetExact(5);
    pitch->SetDynamicPitch(Real(1.0));
    EXPECT_EQ(pitch->step, 4096u);
    EXPECT_EQ(pitch->exact, 5);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);

    // 200 is cut to the upper limit of 128 and leaves one error report; the pitch word is then 128
    // x 4096 = 524288.
    pitch->SetDynamicPitch(Real(200.0));
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 29);
    EXPECT_EQ(SND_ErrorReport(0).text, "Dynamic Pitch is too high or too low.");
    EXPECT_EQ(pitch->pitch, 128u * 4096u);
    EXPECT_EQ(pitch->exact, 0);

    pitch->SetDynamicPitch(Real(0.001));
    // The lower limit is 0.008: 0.008 x 4096 + 0.5 is about 33.27, which truncates to 33.
    EXPECT_EQ(pitch->pitch, static_cast<std::uint32_t>(0.008f * 4096.0f + 0.5f));
}

TEST(TPitch, SetExactDecidesFromTheStep)
{
    auto pitch = MakePitch(1, 44100);
    struct Case
    {
        std::uint32_t step;
        bool exact;
    };
    // A quarter, a half and two frames per output frame count as exact; 3000 and 6144, which is
    // 1.5 frames, do not, and the flag then falls to 0 although 1 was asked for.
    for (const Case& c : {Case{1024, true}, Case{2048, true}, Case{8192, true}, Case{3000, false}, Case{6144, false}})
    {
        SCOPED_TRACE(c.step);
        pitch->step = c.step;
        EXPECT_EQ(pitch->SetExact(1), c.exact);
        EXPECT_EQ(pitch->exact, c.exact ? 1 : 0);
    }
    // The step is still 6144 from the last case: turning exactness off succeeds even where turning
    // it on fails.
    EXPECT_TRUE(pitch->SetExact(0));
    EXPECT_EQ(pitch->exact, 0);
}

struct Converted
{
    int status;
    std::uint32_t produced;
    std::vector<std::int16_t> samples;
};

Converted Read(TPitchLinear& pitch, std::uint32_t frames)
{
    Converted out{0, 0, std::vector<std::int16_t>(std::size_t{frames} * pitch.channels, 0x5555)};
    SndReadRequest request{frames, out.samples.data()};
    out.status = pitch.ReadFrames(request, out.produced, nullptr);
    // Cuts off the filler, so comparisons see only delivered frames and a short read shows as a
    // shorter vector.
    out.samples.resize(std::size_t{out.produced} * pitch.channels);
    return out;
}

// The length counts samples, not frames. In stereo a slope of 1 from 0 puts 2n and 2n + 1 into
// frame n, which makes channel mix-ups visible.
std::vector<std::int16_t> Ramp(std::size_t samples, int start, int slope)
{
    std::vector<std::int16_t> values(samples);
    for (std::size_t i = 0; i < samples; ++i)
    {
        values[i] = static_cast<std::int16_t>(start + slope * static_cast<int>(i));
    }
    return values;
}

TEST(TPitchLinear, StepOnePassesReadsThroughUntouched)
{
    auto pitch = MakePitch(2, 44100);
    const std::vector<std::int16_t> data = Ramp(2 * 300, -1000, 7);
    FakeSource input(2, 44100, data);
    pitch->AddInput(&input);
    const Converted out = Read(*pitch, 300);
    EXPECT_EQ(out.status, SND_kReadEndNow);
    EXPECT_EQ(out.samples, data);
}

// When the input answers silence, its own frame count is handed on without conversion to the
// output rate, so a caller asking for 100 frames is told 51.
TEST(TPitchLinear, NothingToMixPassesTheCountOn)
{
    auto pitch = MakePitch(1, 44100);
    FakeSource input(1, 22050, Ramp(1000, 0, 1));
    input.forced = SND_kReadSilence;
    pitch->AddInput(&input);
    const Converted out = Read(*pitch, 100);
    EXPECT_EQ(out.status, SND_kReadSilence);
    EXPECT_EQ(out.produced, 51u); // the frames asked of the input: 100 x 0.5, plus one
}

// Quality 0 interpolates; the quality word of a new node takes the nearest frame in the main loop.
TEST(TPitchLinear, HalfStepsGiveTheSampleAndTheMidpoint)
{
    struct Case
    {
        int quality;
        std::vector<std::int16_t> expected;
    };
    // Positions run 0, 0.5, 1, 1.5 and so on. At 1.5, between 100 and -100, quality 0 gives the
    // midpoint 0, while quality 1 rounds the half up to frame 2 and gives -100. Eight frames
    // divide by four, so quality 1 has no interpolated rest here.
    for (const Case& c :
         {Case{0, {0, 50, 100, 0, -100, 450, 1000, 1000}}, Case{1, {0, 100, 100, -100, -100, 1000, 1000, 1000}}})
    {
        SCOPED_TRACE(c.quality);
        auto pitch = MakePitch(1, 44100);
        FakeSource input(1, 22050, {0, 100, -100, 1000, 1000});
        pitch->AddInput(&input);
        EXPECT_EQ(pitch->quality, 1);
        pitch->SetQuality(c.quality);
        EXPECT_EQ(pitch->step, 2048u);
        const Converted out = Read(*pitch, 8);
        EXPECT_EQ(out.status, SND_kReadEndNow);
        EXPECT_EQ(out.samples, c.expected);
    }
}

TEST(TPitchLinear, WholeStepsTakeEveryNthFrame)
{
    auto pitch = MakePitch(2, 22050);
    FakeSource input(2, 44100, Ramp(2 * 100, 0, 1));
    pitch->AddInput(&input);
    EXPECT_EQ(pitch->step, 8192u);
    const Converted out = Read(*pitch, 3);
    // Two input frames per output frame: frames 0, 2 and 4 are taken, each with both of its
    // channels.
    EXPECT_EQ(out.samples, (std::vector<std::int16_t>{0, 1, 4, 5, 8, 9}));
}

TEST(TPitchLinear, TheGeneralKernelFollowsTheInterpolationAndStaysContinuousAcrossBlocks)
{
    std::mt19937 random(7);
    // Long enough that no read reaches its end: the largest case needs 8000 frames x 3 x 2
    // channels = 48000 samples. That is why the loop below can insist on SND_kReadMore.
    std::vector<std::int16_t> sweep(60000);
    for (std::size_t i = 0; i < sweep.size(); ++i)
    {
        sweep[i] = static_cast<std::int16_t>(20000.0 * std::sin(0.0000005 * static_cast<double>(i * i)));
    }
    for (const std::uint32_t channels : {1u, 2u})
    {
        for (const double factor : {0.25, 0.37, 0.73, 1.37, 2.0, 3.0})
        {
            SCOPED_TRACE(testing::Message() << channels << " channels, step " << factor);
            // Two nodes over the same input: one read in one block, the other in uneven blocks.
            auto whole = MakePitch(channels, 44100);
            auto pieces = MakePitch(channels, 44100);
            FakeSource a(channels, 44100, sweep);
            FakeSource b(channels, 44100, sweep);
            whole->AddInput(&a);
            pieces->AddInput(&b);
            whole->SetDynamicPitch(Real(factor));
            pieces->SetDynamicPitch(Real(factor));
            // SetExact must come after SetDynamicPitch; earlier, it would judge the step of 4096
            // that the equal rates gave.
            for (TPitchLinear* node : {whole.get(), pieces.get()})
            {
                node->SetExact(1);
                node->SetQuality(0);
            }
            const std::uint32_t frames = 8000;
            const Converted one = Read(*whole, frames);
            std::vector<std::int16_t> joined;
            while (joined.size() < one.samples.size())
            {
                const std::uint32_t block = std::uniform_int_distribution<std::uint32_t>(1, 700)(random);
                // Limits the last block so that both nodes end on the same frame and the vectors
                // can be compared whole.
                const std::uint32_t left = static_cast<std::uint32_t>((one.samples.size() - joined.size()) / channels);
                const Converted part = Read(*pieces, std::min(block, left));
                ASSERT_EQ(part.status, SND_kReadMore);
                joined.insert(joined.end(), part.samples.begin(), part.samples.end());
            }
            ASSERT_EQ(one.produced, frames);
            // Equal only if the node carries the fraction of its position from one read to the
            // next; restarting at a whole frame would shift the samples after a block border.
            EXPECT_EQ(joined, one.samples);

            // Against the double-precision interpolation, per channel: within one step of rounding.
            const double step = static_cast<double>(whole->step) / 4096.0;
            for (std::uint32_t k = 0; k < frames; k += 97)
            {
                const double position = k * step;
                const std::size_t i = static_cast<std::size_t>(position);
                for (std::uint32_t c = 0; c < channels; ++c)
                {
                    const double a = sweep[i * channels + c];
                    const double b = sweep[(i + 1) * channels + c];
                    const double expected = a + (b - a) * (position - static_cast<double>(i));
                    // One unit for rounding the sample, plus what one unit of the 12-bit fraction
                    // is worth: neighbours 1000 apart allow about 1.24.
                    ASSERT_NEAR(one.samples[std::size_t{k} * channels + c], expected, 1.0 + std::abs(b - a) / 4096.0)
                        << k;
                }
            }
        }
    }
}

// With a quality word, each read takes the frame nearest each position (4.12, halves up) except for its
// last count % 4 frames, which are interpolated; the next read goes on from where this one ended.
TEST(TPitchLinear, WithAQualityWordReadsTakeTheNearestFrameAndInterpolateTheirLastFrames)
{
    // Full-range noise makes neighbouring frames differ widely, so picking the wrong one shows at
    // once.
    std::vector<std::int16_t> noise(40000);
    std::mt19937 random(11);
    for (std::int16_t& v : noise)
    {
        v = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(random));
    }
    for (const std::uint32_t channels : {1u, 2u})
    {
        for (const double factor : {0.37, 0.73, 1.37, 2.9})
        {
            SCOPED_TRACE(testing::Message() << channels << " channels, step " << factor);
            auto pitch = MakePitch(channels, 44100);
            FakeSource source(channels, 44100, noise);
            pitch->AddInput(&source);
            pitch->SetDynamicPitch(Real(factor));
            pitch->SetExact(1);
            pitch->SetQuality(1);
            const std::uint64_t step = pitch->step;
            // Declared outside the read loop: the expected position runs on over block borders, as
            // the node's must.
            std::uint64_t position = 0;
            // The remainders by four are 1, 3, 0, 3 and 0. The read of 3 frames is therefore
            // interpolated throughout, and those of 100 and 64 not at all.
            for (const std::uint32_t frames : {441u, 7u, 100u, 3u, 64u})
            {
                const Converted got = Read(*pitch, frames);
                ASSERT_EQ(got.produced, frames);
                for (std::uint32_t k = 0; k < frames; ++k, position += step)
                {
                    const std::size_t at = position >> 12;
                    const auto fraction = static_cast<std::int32_t>(position & 0xFFF);
                    for (std::uint32_t c = 0; c < channels; ++c)
                    {
                        const std::int32_t a = noise[at * channels + c];
                        const std::int32_t b = noise[(at + 1) * channels + c];
                        // Adding 2048 before the shift rounds to the nearest frame: position 6144,
                        // which is 1.5, gives 8192 >> 12 = 2. The product in the other branch
                        // stays below 65536 x 4096 = 2^28, so it fits 32 bits.
                        const std::int32_t expected = k < frames - frames % 4
                                                          ? noise[((position + 2048) >> 12) * channels + c]
                                                          : a + (((b - a) * fraction) >> 12);
                        ASSERT_EQ(got.samples[std::size_t{k} * channels + c], expected) << frames << " " << k;
                    }
                }
            }
        }
    }
}

// Position 9 falls on the last input frame but has no frame after it, so output stops at 8.5,
// where 800 and 900 give 850.
TEST(TPitchLinear, TheLastFramesOfASoundAreConverted)
{
    auto pitch = MakePitch(1, 44100);
    FakeSource input(1, 44100, Ramp(10, 0, 100));
    pitch->AddInput(&input);
    pitch->SetDynamicPitch(Real(0.5));
    pitch->SetQuality(0);
    const Converted out = Read(*pitch, 100);
    EXPECT_EQ(out.status, SND_kReadEndNow);
    EXPECT_EQ(out.produced, 18u); // positions 0 to 8.5: every one between two delivered frames
    EXPECT_EQ(out.samples[17], 850);
}

} // namespace tpitch_test
