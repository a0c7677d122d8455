/*
 * Exercises synth requests against a running sound library: an impact or roll asked for under a
 * key returns a request, and requests on one key excite one shared voice. The tests start requests
 * on synths built by the fixture's helpers, then compare the request fields with the counts of
 * voices, requests and groups. A newer request of the same kind marks the older one done; the
 * older one stays readable until its next operation frees it, so its pointer must not be used
 * after that. One test goes beneath the requests and calls the manager's PlaySynth directly.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndsynth.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "tests/kelm/synth_fixture.h"
#include "tests/support/audio_analysis.h"

#include <gtest/gtest.h>

namespace sndsynth_test
{
constexpr std::uint32_t kRate = 22050;
// Keys of the two textures SetUp registers. Only the second carries a sample, so a roll on the
// first is refused; 99, used further down, is in no entry and is refused too.
constexpr std::int32_t kImpactTexture = 4;
constexpr std::int32_t kGrainTexture = 6;

class SynthRequestTest : public SynthFixture
{
protected:
    void SetUp() override
    {
        Start();
        grain_ = GrainSample(0x00010041);
        SetTextures({{kImpactTexture, 0.004f, 1.0f, nullptr}, {kGrainTexture, 0.004f, 1.0f, grain_}});
    }
    // Builds a synth with two mode slots, at 880 and 660, whose key of -1 leaves them free for the
    // slot keys that strike first. Each call takes a new id through made_: the first gets
    // 0x00020001, the second 0x00020002.
    SndResource* Synth(bool burst = false, float decay = -30.0f)
    {
        tvm_tools::SoundSynthDescriptor words;
        words.id = 0x00020001 + static_cast<std::uint32_t>(made_++);
        words.frequency = kRate;
        words.maxSpeed = 2.0f;
        words.burstVoice = burst;
        words.slots = {OneMode(-1, 880.0f, decay), OneMode(-1, 660.0f, decay)};
        return LoadSynth(words);
    }
    // The slot key picks a mode slot inside a voice. It is separate from the request key given to
    // Impact or Rolling, which picks the voice itself.
    static SndSynthExcitation Hit(std::int32_t slotKey = 1) { return {slotKey, kImpactTexture, 0.5f, 2.0f, 0}; }
    static SndSynthExcitation Roll(std::int32_t slotKey = 1) { return {slotKey, kGrainTexture, 0.5f, 1.0f, 0}; }
    SndSynthRequest* Impact(std::int32_t key, SndResource* synth, const SndSynthExcitation& e = Hit())
    {
        const SndPar par = Flat();
        return SND_fn_hPlaySynthImpactSnd(key, synth, &par, &e, 10, 0);
    }
    SndSynthRequest* Rolling(std::int32_t key, SndResource* synth, const SndSynthExcitation& e = Roll())
    {
        const SndPar par = Flat();
        return SND_fn_hPlaySynthRollingSnd(key, synth, &par, &e, 10, 0);
    }
    static std::int32_t Voices() { return SND_GetManager().ToolVoiceCount(); }

    SndResource* grain_ = nullptr;
    int made_ = 0;
};

TEST_F(SynthRequestTest, TwoImpactsOnOneKeyShareOneVoice)
{
    SndResource* synth = Synth();
    SndSynthRequest* first = Impact(7, synth);
    ASSERT_NE(first, SND_C_INVALID_SYNTH_REQUEST);
    SndToolVoice* voice = first->voice;
    SndSynthRequest* second = Impact(7, synth, Hit(2));
    ASSERT_NE(second, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(second->voice, voice);
    EXPECT_EQ(Voices(), 1);
    EXPECT_EQ(first->done, 1);
    EXPECT_EQ(first->voice, SND_C_INVALID_TOOL_VOICE);
    EXPECT_EQ(second->done, 0);
    EXPECT_EQ(SND_SynthGroupCount(), 1);
    // The first one's next operation frees it.
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(first), 0);
    EXPECT_EQ(SND_SynthRequestCount(), 1);
    EXPECT_EQ(SND_fn_rGetSynthStatusSnd(second, SND_C_SYNTH_ROLLING), static_cast<SndReal>(0xFFFF0000));
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(second), 1);
    // Another key has a voice of its own.
    SndSynthRequest* other = Impact(8, synth);
    ASSERT_NE(other, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_NE(other->voice, second->voice);
    EXPECT_EQ(Voices(), 2);
    EXPECT_EQ(SND_SynthGroupCount(), 2);
    // The query above already freed `first`, so it needs no stop. Each stop ends a voice and
    // removes its request, so neither pointer may be used afterwards.
    SND_fn_vStopSynthSnd(second);
    SND_fn_vStopSynthSnd(other);
    EXPECT_EQ(Voices(), 0);
    EXPECT_EQ(SND_SynthRequestCount(), 0);
    EXPECT_EQ(SND_SynthGroupCount(), 0);
}

// Unlike a second impact, a roll joins the voice without ending the impact's request, which stays
// undone. Here it is the second roll that marks the first roll done.
TEST_F(SynthRequestTest, ARollDuringAnImpactSharesItsVoiceAndOnlyTheNewestRollIsWanted)
{
    SndResource* synth = Synth(true);
    const SndSynthExcitation roll1 = Roll();
    SndSynthRequest* impact = Impact(3, synth);
    ASSERT_NE(impact, SND_C_INVALID_SYNTH_REQUEST);
    SndSynthRequest* roll = Rolling(3, synth);
    ASSERT_NE(roll, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(roll->voice, impact->voice);
    EXPECT_EQ(Voices(), 1);
    EXPECT_EQ(impact->done, 0);
    EXPECT_EQ(roll->done, 0);
    EXPECT_EQ(SND_fn_bUpdateSynthRollingSnd(roll, &roll1), 1);
    // A newer roll takes over: the older one is done and its next operation frees it.
    SndSynthRequest* newer = Rolling(3, synth, Roll(2));
    ASSERT_NE(newer, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(newer->voice, impact->voice);
    EXPECT_EQ(roll->done, 1);
    // This call both reports the roll as replaced and frees it, so it is the last use of `roll`.
    // Before the takeover the same call returned 1.
    EXPECT_EQ(SND_fn_bUpdateSynthRollingSnd(roll, &roll1), 0);
    EXPECT_EQ(SND_fn_bUpdateSynthRollingSnd(newer, &roll1), 1);
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(newer), 1);
    // Stopping the roll keeps the voice while the tool still sounds.
    EXPECT_EQ(SND_fn_bStopSynthRollingSnd(newer), 1);
    EXPECT_EQ(newer->stopped, 1);
    EXPECT_EQ(Voices(), 1);
}

TEST_F(SynthRequestTest, AKeyWhoseVoiceEndedIsNotPlayingAndStartsOver)
{
    SndResource* synth = Synth();
    SndSynthRequest* impact = Impact(5, synth);
    ASSERT_NE(impact, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(impact), 1);
    EXPECT_GE(SND_fn_rGetSynthStatusSnd(impact, SND_C_SYNTH_IMPACT), 0);
    RunMs(1500);
    // The status has to be read first: the playing query finds the voice gone and frees the
    // request, which the count of 0 confirms.
    EXPECT_EQ(SND_fn_rGetSynthStatusSnd(impact, SND_C_SYNTH_IMPACT), static_cast<SndReal>(0xFFFF0000));
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(impact), 0);
    EXPECT_EQ(SND_SynthRequestCount(), 0);
    EXPECT_EQ(Voices(), 0);
    // The key plays again on a voice of its own.
    SndSynthRequest* again = Impact(5, synth);
    ASSERT_NE(again, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(Voices(), 1);
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(again), 1);
}

TEST_F(SynthRequestTest, ARefusedExcitationLeavesNoVoice)
{
    SndResource* synth = Synth();
    struct Case
    {
        const char* what;
        std::int32_t kind;
        SndSynthExcitation excitation;
    };
    // Each row breaks one rule: a kind other than impact and rolling, a texture missing from the
    // table, a voice whose slots are both taken, or a roll on a texture without a sample. Slot key
    // -5 is only a marker that sends its row to the full voice below.
    const Case cases[] = {
        {"kind 3", 3, Hit()},
        {"kind -1", -1, Hit()},
        {"no damping", SND_C_SYNTH_IMPACT, {1, 99, 0.5f, 1.0f, 0}},
        {"no slot left", SND_C_SYNTH_IMPACT, {-5, kImpactTexture, 0.5f, 1.0f, 0}},
        {"texture without a sample", SND_C_SYNTH_ROLLING, {1, kImpactTexture, 0.5f, 1.0f, 0}},
    };
    CSndManager& manager = SND_GetManager();
    // Two keys take the two free slots: a third key finds none.
    ASSERT_NE(manager.PlaySynth(nullptr, synth, 10, Flat(), SND_C_SYNTH_IMPACT, Hit(1), 0), SND_C_INVALID_TOOL_VOICE);
    SndToolVoice* voice = manager.PlaySynth(nullptr, synth, 10, Flat(), SND_C_SYNTH_IMPACT, Hit(1), 0);
    ASSERT_NE(voice, SND_C_INVALID_TOOL_VOICE);
    ASSERT_EQ(manager.PlaySynth(voice, synth, 10, Flat(), SND_C_SYNTH_IMPACT, Hit(2), 0), voice);
    const std::int32_t before = Voices();
    for (const Case& c : cases)
    {
        SndSynthExcitation e = c.excitation;
        if (e.key == -5)
        {
            // Slot keys 1 and 2 already hold both slots of this voice, so key 3 has nowhere to go
            // although its texture and kind are valid.
            EXPECT_EQ(manager.PlaySynth(voice, synth, 10, Flat(), c.kind, {3, kImpactTexture, 0.5f, 1.0f, 0}, 0),
                      SND_C_INVALID_TOOL_VOICE)
                << c.what;
            continue;
        }
        EXPECT_EQ(manager.PlaySynth(nullptr, synth, 10, Flat(), c.kind, e, 0), SND_C_INVALID_TOOL_VOICE) << c.what;
        EXPECT_EQ(Voices(), before) << c.what;
    }
    // Through the request layer: nothing is left.
    const SndPar par = Flat();
    const SndSynthExcitation dull{1, 99, 0.5f, 1.0f, 0};
    EXPECT_EQ(SND_fn_hPlaySynthImpactSnd(40, synth, &par, &dull, 10, 0), SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(Voices(), before);
    EXPECT_EQ(SND_SynthRequestCount(), 0);
    EXPECT_EQ(SND_SynthGroupCount(), 0);
    // A synth is not played by SND_fn_vPlaySnd.
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_vPlaySnd(synth, -1, &par, 10, 0, nullptr), SND_C_INVALID_PLAY_HANDLE);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 29);
}

// A refused re-excitation of a voice whose only request gave it up stops that voice: nobody else would.
TEST_F(SynthRequestTest, AVoiceNoRequestOwnsAnyMoreIsStopped)
{
    SndResource* synth = Synth();
    SndSynthRequest* first = Impact(9, synth);
    ASSERT_NE(first, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(Voices(), 1);
    // Texture 99 is refused, yet the new request has already displaced the first one on key 9. The
    // first is therefore done, and its memory waits for the playing query below to free it.
    EXPECT_EQ(Impact(9, synth, {1, 99, 0.5f, 1.0f, 0}), SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(first->done, 1);
    EXPECT_EQ(Voices(), 0);
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(first), 0);
    EXPECT_EQ(SND_SynthRequestCount(), 0);
}

TEST_F(SynthRequestTest, AnUnloadStopsTheSynthsOfItsResource)
{
    SndResource* kept = Synth();
    SndResource* unloaded = Synth();
    ASSERT_NE(Impact(1, kept), SND_C_INVALID_SYNTH_REQUEST);
    ASSERT_NE(Impact(2, unloaded), SND_C_INVALID_SYNTH_REQUEST);
    // Shares the voice of the impact on key 2, so the unload ends one voice but two requests. The
    // two reports expected below follow the requests.
    ASSERT_NE(Rolling(2, unloaded), SND_C_INVALID_SYNTH_REQUEST);
    SND_ClearErrorReports();
    SND_fn_vStopBeforeUnLoadResSnd(unloaded);
    ASSERT_EQ(SND_ErrorReportCount(), 2u);
    char text[192];
    // %x prints no leading zeros, so the second synth's id 0x00020002 appears as 0x20002.
    std::snprintf(text, sizeof text,
                  "WARNING: Resource 0x%x needed to be stopped because an unload needs to be done. The gamedata "
                  "should be modified so that never happens again.",
                  unloaded->id);
    EXPECT_EQ(SND_ErrorReport(0).code, 8);
    EXPECT_EQ(SND_ErrorReport(0).text, text);
    EXPECT_EQ(SND_SynthRequestCount(), 1);
    EXPECT_EQ(Voices(), 1);
    // The pointer of the request on `kept` was not stored, so shutting down the synth layer is
    // what ends that request and its voice.
    SND_fn_vDesInitSynthSnd();
    EXPECT_EQ(SND_SynthRequestCount(), 0);
    EXPECT_EQ(SND_SynthGroupCount(), 0);
    EXPECT_EQ(Voices(), 0);
}

// A 3-D mono synth is positioned by the hardware: its tool renders in the synth's own format with neutral
// parameters into a stream buffer of its own, granted through the request list.
TEST_F(SynthRequestTest, A3DMonoSynthRendersNeutrallyIntoAHardwareBuffer)
{
    tvm_tools::SoundSynthDescriptor words;
    words.id = 0x00020100;
    words.frequency = kRate;
    words.is3D = true;
    words.slots = {OneMode(-1, 880.0f)};
    SndResource* synth = LoadSynth(words);
    SndPar par = Flat(LibraryReal(-20.0));
    par.flags = 0;
    const SndSynthExcitation hit = Hit();
    SndSynthRequest* first = SND_fn_hPlaySynthImpactSnd(2, synth, &par, &hit, 10, 0);
    ASSERT_NE(first, SND_C_INVALID_SYNTH_REQUEST);
    SndToolVoice* voice = first->voice;
    EXPECT_EQ(voice->slot.softwareMixed, 0);
    EXPECT_EQ(voice->slot.state, SND_C_SLOT_CONNECTED);
    ASSERT_NE(voice->request, nullptr);
    EXPECT_EQ(voice->slot.tool->format.rate, kRate);
    EXPECT_EQ(voice->slot.tool->format.channels, 1u);
    const auto gains = [&]
    {
        SndReal left = 0;
        SndReal right = 0;
        voice->slot.tool->GetGains(left, right);
        return std::pair{left, right};
    };
    EXPECT_EQ(gains(), std::pair(SND_C_ONE, SND_C_ONE));
    // The second strike brings the caller's -20 level again, and it must not reach the tool: gains
    // of one leave the level to the hardware.
    SndSynthRequest* second = SND_fn_hPlaySynthImpactSnd(2, synth, &par, &hit, 10, 0);
    ASSERT_NE(second, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(second->voice, voice);
    EXPECT_EQ(gains(), std::pair(SND_C_ONE, SND_C_ONE));
    EXPECT_EQ(SND_fn_bIsSynthPlayingSnd(second), 1);
    // The same synth played 2-D is mixed in software with the caller's level.
    par.flags = SND_C_PAR_2D;
    SndSynthRequest* flat = SND_fn_hPlaySynthImpactSnd(3, synth, &par, &hit, 10, 0);
    ASSERT_NE(flat, SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(flat->voice->slot.softwareMixed, 1);
    SndReal left = 0;
    SndReal right = 0;
    flat->voice->slot.tool->GetGains(left, right);
    // In the software path the same -20 does reach the tool and pulls its gain under a quarter.
    EXPECT_LT(left, SND_C_ONE / 4);
    SND_fn_vStopSynthSnd(second);
    SND_fn_vStopSynthSnd(flat);
    EXPECT_EQ(Voices(), 0);
}

// A roll loops its texture's sample: unloading that sample stops the synth before its data goes.
TEST_F(SynthRequestTest, UnloadingATexturesSampleStopsTheRollsThatLoopIt)
{
    SndResource* synth = Synth();
    SndSynthRequest* roll = Rolling(4, synth);
    ASSERT_NE(roll, SND_C_INVALID_SYNTH_REQUEST);
    // This impact uses the texture without a sample, so it has no tie to grain_ and has to survive
    // the unload.
    ASSERT_NE(Impact(5, synth), SND_C_INVALID_SYNTH_REQUEST);
    EXPECT_EQ(Voices(), 2);
    SND_ClearErrorReports();
    SND_fn_vStopBeforeUnLoadResSnd(grain_);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    // The expression spells 0x10041, the sample's id 0x00010041 without its leading zeros.
    EXPECT_NE(SND_ErrorReport(0).text.find(std::to_string(0) + "x10041"), std::string::npos) << SND_ErrorReport(0).text;
    EXPECT_EQ(SND_SynthRequestCount(), 1);
    EXPECT_EQ(Voices(), 1);
}

TEST_F(SynthRequestTest, AnImpactRingsInTheMixAndPausesWithItsRequest)
{
    RunMs(400);
    // The slow decay of -2 keeps the strike audible over the three 400 ms captures.
    SndResource* synth = Synth(false, -2.0f);
    SndSynthRequest* impact = Impact(1, synth);
    ASSERT_NE(impact, SND_C_INVALID_SYNTH_REQUEST);
    const std::vector<float> heard = AudioChannel(Capture(400), 2, 0);
    const long start = AudioFirstSound(heard, 100.0f);
    ASSERT_GE(start, 0);
    ASSERT_LT(static_cast<std::size_t>(start) + 4410, heard.size());
    // Slot key 1 takes the first free slot, the 880 one, and the 660 slot is left unstruck. The
    // window of 4410 samples is 0.1 s at 44100 Hz and holds 88 whole cycles of 880 Hz and 66 of
    // 660 Hz, so neither tone leaks into the other's measure.
    EXPECT_GT(AudioToneLevel(heard, start, 4410, 880.0, 44100.0),
              10.0 * AudioToneLevel(heard, start, 4410, 660.0, 44100.0));
    SND_fn_vPauseSynthSnd(impact);
    const std::vector<float> paused = AudioChannel(Capture(400), 2, 0);
    // Only the second half is measured, because sound already buffered at the moment of the pause
    // may still fill the start of the capture.
    EXPECT_LT(AudioRms(paused, paused.size() / 2, paused.size() / 2), 1.0);
    SND_fn_vResumeSynthSnd(impact);
    const SndPar par = Flat();
    EXPECT_EQ(SND_fn_bUpdateSynthSnd(impact, &par), 1);
    const std::vector<float> resumed = AudioChannel(Capture(400), 2, 0);
    EXPECT_GT(AudioRms(resumed, 0, resumed.size()), 10.0);
}

} // namespace sndsynth_test
