// The library reads what tvm-sound writes: a sound disk made from a description loads as the game loads
// it, and its samples of every coding play, from memory and streamed from the disk.
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndrandom.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndsynth.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndthemeplayer.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "platform/crtrand.h"
#include "platform/mmsystem.h"
#include "platform/sound_control.h"
#include "tests/kelm/banks/sndbank_fixture.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/gated_file.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace sndsoundtool_test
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

    // Runs the mixer's clock in 10-ms frames; `frame`, when given, runs after each as the game's frame would.
    void Capture(int milliseconds, std::vector<float>* left, std::vector<float>* right = nullptr,
                 const std::function<void()>& frame = {})
    {
        PLAT_SoundCaptureBegin();
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            sound_.Clock().AdvanceMilliseconds(10);
            PLAT_WaitForDueTimers();
            if (frame)
            {
                frame();
            }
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
        const auto level = [&](double tone) { return AudioToneLevel(left, start + 441, 4410, tone, 44100.0); };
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

    // Writes the disk, loads the bank and runs the mixer past its start, with nothing reported.
    void LoadAndWarmUp(const char* description, const char* name, SndBank** bank)
    {
        ASSERT_NO_FATAL_FAILURE(MakeDisk(description));
        ASSERT_EQ(LoadBank(name), 3);
        *bank = SND_fn_pstFindBankSnd(name, 0);
        ASSERT_NE(*bank, nullptr);
        ExpectNoReports();
        std::vector<float> left;
        Capture(400, &left);
    }

    void MakeDisk(const char* description)
    {
        SND_CloseSoundArchives();
        dir.Write("in/demo.txt", description);
        const ProgramRun run = RunProgramInFolder(
            dir.Path(),
            {.executable = TVM_SOUND_TOOL, .arguments = {"disk", "in/demo.txt", "Sound/Sound.FAT", "Sound/Sound.BIG"}});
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
    // The themes alone now: each of their parts comes round, in a second of the mix once the streamed
    // part's reads have caught up (on a loaded machine the slow disk's thread can fall a second behind the
    // game's clock, which runs on regardless); a part that stopped for good never does.
    std::vector<float> left;
    std::map<double, double> loudest{{990.0, 0.0}, {1100.0, 0.0}, {1210.0, 0.0}, {1320.0, 0.0}};
    const auto allHeard = [&]
    { return std::all_of(loudest.begin(), loudest.end(), [](const auto& tone) { return tone.second > 5000.0; }); };
    for (int second = 0; second < 10 && !allHeard(); ++second)
    {
        Capture(1000, &left);
        ASSERT_GE(left.size(), 44100u);
        for (auto& [tone, level] : loudest)
        {
            for (std::size_t at = 0; at + 2205 <= left.size(); at += 2205)
            {
                level = std::max(level, AudioToneLevel(left, at, 2205, tone, 44100.0));
            }
        }
    }
    for (const auto& [tone, level] : loudest)
    {
        EXPECT_GT(level, 5000.0) << tone << " Hz";
    }
    for (SndPlayHandle* theme : themes)
    {
        SND_fn_vStopSnd(theme);
    }
    Capture(300, &left);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

// Zero runs longer than a millisecond in [from, to): the silent gaps a stalled part leaves.
std::vector<std::pair<std::size_t, std::size_t>> SilentRuns(const std::vector<float>& samples, std::size_t from,
                                                            std::size_t to)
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

// Five one-shot tones of 100 ms and three looping ones at half their level (so that together they stay
// below full scale); the containers over them; a theme with a repeated section and an extra part; a looping
// theme with an extra part and a theme of two parts to follow it. The tones are whole multiples of 100 Hz, so
// over a 10-ms window each leaves nothing in the others' filters.
constexpr const char* kContainers = R"(project gamesnd
loadtype BANK
toc containers.sb0
bankset containers containers
bank containers
data tone 44100 1 16 400 0.5 4410
sample 0x000A0000 software
data tone 44100 1 16 500 0.5 4410
sample 0x000A0001 software
data tone 44100 1 16 600 0.5 4410
sample 0x000A0002 software
data tone 44100 1 16 700 0.5 4410
sample 0x000A0003 software
data tone 44100 1 16 800 0.5 4410
sample 0x000A0004 software
data tone 44100 1 16 400 0.25 4410
sample 0x000A0005 software looping
data tone 44100 1 16 600 0.25 4410
sample 0x000A0006 software looping
data tone 44100 1 16 800 0.25 4410
sample 0x000A0007 software looping
resource 0x000A0008 2 here -6 24=1 28=1 32=2 36=2 40=4
extra 0 1 2 3
resource 0x000A0009 3 here 0 24=4 28=0 32=4
extra 1 1 2 2 3 3 4 4
resource 0x000A000A 4 here 0 24=3 36=1
extra 0 0 0 0 2 0 0 0 4 0 0 0
resource 0x000A000B 7 here 0 24=3
extra 5 0 0 -1 0 0 0 6 0 0 0 0 0 0 7 1 180 -1 0 0 0
extra 0 3 2 204 0 0
extra 0 0 100 -12r
resource 0x000A000C 5 here 0 28=4 32=1 40=4 44=80
extra 0 0 0 0 0 1 1 0 2 0 2 0 1 0 0 3 0 0 0 0
extra 4 0 0 0 0
resource 0x000A000D 5 here 0 28=2 40=2 44=40
extra 0 0 0 0 0 1 0 0 0 0 4 0 0 0 0
resource 0x000A000E 5 here 0 28=2 32=1 40=2 44=-1
extra 2 0 0 0 0 3 0 0 0 0
)";

constexpr double kTones[] = {400.0, 500.0, 600.0, 700.0, 800.0};
constexpr std::size_t kWindow = 441;
constexpr double kFullLevel = 16383.0;

// A stretch of captured sound in which one tone is the loudest, in 10-ms windows: 0 for silence, -1 for
// windows where no tone stands alone (where one part gives way to the next).
struct HeardRun
{
    double tone;
    std::size_t windows;
    double level; // the tone's level in the run's middle window
};

// The runs of the loudest tone from `from` on, the trailing silence left out.
std::vector<HeardRun> HeardRuns(const std::vector<float>& samples, std::size_t from)
{
    std::vector<HeardRun> runs;
    std::vector<std::vector<double>> levels;
    for (std::size_t at = from; at + kWindow <= samples.size(); at += kWindow)
    {
        double tone = 0.0;
        double level = 0.0;
        if (AudioRms(samples, at, kWindow) > 50.0)
        {
            for (double candidate : kTones)
            {
                const double heard = AudioToneLevel(samples, at, kWindow, candidate, 44100.0);
                if (heard > level)
                {
                    tone = candidate;
                    level = heard;
                }
            }
            if (level < 0.8 * std::sqrt(2.0) * AudioRms(samples, at, kWindow))
            {
                tone = -1.0;
            }
        }
        if (runs.empty() || runs.back().tone != tone)
        {
            runs.push_back({tone, 0, 0.0});
            levels.emplace_back();
        }
        ++runs.back().windows;
        levels.back().push_back(level);
    }
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        runs[i].level = levels[i][levels[i].size() / 2];
    }
    if (!runs.empty() && runs.back().tone == 0.0)
    {
        runs.pop_back();
    }
    return runs;
}

std::string Describe(const std::vector<HeardRun>& runs)
{
    std::string text;
    for (const HeardRun& run : runs)
    {
        text += std::to_string(static_cast<int>(run.tone)) + "x" + std::to_string(run.windows) + " ";
    }
    return text;
}

// Each container is played through the manager and polled every frame, as the game polls its sounds, until
// it ends: the captured output holds its parts in order, each for its 100 ms, at the container's level, and
// no silence falls between two parts, except that a sequence starts its next element at the poll that finds
// the last one ended, and the element is heard from the mixer's next block: less than two 10-ms frames.
TEST_F(SoundToolRoundTrip, EveryContainerIsHeardPlayingItsPartsInOrder)
{
    SndBank* bank = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadAndWarmUp(kContainers, "containers", &bank));
    const struct
    {
        const char* what;
        int index;
        std::int32_t switchValue;
        std::vector<double> tones;
        double decibels;
        std::size_t longestSilence; // frames
    } cases[] = {
        {"sequence looping over its middle twice", 8, 0, {400, 500, 600, 500, 600, 500, 600, 700}, -6.0, 882},
        {"switch on its value", 9, 2, {600}, 0.0, 0},
        {"switch falling to its default", 9, 9, {800}, 0.0, 0},
        {"theme: a section twice, then its extra part", 12, 0, {400, 500, 600, 500, 600, 700, 800}, 0.0, 0},
    };
    std::vector<float> left;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SndResource* container = &bank->instances[c.index];
        ASSERT_EQ(container->loaded, 1u);
        SndPar par = Centred();
        par.switchValues[0] = c.switchValue;
        SndPlayHandle* handle = SND_fn_vPlaySnd(container, -1, &par, 10, 0, nullptr);
        ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
        bool playing = true;
        Capture(static_cast<int>(c.tones.size()) * 150 + 600, &left, nullptr,
                [&]
                {
                    if (playing)
                    {
                        playing = SND_fn_vIsSndPlaying(handle) != 0;
                    }
                });
        EXPECT_FALSE(playing);
        const long start = AudioFirstSound(left, 100.0f);
        ASSERT_GE(start, 0);
        const std::vector<HeardRun> runs = HeardRuns(left, static_cast<std::size_t>(start));
        std::vector<double> heard;
        std::size_t windows = 0;
        for (const HeardRun& run : runs)
        {
            windows += run.windows;
            if (run.tone <= 0.0)
            {
                EXPECT_NE(run.tone, 0.0) << Describe(runs);
                EXPECT_LE(run.windows, 2u) << Describe(runs);
                continue;
            }
            heard.push_back(run.tone);
            EXPECT_GE(run.windows, 9u) << run.tone << ": " << Describe(runs);
            EXPECT_LE(run.windows, 11u) << run.tone << ": " << Describe(runs);
            EXPECT_NEAR(AudioDecibels(run.level, kFullLevel), c.decibels, 1.0) << run.tone;
        }
        EXPECT_EQ(heard, c.tones) << Describe(runs);
        for (const auto& [at, length] : SilentRuns(left, start, start + windows * kWindow))
        {
            EXPECT_LE(length, c.longestSilence) << " silent frames at " << at - start;
        }
    }
    ExpectNoReports();
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

// A theme started on the link of a looping one takes over once the looping theme's part in play has ended
// and its extra part has played between them, without a gap.
TEST_F(SoundToolRoundTrip, ANewThemeOnALinkFollowsTheExtraPartOfTheThemeItReplaces)
{
    SndBank* bank = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadAndWarmUp(kContainers, "containers", &bank));
    SndPar par = Centred();
    SndPlayHandle* looping = SND_fn_vPlaySnd(&bank->instances[13], 7, &par, 10, 0, nullptr);
    ASSERT_NE(looping, SND_C_INVALID_PLAY_HANDLE);
    std::vector<float> captured;
    Capture(250, &captured);
    // No entry named: the new theme starts at its beginning, after the extra part.
    const std::int32_t noEntry = SND_C_NO_NEXT_PART;
    std::memcpy(par.eventTail, &noEntry, sizeof noEntry);
    SndPlayHandle* following = SND_fn_vPlaySnd(&bank->instances[14], 7, &par, 10, 0, nullptr);
    ASSERT_NE(following, SND_C_INVALID_PLAY_HANDLE);
    std::vector<float> left;
    Capture(1000, &left);
    captured.insert(captured.end(), left.begin(), left.end());
    EXPECT_EQ(SND_fn_vIsSndPlaying(following), 0);
    const long start = AudioFirstSound(captured, 100.0f);
    ASSERT_GE(start, 0);
    const std::vector<HeardRun> runs = HeardRuns(captured, static_cast<std::size_t>(start));
    std::vector<double> heard;
    for (const HeardRun& run : runs)
    {
        EXPECT_EQ(run.windows, 10u) << Describe(runs);
        heard.push_back(run.tone);
    }
    ASSERT_GE(heard.size(), 4u) << Describe(runs);
    for (std::size_t i = 0; i + 3 < heard.size(); ++i)
    {
        EXPECT_EQ(heard[i], i % 2 == 0 ? 400.0 : 500.0) << Describe(runs);
    }
    EXPECT_EQ(std::vector<double>(heard.end() - 3, heard.end()), (std::vector<double>{800, 600, 700}))
        << Describe(runs);
    for (const auto& [at, length] : SilentRuns(captured, start, start + heard.size() * 4410))
    {
        ADD_FAILURE() << length << " silent frames at " << at - start;
    }
    // The replaced theme ended with its extra part.
    EXPECT_EQ(SND_fn_vIsSndPlaying(looping), 0);
    ExpectNoReports();
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

// A shuffled random plays one of its elements per play, the one it picked, and each once in a round.
TEST_F(SoundToolRoundTrip, AShuffledRandomIsHeardPlayingEachOfItsElementsOncePerRound)
{
    SndBank* bank = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadAndWarmUp(kContainers, "containers", &bank));
    crt_srand(5);
    std::vector<double> round;
    std::vector<float> left;
    for (int play = 0; play < 3; ++play)
    {
        SndPar par = Centred();
        SndPlayHandle* handle = SND_fn_vPlaySnd(&bank->instances[10], -1, &par, 10, 0, nullptr);
        ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
        const SndResource* picked = reinterpret_cast<const SndRandomRecord*>(handle->record)->handle->resource;
        const double tone = kTones[picked - bank->instances];
        Capture(600, &left);
        const long start = AudioFirstSound(left, 100.0f);
        ASSERT_GE(start, 0);
        const std::vector<HeardRun> runs = HeardRuns(left, static_cast<std::size_t>(start));
        ASSERT_EQ(runs.size(), 1u) << Describe(runs);
        EXPECT_EQ(runs[0].tone, tone);
        EXPECT_EQ(runs[0].windows, 10u);
        round.push_back(tone);
        EXPECT_EQ(SND_fn_vIsSndPlaying(handle), 0);
    }
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (std::vector<double>{400, 600, 800}));
    ExpectNoReports();
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

// A MultiLayer plays its layers together: a layer whose condition fails is silent, a volume curve sets its
// layer's level from the game's value, and an update with other values changes both.
TEST_F(SoundToolRoundTrip, AMultiLayerIsHeardWithEachLayerAtItsConditionAndCurve)
{
    SndBank* bank = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadAndWarmUp(kContainers, "containers", &bank));
    const struct
    {
        std::int32_t value;
        std::uint32_t conditions;
        double decibels[3]; // of the 400, 600 and 800 Hz layers; below -40 means not heard
    } cases[] = {
        {50, 0, {0.0, -96.0, -6.0}},
        {0, 1, {0.0, 0.0, 0.0}},
        {100, 1, {0.0, 0.0, -12.0}},
    };
    std::vector<float> left;
    SndPar par = Centred();
    SndDynamicValues values{};
    values.values[3] = cases[0].value;
    values.conditionMask = cases[0].conditions;
    SndPlayHandle* handle = SND_fn_vPlaySnd(&bank->instances[11], -1, &par, 10, 0, &values);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        values.values[3] = c.value;
        values.conditionMask = c.conditions;
        ASSERT_EQ(SND_fn_vUpdateSnd(handle, &par, &values), 1);
        // The level set by the update is in place after the mixer's next blocks.
        Capture(500, &left);
        ASSERT_GE(left.size(), 4410u * 2);
        const std::size_t at = left.size() - 4410;
        const double layers[] = {400.0, 600.0, 800.0};
        for (int i = 0; i < 3; ++i)
        {
            const double level = AudioDecibels(AudioToneLevel(left, at, 4410, layers[i], 44100.0), kFullLevel / 2.0);
            if (c.decibels[i] < -40.0)
            {
                EXPECT_LT(level, -40.0) << layers[i];
            }
            else
            {
                EXPECT_NEAR(level, c.decibels[i], 1.0) << layers[i];
            }
        }
    }
    EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
    Capture(200, &left);
    ExpectNoReports();
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

} // namespace sndsoundtool_test
