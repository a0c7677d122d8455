/*
 * Checks the 3-D sound arithmetic: distance to volume, Doppler pitch, position to pan and Dolby
 * angle, the split into left and right, and the vector helpers. Distances, volumes and vector
 * parts are 16.16 numbers, made with Fix and turned back into doubles for comparison. The default
 * roll-off and the Doppler factor are global to the library, so the fixture puts them back after
 * each test.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <gtest/gtest.h>

#include <cmath>

namespace snd3d_test
{
// Rounds to the nearest 16.16 step, so Fix(0.5) is 0x8000. The result must fit 32 bits, which
// keeps values below 32768.
SndReal Fix(double value)
{
    return static_cast<SndReal>(std::lround(value * 65536.0));
}

double Db(SndReal value)
{
    return SND_RealToDouble(value);
}

// Every test leaves the library-wide state as it found it.
class Snd3dTest : public testing::Test
{
protected:
    // Saves the roll-off before a test can change it, and empties the reports so that tests can
    // count from zero.
    void SetUp() override
    {
        SND_fn_vGetDefaultRollOff(&saved_);
        SND_ClearErrorReports();
    }
    // The Doppler test expects to start with a factor of 0, so the factor must not leak from one
    // test to the next.
    void TearDown() override
    {
        SND_fn_vSetDefaultRollOff(&saved_);
        SND_fn_vSetDopplerFactor(0);
    }
    SndRollOff saved_{};
};

TEST_F(Snd3dTest, DefaultDistanceCurve)
{
    const struct
    {
        double distance;
        double decibels;
    } cases[] = {{0.4, 0.0}, {0.5, 0.0}, {1.0, -5.93}, {2.0, -12.00}, {4.0, -18.03}};
    // Volume stays at 0 dB up to the saturation distance 0.5, then falls by about 6 dB per
    // doubling. The values show the table's steps: distance 1.0 is ratio 2, which gives 42.93 in
    // the first table's formula; entry 42 holds -5.93 dB, where the exact curve would give -6.02.
    for (const auto& c : cases)
    {
        EXPECT_NEAR(Db(SND_fn_rDistanceToVolume(Fix(c.distance))), c.decibels, 0.01) << c.distance;
    }
}

TEST_F(Snd3dTest, FarDistancesFollowTheLinearTailDownToSilence)
{
    // Ratio 251 reaches the end of the tables: 251 * 0.6802 - 42.93 is about 127.8, and entry 127
    // is the last one, near -47.95 dB.
    const SndReal edge = SND_fn_rDistanceToVolume(Fix(0.5 * 251.0));
    EXPECT_LT(Db(edge), -47.0);
    EXPECT_LE(SND_fn_rDistanceToVolume(Fix(0.5 * 300.0)), edge);
    EXPECT_EQ(SND_fn_rDistanceToVolume(Fix(10000.0)), SND_C_SILENCE_DB);
}

TEST_F(Snd3dTest, RollOffWithALinearPart)
{
    // The fields are saturation, background, start of the linear part and inaudible distance. Up
    // to 10 the result must equal the plain curve, and from 20 on it is silence.
    const SndRollOff rollOff = {Fix(1.0), SND_C_ROLLOFF_NONE, Fix(10.0), Fix(20.0)};
    const SndRollOff curveOnly = {Fix(1.0), SND_C_ROLLOFF_NONE, SND_C_ROLLOFF_NONE, SND_C_ROLLOFF_NONE};
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(Fix(7.0), &rollOff), SND_fn_rDistanceToVolumeEx(Fix(7.0), &curveOnly));
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(Fix(20.0), &rollOff), SND_C_SILENCE_DB);
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(Fix(50.0), &rollOff), SND_C_SILENCE_DB);
    // Distance 15 lies halfway between 10 and 20, so the amplitude there must be half of what the
    // curve gives at 10. Decibels are turned into amplitude by 10^(dB / 20) because the fade is
    // linear in amplitude.
    const double atTen = Db(SND_fn_rDistanceToVolumeEx(Fix(10.0), &curveOnly));
    // Half the amplitude, to the step of the linear fade curve it is read from (1/128).
    const double amplitude = std::pow(10.0, Db(SND_fn_rDistanceToVolumeEx(Fix(15.0), &rollOff)) / 20.0);
    EXPECT_NEAR(amplitude, 0.5 * std::pow(10.0, atTen / 20.0), 1.0 / 128.0);
}

TEST_F(Snd3dTest, BackgroundDistanceHoldsTheVolume)
{
    // From the background distance on, the volume no longer falls, so 9 and 900 both sound as 4
    // does.
    const SndRollOff rollOff = {SND_C_ROLLOFF_DEFAULT, Fix(4.0), SND_C_ROLLOFF_DEFAULT, SND_C_ROLLOFF_DEFAULT};
    const SndReal atFour = SND_fn_rDistanceToVolumeEx(Fix(4.0), &rollOff);
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(Fix(9.0), &rollOff), atFour);
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(Fix(900.0), &rollOff), atFour);
}

TEST_F(Snd3dTest, SettingTheDefaultRollOff)
{
    // Setting the roll-off resolves the values before storing them: a default saturation becomes
    // 0.5, a default inaudible distance becomes none, and the background of 0.25 is dropped.
    const SndRollOff given = {SND_C_ROLLOFF_DEFAULT, Fix(0.25), Fix(5.0), SND_C_ROLLOFF_DEFAULT};
    SND_fn_vSetDefaultRollOff(&given);
    SndRollOff now{};
    SND_fn_vGetDefaultRollOff(&now);
    EXPECT_EQ(now.DistSatur, 0x8000);
    EXPECT_EQ(now.BackGround, SND_C_ROLLOFF_NONE); // below the saturation distance
    EXPECT_EQ(now.TransitLinear, Fix(5.0));
    EXPECT_EQ(now.DistInaudible, SND_C_ROLLOFF_NONE);
}

TEST_F(Snd3dTest, ZeroSaturationIsReportedAndSilent)
{
    const SndRollOff rollOff = {0, SND_C_ROLLOFF_NONE, SND_C_ROLLOFF_NONE, SND_C_ROLLOFF_NONE};
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(Fix(1.0), &rollOff), SND_C_SILENCE_DB);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 30);
    EXPECT_EQ(SND_ErrorReport(0).text, "\nDistSatur must be greater than 0.\n)");
    EXPECT_EQ(SND_ErrorReport(0).level, 3);
}

TEST_F(Snd3dTest, DistanceTablesMatchTheirFormula)
{
    // Each of the four tables has 128 entries of -20 * log10((k - add) / mul). The add values are
    // negative, about -42.93, so table 0, entry 1 is the ratio 43.93 / 42.93, or -0.2 dB. The
    // tables start at ratios of about 1, 4, 16 and 63, each carrying on where the one before ends.
    const double mul[] = {42.9314, 10.7827, 2.7082, 0.6802};
    const std::uint32_t add[] = {0xFFD51192, 0xFFD5118F, 0xFFD51197, 0xFFD51190};
    const std::uint32_t mulBits[] = {0x002AEE6E, 0x000AC860, 0x0002B54C, 0x0000AE21};
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_NEAR(SND_RealToDouble(static_cast<SndReal>(mulBits[s])), mul[s], 1e-4);
        for (int k = 0; k < 128; ++k)
        {
            const double ratio = (k - SND_RealToDouble(static_cast<SndReal>(add[s]))) /
                                 SND_RealToDouble(static_cast<SndReal>(mulBits[s]));
            EXPECT_NEAR(Db(SND_DistanceCurveEntry(s, k)), -20.0 * std::log10(ratio), 1e-4) << s << " " << k;
        }
    }
    EXPECT_NEAR(Db(SND_DistanceCurveEntry(0, 1)), -0.2, 0.001);
    // Entry 0 is a fixed -100 dB, since the logarithm of 0 has no value; the formula is checked
    // from 1 on.
    EXPECT_EQ(SND_PanLawEntry(0), Fix(-100.0));
    for (int p = 1; p <= 128; ++p)
    {
        // Entries are rounded to hundredths of a decibel: p = 32 gives -602.06, rounded to -602,
        // hence -6.02 dB. From the centre at 64 upward there is no loss.
        const double expected = p >= 64 ? 0.0 : std::round(2000.0 * std::log10(p / 64.0)) / 100.0;
        EXPECT_NEAR(Db(SND_PanLawEntry(p)), expected, 1e-4) << p;
    }
    for (int i = 0; i < 720; i += 1)
    {
        // The index counts half degrees from 45, so 0 gives two equal coefficients and 90 means 90
        // degrees, with left 0 and right 1. The 720 entries make one full turn.
        const double angle = (45.0 + i / 2.0) * std::acos(-1.0) / 180.0;
        EXPECT_NEAR(SND_fn_fGetDolbyLtCoef(i), std::cos(angle), 1e-6);
        EXPECT_NEAR(SND_fn_fGetDolbyRtCoef(i), std::sin(angle), 1e-6);
    }
}

TEST_F(Snd3dTest, Doppler)
{
    const SndMicrophonePosition microphone = {{0, 0, 0}};
    const SndVector still = {0, 0, 0};
    const SndVector near = {Fix(10.0), 0, 0};
    const SndVector approaching = {Fix(-30.0), 0, 0};

    // With a factor of 0 the pitch stays at exactly one even for a moving source.
    EXPECT_EQ(SND_fn_rGetDopplerFactor(), 0);
    EXPECT_EQ(SND_fn_rDopplerPitch(&near, &approaching, &microphone, &still), SND_C_ONE);
    SND_fn_vSetDopplerFactor(SND_C_ONE);
    EXPECT_EQ(SND_fn_rGetDopplerFactor(), SND_C_ONE);
    EXPECT_GT(SND_fn_rDopplerPitch(&near, &approaching, &microphone, &still), SND_C_ONE);
    const SndVector receding = {Fix(30.0), 0, 0};
    EXPECT_LT(SND_fn_rDopplerPitch(&near, &receding, &microphone, &still), SND_C_ONE);
    // The source still approaches and the factor is still one, but at distance 20000 no shift is
    // applied.
    const SndVector far = {Fix(20000.0), 0, 0};
    EXPECT_EQ(SND_fn_rDopplerPitch(&far, &approaching, &microphone, &still), SND_C_ONE);
    SND_fn_vSetDopplerFactor(0);
    EXPECT_EQ(SND_fn_rDopplerPitch(&near, &approaching, &microphone, &still), SND_C_ONE);
}

TEST_F(Snd3dTest, PanAndDolby)
{
    // The microphone is off the origin, so the results hold only if its position is subtracted
    // first: along, for example, is 4 units from it in the direction of top.
    const SndMicrophonePosition microphone = {{Fix(1.0), Fix(2.0), Fix(3.0)}};
    const SndVector front = {0, 0, SND_C_ONE};
    const SndVector top = {SND_C_ONE, 0, 0};
    const SndVector along = {Fix(5.0), Fix(2.0), Fix(3.0)};
    const SndVector against = {Fix(-3.0), Fix(2.0), Fix(3.0)};
    const SndVector ahead = {Fix(1.0), Fix(2.0), Fix(7.0)};
    // A source at the microphone has no direction and gets the centre, 64. Pan runs from 0 against
    // top to 128 along it, and a source straight ahead is at a right angle to top, so it is
    // centred too.
    EXPECT_EQ(SND_fn_ucPositionToPan(&microphone.position, &microphone, &front, &top), 64);
    EXPECT_EQ(SND_fn_ucPositionToPan(&along, &microphone, &front, &top), 128);
    EXPECT_EQ(SND_fn_ucPositionToPan(&against, &microphone, &front, &top), 0);
    EXPECT_EQ(SND_fn_ucPositionToPan(&ahead, &microphone, &front, &top), 64);
    EXPECT_EQ(SND_fn_ucPositionToDolby(&ahead, &microphone, &front), 0);
    EXPECT_EQ(SND_fn_ucPositionToDolby(&along, &microphone, &front), 64);
}

TEST_F(Snd3dTest, VolumeAndPanToLeftAndRight)
{
    const struct
    {
        SndReal volume;
        std::int32_t pan;
        SndReal left;
        SndReal right;
    } cases[] = {
        {0, 64, 0, 0},
        {0, 0, 0, SND_C_SILENCE_DB},
        {0, 128, SND_C_SILENCE_DB, 0},
        {0, 200, SND_C_SILENCE_DB, 0}, // pan curves can overshoot: clamped
        {0, -5, 0, SND_C_SILENCE_DB},
        {Fix(-90.0), 32, Fix(-90.0), SND_C_SILENCE_DB},
    };
    // At -90 dB and pan 32, the right side would lose another 6.02 dB by the pan law; the sum of
    // about -96 dB comes out as silence, while the left side keeps -90.
    for (const auto& c : cases)
    {
        // The outputs start at 1, which none of the cases expects, so an output that was not
        // written shows up.
        SndReal left = 1;
        SndReal right = 1;
        SND_fn_vVolPanToVolLR(c.volume, c.pan, &left, &right);
        EXPECT_EQ(left, c.left) << c.pan;
        EXPECT_EQ(right, c.right) << c.pan;
    }
    SndReal left = 7;
    // With one output null, the other is not written either and keeps its 7.
    SND_fn_vVolPanToVolLR(0, 64, &left, nullptr);
    EXPECT_EQ(left, 7);
}

TEST_F(Snd3dTest, AngleStepTakesTheShorterWay)
{
    // The second angle comes back unchanged when the two are close, as with 100 and 120. When they
    // are 340 apart it gets a full turn added: 350 + 360 = 710 and 10 + 360 = 370.
    EXPECT_EQ(SND_fn_lSoundAngleToDolbyAngle(10, 350), 710);
    EXPECT_EQ(SND_fn_lSoundAngleToDolbyAngle(350, 10), 370);
    EXPECT_EQ(SND_fn_lSoundAngleToDolbyAngle(100, 120), 120);
}

TEST_F(Snd3dTest, Vectors)
{
    const SndVector a = {Fix(3.0), Fix(-4.0), 0};
    const SndVector b = {Fix(1.0), Fix(2.0), Fix(3.0)};
    // This is the squared length, 9 + 16 = 25, with no root taken. The pseudo norm below is an
    // estimate: 4 + 3 / 2 = 5.5, where the true length is 5.
    EXPECT_EQ(SND_fn_rNormeVectorSnd(&a), Fix(25.0));
    EXPECT_EQ(SND_fn_rPseudoNormeVectorSnd(&a), Fix(5.5));
    EXPECT_EQ(SND_fn_rScalaireVectorSnd(&a, &b), Fix(-5.0));
    EXPECT_EQ(SND_fn_rPseudoScalaireNormeVectorSnd(&a, &b), Fix(-5.0));
    SndVector cross{};
    SND_fn_vProduitVectorSnd(&a, &b, &cross);
    EXPECT_EQ(cross.x, Fix(-12.0));
    EXPECT_EQ(cross.y, Fix(-9.0));
    EXPECT_EQ(cross.z, Fix(10.0));
}

} // namespace snd3d_test
