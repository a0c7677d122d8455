/*
 * Tests how a sound's public parameters become the private ones a voice plays with: level, pitch,
 * pan or angle. A 2-D sound passes its own values through, while a 3-D sound is placed against a
 * microphone by distance and direction. Microphones are kept by the library, so the fixture resets
 * them before each test and removes them afterwards. The last tests cover the choice of mode for a
 * given resource and the direction calculation by itself.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <gtest/gtest.h>

namespace sndconvert_test
{
// Converts to 16.16 fixed point and drops what does not fit: 1.5 becomes 98304, or 0x18000.
constexpr SndReal Real(double value)
{
    return static_cast<SndReal>(value * 65536.0);
}

// As a signed number this is -0x600000, which is -96 * 65536, or -96 dB.
constexpr SndReal kSilence = static_cast<SndReal>(0xFFA00000);

class SndConvertTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SND_ResetMicrophones();
        SND_ClearErrorReports();
    }
    void TearDown() override
    {
        // Each removal shortens the library's list, so the loop ends once there is no first
        // microphone left.
        while (SND_FirstMicrophone())
        {
            SND_RemoveMicrophone(SND_FirstMicrophone());
        }
    }

    // A microphone at the origin looking along x, its top along y.
    static SndMicrophone* Listener()
    {
        const SndMicrophoneData data{{0, 0, 0}, {0, 0, 0}, {Real(1), 0, 0}, {0, Real(1), 0}};
        return SND_CreateMicrophone(&data);
    }

    static SndPar Par3D(SndMicrophone* microphone, SndVector position, std::int32_t enabled = 1)
    {
        SndPar par{};
        par.pitch = SND_C_ONE;
        par.volume = Real(-6.0);
        par.position = position;
        // Without Doppler the pitch has to come out as it went in, which the tests check exactly.
        par.flags = SND_C_PAR_NO_DOPPLER;
        par.microphoneCount = 1;
        // The enabled word belongs to this pairing of sound and microphone. Passing 0 makes the
        // microphone deaf to this one sound.
        par.microphones[0] = {microphone, enabled};
        return par;
    }
};

TEST_F(SndConvertTest, WithoutMicrophoneA3DSoundIsCentredAtFullLevelAndToldOnce)
{
    SndPar par{};
    // Pitch and level are set away from their defaults so that the 0 dB and unit pitch expected
    // below show that both are ignored.
    par.pitch = Real(2.0);
    par.volume = Real(-10.0);
    PrivSndPar priv{};
    SND_fn_vSndParToPrivSndPar(&par, &priv, SND_C_MODE_PAN);
    EXPECT_EQ(priv.volume, 0);
    EXPECT_EQ(priv.pitch, SND_C_ONE);
    EXPECT_EQ(priv.pan, 64);
    // The second conversion must add no report, so the count below is still 1.
    SND_fn_vSndParToPrivSndPar(&par, &priv, SND_C_MODE_PAN);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 8);
    EXPECT_EQ(SND_ErrorReport(0).text, "You should define a microphone to play a 3D Sound");
    // The converted level is full, yet the distance level of the same sound is silence; the two
    // calls treat a missing microphone differently.
    EXPECT_EQ(SND_fn_rGetNormeSxd(&par), kSilence);
}

TEST_F(SndConvertTest, A2DSoundKeepsItsOwnLevelPitchAndPan)
{
    SndPar par{};
    par.flags = SND_C_PAR_2D;
    par.pitch = Real(1.5);
    par.volume = Real(-3.0);
    par.pan = 20;
    PrivSndPar priv{};
    priv.mode = SND_C_MODE_SURROUND;
    SND_fn_vSndParToPrivSndPar(&par, &priv, 7); // another mode keeps the block's
    EXPECT_EQ(priv.mode, SND_C_MODE_SURROUND);
    EXPECT_EQ(priv.pan, 20);
    EXPECT_EQ(priv.surround, 0);
    EXPECT_EQ(priv.pitch, Real(1.5));
    // This is the level due to distance alone, so a 2-D sound gives 0 in spite of its own -3 dB.
    EXPECT_EQ(SND_fn_rGetNormeSxd(&par), 0);
}

TEST_F(SndConvertTest, ASourceAboveTheListenerIsAttenuatedByDistance)
{
    SndMicrophone* microphone = Listener();
    const SndPar par = Par3D(microphone, {0, Real(4.0), 0});
    PrivSndPar priv{};
    SND_fn_vSndParToPrivSndPar(&par, &priv, SND_C_MODE_ANGLE);
    const SndReal attenuation = SND_fn_rDistanceToVolume(Real(4.0));
    EXPECT_NEAR(attenuation, Real(-18.03), Real(0.01));
    // Levels in decibels add: about -18.03 for the distance and -6 of the sound's own make about
    // -24.03.
    EXPECT_EQ(priv.volume, attenuation + Real(-6.0));
    // The source lies along the microphone's top axis, a quarter turn from its front, hence 90
    // degrees.
    EXPECT_EQ(priv.angle, 90);
    EXPECT_EQ(priv.pitch, SND_C_ONE);
    EXPECT_EQ(SND_fn_rGetNormeSxd(&par), attenuation);

    // Not heard by the microphone: full level and centred.
    const SndPar deaf = Par3D(microphone, {0, Real(4.0), 0}, 0);
    SND_fn_vSndParToPrivSndPar(&deaf, &priv, SND_C_MODE_PAN);
    EXPECT_EQ(priv.volume, Real(-6.0));
    EXPECT_EQ(priv.pan, 64);
    EXPECT_EQ(SND_fn_rGetNormeSxd(&deaf), kSilence);
}

TEST_F(SndConvertTest, LevelsNeverFallBelowTheFloor)
{
    SndMicrophone* microphone = Listener();
    SndPar par = Par3D(microphone, {0, Real(4.0), 0});
    // -90 and the distance's -18.03 would make about -108, which is held at -96.
    par.volume = Real(-90.0);
    PrivSndPar priv{};
    SND_fn_vSndParToPrivSndPar(&par, &priv, SND_C_MODE_PAN);
    EXPECT_EQ(priv.volume, kSilence);
}

TEST_F(SndConvertTest, AnUnsetMicrophoneHearsNothingUntilUpdated)
{
    // Without data the microphone exists and is counted, but it hears nothing until it is given a
    // position and axes.
    SndMicrophone* microphone = SND_CreateMicrophone(nullptr);
    EXPECT_EQ(SND_MicrophoneCount(), 1);
    const SndPar par = Par3D(microphone, {0, Real(4.0), 0});
    EXPECT_EQ(SND_fn_rGetNormeSxd(&par), kSilence);
    SND_UpdateMicrophone(microphone, {{0, 0, 0}, {0, 0, 0}, {Real(1), 0, 0}, {0, Real(1), 0}});
    EXPECT_EQ(SND_fn_rGetNormeSxd(&par), SND_fn_rDistanceToVolume(Real(4.0)));
    SND_RemoveMicrophone(microphone);
    EXPECT_EQ(SND_MicrophoneCount(), 0);
}

TEST_F(SndConvertTest, TheBestModeSuitsTheResource)
{
    SndMicrophone* microphone = Listener();
    SndResource stereo{1, SND_C_RES_SAMPLE, 0, 1, {}};
    stereo.sample.channels = 2;
    SndResource mono{2, SND_C_RES_SAMPLE, 0, 1, {}};
    mono.sample.channels = 1;
    const SndPar spatial = Par3D(microphone, {0, Real(4.0), 0});
    SndPar flat = spatial;
    flat.flags |= SND_C_PAR_2D;
    flat.pan = 100;
    struct Case
    {
        const SndPar* par;
        const SndResource* resource;
        std::int32_t mode;
        bool centred;
    };
    // Every case asks for the angle mode. Only the 3-D sound with no resource or a mono one gets
    // it; the stereo sample and the 2-D sound fall back to pan, and the stereo sample is also
    // centred.
    for (const Case& c :
         {Case{&spatial, nullptr, SND_C_MODE_ANGLE, false}, Case{&spatial, &mono, SND_C_MODE_ANGLE, false},
          Case{&spatial, &stereo, SND_C_MODE_PAN, true}, Case{&flat, nullptr, SND_C_MODE_PAN, false}})
    {
        PrivSndPar priv{};
        SND_fn_vBestConvertionForSndParToPrivSndPar(c.par, &priv, SND_C_MODE_ANGLE, c.resource);
        EXPECT_EQ(priv.mode, c.mode);
        if (c.centred)
        {
            EXPECT_EQ(priv.pan, 64);
        }
    }
    // A stereo sample whose pan word is set keeps the library's pan.
    stereo.sample.pan = 1;
    PrivSndPar priv{};
    SND_fn_vBestConvertionForSndParToPrivSndPar(&spatial, &priv, SND_C_MODE_PAN, &stereo);
    // The source is a quarter turn from the front, so the pan worked out for it is off centre.
    EXPECT_NE(priv.pan, 64);
}

TEST_F(SndConvertTest, DirectionsAreFractionsOfATurn)
{
    const SndVector front{Real(1), 0, 0};
    const SndVector top{0, Real(1), 0};
    struct Case
    {
        SndVector offset;
        double fraction;
    };
    // The fraction grows from the front towards the top: the top is 0.25, the back 0.5 and the
    // bottom 0.75. A zero offset has no direction and gives 0. The last offset is far less than a
    // degree from the front, yet it gives a whole degree, 1/360.
    const Case cases[] = {
        {{0, 0, 0}, 0.0},
        {{Real(1), 0, 0}, 0.0},
        {{0, Real(1), 0}, 0.25},
        {{Real(-1), 0, 0}, 0.5},
        {{0, Real(-1), 0}, 0.75},
        {{Real(1), Real(1), 0}, 0.125},
        {{Real(-1), Real(1), 0}, 0.375},
        {{Real(-1), Real(-1), 0}, 0.625},
        {{Real(1), Real(-1), 0}, 0.875},
        {{Real(1), Real(0.0001), 0}, 1.0 / 360.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset.x << " " << c.offset.y);
        EXPECT_NEAR(SND_DirectionFraction(c.offset, front, top), c.fraction, 0.0001);
    }
}

} // namespace sndconvert_test
