// The swing's stream, its first apply, its axes and its reinitialisation; the clock-locked step during
// playback; the noise scale held while drawn and given back after.
#include "engine/base/matrixrotation.h"
#include "engine/modifiers/noisescalemdf.h"
#include "engine/modifiers/swingmdf.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "tests/support/modifier_rig.h"

#include <cmath>
#include <utility>

using namespace mdftest;

namespace swingmdf_test
{
using Swing = ModifierRig;

// Compares rows 0 to 3 over columns 0 to 2 and leaves column 3 out, with a difference of 1e-6
// allowed per entry. A NaN difference is not greater than the limit, so it counts as equal;
// WhichAxesMove tests Finite separately.
bool Same(const MATH_Matrix& a, const MATH_Matrix& b)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-6f)
            {
                return false;
            }
        }
    }
    return true;
}

TEST_F(Swing, StreamForms)
{
    struct Case
    {
        Words block;
        std::uint32_t bytes;
        std::uint32_t flags;
    };
    // Word 0 is the version and word 1, read from version 1 on, holds the flags. Bits 0 and 2 each
    // bring four more words, amplitude first and rate last, so flags 0x5 give 8 + 2 * 16 = 40
    // bytes. Bit 3 (0x8) adds no words.
    const Case cases[] = {
        {{0}, 4, 0},
        {{1, 0x8}, 8, 0x8},
        {{1, 0x5, FloatWord(0.5f), 9, 9, FloatWord(2.0f), FloatWord(0.25f), 9, 9, FloatWord(4.0f)}, 40, 0x5},
    };
    for (const Case& c : cases)
    {
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_SWING, c.block, &bytes);
        const auto* data = static_cast<const MDF_SwingData*>(m->data);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(data->flags, c.flags);
        EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
        if (c.flags & 0x5)
        {
            EXPECT_FLOAT_EQ(data->tracks[0].amplitude, 0.5f);
            EXPECT_FLOAT_EQ(data->axes[0].rate, 2.0f);
            EXPECT_FLOAT_EQ(data->tracks[2].amplitude, 0.25f);
            EXPECT_FLOAT_EQ(data->axes[2].rate, 4.0f);
            // Bit 1 is clear, so the second group in the stream belongs to axis 2 and axis 1 keeps
            // a rate of 0.
            EXPECT_FLOAT_EQ(data->axes[1].rate, 0.0f);
        }
    }
}

// Created (three resets) and started at its first apply, the swing moves from the second apply on; an
// axis of rate 0 and a version-0 block never move; a suspended owner stands still.
TEST_F(Swing, WhichAxesMove)
{
    struct Case
    {
        const char* name;
        Words block;
        std::uint32_t secondFlags;
        bool moves;
    };
    const Case cases[] = {
        {"x at rate 0.5", {1, 0x1, FloatWord(0.5f), 0, 0, FloatWord(0.5f)}, 0, true},
        {"x at rate 0", {1, 0x1, FloatWord(0.5f), 0, 0, FloatWord(0.0f)}, 0, false},
        {"version 0", {0}, 0, false},
        {"suspended", {1, 0x1, FloatWord(0.5f), 0, 0, FloatWord(0.5f)}, OBJ_SF_ACTIVATION_BLOCKED, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* object = Object(At(1, 2, 3));
        // Set before the load, so the block is already in force at the first apply.
        object->secondFlags |= c.secondFlags;
        MDF_Modifier* m = Loaded(object, MDF_TYPE_SWING, c.block);
        // The reference pose is taken after the load, so a change made by loading would not show
        // up here as movement.
        const MATH_Matrix rest = object->matrices[0];
        Apply(m);
        EXPECT_TRUE(Same(object->matrices[0], rest)) << "the first apply only starts";
        for (int frame = 0; frame < 20; ++frame)
        {
            Apply(m);
        }
        EXPECT_EQ(!Same(object->matrices[0], rest), c.moves);
        EXPECT_TRUE(Finite(object->matrices[0]));
        // A swing about x keeps row 0 and the translation.
        EXPECT_NEAR(object->matrices[0].m[0][0], 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(object->matrices[0].m[3][2], 3.0f);
    }
}

TEST_F(Swing, ReinitSnapsBackAndRestartsAtTheNextApply)
{
    OBJ_GameObject* object = Object(At(1, 2, 3));
    MDF_Modifier* m = Loaded(object, MDF_TYPE_SWING, {1, 0x4, FloatWord(0.5f), 0, 0, FloatWord(1.0f)});
    const MATH_Matrix rest = object->matrices[0];
    m->type->reinit(m);
    EXPECT_TRUE(Same(object->matrices[0], rest)) << "before the first apply nothing changes";
    for (int frame = 0; frame < 10; ++frame)
    {
        Apply(m);
    }
    // Must hold before the reinit below, or the return to rest would prove nothing.
    ASSERT_FALSE(Same(object->matrices[0], rest));
    m->type->reinit(m);
    EXPECT_TRUE(Same(object->matrices[0], rest));
    EXPECT_EQ(static_cast<MDF_SwingData*>(m->data)->started, 0u);
    // Reinit cleared the started mark, so this apply sets it again and leaves the matrix at rest,
    // as the very first one did.
    Apply(m);
    EXPECT_TRUE(Same(object->matrices[0], rest));
    EXPECT_EQ(static_cast<MDF_SwingData*>(m->data)->started, 1u);
}

// A clock-locked step during playback takes the phase from the recorder's clock with the quarter period
// divided by minus the rewind speed; a speed of 0 leaves it whole. The period is back after the call.
TEST(SwingClock, PlaybackDividesTheQuarterPeriod)
{
    VCR_Recorder recorder{};
    recorder.state = VCR_STATE_REWINDING;
    recorder.sampleClock = 3000000;
    // The global points at a local recorder until the last line puts the old pointer back. The
    // checks between are EXPECTs, which do not leave the test early, so the restore is reached
    // even when one fails.
    VCR_Recorder* saved = std::exchange(ENG_Recorder, &recorder);
    const float halfPi = 1.5707964f;
    struct Case
    {
        float speed;
        float period; // in effect during the step
    };
    // With a quarter period of 1, speed 2 gives 1 / -2 = -0.5 and speed 0.5 gives 1 / -0.5 = -2.
    for (const Case& c : {Case{2.0f, -0.5f}, Case{0.5f, -2.0f}, Case{0.0f, 1.0f}})
    {
        PhaseTrack track{};
        track.Reset();
        track.Setup(1.0f, 0.0f, 0.0f, 1.0f);
        recorder.rewindSpeed = c.speed;
        MDF_StepTrack(&track, -1.0f, true);
        // The clock reading is the same in each case, so the phases differ through the period
        // alone: about -12.57, -3.14 and 6.28.
        EXPECT_NEAR(track.phase, 4.0f * halfPi / c.period, 1e-4f) << c.speed;
        EXPECT_FLOAT_EQ(track.period, 1.0f);
        EXPECT_TRUE(std::isfinite(track.value));
    }
    ENG_Recorder = saved;
}

TEST_F(Swing, NoiseScaleHoldsWhileDrawnAndGivesTheScaleBack)
{
    struct Case
    {
        MATH_Vector own;
    };
    // The second case tells replacing from multiplying: a product with 0.5 would give 1, 1.5 and
    // 2, while 2, 3 and 4 are expected for both.
    for (const Case& c : {Case{{1, 1, 1}}, Case{{0.5f, 0.5f, 0.5f}}})
    {
        OBJ_GameObject* object = Object(At(1, 2, 3));
        MATH_MatrixSetScale(&object->matrices[0], &c.own);
        std::uint32_t bytes = 0;
        // Ten words make the 40 bytes checked below. The triple 2, 3, 4 stands in the block twice
        // and is the scale expected at each of the three clock times.
        const Words block{0,
                          FloatWord(2),
                          FloatWord(3),
                          FloatWord(4),
                          FloatWord(2),
                          FloatWord(3),
                          FloatWord(4),
                          FloatWord(1),
                          FloatWord(1),
                          FloatWord(1)};
        MDF_Modifier* m = Loaded(object, MDF_TYPE_NOISE_SCALE, block, &bytes);
        EXPECT_EQ(bytes, 40u);
        EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
        for (float t : {0.0f, 1.3f, 7.9f})
        {
            TIM_Clock.gameTimeSeconds = t;
            Apply(m);
            MATH_Vector scale;
            MATH_MatrixGetScale(&scale, &object->matrices[0]);
            EXPECT_FLOAT_EQ(scale.x, 2.0f);
            EXPECT_FLOAT_EQ(scale.y, 3.0f);
            EXPECT_FLOAT_EQ(scale.z, 4.0f);
            // Each pass applies to an object that has its own scale back, so a scale left over
            // from one pass would show in the check that follows.
            m->type->unapply(m, nullptr);
            MATH_MatrixGetScale(&scale, &object->matrices[0]);
            EXPECT_FLOAT_EQ(scale.x, c.own.x);
            EXPECT_FLOAT_EQ(scale.z, c.own.z);
        }
    }
}

} // namespace swingmdf_test
