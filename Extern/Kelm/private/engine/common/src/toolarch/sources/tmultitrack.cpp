/*
 * Splits one interleaved byte stream into its tracks, each read by its own decoder, which is
 * recognised by the key registered for it. The input holds a 64-byte header, a preload block with
 * the start of every track, then equal-sized chunks that carry a piece of each track. The first
 * read by track 0 loads header and preload and builds a ring of chunk slots; after that a read
 * takes preload bytes first, then ring bytes, and fetches more chunks when the ring holds too few.
 * Since all tracks share the ring and the input, a slow track holds back the slots it has yet to
 * read, and a pending input read makes the other tracks wait.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/tmultitrack.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kHeaderBytes = 64;
constexpr std::uint32_t kVersion = 7;
// The largest chunk header: 8 track sizes.
constexpr std::uint32_t kLargestChunkHeader = 12 + 4 * SND_kMultiTrackMostTracks;
// Bounds on what a header may ask the reader to hold, so a damaged word cannot ask for gigabytes.
constexpr std::uint32_t kLargestChunk = 16u << 20;
constexpr std::uint32_t kLargestPreload = 64u << 20;
constexpr std::uint64_t kLargestRing = 256u << 20;

enum HeaderWordIndex : std::uint32_t
{
    kWordVersion = 0,
    kWordTracks = 2,
    kWordTotal = 3,
    kWordLastChunk = 4,
    kWordChunkHeader = 5,
    kWordChunkSize = 6,
    kWordBytesPerChunk = 7,
    kWordPreloadSize = 15,
};

std::uint32_t Le32(const std::uint8_t* bytes)
{
    // Little-endian: bytes 07 00 00 00 give 7. The top byte is cast before its shift because
    // shifting it as a signed int could overflow.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool IsReadError(int status)
{
    // Paused and ended count as errors here because the bytes a caller is waiting for will not
    // come with them.
    return status == SND_kReadError || status == SND_kReadPaused || status == SND_kReadEnded;
}
} // namespace

TMultiTrack::TMultiTrack(std::uint32_t tracks)
    : trackKeys(tracks, nullptr), slotOf(tracks, 0), trackEnded(tracks, 0), trackCount(tracks)
{
    format.tag = SND_kFormatEncoded;
}

int TMultiTrack::AddInput(SSource* in)
{
    return SND_AddSingleInput(this, input, in);
}

bool TMultiTrack::ReplaceInput(SSource* in, int id)
{
    return id == 0 && SND_ReplaceSingleInput(this, in, input);
}

bool TMultiTrack::RemoveInput(int id)
{
    return SND_RemoveSingleInput(this, input, id);
}

bool TMultiTrack::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == SND_kFormatEncoded;
}

std::int32_t TMultiTrack::GetPosByte()
{
    if (input && input->GetPosByte() == static_cast<std::int32_t>(SND_kPositionEnded))
    {
        return static_cast<std::int32_t>(SND_kPositionEnded);
    }
    return static_cast<std::int32_t>(track0Bytes);
}

bool TMultiTrack::SetTrackKey(SSource* key, std::uint32_t index)
{
    // A taken place is refused, not replaced: the old key must be removed first. The key has to be
    // the same pointer the decoder passes as caller to ReadBytes.
    if (!key || index >= trackCount || trackKeys[index])
    {
        return false;
    }
    trackKeys[index] = key;
    return true;
}

bool TMultiTrack::RemoveTrackKey(SSource* key)
{
    const auto found = std::find(trackKeys.begin(), trackKeys.end(), key);
    // Free places hold null, so a null key would be found among them; it is refused explicitly.
    if (!key || found == trackKeys.end())
    {
        return false;
    }
    *found = nullptr;
    return true;
}

// Starts over for another file: keys are dropped and must be registered again, and clearing
// initialised makes the next read by track 0 load a header and rebuild the ring.
bool TMultiTrack::SetTrackCount(std::uint32_t n)
{
    if (n < 2 || n > SND_kMultiTrackMostTracks)
    {
        return false;
    }
    trackCount = n;
    trackKeys.assign(n, nullptr);
    slotOf.assign(n, 0);
    trackEnded.assign(n, 0);
    initialised = headerRead = failed = waiting = inputEnded = nearEnd = false;
    track0Bytes = headerFill = preloadFill = readCarry = 0;
    waitingTrack = -1;
    preload.clear();
    return true;
}

std::uint32_t TMultiTrack::HeaderWord(std::uint32_t word) const
{
    // The per-track words run from 7 to 14 for the largest count of 8 tracks, and word 15, the
    // preload size, fills the last four of the 64 bytes.
    return Le32(header + 4 * word);
}

std::uint32_t TMultiTrack::SlotWord(std::uint32_t slot, std::uint32_t word) const
{
    // Word 0 of a chunk is its id and the words from 3 on are its track sizes, which is why the
    // chunk header takes 12 bytes plus 4 for each track.
    return Le32(ring.data() + std::size_t{slot} * HeaderWord(kWordChunkSize) + 4 * word);
}

bool TMultiTrack::HeaderValid() const
{
    const std::uint32_t chunkHeader = HeaderWord(kWordChunkHeader);
    const std::uint32_t chunkSize = HeaderWord(kWordChunkSize);
    const std::uint32_t preloadSize = HeaderWord(kWordPreloadSize);
    // The later arithmetic relies on these bounds. With 2 tracks the chunk header must be exactly
    // 20 bytes and the preload at least 8, so that its size table fits and the subtraction in
    // PreloadValid cannot wrap.
    if (HeaderWord(kWordVersion) != kVersion || HeaderWord(kWordTracks) != trackCount ||
        HeaderWord(kWordTotal) <= kHeaderBytes || HeaderWord(kWordLastChunk) == 0 ||
        chunkHeader != 12 + 4 * trackCount || chunkSize < chunkHeader || chunkSize > kLargestChunk ||
        preloadSize < 4 * trackCount || preloadSize > kLargestPreload)
    {
        return false;
    }
    // Each of the file's own tracks divides the chunk arithmetic; words past them are unused.
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        if (HeaderWord(kWordBytesPerChunk + t) == 0)
        {
            return false;
        }
    }
    return true;
}

bool TMultiTrack::PreloadValid() const
{
    // Summed in 64 bits so that large track sizes cannot wrap round to a small total and pass the
    // check.
    std::uint64_t sum = 0;
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        sum += Le32(preloadBlock.data() + 4 * t);
    }
    return sum <= preloadBlock.size() - 4 * std::size_t{trackCount};
}

int TMultiTrack::Fail(const char* text)
{
    SND_fn_vDisplayError(8, text);
    failed = true;
    // Ending the node makes later reads stop at the state check in ReadBytes, so the problem is
    // reported once.
    state = SND_kNodeEnded;
    return SND_kReadError;
}

int TMultiTrack::UnknownReader()
{
    SND_fn_vDisplayError(8, "Problem associating tracks!");
    return SND_kReadError;
}

// Fills a block over as many calls as the input needs: filled belongs to the caller and keeps the
// progress when the data is not ready. An end of input is accepted only if it arrives with the
// last byte needed.
int TMultiTrack::Gather(std::uint8_t* into, std::uint32_t need, std::uint32_t& filled)
{
    while (filled < need)
    {
        request = {need - filled, into + filled};
        std::uint32_t got = 0;
        const int status = input->ReadBytes(request, got, this);
        filled += std::min(got, need - filled);
        if (IsReadError(status))
        {
            return SND_kReadError;
        }
        // An empty read without an end is treated as not ready; looping on it could spin here
        // forever.
        if (status == SND_kReadNotReady || (got == 0 && status != SND_kReadEndNow))
        {
            return SND_kReadNotReady;
        }
        if (status == SND_kReadNearEnd)
        {
            nearEnd = true;
        }
        if (status == SND_kReadEndNow)
        {
            inputEnded = true;
            if (filled < need)
            {
                return SND_kReadError;
            }
        }
    }
    // The near-end flag is kept in the node, so a notice that came with the header is still
    // reported after the preload.
    return nearEnd ? SND_kReadNearEnd : SND_kReadMore;
}

int TMultiTrack::Initialize()
{
    static const char* const kSourceProblem = "Initialize : Problem getting data from source!";
    if (failed)
    {
        return SND_kReadError;
    }
    if (!input)
    {
        return Fail(kSourceProblem);
    }
    // This function is called again after each not-ready answer. headerRead and the two fill
    // counts let it go on where it stopped instead of reading the header twice.
    if (!headerRead)
    {
        const int status = Gather(header, kHeaderBytes, headerFill);
        if (status == SND_kReadNotReady)
        {
            waiting = true;
            return status;
        }
        if (status == SND_kReadError)
        {
            return Fail(kSourceProblem);
        }
        if (!HeaderValid())
        {
            // Only a wrong version gets a message; any other bad header ends the node silently.
            if (HeaderWord(kWordVersion) != kVersion)
            {
                SND_fn_vDisplayError(13, "You have an old MultiTrack version. Rebuild your MultiTrack files!");
            }
            failed = true;
            state = SND_kNodeEnded;
            return SND_kReadError;
        }
        headerRead = true;
        preloadBlock.assign(HeaderWord(kWordPreloadSize), 0);
        preloadFill = 0;
    }
    const int status =
        Gather(preloadBlock.data(), static_cast<std::uint32_t>(preloadBlock.size()), preloadFill);
    if (status == SND_kReadNotReady)
    {
        waiting = true;
        return status;
    }
    waiting = false;
    if (status == SND_kReadError || !PreloadValid())
    {
        return Fail(kSourceProblem);
    }
    return status;
}

bool TMultiTrack::BuildRing()
{
    std::uint32_t smallest = HeaderWord(kWordBytesPerChunk);
    for (std::uint32_t t = 1; t < trackCount; ++t)
    {
        smallest = std::min(smallest, HeaderWord(kWordBytesPerChunk + t));
    }
    // Twice the chunks that the largest request needs of the track with the smallest share,
    // rounded up. A request of 10000 with 4096 bytes per chunk gives 2 * 2 + 2 = 6 slots, and 8192
    // gives 4. HeaderValid has refused a zero share, so the division is defined.
    std::uint64_t slots = 2 * std::uint64_t{largestTrackRequest / smallest} + (largestTrackRequest % smallest ? 2 : 0);
    slots = std::max<std::uint64_t>(slots, 2);
    const std::uint64_t bytes = slots * HeaderWord(kWordChunkSize);
    // Checked in 64 bits before the allocation and before the slot count is narrowed.
    if (bytes > kLargestRing)
    {
        return false;
    }
    slotCount = static_cast<std::uint32_t>(slots);
    ringSize = bytes;
    ring.assign(bytes, 0);
    slotSequence.assign(slotCount, 0);
    trackPos.assign(std::size_t{slotCount} * trackCount, {0, 0});
    slotOf.assign(trackCount, 0);
    trackEnded.assign(trackCount, 0);
    preload.assign(trackCount, {});
    // Track data follows the size table without gaps: for two tracks of 100 and 50 bytes it begins
    // at offsets 8 and 108.
    std::uint32_t data = 4 * trackCount;
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        const std::uint32_t size = Le32(preloadBlock.data() + 4 * t);
        preload[t] = {size, data, 0, false};
        data += size;
    }
    return true;
}

// Empties the ring without freeing it. Sequence 0 marks a slot that has not been filled, and
// newestSlot -1 means no chunk has come yet. The slots must have been sized by BuildRing first.
void TMultiTrack::ResetRing()
{
    std::fill(slotOf.begin(), slotOf.end(), 0);
    std::fill(trackEnded.begin(), trackEnded.end(), 0);
    std::fill(trackPos.begin(), trackPos.end(), TrackPos{0, 0});
    std::fill(slotSequence.begin(), slotSequence.end(), 0);
    const std::uint32_t chunkSize = HeaderWord(kWordChunkSize);
    for (std::uint32_t s = 0; s < slotCount; ++s)
    {
        std::memset(ring.data() + std::size_t{s} * chunkSize, 0, std::min(chunkSize, kLargestChunkHeader));
    }
    newestSlot = -1;
    newestSequence = 0;
    newestChunkId = 0;
    readCarry = 0;
}

// Sets every track's cursor to the start of its piece. With a 20-byte header and sizes 100 and 60,
// the pieces start at 20 and 120 and end at 180. Sizes that add up past the chunk are refused, as
// CopyFromRing would otherwise read beyond the slot.
bool TMultiTrack::PrepareSlot(std::uint32_t slot)
{
    std::uint64_t start = HeaderWord(kWordChunkHeader);
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        Pos(slot, t) = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start)};
        start += SlotWord(slot, 3 + t);
        if (start > HeaderWord(kWordChunkSize))
        {
            return false;
        }
    }
    return true;
}

bool TMultiTrack::IsLastChunk(std::uint32_t slot) const
{
    // The sequence test comes first because a cleared slot has id 0, which says nothing about a
    // real chunk.
    return slotSequence[slot] != 0 && SlotWord(slot, 0) == HeaderWord(kWordLastChunk);
}

// Takes what the track has left in the preload, up to count. finishedNow tells ReadBytes that this
// very call completed the track's preload, which it needs to know if the bytes must be given back.
std::uint32_t TMultiTrack::CopyFromPreload(std::uint32_t track, std::uint8_t* out, std::uint32_t count,
                                           bool& finishedNow)
{
    finishedNow = false;
    if (preload.empty() || preload[track].done)
    {
        return 0;
    }
    Preload& p = preload[track];
    // A track may have an empty preload; it has to be marked done here or the preload block would
    // not be freed.
    if (p.consumed == p.size)
    {
        p.done = true;
        return 0;
    }
    const std::uint32_t left = p.size - p.consumed;
    const std::uint32_t n = std::min(count, left);
    std::memcpy(out, preloadBlock.data() + p.data + p.consumed, n);
    p.consumed += n;
    if (n == left)
    {
        p.done = finishedNow = true;
    }
    return n;
}

// Counts the track's unread bytes from its cursor through the newest slot and rounds the shortfall
// up to whole chunks. For 10000 bytes wanted, 1500 available and 4096 per chunk, (8500 + 4095) /
// 4096 gives 3.
std::uint64_t TMultiTrack::ChunksNeeded(std::uint32_t track, std::uint32_t bytes)
{
    std::uint64_t available = 0;
    if (newestSlot >= 0)
    {
        std::uint32_t s = slotOf[track];
        const TrackPos& pos = Pos(s, track);
        available = pos.start + std::uint64_t{SlotWord(s, 3 + track)} - pos.cursor;
        while (s != static_cast<std::uint32_t>(newestSlot))
        {
            s = (s + 1) % slotCount;
            available += SlotWord(s, 3 + track);
        }
    }
    if (bytes <= available)
    {
        return 0;
    }
    const std::uint32_t perChunk = HeaderWord(kWordBytesPerChunk + track);
    return (bytes - available + perChunk - 1) / perChunk;
}

int TMultiTrack::ReadChunks(std::uint64_t chunks)
{
    // Slots still read by a track that has not ended are never written over: a need beyond the free
    // slots is met over several reads.
    std::uint64_t inUse = 0;
    if (newestSlot >= 0)
    {
        std::uint64_t oldest = newestSequence + 1;
        for (std::uint32_t t = 0; t < trackCount; ++t)
        {
            if (!trackEnded[t])
            {
                oldest = std::min(oldest, slotSequence[slotOf[t]]);
            }
        }
        // Sequence numbers grow by one per chunk, so the distance counts the slots held. If the
        // newest is 9 and the slowest running track is at 6, four are in use, and a ring of 6 has
        // 2 free. When all tracks have ended, none is.
        inUse = newestSequence + 1 - oldest;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunks, slotCount - inUse));
    if (n == 0)
    {
        // No slot is free until a slower track moves on. This track then gets the bytes already in
        // the ring, possibly fewer than it asked for.
        return SND_kReadMore;
    }
    const std::uint32_t chunkSize = HeaderWord(kWordChunkSize);
    const std::size_t wanted = std::size_t{n} * chunkSize;
    if (readBuffer.size() < wanted)
    {
        readBuffer.resize(wanted);
    }
    // New bytes go behind the carried start of a chunk, which the resize above preserves.
    request = {static_cast<std::uint32_t>(wanted - readCarry), readBuffer.data() + readCarry};
    waiting = false;
    waitingTrack = -1;
    std::uint32_t got = 0;
    int status = input->ReadBytes(request, got, this);
    got = std::min(got, request.count);
    switch (status)
    {
    case SND_kReadError:
        return Fail("GetDataByte : Problem getting data from source!");
    case SND_kReadPaused:
        return status;
    case SND_kReadEnded:
        state = SND_kNodeEnded;
        return status;
    case SND_kReadNotReady:
        // Bytes that came with a not-ready answer are kept as carry, and the track is noted
        // because only its retry may continue this read.
        readCarry += got;
        waitingTrack = currentTrack;
        waiting = true;
        return status;
    case SND_kReadEndNow:
        inputEnded = true;
        break;
    default:
        break;
    }
    // Only whole chunks go into the ring; the start of the next one waits in the read buffer.
    const std::size_t total = std::size_t{readCarry} + got;
    const std::uint32_t whole = static_cast<std::uint32_t>(total / chunkSize);
    for (std::uint32_t i = 0; i < whole; ++i)
    {
        // Adding one before the cast turns the initial -1 into slot 0, where all tracks start
        // reading.
        const std::uint32_t slot = (static_cast<std::uint32_t>(newestSlot + 1) + i) % slotCount;
        std::memcpy(ring.data() + std::size_t{slot} * chunkSize, readBuffer.data() + std::size_t{i} * chunkSize,
                    chunkSize);
        slotSequence[slot] = ++newestSequence;
        if (!PrepareSlot(slot))
        {
            return Fail("GetDataByte : Problem getting data from source!");
        }
    }
    readCarry = static_cast<std::uint32_t>(total - std::size_t{whole} * chunkSize);
    // The ranges can overlap, hence memmove and not memcpy.
    std::memmove(readBuffer.data(), readBuffer.data() + std::size_t{whole} * chunkSize, readCarry);
    if (whole > 0)
    {
        newestSlot = static_cast<std::int32_t>((static_cast<std::uint32_t>(newestSlot + 1) + whole - 1) % slotCount);
        newestChunkId = SlotWord(static_cast<std::uint32_t>(newestSlot), 0);
    }
    if (status == SND_kReadEndNow)
    {
        // No read follows the end of input, so the buffer can go; an incomplete chunk at the tail
        // is dropped with it.
        readBuffer = {};
        readCarry = 0;
    }
    else if (whole > 0 && IsLastChunk(static_cast<std::uint32_t>(newestSlot)))
    {
        SND_fn_vDisplayError(8, "Problem found with stream source, C_END_OF_STREAM never returned!!");
    }
    return status;
}

// Copies from the track's current slot and steps on as slots run out. The step is also made when a
// piece ends exactly at the requested count, so the track is marked ended in the same read that
// gives its last byte.
std::uint32_t TMultiTrack::CopyFromRing(std::uint32_t track, std::uint8_t* out, std::uint32_t bytes)
{
    std::uint32_t copied = 0;
    if (newestSlot < 0)
    {
        // No chunk has come at all: the track is over if the input has ended, and otherwise just
        // has nothing yet.
        trackEnded[track] = inputEnded ? 1 : 0;
        return 0;
    }
    const std::uint32_t chunkSize = HeaderWord(kWordChunkSize);
    while (copied < bytes && !trackEnded[track])
    {
        const std::uint32_t s = slotOf[track];
        TrackPos& pos = Pos(s, track);
        const std::uint32_t end = pos.start + SlotWord(s, 3 + track);
        const std::uint32_t n = std::min(end - pos.cursor, bytes - copied);
        std::memcpy(out + copied, ring.data() + std::size_t{s} * chunkSize + pos.cursor, n);
        pos.cursor += n;
        copied += n;
        if (track == 0)
        {
            track0Bytes += n;
        }
        if (pos.cursor < end)
        {
            continue;
        }
        const bool newest = s == static_cast<std::uint32_t>(newestSlot);
        // A cut file ends its tracks with the last whole chunk that came.
        if (IsLastChunk(s) || (newest && inputEnded))
        {
            trackEnded[track] = 1;
        }
        else if (!newest)
        {
            slotOf[track] = (s + 1) % slotCount;
        }
        else
        {
            // The track has emptied the newest slot but stays on it. Once another chunk arrives,
            // the next call finds no bytes left here and moves on.
            break;
        }
    }
    return copied;
}

// The block is shared, so it is freed when the last track is done with it. An empty preload list
// then tells CopyFromPreload that nothing is left.
void TMultiTrack::FreePreloadIfDone()
{
    if (!preload.empty() &&
        std::all_of(preload.begin(), preload.end(), [](const Preload& p) { return p.done; }))
    {
        preload.clear();
        preloadBlock = {};
    }
}

int TMultiTrack::ReadBytes(SndReadRequest& readRequest, std::uint32_t& produced, SSource* caller)
{
    produced = 0;
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        return state;
    }
    const auto key = std::find(trackKeys.begin(), trackKeys.end(), caller);
    // The test of caller matters because unregistered places hold null, and a null caller would
    // match one of them.
    currentTrack = caller && key != trackKeys.end() ? static_cast<std::int32_t>(key - trackKeys.begin()) : -1;
    bool notice = false;
    if (!initialised)
    {
        // Only track 0 may drive the loading of header and preload; the other tracks are told to
        // come back later.
        if (currentTrack != 0)
        {
            return currentTrack < 0 ? UnknownReader() : SND_kReadNotReady;
        }
        const int status = Initialize();
        if (status == SND_kReadError || status == SND_kReadNotReady)
        {
            return status;
        }
        notice = status == SND_kReadNearEnd;
        if (!BuildRing())
        {
            return Fail("Initialize : Problem getting data from source!");
        }
        ResetRing();
        initialised = true;
    }
    if (currentTrack < 0)
    {
        return UnknownReader();
    }
    // The partly filled read buffer belongs to the waiting track's request. Another track reading
    // now would ask for a different amount in the middle of it.
    if (waiting && currentTrack != waitingTrack)
    {
        return SND_kReadNotReady;
    }
    const auto t = static_cast<std::uint32_t>(currentTrack);
    auto* out = static_cast<std::uint8_t*>(readRequest.buffer);
    bool preloadFinishedNow = false;
    const std::uint32_t fromPreload = CopyFromPreload(t, out, readRequest.count, preloadFinishedNow);
    if (fromPreload == readRequest.count)
    {
        FreePreloadIfDone();
        produced = fromPreload;
        return notice ? SND_kReadNearEnd : SND_kReadMore;
    }
    if (trackEnded[t])
    {
        produced = fromPreload;
        FreePreloadIfDone();
        return SND_kReadEndNow;
    }
    int result = SND_kReadMore;
    if (!inputEnded)
    {
        const std::uint64_t need = ChunksNeeded(t, readRequest.count - fromPreload);
        if (need > 0)
        {
            const int status = ReadChunks(need);
            if (status == SND_kReadNotReady)
            {
                if (fromPreload > 0)
                {
                    // Gives the preload bytes back, since produced stays 0 and the caller will ask
                    // again. With 1000 preload bytes copied for a request of 4096, consumed drops
                    // by 1000 and the retry copies them anew. The preload must therefore not be
                    // freed before this return.
                    preload[t].consumed -= fromPreload;
                    preload[t].done = preload[t].done && !preloadFinishedNow;
                }
                return status;
            }
            if (IsReadError(status))
            {
                return status;
            }
            // The end of the input is not the end of this track, which may still have bytes in the
            // ring; CopyFromRing decides that below.
            result = status == SND_kReadEndNow ? SND_kReadMore : status;
        }
    }
    produced = fromPreload + CopyFromRing(t, out + fromPreload, readRequest.count - fromPreload);
    if (trackEnded[t])
    {
        // One ended track only ends its own reader. The node itself ends with the last track, so
        // the others can still empty the ring.
        if (std::all_of(trackEnded.begin(), trackEnded.end(), [](std::uint8_t ended) { return ended != 0; }))
        {
            state = SND_kNodeEnded;
        }
        FreePreloadIfDone();
        return SND_kReadEndNow;
    }
    FreePreloadIfDone();
    return notice ? SND_kReadNearEnd : result;
}

int SND_CreateMultiTrack(TMultiTrack** out, std::uint32_t trackCount)
{
    *out = nullptr;
    // The upper limit matches the file header, which has room for 8 per-track words.
    if (trackCount == 0 || trackCount > SND_kMultiTrackMostTracks)
    {
        return -1;
    }
    *out = new TMultiTrack(trackCount);
    return 0;
}
