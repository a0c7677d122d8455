/*
 * Drives DirectSound buffers on a test clock and checks return codes, cursors and the captured
 * output. A test creates a buffer, advances the clock by milliseconds or output frames, then reads
 * the cursors or the samples captured since PLAT_SoundCaptureBegin. Sound moves in periods of 256
 * output frames, and most expected numbers follow from that. The PLAT_Sound calls inject failures,
 * lost buffers and stalls, and count refused calls, so a test can also demand that nothing was
 * refused.
 */
#include "platform/dsound.h"
#include "platform/sound_control.h"

#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dsound_buffer_test
{
constexpr DWORD kAll2D = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
// Pan is left out because DirectSound does not combine it with 3-D control; the refusal test
// relies on this when it calls SetPan.
constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY;

// Gives each test a sound object and releases the buffers made through Make before that object.
// The SoundScope is a member, so it is built before SetUp creates the object and outlives the
// releases in TearDown.
class SoundBufferTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(DirectSoundCreate8(nullptr, &m_object, nullptr), DS_OK); }
    void TearDown() override
    {
        for (IDirectSoundBuffer8* buffer : m_buffers)
        {
            buffer->Release();
        }
        m_object->Release();
    }

    // The fixture keeps the reference for TearDown, so a test must not release the buffer itself.
    // A failed creation returns null and is not stored.
    IDirectSoundBuffer8* Make(DWORD flags, const WAVEFORMATEX& format, DWORD bytes)
    {
        IDirectSoundBuffer8* buffer = SoundMakeBuffer(m_object, flags, format, bytes);
        if (buffer)
        {
            m_buffers.push_back(buffer);
        }
        return buffer;
    }

    // Hands back the result code of a creation and drops the buffer at once, for tests that care
    // about the code alone. The format is copied because the description takes a pointer to
    // non-const.
    HRESULT TryCreate(DWORD flags, const WAVEFORMATEX& format, DWORD bytes)
    {
        WAVEFORMATEX copy = format;
        DSBUFFERDESC description{sizeof(DSBUFFERDESC), flags, bytes, 0, &copy, GUID_NULL};
        IDirectSoundBuffer* buffer = nullptr;
        const HRESULT result = m_object->CreateSoundBuffer(&description, &buffer, nullptr);
        if (buffer)
        {
            buffer->Release();
        }
        return result;
    }

    // A failed ASSERT leaves just this helper: the test goes on with the values its variables held
    // before.
    void Cursors(IDirectSoundBuffer* buffer, DWORD* play, DWORD* write)
    {
        ASSERT_EQ(buffer->GetCurrentPosition(play, write), DS_OK);
    }

    DWORD Status(IDirectSoundBuffer* buffer)
    {
        DWORD status = 0;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return status;
    }

    SoundScope m_scope;
    IDirectSound8* m_object = nullptr;
    std::vector<IDirectSoundBuffer8*> m_buffers;
};

TEST_F(SoundBufferTest, LockOfAWrappingRangeGivesTwoParts)
{
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(22050, 1, 16), 1000);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // 800 + 300 runs 100 bytes past the end of 1000: the first part holds the 200 bytes up to the
    // end, the second the 100 from the start.
    ASSERT_EQ(buffer->Lock(800, 300, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 200u);
    EXPECT_EQ(n2, 100u);
    ASSERT_NE(p2, nullptr);
    // The second part begins at the buffer's first byte, so the first lies exactly its lock offset
    // of 800 bytes behind it.
    EXPECT_EQ(static_cast<BYTE*>(p1) - static_cast<BYTE*>(p2), 800);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);

    // The whole buffer from offset 0 does not wrap, so one part covers it and the second must come
    // back as null and 0, replacing the values of the lock before.
    ASSERT_EQ(buffer->Lock(0, 1000, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 1000u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(PLAT_SoundRefusals(), 0);
}

// Each refused call: its code, and one refusal counted under its name.
TEST_F(SoundBufferTest, RefusedCallsAnswerTheirCodeAndAreCounted)
{
    const WAVEFORMATEX mono = SoundPcmFormat(22050, 1, 16);
    IDirectSoundBuffer8* plain = Make(kAll2D, mono, 4096);
    IDirectSoundBuffer8* bare = Make(0, mono, 4096);
    IDirectSoundBuffer8* spatial = Make(k3D, mono, 4096);
    WAVEFORMATEX wide = SoundPcmFormat(22050, 1, 24);
    WAVEFORMATEX three = SoundPcmFormat(22050, 3, 16);
    WAVEFORMATEX compressed = mono;
    // Differs from mono in the format tag alone, so the refusal can have no other cause.
    compressed.wFormatTag = 2;
    // call is the name under which the refusal is counted; run makes the call and returns its
    // code. The buffers are shared by the cases, so run must leave them unlocked.
    struct Case
    {
        const char* name;
        const char* call;
        HRESULT expected;
        std::function<HRESULT()> run;
    };
    const std::vector<Case> cases = {
        {"unlock with other pointers", "Unlock", DSERR_INVALIDPARAM,
         [&]
         {
             void* p1 = nullptr;
             DWORD n1 = 0;
             EXPECT_EQ(plain->Lock(0, 100, &p1, &n1, nullptr, nullptr, 0), DS_OK);
             // A pointer two bytes off is refused and the lock stays in force, which is why the
             // correct Unlock afterwards still succeeds. Without it, the next case could not lock
             // the same bytes.
             const HRESULT result = plain->Unlock(static_cast<BYTE*>(p1) + 2, n1, nullptr, 0);
             EXPECT_EQ(plain->Unlock(p1, n1, nullptr, 0), DS_OK);
             return result;
         }},
        {"second overlapping lock", "Lock", DSERR_INVALIDCALL,
         [&]
         {
             void* p1 = nullptr;
             void* q1 = nullptr;
             DWORD n1 = 0;
             DWORD m1 = 0;
             EXPECT_EQ(plain->Lock(0, 100, &p1, &n1, nullptr, nullptr, 0), DS_OK);
             // Bytes 50 to 149 overlap the held range 0 to 99. The first lock survives the refusal
             // and is released normally.
             const HRESULT result = plain->Lock(50, 100, &q1, &m1, nullptr, nullptr, 0);
             EXPECT_EQ(plain->Unlock(p1, n1, nullptr, 0), DS_OK);
             return result;
         }},
        {"lock past the end", "Lock", DSERR_INVALIDPARAM,
         [&]
         {
             void* p1 = nullptr;
             DWORD n1 = 0;
             // Valid offsets end at 4095; 4096 is the first one outside and does not wrap to 0.
             return plain->Lock(4096, 10, &p1, &n1, nullptr, nullptr, 0);
         }},
        {"pan on a 3-D buffer", "SetPan", DSERR_CONTROLUNAVAIL, [&] { return spatial->SetPan(0); }},
        {"volume without its control", "SetVolume", DSERR_CONTROLUNAVAIL, [&] { return bare->SetVolume(-100); }},
        {"stereo 3-D buffer", "CreateSoundBuffer", DSERR_INVALIDPARAM,
         [&] { return TryCreate(DSBCAPS_CTRL3D, SoundPcmFormat(22050, 2, 16), 4096); }},
        {"volume -10001", "SetVolume", DSERR_INVALIDPARAM, [&] { return plain->SetVolume(-10001); }},
        {"pan 10001", "SetPan", DSERR_INVALIDPARAM, [&] { return plain->SetPan(10001); }},
        {"frequency 99", "SetFrequency", DSERR_INVALIDPARAM, [&] { return plain->SetFrequency(99); }},
        {"frequency 200001", "SetFrequency", DSERR_INVALIDPARAM, [&] { return plain->SetFrequency(200001); }},
        {"24-bit samples", "CreateSoundBuffer", DSERR_BADFORMAT, [&] { return TryCreate(0, wide, 4096); }},
        {"three channels", "CreateSoundBuffer", DSERR_BADFORMAT, [&] { return TryCreate(0, three, 4096); }},
        {"not PCM", "CreateSoundBuffer", DSERR_BADFORMAT, [&] { return TryCreate(0, compressed, 4096); }},
        {"size under 4 bytes", "CreateSoundBuffer", DSERR_INVALIDPARAM, [&] { return TryCreate(0, mono, 2); }},
    };
    for (const Case& c : cases)
    {
        // Reset before each case so that the counts belong to it alone. One under the expected
        // name and one in total together show that no other call was refused, the helper locks and
        // unlocks included.
        PLAT_SoundResetRefusals();
        EXPECT_EQ(c.run(), c.expected) << c.name;
        EXPECT_EQ(PLAT_SoundRefusals(c.call), 1) << c.name;
        EXPECT_EQ(PLAT_SoundRefusals(), 1) << c.name;
    }
}

TEST_F(SoundBufferTest, ControlsInRangeAreAccepted)
{
    IDirectSoundBuffer8* plain = Make(kAll2D, SoundPcmFormat(22050, 2, 8), 4096);
    EXPECT_EQ(plain->SetVolume(-10000), DS_OK);
    EXPECT_EQ(plain->SetVolume(0), DS_OK);
    EXPECT_EQ(plain->SetPan(-10000), DS_OK);
    EXPECT_EQ(plain->SetPan(10000), DS_OK);
    EXPECT_EQ(plain->SetFrequency(100), DS_OK);
    EXPECT_EQ(plain->SetFrequency(200000), DS_OK);
    // Zero lies below the minimum of 100 but is accepted: in DirectSound it means the frequency
    // the buffer was created with.
    EXPECT_EQ(plain->SetFrequency(0), DS_OK);
    EXPECT_EQ(PLAT_SoundRefusals(), 0);
}

TEST_F(SoundBufferTest, ALostBufferIsRestoredAndLocksAgain)
{
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(22050, 1, 16), 4096);
    // From here until Restore, Lock and Play answer DSERR_BUFFERLOST, while GetStatus keeps
    // working and reports the loss. Each of the two refusals is counted once.
    PLAT_SoundLoseBuffer(buffer);
    void* p1 = nullptr;
    DWORD n1 = 0;
    EXPECT_EQ(buffer->Lock(0, 100, &p1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(Status(buffer) & DSBSTATUS_BUFFERLOST, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(Status(buffer) & DSBSTATUS_BUFFERLOST, 0u);
    ASSERT_EQ(buffer->Lock(0, 100, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(buffer->Unlock(p1, n1, nullptr, 0), DS_OK);
    EXPECT_EQ(PLAT_SoundRefusals("Lock"), 1);
    EXPECT_EQ(PLAT_SoundRefusals("Play"), 1);
}

TEST_F(SoundBufferTest, InjectedFailuresOfPositionAndCreation)
{
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(22050, 1, 16), 4096);
    // The failure is used up by one call, so the second GetCurrentPosition succeeds again.
    PLAT_SoundFailGetPosition(buffer, DSERR_GENERIC);
    DWORD play = 0;
    DWORD write = 0;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DSERR_GENERIC);
    EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);

    // The number picks which creation from now on fails: the second. The buffer made above does
    // not count, and the third succeeds.
    PLAT_SoundFailCreateBuffer(2, DSERR_OUTOFMEMORY);
    const WAVEFORMATEX mono = SoundPcmFormat(22050, 1, 16);
    EXPECT_EQ(TryCreate(0, mono, 4096), DS_OK);
    EXPECT_EQ(TryCreate(0, mono, 4096), DSERR_OUTOFMEMORY);
    EXPECT_EQ(TryCreate(0, mono, 4096), DS_OK);
}

TEST(SoundDeviceCreation, FailsAsOftenAsToldThenSucceeds)
{
    SoundScope scope;
    // Both creation functions draw on the same count of two: one failure goes to
    // DirectSoundCreate8, the next to EAXDirectSoundCreate8.
    PLAT_SoundFailCreate(2, DSERR_ALLOCATED);
    IDirectSound8* object = nullptr;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DSERR_ALLOCATED);
    EXPECT_EQ(EAXDirectSoundCreate8(nullptr, &object, nullptr), DSERR_ALLOCATED);
    ASSERT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    EXPECT_EQ(object->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    object->Release();

    PLAT_SoundSetEaxRuntime(false);
    EXPECT_TRUE(FAILED(EAXDirectSoundCreate8(nullptr, &object, nullptr)));
    // object still held the released pointer before the call, so a failed creation has to write
    // null itself.
    EXPECT_EQ(object, nullptr);
}

TEST_F(SoundBufferTest, PrimaryBufferSetsTheOutputFormat)
{
    // A primary buffer is described with size 0 and no format; its format is set afterwards
    // through SetFormat.
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(m_object->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
    // The listener carries a reference of its own, so it is released in addition to the primary
    // buffer.
    IDirectSound3DListener8* listener = SoundQuery<IDirectSound3DListener8>(primary, IID_IDirectSound3DListener8);
    ASSERT_NE(listener, nullptr);
    const WAVEFORMATEX good = SoundPcmFormat(22050, 1, 16);
    EXPECT_EQ(primary->SetFormat(&good), DS_OK);
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    PLAT_SoundOutputFormat(&rate, &channels);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 1u);
    const WAVEFORMATEX eightBit = SoundPcmFormat(22050, 1, 8);
    EXPECT_EQ(primary->SetFormat(&eightBit), DSERR_BADFORMAT);
    const WAVEFORMATEX tooFast = SoundPcmFormat(192001, 2, 16);
    EXPECT_EQ(primary->SetFormat(&tooFast), DSERR_BADFORMAT);
    listener->Release();
    primary->Release();
}

// A 44100 Hz stereo buffer: one period (256 frames) is 1024 bytes.
TEST_F(SoundBufferTest, CursorsStandAtTheWholePeriodsPassed)
{
    // At 4 bytes a frame, 69632 bytes are exactly 68 periods, so the cursors land on period
    // borders after wrapping too.
    IDirectSoundBuffer8* tool =
        Make(kAll2D | DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCSOFTWARE, SoundPcmFormat(44100, 2, 16), 69632);
    ASSERT_EQ(tool->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD play = 0;
    DWORD write = 0;
    Cursors(tool, &play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    m_scope.Clock().AdvanceMilliseconds(100); // 4410 frames: period 17 is playing
    Cursors(tool, &play, &write);
    EXPECT_EQ(play, 17u * 1024);
    EXPECT_EQ(write, 18u * 1024);
    DWORD lastWrite = write;
    // Eighty periods are more than the 68 in the buffer, so both cursors wrap. The size is added
    // before subtracting because DWORD is unsigned: from 68608 to 0 gives (0 + 69632 - 68608) %
    // 69632 = 1024.
    for (int period = 0; period < 80; ++period)
    {
        m_scope.AdvanceFrames(256);
        Cursors(tool, &play, &write);
        EXPECT_EQ((write + 69632 - lastWrite) % 69632, 1024u);
        EXPECT_EQ((write + 69632 - play) % 69632, 1024u);
        lastWrite = write;
    }
    EXPECT_EQ(PLAT_SoundRefusals(), 0);
}

TEST_F(SoundBufferTest, WriteLeadIsOnePeriodAtTheBuffersFrequency)
{
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(22050, 1, 16), 44100);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The extra frame carries the clock into the fourth period; exactly on a border, the play
    // cursor would still stand one period back, as in the looping test. At 22050 Hz a period of
    // 256 output frames uses 128 buffer frames of 2 bytes, so play is 3 * 256 = 768.
    m_scope.AdvanceFrames(256 * 3 + 1);
    DWORD play = 0;
    DWORD write = 0;
    Cursors(buffer, &play, &write);
    EXPECT_EQ(play, 3u * 128 * 2);
    EXPECT_EQ(write - play, 128u * 2);

    ASSERT_EQ(buffer->SetFrequency(44100), DS_OK);
    m_scope.AdvanceFrames(256);
    Cursors(buffer, &play, &write);
    // At 44100 Hz the buffer uses one frame for each output frame, so the lead doubles from 256 to
    // 512 bytes.
    EXPECT_EQ(write - play, 256u * 2);
}

TEST_F(SoundBufferTest, AStalledSinkJumpsPastAWriter)
{
    IDirectSoundBuffer8* tool = Make(kAll2D, SoundPcmFormat(44100, 2, 16), 69632);
    ASSERT_EQ(tool->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.Clock().AdvanceMilliseconds(20);
    DWORD play = 0;
    DWORD write = 0;
    Cursors(tool, &play, &write);
    // 20 ms are 882 frames, or 3 whole periods, so write stands at 4096 and the writer at 8192.
    const DWORD writer = (write + 4096) % 69632; // a writer 4 periods ahead
    const DWORD before = write;

    PLAT_SoundStallSink(50);
    m_scope.Clock().AdvanceMilliseconds(49);
    Cursors(tool, &play, &write);
    EXPECT_EQ(write, before);
    m_scope.Clock().AdvanceMilliseconds(2);
    Cursors(tool, &play, &write);
    // Distances are taken from before, modulo the size, so the comparison holds across a wrap.
    // After 71 ms in total, 3131 frames or 12 whole periods have passed on the clock, far more
    // than the writer's lead of 4 periods.
    EXPECT_GT((write + 69632 - before) % 69632, (writer + 69632 - before) % 69632);
}

// Sample k of the buffer holds the value k, so the output tells which frame played when.
std::vector<std::int16_t> Ramp(int frames)
{
    std::vector<std::int16_t> samples(frames);
    for (int i = 0; i < frames; ++i)
    {
        // Values stay distinct up to 32767, so a ramp should have no more than 32768 frames; the
        // tests here use at most 10000.
        samples[i] = static_cast<std::int16_t>(i);
    }
    return samples;
}

// The captured output is interleaved stereo, left sample first, so every second value is taken and
// the result has one entry for each output frame.
std::vector<std::int16_t> LeftOf(const std::vector<std::int16_t>& stereo)
{
    std::vector<std::int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2)
    {
        left.push_back(stereo[i]);
    }
    return left;
}

TEST_F(SoundBufferTest, PlayStopPlayContinuesWhereItStopped)
{
    // 20000 bytes are 10000 mono frames. At 44100 Hz, one output frame plays one buffer frame
    // unchanged, which lets the ramp be compared directly.
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(44100, 1, 16), 20000);
    SoundFill(buffer, Ramp(10000));
    PLAT_SoundCaptureBegin();
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    m_scope.AdvanceFrames(256 * 4);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    DWORD play = 0;
    DWORD write = 0;
    Cursors(buffer, &play, &write);
    // After Stop the play cursor covers all four periods that were output, 2048 bytes, and it must
    // stay there while the clock runs on.
    EXPECT_EQ(play, 4u * 256 * 2);
    EXPECT_EQ(Status(buffer), 0u);
    m_scope.AdvanceFrames(256 * 3);
    Cursors(buffer, &play, &write);
    EXPECT_EQ(play, 4u * 256 * 2);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK); // playing already: nothing moves
    m_scope.AdvanceFrames(256 * 2);

    const std::vector<std::int16_t> left = LeftOf(PLAT_SoundCaptured());
    // Four periods of sound, three of silence and two more of sound: 9 * 256 = 2304 frames.
    ASSERT_EQ(left.size(), 256u * 9);
    for (int i = 0; i < 256 * 4; ++i)
    {
        ASSERT_EQ(left[i], i);
    }
    for (int i = 256 * 4; i < 256 * 7; ++i)
    {
        ASSERT_EQ(left[i], 0);
    }
    for (int i = 0; i < 256 * 2; ++i)
    {
        // Output frame 1792 must hold sample 1024, the first one not heard before Stop. A restart
        // from the beginning would give 0 here.
        ASSERT_EQ(left[256 * 7 + i], 256 * 4 + i);
    }
}

TEST_F(SoundBufferTest, SetCurrentPositionMovesThePlayPosition)
{
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(44100, 1, 16), 20000);
    SoundFill(buffer, Ramp(10000));
    ASSERT_EQ(buffer->SetCurrentPosition(2001), DS_OK); // rounded down to the frame
    DWORD play = 0;
    DWORD write = 0;
    Cursors(buffer, &play, &write);
    EXPECT_EQ(play, 2000u);
    PLAT_SoundCaptureBegin();
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    m_scope.AdvanceFrames(256);
    EXPECT_EQ(LeftOf(PLAT_SoundCaptured()).at(0), 1000);
    // The buffer's size is one past its last byte and is refused, not wrapped to 0.
    EXPECT_EQ(buffer->SetCurrentPosition(20000), DSERR_INVALIDPARAM);
}

TEST_F(SoundBufferTest, AOneShotStopsAfterItsLastByte)
{
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(44100, 1, 16), 2000); // 1000 frames
    SoundFill(buffer, Ramp(1000));
    PLAT_SoundCaptureBegin();
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // 768 of the 1000 frames are out, so the buffer still plays. The next period reaches 1024,
    // passing the end 24 frames early, and the rest of that period is silence.
    m_scope.AdvanceFrames(256 * 3);
    EXPECT_EQ(Status(buffer) & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING);
    m_scope.AdvanceFrames(256);
    EXPECT_EQ(Status(buffer), 0u);
    // Started at 1 so that the zeros below prove the cursors were written: after its end, a
    // one-shot buffer stands at the start again.
    DWORD play = 1;
    DWORD write = 1;
    Cursors(buffer, &play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    const std::vector<std::int16_t> left = LeftOf(PLAT_SoundCaptured());
    EXPECT_EQ(left[999], 999);
    EXPECT_EQ(left[1000], 0);
}

TEST_F(SoundBufferTest, ALoopingBufferWraps)
{
    IDirectSoundBuffer8* buffer = Make(kAll2D, SoundPcmFormat(44100, 1, 16), 2000);
    SoundFill(buffer, Ramp(1000));
    PLAT_SoundCaptureBegin();
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    m_scope.AdvanceFrames(256 * 5);
    DWORD play = 0;
    DWORD write = 0;
    Cursors(buffer, &play, &write);
    // After exactly five periods play stands at the start of the fifth, frame 1024, and write at
    // frame 1280. Wrapped at 1000 frames these are 24 and 280, or bytes 48 and 560.
    EXPECT_EQ(play, (1024u % 1000) * 2);
    EXPECT_EQ(write, (1280u % 1000) * 2);
    const std::vector<std::int16_t> left = LeftOf(PLAT_SoundCaptured());
    EXPECT_EQ(left[999], 999);
    // Zero here is sample 0 again and not silence; the 279 at the last captured frame tells the
    // two apart.
    EXPECT_EQ(left[1000], 0);
    EXPECT_EQ(left[1279], 279);
}

} // namespace dsound_buffer_test
