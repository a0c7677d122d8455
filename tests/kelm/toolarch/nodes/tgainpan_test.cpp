#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsilence.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "tests/kelm/toolarch/nodes/fake_source.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint32_t kRate = 44100;

template <typename Node>
std::unique_ptr<Node> Make(int (*create)(SSource**, const SndFormat&), const SndFormat& format)
{
    SSource* node = nullptr;
    EXPECT_EQ(create(&node, format), 0);
    return std::unique_ptr<Node>(static_cast<Node*>(node));
}

std::vector<std::int16_t> Read(SSource& node, std::uint32_t frames, std::uint32_t channels, int& status)
{
    std::vector<std::int16_t> out(std::size_t{frames} * channels, 0x5555);
    SndReadRequest request{frames, out.data()};
    std::uint32_t produced = 0;
    status = node.ReadFrames(request, produced, nullptr);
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
        auto pan = Make<TGainPan>(SND_CreateGainPan, {1, 16, c.out, kRate});
        FakeSource source(c.in, kRate, c.samples);
        ASSERT_EQ(pan->AddInput(&source), 0);
        int status = 0;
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
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[2], 500); // 1003 packed
    EXPECT_EQ(out[4], 500);
    EXPECT_EQ(out[6], 500); // the group's last frame
    EXPECT_EQ(out[8], 501); // 1003 exact
    EXPECT_EQ(out[9], 1003);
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
    EXPECT_EQ(pan->ReadFrames(request, produced, nullptr), SND_kReadSilence);
    EXPECT_EQ(produced, 64u);
    EXPECT_EQ(out[0], 9);
}

// Records the level its fade sets at each read.
class LevelProbe : public FakeSource
{
public:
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
        EXPECT_EQ(fade->fading, read < 10) << read;
    }
    ASSERT_EQ(probe.levels.size(), 12u);
    for (int read = 0; read <= 10; ++read)
    {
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
    EXPECT_EQ(other->remaining, 44100);
}

TEST(TSilence, ATwoSecondSilenceInQuarterSecondBlocks)
{
    SSource* node = nullptr;
    const std::uint32_t block[3] = {0, 0, 2 * kRate};
    ASSERT_EQ(SND_CreateSilence(&node, {1, 16, 2, kRate}, block, kRate), 0);
    std::unique_ptr<TSilence> silence(static_cast<TSilence*>(node));
    const std::vector<int> expected = {3, 3, 3, 3, 3, 3, 8, 3, 7};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        std::uint32_t produced = 0;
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
} // namespace
