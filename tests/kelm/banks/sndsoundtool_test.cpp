// The library reads what tvm-sound writes: a sound disk made from a description loads as the game loads
// it, and its samples of every coding play, from memory and streamed from the disk.
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndsynth.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "platform/mmsystem.h"
#include "platform/sound_control.h"
#include "tests/kelm/banks/sndbank_fixture.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kDescription = R"(project gamesnd
loadtype BANK
maxstreams 2
texture 7 0x10000 2.5 0.004
toc demo.sb0
bankset demo demo
bank demo
data tone 22050 1 16 440 0.5 11025
sample 0x00010000 software
data tone 22050 1 16 880 0.5 11025
encode ima
sample 0x00010001 software
data tone 22050 1 16 660 0.5 11024
encode adpcm 4
sample 0x00010002 software kind1
resource 0x00010003 8 0 0 24=1.5r
data tone 22050 1 16 550 0.5 22050
encode vorbis 0.4
sample 0x00010004 software streamed tone.ogg
slot -1 880 1.0 -10 coefficients 1.0 -0.5
synth 0x00010005 22050 maxspeed 2 gain 0.5
event 0x00140001 1 8=0
)";

class SoundToolRoundTrip : public SndBankFixture
{
protected:
    void Capture(int milliseconds, std::vector<float>* left)
    {
        PLAT_SoundCaptureBegin();
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            sound_.Clock().AdvanceMilliseconds(10);
            PLAT_WaitForDueTimers();
        }
        *left = AudioChannel(PLAT_SoundCaptured(), 2, 0);
        PLAT_SoundCaptureEnd();
    }
};

TEST_F(SoundToolRoundTrip, ADiskFromADescriptionLoadsAndPlays)
{
    SND_CloseSoundArchives();
    dir.Write("in/demo.txt", kDescription);
    const ProgramRun run = RunProgramInFolder(
        dir.Path(), {.executable = TVM_SOUND_TOOL,
                     .arguments = {"disk", "in/demo.txt", "Sound/Sound.FAT", "Sound/Sound.BIG"}});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    SaveArchive("Sound/SoundLocal", {});
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    const SndSoundTexture* texture = SND_fn_pstGetSoundTexture(7);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->rate, 2.5f);
    ASSERT_EQ(LoadBank("demo"), 3);
    SndBank* bank = SND_fn_pstFindBankSnd("demo", 0);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->instances[3].type, SND_C_RES_SILENCE);
    EXPECT_EQ(bank->instances[3].silence.duration, 3 * SND_C_ONE / 2);
    EXPECT_EQ(bank->events[0].Resource(), &bank->instances[0]);
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        ADD_FAILURE() << SND_ErrorReport(i).code << " " << SND_ErrorReport(i).text;
    }

    const struct
    {
        int index;
        std::uint32_t decoder;
        double tone;
    } cases[] = {{0, 1, 440.0}, {1, 3, 880.0}, {2, 2, 660.0}, {4, 4, 550.0}};
    const double tones[] = {440.0, 550.0, 660.0, 880.0};
    std::vector<float> left;
    Capture(400, &left);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tone);
        SndResource* sample = &bank->instances[c.index];
        ASSERT_EQ(sample->loaded, 1u);
        EXPECT_EQ(sample->sample.decoder, c.decoder);
        SndPar par{};
        par.pitch = SND_C_ONE;
        par.pan = 64;
        par.flags = SND_C_PAR_2D;
        SndPlayHandle* handle = SND_fn_vPlaySnd(sample, -1, &par, 10, 0, nullptr);
        ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
        Capture(400, &left);
        const long start = AudioFirstSound(left, 100.0f);
        ASSERT_GE(start, 0);
        ASSERT_LT(static_cast<std::size_t>(start) + 4410, left.size());
        const double level = AudioToneLevel(left, start + 441, 4410, c.tone, 44100.0);
        for (double other : tones)
        {
            if (other != c.tone)
            {
                EXPECT_GT(level, 10.0 * AudioToneLevel(left, start + 441, 4410, other, 44100.0)) << other;
            }
        }
        SND_fn_vStopSnd(handle);
        Capture(200, &left);
    }

    // The synth rings its slot's mode when the texture's damping excites it.
    SndResource* synth = &bank->instances[5];
    ASSERT_EQ(synth->type, SND_C_RES_SYNTH);
    SndPar par{};
    par.pitch = SND_C_ONE;
    par.pan = 64;
    par.flags = SND_C_PAR_2D;
    const SndSynthExcitation hit{1, 7, 0.5f, 2.0f, 0};
    SndSynthRequest* impact = SND_fn_hPlaySynthImpactSnd(1, synth, &par, &hit, 10, 0);
    ASSERT_NE(impact, SND_C_INVALID_SYNTH_REQUEST);
    Capture(400, &left);
    const long start = AudioFirstSound(left, 100.0f);
    ASSERT_GE(start, 0);
    ASSERT_LT(static_cast<std::size_t>(start) + 4410, left.size());
    EXPECT_GT(AudioToneLevel(left, start, 4410, 880.0, 44100.0),
              10.0 * AudioToneLevel(left, start, 4410, 440.0, 44100.0));
    SND_fn_vStopSynthSnd(impact);
}
} // namespace
