/*
 * Pins down how TMixer sums its inputs, clips the sum, and reports a status and a frame count for
 * a read. A test builds a Mixer, which creates the node through SND_CreateMixer and owns it
 * together with its fake inputs. Add registers an input and records the id the node answered; Read
 * then pulls one block into out and hands back the status. Inputs have to be added, and their
 * forced status set, before the Read they are meant to affect.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"

#include "tests/kelm/toolarch/nodes/fake_source.h"

#include <gtest/gtest.h>

#include <memory>

namespace tmixer_test
{
constexpr std::uint32_t kRate = 44100;

struct Mixer
{
    explicit Mixer(std::uint32_t channels = 2)
    {
        SSource* node = nullptr;
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_EQ(SND_CreateMixer(&node, {1, 16, channels, kRate}), 0);
        mixer.reset(static_cast<TMixer*>(node));
    }

    // The returned reference stays valid when more inputs are added, because the vector moves only
    // the owning pointers and not the sources themselves.
    FakeSource& Add(std::vector<std::int16_t> samples, std::uint32_t channels = 2)
    {
        sources.push_back(std::make_unique<FakeSource>(channels, kRate, std::move(samples)));
        ids.push_back(mixer->AddInput(sources.back().get()));
        return *sources.back();
    }

    int Read(std::uint32_t frames, std::uint32_t& produced)
    {
        // Filled with a nonzero pattern, so a sample the mixer leaves unwritten cannot pass for
        // silence.
        out.assign(std::size_t{frames} * mixer->channels, 0x5555);
        SndReadRequest request{frames, out.data()};
        return mixer->ReadFrames(request, produced, nullptr);
    }

    std::unique_ptr<TMixer> mixer;
    std::vector<std::unique_ptr<FakeSource>> sources;
    std::vector<int> ids;
    std::vector<std::int16_t> out;
};

TEST(TMixer, WithoutInputsTheWholeRequestIsSilence)
{
    Mixer m;
    std::uint32_t produced = 0;
    EXPECT_EQ(m.Read(256, produced), SND_kReadSilence);
    EXPECT_EQ(produced, 256u);
}

TEST(TMixer, APausedMixerAnswersPausedAndProducesNothing)
{
    Mixer m;
    // 512 samples are 256 stereo frames, just what one read asks for. The paused read must use up
    // none of them, or the read after Resume would fall short of 256.
    m.Add(Constant(512, 1000));
    EXPECT_EQ(m.mixer->Pause(), SND_kNodeRunning);
    std::uint32_t produced = 0;
    EXPECT_EQ(m.Read(256, produced), SND_kReadPaused);
    EXPECT_EQ(produced, 0u);
    m.mixer->Resume();
    EXPECT_EQ(m.Read(256, produced), SND_kReadEndNow);
    EXPECT_EQ(produced, 256u);
}

TEST(TMixer, SumsSaturateWithTwoAndWithManyInputs)
{
    struct Case
    {
        std::vector<std::int16_t> levels;
        std::int16_t expected;
    };
    // Clipping must wait for the whole sum: 20000 + 20000 - 15000 is 25000, while clipping after
    // the second input would give 32767 - 15000 = 17767.
    for (const Case& c : {Case{{30000, 30000}, 32767}, Case{{-30000, -30000}, -32768}, Case{{1000, -300}, 700},
                          Case{{20000, 20000, -15000}, 25000}, Case{{20000, 20000, 20000}, 32767},
                          Case{{-20000, -20000, -20000, 100}, -32768}})
    {
        SCOPED_TRACE(c.levels.size());
        Mixer m;
        for (const std::int16_t level : c.levels)
        {
            // 1000 frames against a read of 200, so no input runs out and the status stays
            // SND_kReadMore.
            m.Add(Constant(2 * 1000, level));
        }
        std::uint32_t produced = 0;
        EXPECT_EQ(m.Read(200, produced), SND_kReadMore);
        EXPECT_EQ(produced, 200u);
        EXPECT_EQ(m.out.front(), c.expected);
        EXPECT_EQ(m.out.back(), c.expected);
    }
}

TEST(TMixer, FramesAfterTheLongestInputAreSilent)
{
    for (const std::size_t inputs : {1u, 2u, 3u})
    {
        SCOPED_TRACE(inputs);
        Mixer m;
        for (std::size_t i = 0; i < inputs; ++i)
        {
            // Three inputs hold 50, 100 and 150 frames. The read then produces 150, starts at 3000
            // where all overlap, and ends at 1000 where only the longest still plays.
            m.Add(Constant(2 * (50 + 50 * i), 1000));
        }
        std::uint32_t produced = 0;
        EXPECT_EQ(m.Read(256, produced), SND_kReadEndNow);
        EXPECT_EQ(produced, 50 + 50 * (inputs - 1));
        EXPECT_EQ(m.out[0], static_cast<std::int16_t>(1000 * inputs));
        EXPECT_EQ(m.out[2 * produced - 1], 1000);
        for (std::size_t i = 2 * produced; i < m.out.size(); ++i)
        {
            ASSERT_EQ(m.out[i], 0) << i;
        }
    }
}

TEST(TMixer, InputsComeAndGoById)
{
    Mixer m;
    m.Add(Constant(2 * 1000, 100));
    m.Add(Constant(2 * 1000, 20));
    EXPECT_EQ(m.ids, (std::vector<int>{0, 1}));
    EXPECT_TRUE(m.mixer->RemoveInput(1));
    EXPECT_FALSE(m.mixer->RemoveInput(1));
    EXPECT_EQ(m.mixer->count, 1);
    std::uint32_t produced = 0;
    EXPECT_EQ(m.Read(10, produced), SND_kReadMore);
    EXPECT_EQ(m.out[0], 100);

    FakeSource replacement(2, kRate, Constant(2 * 1000, 7));
    EXPECT_TRUE(m.mixer->ReplaceInput(&replacement, 0));
    FakeSource otherRate(2, 22050, Constant(2, 7));
    // A refused replacement leaves the old input in place: the next read still hears 7 from the
    // first replacement.
    EXPECT_FALSE(m.mixer->ReplaceInput(&otherRate, 0));
    EXPECT_EQ(m.mixer->AddInput(&otherRate), -1);
    EXPECT_FALSE(m.mixer->ReplaceInput(&replacement, 5));
    EXPECT_EQ(m.Read(10, produced), SND_kReadMore);
    EXPECT_EQ(m.out[0], 7);
    EXPECT_EQ(m.Add(Constant(2, 1)).reads, 0);
    // The new id is 2: the removed id 1 is not handed out again, and the refused AddInput used up
    // no id.
    EXPECT_EQ(m.ids.back(), 2);
}

TEST(TMixer, AnInputWithAnotherChannelCountFailsTheRead)
{
    Mixer m(2);
    m.Add(Constant(2 * 100, 1));
    // 100 mono samples are as many frames as the stereo input has, so only the channel count
    // differs.
    m.Add(Constant(100, 1), 1);
    std::uint32_t produced = 0;
    EXPECT_EQ(m.Read(10, produced), SND_kReadError);
}

// The statuses of the inputs fold into the mixer's answer; 3, 7 and 8 leave their input out of the mix.
TEST(TMixer, InputStatusesFoldIntoTheAnswer)
{
    struct Case
    {
        std::vector<int> statuses;
        int answer;
        bool silent; // nothing mixed: the whole request produced and answered 3
    };
    // In these rows -1 wins over 0, 3 and 5, and 5 wins over 0, in either order. A 0 or 1
    // outweighs 2, 4 and 6. An input left out still counts if another one is mixed: 8 beside 0
    // turns the answer into 5, and 7 beside 2 turns it into 4.
    const Case cases[] = {
        {{0}, 0, false},      {{1}, 0, false},    {{2}, 2, false},       {{4}, 4, false},         {{5}, 5, false},
        {{6}, 6, false},      {{-1}, -1, false},  {{3}, 3, true},        {{7}, 3, true},          {{8}, 3, true},
        {{0, 5}, 5, false},   {{5, 0}, 5, false}, {{-1, 0}, -1, false},  {{2, 2}, 2, false},      {{2, 4}, 4, false},
        {{0, 2}, 0, false},   {{1, 6}, 0, false}, {{6, 6}, 6, false},    {{4, 0}, 0, false},      {{8, 0}, 5, false},
        {{3, 3}, 3, true},    {{7, 2}, 4, false}, {{2, 7, 6}, 4, false}, {{3, 5, -1}, -1, false}, {{6, 2, 1}, 0, false},
        {{3, 7, 8}, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.statuses));
        Mixer m;
        for (const int status : c.statuses)
        {
            m.Add(Constant(2 * 100, 1000)).forced = status;
        }
        std::uint32_t produced = 0;
        EXPECT_EQ(m.Read(40, produced), c.silent ? SND_kReadSilence : c.answer);
        // The full count is expected in all rows, the failing ones with -1 included.
        EXPECT_EQ(produced, 40u);
    }
}

} // namespace tmixer_test
