// The transform animator: the channel bit map, its stream versions, the ramp timeline, the guards of its
// periods and durations, the groups applied over the rest matrix and the rest matrix given back.
#include "engine/base/matrixrotation.h"
#include "engine/modifiers/animatormdf.h"
#include "engine/world/engglobals.h"
#include "tests/support/modifier_rig.h"

#include <cmath>

using namespace mdftest;

namespace animatormdf_test
{
// Runs with ENG_LoopRunning set, which is a global: it is raised after the rig is up and cleared
// before the rig goes down, so it does not carry over into tests of other fixtures.
class Animator : public ModifierRig
{
protected:
    void SetUp() override
    {
        ModifierRig::SetUp();
        ENG_LoopRunning = 1;
    }

    void TearDown() override
    {
        ENG_LoopRunning = 0;
        ModifierRig::TearDown();
    }

    // The cast is valid for animator modifiers; nothing here checks the type.
    MDF_AnimatorData* Data(MDF_Modifier* m) { return static_cast<MDF_AnimatorData*>(m->data); }
};

// Bit 0x8 is that of channel 2, so tests using these flags look at kinds[2] and blocks[2].
constexpr std::uint32_t kRotationZ = MDF_ANIMATOR_ROTATION | 0x8;

TEST(AnimatorChannels, BitMap)
{
    // Three groups of three channels. Within a group the bit moves up by one place, between groups
    // by four, starting from 0x2: channel 5 is the third of the second group, 0x8 shifted by 4, or
    // 0x80. The lowest bit of each group of four belongs to no channel.
    const std::uint32_t bits[MDF_ANIMATOR_CHANNELS] = {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800};
    for (int i = 0; i < MDF_ANIMATOR_CHANNELS; ++i)
    {
        EXPECT_EQ(MDF_Animator_ChannelBit(i), bits[i]) << i;
    }
}

// The ramp runs from 1 to 3 with a start time of 0.5. That time acts as a gate and not as an
// origin: at t = 1 of 2 the fraction is 1/2 and the value 2. Ping-pong goes up and back within the
// duration: t = 0.75 gives 2 * 0.75 / 2 = 0.75 and so 2.5, while t = 1.5 is on the way down at
// fraction 0.5 and gives 2.
TEST(AnimatorChannels, RampTimeline)
{
    struct Case
    {
        const char* name;
        float duration;
        std::int32_t pingPong;
        float t;
        float value;
    };
    const Case cases[] = {
        {"before the start time", 2.0f, 0, 0.2f, 1.0f},
        {"half way", 2.0f, 0, 1.0f, 2.0f},
        {"past the duration holds the end", 2.0f, 0, 2.5f, 3.0f},
        {"duration 0 holds the end", 0.0f, 0, 1.0f, 3.0f},
        {"ping-pong before the start time", 2.0f, 1, 0.2f, 1.0f},
        {"ping-pong rising", 2.0f, 1, 0.75f, 2.5f},
        {"ping-pong falling", 2.0f, 1, 1.5f, 2.0f},
        {"ping-pong past the duration holds the start", 2.0f, 1, 2.5f, 1.0f},
        {"ping-pong duration 0 holds the start", 0.0f, 1, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const MDF_RampBlock ramp{1.0f, 3.0f, 0.5f, c.duration, 4.0f, 1.0f, c.pingPong, 0.0f};
        const float v = MDF_Animator_Ramp(&ramp, c.t);
        // Meant for the rows with duration 0, where dividing by the duration would give infinity
        // or no number.
        EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_FLOAT_EQ(v, c.value) << c.name;
    }
}

// Loads the same oscillator from three stream versions. Version 0 is six words, 24 bytes. Version
// 1 adds the clock step before the last word, 28 bytes. Version 2 also puts four words after the
// flags, one for the reference and three for the offset, making 44. The byte count matters because
// a reader that is off by a word would misread whatever follows in the stream.
TEST_F(Animator, StreamVersions)
{
    const std::uint32_t flags = kRotationZ;
    struct Case
    {
        Words block;
        std::uint32_t bytes;
        float clockStep;
        MATH_Vector offset;
    };
    const Case cases[] = {
        {{0, flags, 3, FloatWord(0.5f), FloatWord(2.0f), 1}, 24, 0.0f, {0, 0, 0}},
        {{1, flags, 3, FloatWord(0.5f), FloatWord(2.0f), FloatWord(0.1f), 1}, 28, 0.1f, {0, 0, 0}},
        {{2, flags, 0xFFFFFFFF, FloatWord(1), FloatWord(2), FloatWord(3), 3, FloatWord(0.5f), FloatWord(2.0f),
          FloatWord(0.1f), 1},
         44,
         0.1f,
         {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.block[0]);
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_ANIMATOR, c.block, &bytes);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(Data(m)->kinds[2], MDF_CHANNEL_OSCILLATOR);
        const auto* oscillator = static_cast<const MDF_OscillatorBlock*>(Data(m)->blocks[2]);
        ASSERT_NE(oscillator, nullptr);
        EXPECT_FLOAT_EQ(oscillator->track.amplitude, 0.5f);
        EXPECT_FLOAT_EQ(oscillator->period, 2.0f);
        // Version 0 has no such word, so the field has to come out as 0.
        EXPECT_FLOAT_EQ(oscillator->clockStep, c.clockStep);
        EXPECT_EQ(oscillator->quarterPeriod, 1);
        EXPECT_FLOAT_EQ(Data(m)->offset.y, c.offset.y);
        // The version 2 row stores 0xFFFFFFFF as its reference, which resolves to no object, the
        // same result as in versions without the word.
        EXPECT_EQ(Data(m)->reference, nullptr);
    }
}

// An unknown kind takes up its own word and nothing more: version, flags and kind are 12 bytes. It
// gets no block, so evaluating the channel has to cope with a null pointer, and reinit must not
// create one.
TEST_F(Animator, KindsAboveThreeReadNothingAndGiveZero)
{
    std::uint32_t bytes = 0;
    MDF_Modifier* m = Loaded(Object(At(0, 0, 0)), MDF_TYPE_ANIMATOR, {1, kRotationZ, 7}, &bytes);
    EXPECT_EQ(bytes, 12u);
    EXPECT_EQ(Data(m)->blocks[2], nullptr);
    EXPECT_EQ(MDF_Animator_ChannelValue(m, Data(m), 2), 0.0f);
    m->type->reinit(m);
    EXPECT_EQ(Data(m)->blocks[2], nullptr);
}

// Kinds 0, 1 and 3 give 0 when the frame time passes the period; a period of 0 with a frame time of 0
// also gives 0 rather than a division by zero.
TEST_F(Animator, PeriodGuards)
{
    struct Case
    {
        const char* name;
        std::int32_t kind;
        float period;
        float frameTime;
    };
    const Case cases[] = {
        {"ramp, long frame", MDF_CHANNEL_RAMP, 0.25f, 0.5f},
        {"random ramp, long frame", MDF_CHANNEL_RANDOM_RAMP, 0.25f, 0.5f},
        {"oscillator, long frame", MDF_CHANNEL_OSCILLATOR, 0.25f, 0.5f},
        {"ramp, period 0", MDF_CHANNEL_RAMP, 0.0f, 0.0f},
        {"random ramp, period 0", MDF_CHANNEL_RANDOM_RAMP, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* object = Object(MATH_IdentityMatrix);
        MDF_Modifier* m = Created(object, MDF_TYPE_ANIMATOR);
        Data(m)->flags = kRotationZ;
        Data(m)->kinds[2] = c.kind;
        // Allocates blocks according to flags and kinds, so both must be set first.
        MDF_Animator_EnsureBlocks(m);
        if (c.kind == MDF_CHANNEL_OSCILLATOR)
        {
            static_cast<MDF_OscillatorBlock*>(Data(m)->blocks[2])->period = c.period;
        }
        else
        {
            auto* ramp = static_cast<MDF_RampBlock*>(Data(m)->blocks[2]);
            ramp->period = c.period;
            // A non-zero end makes an unguarded ramp visible; with both ends at 0 the check would
            // pass by itself.
            ramp->end = 5.0f;
        }
        TIM_Clock.frameTime = c.frameTime;
        EXPECT_EQ(MDF_Animator_ChannelValue(m, Data(m), 2), 0.0f);
        // Unapply is where the channel's clock moves on, so the second check covers the guard
        // after a step as well as at the start.
        m->type->unapply(m, nullptr);
        EXPECT_EQ(MDF_Animator_ChannelValue(m, Data(m), 2), 0.0f);
    }
}

// A fan: rotation z by a kind-0 ramp from 0 to 2 pi over a 2 s period and duration; after each draw the
// ramp's clock takes the frame time.
TEST_F(Animator, FanFollowsTheAccumulatedFrameTimes)
{
    OBJ_GameObject* object = Object(At(4, 5, 6));
    const Words block{1,
                      kRotationZ,
                      0,
                      FloatWord(0.0f),
                      FloatWord(6.2831855f),
                      FloatWord(0.0f),
                      FloatWord(2.0f),
                      FloatWord(2.0f),
                      FloatWord(1.0f),
                      0};
    MDF_Modifier* m = Loaded(object, MDF_TYPE_ANIMATOR, block);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    float accumulated = 0.0f;
    // At 1/60 s a frame, 150 frames are 2.5 s, so the 2 s period wraps once during the run.
    for (int frame = 0; frame < 150; ++frame)
    {
        Apply(m);
        // Frame 0 expects 0 and frame 60, one second in, half a turn. The sum is built by the same
        // repeated additions of 1/60 rather than by multiplying, to keep rounding close to the
        // clock's.
        const float expected = 6.2831855f * std::fmod(accumulated, 2.0f) / 2.0f;
        const float angle = std::atan2(object->matrices[0].m[0][1], object->matrices[0].m[0][0]);
        // Remainder brings the difference into the range of minus to plus half a turn, so an angle
        // near 0 and one near 2 pi count as close.
        EXPECT_NEAR(std::remainder(angle - expected, 6.2831855f), 0.0f, 1e-3f) << frame;
        EXPECT_FLOAT_EQ(object->matrices[0].m[3][0], 4.0f);
        // Must follow the checks: it moves the clock, and the first Apply has to see time 0.
        m->type->unapply(m, nullptr);
        accumulated += 1.0f / 60.0f;
    }
}

// The rest matrix is the one at load, (1, 2, 3), and later moves of the object do not change it. A
// channel in use replaces its own component by rest plus value, here 2 + 5 = 7 for y, while x and
// z keep the 9 they were moved to.
TEST_F(Animator, TranslationAndScaleChannelsOverTheRest)
{
    OBJ_GameObject* object = Object(At(1, 2, 3));
    // Translation y and scale z by noise channels whose minimum and maximum agree.
    const std::uint32_t flags = MDF_ANIMATOR_TRANSLATION | 0x40 | MDF_ANIMATOR_SCALE | 0x800;
    // The channel blocks follow in channel order, 4 for translation y and then 8 for scale z. Each
    // is kind 2, with equal minimum and maximum so that random noise gives a known value.
    const Words block{1,
                      flags,
                      2,
                      FloatWord(5),
                      FloatWord(5),
                      FloatWord(1),
                      FloatWord(1),
                      2,
                      FloatWord(3),
                      FloatWord(3),
                      FloatWord(1),
                      FloatWord(1)};
    MDF_Modifier* m = Loaded(object, MDF_TYPE_ANIMATOR, block);
    object->matrices[0] = At(9, 9, 9);
    Apply(m);
    EXPECT_FLOAT_EQ(object->matrices[0].m[3][0], 9.0f) << "no x channel: the object's own x";
    EXPECT_FLOAT_EQ(object->matrices[0].m[3][1], 7.0f) << "rest y + channel";
    EXPECT_FLOAT_EQ(object->matrices[0].m[3][2], 9.0f);
    MATH_Vector scale;
    MATH_MatrixGetScale(&scale, &object->matrices[0]);
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
    EXPECT_FLOAT_EQ(scale.z, 3.0f);
    // Destroy gives the rest matrix back.
    MDF_UnlinkModifier(object, m);
    // The whole rest matrix returns, so x goes from 9 back to 1 although no channel drove it.
    MDF_DestroyModifier(m);
    EXPECT_FLOAT_EQ(object->matrices[0].m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(object->matrices[0].m[3][0], 1.0f);
}

// A modifier made from another's data must duplicate the channel blocks. Were the pointer itself
// copied, a change through one modifier would show in the other, and both would refer to one
// allocation when destroyed.
TEST_F(Animator, ATemplateCopyOwnsItsBlocks)
{
    OBJ_GameObject* object = Object(MATH_IdentityMatrix);
    const Words block{1, kRotationZ, 2, FloatWord(0.5f), FloatWord(1.5f), FloatWord(1), FloatWord(2)};
    MDF_Modifier* source = Loaded(object, MDF_TYPE_ANIMATOR, block);
    MDF_Modifier* copy = Created(Object(MATH_IdentityMatrix), MDF_TYPE_ANIMATOR, source->data);
    ASSERT_NE(Data(copy)->blocks[2], nullptr);
    EXPECT_NE(Data(copy)->blocks[2], Data(source)->blocks[2]);
    EXPECT_FLOAT_EQ(static_cast<MDF_NoiseBlock*>(Data(copy)->blocks[2])->maximum, 1.5f);
}

} // namespace animatormdf_test
