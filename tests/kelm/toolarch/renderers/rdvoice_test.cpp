/*
 * Exercises voices of the 3D sound renderer from the loading of a resource to the stop, and reads
 * the results back from the state of the device's buffers. The usual path is to load a sample,
 * start a voice on it, and call Synchronize, because a started voice is only prepared until that
 * frame step sets it playing. After that a test moves time or a buffer's cursor by hand and asks
 * the renderer what it made of it. Several tests follow the pair of buffers behind a voice, an
 * intro and a loop, as it passes between the resource, the cache and the next voice.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdvoice.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferex.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/hwsamplejob.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdcache.h"
#include "tests/kelm/toolarch/nodes/fake_source.h"
#include "tests/kelm/toolarch/renderers/voice_fixture.h"

namespace rdvoice_test
{
// Pan 64 is the centre and each halving towards 0 costs about 6 dB: pan 32 gives 2000 * log10(32 /
// 64) = -602. The right half mirrors the left, so 96 gives 602. The ends are fixed at -10000 and
// 10000, and values above 128 stay at 10000.
TEST(SndPanToDirectSound, ThePanLawInHundredthsOfADecibel)
{
    struct Case
    {
        std::uint32_t pan;
        std::int32_t expected;
    };
    for (const Case& c : {Case{0, -10000}, Case{1, -3612}, Case{32, -602}, Case{64, 0}, Case{96, 602}, Case{127, 3612},
                          Case{128, 10000}, Case{200, 10000}})
    {
        EXPECT_EQ(SND_PanToDirectSound(c.pan), c.expected) << c.pan;
    }
    // Starts at 1 because the logarithm has no value at 0, which the table above covers. At p = 64
    // the mirror check compares the centre with its own negation, so it holds only for 0.
    for (std::uint32_t p = 1; p <= 64; ++p)
    {
        EXPECT_EQ(SND_PanToDirectSound(p), std::lround(2000.0 * std::log10(p / 64.0))) << p;
        EXPECT_EQ(SND_PanToDirectSound(128 - p), -SND_PanToDirectSound(p)) << p;
    }
}

class VoiceTest : public VoiceFixture
{
protected:
    // Starts a voice and keeps its handle for TearDown. It returns null on failure, since a fatal
    // gtest assertion cannot be used in a function that returns a value, so callers assert on the
    // result before they use it.
    RDVoice* Start(SndResource* resource, const SndPar& par)
    {
        SndVoiceHandle* handle = renderer_->StartVoice(resource, par, 0, 0);
        EXPECT_NE(handle, SND_C_INVALID_VOICE_HANDLE);
        if (handle == SND_C_INVALID_VOICE_HANDLE)
        {
            return nullptr;
        }
        handles_.push_back(handle);
        return handle->voice;
    }
    // Voices are stopped before the base class releases the sample data and destroys the renderer
    // they play on. A test whose voice has already ended or been stopped must take its handle out
    // of handles_, or it would be stopped here again.
    void TearDown() override
    {
        for (SndVoiceHandle* handle : handles_)
        {
            renderer_->StopVoice(handle);
        }
        VoiceFixture::TearDown();
    }
    // attackBytes is the length of the part played once before the loop. It counts bytes, not
    // frames, so 4410 is 2205 frames of 16-bit mono.
    static tvm_tools::SoundSampleDescriptor Looping(std::uint32_t attackBytes)
    {
        tvm_tools::SoundSampleDescriptor s = Mono();
        s.looping = true;
        s.attackBytes = attackBytes;
        return s;
    }

    std::vector<SndVoiceHandle*> handles_;
};

TEST_F(VoiceTest, AOneShotPlaysAtTheNextFrameAndEnds)
{
    SndResource* resource = Load(Mono(), 4410); // 100 ms
    // Calls StartVoice directly, not Start: this voice runs to its end, and its handle must not
    // reach TearDown.
    SndVoiceHandle* handle = renderer_->StartVoice(resource, Flat(), 0, 0);
    ASSERT_NE(handle, SND_C_INVALID_VOICE_HANDLE);
    RDVoice* voice = handle->voice;
    EXPECT_EQ(voice->state, SND_C_VOICE_PREPARED);
    EXPECT_FALSE(State(voice->pair->intro).playing);
    renderer_->Synchronize();
    EXPECT_EQ(voice->state, SND_C_VOICE_PLAYING);
    EXPECT_TRUE(State(voice->pair->intro).playing);
    EXPECT_FALSE(State(voice->pair->intro).looping);
    EXPECT_EQ(renderer_->IsVoicePlaying(handle), 1);
    // Goes 1024 frames beyond the 4410 of the sample, so that the buffer has surely finished. No
    // StopVoice follows: once the query has returned 0, the voice is no longer counted.
    sound_.AdvanceFrames(4410 + 1024);
    EXPECT_EQ(renderer_->IsVoicePlaying(handle), 0);
    EXPECT_EQ(renderer_->voiceCount, 0);
    // The pair went to the cache for the next play.
    EXPECT_EQ(renderer_->cache->count, 1);
}

TEST_F(VoiceTest, WithoutAttackTheLoopPlaysAloneFromTheStart)
{
    SndResource* resource = Load(Looping(0), 4410);
    RDVoice* voice = Start(resource, Flat());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->pair->intro, nullptr);
    // With no attack there is no handover to wait for, so the voice is marked as being in its loop
    // before it has even started to play.
    EXPECT_EQ(voice->loopOnly, 1);
    renderer_->Synchronize();
    const PLAT_SoundBufferState state = State(voice->pair->loop);
    EXPECT_TRUE(state.playing);
    EXPECT_TRUE(state.looping);
    EXPECT_EQ(state.play, 0u);
}

TEST_F(VoiceTest, TheLoopTakesOverWhereTheAttackGotTo)
{
    SndResource* resource = Load(Looping(4410), 44100);
    RDVoice* voice = Start(resource, Flat());
    ASSERT_NE(voice, nullptr);
    renderer_->Synchronize();
    // The cursor is still inside the attack, so this first call must change nothing. It guards
    // against a switch that comes too early.
    renderer_->SwitchToLoops();
    EXPECT_EQ(voice->loopOnly, 0);
    // The attack cursor 100 bytes past the attack's end.
    ASSERT_EQ(voice->pair->intro->SetCurrentPosition(4510), DS_OK);
    renderer_->SwitchToLoops();
    EXPECT_EQ(voice->loopOnly, 1);
    EXPECT_EQ(voice->state, SND_C_VOICE_PLAYING);
    // The loop does not begin at its start but at the overshoot, 4510 - 4410 = 100 bytes, so no
    // sound is repeated when the attack buffer is left late. The attack is then stopped and
    // rewound to 0.
    const PLAT_SoundBufferState loop = State(voice->pair->loop);
    EXPECT_TRUE(loop.playing);
    EXPECT_TRUE(loop.looping);
    EXPECT_EQ(loop.play, 100u);
    const PLAT_SoundBufferState attack = State(voice->pair->intro);
    EXPECT_FALSE(attack.playing);
    EXPECT_EQ(attack.play, 0u);
    // The position counts the attack.
    EXPECT_EQ(renderer_->GetVoiceStatus(voice), static_cast<SndReal>(std::int64_t{4510} * 65536 / 88200));
}

TEST_F(VoiceTest, FrequencyFollowsThePitchAndOutOfRangeIsReportedYetPassedOn)
{
    SndResource* resource = Load(Mono(48000), 4800);
    SndPar par = Flat();
    par.pitch = VoiceReal(2.0);
    RDVoice* voice = Start(resource, par);
    ASSERT_NE(voice, nullptr);
    // The buffer rate is the sample's rate times the pitch, 48000 * 2 = 96000. It is set when the
    // voice starts, before any frame step.
    EXPECT_EQ(State(voice->pair->intro).frequency, 96000u);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);

    // Clears the device's refusal counts so that the single SetFrequency refusal below can come
    // only from this update. The pitch of 5 asks for 48000 * 5 = 240000, and UpdateVoice still
    // returns 1.
    PLAT_SoundResetRefusals();
    par.pitch = VoiceReal(5.0);
    EXPECT_EQ(renderer_->UpdateVoice(voice, par), 1);
    ASSERT_GE(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 29);
    EXPECT_EQ(SND_ErrorReport(0).text, "frequency: 240000 out of range for Direct Sound");
    // The device refuses it itself.
    EXPECT_EQ(PLAT_SoundRefusals("SetFrequency"), 1);
}

TEST_F(VoiceTest, ATwoDimensionalSoundDisablesTheThreeDimensionalBufferOnce)
{
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.is3D = true;
    SndResource* resource = Load(words, 4410);
    RDVoice* voice = Start(resource, Flat());
    ASSERT_NE(voice, nullptr);
    DSBufferEx* buffer = voice->pair->intro;
    ASSERT_NE(buffer->buffer3D, nullptr);
    // mode3D already holds 0 here, although the device shows the disabled mode only after the
    // Synchronize below.
    EXPECT_EQ(buffer->mode3D, 0);
    renderer_->Synchronize(); // deferred settings take effect
    EXPECT_EQ(State(buffer).mode, static_cast<DWORD>(DS3DMODE_DISABLE));
    SndPar louder = Flat();
    louder.volume = VoiceReal(-3.0);
    EXPECT_EQ(renderer_->UpdateVoice(voice, louder), 1);
    // Volumes go to the device in hundredths of a decibel, so -3.0 becomes -300. The second update
    // finds the 3D part already off and must raise no report.
    EXPECT_EQ(State(buffer).volume, -300);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
}

// DirectSound takes only mono data in 3D buffers, so a stereo sample gets no 3D interface, and the
// library works out volume and pan itself from the microphone and the position.
TEST_F(VoiceTest, AStereoThreeDimensionalSamplePlaysFlatWithTheLibrarysPan)
{
    const SndMicrophoneData at{{0, 0, 0}, {0, 0, 0}, {VoiceReal(1.0), 0, 0}, {0, VoiceReal(1.0), 0}};
    SndMicrophone* microphone = SND_CreateMicrophone(&at);
    struct Case
    {
        std::uint32_t panWord;
        bool centred;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}})
    {
        tvm_tools::SoundSampleDescriptor words = Mono();
        words.channels = 2;
        words.is3D = true;
        words.pan = c.panWord;
        SndResource* resource = Load(words, 4410);
        // par.pan stays 0, which the pan law would turn into -10000. The centred case expects 0,
        // so the pan here does not come from that field.
        SndPar par{};
        par.pitch = VoiceReal(1.0);
        par.position = {0, VoiceReal(4.0), 0};
        par.flags = SND_C_PAR_NO_DOPPLER;
        par.microphoneCount = 1;
        par.microphones[0] = {microphone, 1};
        RDVoice* voice = Start(resource, par);
        ASSERT_NE(voice, nullptr);
        const PLAT_SoundBufferState state = State(voice->pair->intro);
        EXPECT_EQ(voice->pair->intro->buffer3D, nullptr);
        if (c.centred)
        {
            EXPECT_EQ(state.pan, 0);
        }
        else
        {
            EXPECT_NE(state.pan, 0);
        }
        // Quieter than the sound's own level: the library's distance law applied.
        EXPECT_LT(state.volume, 0);
    }
    SND_RemoveMicrophone(microphone);
}

TEST_F(VoiceTest, PauseKeepsThePlaceAndResumeGoesOnFromIt)
{
    SndResource* resource = Load(Mono(), 44100);
    RDVoice* voice = Start(resource, Flat());
    ASSERT_NE(voice, nullptr);
    renderer_->Synchronize();
    ASSERT_EQ(voice->pair->intro->SetCurrentPosition(22050), DS_OK);
    renderer_->PauseVoice(voice);
    EXPECT_FALSE(State(voice->pair->intro).playing);
    // The sample holds 88200 bytes, so 22050 / 88200 = 0.25. The position can still be read while
    // the buffer is silent, and a paused voice counts as playing.
    EXPECT_EQ(renderer_->GetVoiceStatus(voice), VoiceReal(0.25));
    EXPECT_EQ(renderer_->IsVoicePlaying(voice), 1);
    // A paused voice is not started by the frame step.
    renderer_->Synchronize();
    EXPECT_FALSE(State(voice->pair->intro).playing);
    EXPECT_EQ(renderer_->ResumeVoice(voice), SND_C_VOICE_PLAYING);
    EXPECT_TRUE(State(voice->pair->intro).playing);
    EXPECT_EQ(State(voice->pair->intro).play, 22050u);
}

TEST_F(VoiceTest, AVoiceThatEndedBeforeItsPauseStaysOver)
{
    SndResource* resource = Load(Mono(), 441);
    RDVoice* voice = Start(resource, Flat());
    ASSERT_NE(voice, nullptr);
    renderer_->Synchronize();
    // Time passes the end of the 441 frames with no query in between, so PauseVoice itself meets a
    // buffer that has already finished. If it were kept as an ordinary pause, the resume would
    // sound the sample again.
    sound_.AdvanceFrames(441 + 1024);
    renderer_->PauseVoice(voice);
    EXPECT_EQ(renderer_->ResumeVoice(voice), SND_C_VOICE_STOPPED);
    EXPECT_FALSE(State(voice->pair->intro).playing);
    EXPECT_EQ(renderer_->IsVoicePlaying(handles_.back()), 0);
    handles_.pop_back();
}

TEST_F(VoiceTest, PreMadePairsServeFirstThenTheCacheThenNewOnes)
{
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.pairs = 1;
    SndResource* resource = Load(words, 4410);
    ASSERT_EQ(resource->sample.pairCount, 1u);
    RDVoice* first = Start(resource, Flat());
    ASSERT_NE(first, nullptr);
    // The first voice takes the resource's only pre-made pair. The second finds that one in use
    // and the cache empty, so it gets a new pair, marked as not pre-created.
    EXPECT_EQ(first->pair, resource->sample.pairs[0]);
    RDVoice* second = Start(resource, Flat());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pair->preCreated, 0);
    // The pair is remembered before the stop, because the voice must not be read once it has been
    // stopped.
    SndHwSample* made = second->pair;
    renderer_->StopVoice(handles_.back());
    handles_.pop_back();
    EXPECT_EQ(renderer_->cache->count, 1);
    RDVoice* third = Start(resource, Flat());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->pair, made);
    EXPECT_EQ(renderer_->cache->count, 0);
    // The pre-made pair comes back free, not into the cache.
    renderer_->StopVoice(handles_.front());
    handles_.erase(handles_.begin());
    EXPECT_EQ(resource->sample.pairs[0]->inUse, 0);
    EXPECT_EQ(renderer_->cache->count, 0);
}

TEST_F(VoiceTest, AVoiceLimitSharesTheVoicesThroughTheResourcesList)
{
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.voiceLimit = 1;
    SndResource* resource = Load(words, 4410);
    ASSERT_NE(resource->sample.requests, nullptr);
    SndVoiceHandle* handle = renderer_->StartVoice(resource, Flat(), 5, 0);
    ASSERT_NE(handle, SND_C_INVALID_VOICE_HANDLE);
    // With a voice limit the handle stands for a request in the resource's list, not for a voice.
    // Start is therefore not used, as it hands out handle->voice. The request still plays and
    // stops through the same calls.
    EXPECT_EQ(handle->kind, SND_C_HANDLE_REQUEST);
    EXPECT_EQ(renderer_->voiceCount, 1);
    EXPECT_EQ(renderer_->IsVoicePlaying(handle), 1);
    renderer_->StopVoice(handle);
    EXPECT_EQ(renderer_->voiceCount, 0);
}

TEST_F(VoiceTest, TransfersFillTheResourceAndMakeItsPairsAStepAtATime)
{
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.pairs = 2;
    // Make, unlike Load, does not hand the sample to the renderer, which leaves the loading to the
    // transfer.
    VoiceSample* sample = Make(words, 2000);
    SndSampleTransfer* transfer =
        renderer_->CreateTransfer(sample->descriptor, &sample->resource, sample->block.data(), sample->block.size());
    ASSERT_NE(transfer, nullptr);
    int steps = 1;
    std::int32_t result;
    // StepTransfer returns 2 while work remains and 3 when it is done. steps equals the number of
    // calls made, so more than 2 means at least three calls, and the bound of 100 keeps a stuck
    // transfer from hanging the test.
    while ((result = renderer_->StepTransfer(transfer)) == 2 && steps < 100)
    {
        ++steps;
    }
    EXPECT_EQ(result, 3);
    EXPECT_GT(steps, 2);
    EXPECT_EQ(sample->resource.loaded, 1u);
    EXPECT_EQ(sample->resource.sample.pairCount, 2u);
    EXPECT_EQ(sample->resource.sample.block.data, sample->block.data() + 16);
    EXPECT_EQ(renderer_->StepTransfer(nullptr), 0);

    // The fixture's TearDown releases this same resource once more, so a release must also work on
    // a resource that is already empty.
    renderer_->ReleaseResourceData(&sample->resource);
    EXPECT_EQ(sample->resource.sample.pairCount, 0u);
    EXPECT_EQ(sample->resource.sample.block.data, nullptr);
}

// Each case damages one field of a good descriptor. The first step of the transfer must then fail
// with 1, leave the resource unloaded and give exactly one report. The attack of 9999 bytes, for
// example, exceeds the 200 bytes that 100 frames hold.
TEST_F(VoiceTest, BadWordsLeaveTheResourceUnloadedWithAReport)
{
    struct Case
    {
        const char* what;
        void (*damage)(tvm_tools::SoundSampleDescriptor&);
        std::uint32_t frames;
    };
    const Case cases[] = {
        {"frequency 0", [](tvm_tools::SoundSampleDescriptor& s) { s.frequency = 0; }, 100},
        {"12 bits", [](tvm_tools::SoundSampleDescriptor& s) { s.bits = 12; }, 100},
        {"attack past the end",
         [](tvm_tools::SoundSampleDescriptor& s)
         {
             s.looping = true;
             s.attackBytes = 9999;
         },
         100},
        {"65 pairs", [](tvm_tools::SoundSampleDescriptor& s) { s.pairs = 65; }, 100},
        {"shift 40",
         [](tvm_tools::SoundSampleDescriptor& s)
         {
             s.inKind1 = true;
             s.sampleShift = 40;
         },
         100},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, since the count of one report below would otherwise include those
        // of the cases before.
        SND_ClearErrorReports();
        tvm_tools::SoundSampleDescriptor words = Mono();
        c.damage(words);
        VoiceSample* sample = Make(words, c.frames);
        SndSampleTransfer* transfer = renderer_->CreateTransfer(sample->descriptor, &sample->resource,
                                                                sample->block.data(), sample->block.size());
        EXPECT_EQ(renderer_->StepTransfer(transfer), 1) << c.what;
        EXPECT_EQ(sample->resource.loaded, 0u) << c.what;
        EXPECT_EQ(SND_ErrorReportCount(), 1u) << c.what;
    }
    // Data that would run past its block.
    VoiceSample* sample = Make(Mono(), 100);
    // One byte less is enough for a refusal, and a refused resource keeps no pointer into the
    // block.
    EXPECT_FALSE(renderer_->PrepareResource(sample->descriptor, &sample->resource, sample->block.data(),
                                            sample->block.size() - 1));
    EXPECT_EQ(sample->resource.sample.block.data, nullptr);
}

TEST_F(VoiceTest, AStreamToolIsPreparedOnceThenUpdatedAsAVoice)
{
    EXPECT_FALSE(SND_UpdateHWStreamTool(nullptr, Flat()));
    FakeSource input(1, 44100, Constant(44100, 700));
    int owner = 0;
    SND_M_LOCK_TOOL();
    auto* tool = reinterpret_cast<CHWStreamTool*>(SND_CreateHWStreamTool(&input, &owner, 0));
    ASSERT_NE(tool, reinterpret_cast<CHWStreamTool*>(SND_kInvalidStreamTool));
    SndPar par{};
    par.pitch = VoiceReal(0.5);
    par.volume = VoiceReal(-2.0);
    par.position = {VoiceReal(1.0), VoiceReal(2.0), VoiceReal(3.0)};
    par.flags = SND_C_PAR_OWN_ROLLOFF;
    // Only the first roll-off value is given. It becomes the minimum distance, while the -1 after
    // it leaves the maximum at 1e9, DirectSound's default.
    par.rollOff = {VoiceReal(5.0), -1, -1, -1};
    EXPECT_TRUE(SND_UpdateHWStreamTool(tool, par));
    EXPECT_EQ(tool->prepared, 1);
    // The 3D settings are deferred, so distances and position can be read back only after this
    // call. The z axis changes sign on the way, 3 to -3, because DirectSound's coordinates are
    // left-handed.
    renderer_->Synchronize();
    const PLAT_SoundBufferState state = State(tool->buffer);
    EXPECT_EQ(state.frequency, 22050u);
    EXPECT_EQ(state.volume, -200);
    EXPECT_FLOAT_EQ(state.minDistance, 5.0f);
    EXPECT_FLOAT_EQ(state.maxDistance, 1e9f);
    EXPECT_FLOAT_EQ(state.position.z, -3.0f);
    // Playing in hardware it takes its EAX obstruction, whose ratio no project gives here: the only report.
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        EXPECT_EQ(SND_ErrorReport(i).text, "Project is too old, cannot retrieve Obstruction factor");
    }
    SND_DestroyHWStreamTool(tool);
}

} // namespace rdvoice_test
