/*
 * Runs the sound tool on text descriptions and compares the files it writes with ones built here
 * through the tool's own writers. A description works in order: a data statement supplies sound,
 * and later statements such as sample or track use it, so each test rebuilds by hand the
 * descriptors, sub-blocks and extra data that the order implies. Project, bank, map, synth,
 * MultiTrack and sound disk output are covered. The last test feeds in malformed descriptions and
 * wrong calls and checks the status, the message and that nothing was written.
 */
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/filebytes.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/namedwriter.h"
#include "tools/sound/soundbank.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"
#include "tools/sound/soundima.h"
#include "tools/sound/soundmaps.h"
#include "tools/sound/soundmultitrack.h"
#include "tools/sound/soundproject.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tvm_tools;

namespace tvm_sound_test
{

// Runs in the temporary folder, so "in/..." and "out" in the arguments lie under dir.Path().
ProgramRun RunSound(const TempDir& dir, std::vector<std::string> arguments)
{
    return RunProgramInFolder(dir.Path(), {.executable = TVM_SOUND_TOOL, .arguments = std::move(arguments)});
}

// Built from the iterator range, so zero bytes inside binary data are kept and do not end the
// string.
std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A 16-bit mono PCM WAV file of the samples' bytes.
std::vector<uint8_t> Wav(const std::vector<uint8_t>& data, uint32_t rate)
{
    std::vector<uint8_t> file;
    // Appends exactly four characters; the terminator of the literal is left out.
    const auto tag = [&](const char* four)
    {
        for (int i = 0; i < 4; ++i)
        {
            file.push_back(static_cast<uint8_t>(four[i]));
        }
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 8 + 16 for the format chunk and
    // 8 for the data chunk's header make 36, plus the data.
    PutU32(file, static_cast<uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    PutU32(file, 16);
    // Two 16-bit fields in one little-endian word: format 1 (PCM) in the low half, one channel in
    // the high half.
    PutU32(file, 1 | (1u << 16));
    PutU32(file, rate);
    // Bytes per second: one channel of 2 bytes per frame.
    PutU32(file, rate * 2);
    // Again two 16-bit fields: 2 bytes per frame in the low half, 16 bits per sample in the high
    // half.
    PutU32(file, 2 | (16u << 16));
    tag("data");
    PutU32(file, static_cast<uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Each sample takes the data statement before it, as changed by an encode line between them. The
// four samples cover the places data can go: the bank's main block, the kind1 block, the main
// block again in encoded form, and a file of its own.
constexpr const char* kDescription = R"(# a project, one bank, a streamed sample
project gamesnd
loadtype BANK
maxstreams 2
streamtime 0x8000
setting 32 7
reverb 3
occlusion 4 -1200 0.25 0.5 0.75
channel 9 music
texture 7 0x10000 2.5 0.004
toc demo.sb0
toc talk.sb0 localised
bankset 0x12345678 demo
default 4 2.0 1
rolloff 0x8000 -1 -1 -1
bank demo
data tone 22050 1 16 440 0.5 100
sample 0x00010000 looping software attack 10 volume -6
data wav in.wav
sample 0x00010001 kind1
data tone 22050 1 16 880 0.5 64
encode ima
sample 0x00010002 3d
data tone 22050 1 16 660 0.5 30
sample 0x00010003 streamed music.raw
event 0x0014002E 1 8=0 56=1
# hexadecimal words that end in the digit f are integers, not floats
event 0x0014002f 1 8=0x1f 56=1.5f
resource 0x00010004 2 here -3 40=2
extra 0 1
)";

// The files, and the sound disk of the same files, hold what the writers make of the statements.
TEST(TvmSound, WritesTheProjectBanksAndStreamsOfItsDescription)
{
    TempDir dir;
    // The rate differs from the 22050 of the other samples, so the second sample's frequency can
    // only come from the WAV header.
    const std::vector<uint8_t> wavData = SoundTone({11025, 1, 16}, 300.0, 0.25, 50);
    dir.Write("in/in.wav", Text(Wav(wavData, 11025)));
    dir.Write("in/demo.txt", kDescription);

    SoundProject project;
    project.loadType = "BANK";
    project.maxStreams = 2;
    project.streamTime = 0x8000;
    // The statement names the setting by offset, 32, while the structure holds it at index 3.
    project.settings[3] = 7;
    project.reverbs = {{3, {}}};
    project.occlusions = {{4, -1200, 0.25f, 0.5f, 0.75f}};
    project.channels = {{"music", 9}};
    project.textures = {{7, 0x10000, 2.5f, 0.004f}};
    project.toc = {{"demo.sb0", false}, {"talk.sb0", true}};
    // The set's name stays the text as written; the hexadecimal form is not turned into a number.
    project.bankSets = {{"0x12345678", {"demo"}}};
    // The statement counts from 1, so pair 4 is index 3. The time is 16.16 fixed point: 2.0
    // becomes 131072.
    project.defaultTimes[3] = 2 * 65536;
    project.defaultWords[3] = 1;
    project.rollOff = {0x8000, -1, -1, -1};

    SoundBank bank;
    const std::vector<uint8_t> tone = SoundTone({22050, 1, 16}, 440.0, 0.5, 100);
    SoundSampleDescriptor first;
    first.id = 0x00010000;
    // Volumes are 16.16 fixed point as well: -6 becomes -393216.
    first.volume = -6 * 65536;
    first.frequency = 22050;
    // 100 mono frames of 2 bytes.
    first.totalBytes = 200;
    first.totalFrames = 100;
    first.attackFrames = 10;
    // The attack is given in frames, and its byte count follows from it: 10 frames of 2 bytes are
    // 20.
    first.attackBytes = 20;
    first.looping = true;
    first.software = true;
    first.kind2Right = 2;
    first.decoder = 1;
    SoundSampleDescriptor second;
    second.id = 0x00010001;
    second.frequency = 11025;
    second.totalBytes = 100;
    second.totalFrames = 50;
    // This sample's data starts the separate block 1, so its offset keeps the default.
    second.inKind1 = true;
    second.kind2Right = 2;
    second.decoder = 1;
    // The encoder takes 16-bit samples, so the tone's 128 bytes are copied into 64 of them. The
    // copy relies on a little-endian host.
    std::vector<int16_t> samples(64);
    const std::vector<uint8_t> high = SoundTone({22050, 1, 16}, 880.0, 0.5, 64);
    std::memcpy(samples.data(), high.data(), high.size());
    const SoundImaEncoded ima = EncodeSoundIma(samples, 1);
    SoundSampleDescriptor third;
    third.id = 0x00010002;
    third.frequency = 22050;
    // Both counts come from the encoder's result and not from the 64 source frames, because the
    // descriptor describes the data as stored.
    third.totalBytes = static_cast<uint32_t>(ima.bytes.size());
    third.totalFrames = static_cast<uint32_t>(ima.decoded.size());
    third.dataOffset = 200; // after the first sample, 4-byte aligned
    third.is3D = true;
    third.kind2Right = 2;
    // The decoder is 3 for IMA data and 1 for the PCM samples.
    third.decoder = 3;
    SoundSampleDescriptor fourth;
    fourth.id = 0x00010003;
    fourth.frequency = 22050;
    fourth.totalBytes = 60;
    fourth.totalFrames = 30;
    // A streamed sample adds nothing to the sub-blocks; its 60 bytes are expected in music.raw.
    fourth.streamed = true;
    fourth.fileName = "music.raw";
    fourth.kind2Right = 2;
    fourth.decoder = 1;
    // Descriptors stand in the order of their statements, the plain resource last. Its "here" must
    // come out as 0 and its -3 as a 16.16 number.
    bank.descriptors = {WriteSampleDescriptor(first), WriteSampleDescriptor(second), WriteSampleDescriptor(third),
                        WriteSampleDescriptor(fourth), WriteSoundDescriptor(0x00010004, 2, 0, -3 * 65536, {{40, 2}})};
    bank.events = {WriteSoundEvent(0x0014002E, 1, {{8, 0}, {56, 1}}),
                   WriteSoundEvent(0x0014002F, 1, {{8, 0x1F}, {56, SoundFloatWord(1.5f)}})};
    bank.extra = WriteSoundWords({0, 1});
    // Block 0 joins the first and third samples: 200 bytes of tone, then the IMA bytes, which is
    // where the third sample's offset of 200 points. The second sample lies in block 1 and does
    // not move them.
    std::vector<uint8_t> kind0 = tone;
    kind0.insert(kind0.end(), ima.bytes.begin(), ima.bytes.end());
    bank.subBlocks = {{0, kind0}, {1, wavData}};

    // The order matters for the disk below, where it decides the order of entries and data:
    // project, bank, streamed file.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> expected = {
        {"gamesnd.SP0", WriteSoundProject(project)},
        {"demo.SB0", WriteSoundBank(bank)},
        {"music.raw", SoundTone({22050, 1, 16}, 660.0, 0.5, 30)},
    };
    const ProgramRun files = RunSound(dir, {"files", "in/demo.txt", "out"});
    ASSERT_TRUE(files.exited);
    ASSERT_EQ(files.status, 0) << files.err;
    NamedArchive disk;
    disk.namesEndWithNul = true;
    for (const auto& [name, bytes] : expected)
    {
        EXPECT_EQ(LoadFile(dir.Path() / "out" / name), bytes) << name;
        // On the disk a name gets a folder and lower case, so gamesnd.SP0 becomes
        // sound/gamesnd.sp0, while the loose files keep their capitals.
        std::string lower = "sound/" + name;
        for (char& c : lower)
        {
            // The cast to unsigned char is needed because tolower has no defined result for a
            // negative char.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        disk.files.push_back({lower, bytes});
    }
    // The same description as for the loose files, so the disk must hold the same bytes, only
    // packed. Both outputs are compared whole, which also fixes the name lengths and the NULs.
    const ProgramRun packed = RunSound(dir, {"disk", "in/demo.txt", "Sound.FAT", "Sound.BIG"});
    ASSERT_TRUE(packed.exited);
    ASSERT_EQ(packed.status, 0) << packed.err;
    const NamedLayout layout = LayOutNamed(disk, NamedForm::TwoFiles);
    EXPECT_EQ(LoadFile(dir.Path() / "Sound.FAT"), layout.indexFile);
    EXPECT_EQ(LoadFile(dir.Path() / "Sound.BIG"), layout.bigFile);
}

// Maps take events, descriptors and extra data; their submaps take bindings and the samples' data.
TEST(TvmSound, MapsAndTheirSubmapsGoToTheMapsFiles)
{
    TempDir dir;
    // The data statements stand inside the submap, so their bytes belong to it, while the sample
    // descriptors and the extra data belong to the map. The second map is marked localised, which
    // sends it to a different file.
    dir.Write("in/maps.txt", "project world\n"
                             "loadtype MAPS\n"
                             "map common 0 fixed\n"
                             "event 0x00150001 1 8=0\n"
                             "submap -1\n"
                             "bind 0 0\n"
                             "data click 22050 1 16 1.0 40 3\n"
                             "sample 0x00020000\n"
                             "data click 22050 1 8 1.0 6 1\n"
                             "sample 0x00020001 kind2\n"
                             "extra 5\n"
                             "map speech 3 localised\n"
                             "resource 0x00030000 8 0 0 24=2r\n");
    SoundMap common;
    common.name = "common";
    common.fixed = 1;
    common.events = {WriteSoundEvent(0x00150001, 1, {{8, 0}})};
    SoundSampleDescriptor click;
    click.id = 0x00020000;
    click.frequency = 22050;
    // 40 mono frames of 2 bytes; the 8-bit sample below has one byte per frame, so its 6 frames
    // are 6 bytes.
    click.totalBytes = 80;
    click.totalFrames = 40;
    click.decoder = 1;
    click.kind2Right = 2;
    SoundSampleDescriptor small;
    // kind2Right keeps its default here, unlike in the other samples, because the statement places
    // this sample in kind2.
    small.id = 0x00020001;
    small.frequency = 22050;
    small.bits = 8;
    small.totalBytes = 6;
    small.totalFrames = 6;
    small.decoder = 1;
    common.descriptors = {WriteSampleDescriptor(click), WriteSampleDescriptor(small)};
    // One submap with number -1, one binding, and a block for each kind used: 0 for the first
    // click and 2 for the second. Each click is the first in its block.
    common.submaps = {
        {-1, {{0, 0}}, {{0, SoundClick({22050, 1, 16}, 1.0, 40, 3), 0}, {2, SoundClick({22050, 1, 8}, 1.0, 6, 1), 0}}}};
    common.extra = WriteSoundWords({5});
    SoundMap speech;
    speech.name = "speech";
    speech.id = 3;
    // The suffix r marks a 16.16 number, so 24=2r stores 131072.
    speech.descriptors = {WriteSoundDescriptor(0x00030000, 8, 0, 0, {{24, 2 * 65536}})};
    // Only the load type is set: the maps leave no trace in the project file.
    SoundProject project;
    project.loadType = "MAPS";

    const ProgramRun run = RunSound(dir, {"files", "in/maps.txt", "out"});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LoadFile(dir.Path() / "out/world.SP0"), WriteSoundProject(project));
    // The map files are named after the load type and world.SP0 after the project. The common map
    // goes to the SM0 file and the localised one to the LM0 file.
    EXPECT_EQ(LoadFile(dir.Path() / "out/MAPS.SM0"), WriteSoundMaps({common}));
    EXPECT_EQ(LoadFile(dir.Path() / "out/MAPS.LM0"), WriteSoundMaps({speech}));
}

// A synth takes the slots before it; its table and arrays follow the extra data already there.
TEST(TvmSound, ASynthTakesTheSlotsBeforeIt)
{
    TempDir dir;
    // After its key, a slot takes modes of three values each until the word "coefficients". The
    // second slot has a key and nothing else, which must also be accepted.
    dir.Write("in/synth.txt", "bank fx\n"
                              "extra 1 2 3\n"
                              "slot -1 440 1 -10 880 0.5 -20 coefficients 1 -0.5\n"
                              "slot 9\n"
                              "synth 0x00020001 22050 3d burst maxspeed 4 rolling -6 high 9000 volume -3\n");
    SoundSynthDescriptor synth;
    synth.id = 0x00020001;
    // The volume is stored as 16.16, whereas the rolling level and high frequency below stay
    // floats.
    synth.volume = -3 * 65536;
    synth.frequency = 22050;
    synth.is3D = true;
    synth.burstVoice = true;
    synth.maxSpeed = 4.0f;
    synth.rollingLevel = -6.0f;
    synth.highFrequency = 9000.0f;
    // The key is not set here, so the default has to match the -1 of the statement.
    SoundSynthSlot first;
    first.modes = {{440.0f, 1.0f, -10.0f}, {880.0f, 0.5f, -20.0f}};
    first.coefficients = {1.0f, -0.5f};
    SoundSynthSlot second;
    second.key = 9;
    synth.slots = {first, second};
    // 12 is the size of the three extra words already in the bank. The synth's references into the
    // extra data count from there, so this number and the order of the inserts below must agree.
    const SoundSynthWritten written = WriteSynthDescriptor(synth, 12);
    SoundBank bank;
    bank.descriptors = {written.descriptor};
    bank.extra = WriteSoundWords({1, 2, 3});
    bank.extra.insert(bank.extra.end(), written.extra.begin(), written.extra.end());
    const ProgramRun run = RunSound(dir, {"files", "in/synth.txt", "out"});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LoadFile(dir.Path() / "out/fx.SB0"), WriteSoundBank(bank));
}

// A MultiTrack takes the tracks before it, each coded as its data was: in memory its chunks are sub-block
// 1, streamed they are a file of their own; its track table follows the extra data already there.
TEST(TvmSound, AMultiTrackTakesTheTracksBeforeIt)
{
    TempDir dir;
    // Each track statement stores the data before it, and a multitrack uses up the tracks gathered
    // so far: the first one takes two, the second only the three that follow it.
    dir.Write("in/music.txt", "bank music\n"
                              "extra 7\n"
                              "data tone 22050 2 16 440 0.5 3000\n"
                              "track\n"
                              "data tone 22050 1 16 660 0.5 2000\n"
                              "encode ima\n"
                              "track\n"
                              "multitrack 0x00060001 12 looping chunk 1024 volume -3\n"
                              "data tone 11025 1 16 330 0.5 500\n"
                              "track\n"
                              "data tone 11025 1 16 550 0.5 700\n"
                              "track\n"
                              "data tone 11025 1 16 770 0.5 600\n"
                              "track\n"
                              "multitrack 0x00060002 13 3d preload 256 streamed mt.raw\n");
    const std::vector<uint8_t> stereo = SoundTone({22050, 2, 16}, 440.0, 0.5, 3000);
    const std::vector<uint8_t> mono = SoundTone({22050, 1, 16}, 660.0, 0.5, 2000);
    std::vector<std::int16_t> monoSamples(mono.size() / 2);
    std::memcpy(monoSamples.data(), mono.data(), mono.size());
    const SoundImaEncoded ima = EncodeSoundIma(monoSamples, 1);
    SoundMultiTrackSettings memorySettings;
    // One chunk option applies to each track, so 1024 is repeated for both.
    memorySettings.bytesPerChunk = {1024, 1024};
    const SoundMultiTrackEncoded inMemory = EncodeSoundMultiTrack({stereo, ima.bytes}, memorySettings);
    SoundMultiTrackSettings streamSettings;
    // Without a chunk option the size is 4096 per track. The preload of 256 is likewise repeated
    // for each.
    streamSettings.bytesPerChunk = {4096, 4096, 4096};
    streamSettings.preloadBytes = {256, 256, 256};
    const SoundMultiTrackEncoded streamed =
        EncodeSoundMultiTrack({SoundTone({11025, 1, 16}, 330.0, 0.5, 500), SoundTone({11025, 1, 16}, 550.0, 0.5, 700),
                               SoundTone({11025, 1, 16}, 770.0, 0.5, 600)},
                              streamSettings);
    // Stops before chunkOffsets[1] is read, which needs at least two chunks.
    ASSERT_GE(inMemory.chunkOffsets.size(), 2u);
    // The distance between two chunk starts is the size of a whole chunk with all its tracks,
    // which is not the 1024 bytes given per track.
    const std::uint32_t chunk = static_cast<std::uint32_t>(inMemory.chunkOffsets[1] - inMemory.chunkOffsets[0]);
    const std::uint32_t imaFrames = static_cast<std::uint32_t>(ima.decoded.size());
    SoundBank bank;
    // The third argument is the track table's offset in the extra data: 4 after the single extra
    // word, then 4 + 2 * 24 = 52 for the second. Word 28 counts the tracks, and word 100 is the
    // longest track's frames: 700 out of 500, 700 and 600. Words 48 and 52 hold the file name in
    // little-endian order: "mt.r", then "aw" and zeros. The streamed descriptor has the total byte
    // count at 92 as well as at 96.
    bank.descriptors = {WriteSoundDescriptor(0x00060001, 6, 4, -3 * 65536,
                                             {{24, 12},
                                              {28, 2},
                                              {36, 1},
                                              {92, chunk},
                                              {96, static_cast<std::uint32_t>(inMemory.bytes.size())},
                                              {100, 3000}}),
                        WriteSoundDescriptor(0x00060002, 6, 52, 0,
                                             {{24, 13},
                                              {28, 3},
                                              {40, 1},
                                              {44, 1},
                                              {48, 0x722E746D},
                                              {52, 0x00007761},
                                              {92, static_cast<std::uint32_t>(streamed.bytes.size())},
                                              {96, static_cast<std::uint32_t>(streamed.bytes.size())},
                                              {100, 700}})};
    // After the bank's own 7, each track has six words: rate, bits, channels, decoder, 0 and
    // frames. The decoder is 3 for the IMA track and 1 for PCM, and the IMA frames are those the
    // encoder reports.
    bank.extra = WriteSoundWords({7, 22050, 16,  2,     1,  0, 3000, 22050, 16,  1,     3,  0, imaFrames, 11025, 16, 1,
                                  1, 0,     500, 11025, 16, 1, 1,    0,     700, 11025, 16, 1, 1,         0,     600});
    bank.subBlocks = {{1, inMemory.bytes}};
    const ProgramRun run = RunSound(dir, {"files", "in/music.txt", "out"});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LoadFile(dir.Path() / "out/music.SB0"), WriteSoundBank(bank));
    EXPECT_EQ(LoadFile(dir.Path() / "out/mt.raw"), streamed.bytes);
}

TEST(TvmSound, AMalformedDescriptionNamesItsLineAndWritesNothing)
{
    // Several cases sit just past a limit: one track and nine where 2 to 8 are allowed, a name of
    // 38 characters where 37 fit, 0x100000000 for a 32-bit word, and 40000r, which is above the
    // largest signed 16.16 value. In "not a wav" the description names itself as the sound file,
    // which works because it is looked up in its own folder.
    const struct
    {
        const char* what;
        // A std::string, because some of the texts are joined at run time.
        std::string text;
        // A part of the expected error output, so a case can check the line number, the reason or
        // both.
        const char* message;
    } cases[] = {
        {"unknown statement", "bank demo\nplay 3\n", "line 2: unknown statement 'play'"},
        {"sample before data", "bank demo\nsample 1\n", "line 2: 'sample' needs data before it"},
        {"sample outside a bank", "data tone 22050 1 16 440 0.5 10\nsample 1\n", "needs a bank or a map"},
        {"event outside a bank", "event 1 1\n", "needs a bank or a map"},
        {"bad channel count", "data tone 22050 3 16 440 0.5 10\n", "1 or 2 channels"},
        {"encode 8-bit", "data tone 22050 1 8 440 0.5 10\nencode ima\n", "16-bit PCM"},
        {"adpcm bits", "data tone 22050 1 16 440 0.5 64\nencode adpcm 5\n", "4 or 6 bits"},
        {"vorbis quality", "data tone 22050 1 16 440 0.5 64\nencode vorbis 2\n", "-0.1 to 1.0"},
        {"attack past the data", "bank b\ndata tone 22050 1 16 440 0.5 10\nsample 1 attack 11\n", "attack"},
        {"attack of encoded data", "bank b\ndata tone 22050 1 16 440 0.5 64\nencode ima\nsample 1 attack 1\n",
         "attack"},
        {"word offset outside", "bank b\nevent 1 1 108=3\n", "outside the record"},
        {"misaligned word", "bank b\nresource 1 2 0 0 26=3\n", "outside the record"},
        {"word too wide", "bank b\nextra 0x100000000\n", "line 2:"},
        {"real too wide", "bank b\nextra 40000r\n", "16.16"},
        {"streamed name too long",
         "bank b\ndata tone 22050 1 16 440 0.5 10\nsample 1 streamed " + std::string(38, 'a') + "\n", "longer than 37"},
        {"missing wav", "data wav none.wav\n", "line 1:"},
        {"not a wav", "data wav demo.txt\n", "not a RIFF/WAVE file"},
        {"too few values", "texture 1 2 3\n", "takes 4 argument(s)"},
        {"default pair 7", "default 7 1.0 0\n", "1 to 6"},
        {"setting at 24", "setting 24 1\n", "header word"},
        {"bind outside a submap", "map m 1\nbind 1 2\n", "needs a submap"},
        {"mode of two values", "slot 1 440 1\n", "three values"},
        {"unknown synth option", "bank b\nsynth 1 22050 loud 3\n", "unknown synth option 'loud'"},
        {"synth option without value", "bank b\nsynth 1 22050 maxspeed\n", "takes a value"},
        {"track without data", "track\n", "'track' needs data"},
        {"one track", "bank b\ndata tone 22050 1 16 440 0.5 10\ntrack\nmultitrack 1 0\n", "2 to 8 tracks"},
        {"nine tracks",
         "bank b\n" +
             []
             {
                 // Built in a loop so that the count stands out: nine data and track pairs, one
                 // more than the limit.
                 std::string nine;
                 for (int i = 0; i < 9; ++i)
                 {
                     nine += "data tone 22050 1 16 440 0.5 10\ntrack\n";
                 }
                 return nine;
             }() +
             "multitrack 1 0\n",
         "2 to 8 tracks"},
        {"multitrack outside a bank",
         "data tone 22050 1 16 440 0.5 10\ntrack\ndata tone 22050 1 16 440 0.5 10\ntrack\nmultitrack 1 0\n",
         "needs a bank or a map"},
        {"8-bit track", "data tone 22050 1 8 440 0.5 10\ntrack\n", "16-bit"},
        {"chunk not of 4 bytes",
         "bank b\ndata tone 22050 1 16 440 0.5 10\ntrack\ndata tone 22050 1 16 440 0.5 10\ntrack\n"
         "multitrack 1 0 chunk 6\n",
         "multiple of 4"},
        {"preload not of 4 bytes",
         "bank b\ndata tone 22050 1 16 440 0.5 10\ntrack\ndata tone 22050 1 16 440 0.5 10\ntrack\n"
         "multitrack 1 0 preload 10\n",
         "preloaded bytes are a multiple of 4"},
        {"kind1 data before an in-memory multitrack",
         "bank b\ndata tone 22050 1 16 440 0.5 10\nsample 1 kind1\ndata tone 22050 1 16 440 0.5 10\ntrack\n"
         "data tone 22050 1 16 440 0.5 10\ntrack\nmultitrack 2 0\n",
         "starts its bank's sub-block 1"},
        {"unknown multitrack option",
         "bank b\ndata tone 22050 1 16 440 0.5 10\ntrack\ndata tone 22050 1 16 440 0.5 10\ntrack\n"
         "multitrack 1 0 loud 3\n",
         "unknown MultiTrack option 'loud'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that an "out" folder left by one cannot affect the check
        // of another.
        TempDir dir;
        dir.Write("in/demo.txt", c.text);
        const ProgramRun run = RunSound(dir, {"files", "in/demo.txt", "out"});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        // The message starts with the program and the description's path as it was given on the
        // command line.
        EXPECT_NE(run.err.find("tvm-sound: in/demo.txt: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Even the folder must not exist, so a description has to be checked to its end before any
        // output is made. Many cases begin with valid statements and fail only later.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out"));
    }
    TempDir dir;
    // Wrong calls end with status 2, unlike the 1 of a bad description: a missing output, an
    // unknown mode, a disk with one output name instead of two, and one argument too many.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"files", "x"}, {"pack", "x", "y"}, {"disk", "x", "y"}, {"files", "x", "y", "z"}})
    {
        const ProgramRun run = RunSound(dir, arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: tvm-sound"), std::string::npos);
    }
}

} // namespace tvm_sound_test
