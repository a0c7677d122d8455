/*
 * Tests that a sound object made through EAXDirectSoundCreate8 accepts reverb and per-buffer
 * property blocks, keeps them exactly and lets them shape the output. The fixture makes such an
 * object for each test, and its helpers create 3-D buffers, query their property sets and hold
 * both for release. Property tests write through the set and read back through the PLAT_Sound
 * calls, while location tests follow where a buffer lands under a voice limit. The audible tests
 * capture the response to one impulse, where a missing reverb shows as silence after the first
 * frame.
 */
#include "platform/eax.h"
#include "platform/sound_control.h"

#include "tests/support/audio_analysis.h"
#include "tests/support/environment_scope.h"
#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace eax_test
{
constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY;

// The preset that Part of the game uses to switch the reverb off.
constexpr EAXLISTENERPROPERTIES kDisabled{0,    100.0f, 0.0f, -10000,    -10000,  -10000, 0.1f,      0.1f,
                                          0.1f, -10000, 0.0f, {0, 0, 0}, -10000,  0.0f,   {0, 0, 0}, 0.075f,
                                          0.0f, 0.04f,  0.0f, -30.0f,    4000.0f, 250.0f, 0.0f,      0x3F};
// A room with a 1.5-second decay and no high-frequency damping.
constexpr EAXLISTENERPROPERTIES kHall{26,   7.5f,   1.0f,  0,         0,       0,      1.5f,      1.0f,
                                      1.0f, -10000, 0.02f, {0, 0, 0}, 0,       0.03f,  {0, 0, 0}, 0.25f,
                                      0.0f, 0.25f,  0.0f,  -5.0f,     5000.0f, 250.0f, 0.0f,      0x3F};

class SoundEaxTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(EAXDirectSoundCreate8(nullptr, &m_object, nullptr), DS_OK); }
    void TearDown() override
    {
        for (IUnknown* held : m_held)
        {
            held->Release();
        }
        m_object->Release();
    }

    // Records an interface for release in TearDown and hands the same pointer back, so calls can
    // be nested. New entries go to the front, which releases a property set before the buffer it
    // came from. Null is passed through unrecorded, so the caller can still test for it.
    template <typename Interface> Interface* Keep(Interface* held)
    {
        if (held)
        {
            m_held.insert(m_held.begin(), held);
        }
        return held;
    }

    IDirectSoundBuffer8* Make3D(DWORD location, DWORD bytes = 1024)
    {
        return Keep(SoundMakeBuffer(m_object, k3D | location, SoundPcmFormat(44100, 1, 16), bytes));
    }

    IKsPropertySet* PropertiesOf(IDirectSoundBuffer* buffer)
    {
        return Keep(SoundQuery<IKsPropertySet>(buffer, IID_IKsPropertySet));
    }

    // Declared before the object and the list, so it is constructed first and is still alive when
    // TearDown releases them.
    SoundScope m_scope;
    IDirectSound8* m_object = nullptr;
    std::vector<IUnknown*> m_held;
};

// Runs without the fixture because the fixture's object comes from the EAX entry. The buffer has
// the same 3-D flags as in the EAX tests, so only the way the object was made explains the
// refusal.
TEST(SoundEaxAvailability, PropertySetsOnlyOnObjectsOfTheEaxEntry)
{
    SoundScope scope;
    IDirectSound8* plain = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &plain, nullptr), DS_OK);
    IDirectSoundBuffer8* buffer = SoundMakeBuffer(plain, k3D, SoundPcmFormat(11025, 1, 16), 1024);
    void* set = nullptr;
    EXPECT_EQ(buffer->QueryInterface(IID_IKsPropertySet, &set), DSERR_NOINTERFACE);
    EXPECT_EQ(DSERR_NOINTERFACE, E_NOINTERFACE);
    EXPECT_EQ(PLAT_SoundRefusals("QueryInterface"), 1);
    buffer->Release();
    plain->Release();
}

// Support is a bit mask: 3 is get (1) plus set (2). An id that the set does not know gives 0
// together with a failing result.
TEST_F(SoundEaxTest, QuerySupportAnswersGetAndSet)
{
    IKsPropertySet* set = PropertiesOf(Make3D(0));
    ASSERT_NE(set, nullptr);
    struct Case
    {
        const GUID* set;
        ULONG id;
        ULONG support;
    };
    const Case cases[] = {
        {&DSPROPSETID_EAX_ListenerProperties, DSPROPERTY_EAXLISTENER_ALLPARAMETERS, 3},
        {&DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS, 3},
        {&DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS, 3},
        {&DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_ROOM, 3},
        {&DSPROPSETID_EAX_BufferProperties, 5, 0},
        {&DSPROPSETID_EAX_ListenerProperties, 2, 0},
    };
    for (const Case& c : cases)
    {
        // Neither 0 nor 3, so the call must write its answer even when it fails.
        ULONG support = 99;
        const HRESULT result = set->QuerySupport(*c.set, c.id, &support);
        EXPECT_EQ(SUCCEEDED(result), c.support != 0) << c.id;
        EXPECT_EQ(support, c.support) << c.id;
    }
}

TEST_F(SoundEaxTest, BlocksReadBackByteForByte)
{
    IDirectSoundBuffer8* buffer = Make3D(DSBCAPS_LOCHARDWARE);
    IKsPropertySet* set = PropertiesOf(buffer);
    EAXLISTENERPROPERTIES listener = kHall;
    listener.flEchoDepth = 0.125f;
    ASSERT_EQ(set->Set(DSPROPSETID_EAX_ListenerProperties, DSPROPERTY_EAXLISTENER_ALLPARAMETERS, nullptr, 0, &listener,
                       sizeof listener),
              DS_OK);
    LONG room = -1234;
    EAXOBSTRUCTIONPROPERTIES obstruction{-3250, 0.25f};
    EAXOCCLUSIONPROPERTIES occlusion{-2000, 0.5f, 2.0f, 3.5f};
    ASSERT_EQ(set->Set(DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_ROOM, nullptr, 0, &room, sizeof room),
              DS_OK);
    ASSERT_EQ(set->Set(DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS, nullptr, 0,
                       &obstruction, sizeof obstruction),
              DS_OK);
    ASSERT_EQ(set->Set(DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS, nullptr, 0,
                       &occlusion, sizeof occlusion),
              DS_OK);

    EAXLISTENERPROPERTIES back{};
    ASSERT_TRUE(PLAT_SoundGetEaxListener(m_object, &back));
    EXPECT_EQ(std::memcmp(&back, &listener, sizeof back), 0);
    PLAT_SoundBufferState state{};
    ASSERT_TRUE(PLAT_SoundGetBufferState(buffer, &state));
    EXPECT_EQ(state.room, room);
    EXPECT_EQ(std::memcmp(&state.obstruction, &obstruction, sizeof obstruction), 0);
    EXPECT_EQ(std::memcmp(&state.occlusion, &occlusion, sizeof occlusion), 0);
    EXPECT_EQ(PLAT_SoundRefusals(), 0);
}

// A valid listener block is set first, then five bad writes follow. None may leave a trace: a
// block is accepted or refused as a whole.
TEST_F(SoundEaxTest, OutOfRangeAndNaNFieldsAreRefusedAndChangeNothing)
{
    IDirectSoundBuffer8* buffer = Make3D(DSBCAPS_LOCHARDWARE);
    IKsPropertySet* set = PropertiesOf(buffer);
    ASSERT_EQ(set->Set(DSPROPSETID_EAX_ListenerProperties, 1, nullptr, 0, const_cast<EAXLISTENERPROPERTIES*>(&kHall),
                       sizeof kHall),
              DS_OK);
    EAXLISTENERPROPERTIES loud = kHall;
    loud.lRoom = 1;
    // NaN compares false with every number, so a check written as below the minimum or above the
    // maximum would let it through.
    EAXLISTENERPROPERTIES undefined = kHall;
    undefined.flDecayTime = NAN;
    EXPECT_EQ(set->Set(DSPROPSETID_EAX_ListenerProperties, 1, nullptr, 0, &loud, sizeof loud), DSERR_INVALIDPARAM);
    EXPECT_EQ(set->Set(DSPROPSETID_EAX_ListenerProperties, 1, nullptr, 0, &undefined, sizeof undefined),
              DSERR_INVALIDPARAM);
    // The size is checked too: the block has 28 four-byte values, 112 bytes, and only 100 are
    // offered.
    EXPECT_EQ(set->Set(DSPROPSETID_EAX_ListenerProperties, 1, nullptr, 0, &undefined, 100), DSERR_INVALIDPARAM);
    EAXOCCLUSIONPROPERTIES occlusion{-2000, NAN, 1.0f, 1.0f};
    EXPECT_EQ(set->Set(DSPROPSETID_EAX_BufferProperties, 3, nullptr, 0, &occlusion, sizeof occlusion),
              DSERR_INVALIDPARAM);
    LONG room = 1001;
    EXPECT_EQ(set->Set(DSPROPSETID_EAX_BufferProperties, 7, nullptr, 0, &room, sizeof room), DSERR_INVALIDPARAM);
    EXPECT_EQ(PLAT_SoundRefusals("Set"), 5);

    EAXLISTENERPROPERTIES back{};
    ASSERT_TRUE(PLAT_SoundGetEaxListener(m_object, &back));
    EXPECT_EQ(std::memcmp(&back, &kHall, sizeof back), 0);
    PLAT_SoundBufferState state{};
    ASSERT_TRUE(PLAT_SoundGetBufferState(buffer, &state));
    EXPECT_EQ(state.room, 0);
    EXPECT_EQ(state.occlusion.lOcclusion, 0);
}

DWORD StatusOf(IDirectSoundBuffer* buffer)
{
    DWORD status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
}

DWORD CapsOf(IDirectSoundBuffer* buffer)
{
    // The first field is the structure's size, which DirectSound needs filled in before GetCaps.
    DSBCAPS caps{sizeof(DSBCAPS), 0, 0, 0, 0};
    EXPECT_EQ(buffer->GetCaps(&caps), DS_OK);
    return caps.dwFlags;
}

// A buffer made with DSBCAPS_LOCDEFER has no location until it is played or its resources are
// acquired. Without a location flag the first play picks hardware, and DSBPLAY_LOCSOFTWARE forces
// software.
TEST_F(SoundEaxTest, DeferredBuffersAreLocatedWhenPlayed)
{
    IDirectSoundBuffer8* hardware = Make3D(DSBCAPS_LOCDEFER);
    IDirectSoundBuffer8* software = Make3D(DSBCAPS_LOCDEFER);
    EXPECT_EQ(StatusOf(hardware) & (DSBSTATUS_LOCHARDWARE | DSBSTATUS_LOCSOFTWARE), 0u);
    ASSERT_EQ(hardware->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(software->Play(0, 0, DSBPLAY_LOOPING | DSBPLAY_LOCSOFTWARE), DS_OK);
    EXPECT_EQ(StatusOf(hardware), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING | DSBSTATUS_LOCHARDWARE);
    EXPECT_EQ(StatusOf(software), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING | DSBSTATUS_LOCSOFTWARE);
    EXPECT_EQ(CapsOf(hardware) & (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE), DSBCAPS_LOCHARDWARE);

    // Acquiring places the buffer without starting it, so the status holds the location bit alone.
    IDirectSoundBuffer8* acquired = Make3D(DSBCAPS_LOCDEFER);
    ASSERT_EQ(acquired->AcquireResources(0, 0, nullptr), DS_OK);
    EXPECT_EQ(StatusOf(acquired), DSBSTATUS_LOCHARDWARE);
    EXPECT_EQ(PLAT_SoundRefusals(), 0);
}

// The only hardware voice goes to the first buffer. A buffer that insists on hardware then cannot
// be made, while a deferred one falls back to software when played.
TEST_F(SoundEaxTest, TheHardwareVoiceLimitFailsHardwareAndDefersToSoftware)
{
    PLAT_SoundSetHardwareVoiceLimit(1);
    IDirectSoundBuffer8* first = Make3D(DSBCAPS_LOCHARDWARE);
    ASSERT_NE(first, nullptr);
    WAVEFORMATEX format = SoundPcmFormat(44100, 1, 16);
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), k3D | DSBCAPS_LOCHARDWARE, 1024, 0, &format, GUID_NULL};
    IDirectSoundBuffer* second = nullptr;
    EXPECT_EQ(m_object->CreateSoundBuffer(&description, &second, nullptr), DSERR_ALLOCATED);
    EXPECT_EQ(second, nullptr);

    IDirectSoundBuffer8* deferred = Make3D(DSBCAPS_LOCDEFER);
    ASSERT_EQ(deferred->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(StatusOf(deferred) & (DSBSTATUS_LOCHARDWARE | DSBSTATUS_LOCSOFTWARE), DSBSTATUS_LOCSOFTWARE);
    EXPECT_EQ(deferred->AcquireResources(DSBPLAY_LOCHARDWARE, 0, nullptr), DS_OK); // located already
    // A stopped deferred buffer may be placed anew, so the next acquire really looks for a
    // hardware voice and finds none until the first buffer is released.
    ASSERT_EQ(deferred->Stop(), DS_OK);
    EXPECT_EQ(deferred->AcquireResources(DSBPLAY_LOCHARDWARE, 0, nullptr), DSERR_ALLOCATED);
    first->Release();
    // Released early, so it must leave the list as well, or TearDown would release it a second
    // time.
    m_held.erase(std::find(m_held.begin(), m_held.end(), static_cast<IUnknown*>(first)));
    EXPECT_EQ(deferred->AcquireResources(DSBPLAY_LOCHARDWARE, 0, nullptr), DS_OK);
    EXPECT_EQ(StatusOf(deferred), DSBSTATUS_LOCHARDWARE);
}

// Plays a one-frame impulse through a 3-D buffer at the listener and returns the left output of 2.5 s.
std::vector<float> ImpulseResponse(IDirectSound8* object, SoundScope& scope, DWORD location, LONG room,
                                   const EAXLISTENERPROPERTIES& environment, std::vector<IUnknown*>& held)
{
    IDirectSoundBuffer8* buffer = SoundMakeBuffer(object, k3D | location, SoundPcmFormat(44100, 1, 16), 2048);
    // The caller owns the list and must release the buffer and its property set.
    held.push_back(buffer);
    std::vector<std::int16_t> impulse(1024, 0);
    impulse[0] = 32767;
    SoundFill(buffer, impulse);
    auto* set = SoundQuery<IKsPropertySet>(buffer, IID_IKsPropertySet);
    held.push_back(set);
    EXPECT_EQ(set->Set(DSPROPSETID_EAX_ListenerProperties, 1, nullptr, 0,
                       const_cast<EAXLISTENERPROPERTIES*>(&environment), sizeof environment),
              DS_OK);
    EXPECT_EQ(set->Set(DSPROPSETID_EAX_BufferProperties, 7, nullptr, 0, &room, sizeof room), DS_OK);
    PLAT_SoundCaptureBegin();
    // A deferred buffer would take hardware by default, so this flag is what makes that case a
    // software one.
    EXPECT_EQ(buffer->Play(0, 0, location == DSBCAPS_LOCDEFER ? DSBPLAY_LOCSOFTWARE : 0), DS_OK);
    scope.AdvanceFrames(44100 * 5 / 2);
    return AudioChannel(PLAT_SoundCaptured(), 2, 0);
}

// Seconds for the energy still to come to fall from -5 dB to -35 dB, times two (Schroeder integration).
double DecayTime(const std::vector<float>& samples, size_t from)
{
    // Entry k is the energy from sample from + k to the end, summed backwards. The extra last
    // entry stays 0, so both levels are met before the curve ends. The range must hold some
    // energy, since the total is a divisor.
    std::vector<double> remaining(samples.size() - from + 1, 0.0);
    for (size_t i = samples.size(); i-- > from;)
    {
        remaining[i - from] = remaining[i - from + 1] + static_cast<double>(samples[i]) * samples[i];
    }
    const double total = remaining[0];
    size_t at5 = 0;
    size_t at35 = 0;
    for (size_t i = 0; i < remaining.size(); ++i)
    {
        const double db = 10.0 * std::log10(remaining[i] / total + 1e-30);
        if (!at5 && db <= -5.0)
        {
            at5 = i;
        }
        if (!at35 && db <= -35.0)
        {
            at35 = i;
            break;
        }
    }
    // With a 1.5-second decay, the 30 dB between the two marks take 33075 frames or 0.75 seconds,
    // doubled to the time for 60 dB.
    return 2.0 * static_cast<double>(at35 - at5) / 44100.0;
}

TEST_F(SoundEaxTest, ReverbTailDecaysInTheEnvironmentsTime)
{
    const std::vector<float> out = ImpulseResponse(m_object, m_scope, DSBCAPS_LOCHARDWARE, 0, kHall, m_held);
    ASSERT_GT(AudioRms(out, 4410, 4410), 1.0); // a tail after 100 ms
    // Measuring starts 50 ms in, at frame 2205, so the direct impulse at frame 0 does not count as
    // part of the tail.
    EXPECT_NEAR(DecayTime(out, 2205), 1.5, 0.3);
}

// Each case takes away one condition for the tail. The impulse itself must still arrive at full
// level, and the later frames must be exactly 0, not merely quiet.
TEST_F(SoundEaxTest, NoTailWithoutTheRoomSendOrTheHardware)
{
    struct Case
    {
        const char* name;
        DWORD location;
        LONG room;
        const EAXLISTENERPROPERTIES* environment;
    };
    const Case cases[] = {
        {"room -10000", DSBCAPS_LOCHARDWARE, -10000, &kHall},
        {"software buffer", DSBCAPS_LOCDEFER, 0, &kHall},
        {"disabled preset", DSBCAPS_LOCHARDWARE, 0, &kDisabled},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> out = ImpulseResponse(m_object, m_scope, c.location, c.room, *c.environment, m_held);
        EXPECT_EQ(out[0], 32767.0f) << c.name;
        EXPECT_EQ(AudioRms(out, 1, out.size() - 1), 0.0) << c.name;
    }
}
TEST(SoundEaxReverbSwitch, ReverbOffKeepsThePropertiesButAddsNoTail)
{
    // Set before the sound scope and the object are made, and undone after the scope is gone. The
    // fixture would not do here, as its scope exists before the test body runs.
    EnvironmentScope off("TVM_AUDIO_REVERB", "0");
    SoundScope scope;
    IDirectSound8* object = nullptr;
    ASSERT_EQ(EAXDirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    std::vector<IUnknown*> held;
    const std::vector<float> out = ImpulseResponse(object, scope, DSBCAPS_LOCHARDWARE, 0, kHall, held);
    EXPECT_EQ(out[0], 32767.0f);
    EXPECT_EQ(AudioRms(out, 1, out.size() - 1), 0.0);
    EAXLISTENERPROPERTIES back{};
    ASSERT_TRUE(PLAT_SoundGetEaxListener(object, &back));
    EXPECT_EQ(std::memcmp(&back, &kHall, sizeof back), 0);
    // Backwards, so the property set goes before its buffer, and the object follows last.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
    {
        (*it)->Release();
    }
    object->Release();
}

} // namespace eax_test
