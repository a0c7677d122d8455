/*
 * Plays generated tones through the library into a headless device and checks the captured output,
 * the handle and voice counts and the error reports. A typical test calls Start, loads a resource,
 * plays it to get a handle, arbitrates so that sounds get voices, then captures and measures
 * before it stops the handle. Sounds go one of two ways: through the renderer's hardware voices,
 * or through a tool voice that decodes and mixes in software. The tests at the end need no running
 * library, as they put hand-built resources to the static rules of CSndManager.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/hwsamplejob.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdcache.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdvoice.h"
#include "platform/sound_control.h"
#include "tests/kelm/sndlibrary_fixture.h"
#include "tests/support/audio_analysis.h"
#include "tools/sound/soundadpcm.h"
#include "tools/sound/soundima.h"
#include "tools/sound/soundvorbis.h"

#include <algorithm>
#include <cstring>

namespace sndmanager_test
{
constexpr double kFullLevel = 0.5 * 32767.0; // the written tones' amplitude

class SoundManagerTest : public SoundLibraryFixture
{
protected:
    // The renderer's first writes wait until the device's write cursor comes round to its write position.
    void WarmUp() { RunMs(400); }
    // Reads the count under the tool lock and returns a copy, so the test holds the lock no longer
    // than the read. Call it only after Start, since it goes through the renderer.
    static std::int32_t RendererVoices()
    {
        SND_M_LOCK_TOOL();
        return SND_GetRenderer()->voiceCount;
    }
};

// The library's distance curve and the device's distance model agree on a dry 3-D sound (the device's
// default room reverberation, which comes with its EAX runtime, is left out).
TEST_F(SoundManagerTest, A3DSampleIsHeardOnTheRightAtItsDistance)
{
    PLAT_SoundSetEaxRuntime(false);
    Start();
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.is3D = true;
    SndResource* resource = Load(words, 44100);
    ASSERT_EQ(resource->loaded, 1u);
    const SndMicrophoneData at{{0, 0, 0}, {0, 0, 0}, {LibraryReal(1.0), 0, 0}, {0, LibraryReal(1.0), 0}};
    SndMicrophone* microphone = SND_fn_hCreateMicrophoneSnd(&at);
    SndPar par{};
    par.pitch = LibraryReal(1.0);
    // The microphone sits at the origin and the sound 4 units along the last vector given to it,
    // which has to come out as the right-hand side: the tone is measured in the right channel, and
    // the left one must stay below a level of 1.
    par.position = {0, LibraryReal(4.0), 0};
    par.microphoneCount = 1;
    par.microphones[0] = {microphone, 1};
    SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    // Playing hands out a handle; this arbitration shares out the renderer's voices among the
    // sounds, so it comes before the capture.
    SND_fn_vReArbitrateSnd();
    const std::vector<std::int16_t> captured = Capture(200);
    // There are two values per frame, so this asks for more than 8000 frames: the last window
    // measured below, frames 4410 to 6615, then lies inside the capture.
    ASSERT_GT(captured.size(), 2u * 8000);
    const std::vector<float> left = AudioChannel(captured, 2, 0);
    const std::vector<float> right = AudioChannel(captured, 2, 1);
    SndRollOff rollOff{};
    SND_fn_vGetDefaultRollOff(&rollOff);
    // Library reals carry 16 fraction bits, so dividing by 65536 gives decibels. At -18.03 dB the
    // tone's amplitude of 16383.5 falls to about 2055.
    const double curve = SND_fn_rDistanceToVolumeEx(LibraryReal(4.0), &rollOff) / 65536.0;
    EXPECT_NEAR(curve, -18.03, 0.01);
    // One window near the start and one later show that the level holds. Each is 2205 frames, or
    // 50 ms, which is exactly 22 cycles of 440 Hz, so no part cycle skews the measured level.
    for (std::size_t first : {441u, 4410u})
    {
        EXPECT_NEAR(AudioDecibels(AudioToneLevel(right, first, 2205, 440.0, 44100.0), kFullLevel), curve, 0.1);
        EXPECT_LT(AudioToneLevel(left, first, 2205, 440.0, 44100.0), 1.0);
    }
    EXPECT_EQ(SND_fn_vIsSndPlaying(handle), 1);
    // A stop returns 1 when it ends a sound that still plays; for one that was already ended it
    // returns 0, as the unloading test shows.
    EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
    EXPECT_EQ(RendererVoices(), 0);
    SND_fn_vRemoveMicrophoneSnd(microphone);
}

// A microphone made without data enables the device's listener with the default orientation: nothing is
// refused and no error is reported, as at every start of the game.
TEST_F(SoundManagerTest, AMicrophoneWithoutDataEnablesTheListenerWithItsDefaults)
{
    Start();
    // Both counters are cleared after Start, so what they show afterwards comes from creating the
    // microphone.
    PLAT_SoundResetRefusals();
    SND_ClearErrorReports();
    SndMicrophone* microphone = SND_fn_hCreateMicrophoneSnd(nullptr);
    ASSERT_NE(microphone, SND_C_INVALID_MICROPHONE);
    EXPECT_EQ(PLAT_SoundRefusals("SetAllParameters"), 0);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    SND_fn_vRemoveMicrophoneSnd(microphone);
}

TEST_F(SoundManagerTest, ALoopingSamplePlaysItsAttackThenItsLoopWithoutAGap)
{
    Start();
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.looping = true;
    // At 2 bytes a frame this is 4410 frames, or 44 whole cycles of the tone; the other 17640
    // frames hold 176 cycles. Both parts end where a cycle ends, so the tone runs on smoothly over
    // the switch and over the wrap.
    words.attackBytes = 2 * 4410; // 100 ms, then a loop of 400 ms: one tone over both
    SndResource* resource = Load(words, 22050);
    const SndPar par = Flat();
    SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    SND_fn_vReArbitrateSnd();
    const std::vector<std::int16_t> captured = Capture(700);
    const std::vector<float> right = AudioChannel(captured, 2, 1);
    const long start = AudioFirstSound(right, 100.0f);
    ASSERT_GE(start, 0);
    // The checks below cover 500 ms from the first sound, that is the attack and one whole pass of
    // the loop, so the capture must reach past that.
    ASSERT_GT(right.size(), static_cast<std::size_t>(start) + 22050);
    // A sine of 440 Hz at this level never moves more than this between two samples; a gap or a jump at
    // the switch to the loop, or at the loop's wrap, would.
    const float sineStep = static_cast<float>(kFullLevel * 2.0 * 3.14159265 * 440.0 / 44100.0);
    EXPECT_LT(AudioLargestStep(right, static_cast<std::size_t>(start) + 1, 22050), sineStep * 1.05f);
    // Five windows of 50 ms, one every 100 ms: the first lies in the attack and the other four in
    // the loop, so both parts must have the same level.
    for (std::size_t at = static_cast<std::size_t>(start) + 441; at < static_cast<std::size_t>(start) + 22050;
         at += 4410)
    {
        EXPECT_NEAR(AudioToneLevel(right, at, 2205, 440.0, 44100.0), kFullLevel, kFullLevel * 0.02) << at;
    }
    {
        // The renderer's voice list is read under the tool lock, and the inner braces release it
        // before the library is called again.
        SND_M_LOCK_TOOL();
        ASSERT_NE(SND_GetRenderer()->voiceHead, nullptr);
        // The attack of 100 ms is over by the end of a capture of 700 ms, so the voice must now be
        // on its loop alone.
        EXPECT_EQ(SND_GetRenderer()->voiceHead->loopOnly, 1);
    }
    EXPECT_EQ(SND_fn_vIsSndPlaying(handle), 1);
    SND_fn_vStopSnd(handle);
}

TEST_F(SoundManagerTest, UnloadingStopsTheSoundAndReleasesItsBuffers)
{
    Start();
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.looping = true;
    words.pairs = 2;
    SndResource* resource = Load(words, 4410);
    ASSERT_EQ(resource->sample.pairCount, 2u);
    const SndPar par = Flat();
    SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    SND_fn_vReArbitrateSnd();
    EXPECT_EQ(RendererVoices(), 1);
    // Cleared so that the count of 1 below is the forced stop's warning and nothing earlier.
    SND_ClearErrorReports();
    // The stop comes before the unload, so the voice ends while the resource is still loaded. It
    // warns because the owner had not stopped the sound itself.
    SND_fn_vStopBeforeUnLoadResSnd(resource);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 8);
    EXPECT_EQ(SND_ErrorReport(0).text, "WARNING: Resource 0x10001 needed to be stopped because an unload needs to be "
                                       "done. The gamedata should be modified so that never happens again.");
    EXPECT_EQ(RendererVoices(), 0);
    // The handle stays its owner's until the owner stops it.
    EXPECT_EQ(SND_PlayHandlesInUse(), 1);
    // 0xFFFF0000 is -65536, or -1.0 with 16 fraction bits: the handle is still in use, but its
    // sound is gone.
    EXPECT_EQ(SND_fn_rGetSndStatus(handle), static_cast<SndReal>(0xFFFF0000));
    SND_fn_vUnLoadResBinarySnd(resource);
    EXPECT_EQ(resource->loaded, 0u);
    EXPECT_EQ(resource->sample.pairCount, 0u);
    {
        SND_M_LOCK_TOOL();
        // This was the only resource loaded, so unloading it must leave the renderer's cache
        // empty.
        EXPECT_EQ(SND_GetRenderer()->cache->count, 0);
    }
    // The sound has already ended, so this returns 0, yet the call is still needed: it is what
    // gives the handle back.
    EXPECT_EQ(SND_fn_vStopSnd(handle), 0);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
    // Played again once unloaded: refused.
    EXPECT_EQ(SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr), SND_C_INVALID_PLAY_HANDLE);
}

TEST_F(SoundManagerTest, TheHighestPrioritiesTakeTheVoicesAndAStopPromotesTheNext)
{
    // Three voices for five sounds force the arbitration to choose.
    Start("[Sound Manager Options]\nNB_AUDIBLE_VOICES=3\n");
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.looping = true; // a looping sound waits for a voice; a one-shot would end
    SndResource* resource = Load(words, 4410);
    const SndPar par = Flat();
    std::vector<SndPlayHandle*> handles;
    // Neither the first three played (3, 1, 5) nor the last three (5, 2, 4) are the three highest,
    // so the order of the calls cannot explain the expected result.
    for (std::int32_t priority : {3, 1, 5, 2, 4})
    {
        handles.push_back(SND_fn_vPlaySnd(resource, -1, &par, priority, 0, nullptr));
        ASSERT_NE(handles.back(), SND_C_INVALID_PLAY_HANDLE);
    }
    SND_fn_vReArbitrateSnd();
    // Collects the priorities of the sounds that hold a voice. The list is walked under the tool
    // lock, and the result is sorted so that the comparison does not depend on the order of the
    // list.
    const auto voicedPriorities = []
    {
        SND_M_LOCK_TOOL();
        std::vector<std::int32_t> priorities;
        for (RDVoice* voice = SND_GetRenderer()->voiceHead; voice != nullptr; voice = voice->next)
        {
            priorities.push_back(voice->priority);
        }
        std::sort(priorities.begin(), priorities.end());
        return priorities;
    };
    EXPECT_EQ(voicedPriorities(), (std::vector<std::int32_t>{3, 4, 5}));
    SND_fn_vStopSnd(handles[2]); // priority 5
    // The stop freed one voice. This arbitration gives it to priority 2, the higher of the two
    // still waiting, while 3 and 4 keep theirs.
    SND_fn_vReArbitrateSnd();
    EXPECT_EQ(voicedPriorities(), (std::vector<std::int32_t>{2, 3, 4}));
    for (SndPlayHandle* handle : handles)
    {
        SND_fn_vStopSnd(handle);
    }
    EXPECT_EQ(RendererVoices(), 0);
}

TEST_F(SoundManagerTest, SoftwareMixedSamplesAreHeardAtTheirLevelPanAndPitch)
{
    Start();
    WarmUp();
    struct Case
    {
        std::uint32_t frequency;
        std::uint32_t channels;
        std::uint8_t pan;
        SndReal pitch;
        double tone; // heard
    };
    // The heard tone is 440 Hz times the pitch: 1.5 gives 660 and 0.5 gives 220. The sample's own
    // rate must not shift it, so a 22050 Hz source has to be resampled to the 44100 Hz output.
    for (const Case& c : {Case{22050, 1, 64, LibraryReal(1.0), 440.0}, Case{44100, 1, 64, LibraryReal(1.0), 440.0},
                          Case{22050, 1, 64, LibraryReal(1.5), 660.0}, Case{44100, 1, 0, LibraryReal(1.0), 440.0},
                          Case{44100, 1, 127, LibraryReal(0.5), 220.0}, Case{44100, 2, 0, LibraryReal(1.0), 440.0}})
    {
        SCOPED_TRACE(testing::Message() << c.frequency << " " << c.channels << " " << int{c.pan} << " " << c.pitch);
        // The sum differs in every case, so each gets its own resource id. The fourth and the
        // sixth case, for example, are told apart by their channel count alone.
        tvm_tools::SoundSampleDescriptor words = Mono(0x00010001 + c.frequency + c.channels + c.pan + c.pitch);
        words.software = true;
        words.decoder = 1;
        words.frequency = c.frequency;
        words.channels = c.channels;
        // One second of frames outlasts the capture even at pitch 1.5, where it plays in 667 ms,
        // so the stop below still finds the sound playing and returns 1.
        SndResource* resource = Load(words, c.frequency);
        SndPar par = Flat();
        par.pan = c.pan;
        par.pitch = c.pitch;
        SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
        ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
        SND_fn_vReArbitrateSnd();
        // The manager's tool voice count shows that the sound went the software way.
        EXPECT_EQ(SND_GetManager().ToolVoiceCount(), 1);
        const std::vector<std::int16_t> captured = Capture(300);
        const std::vector<float> left = AudioChannel(captured, 2, 0);
        const std::vector<float> right = AudioChannel(captured, 2, 1);
        // A pan to one side can leave the other channel without any sound, and then its result is
        // negative. The larger of the two comes from a channel that was heard.
        const long start = std::max(AudioFirstSound(left, 100.0f), AudioFirstSound(right, 100.0f));
        ASSERT_GE(start, 0);
        ASSERT_GT(left.size(), static_cast<std::size_t>(start) + 6615);
        // The library's conversion and pan law.
        PrivSndPar q{};
        SND_fn_vBestConvertionForSndParToPrivSndPar(&par, &q, SND_C_MODE_PAN, resource);
        SndReal leftDb = 0;
        SndReal rightDb = 0;
        SND_fn_vVolPanToVolLR(q.volume, q.pan, &leftDb, &rightDb);
        // The decibels become a linear amplitude with 16 fraction bits, so 65536 stands for a
        // factor of 1.
        const double leftLevel = SND_fn_rDbToAmplitudeSnd(leftDb) / 65536.0;
        const double rightLevel = SND_fn_rDbToAmplitudeSnd(rightDb) / 65536.0;
        // Skips the first 50 ms and then measures 100 ms, which holds a whole number of cycles of
        // each tone: 44 at 440 Hz, 66 at 660 Hz and 22 at 220 Hz.
        const auto at = static_cast<std::size_t>(start) + 2205;
        EXPECT_NEAR(AudioToneLevel(left, at, 4410, c.tone, 44100.0), kFullLevel * leftLevel, kFullLevel * 0.03);
        EXPECT_NEAR(AudioToneLevel(right, at, 4410, c.tone, 44100.0), kFullLevel * rightLevel, kFullLevel * 0.03);
        EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
        EXPECT_EQ(SND_GetManager().ToolVoiceCount(), 0);
        // What the renderer wrote ahead plays out before the next case.
        const std::vector<std::int16_t> after = Capture(300);
        const std::vector<float> tail = AudioChannel(after, 2, 0);
        // Only the last 100 ms must be silent; the frames before that may still hold what was
        // written before the stop.
        EXPECT_LT(AudioRms(tail, tail.size() - 4410, 4410), 1.0);
    }
}

// Samples of every decoder type, in memory, mixed in software and resampled to the output.
TEST_F(SoundManagerTest, EncodedSamplesAreHeardAtTheirTone)
{
    Start();
    WarmUp();
    struct Case
    {
        std::uint32_t decoder;
        std::uint32_t frequency;
        std::uint32_t channels;
        double tone;
    };
    // Type 2 is ADPCM, 3 is IMA ADPCM and 4 is Vorbis, as the encoders chosen below show. The
    // tones differ from case to case, so sound left over from an earlier case cannot pass for the
    // one under test.
    for (const Case& c : {Case{3, 22050, 1, 880.0}, Case{4, 44100, 2, 660.0}, Case{4, 22050, 1, 550.0},
                          Case{2, 22050, 1, 440.0}, Case{2, 44100, 2, 330.0}})
    {
        SCOPED_TRACE(testing::Message() << c.decoder << " " << c.frequency << " " << c.channels);
        const std::uint32_t frames = c.frequency;
        const std::vector<std::uint8_t> pcm = tvm_tools::SoundTone({c.frequency, c.channels, 16}, c.tone, 0.5, frames);
        std::vector<std::int16_t> samples(pcm.size() / 2);
        // Copied rather than cast, since a byte buffer may not be read through a pointer to 16-bit
        // values.
        std::memcpy(samples.data(), pcm.data(), pcm.size());
        std::vector<std::uint8_t> data;
        if (c.decoder == 3)
        {
            data = tvm_tools::EncodeSoundIma(samples, c.channels).bytes;
        }
        else if (c.decoder == 4)
        {
            data = tvm_tools::EncodeSoundVorbis(samples, c.channels, c.frequency);
        }
        else
        {
            tvm_tools::SoundAdpcmSettings settings;
            settings.channels = c.channels;
            // Mid-side coding works on a pair of channels, so it is set for stereo only.
            settings.midSide = c.channels == 2;
            data = tvm_tools::EncodeSoundAdpcm(samples, settings).bytes;
        }
        // Type, channels and rate together give each case its own id, so no case meets a resource
        // of an earlier one.
        tvm_tools::SoundSampleDescriptor words = Mono(0x00020001 + c.decoder * 16 + c.channels + c.frequency);
        words.software = true;
        words.decoder = c.decoder;
        words.frequency = c.frequency;
        words.channels = c.channels;
        SndResource* resource = LoadData(words, frames, data);
        const SndPar par = Flat();
        SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
        ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
        SND_fn_vReArbitrateSnd();
        const std::vector<std::int16_t> captured = Capture(300);
        const std::vector<float> left = AudioChannel(captured, 2, 0);
        const long start = AudioFirstSound(left, 100.0f);
        ASSERT_GE(start, 0);
        ASSERT_GT(left.size(), static_cast<std::size_t>(start) + 6615);
        const auto at = static_cast<std::size_t>(start) + 2205;
        // These codecs are lossy, so the level may be off by 10 percent here, against 3 percent
        // for the plain samples above.
        EXPECT_NEAR(AudioToneLevel(left, at, 4410, c.tone, 44100.0), kFullLevel, kFullLevel * 0.1);
        EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
        // Lets the frames already written play out, so that the first sound found in the next case
        // is its own.
        Capture(300);
    }
}

// The looping tool: its attack part, then its loop part over and over, with no gap at the joins.
TEST_F(SoundManagerTest, ASoftwareMixedLoopingSamplePlaysItsAttackThenItsLoopWithoutAGap)
{
    Start();
    WarmUp();
    // With 0 there is no attack and the loop starts at once; with 4410 an attack of 100 ms comes
    // first.
    for (const std::uint32_t attackFrames : {0u, 4410u})
    {
        SCOPED_TRACE(attackFrames);
        tvm_tools::SoundSampleDescriptor words = Mono(0x00030001 + attackFrames);
        words.software = true;
        words.looping = true;
        words.decoder = 1;
        words.attackBytes = 2 * attackFrames; // then a loop of 100 ms: one tone over both
        // The loop is the last 4410 frames in both cases. That is 44 whole cycles, so its end
        // meets its beginning without a step.
        SndResource* resource = Load(words, attackFrames + 4410);
        const SndPar par = Flat();
        SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
        ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
        SND_fn_vReArbitrateSnd();
        // The voice starts once its preparation job has run on its own thread, which a slow build can
        // leave for several hundred milliseconds of the mixer's clock: the capture leaves room for that.
        const std::vector<std::int16_t> captured = Capture(1000);
        const std::vector<float> right = AudioChannel(captured, 2, 1);
        const long start = AudioFirstSound(right, 100.0f);
        ASSERT_GE(start, 0);
        // These 400 ms take in the joins at frames 4410, 8820 and 13230: three wraps when there is
        // no attack, or the switch to the loop and two wraps when there is one.
        ASSERT_GT(right.size(), static_cast<std::size_t>(start) + 17640);
        const float sineStep = static_cast<float>(kFullLevel * 2.0 * 3.14159265 * 440.0 / 44100.0);
        EXPECT_LT(AudioLargestStep(right, static_cast<std::size_t>(start) + 1, 17640), sineStep * 1.05f);
        // The windows are as long as the distance between them, so each starts where the one
        // before ended and no stretch of the tone between them goes unmeasured.
        for (std::size_t at = static_cast<std::size_t>(start) + 441; at < static_cast<std::size_t>(start) + 17640;
             at += 2205)
        {
            EXPECT_NEAR(AudioToneLevel(right, at, 2205, 440.0, 44100.0), kFullLevel, kFullLevel * 0.03) << at;
        }
        // Still playing after a capture ten times as long as the loop: the sound goes on until its
        // owner stops it.
        EXPECT_EQ(SND_fn_vIsSndPlaying(handle), 1);
        EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
        Capture(300);
    }
}

TEST_F(SoundManagerTest, ASoftwareMixedSampleEndsByItself)
{
    Start();
    WarmUp();
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.software = true;
    words.decoder = 1;
    SndResource* resource = Load(words, 4410);
    const SndPar par = Flat();
    SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    SND_fn_vReArbitrateSnd();
    const std::vector<std::int16_t> captured = CaptureFromFirstSound(300);
    const std::vector<float> right = AudioChannel(captured, 2, 1);
    const long start = AudioFirstSound(right, 100.0f);
    ASSERT_GE(start, 0);
    // 100 ms of tone, then nothing.
    EXPECT_NEAR(AudioToneLevel(right, static_cast<std::size_t>(start) + 441, 2205, 440.0, 44100.0), kFullLevel,
                kFullLevel * 0.03);
    // The tone is over 4410 frames after its start. Another 100 frames are skipped before the
    // silence is measured, so the very end of the tone does not count.
    EXPECT_LT(AudioRms(right, static_cast<std::size_t>(start) + 4410 + 100, 4410), 1.0);
    // No stop was called: running out of samples is enough for the handle to report that its sound
    // no longer plays.
    EXPECT_EQ(SND_fn_vIsSndPlaying(handle), 0);
}

TEST_F(SoundManagerTest, PlayRefusalsFreeTheirHandles)
{
    Start();
    // The fourth value is the loaded word. It is 0 here, which alone is enough for a refusal, and
    // 1 in the cases below, so those are refused for their type.
    SndResource notLoaded{0x00020005, SND_C_RES_SAMPLE, 0, 0, {}};
    const SndPar par = Flat();
    EXPECT_EQ(SND_fn_vPlaySnd(&notLoaded, -1, &par, 1, 0, nullptr), SND_C_INVALID_PLAY_HANDLE);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, "The sound resource 0x20005 is not loaded.");

    struct Case
    {
        std::int32_t type;
        std::int32_t code;
    };
    // A code of 0 means that the refusal comes without an error report, as for a sequence.
    for (const Case& c : {Case{SND_C_RES_SYNTH, 29}, Case{12, 24}, Case{SND_C_RES_SEQUENCE, 0}})
    {
        SND_ClearErrorReports();
        SndResource other{0x00020006, c.type, 0, 1, {}};
        EXPECT_EQ(SND_fn_vPlaySnd(&other, -1, &par, 1, 0, nullptr), SND_C_INVALID_PLAY_HANDLE) << c.type;
        EXPECT_EQ(SND_ErrorReportCount(), c.code != 0 ? 1u : 0u) << c.type;
    }
    // A software-mixed sample of no known decoder type gets no tool: the tool voice goes again.
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.software = true;
    SndResource* software = Load(words, 441);
    EXPECT_EQ(SND_fn_vPlaySnd(software, -1, &par, 1, 0, nullptr), SND_C_INVALID_PLAY_HANDLE);
    EXPECT_EQ(SND_GetManager().ToolVoiceCount(), 0);
    // None of the refusals above may keep a handle, so this one count covers them all.
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

TEST_F(SoundManagerTest, TheHandleTableHolds256Sounds)
{
    Start();
    SndResource* resource = Load(Mono(), 441);
    const SndPar par = Flat();
    std::vector<SndPlayHandle*> handles;
    // The play call itself takes the handle, and the handle stays taken until its owner stops it.
    // SND_C_PLAY_HANDLES calls therefore fill the table, whether or not the sounds ever get a
    // voice.
    for (int i = 0; i < SND_C_PLAY_HANDLES; ++i)
    {
        handles.push_back(SND_fn_vPlaySnd(resource, -1, &par, 1, 0, nullptr));
        ASSERT_NE(handles.back(), SND_C_INVALID_PLAY_HANDLE) << i;
    }
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_vPlaySnd(resource, -1, &par, 1, 0, nullptr), SND_C_INVALID_PLAY_HANDLE);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 23);
    EXPECT_EQ(SND_ErrorReport(0).text, " Too many Voices for SNDPLAY ");
    for (SndPlayHandle* handle : handles)
    {
        SND_fn_vStopSnd(handle);
    }
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
    // A handle that was given back may still be asked about, and answers that it is not playing.
    EXPECT_EQ(SND_fn_vIsSndPlaying(handles[0]), 0);
}

TEST_F(SoundManagerTest, InitAndSpeakerConfiguration)
{
    Start();
    CSndManager& manager = SND_GetManager();
    const SndFormat format{1, 16, 2, 44100};
    // A second Init is refused, and the manager must stay initialised as Start left it.
    EXPECT_EQ(manager.Init(format, nullptr), -1);
    EXPECT_TRUE(manager.IsInitialised());
    // A refused configuration returns 0 and leaves the current one, 1, in place; setting 1 itself
    // is accepted.
    EXPECT_EQ(SND_fn_lSetSpeakerConfigSnd(2), 0);
    EXPECT_EQ(manager.GetSpeakerConfig(), 1);
    EXPECT_EQ(SND_fn_lSetSpeakerConfigSnd(1), 1);
    EXPECT_EQ(SND_fn_bIsEaxCompatibleSnd(), 1); // the headless device offers EAX
}

TEST_F(SoundManagerTest, NoVoicesStillStartsAndHardwareSoundsWaitOrEnd)
{
    Start("[Sound Manager Options]\nNB_AUDIBLE_VOICES=0\n");
    EXPECT_TRUE(SND_GetManager().IsInitialised());
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.looping = true;
    SndResource* looping = Load(words, 441);
    SndResource* oneShot = Load(Mono(0x00010002), 441);
    const SndPar par = Flat();
    SndPlayHandle* waiting = SND_fn_vPlaySnd(looping, -1, &par, 1, 0, nullptr);
    SndPlayHandle* dead = SND_fn_vPlaySnd(oneShot, -1, &par, 1, 0, nullptr);
    // With no voice to win, the looping sound goes on waiting and still counts as playing, while
    // the one-shot ends at this arbitration.
    SND_fn_vReArbitrateSnd();
    EXPECT_EQ(RendererVoices(), 0);
    EXPECT_EQ(SND_fn_vIsSndPlaying(waiting), 1);
    EXPECT_EQ(SND_fn_vIsSndPlaying(dead), 0);
    SND_fn_vStopSnd(waiting);
}

TEST_F(SoundManagerTest, RendererQuestionsAboutResources)
{
    Start();
    // 22050 frames at 44100 Hz make the length of 0.5 seconds expected below.
    SndResource* resource = Load(Mono(), 22050);
    std::uint32_t flags = 0;
    SND_fn_vGetResRenderFlagsSnd(resource, &flags);
    EXPECT_EQ(flags, 4u);
    EXPECT_EQ(SND_fn_rGetSampleLengthSnd(resource), LibraryReal(0.5));
    EXPECT_EQ(SND_fn_lGetResChannelCountSnd(resource), 1);
    // A sample that does not loop answers 1 here, not 0.
    EXPECT_EQ(SND_fn_lGetResLoopModeSnd(resource), 1);
    SndResource notLoaded{0x00000009, SND_C_RES_SAMPLE, 0, 0, {}};
    // Cleared so that the value left by the call above cannot pass for this one's answer.
    flags = 0;
    SND_ClearErrorReports();
    SND_fn_vGetResRenderFlagsSnd(&notLoaded, &flags);
    EXPECT_EQ(flags, SND_C_NO_RENDER_FLAGS);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 20);
    EXPECT_EQ(SND_ErrorReport(0).text, "The resource 9 is not currently loaded in the project");
}

// The per-type names answer for their own type only; the loaded word stands for the resource's data.
TEST_F(SoundManagerTest, PerTypeQuestionsAnswerForTheirTypeOnly)
{
    Start();
    SndResource silence{0x00080001, SND_C_RES_SILENCE, 0, 1, {}};
    silence.silence.duration = LibraryReal(1.5);
    SndResource track{0x00060001, SND_C_RES_MULTITRACK, 0, 1, {}};
    // 11025 frames at 22050 Hz give the track length of 0.5 seconds checked below.
    SndTrack tracks[1] = {{22050, 16, 1, 1, 0, 11025}};
    track.multiTrack.tracks = tracks;
    track.multiTrack.trackEntryCount = 1;
    track.multiTrack.block.streamed = 1;
    EXPECT_EQ(SND_fn_rGetSilenceLengthSnd(&silence), LibraryReal(1.5));
    // A resource of another type answers -1.0, which no real length can be, so a caller can tell
    // it from an empty sound.
    EXPECT_EQ(SND_fn_rGetSilenceLengthSnd(&track), LibraryReal(-1.0));
    EXPECT_EQ(SND_fn_rGetMultiTrackLengthSnd(&track), LibraryReal(0.5));
    EXPECT_EQ(SND_fn_rGetMultiTrackLengthSnd(&silence), LibraryReal(-1.0));
    std::uint32_t flags = 0;
    SND_fn_vGetMultiTrackRenderFlagsSnd(&track, &flags);
    EXPECT_EQ(flags, 1u) << "streamed";
    flags = 0;
    // Another type leaves the flags at 0, whereas the null resource below gives
    // SND_C_NO_RENDER_FLAGS.
    SND_fn_vGetMultiTrackRenderFlagsSnd(&silence, &flags);
    EXPECT_EQ(flags, 0u);
    flags = 0;
    SND_fn_vGetMultiTrackRenderFlagsSnd(nullptr, &flags);
    EXPECT_EQ(flags, SND_C_NO_RENDER_FLAGS);
    SndResDescriptor stored{};
    // The index is a byte offset divided by 4. Samples have their streamed word at byte 36 and
    // MultiTracks at byte 44, so setting word 9 alone makes only the sample question answer 1.
    stored.words[36 / 4] = 1;
    EXPECT_EQ(SND_fn_lIsSampleStreamedSnd(&stored), 1);
    EXPECT_EQ(SND_fn_lIsMultiTrackStreamedSnd(&stored), 0);
    stored.words[44 / 4] = 1;
    EXPECT_EQ(SND_fn_lIsMultiTrackStreamedSnd(&stored), 1);
    EXPECT_EQ(SND_fn_pGetResDataSnd(nullptr), nullptr);
    EXPECT_EQ(SND_fn_pGetResDataSnd(&silence), reinterpret_cast<void*>(1));
    SndResDescriptor quiet{};
    quiet.words[0] = 0x00080002;
    quiet.words[1] = SND_C_RES_SILENCE;
    // The duration of a silence sits at byte 24, which is word 6. The fix-up below has to carry it
    // over into the resource.
    quiet.words[24 / 4] = static_cast<std::uint32_t>(LibraryReal(2.0));
    SndResource made{};
    EXPECT_EQ(SND_fn_bFixUpMultiTrackSnd(&quiet, &made, nullptr, nullptr, 0), 0) << "not a MultiTrack";
    EXPECT_EQ(SND_fn_bFixUpSilenceSnd(&quiet, &made, nullptr), 1);
    EXPECT_EQ(made.silence.duration, LibraryReal(2.0));
}

TEST_F(SoundManagerTest, TransitionsTakeOnlyPartsMixedInSoftware)
{
    Start();
    SndResource theme{0x00030001, SND_C_RES_THEME, 0, 1, {}};
    // The upper half of an id is the group and the lower half the number within it, so 0x00030002
    // is reported as resource 2 from the group 3.
    SndResource hardware{0x00030002, SND_C_RES_SAMPLE, 0, 1, {}};
    SndResource software{0x00030003, SND_C_RES_SAMPLE, 0, 1, {}};
    software.sample.software = 1;
    SndResource unloaded{0x00030004, SND_C_RES_SAMPLE, 0, 0, {}};
    const SndPar par = Flat();
    struct Case
    {
        SndResource* first;
        SndResource* next;
        std::int32_t code;
        const char* text;
    };
    // The first part is checked before the next one, so a null next part does not matter when the
    // first is refused. The two texts with code 32 differ only by a space before the bracket, and
    // the comparison is exact, so keep both as they are.
    const Case cases[] = {
        {&hardware, nullptr, 32,
         "Theme only support resource part using tool software mixing, hardware resources are not "
         "supported.(resource 2 from the group 3)"},
        {&software, &hardware, 32,
         "Theme only support resource part using tool software mixing, hardware resources are not supported. "
         "(resource 2 from the group 3)"},
        {&unloaded, nullptr, 8, "Play fails, first resource 0x30004 of transition voice is not loaded."},
        {&software, &unloaded, 8, "Play fails, next resource 0x30004 of transition voice is not loaded."},
        // Both parts fine: the theme tool cannot be made yet, and nothing is left behind.
        {&software, &software, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SND_ClearErrorReports();
        EXPECT_EQ(SND_fn_vPlayTransitionSnd(&theme, c.first, c.next, &par, 1, 0, nullptr), SND_C_INVALID_PLAY_HANDLE);
        // The case with a null text checks only that no handle is given and none is left in use.
        if (c.text != nullptr)
        {
            ASSERT_EQ(SND_ErrorReportCount(), 1u) << c.text;
            EXPECT_EQ(SND_ErrorReport(0).code, c.code);
            EXPECT_EQ(SND_ErrorReport(0).text, c.text);
        }
        EXPECT_EQ(SND_PlayHandlesInUse(), 0);
        EXPECT_EQ(SND_GetManager().ToolVoiceCount(), 0);
    }
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_bSetNextTransitionSnd(nullptr, &hardware), 0);
    EXPECT_EQ(SND_ErrorReportCount(), 1u);
}

// Asks the static rules alone, so no library has to be started. For a sample, the software flag
// decides whether a tool is used and the looping flag which kind. Hardware 3-D needs a mono 3-D
// sample played without SND_C_PAR_2D, whatever the software flag says.
TEST(SndManagerRules, ToolKindAndHardwareByTypeAndFlags)
{
    struct Case
    {
        std::int32_t type;
        bool software;
        bool looping;
        bool is3D;
        std::uint32_t channels;
        std::uint32_t parFlags;
        std::int32_t usesTool;
        std::int32_t kind;
        bool hardware3D;
    };
    // The first row passes every condition for hardware 3-D. The third, fourth and fifth each
    // break one of them: two channels, the 2-D flag, and a sample that is not 3-D. Types that use
    // no tool still answer SND_C_TOOL_ONE_SHOT as their kind.
    const Case cases[] = {
        {SND_C_RES_SAMPLE, false, false, true, 1, 0, 0, SND_C_TOOL_ONE_SHOT, true},
        {SND_C_RES_SAMPLE, true, true, true, 1, 0, 1, SND_C_TOOL_LOOPING, true},
        {SND_C_RES_SAMPLE, true, false, true, 2, 0, 1, SND_C_TOOL_ONE_SHOT, false},
        {SND_C_RES_SAMPLE, true, false, true, 1, SND_C_PAR_2D, 1, SND_C_TOOL_ONE_SHOT, false},
        {SND_C_RES_SAMPLE, true, false, false, 1, 0, 1, SND_C_TOOL_ONE_SHOT, false},
        {SND_C_RES_SEQUENCE, false, false, false, 0, 0, 0, SND_C_TOOL_ONE_SHOT, false},
        {SND_C_RES_THEME, false, false, false, 0, 0, 1, SND_C_TOOL_THEME, false},
        {SND_C_RES_MULTITRACK, false, false, false, 0, 0, 1, SND_C_TOOL_ONE_SHOT, false},
        {SND_C_RES_SILENCE, false, false, false, 0, 0, 1, SND_C_TOOL_ONE_SHOT, false},
        {SND_C_RES_SYNTH, false, false, false, 0, 0, 1, SND_C_TOOL_SYNTH, false},
        {SND_C_RES_MULTILAYER, false, false, false, 0, 0, 0, SND_C_TOOL_ONE_SHOT, false},
    };
    for (const Case& c : cases)
    {
        SndResource resource{1, c.type, 0, 1, {}};
        resource.sample.software = c.software;
        resource.sample.looping = c.looping;
        resource.sample.is3D = c.is3D;
        resource.sample.channels = c.channels;
        SndPar par{};
        par.flags = c.parFlags;
        EXPECT_EQ(CSndManager::UsesTool(&resource), c.usesTool) << c.type;
        EXPECT_EQ(CSndManager::ToolKind(&resource), c.kind) << c.type;
        EXPECT_EQ(CSndManager::IsHardware3D(&resource, par), c.hardware3D) << c.type;
    }
}

// A MultiTrack loops by its own flag and goes to a hardware 3-D buffer only when flagged 3-D with mono
// tracks.
TEST(SndManagerRules, MultiTrackKindAndHardwareByItsTracks)
{
    SndTrack tracks[2] = {{22050, 16, 1, 1, 0, 100}, {22050, 16, 1, 1, 0, 100}};
    SndResource resource{1, SND_C_RES_MULTITRACK, 0, 1, {}};
    resource.multiTrack.trackCount = 2;
    // The resource points at the local array, so the change to tracks[1] further down is seen by
    // the next question.
    resource.multiTrack.tracks = tracks;
    resource.multiTrack.trackEntryCount = 2;
    SndPar par{};
    EXPECT_EQ(CSndManager::ToolKind(&resource), SND_C_TOOL_ONE_SHOT);
    // Both tracks are mono already, so it is the missing 3-D flag that keeps this one out of
    // hardware.
    EXPECT_FALSE(CSndManager::IsHardware3D(&resource, par));
    resource.multiTrack.looping = 1;
    resource.multiTrack.is3D = 1;
    EXPECT_EQ(CSndManager::ToolKind(&resource), SND_C_TOOL_LOOPING);
    EXPECT_TRUE(CSndManager::IsHardware3D(&resource, par));
    // The play parameters can turn hardware 3-D off for one play, though the resource itself still
    // qualifies.
    par.flags = SND_C_PAR_2D;
    EXPECT_FALSE(CSndManager::IsHardware3D(&resource, par));
    // Cleared again so that the last refusal can come only from the second track's two channels:
    // one track that is not mono is enough.
    par.flags = 0;
    tracks[1].channels = 2;
    EXPECT_FALSE(CSndManager::IsHardware3D(&resource, par));
}

} // namespace sndmanager_test
