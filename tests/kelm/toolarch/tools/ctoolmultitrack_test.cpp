/*
 * Checks the MultiTrack tool from resource to mixed output. MultiTrackResource builds a file of
 * three tracks in three encodings and a resource that points into it, MakeTool makes a tool from
 * that resource, and ReadOut pulls the mixed frames. The tests compare the mix with the tracks
 * decoded alone, and look at looping, refused track tables, stored levels, track fades, pitch and
 * pan. A test calls Start first, and the resource has to outlive the tool made from it.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolmultitrack.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/tmultitrack.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndnodechain.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"
#include "tests/kelm/sndlibrary_fixture.h"
#include "tools/sound/soundadpcm.h"
#include "tools/sound/soundima.h"
#include "tools/sound/soundmultitrack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace ctoolmultitrack_test
{
constexpr std::int32_t kChannel = 12;

std::vector<std::int16_t> ToneSamples(double frequency, std::uint32_t frames)
{
    const std::vector<std::uint8_t> pcm = tvm_tools::SoundTone({22050, 1, 16}, frequency, 0.2, frames);
    // Samples are 16 bits wide, so there are half as many of them as bytes.
    std::vector<std::int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), pcm.size());
    return samples;
}

std::vector<std::uint8_t> BytesOf(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// A MultiTrack resource in memory: PCM, IMA-ADPCM and block ADPCM tracks of three tones at 22050 Hz mono,
// with what each decodes to.
struct MultiTrackResource
{
    MultiTrackResource()
    {
        const std::uint32_t frames = 8192;
        const std::vector<std::int16_t> a = ToneSamples(330.0, frames);
        const std::vector<std::int16_t> b = ToneSamples(550.0, frames);
        const std::vector<std::int16_t> c = ToneSamples(770.0, frames);
        const tvm_tools::SoundImaEncoded ima = tvm_tools::EncodeSoundIma(b, 1);
        tvm_tools::SoundAdpcmSettings adpcmSettings;
        adpcmSettings.samplesPerBlock = 128;
        const tvm_tools::SoundAdpcmEncoded adpcm = tvm_tools::EncodeSoundAdpcm(c, adpcmSettings);
        // The two ADPCM codings lose detail, so the expected sound is what their encoders say the
        // bytes decode to, not the tones that went in. PCM comes back as it was.
        decoded = {a, ima.decoded, adpcm.decoded};
        tvm_tools::SoundMultiTrackSettings settings;
        // The shares are in bytes, so they cover different lengths of sound: 4096 bytes of PCM are
        // 2048 frames, while 1100 bytes of 4-bit IMA hold up to 2200.
        settings.bytesPerChunk = {4096, 1100, 1200};
        settings.preloadBytes = {2048, 0, 512};
        file = tvm_tools::EncodeSoundMultiTrack({BytesOf(a), ima.bytes, adpcm.bytes}, settings).bytes;
        // The decoder numbers must follow the order in which the tracks were encoded: 1 for PCM, 3
        // for IMA and 2 for block ADPCM.
        const std::uint32_t types[] = {1, 3, 2};
        for (std::uint32_t t = 0; t < 3; ++t)
        {
            tracks[t] = SndTrack{22050, 16, 1, types[t], 0, frames};
        }
        resource.id = 0x00060001;
        resource.type = 6;
        resource.loaded = 1;
        resource.multiTrack.channelId = kChannel;
        resource.multiTrack.trackCount = 3;
        // The resource points at this object's own tracks and file bytes. A copied or moved
        // MultiTrackResource would still point into the old one, so it is built in place and
        // passed by reference.
        resource.multiTrack.tracks = tracks;
        resource.multiTrack.trackEntryCount = 3;
        resource.multiTrack.block.data = file.data();
        resource.multiTrack.block.sizeBytes = static_cast<std::uint32_t>(file.size());
        resource.multiTrack.block.bufferSize = 4096;
    }

    std::vector<std::vector<std::int16_t>> decoded;
    std::vector<std::uint8_t> file;
    SndTrack tracks[3];
    SndResource resource{};
};

SndPar Centre()
{
    SndPar par{};
    par.pitch = SND_C_ONE;
    par.pan = 64;
    par.flags = SND_C_PAR_2D;
    return par;
}

struct ToolDeleter
{
    // The library destroys the tool through the address of a pointer. Here that is the address of
    // the by-value parameter, so the unique_ptr's own pointer is not touched.
    void operator()(CTool* tool) const { SND_DestroyToolVia(&tool); }
};
using ToolPtr = std::unique_ptr<CTool, ToolDeleter>;

ToolPtr MakeTool(SndResource& resource, std::uint32_t channels = 2)
{
    CTool* tool = nullptr;
    EXPECT_EQ(
        SND_CreateMemorySampleTool(&tool, &resource.multiTrack.block, {1, 16, channels, 22050}, &resource, Centre()),
        0);
    // If creation fails this is an empty pointer, so callers check it before using the tool.
    return ToolPtr(tool);
}

// The tool's whole output, read in blocks of the given frames.
std::vector<std::int16_t> ReadOut(CTool& tool, std::uint32_t channels, std::uint32_t block)
{
    std::vector<std::int16_t> all;
    // Requests and produced counts are in frames while the vectors hold single samples, hence the
    // factor: 1000 stereo frames need 2000 entries.
    std::vector<std::int16_t> out(std::size_t{block} * channels);
    for (int guard = 0; guard < 10000; ++guard)
    {
        SndReadRequest request{block, out.data()};
        std::uint32_t produced = 0;
        const int status = tool.GetOutput()->ReadFrames(request, produced, nullptr);
        all.insert(all.end(), out.begin(), out.begin() + std::size_t{produced} * channels);
        // IsFinished is asked as well, so reading also stops when the output is done but the last
        // status was not one of the three.
        if (status == SND_kReadEnded || status == SND_kReadEndNow || status == SND_kReadError ||
            tool.GetOutput()->IsFinished())
        {
            break;
        }
    }
    return all;
}

class CToolMultiTrackTest : public SoundLibraryFixture
{
};

// Three tracks of three decoder types, mixed to stereo at unit gains, are the tracks decoded alone and
// summed (within the gain stage's rounding per track).
TEST_F(CToolMultiTrackTest, TheMixIsTheTracksDecodedAloneAndSummed)
{
    Start();
    MultiTrackResource mt;
    ToolPtr tool = MakeTool(mt.resource);
    ASSERT_TRUE(tool);
    const std::vector<std::int16_t> out = ReadOut(*tool, 2, 1000);
    ASSERT_GE(out.size() / 2, 8000u);
    int worst = 0;
    // The comparison covers 8000 of the 8192 frames and leaves out the tail, where the tracks may
    // end at slightly different places.
    for (std::size_t i = 0; i < 8000; ++i)
    {
        int sum = 0;
        for (const auto& track : mt.decoded)
        {
            sum += i < track.size() ? track[i] : 0;
        }
        // Both sides are compared with the same sum, because the tracks are mono and the pan is in
        // the centre.
        worst = std::max({worst, std::abs(out[2 * i] - sum), std::abs(out[2 * i + 1] - sum)});
    }
    // One step of rounding is allowed for each of the three tracks.
    EXPECT_LE(worst, 3);
    EXPECT_TRUE(tool->IsFinished());
}

// A looping MultiTrack starts its part again when it ends: the second pass is the first.
TEST_F(CToolMultiTrackTest, ALoopingMultiTrackPlaysItsTracksAgain)
{
    Start();
    MultiTrackResource mt;
    mt.resource.multiTrack.looping = 1;
    CTool* made = nullptr;
    ASSERT_EQ(SND_CreateLoopingSampleTool(&made, {1, 16, 2, 22050}, &mt.resource, Centre()), 0);
    ToolPtr tool(made);
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> out(2 * 700);
    // 30 reads of 700 frames ask for 21000 frames, more than the 16384 that two passes need.
    for (int i = 0; i < 30; ++i)
    {
        SndReadRequest request{700, out.data()};
        std::uint32_t produced = 0;
        tool->GetOutput()->ReadFrames(request, produced, nullptr);
        all.insert(all.end(), out.begin(), out.begin() + std::size_t{produced} * 2);
    }
    // One pass in stereo samples: 2 x 8192 = 16384. The second pass must start exactly there, so a
    // gap or a lost frame at the restart would break the comparison of the first 7000 frames.
    const std::size_t period = 2 * mt.decoded[0].size();
    ASSERT_GE(all.size(), 2 * period);
    EXPECT_TRUE(std::equal(all.begin(), all.begin() + 2 * 7000, all.begin() + period));
}

TEST_F(CToolMultiTrackTest, TrackTablesThatCannotPlayAreRefusedBeforeAnyNode)
{
    Start();
    struct Case
    {
        const char* name;
        void (*damage)(MultiTrackResource&);
    };
    const Case cases[] = {
        {"one track", [](MultiTrackResource& m) { m.resource.multiTrack.trackCount = 1; }},
        {"nine tracks", [](MultiTrackResource& m) { m.resource.multiTrack.trackCount = 9; }},
        {"fewer entries than tracks", [](MultiTrackResource& m) { m.resource.multiTrack.trackEntryCount = 2; }},
        {"rate 0", [](MultiTrackResource& m) { m.tracks[1].frequency = 0; }},
        {"rate 99", [](MultiTrackResource& m) { m.tracks[1].frequency = 99; }},
        {"rate 200001", [](MultiTrackResource& m) { m.tracks[1].frequency = 200001; }},
        {"8 bits", [](MultiTrackResource& m) { m.tracks[2].word1 = 8; }},
        {"3 channels", [](MultiTrackResource& m) { m.tracks[0].channels = 3; }},
        {"decoder 0", [](MultiTrackResource& m) { m.tracks[0].word3 = 0; }},
        {"decoder 5", [](MultiTrackResource& m) { m.tracks[0].word3 = 5; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new resource is built for each case, so one damaged field is the sole reason for a
        // refusal.
        MultiTrackResource mt;
        c.damage(mt);
        CTool* tool = nullptr;
        EXPECT_EQ(
            SND_CreateMemorySampleTool(&tool, &mt.resource.multiTrack.block, {1, 16, 2, 22050}, &mt.resource, Centre()),
            -1);
        EXPECT_EQ(tool, nullptr);
    }
}

// Levels stored for the channel before the play are the tracks' levels at set-up; track fades reach only
// the tool's own channel and tracks.
TEST_F(CToolMultiTrackTest, TrackLevelsAndTrackFades)
{
    Start();
    std::vector<std::uint8_t> channels(SND_kMttChannelEntrySize, 0);
    std::memcpy(channels.data(), "music", 5);
    // An entry begins with the channel's name and has its id at byte 256. Kelm channel 12 fits in
    // that one byte, and the bytes around it stay 0.
    channels[256] = kChannel;
    SND_fn_vLoadMttChannelTable(channels.data(), 1);
    // A target beyond the table grows it; the entries between stay 0 dB.
    SND_fn_vSetTrackVolumeSnd(LibraryReal(-12.0), 0, 0, 2, kChannel);
    // Neither of these may be stored: channel 13 is not in the table, and -1 is no track index.
    SND_fn_vSetTrackVolumeSnd(LibraryReal(-6.0), 0, 0, 3, kChannel + 1);
    SND_fn_vSetTrackVolumeSnd(LibraryReal(-6.0), 0, 0, -1, kChannel);
    // Indices from event data past the eighth track store nothing, however large.
    for (const std::int32_t track : {8, 0x7FFFFFFE})
    {
        SND_fn_vSetTrackVolumeSnd(LibraryReal(-6.0), 0, 0, track, kChannel);
    }
    const SndMttChannelState* state = SND_fn_pstGetMttChannelState(kChannel);
    ASSERT_NE(state, nullptr);
    // The count of 3 comes from track index 2 alone. A level stored for index 3 or 8 would have
    // made it larger.
    ASSERT_EQ(state->count, 3u);
    EXPECT_EQ(state->targets[0], 0);
    EXPECT_EQ(state->targets[2], LibraryReal(-12.0));

    MultiTrackResource mt;
    ToolPtr tool = MakeTool(mt.resource);
    ASSERT_TRUE(tool);
    auto& multiTrack = static_cast<CToolMultiTrack&>(*tool);
    // A track has two separate fades. The stored level goes to the one in its chain, while the
    // track's own fade still aims at 0.
    EXPECT_EQ(multiTrack.tracks[2].chain->fade->target, LibraryReal(-12.0));
    EXPECT_EQ(multiTrack.tracks[0].chain->fade->target, 0);
    EXPECT_EQ(multiTrack.tracks[2].fade->target, 0);

    // The channel id itself travels in the pointer argument; it is a number and must not be
    // followed as an address.
    void* ours = reinterpret_cast<void*>(std::intptr_t{kChannel});
    void* theirs = reinterpret_cast<void*>(std::intptr_t{kChannel + 1});
    // These four calls must miss: the first names another channel, the others a track index
    // outside 0 to 2. The loop below checks both fades of the three tracks.
    tool->FadeTrackVolume(LibraryReal(-20.0), 0, 0, 1, theirs);
    tool->FadeTrackVolume(LibraryReal(-20.0), 0, 0, 3, ours);
    tool->FadeTrackVolume(LibraryReal(-20.0), 0, 0, -1, ours);
    tool->FadeTrackOther(LibraryReal(-20.0), 0, 0, 3, ours);
    for (std::uint32_t t = 0; t < 3; ++t)
    {
        EXPECT_NE(multiTrack.tracks[t].chain->fade->target, LibraryReal(-20.0));
        EXPECT_NE(multiTrack.tracks[t].fade->target, LibraryReal(-20.0));
    }
    // With the right channel and index, FadeTrackVolume moves the fade in the chain and
    // FadeTrackOther the track's own fade.
    tool->FadeTrackVolume(LibraryReal(-20.0), 0, 0, 1, ours);
    EXPECT_EQ(multiTrack.tracks[1].chain->fade->target, LibraryReal(-20.0));
    tool->FadeTrackOther(LibraryReal(-30.0), 0, 0, 0, ours);
    EXPECT_EQ(multiTrack.tracks[0].fade->target, LibraryReal(-30.0));
    // The table is process-wide state, so it is emptied to keep this channel's levels out of later
    // tests.
    SND_fn_vLoadMttChannelTable(nullptr, 0);
}

TEST_F(CToolMultiTrackTest, PitchIsClampedAndGainsFollowThePan)
{
    Start();
    MultiTrackResource mt;
    ToolPtr tool = MakeTool(mt.resource);
    ASSERT_TRUE(tool);
    // Cleared after the tool is made, so the one report counted below comes from SetParams.
    SND_ClearErrorReports();
    SndPar par = Centre();
    // A pitch of 1.5 is above the limit of 1.0, so it is stored as 1.0 and reported once; the pan
    // in the same call still takes effect.
    par.pitch = LibraryReal(1.5);
    par.pan = 0;
    tool->SetParams(par);
    auto& multiTrack = static_cast<CToolMultiTrack&>(*tool);
    EXPECT_EQ(multiTrack.params.pitch, SND_C_ONE);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 29);
    EXPECT_EQ(SND_ErrorReport(0).text,
              "Pitch factor cannot be greater than 1.0 for MultiTrack resources.\nPitch ratio will be clamp to 1.0)");
    // Mono tracks follow the pan: all to the left.
    SndReal left = 0;
    SndReal right = 0;
    tool->GetGains(left, right);
    EXPECT_GT(left, right);
    // A mono tool gives both sides the same gain whatever the pan.
    MultiTrackResource other;
    ToolPtr mono = MakeTool(other.resource, 1);
    ASSERT_TRUE(mono);
    // The same parameters go in as for the stereo tool, so the equal gains come from the single
    // output channel and not from another pan.
    mono->SetParams(par);
    mono->GetGains(left, right);
    EXPECT_EQ(left, right);
}

} // namespace ctoolmultitrack_test
