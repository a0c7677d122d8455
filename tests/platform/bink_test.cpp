/*
 * Plays small synthetic videos through the Bink interface and checks what comes out. Most tests
 * write a file into a temporary folder, open it, step it with BinkDoFrame and BinkNextFrame, and
 * recognise each picture by the colour its writer gave that frame. Others damage the file, drive
 * the timing from a fake clock, or read the sound buffer back. The pixel tests at the end need no
 * file: they call the row converter directly and compare wide rows with two-pixel rows and with
 * the colour formula.
 */
#include "platform/bink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bink_pixels.h"
#include "platform/dsound.h"
#include "platform/files.h"
#include "platform/handle.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/video_files.h"

namespace bink_test
{
// Owns one handle and closes it when the scope ends, also when a failed ASSERT leaves the test
// early. Copying is deleted because two owners would close the same handle twice.
struct OpenVideo
{
    HBINK bink = nullptr;
    explicit OpenVideo(HBINK b) : bink(b) {}
    ~OpenVideo() { BinkClose(bink); }
    OpenVideo(const OpenVideo&) = delete;
    OpenVideo& operator=(const OpenVideo&) = delete;
};

// The decoded frame as A8R8G8B8 words.
std::vector<std::uint32_t> Copy(HBINK bink)
{
    std::vector<std::uint32_t> pixels(std::size_t(bink->Width) * bink->Height, 0);
    // The pitch is in bytes, four to a pixel, so the rows are packed and pixel (x, y) lands at
    // index y * Width + x.
    EXPECT_EQ(
        BinkCopyToBuffer(bink, pixels.data(), LONG(bink->Width * 4), bink->Height, 0, 0, BINKNOSKIP | BINKSURFACE32A),
        0);
    return pixels;
}

// The writer frame (from 0) whose colour the picture shows below its frame-number bar, or -1.
int FrameShown(HBINK bink, unsigned frames)
{
    const std::vector<std::uint32_t> pixels = Copy(bink);
    const std::uint32_t pixel = pixels[std::size_t(bink->Width) * 24 + 4];
    // Copy starts from zeroed words, so an alpha other than 0xFF means the copy wrote no picture
    // here.
    if ((pixel >> 24) != 0xFF)
        return -1;
    for (unsigned f = 0; f < frames; ++f)
    {
        const mpeg2w::Rgb c = mpeg2w::FrameRgb(f);
        // The coding is lossy, so each channel may be off by 4. The first match wins: the answer
        // is only as good as the distance between the colours of the frames compared.
        if (std::abs(int((pixel >> 16) & 0xFF) - c.r) <= 4 && std::abs(int((pixel >> 8) & 0xFF) - c.g) <= 4 &&
            std::abs(int(pixel & 0xFF) - c.b) <= 4)
            return int(f);
    }
    return -1;
}

// The rate is a fraction in frames per second: 25 / 1 by default, while 30000 / 1001 is about
// 29.97.
videow::SyntheticOptions Frames(unsigned frames, std::uint32_t rate = 25, std::uint32_t divisor = 1)
{
    videow::SyntheticOptions options;
    options.frames = frames;
    options.rate = rate;
    options.divisor = divisor;
    return options;
}

// Plays every frame in order the way the video layer does; returns the writer frame each one showed.
std::vector<int> PlayThrough(HBINK bink, unsigned writerFrames)
{
    std::vector<int> shown;
    // The bound ends the loop even if the frame number never reaches the last frame, so a faulty
    // player fails the test instead of hanging it.
    for (unsigned guard = 0; guard < 1000; ++guard)
    {
        const DWORD before = bink->LastFrameNum;
        BinkDoFrame(bink);
        if (bink->LastFrameNum == before)
            break; // the stream ended before the frame: its last whole frame became the last one
        shown.push_back(FrameShown(bink, writerFrames));
        // Leaves before BinkNextFrame, which would wrap FrameNum from the last frame back to 1.
        if (bink->LastFrameNum >= bink->Frames)
            break;
        BinkNextFrame(bink);
    }
    return shown;
}

// The numbers 0 to n - 1: what PlayThrough returns when each picture appears once and in order.
std::vector<int> Count(int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

TEST(BinkFile, MalformedFilesAreRefused)
{
    TempDir folder;
    using videow::Header;
    struct Case
    {
        const char* name;
        void (*patch)(Header&);
    };
    // Each patch spoils one rule of the header. In "video size wraps" the size 0xFFFFFFF0 plus an
    // offset of 16 or more overflows 32 bits to a small number, so an end computed in 32 bits
    // would seem to lie inside the file.
    const Case cases[] = {
        {"magic", [](Header& h) { h.magic[0] = 'X'; }},
        {"version", [](Header& h) { h.version = 2; }},
        {"no frames", [](Header& h) { h.frames = 0; }},
        {"rate 0", [](Header& h) { h.rate = 0; }},
        {"divisor 0", [](Header& h) { h.divisor = 0; }},
        {"width 0", [](Header& h) { h.width = 0; }},
        {"width 16385", [](Header& h) { h.width = 16385; }},
        {"height 0", [](Header& h) { h.height = 0; }},
        {"height 16385", [](Header& h) { h.height = 16385; }},
        {"17 tracks", [](Header& h) { h.trackCount = 17; }},
        {"header size", [](Header& h) { h.headerSize += 8; }},
        {"declared size below the header", [](Header& h) { h.fileSize = 20; }},
        {"no index", [](Header& h) { h.indexCount = 0; }},
        {"index count above the frames", [](Header& h) { h.indexCount = h.frames + 1; }},
        {"video inside the header", [](Header& h) { h.video.offset -= 4; }},
        {"video past the declared end", [](Header& h) { h.video.size = h.fileSize; }},
        {"video size 0", [](Header& h) { h.video.size = 0; }},
        {"video size wraps", [](Header& h) { h.video.size = 0xFFFFFFF0u; }},
        {"track past the declared end", [](Header& h) { h.tracks[1].size += 1; }},
        {"track inside the header", [](Header& h) { h.tracks[0].offset = 8; }},
        {"first index entry not at 0", [](Header& h) { h.index[0].streamOffset = 4; }},
        {"index offsets not increasing", [](Header& h) { h.index[1].streamOffset = 0; }},
        {"index frames not increasing", [](Header& h) { h.index[1].frame = 0; }},
        {"index past the stream", [](Header& h) { h.index[1].streamOffset = h.video.size; }},
        {"index frame past the count", [](Header& h) { h.index[1].frame = h.frames; }},
    };
    videow::SyntheticOptions options = Frames(12);
    // Two tracks, because one of the patches changes tracks[1].
    options.tracks = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        videow::Knobs knobs;
        knobs.patch = c.patch;
        const std::string path = WriteVideoFile(folder, "bad.bik", options, knobs).string();
        HBINK bink = BinkOpen(path.c_str(), BINKSNDTRACK);
        EXPECT_EQ(bink, nullptr);
        // The handle is null when the file was refused as expected, so this also checks that
        // closing null does no harm; a file opened by mistake is released.
        BinkClose(bink);
    }
    // Lengths in bytes at which the file is cut off, from an empty file up.
    for (std::size_t cut : {0, 3, 51, 60})
    {
        SCOPED_TRACE(cut);
        videow::Knobs knobs;
        knobs.cutAt = cut;
        const std::string path = WriteVideoFile(folder, "cut.bik", options, knobs).string();
        EXPECT_EQ(BinkOpen(path.c_str(), 0), nullptr);
    }
    EXPECT_EQ(BinkOpen((folder.Path() / "missing.bik").string().c_str(), 0), nullptr);
}

// Damage inside the data never crashes: a cut file ends at its last whole frame, damaged pictures are
// replaced by the last good one, a cut track plays what it holds.
TEST(BinkFile, DamagedDataPlaysWhatItCan)
{
    TempDir folder;
    videow::SyntheticOptions options = Frames(12);
    options.tracks = 1;
    const videow::Contents contents = videow::Synthetic(options);
    // The layout gives the real offsets of the stream and the track, so the damage below lands
    // where its name says even if the header's size changes.
    const videow::Header header = videow::Layout(contents);
    const std::size_t trackStart = header.tracks[0].offset;
    struct Case
    {
        const char* name;
        std::size_t cutAt;
        std::size_t smashFrom, smashCount;
        unsigned minimumFrames, maximumFrames;
    };
    // Each cut in a group keeps 300 bytes of it. How many whole pictures those hold depends on
    // their coded size, so the frame counts are checked as ranges.
    const Case cases[] = {
        {"cut in the second group", header.video.offset + contents.groups[1].offset + 300, 0, 0, 6, 9},
        {"cut in the first group", header.video.offset + contents.groups[0].offset + 300, 0, 0, 1, 3},
        {"cut in the track", trackStart + 100, 0, 0, 12, 12},
        // A picture lost to damage shortens the video by one frame.
        {"slices smashed", SIZE_MAX, header.video.offset + 400, 80, 10, 12},
        {"second group smashed", SIZE_MAX, header.video.offset + contents.groups[1].offset, 40, 10, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = videow::Write(contents, videow::Knobs{{}, 0, c.cutAt});
        // Exclusive or with a nonzero value changes every byte it touches; writing a fixed value
        // could leave some as they were.
        for (std::size_t i = 0; i < c.smashCount; ++i)
            bytes[c.smashFrom + i] ^= 0xA5;
        const std::string path = folder.Write("damaged.bik", std::string(bytes.begin(), bytes.end())).string();
        OpenVideo video(BinkOpen(path.c_str(), 0));
        ASSERT_NE(video.bink, nullptr);
        const std::vector<int> shown = PlayThrough(video.bink, 12);
        // Frames is read after playing, because the player lowers it only when it meets the early
        // end of the stream.
        EXPECT_GE(video.bink->Frames, c.minimumFrames);
        EXPECT_LE(video.bink->Frames, c.maximumFrames);
        EXPECT_EQ(shown.size(), video.bink->Frames);
        // Only the cut files must show the exact sequence. In a smashed one a lost picture is
        // replaced by an earlier one, so numbers may repeat or match no frame.
        if (c.smashCount == 0)
        {
            EXPECT_EQ(shown, Count(int(shown.size())));
        }
    }
}

TEST(Bink, HandleFieldsFollowThePlayback)
{
    TempDir folder;
    const std::string path = WriteVideoFile(folder, "three.bik", Frames(3, 30000, 1001)).string();
    OpenVideo video(BinkOpen(path.c_str(), 0));
    ASSERT_NE(video.bink, nullptr);
    // A reference to the live structure, so the checks after each step read the fields as the
    // player has just left them.
    BINK& b = *video.bink;
    EXPECT_EQ(b.Width, 64u);
    EXPECT_EQ(b.Height, 48u);
    EXPECT_EQ(b.Frames, 3u);
    EXPECT_EQ(b.FrameRate, 30000u);
    EXPECT_EQ(b.FrameRateDiv, 1001u);
    EXPECT_EQ(b.NumTracks, 0u);
    struct Step
    {
        void (*action)(HBINK);
        DWORD current, lastShown;
    };
    // BinkNextFrame moves only FrameNum, and BinkDoFrame then brings LastFrameNum up to it. After
    // frame 3 of 3 the next one is 1, while LastFrameNum stays 3 until frame 1 is decoded.
    const Step steps[] = {
        {[](HBINK) {}, 1, 0},  {[](HBINK v) { BinkDoFrame(v); }, 1, 1},
        {BinkNextFrame, 2, 1}, {[](HBINK v) { BinkDoFrame(v); }, 2, 2},
        {BinkNextFrame, 3, 2}, {[](HBINK v) { BinkDoFrame(v); }, 3, 3},
        {BinkNextFrame, 1, 3}, {[](HBINK v) { BinkDoFrame(v); }, 1, 1},
    };
    for (const Step& s : steps)
    {
        s.action(video.bink);
        EXPECT_EQ(b.FrameNum, s.current);
        EXPECT_EQ(b.LastFrameNum, s.lastShown);
    }
}

TEST(Bink, WaitFollowsTheRateOnTheLayersClock)
{
    FakeClockScope clock;
    TempDir folder;
    struct Case
    {
        std::uint32_t rate, divisor;
        // One frame lasts divisor / rate seconds: 1 / 25 is 40000000 ns, and 1001 / 30000 is
        // 33366666.67 ns, so 33366667.
        ULONGLONG periodNs; // rounded up
    };
    for (const Case& c : {Case{25, 1, 40000000}, Case{30000, 1001, 33366667}})
    {
        SCOPED_TRACE(c.rate);
        const std::string path = WriteVideoFile(folder, "wait.bik", Frames(6, c.rate, c.divisor)).string();
        OpenVideo video(BinkOpen(path.c_str(), 0));
        ASSERT_NE(video.bink, nullptr);
        EXPECT_EQ(BinkWait(video.bink), 0); // frame 1 is due at once
        BinkNextFrame(video.bink);
        EXPECT_NE(BinkWait(video.bink), 0);
        // Stops 1000 ns short of the period, where the frame must still wait; the next advance
        // completes it. Together they pin the due time to within a microsecond.
        clock.Advance(c.periodNs - 1000);
        EXPECT_NE(BinkWait(video.bink), 0);
        clock.Advance(1000);
        EXPECT_EQ(BinkWait(video.bink), 0);
        BinkNextFrame(video.bink);
        // A pause stops the clock of the video: the time spent paused does not count.
        EXPECT_EQ(BinkPause(video.bink, 1), 1);
        // Ten periods pass while paused. If they counted, the next frame would be due as soon as
        // the pause ends.
        clock.Advance(10 * c.periodNs);
        EXPECT_NE(BinkWait(video.bink), 0);
        EXPECT_EQ(BinkPause(video.bink, 0), 0);
        EXPECT_NE(BinkWait(video.bink), 0);
        // The pause began just as a frame fell due, so one whole period of unpaused time is still
        // owed to the next.
        clock.Advance(c.periodNs);
        EXPECT_EQ(BinkWait(video.bink), 0);
    }
}

TEST(Bink, EveryFrameShowsItsOwnPictureInOrderAndByGoto)
{
    TempDir folder;
    videow::SyntheticOptions options = Frames(17);
    // Groups of 7 split the 17 frames into 1-7, 8-14 and 15-17, so the jumps below can land at the
    // start, middle and end of a group.
    options.groupLength = 7;
    const std::string path = WriteVideoFile(folder, "order.bik", options).string();
    OpenVideo video(BinkOpen(path.c_str(), 0));
    ASSERT_NE(video.bink, nullptr);
    std::vector<std::vector<std::uint32_t>> inOrder;
    for (DWORD f = 1; f <= 17; ++f)
    {
        BinkDoFrame(video.bink);
        EXPECT_EQ(FrameShown(video.bink, 17), int(f - 1));
        inOrder.push_back(Copy(video.bink));
        BinkNextFrame(video.bink);
    }
    // The order mixes jumps forward and back, within a group and across groups: 9 to 8 goes back
    // to a group's first frame, and 15 to 14 crosses into the group before.
    for (DWORD f : {17u, 1u, 9u, 8u, 3u, 15u, 14u, 2u, 16u})
    {
        SCOPED_TRACE(f);
        BinkGoto(video.bink, f, 0);
        EXPECT_EQ(video.bink->FrameNum, f);
        // Copied without a BinkDoFrame in between: BinkGoto itself must leave the picture decoded,
        // identical to the one reached by playing in order.
        EXPECT_EQ(Copy(video.bink), inOrder[f - 1]);
    }
}

TEST(Bink, CopyStaysInsideTheSurface)
{
    TempDir folder;
    const std::string path = WriteVideoFile(folder, "copy.bik", Frames(1)).string();
    OpenVideo video(BinkOpen(path.c_str(), 0));
    ASSERT_NE(video.bink, nullptr);
    std::vector<std::uint32_t> before(10, 0);
    EXPECT_EQ(BinkCopyToBuffer(video.bink, before.data(), 40, 1, 0, 0, BINKSURFACE32A), -1); // nothing decoded
    BinkDoFrame(video.bink);
    struct Case
    {
        LONG pitch;
        DWORD height, x, y;
        // Pixels of the picture that fit. A pitch of 40 bytes is 10 pixels, so 3 rows take 30;
        // starting at (8, 1) leaves 2 columns by 2 rows; starting at column 10 or row 3 leaves
        // none.
        std::size_t expectWritten;
    };
    // Surfaces narrower and shorter than the video: exact-size vectors, so any overrun is caught.
    for (const Case& c : {Case{40, 3, 0, 0, 30}, Case{256, 48, 0, 0, 64 * 48}, Case{40, 3, 8, 1, 2 * 2},
                          Case{40, 3, 10, 0, 0}, Case{40, 3, 0, 3, 0}})
    {
        std::vector<std::uint32_t> surface(std::size_t(c.pitch / 4) * c.height, 0);
        BinkCopyToBuffer(video.bink, surface.data(), c.pitch, c.height, c.x, c.y, BINKSURFACE32A);
        std::size_t written = 0;
        // The surface starts as zeros and copied pixels have alpha 0xFF, so counting that alpha
        // counts the pixels written.
        for (std::uint32_t p : surface)
            written += (p >> 24) == 0xFF;
        EXPECT_EQ(written, c.expectWritten);
    }
}

TEST(Bink, ThirtyLeadingBytesOpenThroughAFileHandle)
{
    TempDir folder;
    videow::Knobs knobs;
    knobs.prefix = 30;
    const std::string path = WriteVideoFile(folder, "prefix.bik", Frames(3), knobs).string();
    // Opened by name, the file is read from byte 0, where the 30 leading bytes stand in place of
    // the header.
    EXPECT_EQ(BinkOpen(path.c_str(), 0), nullptr);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The video is taken to start at the handle's current position, so the position must be set
    // before BinkOpen.
    SetFilePointer(file, 30, nullptr, FILE_BEGIN);
    {
        // With BINKFILEHANDLE the name parameter carries the handle itself. The block closes the
        // video before CloseHandle runs.
        OpenVideo video(BinkOpen(reinterpret_cast<const char*>(file), BINKFILEHANDLE));
        ASSERT_NE(video.bink, nullptr);
        EXPECT_EQ(PlayThrough(video.bink, 3), Count(3));
    }
    CloseHandle(file);
}

TEST(Bink, SoundTrackChoiceAndVolume)
{
    SoundScope scope;
    IDirectSound8* sound = nullptr;
    ASSERT_TRUE(SUCCEEDED(DirectSoundCreate8(nullptr, &sound, nullptr)));
    // The sound object must be set before the videos are opened, since each open makes its buffer
    // from it.
    BinkSetSoundSystem(BinkOpenDirectSound, reinterpret_cast<std::uintptr_t>(sound));
    TempDir folder;
    videow::SyntheticOptions options = Frames(25);
    options.tracks = 3;
    const std::string path = WriteVideoFile(folder, "tracks.bik", options).string();
    for (DWORD track : {0u, 2u, 1u})
    {
        SCOPED_TRACE(track);
        // Repeated for each video, because a choice lasts for one open only.
        BinkSetSoundTrack(1, &track);
        OpenVideo video(BinkOpen(path.c_str(), BINKSNDTRACK));
        ASSERT_NE(video.bink, nullptr);
        EXPECT_EQ(video.bink->NumTracks, 3u);
        ASSERT_EQ(PLAT_BinkPlayingTrack(video.bink), LONG(track));
        IDirectSoundBuffer8* buffer = PLAT_BinkSoundBuffer(video.bink);
        ASSERT_NE(buffer, nullptr);
        void* data = nullptr;
        DWORD bytes = 0;
        // 8820 bytes are 4410 sixteen-bit samples, 0.2 seconds of mono sound at 22050 Hz.
        ASSERT_TRUE(SUCCEEDED(buffer->Lock(0, 8820, &data, &bytes, nullptr, nullptr, 0)));
        // The samples are copied out here because the locked pointer may not be used after Unlock.
        std::vector<std::int16_t> samples(static_cast<std::int16_t*>(data),
                                          static_cast<std::int16_t*>(data) + bytes / 2);
        buffer->Unlock(data, bytes, nullptr, 0);
        const std::vector<float> channel = AudioChannel(samples, 1, 0);
        const double own = AudioToneLevel(channel, 1000, 2000, videow::TrackTone(track), 22050);
        for (unsigned t = 0; t < 3; ++t)
        {
            if (t != track)
            {
                // Each track carries its own tone, so the chosen one must be at least ten times as
                // strong as the others; a mix of tracks would fail.
                EXPECT_LT(AudioToneLevel(channel, 1000, 2000, videow::TrackTone(t), 22050) * 10, own) << t;
            }
        }
        struct Volume
        {
            LONG in, out;
        };
        // Volume goes from a linear scale, 32768 being full, to hundredths of a decibel: 2000 *
        // log10(16384 / 32768) is -602, and 1 / 32768 gives -9031. Zero has no logarithm and
        // becomes the minimum.
        for (const Volume& v : {Volume{32768, 0}, Volume{16384, -602}, Volume{0, DSBVOLUME_MIN}, Volume{1, -9031}})
        {
            BinkSetVolume(video.bink, track, v.in);
            EXPECT_EQ(PLAT_BinkSoundVolume(video.bink), v.out);
        }
    }
    // Without the track flag nothing plays; the choice applies to one open only.
    DWORD two = 2;
    BinkSetSoundTrack(1, &two);
    {
        // Opening without the flag does not use up the choice: the next open with the flag still
        // gets track 2, and the one after that falls back to track 0.
        OpenVideo video(BinkOpen(path.c_str(), 0));
        EXPECT_EQ(PLAT_BinkPlayingTrack(video.bink), -1);
    }
    {
        OpenVideo video(BinkOpen(path.c_str(), BINKSNDTRACK));
        EXPECT_EQ(PLAT_BinkPlayingTrack(video.bink), 2);
    }
    {
        OpenVideo video(BinkOpen(path.c_str(), BINKSNDTRACK));
        EXPECT_EQ(PLAT_BinkPlayingTrack(video.bink), 0);
    }
    // Takes the sound object away from the player before it is released, so that a later open
    // cannot reach it.
    BinkSetSoundSystem(BinkOpenDirectSound, 0);
    sound->Release();
}

// A stream made elsewhere, packed with its groups found from its sequence headers, plays like a written one.
TEST(Bink, PackedStreamPlays)
{
    mpeg2w::StreamOptions stream;
    stream.width = 48;
    stream.height = 32;
    stream.frames = 11;
    // Eleven frames in groups of 4 leave a short last group of 3.
    stream.groupLength = 4;
    stream.colour = mpeg2w::PatternColour;
    mpeg2w::Stream encoded = mpeg2w::Encode(stream);
    const videow::Contents packed = videow::Pack(encoded.bytes, 30000, 1001, {});
    EXPECT_EQ(packed.width, 48u);
    EXPECT_EQ(packed.height, 32u);
    EXPECT_EQ(packed.frames, 11u);
    // Must stop the test on a mismatch, since the loop below indexes both lists with one count.
    ASSERT_EQ(packed.groups.size(), encoded.groups.size());
    for (std::size_t i = 0; i < packed.groups.size(); ++i)
    {
        EXPECT_EQ(packed.groups[i].offset, encoded.groups[i].offset);
        EXPECT_EQ(packed.groups[i].frame, encoded.groups[i].frame);
    }
    TempDir folder;
    const std::vector<std::uint8_t> bytes = videow::Write(packed);
    const std::string path = folder.Write("packed.bik", std::string(bytes.begin(), bytes.end())).string();
    OpenVideo video(BinkOpen(path.c_str(), 0));
    ASSERT_NE(video.bink, nullptr);
    EXPECT_EQ(PlayThrough(video.bink, 11), Count(11));
}

// Converts a single row. Each chroma sample serves two pixels, so cb and cr need (width + 1) / 2
// entries and y at least width.
std::vector<std::uint32_t> Convert(const std::vector<std::uint8_t>& y, const std::vector<std::uint8_t>& cb,
                                   const std::vector<std::uint8_t>& cr, unsigned width)
{
    std::vector<std::uint32_t> out(width);
    const BinkPlanes planes{y.data(), cb.data(), cr.data(), y.size(), cb.size()};
    BinkConvertRows(planes, 0, width, 1, reinterpret_cast<std::uint8_t*>(out.data()), 4 * width);
    return out;
}

// Rows wide enough for the sixteen-pixel steps give, pixel for pixel, what a two-pixel row of the same
// samples gives (which never takes them), and the known anchors hold.
TEST(BinkPixels, WideRowsConvertAsPairsDo)
{
    // With neutral chroma 128, luma 16 is black and 235 is white, the ends of the video range.
    EXPECT_EQ(Convert({16, 235}, {128}, {128}, 2), (std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
    std::srand(7);
    // The widths lie around the step of sixteen: 15 never fills one, 16 and 48 fill whole steps,
    // and 17, 33 and 721 leave one pixel over.
    for (const unsigned width : {15u, 16u, 17u, 33u, 48u, 721u})
    {
        std::vector<std::uint8_t> y(width);
        std::vector<std::uint8_t> cb((width + 1) / 2);
        std::vector<std::uint8_t> cr((width + 1) / 2);
        for (std::uint8_t& b : y)
            b = static_cast<std::uint8_t>(std::rand());
        for (std::size_t i = 0; i < cb.size(); ++i)
        {
            cb[i] = static_cast<std::uint8_t>(std::rand());
            cr[i] = static_cast<std::uint8_t>(std::rand());
        }
        // The extremes clamp at both ends.
        y[0] = 0;
        y[width - 1] = 255;
        cb[0] = 0;
        cr[cr.size() - 1] = 255;
        const std::vector<std::uint32_t> row = Convert(y, cb, cr, width);
        for (unsigned x = 0; x < width; x += 2)
        {
            // An odd width ends in a single pixel, which still has a chroma sample of its own.
            const unsigned n = x + 1 < width ? 2 : 1;
            std::vector<std::uint8_t> pairY(y.begin() + x, y.begin() + x + n);
            // Pads a lone last pixel so that the luma row always holds a pair; the padding is not
            // converted, as the width passed is n.
            pairY.resize(2);
            const std::vector<std::uint32_t> pair = Convert(pairY, {cb[x / 2]}, {cr[x / 2]}, n);
            for (unsigned k = 0; k < n; ++k)
                ASSERT_EQ(row[x + k], pair[k]) << "width " << width << " pixel " << x + k;
        }
    }
}

// Whole pictures, from an even or an odd first row, into packed and padded rows (streamed and plain
// stores) and bottom-up: every pixel is what a two-pixel row of its samples gives.
TEST(BinkPixels, PicturesConvertAsPairsDoWhateverTheRowsAndPitch)
{
    constexpr unsigned kWidth = 37;
    constexpr unsigned kHeight = 7;
    // An odd width and height round up: 37 by 7 luma samples have 19 by 4 chroma samples.
    constexpr unsigned kChromaWidth = (kWidth + 1) / 2;
    std::srand(11);
    std::vector<std::uint8_t> y(kWidth * kHeight);
    std::vector<std::uint8_t> cb(kChromaWidth * ((kHeight + 1) / 2));
    std::vector<std::uint8_t> cr(cb.size());
    for (std::uint8_t& b : y)
        b = static_cast<std::uint8_t>(std::rand());
    for (std::size_t i = 0; i < cb.size(); ++i)
    {
        cb[i] = static_cast<std::uint8_t>(std::rand());
        cr[i] = static_cast<std::uint8_t>(std::rand());
    }
    const BinkPlanes planes{y.data(), cb.data(), cr.data(), kWidth, kChromaWidth};
    struct Case
    {
        unsigned firstRow;
        unsigned rows;
        unsigned pitchWords; // of the destination rows
        bool bottomUp;
        // The stores differ with the alignment of the destination, so both kinds are forced here.
        unsigned offsetWords; // from a 16-byte boundary: 0 streams the rows, 1 stores them plainly
    };
    for (const Case& c :
         {Case{0, 7, 48, false, 0}, Case{1, 6, 48, false, 0}, Case{0, 7, 48, false, 1}, Case{0, 7, 39, false, 0},
          Case{1, 5, 41, false, 0}, Case{0, 6, 48, true, 0}, Case{3, 4, 40, true, 0}})
    {
        SCOPED_TRACE(::testing::Message() << "from row " << c.firstRow << ", pitch " << c.pitchWords
                                          << (c.bottomUp ? ", bottom-up" : "") << ", offset " << c.offsetWords);
        // The 8 spare words make room for up to 3 words of alignment and the offset of 1.
        std::vector<std::uint32_t> storage(std::size_t(c.pitchWords) * c.rows + 8, 0u);
        // Moves up to the next 16-byte boundary, counted in words: an address 8 past a boundary
        // needs 8 more bytes, which is 2 words. The offset then moves off it on purpose.
        std::uint32_t* surface =
            storage.data() + (16 - reinterpret_cast<std::uintptr_t>(storage.data()) % 16) % 16 / 4 + c.offsetWords;
        const std::ptrdiff_t pitch = std::ptrdiff_t(c.pitchWords) * 4 * (c.bottomUp ? -1 : 1);
        // A bottom-up picture starts at its last row and walks back with a negative pitch: 6 rows
        // of 48 words start at word 240.
        auto* first =
            reinterpret_cast<std::uint8_t*>(surface) + (c.bottomUp ? std::ptrdiff_t(c.rows - 1) * c.pitchWords * 4 : 0);
        BinkConvertRows(planes, c.firstRow, kWidth, c.rows, first, pitch);
        for (unsigned r = 0; r < c.rows; ++r)
        {
            const unsigned row = c.firstRow + r;
            const std::uint32_t* out = surface + std::size_t(c.bottomUp ? c.rows - 1 - r : r) * c.pitchWords;
            for (unsigned x = 0; x < kWidth; ++x)
            {
                // Chroma is halved in both directions, so rows 2 and 3 share a chroma row. That is
                // why an odd first row matters: it starts on the second row of such a pair.
                const std::size_t chroma = (row / 2) * kChromaWidth + x / 2;
                const std::vector<std::uint32_t> pair =
                    Convert({y[row * kWidth + x], 0}, {cb[chroma]}, {cr[chroma]}, 1);
                ASSERT_EQ(out[x], pair[0]) << "row " << row << " pixel " << x;
            }
            for (unsigned x = kWidth; x < c.pitchWords; ++x)
                ASSERT_EQ(out[x], 0u) << "row " << row << ": nothing past the width";
        }
    }
}

// Every sample of luma under a grid of chroma pairs, through the wide steps: each channel within one of
// the standard's formula, rounded and clamped, and alpha 0xFF.
TEST(BinkPixels, EveryColourIsWithinOneOfTheStandardsFormula)
{
    std::vector<std::uint8_t> y(256);
    for (unsigned i = 0; i < 256; ++i)
        y[i] = static_cast<std::uint8_t>(i);
    // Steps of 15 reach both ends, 0 and 255, so the grid includes the strongest chroma values.
    for (unsigned u = 0; u < 256; u += 15)
        for (unsigned v = 0; v < 256; v += 15)
        {
            const std::vector<std::uint32_t> row = Convert(y, std::vector<std::uint8_t>(128, std::uint8_t(u)),
                                                           std::vector<std::uint8_t>(128, std::uint8_t(v)), 256);
            const double cb = double(u) - 128.0;
            const double cr = double(v) - 128.0;
            for (unsigned i = 0; i < 256; ++i)
            {
                // Stretches the luma range 16-235 to 0-255; the factor is 255 / 219.
                const double luma = 1.164383 * (double(i) - 16.0);
                const double expected[3] = {luma + 1.596027 * cr, luma - 0.391762 * cb - 0.812968 * cr,
                                            luma + 2.017232 * cb};
                for (int c = 0; c < 3; ++c)
                {
                    // Luma below 16 or strong chroma leaves the range: y 0 with neutral chroma
                    // gives -18.6, which must become 0.
                    const int want = int(std::lround(std::clamp(expected[c], 0.0, 255.0)));
                    // Channel 0 is red in bits 16-23, then green and blue, the order of the
                    // expected values.
                    const int got = int((row[i] >> (16 - 8 * c)) & 0xFF);
                    ASSERT_LE(std::abs(got - want), 1) << "y " << i << " cb " << u << " cr " << v << " channel " << c;
                }
                ASSERT_EQ(row[i] >> 24, 0xFFu);
            }
        }
}

} // namespace bink_test
