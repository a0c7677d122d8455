/*
 * Checks the level arithmetic in 16.16 fixed point: decibels to amplitude, percent to decibels,
 * the fade curves and the cross-fade built on them. Curves with a simple formula are compared with
 * it at all 128 entries, the others at six sample entries. The later tests then use the curve
 * entries as the reference for fade positions.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sndlevels_test
{
SndReal Fix(double value)
{
    // Rounds to the nearest step, where a plain cast would cut towards zero: -6.02 becomes -394527
    // and not -394526.
    return static_cast<SndReal>(std::lround(value * 65536.0));
}

TEST(SndLevels, DecibelsToAmplitude)
{
    EXPECT_EQ(SND_fn_rDbToAmplitudeSnd(0), SND_C_ONE);
    // -6.02 dB is half the amplitude; 40 raw steps allow an error of about 0.0006.
    EXPECT_NEAR(SND_fn_rDbToAmplitudeSnd(Fix(-6.02)), 0x8000, 40);
    // The amplitude is already 0 here, a little above the silence level.
    EXPECT_EQ(SND_fn_rDbToAmplitudeSnd(Fix(-92.53125)), 0);
    EXPECT_EQ(SND_fn_rDbToAmplitudeSnd(SND_C_SILENCE_DB), 0);
    // Full level gives 2 to the power shift - 1: 0x80 for a shift of 8, and 0x10000 for 17.
    EXPECT_EQ(SND_fn_rDbToAmplitudeShiftSnd(0, 8), 0x80);
    EXPECT_EQ(SND_fn_rDbToAmplitudeShiftSnd(0, 17), SND_C_ONE);
}

TEST(SndLevels, PercentToDecibels)
{
    EXPECT_NEAR(SND_RealToDouble(SND_fn_rPercentToDbSnd(Fix(100.0))), 0.0, 0.01);
    EXPECT_NEAR(SND_RealToDouble(SND_fn_rPercentToDbSnd(Fix(50.0))), -6.02, 0.05);
    EXPECT_EQ(SND_fn_rPercentToDbSnd(0), SND_C_SILENCE_DB);
}

TEST(SndLevels, CurvesFollowTheirFormulas)
{
    for (int i = 0; i < 128; ++i)
    {
        // At i = 0 this is minus infinity, so the formulas that use it put -96 in its place.
        const double logRatio = std::log10(i / 128.0);
        // Curve 0 is linear in amplitude: entry 63 is 20 * log10(64 / 128), about -6.02 dB. Curve
        // 1 is linear in decibels and climbs 0.75 a step, from -95.25 at entry 0 to 0 at entry
        // 127.
        const double expected[] = {20.0 * std::log10((i + 1) / 128.0), -96.0 + 0.75 * (i + 1),
                                   i ? 30.0 * logRatio : -96.0, i ? 40.0 * logRatio : -96.0};
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(SND_RealToDouble(SND_FadeCurveEntry(c, i)), expected[c], 0.0001) << c << " " << i;
        }
        // Curve 5 has a formula of the same kind but stands apart from curves 0 to 3, because
        // curve 4 is checked by samples in the next test.
        EXPECT_NEAR(SND_RealToDouble(SND_FadeCurveEntry(5, i)), i ? 10.0 * logRatio : -96.0, 0.0001) << i;
    }
}

TEST(SndLevels, CurvesPassThroughTheirRows)
{
    // Both ends and four entries between them; each row below lists its levels in this order.
    const int index[] = {0, 16, 32, 64, 96, 127};
    const struct
    {
        int curve;
        double level[6];
    } rows[] = {
        {4, {-96.0, -52.6057, -35.3218, -17.6578, -7.2263, 0.0}},
        {6, {-96.0, -12.0111, -8.0074, -4.0037, -1.6617, -0.0453}},
        {7, {-96.0, -15.0094, -10.0062, -5.0031, -2.0765, -0.0566}},
        {8, {-96.0, -28.546, -17.869, -5.909, -1.123, -0.011}},
        {9, {-96.0, -34.041, -20.808, -5.88, -0.769, -0.004}},
        {10, {-96.0, -10.78, -7.18, -6.021, -4.998, -0.203}},
        {11, {-96.0, -8.374, -6.296, -6.021, -5.753, -0.335}},
    };
    for (const auto& row : rows)
    {
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_NEAR(SND_RealToDouble(SND_FadeCurveEntry(row.curve, index[k])), row.level[k], 0.001)
                << row.curve << " " << index[k];
        }
    }
}

TEST(SndLevels, FadePositionIsClampedAndUnknownCurvesAreSilent)
{
    // A position of -0.25 is held at the first entry and 1.5 at the last, while 0.5 picks entry
    // 0.5 * 128 = 64.
    EXPECT_EQ(SND_fn_rFadeCurveSnd(-0x4000, 1), SND_FadeCurveEntry(1, 0));
    EXPECT_EQ(SND_fn_rFadeCurveSnd(Fix(1.5), 1), SND_FadeCurveEntry(1, 127));
    EXPECT_EQ(SND_fn_rFadeCurveSnd(0x8000, 1), SND_FadeCurveEntry(1, 64));
    // Curves 0 to 11 are covered above, and number 12 gives silence at any position tried here.
    EXPECT_EQ(SND_fn_rFadeCurveSnd(0x8000, 12), SND_C_SILENCE_DB);
}

TEST(SndLevels, CrossFade)
{
    const SndReal silence = SND_C_SILENCE_DB;
    // With equal levels at both ends there is nothing to fade, so the level stays the same halfway
    // through.
    EXPECT_EQ(SND_fn_rCrossFadeSnd(0x8000, 0, Fix(-6.0), Fix(-6.0)), Fix(-6.0));
    // Rising: the end of the curve is the target level; falling: its start is the starting level.
    EXPECT_NEAR(SND_RealToDouble(SND_fn_rCrossFadeSnd(SND_C_ONE, 0, silence, 0)), 0.0, 0.05);
    EXPECT_NEAR(SND_RealToDouble(SND_fn_rCrossFadeSnd(0, 0, 0, silence)), 0.0, 0.05);
    // Halfway along the linear curve: half the amplitude between silence and full.
    EXPECT_NEAR(SND_RealToDouble(SND_fn_rCrossFadeSnd(0x8000, 0, silence, 0)), -6.0, 0.2);
    // Entry 64 of curve 0 is 20 * log10(65 / 128), about -5.9 dB, so the tolerance of 0.2 leaves
    // room for the table's offset of one step.
    EXPECT_NEAR(SND_RealToDouble(SND_fn_rCrossFadeSnd(0x8000, 0, 0, silence)), -6.0, 0.2);
}

} // namespace sndlevels_test
