/*
 * Mixes one small voice per table row into a stereo buffer and compares the result with values
 * computed directly from the sample ramp. Each row pairs a source length with a step and a looping
 * flag, so both ways past the last frame are covered.
 */
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace mixvoice_test
{
struct StepCase
{
    std::uint32_t frames;
    double step; // frames per output frame
    bool looping;
};

// The data holds exactly its frames (under ASan a read past them faults); frame k is worth 100 * (k + 1).
TEST(Mixer, EveryStepReadsInsideTheDataAndWrapsOrEnds)
{
    const StepCase cases[] = {{1, 1.0, false}, {4, 1.0, false}, {4, 1.5, false}, {4, 3.0, false}, {5, 7.0, false},
                              {1, 2.0, true},  {4, 3.0, true},  {5, 7.0, true},  {3, 2.5, true}};
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, step " << c.step << (c.looping ? ", looping" : ""));
        std::vector<std::int16_t> samples(c.frames);
        for (std::uint32_t k = 0; k < c.frames; ++k)
        {
            samples[k] = static_cast<std::int16_t>(100 * (k + 1));
        }
        MixVoice voice;
        voice.data = reinterpret_cast<const std::uint8_t*>(samples.data());
        voice.frames = c.frames;
        voice.looping = c.looping;
        // Each step in the table is a whole number or a half, so the fixed-point step carries no
        // rounding error into the comparison.
        voice.step = static_cast<std::uint64_t>(c.step * static_cast<double>(kMixOne));
        voice.leftFrom = voice.leftTo = voice.rightFrom = voice.rightTo = 1.0f;

        constexpr std::uint32_t kCount = 32;
        std::vector<float> stereo(2 * kCount, 0.0f);
        const bool ended = MIX_Voice(voice, stereo.data(), nullptr, kCount);

        EXPECT_EQ(ended, !c.looping);
        // The output frames that fall on whole source frames hold those frames exactly.
        for (std::uint32_t i = 0; i < kCount; ++i)
        {
            // With step 1.5, output 1 falls at 1.5 and is skipped, while output 2 falls on source
            // frame 3 and must be 400. Looping three frames at step 2.5, output 2 falls at 5,
            // wraps to frame 2 and must be 300.
            const double source = i * c.step;
            if (source != static_cast<double>(static_cast<std::uint64_t>(source)))
            {
                continue;
            }
            const auto whole = static_cast<std::uint64_t>(source);
            float expected = 0.0f;
            if (c.looping || whole < c.frames)
            {
                expected = 100.0f * static_cast<float>(whole % c.frames + 1);
            }
            EXPECT_FLOAT_EQ(stereo[2 * i], expected) << "output frame " << i;
        }
        if (!c.looping)
        {
            // The position must rest exactly on the end: 5 << 32 for five frames, although a step
            // of 7 overshoots it.
            EXPECT_EQ(voice.position, std::uint64_t{c.frames} << 32);
        }
    }
}

} // namespace mixvoice_test
