/*
 * Checks 3-D sound by rendering it and measuring the samples. The fixture makes a device, a
 * primary buffer and its listener. Source starts a looping mono buffer, Listener places the
 * listener at the origin, and Levels or a capture advances the sink and reads what was mixed. The
 * tests cover panning, distance, Doppler shift, deferred settings, disabled mode and refused
 * values. TearDown expects no refusals, so a test that provokes some must reset the count.
 */
#include "platform/dsound.h"
#include "platform/sound_control.h"

#include "tests/support/audio_analysis.h"
#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sound3d_test
{
constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY;
// The constant sample value Source plays by default, so a measured level divided by it is the
// gain.
constexpr float kLevel = 16000.0f;
constexpr double kRate = 44100.0;

class Sound3DTest : public ::testing::Test
{
protected:
    // The listener interface is obtained from the primary buffer, which therefore has to be
    // created with DSBCAPS_CTRL3D.
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_object, nullptr), DS_OK);
        DSBUFFERDESC description{
            sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
        ASSERT_EQ(m_object->CreateSoundBuffer(&description, &m_primary, nullptr), DS_OK);
        m_listener = SoundQuery<IDirectSound3DListener8>(m_primary, IID_IDirectSound3DListener8);
        ASSERT_NE(m_listener, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(PLAT_SoundRefusals(), 0);
        // These stay null until Source has run, so a test that stops early can still be torn down.
        // Interfaces are released before the objects they came from.
        if (m_spatial)
        {
            m_spatial->Release();
        }
        if (m_buffer)
        {
            m_buffer->Release();
        }
        m_listener->Release();
        m_primary->Release();
        m_object->Release();
    }

    // A looping mono 3-D buffer of the samples (a constant level by default), playing.
    void Source(const std::vector<std::int16_t>& samples = std::vector<std::int16_t>(1000, 16000))
    {
        // The buffer size is in bytes, two for each 16-bit sample.
        m_buffer = SoundMakeBuffer(m_object, k3D, SoundPcmFormat(44100, 1, 16), static_cast<DWORD>(samples.size() * 2));
        SoundFill(m_buffer, samples);
        m_spatial = SoundQuery<IDirectSound3DBuffer8>(m_buffer, IID_IDirectSound3DBuffer8);
        ASSERT_NE(m_spatial, nullptr);
        ASSERT_EQ(m_buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    }

    // The listener stands at the origin, looks along +z with +y up, and has a distance factor of
    // 1. Every call sets all parameters at once, so arguments left out go back to their defaults.
    void Listener(float rolloff = 1.0f, D3DVECTOR velocity = {0, 0, 0}, float doppler = 1.0f)
    {
        const DS3DLISTENER p{sizeof(DS3DLISTENER), {0, 0, 0}, velocity, {0, 0, 1}, {0, 1, 0}, 1.0f, rolloff, doppler};
        ASSERT_EQ(m_listener->SetAllParameters(&p, DS3D_IMMEDIATE), DS_OK);
    }

    // Left and right levels of the next period, relative to the source's own level.
    std::pair<float, float> Levels()
    {
        PLAT_SoundCaptureBegin();
        // Two periods of 256 frames. Frame 400, read below from the interleaved stereo, lies in
        // the second.
        m_scope.AdvanceFrames(512);
        const std::vector<std::int16_t> out = PLAT_SoundCaptured();
        // The second period: the first may still ramp from the previous placement.
        return {out[2 * 400] / kLevel, out[2 * 400 + 1] / kLevel};
    }

    // Declared first, so it is destroyed after the other members, and after TearDown has released
    // the sound objects.
    SoundScope m_scope;
    IDirectSound8* m_object = nullptr;
    IDirectSoundBuffer* m_primary = nullptr;
    IDirectSound3DListener8* m_listener = nullptr;
    IDirectSoundBuffer8* m_buffer = nullptr;
    IDirectSound3DBuffer8* m_spatial = nullptr;
};

TEST_F(Sound3DTest, PanningFollowsTheListenersOrientation)
{
    Listener();
    Source();
    struct Case
    {
        const char* name;
        D3DVECTOR position;
        float left;
        float right;
    };
    // Top x front is (0, 1, 0) x (0, 0, 1) = (1, 0, 0), so +x is the right side. Sources ahead and
    // behind sound alike in stereo, and one at the listener has no direction and plays on both
    // sides.
    const Case cases[] = {
        {"ahead", {0, 0, 1}, 1, 1},   {"right (top x front)", {1, 0, 0}, 0, 1}, {"left", {-1, 0, 0}, 1, 0},
        {"behind", {0, 0, -1}, 1, 1}, {"at the listener", {0, 0, 0}, 1, 1},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(m_spatial->SetPosition(c.position.x, c.position.y, c.position.z, DS3D_IMMEDIATE), DS_OK);
        const auto [left, right] = Levels();
        EXPECT_NEAR(left, c.left, 1e-3) << c.name;
        EXPECT_NEAR(right, c.right, 1e-3) << c.name;
    }
}

TEST_F(Sound3DTest, DistanceAttenuatesByTheRollOff)
{
    Source();
    ASSERT_EQ(m_spatial->SetMinDistance(1.0f, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(m_spatial->SetMaxDistance(3.0f, DS3D_IMMEDIATE), DS_OK);
    struct Case
    {
        float rolloff;
        float distance;
        double decibels;
    };
    // The gain is (minimum / distance) to the power of the roll-off: distance 2 gives 1/2 or -6.02
    // dB, and roll-off 2 squares it to 1/4 or -12.04 dB. Beyond the maximum distance of 3 the
    // level stays at 1/3, -9.54 dB, and roll-off 0 removes the attenuation.
    const Case cases[] = {
        {1, 1, 0.0}, {1, 2, -6.02}, {1, 3, -9.54}, {1, 4, -9.54}, {1, 40, -9.54}, {2, 2, -12.04}, {0, 3, 0.0},
    };
    for (const Case& c : cases)
    {
        Listener(c.rolloff);
        ASSERT_EQ(m_spatial->SetPosition(0, 0, c.distance, DS3D_IMMEDIATE), DS_OK);
        const float left = Levels().first;
        // The source is straight ahead, where both sides are equal, so the left one is enough.
        EXPECT_NEAR(AudioDecibels(left, 1.0), c.decibels, 0.01) << c.rolloff << " at " << c.distance;
    }
}

TEST_F(Sound3DTest, DopplerShiftsThePitch)
{
    // One second holds exactly 1000 cycles, so the loop joins without a click that would disturb
    // the measured tone.
    Source(AudioSine(1000, kRate, 44100));
    // The speed of sound in units per second. The cases move at a tenth of it.
    const float c = 343.3f;
    struct Case
    {
        const char* name;
        D3DVECTOR source;
        D3DVECTOR listener;
        float factor;
        double ratio;
    };
    // A moving source divides the pitch and a moving listener multiplies it: 1 / (1 - 0.1) gives
    // about 1111 Hz, 1 + 0.1 gives 1100 Hz, and a source going away gives 1 / 1.1, about 909 Hz.
    // The source is at z = 10, so a negative z velocity brings it closer.
    const Case cases[] = {
        {"source approaching", {0, 0, -c / 10}, {0, 0, 0}, 1.0f, 1.0 / 0.9},
        {"listener approaching", {0, 0, 0}, {0, 0, c / 10}, 1.0f, 1.1},
        {"factor 0", {0, 0, -c / 10}, {0, 0, 0}, 0.0f, 1.0},
        {"receding", {0, 0, c / 10}, {0, 0, 0}, 1.0f, 1.0 / 1.1},
    };
    ASSERT_EQ(m_spatial->SetPosition(0, 0, 10, DS3D_IMMEDIATE), DS_OK);
    for (const Case& k : cases)
    {
        Listener(1.0f, k.listener, k.factor);
        ASSERT_EQ(m_spatial->SetVelocity(k.source.x, k.source.y, k.source.z, DS3D_IMMEDIATE), DS_OK);
        // One period passes uncaptured, so that a ramp from the previous case does not enter the
        // measurement.
        m_scope.AdvanceFrames(256);
        PLAT_SoundCaptureBegin();
        m_scope.AdvanceFrames(8192);
        const std::vector<float> left = AudioChannel(PLAT_SoundCaptured(), 2, 0);
        const double expected = AudioToneLevel(left, 0, 8192, 1000 * k.ratio, kRate);
        EXPECT_GT(expected, 0.95 * 32767 / 10) << k.name; // distance 10: gain 0.1
        if (k.ratio != 1.0)
        {
            // The original 1000 Hz must be nearly gone, which shows the tone has moved and is not
            // merely joined by another.
            EXPECT_LT(AudioToneLevel(left, 0, 8192, 1000, kRate), expected / 10) << k.name;
        }
    }
}

TEST_F(Sound3DTest, DeferredSettingsWaitForTheCommit)
{
    Listener();
    Source();
    ASSERT_EQ(m_spatial->SetPosition(0, 0, 1, DS3D_IMMEDIATE), DS_OK);
    // Neither this nor the minimum distance may be heard before the commit, so Levels still finds
    // the source ahead at full level.
    ASSERT_EQ(m_spatial->SetPosition(1, 0, 0, DS3D_DEFERRED), DS_OK);
    ASSERT_EQ(m_spatial->SetMinDistance(0.5f, DS3D_DEFERRED), DS_OK);
    auto [left, right] = Levels();
    EXPECT_NEAR(left, 1.0f, 1e-3);
    EXPECT_NEAR(right, 1.0f, 1e-3);
    // Committing on the listener also applies the buffer's waiting settings: the source is now at
    // the right, and distance 1 with minimum 0.5 gives a gain of 0.5.
    ASSERT_EQ(m_listener->CommitDeferredSettings(), DS_OK);
    std::tie(left, right) = Levels();
    EXPECT_NEAR(left, 0.0f, 1e-3);
    EXPECT_NEAR(right, 0.5f, 1e-3);

    const DS3DLISTENER turned{sizeof(DS3DLISTENER), {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 1, 1, 1};
    ASSERT_EQ(m_listener->SetAllParameters(&turned, DS3D_DEFERRED), DS_OK);
    // The turn is still waiting, so the left side stays silent as before.
    std::tie(left, right) = Levels();
    EXPECT_NEAR(left, 0.0f, 1e-3);
    ASSERT_EQ(m_listener->CommitDeferredSettings(), DS_OK);
    std::tie(left, right) = Levels(); // facing -x, the source at +x is behind: both sides
    EXPECT_NEAR(left, 0.5f, 1e-3);
    EXPECT_NEAR(right, 0.5f, 1e-3);
}

TEST_F(Sound3DTest, DisabledModePlaysCentredAtUnity)
{
    Listener();
    Source();
    // In normal mode this place, far to the right, would be faint and silent on the left. Full
    // level on both sides shows that the position is ignored.
    ASSERT_EQ(m_spatial->SetPosition(50, 0, 0, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(m_spatial->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE), DS_OK);
    const auto [left, right] = Levels();
    EXPECT_NEAR(left, 1.0f, 1e-3);
    EXPECT_NEAR(right, 1.0f, 1e-3);
}

TEST_F(Sound3DTest, ListenerAndBufferRefuseBadValues)
{
    Source();
    // Top and front point the same way, so they define no right-hand side.
    const DS3DLISTENER flat{sizeof(DS3DLISTENER), {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, 1, 1, 1};
    EXPECT_EQ(m_listener->SetAllParameters(&flat, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    // A deferred setting is checked at the call and not at the commit. The factor may be at most
    // 10.
    EXPECT_EQ(m_listener->SetDopplerFactor(10.5f, DS3D_DEFERRED), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_spatial->SetPosition(NAN, 0, 0, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_spatial->SetMinDistance(0.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_spatial->SetMode(DS3DMODE_HEADRELATIVE + 5, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(PLAT_SoundRefusals(), 5);
    // The refusals were intended. Without the reset TearDown would report them as a failure.
    PLAT_SoundResetRefusals();
}

TEST(Sound3DAlgorithm, HeadRelatedAlgorithmsAnswerNoVirtualisation)
{
    SoundScope scope;
    IDirectSound8* object = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    WAVEFORMATEX format = SoundPcmFormat(22050, 1, 16);
    struct Case
    {
        GUID algorithm;
        HRESULT expected;
    };
    // DS_NO_VIRTUALIZATION is a success code of its own, telling the caller that the head-related
    // algorithm is not in use. The last row passes a GUID that names no algorithm and must be
    // refused.
    const Case cases[] = {{DS3DALG_DEFAULT, DS_OK},
                          {DS3DALG_NO_VIRTUALIZATION, DS_OK},
                          {DS3DALG_HRTF_FULL, DS_NO_VIRTUALIZATION},
                          {DS3DALG_HRTF_LIGHT, DS_NO_VIRTUALIZATION},
                          {IID_IDirectSound8, DSERR_INVALIDPARAM}};
    for (const Case& c : cases)
    {
        DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRL3D, 1024, 0, &format, c.algorithm};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(object->CreateSoundBuffer(&description, &buffer, nullptr), c.expected);
        if (buffer)
        {
            PLAT_SoundBufferState state{};
            ASSERT_TRUE(PLAT_SoundGetBufferState(buffer, &state));
            // The state reports the algorithm that was asked for, not a replacement.
            EXPECT_EQ(state.algorithm, c.algorithm);
            buffer->Release();
        }
    }
    object->Release();
}

} // namespace sound3d_test
