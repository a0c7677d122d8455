/*
 * Plays video files through the Bink interface, using an MPEG-2 decoder and a separate sound
 * track. BinkOpen reads the layout and ties the decoder to the file; the caller then loops over
 * BinkWait, BinkDoFrame, BinkCopyToBuffer and BinkNextFrame. BinkDoFrame decodes up to FrameNum
 * and keeps a copy of the picture, which BinkCopyToBuffer converts. Pacing is measured from a
 * schedule that opening, looping and jumping restart. The sound system and track number are
 * process-wide and must be set before the open that uses them.
 */
#include "platform/bink.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bink_file.h"
#include "platform/bink_pixels.h"
#include "platform/bink_sound.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/handle.h"
#include "platform/mpeg2_decoder.h"

namespace
{
std::atomic<IDirectSound8*> g_sound{nullptr};
// Consumed by the next open that asks for sound, which puts it back to 0.
std::atomic<DWORD> g_nextTrack{0};

// The opens and closes written down while a test asks for them.
struct Journal
{
    std::mutex mutex;
    std::atomic<bool> on{false};
    std::vector<std::string> lines;
};

Journal& TheJournal()
{
    static Journal journal;
    return journal;
}

void Note(std::string line)
{
    Journal& journal = TheJournal();
    // Tested before locking, so a journal that is off costs one atomic load; the lines themselves
    // are touched only under the mutex.
    if (journal.on.load(std::memory_order_relaxed))
    {
        std::lock_guard lock(journal.mutex);
        journal.lines.push_back(std::move(line));
    }
}

// The counter is used as nanoseconds without dividing by its frequency, and BinkWait's arithmetic
// depends on that unit.
LONGLONG Now()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart; // nanoseconds
}
} // namespace

struct BinkPlayback
{
    HANDLE file = INVALID_HANDLE_VALUE;
    bool ownsFile = false;
    std::string name; // the file's name without its folders, for the journal
    BinkLayout layout;
    // Must be no smaller than the largest request of the decoder, because ReadStream serves each
    // request from a single block.
    static constexpr std::uint64_t kReadAhead = 256 * 1024;
    std::uint64_t streamPosition = 0; // from the stream's start
    std::vector<std::uint8_t> ahead;
    std::uint64_t aheadStart = 0;
    std::unique_ptr<Mpeg2Decoder> decoder;
    std::uint32_t decoderFrame = 0; // display frame of the decoder's last picture, from 1; 0 for none
    // The last good picture, kept so that a damaged frame shows it again.
    std::vector<std::uint8_t> y, cb, cr;
    unsigned yPitch = 0, chromaPitch = 0;
    bool havePicture = false;
    // Frame pacing: frame `scheduleFrame` was due at `scheduleStart` of running time.
    LONGLONG scheduleStart = 0;
    std::uint32_t scheduleFrame = 1;
    LONGLONG pausedAt = 0;
    LONGLONG pausedTotal = 0;
    bool paused = false;
    std::unique_ptr<BinkSoundTrack> sound;
    LONG track = -1;

    ~BinkPlayback()
    {
        // The sound track was opened on the same file handle, so it has to go before the handle is
        // closed. A handle passed in by the caller stays open.
        sound.reset();
        if (ownsFile && file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }

    // Time that stands still during a pause. Paused at 5 s and resumed at 8 s, pausedTotal becomes
    // 3 s, so a clock reading of 9 s gives 6 s.
    LONGLONG RunningTime() const { return (paused ? pausedAt : Now()) - pausedTotal; }

    void Reschedule(std::uint32_t frame)
    {
        scheduleFrame = frame;
        scheduleStart = RunningTime();
    }

    // The stream is read from the file in large blocks and handed to the decoder in its small ones.
    std::size_t ReadStream(std::uint8_t* buffer, std::size_t size)
    {
        const std::uint64_t n = std::min<std::uint64_t>(size, layout.video.size - streamPosition);
        if (n == 0)
            return 0;
        // Refills when the request is not wholly inside the block held. After a seek, a position
        // still inside it is served without reading the file.
        if (streamPosition < aheadStart || streamPosition + n > aheadStart + ahead.size())
        {
            const std::uint64_t block = std::min<std::uint64_t>(kReadAhead, layout.video.size - streamPosition);
            ahead.resize(block);
            if (!BinkReadAt(file, layout.video.offset + streamPosition, ahead.data(),
                            static_cast<std::uint32_t>(block)))
            {
                // A failed read looks like the end of the stream to the decoder; clearing the
                // block keeps its contents from being served later.
                ahead.clear();
                return 0;
            }
            aheadStart = streamPosition;
        }
        std::memcpy(buffer, ahead.data() + (streamPosition - aheadStart), n);
        streamPosition += n;
        return static_cast<std::size_t>(n);
    }

    void Keep(const Mpeg2Picture& picture)
    {
        // Chroma has half the rows, rounded up: a height of 481 gives 241. Both chroma planes are
        // taken to share the pitch of the first.
        const unsigned chromaRows = (layout.height + 1) / 2;
        yPitch = picture.pitches[0];
        chromaPitch = picture.pitches[1];
        y.assign(picture.planes[0], picture.planes[0] + std::size_t(yPitch) * layout.height);
        cb.assign(picture.planes[1], picture.planes[1] + std::size_t(chromaPitch) * chromaRows);
        cr.assign(picture.planes[2], picture.planes[2] + std::size_t(chromaPitch) * chromaRows);
        havePicture = true;
    }

    // Starts decoding again at the last indexed group that begins at or before `frame` (from 1).
    void Seek(std::uint32_t frame)
    {
        // Needs at least one group. A group's frame is the number of pictures before it: with
        // groups at 0, 15 and 30, frame 16 starts from 15 and decodes one picture, while frame 15
        // starts from 0 and decodes fifteen.
        const BinkGroup* group = &layout.groups.front();
        for (const BinkGroup& g : layout.groups)
            if (g.frame < frame)
                group = &g;
        decoder->Reset();
        streamPosition = group->streamOffset;
        decoderFrame = group->frame;
    }

    // Brings the decoder to `frame`; false when the stream ends before it.
    bool DecodeTo(std::uint32_t frame)
    {
        if (frame == decoderFrame && havePicture)
            return true;
        // Only the very next frame continues from the decoder's present state. Going back, or
        // skipping even one frame ahead, restarts at a group.
        if (frame <= decoderFrame || frame > decoderFrame + 1)
            Seek(frame);
        while (decoderFrame < frame)
        {
            const Mpeg2Picture* picture = decoder->NextPicture();
            if (!picture)
                return false;
            // Counted even when the picture is then rejected for its size, so frame numbers stay
            // in step with the stream.
            ++decoderFrame;
            // A picture of another size (a damaged sequence header) is not shown.
            if (picture->width == layout.width && picture->height == layout.height)
                Keep(*picture);
        }
        return true;
    }
};

BOOL BinkOpenDirectSound(std::uintptr_t param)
{
    // Only the pointer is stored and no reference is taken here, so the object must still be alive
    // when BinkOpen uses it.
    g_sound = reinterpret_cast<IDirectSound8*>(param);
    return TRUE;
}

BOOL BinkSetSoundSystem(BINKSNDSYSOPEN open, std::uintptr_t param)
{
    return open ? open(param) : FALSE;
}

void BinkSetSoundTrack(DWORD count, const DWORD* tracks)
{
    g_nextTrack = count > 0 && tracks ? tracks[0] : 0;
}

HBINK BinkOpen(const char* name, DWORD flags)
{
    auto playback = std::make_unique<BinkPlayback>();
    std::uint64_t base = 0;
    if (flags & BINKFILEHANDLE)
    {
        // With this flag, name is really a file handle, and the video starts at the handle's
        // current position rather than at offset 0. The journal name stays empty.
        playback->file = reinterpret_cast<HANDLE>(const_cast<char*>(name));
        LARGE_INTEGER zero{}, position{};
        if (!SetFilePointerEx(playback->file, zero, &position, FILE_CURRENT))
            return nullptr;
        base = static_cast<std::uint64_t>(position.QuadPart);
    }
    else
    {
        playback->file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (playback->file == INVALID_HANDLE_VALUE)
            return nullptr;
        playback->ownsFile = true;
        const char* slash = std::strrchr(name, '/');
        const char* backslash = std::strrchr(name, '\\');
        // Both pointers lie in the same string, so the larger one follows the last separator of
        // either kind.
        playback->name = std::max(slash ? slash + 1 : name, backslash ? backslash + 1 : name);
    }
    if (!BinkReadLayout(playback->file, base, &playback->layout))
        return nullptr;
    const BinkLayout& layout = playback->layout;
    BinkPlayback* raw = playback.get();
    // The raw pointer stays valid after release() below, since the object does not move, and the
    // playback owns the decoder that holds it.
    playback->decoder = std::make_unique<Mpeg2Decoder>([raw](std::uint8_t* buffer, std::size_t size)
                                                       { return raw->ReadStream(buffer, size); });

    auto bink = std::make_unique<BINK>();
    *bink = BINK{};
    bink->Width = layout.width;
    bink->Height = layout.height;
    bink->Frames = layout.frames;
    bink->FrameNum = 1;
    bink->FrameRate = layout.rate;
    bink->FrameRateDiv = layout.divisor;
    bink->NumTracks = static_cast<DWORD>(layout.tracks.size());
    if (flags & BINKSNDTRACK)
    {
        const DWORD track = g_nextTrack.exchange(0);
        // A track out of range, or one that fails to open, leaves the video playing silently with
        // track at -1; the open still succeeds.
        if (track < layout.tracks.size())
        {
            playback->sound = BinkSoundTrack::Open(g_sound, playback->file, layout.tracks[track]);
            if (playback->sound)
                playback->track = static_cast<LONG>(track);
        }
    }
    playback->Reschedule(1);
    bink->playback = playback.release();
    Note("open " + bink->playback->name);
    return bink.release();
}

void BinkClose(HBINK bink)
{
    if (!bink)
        return;
    // Written before the deletes, as it reads the name and the position: a video left at frame 120
    // of 300 ends in "at 120/300".
    Note("close " + bink->playback->name + " at " + std::to_string(bink->LastFrameNum) + "/" +
         std::to_string(bink->Frames));
    delete bink->playback;
    delete bink;
}

void BinkSetVolume(HBINK bink, DWORD track, LONG volume)
{
    if (bink && bink->playback->sound && static_cast<LONG>(track) == bink->playback->track)
        bink->playback->sound->SetVolume(volume);
}

LONG BinkDoFrame(HBINK bink)
{
    if (!bink)
        return 0;
    BinkPlayback& p = *bink->playback;
    // With no picture counted yet, Frames is left alone, so it never drops to 0 here.
    if (!p.DecodeTo(bink->FrameNum) && p.decoderFrame >= 1)
    {
        // The stream ends early (a cut file): its last whole frame becomes the last frame.
        bink->Frames = p.decoderFrame;
        bink->FrameNum = std::min(bink->FrameNum, bink->Frames);
    }
    bink->LastFrameNum = bink->FrameNum;
    if (p.sound)
        p.sound->Service();
    return 0;
}

LONG BinkCopyToBuffer(HBINK bink, void* destination, LONG pitch, DWORD height, DWORD x, DWORD y, DWORD flags)
{
    if (!bink || !destination || !bink->playback->havePicture || (flags & 0xF) != BINKSURFACE32A)
        return -1;
    const BinkPlayback& p = *bink->playback;
    // A negative pitch means that rows run upwards in memory; the limits use its size, while the
    // addresses below keep its sign.
    const std::uint64_t rowBytes = pitch < 0 ? std::uint64_t(-std::int64_t(pitch)) : std::uint64_t(pitch);
    // Also keeps the subtractions below from wrapping. With rows of 2560 bytes and x at 600, 640 -
    // 600 leaves 40 pixels to write.
    if (std::uint64_t(x) * 4 >= rowBytes || y >= height)
        return -1;
    // Only what fits the surface is written.
    const unsigned width = static_cast<unsigned>(std::min<std::uint64_t>(bink->Width, rowBytes / 4 - x));
    const unsigned rows = std::min<DWORD>(bink->Height, height - y);
    auto* out = static_cast<std::uint8_t*>(destination) + std::int64_t(y) * pitch + std::int64_t(x) * 4;
    BinkPlanes planes{p.y.data(), p.cb.data(), p.cr.data(), p.yPitch, p.chromaPitch};
    BinkConvertRows(planes, 0, width, rows, out, pitch);
    return 0;
}

void BinkNextFrame(HBINK bink)
{
    if (!bink)
        return;
    // Wraps from the last frame to the first, restarting schedule and sound together so that they
    // stay in step. Nothing is decoded until BinkDoFrame.
    if (bink->FrameNum >= bink->Frames)
    {
        bink->FrameNum = 1;
        bink->playback->Reschedule(1);
        if (bink->playback->sound)
            bink->playback->sound->Seek(0.0);
    }
    else
        ++bink->FrameNum;
}

LONG BinkWait(HBINK bink)
{
    if (!bink)
        return 0;
    BinkPlayback& p = *bink->playback;
    if (p.sound)
        p.sound->Service();
    if (p.paused)
        return 1;
    // Frames since the schedule began, or 0 if FrameNum lies before it. At 30 frames a second,
    // frame 16 of a schedule begun at frame 1 is 15 frames on, due after 500,000,000 ns.
    const std::uint64_t frames = bink->FrameNum > p.scheduleFrame ? bink->FrameNum - p.scheduleFrame : 0;
    // Nanoseconds from the schedule's start to the current frame, in 128-bit so that no rate overflows.
    const unsigned __int128 due =
        static_cast<unsigned __int128>(frames) * bink->FrameRateDiv * 1000000000u / bink->FrameRate;
    return p.RunningTime() - p.scheduleStart < static_cast<LONGLONG>(due) ? 1 : 0;
}

void BinkGoto(HBINK bink, DWORD frame, LONG flags)
{
    if (!bink)
        return;
    bink->FrameNum = std::clamp<DWORD>(frame, 1, bink->Frames);
    bink->playback->Reschedule(bink->FrameNum);
    // Frame 1 is at time 0, so at 30 frames a second frame 31 seeks the sound to 1.0 s.
    if (bink->playback->sound)
        bink->playback->sound->Seek(double(bink->FrameNum - 1) * bink->FrameRateDiv / bink->FrameRate);
    // Decodes at once, so a following BinkCopyToBuffer shows the new frame.
    BinkDoFrame(bink);
}

LONG BinkPause(HBINK bink, LONG pause)
{
    if (!bink)
        return 0;
    BinkPlayback& p = *bink->playback;
    const bool want = pause != 0;
    // A repeated call with the same state changes nothing; otherwise a second pause would move
    // pausedAt and lose time already waited.
    if (want != p.paused)
    {
        if (want)
            p.pausedAt = Now();
        else
            p.pausedTotal += Now() - p.pausedAt;
        p.paused = want;
        if (p.sound)
            p.sound->Pause(want);
    }
    return p.paused ? 1 : 0;
}

LONG PLAT_BinkPlayingTrack(HBINK bink)
{
    return bink ? bink->playback->track : -1;
}

LONG PLAT_BinkSoundVolume(HBINK bink)
{
    return bink && bink->playback->sound ? bink->playback->sound->BufferVolume() : 0;
}

IDirectSoundBuffer8* PLAT_BinkSoundBuffer(HBINK bink)
{
    return bink && bink->playback->sound ? bink->playback->sound->Buffer() : nullptr;
}

void PLAT_BinkJournal(bool on)
{
    Journal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    journal.on = on;
    // Cleared on switching off as well as on, so the lines must be fetched before the journal is
    // turned off.
    journal.lines.clear();
}

std::vector<std::string> PLAT_BinkJournalLines()
{
    Journal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return journal.lines;
}
