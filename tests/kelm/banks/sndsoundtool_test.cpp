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
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "platform/mmsystem.h"
#include "platform/sound_control.h"
#include "tests/kelm/banks/sndbank_fixture.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/gated_file.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    // The parameters of a 2-D play in the middle, at pitch 1.
    static SndPar Centred()
    {
        SndPar par{};
        par.pitch = SND_C_ONE;
        par.pan = 64;
        par.flags = SND_C_PAR_2D;
        return par;
    }

    void Capture(int milliseconds, std::vector<float>* left, std::vector<float>* right = nullptr)
    {
        PLAT_SoundCaptureBegin();
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            sound_.Clock().AdvanceMilliseconds(10);
            PLAT_WaitForDueTimers();
        }
        *left = AudioChannel(PLAT_SoundCaptured(), 2, 0);
        if (right != nullptr)
        {
            *right = AudioChannel(PLAT_SoundCaptured(), 2, 1);
        }
        PLAT_SoundCaptureEnd();
    }

    // Plays the resource in 2-D: shortly after it is first heard, each of the played tones stands ten times
    // above each other tone of the test.
    void ExpectHeardOnly(SndResource* resource, const std::vector<double>& played)
    {
        const double tones[] = {440.0, 550.0, 660.0, 880.0};
        SndPar par = Centred();
        SndPlayHandle* handle = SND_fn_vPlaySnd(resource, -1, &par, 10, 0, nullptr);
        ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
        std::vector<float> left;
        Capture(400, &left);
        SND_fn_vStopSnd(handle);
        const long start = AudioFirstSound(left, 100.0f);
        ASSERT_GE(start, 0);
        ASSERT_LE(static_cast<std::size_t>(start) + 4851, left.size());
        const auto level = [&](double tone)
        { return AudioToneLevel(left, start + 441, 4410, tone, 44100.0); };
        for (double tone : played)
        {
            for (double other : tones)
            {
                if (std::find(played.begin(), played.end(), other) == played.end())
                {
                    EXPECT_GT(level(tone), 10.0 * level(other)) << tone << " over " << other;
                }
            }
        }
        Capture(200, &left);
    }

    void ExpectNoReports()
    {
        for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
        {
            ADD_FAILURE() << SND_ErrorReport(i).code << " " << SND_ErrorReport(i).text;
        }
    }

    void MakeDisk(const char* description)
    {
        SND_CloseSoundArchives();
        dir.Write("in/demo.txt", description);
        const ProgramRun run = RunProgramInFolder(
            dir.Path(), {.executable = TVM_SOUND_TOOL,
                         .arguments = {"disk", "in/demo.txt", "Sound/Sound.FAT", "Sound/Sound.BIG"}});
        ASSERT_TRUE(run.exited);
        ASSERT_EQ(run.status, 0) << run.err;
        SaveArchive("Sound/SoundLocal", {});
        ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    }
};

TEST_F(SoundToolRoundTrip, ADiskFromADescriptionLoadsAndPlays)
{
    ASSERT_NO_FATAL_FAILURE(MakeDisk(kDescription));
    const SndSoundTexture* texture = SND_fn_pstGetSoundTexture(7);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->rate, 2.5f);
    ASSERT_EQ(LoadBank("demo"), 3);
    SndBank* bank = SND_fn_pstFindBankSnd("demo", 0);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->instances[3].type, SND_C_RES_SILENCE);
    EXPECT_EQ(bank->instances[3].silence.duration, 3 * SND_C_ONE / 2);
    EXPECT_EQ(bank->events[0].Resource(), &bank->instances[0]);
    ExpectNoReports();

    const struct
    {
        int index;
        std::uint32_t decoder;
        double tone;
    } cases[] = {{0, 1, 440.0}, {1, 3, 880.0}, {2, 2, 660.0}, {4, 4, 550.0}};
    std::vector<float> left;
    Capture(400, &left);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tone);
        SndResource* sample = &bank->instances[c.index];
        ASSERT_EQ(sample->loaded, 1u);
        EXPECT_EQ(sample->sample.decoder, c.decoder);
        ExpectHeardOnly(sample, {c.tone});
    }

    // The synth rings its slot's mode when the texture's damping excites it.
    SndResource* synth = &bank->instances[5];
    ASSERT_EQ(synth->type, SND_C_RES_SYNTH);
    SndPar par = Centred();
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

// MultiTracks from tracks of different codings load from the bank's sub-block and from their own streamed
// file (whose tracks start in the preload block), and play every track at once.
TEST_F(SoundToolRoundTrip, MultiTracksFromADescriptionLoadAndPlayEveryTrack)
{
    ASSERT_NO_FATAL_FAILURE(MakeDisk(R"(project gamesnd
loadtype BANK
maxstreams 2
channel 12 music
toc music.sb0
bankset music music
bank music
data tone 22050 1 16 440 0.5 22050
track
data tone 22050 1 16 880 0.5 22050
encode ima
track
multitrack 0x00060000 12 chunk 2048
data tone 22050 1 16 550 0.5 22050
track
data tone 22050 1 16 660 0.5 22050
encode adpcm 4
track
multitrack 0x00060001 12 preload 2048 streamed mt.raw
)"));
    ASSERT_EQ(LoadBank("music"), 3);
    SndBank* bank = SND_fn_pstFindBankSnd("music", 0);
    ASSERT_NE(bank, nullptr);
    ExpectNoReports();
    const struct
    {
        int index;
        std::uint32_t streamed;
        std::uint32_t secondType;
        double first;
        double second;
    } cases[] = {{0, 0, 3, 440.0, 880.0}, {1, 1, 2, 550.0, 660.0}};
    std::vector<float> left;
    Capture(400, &left);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        SndResource* multiTrack = &bank->instances[c.index];
        ASSERT_EQ(multiTrack->loaded, 1u);
        ASSERT_EQ(multiTrack->type, SND_C_RES_MULTITRACK);
        EXPECT_EQ(multiTrack->multiTrack.channelId, 12);
        ASSERT_EQ(multiTrack->multiTrack.trackCount, 2);
        EXPECT_EQ(multiTrack->multiTrack.block.streamed, c.streamed);
        EXPECT_EQ(multiTrack->multiTrack.tracks[0].word3, 1u);
        EXPECT_EQ(multiTrack->multiTrack.tracks[1].word3, c.secondType);
        EXPECT_EQ(multiTrack->multiTrack.tracks[1].frequency, 22050u);
        ExpectHeardOnly(multiTrack, {c.first, c.second});
    }
    ExpectNoReports();
}

// A MultiTrack of mono tracks placed in 3-D goes to a hardware stream buffer, not the software mixer: both
// tracks are heard on the side of the listener the sound stands on (placed by the update that follows the
// start, as the game's next frame does), and the buffer goes when it stops.
TEST_F(SoundToolRoundTrip, A3DMultiTrackOfMonoTracksPlaysThroughAHardwareStreamBuffer)
{
    ASSERT_NO_FATAL_FAILURE(MakeDisk(R"(project gamesnd
loadtype BANK
maxstreams 2
channel 12 music
toc spatial.sb0
bankset spatial spatial
bank spatial
data tone 22050 1 16 440 0.5 22050
track
data tone 22050 1 16 880 0.5 22050
encode ima
track
multitrack 0x00080000 12 3d chunk 2048
)"));
    ASSERT_EQ(LoadBank("spatial"), 3);
    SndBank* bank = SND_fn_pstFindBankSnd("spatial", 0);
    ASSERT_NE(bank, nullptr);
    SndResource* multiTrack = &bank->instances[0];
    ASSERT_EQ(multiTrack->type, SND_C_RES_MULTITRACK);
    ASSERT_EQ(multiTrack->multiTrack.is3D, 1);

    const SndMicrophoneData at{{0, 0, 0}, {0, 0, 0}, {SND_C_ONE, 0, 0}, {0, SND_C_ONE, 0}};
    SndMicrophone* microphone = SND_fn_hCreateMicrophoneSnd(&at);
    SndPar par{};
    par.pitch = SND_C_ONE;
    par.position = {0, 2 * SND_C_ONE, 0};
    par.microphoneCount = 1;
    par.microphones[0] = {microphone, 1};
    const std::int32_t streamsBefore = SND_StreamToolCount();
    SndPlayHandle* handle = SND_fn_vPlaySnd(multiTrack, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    SND_fn_vReArbitrateSnd();
    EXPECT_EQ(SND_fn_vUpdateSnd(handle, &par, nullptr), 1);
    SND_fn_vReArbitrateSnd();
    std::vector<float> left;
    std::vector<float> right;
    Capture(400, &left, &right);
    EXPECT_EQ(SND_StreamToolCount(), streamsBefore + 1);
    const long start = AudioFirstSound(right, 50.0f);
    ASSERT_GE(start, 0);
    ASSERT_LE(static_cast<std::size_t>(start) + 441 + 1323, right.size());
    for (double tone : {440.0, 880.0})
    {
        SCOPED_TRACE(tone);
        // The direct sound, before the device's room reverberation (which reaches both sides) comes in.
        const double heard = AudioToneLevel(right, start + 441, 1323, tone, 44100.0);
        EXPECT_GT(heard, 4000.0);
        EXPECT_GT(heard, 10.0 * AudioToneLevel(left, start + 441, 1323, tone, 44100.0));
    }
    EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
    Capture(400, &left);
    EXPECT_EQ(SND_StreamToolCount(), streamsBefore);
    SND_fn_vRemoveMicrophoneSnd(microphone);
    ExpectNoReports();
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

// Sixteen streamed Vorbis voices, a streamed MultiTrack, two looping themes whose parts last 250 ms (one of
// them a streamed part) and synth excitations while the game thread plays, updates, pauses, resumes and
// stops at random and the disk holds its reads for the first second, so the streams start without their
// data. The sanitizers and the CTest time-out watch; both themes are heard moving through their parts, and
// every handle comes back.
TEST_F(SoundToolRoundTrip, StreamsOverASlowDiskMeetTheGameThreadWithoutHarm)
{
    ASSERT_NO_FATAL_FAILURE(MakeDisk(R"(project gamesnd
loadtype BANK
maxstreams 20
texture 7 0x10000 2.5 0.004
channel 12 music
toc stress.sb0
bankset stress stress
bank stress
data tone 22050 1 16 440 0.5 22050
encode vorbis 0.2
sample 0x00070000 software streamed a.ogg
data tone 22050 2 16 550 0.5 22050
encode vorbis 0.2
sample 0x00070001 software looping streamed b.ogg
data tone 22050 1 16 660 0.5 22050
track
data tone 22050 1 16 880 0.5 22050
encode ima
track
multitrack 0x00070002 12 looping streamed mt.raw
slot -1 880 1.0 -10 coefficients 1.0
synth 0x00070003 22050 maxspeed 2 gain 0.5
data tone 22050 1 16 990 0.5 5513
sample 0x00070004 software
data tone 22050 1 16 1100 0.5 5513
encode ima
sample 0x00070005 software
data tone 22050 1 16 1210 0.5 5513
encode vorbis 0.2
sample 0x00070006 software streamed c.ogg
data tone 22050 1 16 1320 0.5 5513
sample 0x00070007 software
resource 0x00070008 5 here 0 28=2 40=2 44=-1
extra 4 0 0 0 0 5 0 0 0 0
resource 0x00070009 5 here 0 28=2 40=2 44=-1
extra 6 0 0 0 0 7 0 0 0 0
)"));
    ASSERT_EQ(LoadBank("stress"), 3);
    SndBank* bank = SND_fn_pstFindBankSnd("stress", 0);
    ASSERT_NE(bank, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_EQ(bank->instances[i].loaded, 1u) << i;
        ExpectNoReports();
    }
    GatedFile* gate = GateMainArchive();

    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below)
    {
        seed = seed * 214013 + 2531011;
        return ((seed >> 16) & 0x7FFF) % below;
    };
    SndPar par = Centred();
    std::vector<SndPlayHandle*> voices;
    SndPlayHandle* music = SND_C_INVALID_PLAY_HANDLE;
    SndPlayHandle* themes[2] = {};
    for (int t = 0; t < 2; ++t)
    {
        themes[t] = SND_fn_vPlaySnd(&bank->instances[8 + t], -1, &par, 10, 0, nullptr);
        ASSERT_NE(themes[t], SND_C_INVALID_PLAY_HANDLE);
    }
    for (int frame = 0; frame < 120; ++frame)
    {
        // The disk answers nothing for the first second: every stream starts without its data.
        if (frame == 60)
        {
            EXPECT_GE(gate->Arrived(), 1);
            gate->OpenGate();
        }
        for (int n = 0; n < 4; ++n)
        {
            const std::size_t pick = voices.empty() ? 0 : next(static_cast<std::uint32_t>(voices.size()));
            switch (voices.size() < 16 ? next(6) : 1 + next(5))
            {
            case 0:
            {
                SndPlayHandle* handle = SND_fn_vPlaySnd(&bank->instances[next(2)], -1, &par,
                                                        static_cast<std::int32_t>(next(8)), 0, nullptr);
                if (handle != SND_C_INVALID_PLAY_HANDLE)
                {
                    voices.push_back(handle);
                }
                break;
            }
            case 1:
                if (!voices.empty())
                {
                    par.volume = -static_cast<SndReal>(next(12) << 16);
                    if (!SND_fn_vUpdateSnd(voices[pick], &par, nullptr))
                    {
                        voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(pick));
                    }
                }
                break;
            case 2:
                if (!voices.empty())
                {
                    SND_fn_vPauseSnd(voices[pick]);
                }
                break;
            case 3:
                if (!voices.empty())
                {
                    SND_fn_vResumeSnd(voices[pick]);
                }
                break;
            case 4:
                if (!voices.empty())
                {
                    SND_fn_rGetSndStatus(voices[pick]);
                }
                break;
            default:
                if (!voices.empty())
                {
                    SND_fn_vStopSnd(voices[pick]);
                    voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(pick));
                }
                break;
            }
        }
        // Every 250 ms the music starts again, and something strikes the synth.
        if (frame % 15 == 0)
        {
            if (music != SND_C_INVALID_PLAY_HANDLE)
            {
                SND_fn_vStopSnd(music);
            }
            music = SND_fn_vPlaySnd(&bank->instances[2], -1, &par, 10, 0, nullptr);
            const SndSynthExcitation hit{1, 7, 0.5f, 2.0f, 0};
            SndSynthRequest* impact = SND_fn_hPlaySynthImpactSnd(1, &bank->instances[3], &par, &hit, 10, 0);
            EXPECT_NE(impact, SND_C_INVALID_SYNTH_REQUEST);
            SND_fn_vStopSynthSnd(impact);
        }
        sound_.Clock().AdvanceMilliseconds(16);
        PLAT_WaitForDueTimers();
    }
    for (SndPlayHandle* handle : voices)
    {
        SND_fn_vStopSnd(handle);
    }
    if (music != SND_C_INVALID_PLAY_HANDLE)
    {
        SND_fn_vStopSnd(music);
    }
    // The themes alone now: each of their parts comes round within a second.
    std::vector<float> left;
    Capture(1000, &left);
    ASSERT_GE(left.size(), 44100u);
    for (double tone : {990.0, 1100.0, 1210.0, 1320.0})
    {
        double loudest = 0.0;
        for (std::size_t at = 0; at + 2205 <= left.size(); at += 2205)
        {
            loudest = std::max(loudest, AudioToneLevel(left, at, 2205, tone, 44100.0));
        }
        EXPECT_GT(loudest, 5000.0) << tone << " Hz";
    }
    for (SndPlayHandle* theme : themes)
    {
        SND_fn_vStopSnd(theme);
    }
    Capture(300, &left);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}
} // namespace

namespace
{
// Zero runs longer than a millisecond in [from, to): the silent gaps a stalled part leaves.
std::vector<std::pair<std::size_t, std::size_t>> SilentRuns(const std::vector<float>& samples,
                                                            std::size_t from, std::size_t to)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t start = from;
    for (std::size_t i = from; i <= to && i <= samples.size(); ++i)
    {
        if (i < to && i < samples.size() && samples[i] == 0.0f)
        {
            continue;
        }
        if (i - start > 44)
        {
            runs.emplace_back(start, i - start);
        }
        start = i + 1;
    }
    return runs;
}

// A looping theme of a streamed Ogg Vorbis part at the output rate and an IMA-ADPCM part in memory at half
// of it: each part lasts its second, and no silence falls where they meet (the streamed part is prepared
// while the other plays, so its data is there when it starts).
TEST_F(SoundToolRoundTrip, AThemeOfAStreamedAndAMemoryPartJoinsThemWithoutAGap)
{
    ASSERT_NO_FATAL_FAILURE(MakeDisk(R"(project gamesnd
loadtype BANK
maxstreams 4
toc theme.sb0
bankset theme theme
bank theme
data tone 44100 1 16 660 0.5 44100
encode vorbis 0.4
sample 0x00090000 software streamed themea.ogg
data tone 22050 1 16 880 0.5 22050
encode ima
sample 0x00090001 software
resource 0x00090002 5 here 0 28=2 40=2 44=-1
extra 0 0 0 0 0 1 0 0 0 0
)"));
    ASSERT_EQ(LoadBank("theme"), 3);
    SndBank* bank = SND_fn_pstFindBankSnd("theme", 0);
    ASSERT_NE(bank, nullptr);
    SndPar par = Centred();
    SndPlayHandle* theme = SND_fn_vPlaySnd(&bank->instances[2], -1, &par, 10, 0, nullptr);
    ASSERT_NE(theme, SND_C_INVALID_PLAY_HANDLE);
    std::vector<float> left;
    Capture(4500, &left);
    SND_fn_vStopSnd(theme);
    const long start = AudioFirstSound(left, 100.0f);
    ASSERT_GE(start, 0);
    ASSERT_GE(left.size(), static_cast<std::size_t>(start) + 4 * 44100);
    for (const auto& [at, length] : SilentRuns(left, start, start + 4 * 44100))
    {
        ADD_FAILURE() << length << " silent frames at " << at - start;
    }
    for (int second = 0; second < 4; ++second)
    {
        const std::size_t middle = start + second * 44100 + 22050 - 2205;
        const double tone = second % 2 == 0 ? 660.0 : 880.0;
        const double other = second % 2 == 0 ? 880.0 : 660.0;
        EXPECT_GT(AudioToneLevel(left, middle, 4410, tone, 44100.0), 15000.0) << second;
        EXPECT_LT(AudioToneLevel(left, middle, 4410, other, 44100.0), 160.0) << second;
    }
    Capture(300, &left);
    ExpectNoReports();
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}
} // namespace
