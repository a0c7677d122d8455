/*
 * Tests three processing nodes against fake sources. The gain and pan node is checked sample by
 * sample, against the same fixed-point sums worked out in the test. The fade node is checked
 * through the levels it sets on its input, which a probe records at each read. The silence node
 * has no input and is checked by its statuses and frame counts. Make creates a node and takes
 * ownership of it, and Read pulls one block through it.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsilence.h"
#include "tests/kelm/toolarch/nodes/fake_source.h"

#include <gtest/gtest.h>

#include <memory>

namespace tgainpan_test
{
constexpr std::uint32_t kRate = 44100;

// The cast is unchecked: Node must be the very type that the given create function builds, as a
// wrong pair would still compile.
template <typename Node> std::unique_ptr<Node> Make(int (*create)(SSource**, const SndFormat&), const SndFormat& format)
{
    SSource* node = nullptr;
    EXPECT_EQ(create(&node, format), 0);
    return std::unique_ptr<Node>(static_cast<Node*>(node));
}

std::vector<std::int16_t> Read(SSource& node, std::uint32_t frames, std::uint32_t channels, int& status)
{
    // Filled with a marker, so samples that the node counts as produced but never wrote show up as
    // 0x5555.
    std::vector<std::int16_t> out(std::size_t{frames} * channels, 0x5555);
    SndReadRequest request{frames, out.data()};
    std::uint32_t produced = 0;
    status = node.ReadFrames(request, produced, nullptr);
    // Cut to the frames produced, so comparing the vectors also checks the count.
    out.resize(std::size_t{produced} * channels);
    return out;
}

TEST(TGainPan, UnityPassesMonoAndStereoAndDuplicatesMonoIntoStereo)
{
    struct Case
    {
        std::uint32_t in;
        std::uint32_t out;
        std::vector<std::int16_t> samples;
        std::vector<std::int16_t> expected;
    };
    for (const Case& c : {Case{1, 1, {1, -2, 3, 32767, -32768}, {1, -2, 3, 32767, -32768}},
                          Case{2, 2, {1, -2, 3, 4, 32767, -32768}, {1, -2, 3, 4, 32767, -32768}},
                          Case{1, 2, {5, -6, 7}, {5, 5, -6, -6, 7, 7}}})
    {
        SCOPED_TRACE(c.in * 10 + c.out);
        // No gains are set here: the test relies on a new node starting at unity on both sides.
        auto pan = Make<TGainPan>(SND_CreateGainPan, {1, 16, c.out, kRate});
        FakeSource source(c.in, kRate, c.samples);
        ASSERT_EQ(pan->AddInput(&source), 0);
        int status = 0;
        // Asks for more frames than the source holds, so a single read reaches the end and its
        // status must come through the node.
        EXPECT_EQ(Read(*pan, 100, c.out, status), c.expected);
        EXPECT_EQ(status, SND_kReadEndNow);
        EXPECT_TRUE(pan->IsFinished());
    }
}

TEST(TGainPan, GroupsOfFourUseThePackedFormAndTheTailTheExactOne)
{
    auto pan = Make<TGainPan>(SND_CreateGainPan, {1, 16, 2, kRate});
    // Four frames in a group, then a tail of one.
    FakeSource source(1, kRate, {1000, 1003, 1003, 1003, 1003});
    ASSERT_EQ(pan->AddInput(&source), 0);
    pan->SetGains(SND_C_ONE / 2, SND_C_ONE);
    int status = 0;
    const std::vector<std::int16_t> out = Read(*pan, 5, 2, status);
    ASSERT_EQ(out.size(), 10u);
    // Even places are left, odd ones right. Half gain is 8192 in 14 bits. Packed, 1003 * 8192 >>
    // 16 is 125, times 4 gives 500; exact, 1003 * 8192 >> 14 gives 501.
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[2], 500); // 1003 packed
    EXPECT_EQ(out[4], 500);
    EXPECT_EQ(out[6], 500); // the group's last frame
    EXPECT_EQ(out[8], 501); // 1003 exact
    EXPECT_EQ(out[9], 1003);
}

// Gains below 2.0 and from 2.0 up (the 14-bit gain no longer fits 16 bits), alone and mixed; counts with
// and without a tail after the groups of four. Samples stay small enough that no product leaves 16 bits.
TEST(TGainPan, EverySampleFollowsThePackedAndExactFormsWhateverTheGainsAndCount)
{
    struct Layout
    {
        std::uint32_t in;
        std::uint32_t out;
    };
    struct Gains
    {
        SndReal left;
        SndReal right;
    };
    // The gains sit around the 16-bit edge: 0x1FFFC >> 2 is 0x7FFF, the last that fits a signed
    // 16-bit value, and 2.0 gives 0x8000, the first that does not. Unity on both sides is left out
    // because it follows neither rule: packed, a sample of 1 would become 0, yet the unity test
    // expects stereo to pass unchanged.
    const Gains gains[] = {{SND_C_ONE / 2, SND_C_ONE / 3},
                           {0x1FFFC, 0x4},
                           {2 * SND_C_ONE, 0x2A3F4},
                           {SND_C_ONE / 5, 2 * SND_C_ONE + 4},
                           {0x3FFFF, SND_C_ONE}};
    // What a sample becomes through a 14-bit gain, in 64 bits.
    const auto exact = [](std::int16_t s, std::int64_t g) { return static_cast<std::int16_t>((s * g) >> 14); };
    // Keeps only the high half of the product, so results are multiples of 4 and round down: at a
    // 14-bit gain of 16384 a sample of -1 becomes -4, where the exact form keeps -1.
    const auto packed = [](std::int16_t s, std::int64_t g) { return static_cast<std::int16_t>(((s * g) >> 16) * 4); };
    std::uint32_t seed = 7;
    for (const Layout layout : {Layout{1, 1}, Layout{1, 2}, Layout{2, 2}})
    {
        for (const Gains g : gains)
        {
            for (const std::uint32_t frames : {1u, 4u, 7u, 8u, 33u, 441u})
            {
                SCOPED_TRACE(testing::Message() << layout.in << "->" << layout.out << " gains " << g.left << ","
                                                << g.right << " frames " << frames);
                std::vector<std::int16_t> samples(std::size_t{frames} * layout.in);
                for (std::int16_t& s : samples)
                {
                    seed = seed * 1103515245u + 12345u;
                    // Gives -4096 to 4095. The cast to signed comes first so that the subtraction
                    // can go below zero. At the largest gain, 0xFFFF, -4096 becomes -16384, which
                    // still fits.
                    s = static_cast<std::int16_t>(static_cast<std::int32_t>(seed >> 16) % 8192 - 4096);
                }
                auto pan = Make<TGainPan>(SND_CreateGainPan, {1, 16, layout.out, kRate});
                FakeSource source(layout.in, kRate, samples);
                ASSERT_EQ(pan->AddInput(&source), 0);
                pan->SetGains(g.left, g.right);
                std::vector<std::int16_t> expected;
                // Stereo input is packed throughout and mono to mono is exact throughout. Mono to
                // stereo is packed for whole groups of four only: 7 frames give 4 packed and 3
                // exact, 441 give 440 and 1.
                const std::uint32_t grouped = layout.in == 2 ? frames : layout.out == 1 ? 0 : frames / 4 * 4;
                for (std::uint32_t f = 0; f < frames; ++f)
                {
                    // The unary plus turns each lambda into a plain function pointer, which gives
                    // both branches the same type.
                    const auto form = f < grouped ? +packed : +exact;
                    expected.push_back(form(samples[std::size_t{f} * layout.in], g.left >> 2));
                    if (layout.out == 2)
                    {
                        // Picks the frame's last channel: the second sample of a stereo frame, or
                        // the single mono sample again.
                        expected.push_back(form(samples[std::size_t{f} * layout.in + layout.in - 1], g.right >> 2));
                    }
                }
                int status = 0;
                EXPECT_EQ(Read(*pan, frames, layout.out, status), expected);
            }
        }
    }
}

TEST(TGainPan, SilenceAndRefusedInputs)
{
    auto pan = Make<TGainPan>(SND_CreateGainPan, {1, 16, 1, kRate});
    FakeSource stereo(2, kRate, {1, 2});
    EXPECT_EQ(pan->AddInput(&stereo), -1);
    FakeSource otherRate(1, 22050, {1});
    EXPECT_EQ(pan->AddInput(&otherRate), -1);
    FakeSource silent(1, kRate, {1, 2});
    silent.forced = SND_kReadSilence;
    ASSERT_EQ(pan->AddInput(&silent), 0);
    std::vector<std::int16_t> out(64, 9);
    SndReadRequest request{64, out.data()};
    std::uint32_t produced = 0;
    // Silence is passed on as a status for all 64 frames asked for, though the source holds two.
    // The buffer keeps its 9s, so a caller must go by the status and not by the samples.
    EXPECT_EQ(pan->ReadFrames(request, produced, nullptr), SND_kReadSilence);
    EXPECT_EQ(produced, 64u);
    EXPECT_EQ(out[0], 9);
}

// Records the level its fade sets at each read.
class LevelProbe : public FakeSource
{
public:
    // Four seconds of samples outlast the reads made in these tests, so no fade is cut short by
    // the end of its input.
    LevelProbe() : FakeSource(1, kRate, std::vector<std::int16_t>(kRate * 4, 1)) {}
    void SetVolume(SndReal level) override { levels.push_back(level); }
    std::vector<SndReal> levels;
};

TEST(TFade, AOneSecondFadeSetsItsProgressPerBlockAndEndsAfterTheEleventhRead)
{
    auto fade = Make<TFade>(SND_CreateFade, {1, 16, 1, kRate});
    LevelProbe probe;
    ASSERT_EQ(fade->AddInput(&probe), 0);
    const SndReal from = 0;
    const SndReal to = -40 * SND_C_ONE;
    fade->SetLevel(from);
    fade->StartFade(SND_C_ONE, 0, to);
    for (int read = 0; read < 12; ++read)
    {
        int status = 0;
        Read(*fade, 4410, 1, status);
        // The level is set from the progress at the start of a block. Read 0 therefore sets the
        // starting level, and read 10, with 44100 frames behind it, sets the target and ends the
        // fade.
        EXPECT_EQ(fade->fading, read < 10) << read;
    }
    ASSERT_EQ(probe.levels.size(), 12u);
    for (int read = 0; read <= 10; ++read)
    {
        // Worked out from the frames that remain, because the division rounds down: at read 3,
        // 30870 frames remain, giving 45875 and a progress of 19661, where dividing the elapsed
        // frames would give 19660. The 64-bit type is needed since 44100 << 16 does not fit in 32
        // signed bits.
        const SndReal progress = SND_C_ONE - static_cast<SndReal>((std::int64_t{44100 - 4410 * read} << 16) / 44100);
        EXPECT_EQ(probe.levels[read], SND_fn_rCrossFadeSnd(progress, 0, from, to)) << read;
    }
    EXPECT_EQ(probe.levels[11], to);
}

TEST(TFade, AFadeStartedDuringAnotherContinuesFromTheLevelReached)
{
    auto fade = Make<TFade>(SND_CreateFade, {1, 16, 1, kRate});
    LevelProbe probe;
    ASSERT_EQ(fade->AddInput(&probe), 0);
    fade->StartFade(SND_C_ONE, 0, -40 * SND_C_ONE);
    int status = 0;
    Read(*fade, 4410, 1, status);
    Read(*fade, 4410, 1, status);
    const SndReal reached = fade->current;
    EXPECT_LT(reached, 0);
    fade->StartFade(SND_C_ONE, 0, 0);
    EXPECT_EQ(fade->start, reached);
    // A fade that lasts less than one frame has ended at once.
    fade->StartFade(1, 0, -10 * SND_C_ONE);
    // A duration of 1 is 1/65536 s, about 0.67 of a frame, so the first read already sets the
    // target level.
    Read(*fade, 10, 1, status);
    EXPECT_EQ(probe.levels.back(), SND_fn_rCrossFadeSnd(SND_C_ONE, 0, fade->start, -10 * SND_C_ONE));
    EXPECT_FALSE(fade->fading);
    // The fade state goes from one fade node to another.
    SndFadeState state{};
    fade->StartFade(SND_C_ONE, 0, -20 * SND_C_ONE);
    fade->GetFadeState(state);
    auto other = Make<TFade>(SND_CreateFade, {1, 16, 1, kRate});
    other->SetFadeState(state);
    EXPECT_TRUE(other->fading);
    EXPECT_EQ(other->target, -20 * SND_C_ONE);
    // Counted in frames: one second at 44100 Hz, still whole because nothing was read between the
    // start of the fade and the copy.
    EXPECT_EQ(other->remaining, 44100);
}

TEST(TSilence, ATwoSecondSilenceInQuarterSecondBlocks)
{
    SSource* node = nullptr;
    // The third word is the length in frames, here two seconds.
    const std::uint32_t block[3] = {0, 0, 2 * kRate};
    ASSERT_EQ(SND_CreateSilence(&node, {1, 16, 2, kRate}, block, kRate), 0);
    std::unique_ptr<TSilence> silence(static_cast<TSilence*>(node));
    // Eight quarter-second blocks and one read past the end. Status 8 comes once, on the read that
    // starts at 1.5 s and leaves a last block to go; 7 comes with no frames.
    const std::vector<int> expected = {3, 3, 3, 3, 3, 3, 8, 3, 7};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        std::uint32_t produced = 0;
        // No buffer is given: the node answers with a status and a frame count and must not write
        // samples.
        SndReadRequest request{kRate / 4, nullptr};
        EXPECT_EQ(silence->ReadFrames(request, produced, nullptr), expected[i]) << i;
        EXPECT_EQ(produced, expected[i] == 7 ? 0u : kRate / 4) << i;
    }
    EXPECT_EQ(silence->GetPosition(), SND_kPositionEnded);
    EXPECT_FALSE(silence->Pause());
    // A silence of no length is refused.
    const std::uint32_t empty[3] = {0, 0, 0};
    EXPECT_EQ(SND_CreateSilence(&node, {1, 16, 2, kRate}, empty, kRate), -1);
}

} // namespace tgainpan_test
