/*
 * Checks synthesized contact sounds from the sound descriptor down to the samples. A test starts
 * the fixture, sets the texture table, loads a synth descriptor, creates a tool from it and
 * excites it with a key, a texture, a strength and a speed. An impact goes through a damped sine
 * into the modes of a slot, while a roll uses a grain player with an optional low-pass. Results
 * are read in two ways: from the public fields of the tool's nodes, or by pulling blocks from its
 * output node. The grain player is also tested alone at the end.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsynth.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tburstvoice.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tdampedsine.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgrainplayer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tlowpass.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalbank.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndloopingtool.h"
#include "tests/kelm/synth_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ctoolsynth_test
{
constexpr std::uint32_t kRate = 22050;
constexpr SndFormat kToolFormat{1, 16, 1, kRate};

struct ToolDeleter
{
    void operator()(CToolSynth* tool) const
    {
        // The destroy function takes the address of a CTool pointer, and a CToolSynth** does not
        // convert to CTool**, so the pointer is first copied into a local of the base type.
        CTool* made = tool;
        SND_DestroySynthTool(&made);
    }
};
using SynthPtr = std::unique_ptr<CToolSynth, ToolDeleter>;

struct NodeDeleter
{
    // The parameter is a copy of the pointer, so its address can be handed over even though the
    // unique_ptr keeps its own value.
    void operator()(SSource* node) const { SND_DestroyNode(&node); }
};
using NodePtr = std::unique_ptr<SSource, NodeDeleter>;

SndSynthExcitation Excitation(std::int32_t key, std::int32_t texture, float strength, float speed)
{
    return {key, texture, strength, speed, 0};
}

// Pulls whole blocks until at least the wanted number of samples is there, so the result is
// rounded up to a multiple of the block: 4410 frames give ten blocks of 441, and 1000 would give
// 1323 samples. Frames are counted against the vector's size, which holds for mono nodes.
std::vector<std::int16_t> ReadAll(SSource& node, std::uint32_t frames, std::uint32_t block = 441)
{
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> out(block);
    while (all.size() < frames)
    {
        SndReadRequest request{block, out.data()};
        std::uint32_t produced = 0;
        const int status = node.ReadFrames(request, produced, nullptr);
        // A silent read counts as a full block of zeros, whatever the node left in the buffer and
        // the count. Silence therefore keeps its length in the result and the loop still advances.
        if (status == SND_kReadSilence)
        {
            std::fill(out.begin(), out.end(), 0);
            produced = block;
        }
        EXPECT_EQ(produced, block);
        all.insert(all.end(), out.begin(), out.begin() + produced);
    }
    return all;
}

class SynthToolTest : public SynthFixture
{
protected:
    // The base descriptor that the tests vary: one slot with key -1, which is free for the first
    // object that asks, and a maximum speed of 2, against which impact speeds are scaled.
    static tvm_tools::SoundSynthDescriptor Words()
    {
        tvm_tools::SoundSynthDescriptor words;
        words.id = 0x00020001;
        words.frequency = kRate;
        words.maxSpeed = 2.0f;
        words.slots = {OneMode(-1, 500.0f)};
        return words;
    }
    // A failed creation is reported but does not end the test here, because a function that
    // returns a value cannot use ASSERT. The caller then holds whatever pointer was left in the
    // local.
    SynthPtr Make(SndResource* resource)
    {
        CTool* tool = nullptr;
        EXPECT_EQ(SND_CreateSynthTool(&tool, kToolFormat, resource, Flat()), 0);
        return SynthPtr(static_cast<CToolSynth*>(tool));
    }
    // The index of the slot whose mode set the object mixer's source rings, or -1.
    static int SlotOf(const CToolSynth& tool, std::int32_t sourceKey)
    {
        for (const TModalMixer::Group& group : tool.objectMixer->groups)
        {
            for (const TModalMixer::Source& source : group.sources)
            {
                if (source.key != sourceKey)
                {
                    continue;
                }
                for (std::size_t i = 0; i < tool.slots.size(); ++i)
                {
                    // A mixer group points at the mode set inside a slot, so the slot is
                    // recognised by address. Two slots with equal modes are still told apart.
                    if (group.modes == &tool.slots[i].modes)
                    {
                        return static_cast<int>(i);
                    }
                }
            }
        }
        return -1;
    }
};

// The expected amplitude is the square root of strength times the speed's share of the maximum,
// with that share held between 0 and 1. With a maximum of 2, speed 1 and strength 0.5 give
// sqrt(0.5 * 0.5) = 0.5, and speed 10 gives the same sqrt(0.5) as speed 2.
TEST_F(SynthToolTest, AnImpactsAmplitudeFollowsTheSpeedUpToTheMaximum)
{
    Start();
    SetTextures({{4, 0.002f, 1.0f, nullptr}});
    tvm_tools::SoundSynthDescriptor words = Words();
    // Added to the texture's 0.002 this gives a damping of 0.003, whose reciprocal is the second
    // argument of the expected excitation below.
    words.dampingOffset = 0.001f;
    SndResource* synth = LoadSynth(words);
    struct Case
    {
        float speed;
        float strength;
        float amplitude; // what the damped sine is excited with
    };
    const Case cases[] = {
        {1.0f, 0.5f, 0.5f},                    // half the maximum speed
        {2.0f, 0.5f, std::sqrt(0.5f)},         // the maximum
        {10.0f, 0.5f, std::sqrt(0.5f)},        // faster counts as the maximum
        {-3.0f, 0.5f, 0.0f},                   // no speed, no sound
        {2.0f, 40000.0f, std::sqrt(40000.0f)}, // beyond full scale: the samples saturate
    };
    for (const Case& c : cases)
    {
        SynthPtr tool = Make(synth);
        // A negative speed is accepted as well: Excite returns true and the impact is merely
        // inaudible.
        ASSERT_TRUE(tool->Excite(SND_C_SYNTH_IMPACT, Excitation(1, 4, c.strength, c.speed))) << c.speed;
        // A second sine excited with the expected values serves as the reference, so the test does
        // not have to repeat how amplitude and omega are derived from them.
        TDampedSine expected;
        expected.Excite(c.amplitude, 1.0f / 0.003f);
        EXPECT_EQ(tool->sine->active, expected.active) << c.speed;
        EXPECT_FLOAT_EQ(tool->sine->amplitude, expected.amplitude) << c.speed;
        EXPECT_FLOAT_EQ(tool->sine->omega, expected.omega) << c.speed;
        const std::vector<std::int16_t> out = ReadAll(*tool->GetOutput(), 4410);
        EXPECT_EQ(std::any_of(out.begin(), out.end(), [](std::int16_t s) { return s != 0; }), c.amplitude > 0.0f);
    }
}

// The damping that counts is the texture's plus the descriptor's offset, and it must be above 0. A
// texture missing from the table adds nothing: texture 99 with offset 0.005 is accepted, with
// offset 0 it is refused, and 0.01 - 0.01 is refused too.
TEST_F(SynthToolTest, AnImpactNeedsAPositiveDampingAndASlot)
{
    Start();
    SetTextures({{4, 0.01f, 1.0f, nullptr}, {5, 0.0f, 1.0f, nullptr}});
    struct Case
    {
        const char* what;
        std::int32_t key;
        std::int32_t texture;
        float offset;
        bool excited;
    };
    const Case cases[] = {
        {"texture damping", 1, 4, 0.0f, true},
        {"damping 0", 1, 5, 0.0f, false},
        {"offset cancels the damping", 1, 4, -0.01f, false},
        {"unknown texture, offset alone", 1, 99, 0.005f, true},
        {"unknown texture, no offset", 1, 99, 0.0f, false},
        {"key -1 takes a free slot as it is", -1, 4, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        tvm_tools::SoundSynthDescriptor words = Words();
        // The index of the case is added to the id, so the descriptors loaded within this one test
        // do not share an id.
        words.id += static_cast<std::uint32_t>(&c - cases);
        words.dampingOffset = c.offset;
        SynthPtr tool = Make(LoadSynth(words));
        EXPECT_EQ(tool->Excite(SND_C_SYNTH_IMPACT, Excitation(c.key, c.texture, 1.0f, 1.0f)), c.excited) << c.what;
    }
}

TEST_F(SynthToolTest, SlotsAreFoundByKeyAndFreeSlotsAreTaken)
{
    Start();
    SetTextures({{4, 0.01f, 1.0f, nullptr}});
    tvm_tools::SoundSynthDescriptor words = Words();
    words.slots = {OneMode(-1, 300.0f), OneMode(9, 600.0f), OneMode(-1, 900.0f)};
    SynthPtr tool = Make(LoadSynth(words));
    struct Step
    {
        std::int32_t key;
        int slot; // -1: refused
    };
    // Key 5 takes the first free slot and finds it again, 9 has slot 1 from the descriptor, and 7
    // skips both to take slot 2. Key 8 then finds neither a match nor a free slot. The last step
    // shows that this refusal left key 5 in its place.
    const Step steps[] = {{5, 0}, {5, 0}, {9, 1}, {7, 2}, {8, -1}, {5, 0}};
    for (const Step& s : steps)
    {
        EXPECT_EQ(tool->Excite(SND_C_SYNTH_IMPACT, Excitation(s.key, 4, 1.0f, 1.0f)), s.slot != -1) << s.key;
        if (s.slot != -1)
        {
            EXPECT_EQ(SlotOf(*tool, tool->sineKey), s.slot) << s.key;
        }
    }
}

// The tool's output of an impact is the damped sine rung through the slot's mode bank, sample for sample
// (one mono format, pitch 1.0, gain 1.0).
TEST_F(SynthToolTest, AnImpactRingsTheSlotsModesSampleForSample)
{
    Start();
    SetTextures({{4, 0.004f, 1.0f, nullptr}});
    tvm_tools::SoundSynthDescriptor words = Words();
    words.objectGain = 0.25f;
    words.slots = {OneMode(-1, 700.0f, -8.0f)};
    SynthPtr tool = Make(LoadSynth(words));
    ASSERT_TRUE(tool->Excite(SND_C_SYNTH_IMPACT, Excitation(3, 4, 0.3f, 2.0f)));

    // The reference is the same chain built by hand from single nodes. The bank is declared after
    // the sine it reads from, so it is destroyed first.
    SSource* made = nullptr;
    ASSERT_EQ(SND_CreateDampedSine(&made, {1, 16, 1, kRate}), 0);
    NodePtr sine(made);
    ASSERT_EQ(SND_CreateModalBank(&made, {1, 16, 1, kRate}), 0);
    NodePtr bank(made);
    ASSERT_EQ(bank->AddInput(sine.get()), 0);
    // The modes are taken from the tool's own slot after the impact, so both chains ring the same
    // set.
    const SndModeSet modes = tool->slots[0].modes;
    static_cast<TModalBank*>(bank.get())->SetModes(0.25f, &modes);
    // Strength 0.3 at the maximum speed gives sqrt(0.3), and the texture's damping of 0.004 gives
    // a rate of 250.
    static_cast<TDampedSine*>(sine.get())->Excite(std::sqrt(0.3f), 1.0f / 0.004f);

    const std::vector<std::int16_t> heard = ReadAll(*tool->GetOutput(), 8820);
    const std::vector<std::int16_t> expected = ReadAll(*bank, 8820);
    // Without this check two silent outputs would also compare equal.
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](std::int16_t s) { return s > 1000; }));
    EXPECT_EQ(heard, expected);
}

// The cutoff runs linearly from the low to the high frequency with the speed's share of the
// maximum, and is then capped at half the sample rate. Speed 1 of 10 gives 200 + 0.1 * 29800 =
// 3180. Speed 5 would give 15100 and is held at 11025, and a negative speed counts as 0.
TEST_F(SynthToolTest, TheRollingCutoffFollowsTheSpeedUpToHalfTheRate)
{
    Start();
    SndResource* grain = GrainSample(0x00010031);
    SetTextures({{6, 0.01f, 1.0f, grain}});
    tvm_tools::SoundSynthDescriptor words = Words();
    words.lowPass = true;
    words.maxSpeed = 10.0f;
    words.lowFrequency = 200.0f;
    words.highFrequency = 30000.0f;
    SynthPtr tool = Make(LoadSynth(words));
    struct Case
    {
        float speed;
        float cutoff;
    };
    const Case cases[] = {{0.0f, 200.0f}, {1.0f, 3180.0f}, {5.0f, 11025.0f}, {20.0f, 11025.0f}, {-4.0f, 200.0f}};
    // The roll has to be started first, since the filter examined below belongs to the running
    // roll.
    ASSERT_TRUE(tool->Excite(SND_C_SYNTH_ROLLING, {2, 6, 0.5f, 0.0f, 0}));
    ASSERT_NE(tool->rolling.filter, nullptr);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(tool->UpdateRolling({2, 6, 0.5f, c.speed, 0}));
        EXPECT_FLOAT_EQ(tool->rolling.filter->cutoff, c.cutoff) << c.speed;
    }
    EXPECT_TRUE(tool->IsExciterPlaying(SND_C_SYNTH_ROLLING));
    EXPECT_EQ(tool->GetExciterPosition(SND_C_SYNTH_ROLLING), 0);
}

TEST_F(SynthToolTest, TheToolFinishesWhenEveryExciterHas)
{
    Start();
    SndResource* grain = GrainSample(0x00010032);
    SetTextures({{4, 0.01f, 1.0f, nullptr}, {6, 0.01f, 1.0f, grain}});
    tvm_tools::SoundSynthDescriptor words = Words();
    // With the burst voice on, an impact starts a second sound beside the sine, and the tool has
    // to wait for both.
    words.burstVoice = true;
    words.slots = {OneMode(-1, 400.0f, -40.0f)};
    SynthPtr tool = Make(LoadSynth(words));
    ASSERT_TRUE(tool->Excite(SND_C_SYNTH_IMPACT, Excitation(1, 4, 0.5f, 2.0f)));
    ASSERT_NE(tool->burst, nullptr);
    EXPECT_TRUE(tool->IsExciterPlaying(SND_C_SYNTH_IMPACT));
    EXPECT_FALSE(tool->IsFinished());
    int reads = 0;
    // The limit of 200 blocks, 4 seconds at this rate, turns a tool that does not finish into a
    // failed check instead of an endless loop.
    while (!tool->IsFinished() && reads < 200)
    {
        ReadAll(*tool->GetOutput(), 441);
        ++reads;
    }
    EXPECT_TRUE(tool->IsFinished()) << "after " << reads << " reads";
    EXPECT_FALSE(tool->IsExciterPlaying(SND_C_SYNTH_IMPACT));

    // A roll keeps the tool going until its exciter is stopped.
    ASSERT_TRUE(tool->Excite(SND_C_SYNTH_ROLLING, {1, 6, 0.5f, 1.0f, 0}));
    ReadAll(*tool->GetOutput(), 4410);
    EXPECT_FALSE(tool->IsFinished());
    tool->StopExciter(SND_C_SYNTH_ROLLING);
    EXPECT_FALSE(tool->IsExciterPlaying(SND_C_SYNTH_ROLLING));
    // A stopped exciter has no position any more, in contrast to a roll that has just started,
    // which reports 0.
    EXPECT_EQ(tool->GetExciterPosition(SND_C_SYNTH_ROLLING), SND_kPositionUnknown);
    reads = 0;
    while (!tool->IsFinished() && reads < 200)
    {
        ReadAll(*tool->GetOutput(), 441);
        ++reads;
    }
    EXPECT_TRUE(tool->IsFinished());
}

// Pausing has to reach both ends of the chain: the output answers with the paused status, and the
// sine feeding it changes state. Resuming restores both without a new excitation.
TEST_F(SynthToolTest, APausedToolGivesNothing)
{
    Start();
    SetTextures({{4, 0.01f, 1.0f, nullptr}});
    SynthPtr tool = Make(LoadSynth(Words()));
    ASSERT_TRUE(tool->Excite(SND_C_SYNTH_IMPACT, Excitation(1, 4, 0.5f, 2.0f)));
    tool->Pause();
    std::vector<std::int16_t> out(441);
    SndReadRequest request{441, out.data()};
    std::uint32_t produced = 0;
    EXPECT_EQ(tool->GetOutput()->ReadFrames(request, produced, nullptr), SND_kReadPaused);
    EXPECT_EQ(tool->sine->state, SND_kNodePaused);
    tool->Resume();
    EXPECT_EQ(tool->sine->state, SND_kNodeRunning);
    EXPECT_EQ(tool->GetOutput()->ReadFrames(request, produced, nullptr), SND_kReadMore);
}

TEST_F(SynthToolTest, ASynthFormatTheChainCannotCarryIsRefused)
{
    Start();
    struct Case
    {
        std::uint32_t frequency;
        std::uint32_t bits;
        std::uint32_t channels;
    };
    // Each case departs from 22050 Hz, 16 bits and mono in one field, so the refusal can be traced
    // to that field. The tool's own format stays valid throughout.
    const Case cases[] = {{0, 16, 1}, {99, 16, 1}, {200001, 16, 1}, {22050, 8, 1}, {22050, 16, 3}, {22050, 16, 0}};
    for (const Case& c : cases)
    {
        tvm_tools::SoundSynthDescriptor words = Words();
        words.id += static_cast<std::uint32_t>(&c - cases);
        words.frequency = c.frequency;
        words.bits = c.bits;
        words.channels = c.channels;
        CTool* tool = nullptr;
        EXPECT_EQ(SND_CreateSynthTool(&tool, kToolFormat, LoadSynth(words), Flat()), -1) << c.frequency;
        EXPECT_EQ(tool, nullptr);
    }
    CTool* tool = nullptr;
    EXPECT_EQ(SND_CreateSynthTool(&tool, kToolFormat, nullptr, Flat()), -1);
}

class GrainPlayerTest : public SynthFixture
{
protected:
    // Creation may fail here, and the tests use that. The check ties the two signs of success
    // together: result 0 comes with a node, any other result with null.
    NodePtr Make(std::int32_t texture, float maxLevel)
    {
        SSource* made = nullptr;
        const int result = SND_CreateGrainPlayer(&made, {1, 16, 1, kRate}, texture, maxLevel);
        EXPECT_EQ(result == 0, made != nullptr);
        return NodePtr(made);
    }
};

TEST_F(GrainPlayerTest, ATextureWithoutASampleOrARateMakesNoPlayer)
{
    Start();
    SndResource* grain = GrainSample(0x00010033);
    // Texture 2 has a rate of 0, texture 3 has no sample, and texture 4, requested below, is not
    // in the table.
    SetTextures({{1, 0.0f, 2.0f, grain}, {2, 0.0f, 0.0f, grain}, {3, 0.0f, 2.0f, nullptr}});
    EXPECT_NE(Make(1, 4.0f), nullptr);
    EXPECT_EQ(Make(2, 4.0f), nullptr);
    EXPECT_EQ(Make(3, 4.0f), nullptr);
    EXPECT_EQ(Make(4, 4.0f), nullptr);
}

TEST_F(GrainPlayerTest, TheLevelSetsPitchAndVolumeAgainstTheMaximum)
{
    Start();
    SndResource* grain = GrainSample(0x00010034);
    SetTextures({{1, 0.0f, 2.0f, grain}});
    struct Case
    {
        float level;
        float attenuation;
        SndReal volume;
        double pitch; // before the random change of up to 5 %
        int status;
    };
    // Level 1 of 4 gives a pitch of 2.0 / 4 = 0.5 and a volume of 50 / 4 = 12.5 percent, written
    // as 25 / 2 to stay in integers. Level 9 counts as 4. An attenuation of 200 ends at the
    // silence floor but leaves the pitch alone.
    const Case cases[] = {
        {0.0f, 0.0f, SND_C_SILENCE_DB, 0.009, SND_kReadSilence},
        {1.0f, 0.0f, SND_fn_rPercentToDbSnd(SND_C_ONE * 25 / 2), 0.5, SND_kReadMore},
        {1.0f, 6.0f, SND_fn_rPercentToDbSnd(SND_C_ONE * 25 / 2) - 6 * SND_C_ONE, 0.5, SND_kReadMore},
        {9.0f, 0.0f, SND_fn_rPercentToDbSnd(SND_C_ONE * 50), 2.0, SND_kReadMore},
        {4.0f, 200.0f, SND_C_SILENCE_DB, 2.0, SND_kReadSilence},
    };
    for (const Case& c : cases)
    {
        NodePtr node = Make(1, 4.0f);
        auto* player = static_cast<TGrainPlayer*>(node.get());
        player->Trigger(c.attenuation, {1, c.level});
        const SndPar& params = static_cast<CToolLoopingSample*>(player->tool)->params;
        EXPECT_NEAR(params.volume, c.volume, 1) << c.level;
        // The pitch is stored in fixed point with 65536 as 1.0.
        const double pitch = params.pitch / 65536.0;
        // The lower bound of 0.009 applies after the random change as well, so level 0 has no
        // spread, while 0.5 may land between 0.475 and 0.525.
        EXPECT_GE(pitch, std::max(c.pitch * 0.95, 0.009) - 1e-4) << c.level;
        EXPECT_LE(pitch, std::max(c.pitch * 1.05, 0.009) + 1e-4) << c.level;
        std::vector<std::int16_t> out(441, 7);
        SndReadRequest request{441, out.data()};
        std::uint32_t produced = 0;
        EXPECT_EQ(player->ReadFrames(request, produced, nullptr), c.status) << c.level;
        // A silent read also reports the full block as produced.
        EXPECT_EQ(produced, 441u);
    }
}

} // namespace ctoolsynth_test
