/*
 * Exercises the nodes that make or shape synthetic sounds: generators that an Excite call starts,
 * filters that pull from an added input, and the combinations of both. Make creates a mono node
 * through its factory function and takes ownership; Read pulls one block and trims it to the
 * frames produced. Generators are excited before a read, and filters get their coefficients, modes
 * or cutoff and then an input. Levels are checked against a full scale of 32768, and spectra with
 * the audio analysis helpers.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tallpole.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tburstvoice.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tdampedsine.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tlowpass.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalbank.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tnoise.h"
#include "tests/kelm/toolarch/nodes/fake_source.h"
#include "tests/support/audio_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace tsynthnodes_test
{
constexpr SndFormat kMono{1, 16, 1, 44100};

template <class Node> std::unique_ptr<Node> Make(int (*create)(SSource**, const SndFormat&))
{
    SSource* node = nullptr;
    EXPECT_EQ(create(&node, kMono), 0);
    return std::unique_ptr<Node>(static_cast<Node*>(node));
}

// Allots one sample per frame, so it suits only mono nodes like those from Make.
std::vector<std::int16_t> Read(SSource& node, std::uint32_t frames, int* status = nullptr)
{
    std::vector<std::int16_t> out(frames);
    SndReadRequest request{frames, out.data()};
    std::uint32_t produced = 0;
    const int result = node.ReadFrames(request, produced, nullptr);
    if (status)
    {
        *status = result;
    }
    out.resize(produced);
    return out;
}

TEST(SynthNodes, TheRandomGeneratorStartsFromZero)
{
    SND_SetRandomSeed(0);
    // With seed 0 the first draw is fixed at 1013904223 / 2^32, about 0.236; the second need only
    // lie in [0, 1).
    EXPECT_EQ(SND_NextRandom(), static_cast<float>(1013904223.0 / 4294967296.0));
    const float second = SND_NextRandom();
    EXPECT_GE(second, 0.0f);
    EXPECT_LT(second, 1.0f);
}

TEST(SynthNodes, ADampedSinePeaksAtItsAmplitudeAndEnds)
{
    auto sine = Make<TDampedSine>(SND_CreateDampedSine);
    int status = 0;
    EXPECT_EQ(Read(*sine, 100, &status).size(), 100u);
    // Before any excitation the node still fills the whole request, but answers silence.
    EXPECT_EQ(status, SND_kReadSilence);
    sine->Excite(0.5f, 100.0f);
    const std::vector<std::int16_t> out = Read(*sine, 44100, &status);
    // The sound dies within this block, yet the block still answers SND_kReadMore because part of
    // it was audible.
    EXPECT_EQ(status, SND_kReadMore);
    EXPECT_EQ(out[0], 0);
    const auto peak = std::max_element(out.begin(), out.end());
    EXPECT_NEAR(*peak, 16384, 40);
    // A period of 100 Hz is 441 frames. Undamped, the peak would come after a quarter, about 110
    // frames; the decay pulls it forward to about an eighth, 55.
    EXPECT_NEAR(peak - out.begin(), 55, 2);
    EXPECT_FALSE(sine->active);
    EXPECT_TRUE(sine->IsFinished());
    // It ends where the envelope falls below 32: the tail is zero.
    EXPECT_EQ(out.back(), 0);
    // 0.0005 x 32768 is about 16, already below the limit of 32, so the sine does not start.
    sine->Excite(0.0005f, 100.0f);
    EXPECT_FALSE(sine->active);
}

// An impact's amplitude is unbounded: the samples saturate instead of wrapping.
TEST(SynthNodes, SamplesSaturateWhateverTheAmplitude)
{
    auto sine = Make<TDampedSine>(SND_CreateDampedSine);
    sine->Excite(40.0f, 100.0f);
    const std::vector<std::int16_t> out = Read(*sine, 2000);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), -32768);
    // NaN compares false with both limits, so clamping by comparison alone would not catch it.
    EXPECT_EQ(SND_SaturateSample(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(SND_SaturateSample(1e30f), 32767);
    EXPECT_EQ(SND_SaturateSample(-1e30f), -32768);
    // Conversion cuts toward zero; rounding would give -3.
    EXPECT_EQ(SND_SaturateSample(-2.9f), -2);
}

TEST(SynthNodes, NoiseExcitationsAddUpToFullScale)
{
    auto noise = Make<TNoise>(SND_CreateNoise);
    noise->Excite(0.6f, -5.0f);
    noise->Excite(0.6f, -5.0f);
    // 0.6 + 0.6 is held at 1.0.
    EXPECT_FLOAT_EQ(noise->amplitude, 1.0f);
    noise->Stop();
    noise->Excite(0.3f, 0.0f);
    // With a decay of 0 the level must survive this read, so that 0.3 + 0.2 gives 0.5 below. It
    // also shows that Stop cleared the earlier 1.0.
    Read(*noise, 441);
    noise->Excite(0.2f, 0.0f);
    EXPECT_FLOAT_EQ(noise->amplitude, 0.5f);
    const std::vector<std::int16_t> out = Read(*noise, 4410);
    for (std::int16_t s : out)
    {
        ASSERT_LE(std::abs(s), 16384);
    }
    // Evenly spread noise has an RMS of its peak over the square root of 3, here about 9459; a
    // tenth is allowed for chance.
    EXPECT_GT(AudioRms(AudioChannel(out, 1, 0), 0, out.size()), 16384 / std::sqrt(3.0) * 0.9);
}

TEST(SynthNodes, AnAllPoleOfOrderOnePassesItsInput)
{
    // The sources hold more than is read: a filter passes blocks that come with status 0.
    std::vector<std::int16_t> samples = AudioSine(440.0, 44100, 1000, 0.5);
    std::vector<std::int16_t> longer = samples;
    longer.resize(2000);
    FakeSource source(1, 44100, longer);
    auto filter = Make<TAllPole>(SND_CreateAllPole);
    // 0.9 and not 1, to show that the leading coefficient does not scale the signal.
    const float one[] = {0.9f};
    filter->SetCoefficients({1, one});
    ASSERT_EQ(filter->AddInput(&source), 0);
    EXPECT_EQ(Read(*filter, 1000), samples);
    // A second-order filter feeds back its last output.
    FakeSource impulse(1, 44100, {1000, 0, 0, 0, 0, 0});
    auto resonant = Make<TAllPole>(SND_CreateAllPole);
    const float two[] = {1.0f, -0.5f};
    resonant->SetCoefficients({2, two});
    ASSERT_EQ(resonant->AddInput(&impulse), 0);
    // The second coefficient is subtracted, so -0.5 adds half of the previous output: 1000, 500,
    // 250, 125.
    EXPECT_EQ(Read(*resonant, 4), (std::vector<std::int16_t>{1000, 500, 250, 125}));
}

TEST(SynthNodes, AModalBankRingsItsModesBelowHalfTheRate)
{
    // Three floats per mode, with the frequency first; 30000 Hz lies above half the rate of 44100.
    const float modes[] = {440.0f, 1.0f, -20.0f, 30000.0f, 1.0f, -20.0f};
    const SndModeSet set{modes, 2};
    auto bank = Make<TModalBank>(SND_CreateModalBank);
    bank->SetModes(1.0f, &set);
    ASSERT_EQ(bank->modes.size(), 2u);
    // The mode keeps its place in the list but gets no input gain, so it cannot ring.
    EXPECT_EQ(bank->modes[1].b, 0.0f);
    std::vector<std::int16_t> input(44100, 0);
    // A single impulse sets the bank ringing; all later output is the modes dying away.
    input[0] = 20000;
    FakeSource source(1, 44100, input);
    ASSERT_EQ(bank->AddInput(&source), 0);
    int status = 0;
    const std::vector<std::int16_t> rung = Read(*bank, 4410, &status);
    EXPECT_EQ(status, SND_kReadMore);
    const std::vector<float> heard = AudioChannel(rung, 1, 0);
    EXPECT_GT(AudioToneLevel(heard, 0, 4410, 440.0, 44100.0), 20.0);
    // 30000 Hz would fold back to 44100 - 30000 = 14100 Hz, so that is where a mode wrongly left
    // in would be heard.
    EXPECT_LT(AudioToneLevel(heard, 0, 4410, 14100.0, 44100.0), 1.0);
    // Silent input and dead modes: status 3, finished.
    for (int i = 0; i < 200 && status != SND_kReadSilence; ++i)
    {
        Read(*bank, 441, &status);
    }
    EXPECT_EQ(status, SND_kReadSilence);
    EXPECT_TRUE(bank->IsFinished());
}

// At its cutoff the low-pass is 3 dB down; the same cutoff again changes nothing.
TEST(SynthNodes, TheLowPassIsThreeDecibelsDownAtItsCutoff)
{
    auto filter = Make<TLowPass>(SND_CreateLowPass);
    filter->SetCutoff(2000.0f);
    const float b0 = filter->b0;
    // A marker in the filter's memory: setting the same cutoff again must neither recompute the
    // coefficients nor clear the running state, which would click in a playing sound.
    filter->y1 = 12.0f;
    filter->SetCutoff(2000.0f);
    EXPECT_EQ(filter->b0, b0);
    EXPECT_EQ(filter->y1, 12.0f);
    // Removes the marker, so the measurement starts from rest.
    filter->y1 = 0.0f;
    // One frame more than is read, so the source does not end within the block.
    const std::vector<std::int16_t> tone = AudioSine(2000.0, 44100, 44101, 0.5);
    FakeSource source(1, 44100, tone);
    ASSERT_EQ(filter->AddInput(&source), 0);
    const std::vector<std::int16_t> out = Read(*filter, 44100);
    const std::vector<float> in = AudioChannel(tone, 1, 0);
    const std::vector<float> filtered = AudioChannel(out, 1, 0);
    // Measured from sample 4410, a tenth of a second in, when the filter's start-up has faded.
    const double gain =
        AudioToneLevel(filtered, 4410, 22050, 2000.0, 44100.0) / AudioToneLevel(in, 4410, 22050, 2000.0, 44100.0);
    EXPECT_NEAR(20.0 * std::log10(gain), -3.01, 0.1);
}
// Sources of one mode set share a bank; a group left without sources serves the next set.
TEST(SynthNodes, AModalMixerGroupsSourcesByModeSet)
{
    const float wood[] = {300.0f, 1.0f, -30.0f};
    const float metal[] = {1200.0f, 1.0f, -5.0f};
    const float glass[] = {2500.0f, 1.0f, -10.0f};
    const SndModeSet woodSet{wood, 1};
    const SndModeSet metalSet{metal, 1};
    const SndModeSet glassSet{glass, 1};
    auto mixer = Make<TModalMixer>(SND_CreateModalMixer);
    auto a = Make<TDampedSine>(SND_CreateDampedSine);
    auto b = Make<TDampedSine>(SND_CreateDampedSine);
    auto c = Make<TDampedSine>(SND_CreateDampedSine);
    const std::int32_t ka = mixer->AddSource(a.get(), &woodSet);
    // Same set, so no second group appears, but the source still gets a key of its own.
    const std::int32_t kb = mixer->AddSource(b.get(), &woodSet);
    EXPECT_EQ(ka, 1);
    EXPECT_EQ(kb, 2);
    EXPECT_EQ(mixer->groups.size(), 1u);
    const std::int32_t kc = mixer->AddSource(c.get(), &metalSet);
    EXPECT_EQ(mixer->groups.size(), 2u);
    // c leaves the metal group: the group is free and takes the glass set.
    mixer->Excite(kc, 1.0f, &woodSet);
    // A null mode set marks the group as free; it stays in the list, so the glass set below reuses
    // it and the count remains 2.
    EXPECT_EQ(mixer->groups[1].modes, nullptr);
    EXPECT_EQ(mixer->groups[0].sources.size(), 3u);
    mixer->Excite(kc, 0.5f, &glassSet);
    EXPECT_EQ(mixer->groups.size(), 2u);
    // Compared by address: the group keeps a pointer to the caller's set, which therefore has to
    // outlive its use in the mixer.
    EXPECT_EQ(mixer->groups[1].modes, &glassSet);
    // The strength given to Excite ends up as the gain of the group's bank.
    EXPECT_EQ(mixer->groups[1].bank->gain, 0.5f);
    // The mixer's Excite only prepares the bank; the source itself must sound to drive it.
    c->Excite(0.5f, 2500.0f);
    const std::vector<std::int16_t> out = Read(*mixer, 4410);
    EXPECT_GT(AudioToneLevel(AudioChannel(out, 1, 0), 0, 4410, 2500.0, 44100.0), 10.0);
    // Locals are destroyed in reverse order, so a, b and c would go before the mixer that refers
    // to them; the reset makes the mixer go first.
    mixer.reset();
}

TEST(SynthNodes, ABurstVoiceSoundsUntilBothExcitationsDie)
{
    auto voice = Make<TBurstVoice>(SND_CreateBurstVoice);
    const float one[] = {1.0f};
    // Without a coefficient set the excitation is ignored and the voice stays finished.
    voice->Excite(0.5f, -10.0f, 440.0f, 1.0f, nullptr);
    EXPECT_TRUE(voice->IsFinished());
    const SndCoefficientSet pass{1, one};
    voice->Excite(0.5f, -10.0f, 440.0f, 1.0f, &pass);
    EXPECT_FALSE(voice->IsFinished());
    int status = 0;
    const std::vector<std::int16_t> out = Read(*voice, 4410, &status);
    EXPECT_EQ(status, SND_kReadMore);
    EXPECT_GT(AudioRms(AudioChannel(out, 1, 0), 0, out.size()), 100.0);
    voice->Pause();
    // Pausing the voice must reach the noise node inside it as well.
    EXPECT_EQ(voice->noise->state, SND_kNodePaused);
    Read(*voice, 441, &status);
    EXPECT_EQ(status, SND_kReadPaused);
    voice->Resume();
    // The bound of 400 blocks, 40 seconds of sound, keeps a voice that does not die from hanging
    // the test.
    for (int i = 0; i < 400 && !voice->IsFinished(); ++i)
    {
        Read(*voice, 4410);
    }
    EXPECT_TRUE(voice->IsFinished());
}

} // namespace tsynthnodes_test
