/*
 * Checks the reader that splits one interleaved MultiTrack byte stream into two to eight tracks. A
 * Rig puts an encoded file into a feed, connects the feed to a reader and asks for bytes with one
 * key per track. The reader takes the header, then the preload block, then chunks into a ring of
 * slots that the tracks share, and track 0 has to make the first read. The tests follow that path
 * through uneven speeds, stalls, normal ends and damaged files.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/tmultitrack.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/toolarch/decoders/byte_feed.h"
#include "tools/sound/soundmultitrack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>

namespace tmultitrack_test
{
using tvm_tools::EncodeSoundMultiTrack;
using tvm_tools::SoundMultiTrackSettings;

// A byte feed whose reads answer "not ready" while its gate is closed.
class GatedFeed : public ByteFeed
{
public:
    using ByteFeed::ByteFeed;
    int ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override
    {
        // The count is cleared before the gate is checked, so a refused read cannot leave an old
        // count with the caller.
        produced = 0;
        if (closed)
        {
            return SND_kReadNotReady;
        }
        return ByteFeed::ReadBytes(request, produced, caller);
    }
    bool closed = false;
};

std::vector<std::uint8_t> Counting(std::size_t size, std::uint8_t first)
{
    std::vector<std::uint8_t> bytes(size);
    // The values wrap at 256: a first value of 250 gives 250 to 255 and then 0.
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

std::vector<std::vector<std::uint8_t>> Tracks(std::size_t count, std::size_t size)
{
    std::vector<std::vector<std::uint8_t>> tracks;
    for (std::size_t t = 0; t < count; ++t)
    {
        // Tracks differ in length and first value, so bytes handed to the wrong track show up.
        // With size 500, track 2 has 574 bytes and starts at 34.
        tracks.push_back(Counting(size + 37 * t, static_cast<std::uint8_t>(17 * t)));
    }
    return tracks;
}

// A reader over a feed of the bytes, with one key per track (the keys are only compared).
struct Rig
{
    Rig(std::vector<std::uint8_t> bytes, std::uint32_t tracks, std::uint32_t largest, std::uint32_t most = UINT32_MAX,
        bool stalls = false)
        : feed(std::move(bytes), most, stalls)
    {
        TMultiTrack* made = nullptr;
        EXPECT_EQ(SND_CreateMultiTrack(&made, tracks), 0);
        reader.reset(made);
        // This must be set before the first read, because the ring is sized from it: 128 bytes at
        // 64 per chunk give 2 x 2 = 4 slots.
        reader->largestTrackRequest = largest;
        EXPECT_EQ(reader->AddInput(&feed), 0);
        for (std::uint32_t t = 0; t < tracks; ++t)
        {
            keys.push_back(std::make_unique<ByteFeed>(std::vector<std::uint8_t>{}));
            EXPECT_TRUE(reader->SetTrackKey(keys[t].get(), t));
        }
    }
    int Read(std::uint32_t track, std::uint32_t bytes, std::vector<std::uint8_t>& out)
    {
        // The buffer is one byte longer than the request, and that last byte is a guard. For a
        // request of 100, out[100] must still be 0xEE after the read.
        out.assign(bytes + 1, 0xEE);
        SndReadRequest request{bytes, out.data()};
        std::uint32_t produced = 0;
        const int status = reader->ReadBytes(request, produced, keys[track].get());
        EXPECT_LE(produced, bytes);
        EXPECT_EQ(out[bytes], 0xEE) << "wrote past the request";
        // The smaller of the two counts is kept, so a wrong count from the reader cannot lengthen
        // the result with bytes it did not write.
        out.resize(std::min(produced, bytes));
        return status;
    }

    // The order of these members matters: they are destroyed from last to first, so the reader
    // goes while the feed and the keys it was given still exist.
    GatedFeed feed;
    std::vector<std::unique_ptr<ByteFeed>> keys;
    std::unique_ptr<TMultiTrack> reader;
};

// Reads every track round robin, in random request sizes, until each has answered 4; what each got.
std::vector<std::vector<std::uint8_t>> ReadAll(Rig& rig, std::uint32_t largest, std::uint32_t seed,
                                               std::vector<int>* endings = nullptr)
{
    const std::uint32_t tracks = rig.reader->trackCount;
    std::vector<std::vector<std::uint8_t>> got(tracks);
    // Holds each track's final status; 0 means the track is still being read, and a caller that
    // finds 0 knows the rounds ran out.
    std::vector<int> ended(tracks, 0);
    // A fixed seed repeats the same request sizes on each run, so a failure can be reproduced.
    std::mt19937 random(seed);
    for (int guard = 0; guard < 200000; ++guard)
    {
        // Stays true only in a round where no track was left to read, which ends the loop.
        bool all = true;
        for (std::uint32_t t = 0; t < tracks; ++t)
        {
            if (ended[t])
            {
                continue;
            }
            all = false;
            std::vector<std::uint8_t> out;
            const int status = rig.Read(t, 1 + random() % largest, out);
            got[t].insert(got[t].end(), out.begin(), out.end());
            if (status == SND_kReadEndNow || status == SND_kReadError || status == SND_kReadEnded)
            {
                ended[t] = status;
            }
        }
        if (all)
        {
            break;
        }
    }
    if (endings)
    {
        *endings = ended;
    }
    return got;
}

TEST(TMultiTrack, CreationKeysAndTrackCounts)
{
    TMultiTrack* made = nullptr;
    EXPECT_EQ(SND_CreateMultiTrack(&made, 0), -1);
    EXPECT_EQ(SND_CreateMultiTrack(&made, 9), -1);
    ASSERT_EQ(SND_CreateMultiTrack(&made, 2), 0);
    std::unique_ptr<TMultiTrack> reader(made);
    SndFormat format;
    reader->GetFormat(format);
    EXPECT_EQ(format.tag, SND_kFormatEncoded);
    ByteFeed a({}), b({});
    // A key is refused when it is null, when its index is not below the track count of 2, or when
    // the track already has one. Removing a key frees its track for another.
    EXPECT_FALSE(reader->SetTrackKey(nullptr, 0));
    EXPECT_FALSE(reader->SetTrackKey(&a, 2));
    EXPECT_TRUE(reader->SetTrackKey(&a, 0));
    EXPECT_FALSE(reader->SetTrackKey(&b, 0));
    EXPECT_TRUE(reader->RemoveTrackKey(&a));
    EXPECT_FALSE(reader->RemoveTrackKey(&a));
    EXPECT_FALSE(reader->SetTrackCount(1));
    EXPECT_FALSE(reader->SetTrackCount(9));
    // Key a sits on track 1 when the count changes, yet afterwards all eight entries are null.
    // Keys therefore have to be set after the final track count.
    EXPECT_TRUE(reader->SetTrackKey(&a, 1));
    EXPECT_TRUE(reader->SetTrackCount(8));
    EXPECT_EQ(reader->trackKeys, std::vector<SSource*>(8, nullptr));
}

// For 2, 3 and 8 tracks with uneven bytes per chunk and preloads, each track gets its own bytes whatever
// the request sizes, also from a source that hands out 7 bytes at a time and stalls every other read.
TEST(TMultiTrack, EveryTrackGetsItsOwnBytes)
{
    for (std::uint32_t count : {2u, 3u, 8u})
    {
        for (bool slow : {false, true})
        {
            SCOPED_TRACE(std::to_string(count) + (slow ? " slow" : ""));
            const auto tracks = Tracks(count, 5000);
            SoundMultiTrackSettings settings;
            for (std::uint32_t t = 0; t < count; ++t)
            {
                // Track 0 gets 100 bytes per chunk, track 1 gets 161 and track 2 gets 222, so the
                // tracks cross chunk borders at different times.
                settings.bytesPerChunk.push_back(100 + 61 * t);
                // Even tracks have a preload (300 bytes for track 0, 302 for track 2) and odd ones
                // have none, so both ways of starting are covered in one file.
                settings.preloadBytes.push_back(t % 2 ? 0 : 300 + t);
            }
            Rig rig(EncodeSoundMultiTrack(tracks, settings).bytes, count, 700, slow ? 7 : UINT32_MAX, slow);
            std::vector<int> endings;
            EXPECT_EQ(ReadAll(rig, 700, count, &endings), tracks);
            EXPECT_EQ(endings, std::vector<int>(count, SND_kReadEndNow));
            EXPECT_TRUE(rig.reader->IsFinished());
        }
    }
}

TEST(TMultiTrack, VersionSixIsRefusedAndTheReaderEnds)
{
    SoundMultiTrackSettings settings;
    settings.bytesPerChunk = {64, 64};
    settings.version = 6;
    Rig rig(EncodeSoundMultiTrack(Tracks(2, 500), settings).bytes, 2, 256);
    // Cleared after the Rig is built, so the single report counted below comes from the read.
    SND_ClearErrorReports();
    std::vector<std::uint8_t> out;
    EXPECT_EQ(rig.Read(0, 100, out), SND_kReadError);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 13);
    EXPECT_EQ(SND_ErrorReport(0).text, "You have an old MultiTrack version. Rebuild your MultiTrack files!");
    EXPECT_TRUE(rig.reader->IsFinished());
    // The error is answered once, to the track that met it; after that the finished reader tells
    // the other track that it has ended.
    EXPECT_EQ(rig.Read(1, 100, out), SND_kReadEnded);
}

TEST(TMultiTrack, OnlyTrackZeroStartsAndStrangersAreRefused)
{
    SoundMultiTrackSettings settings;
    settings.bytesPerChunk = {64, 64};
    Rig rig(EncodeSoundMultiTrack(Tracks(2, 500), settings).bytes, 2, 256);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(rig.Read(1, 100, out), SND_kReadNotReady);
    // Track 1 was turned away before the reader touched its source, so the feed has seen no read
    // yet.
    EXPECT_EQ(rig.feed.reads, 0);
    SND_ClearErrorReports();
    ByteFeed stranger({});
    SndReadRequest request{10, out.data()};
    std::uint32_t produced = 0;
    // The pointer already stored in the request still holds, because the Read above left room for
    // at least 101 bytes and this resize does not move them.
    out.resize(10);
    EXPECT_EQ(rig.reader->ReadBytes(request, produced, &stranger), SND_kReadError);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, "Problem associating tracks!");
    EXPECT_EQ(SND_ErrorReport(0).code, 8);
    // The refused key did not finish the reader: track 0 can still start it.
    EXPECT_EQ(rig.Read(0, 100, out), SND_kReadMore);
}

TEST(TMultiTrack, ARequestMetByThePreloadReadsNoChunk)
{
    SoundMultiTrackSettings settings;
    settings.bytesPerChunk = {64, 64};
    settings.preloadBytes = {200, 200};
    const auto tracks = Tracks(2, 1000);
    Rig rig(EncodeSoundMultiTrack(tracks, settings).bytes, 2, 128);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(rig.Read(0, 150, out), SND_kReadMore);
    EXPECT_EQ(out, std::vector<std::uint8_t>(tracks[0].begin(), tracks[0].begin() + 150));
    EXPECT_EQ(rig.feed.reads, 2); // header, preload block
    // This takes track 1's whole preload of 200 bytes, and even then no chunk is fetched. A
    // newestSlot of -1 means that the ring is still empty.
    EXPECT_EQ(rig.Read(1, 200, out), SND_kReadMore);
    EXPECT_EQ(rig.feed.reads, 2);
    EXPECT_EQ(rig.reader->newestSlot, -1);
    // The ring: 2 x ceil(128 / 64) slots.
    EXPECT_EQ(rig.reader->slotCount, 4u);
}

// A fast track moves on through the ring while a slow one keeps its slot, and no slot it still reads is
// written over.
TEST(TMultiTrack, TracksReadAtDifferentSpeeds)
{
    SoundMultiTrackSettings settings;
    settings.bytesPerChunk = {50, 80};
    const auto tracks = Tracks(2, 3000);
    Rig rig(EncodeSoundMultiTrack(tracks, settings).bytes, 2, 120);
    EXPECT_TRUE(true);
    std::vector<std::vector<std::uint8_t>> got(2);
    std::vector<std::uint8_t> out;
    int status = 0;
    // In four rounds track 0 asks for 480 bytes and track 1 for 30. The limit of 2000 rounds
    // leaves room for the rounds in which the fast track has to wait for the slow one.
    for (int i = 0; i < 2000 && status != SND_kReadEndNow; ++i)
    {
        status = rig.Read(0, 120, out);
        got[0].insert(got[0].end(), out.begin(), out.end());
        if (i % 4 == 0)
        {
            rig.Read(1, 30, out);
            got[1].insert(got[1].end(), out.begin(), out.end());
        }
    }
    // The track with the smallest share per chunk decides the size: 120 bytes span 3 chunks of 50
    // but only 2 chunks of 80.
    EXPECT_EQ(rig.reader->slotCount, 6u); // 2 x ceil(120 / 50)
    EXPECT_NE(rig.reader->slotOf[0], rig.reader->slotOf[1]);
    for (int status1 = 0; status1 != SND_kReadEndNow;)
    {
        status1 = rig.Read(1, 30, out);
        got[1].insert(got[1].end(), out.begin(), out.end());
        // An error has to stop the test here, since the loop itself ends on no other status than
        // the end.
        ASSERT_NE(status1, SND_kReadError);
    }
    // Takes what track 0 still has if the first loop stopped at its round limit. Track 1 has been
    // emptied by now and no longer holds a slot back.
    for (int i = 0; i < 100 && !rig.reader->trackEnded[0]; ++i)
    {
        rig.Read(0, 120, out);
        got[0].insert(got[0].end(), out.begin(), out.end());
    }
    EXPECT_EQ(got, tracks);
}

TEST(TMultiTrack, NotReadyDuringAChunkReadGivesThePreloadBack)
{
    SoundMultiTrackSettings settings;
    settings.bytesPerChunk = {64, 64};
    settings.preloadBytes = {40, 40};
    const auto tracks = Tracks(2, 1000);
    Rig rig(EncodeSoundMultiTrack(tracks, settings).bytes, 2, 128);
    std::vector<std::uint8_t> out;
    // Takes 10 of the 40 preload bytes, which leaves 30 for the next request.
    ASSERT_EQ(rig.Read(0, 10, out), SND_kReadMore);
    rig.feed.closed = true;
    // The request needs the 30 preload bytes left and 70 more from chunks. As the chunk read
    // fails, none of it is delivered and the preload goes back to 10 consumed, so the same request
    // can be made again without losing bytes.
    EXPECT_EQ(rig.Read(0, 100, out), SND_kReadNotReady);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(rig.reader->preload[0].consumed, 10u);
    EXPECT_FALSE(rig.reader->preload[0].done);
    // Another track waits until the track that met the shortage has read again.
    EXPECT_EQ(rig.Read(1, 10, out), SND_kReadNotReady);
    rig.feed.closed = false;
    // Track 1 could be served from its own 40 preload bytes, and the feed is open again, but it
    // still has to wait for track 0's repeated read.
    EXPECT_EQ(rig.Read(1, 10, out), SND_kReadNotReady);
    EXPECT_EQ(rig.Read(0, 100, out), SND_kReadMore);
    // The repeated read carries on at byte 10, just where the undone one began.
    EXPECT_EQ(out, std::vector<std::uint8_t>(tracks[0].begin() + 10, tracks[0].begin() + 110));
    EXPECT_EQ(rig.Read(1, 10, out), SND_kReadMore);
    EXPECT_EQ(out, std::vector<std::uint8_t>(tracks[1].begin(), tracks[1].begin() + 10));
}

TEST(TMultiTrack, EachTrackEndsOnceThenTheReaderIsFinished)
{
    SoundMultiTrackSettings settings;
    settings.bytesPerChunk = {64, 64};
    const auto tracks = Tracks(2, 300);
    Rig rig(EncodeSoundMultiTrack(tracks, settings).bytes, 2, 1000);
    std::vector<std::uint8_t> out;
    // The request is larger than the track's 300 bytes, so one read empties it and answers the end
    // together with the data.
    EXPECT_EQ(rig.Read(0, 1000, out), SND_kReadEndNow);
    EXPECT_EQ(out, tracks[0]);
    EXPECT_FALSE(rig.reader->IsFinished());
    // While track 1 still has data, an ended track goes on answering the end status with no bytes.
    // Once both have ended, the answer changes to SND_kReadEnded.
    EXPECT_EQ(rig.Read(0, 1000, out), SND_kReadEndNow);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(rig.Read(1, 1000, out), SND_kReadEndNow);
    EXPECT_EQ(out, tracks[1]);
    EXPECT_TRUE(rig.reader->IsFinished());
    EXPECT_EQ(rig.Read(1, 1000, out), SND_kReadEnded);
    // The position is 300, which is track 0's length, and not track 1's 337 or the sum of both.
    EXPECT_EQ(rig.reader->GetPosByte(), 300);
}

TEST(TMultiTrack, TheLastChunkWithoutTheSourcesEndIsReported)
{
    SoundMultiTrackSettings settings;
    settings.bytesPerChunk = {64, 64};
    auto bytes = EncodeSoundMultiTrack(Tracks(2, 300), settings).bytes;
    // The zeros keep the feed from being at its end when the last chunk has been read, which is
    // the case the reader has to report.
    bytes.resize(bytes.size() + 100000, 0);
    Rig rig(bytes, 2, 64);
    SND_ClearErrorReports();
    std::vector<std::uint8_t> out;
    std::size_t total = 0;
    int status = SND_kReadMore;
    for (int i = 0; i < 20 && status == SND_kReadMore; ++i)
    {
        status = rig.Read(0, 64, out);
        total += out.size();
        // Track 1 is read in step, so that its slot does not hold up track 0.
        rig.Read(1, 64, out);
    }
    EXPECT_EQ(status, SND_kReadEndNow);
    // The count stops at the track's own length, so none of the added zeros are handed out as
    // sound.
    EXPECT_EQ(total, 300u);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, "Problem found with stream source, C_END_OF_STREAM never returned!!");
}

// Damaged files: each is refused or ends its tracks, never reads or writes out of bounds.
TEST(TMultiTrack, DamagedFiles)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> words; // header words replaced
        std::function<void(std::vector<std::uint8_t>&)> damage;     // then the bytes damaged
        int firstStatus;                                            // of track 0's first read
        const char* report;
    };
    const auto put = [](std::size_t at, std::uint32_t value)
    {
        // The value is written low byte first: 5000 becomes 0x88, 0x13, 0, 0. Capturing by copy
        // keeps the position and value usable after put has returned.
        return [=](std::vector<std::uint8_t>& bytes)
        {
            for (int i = 0; i < 4; ++i)
            {
                bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
            }
        };
    };
    const auto cut = [](std::size_t size) { return [=](std::vector<std::uint8_t>& bytes) { bytes.resize(size); }; };
    const auto nothing = [](std::vector<std::uint8_t>&) {};
    // The header is 16 words, or 64 bytes. No preload is set, so the preload block holds just one
    // 4-byte size for each of the two tracks.
    constexpr std::size_t kFirstChunk = 64 + 8;
    // A bad header or preload block fails the first read. A file cut at or after the first chunk
    // ends normally instead, and garbled chunk ids change nothing. Words 7 to 14 hold the bytes
    // per chunk for eight tracks, so zeros in words 9 to 14 do no harm in a file with two.
    const std::vector<Case> cases = {
        {"three tracks said", {{2, 3}}, nothing, SND_kReadError, nullptr},
        {"total size 64", {{3, 64}}, nothing, SND_kReadError, nullptr},
        {"no last chunk", {{4, 0}}, nothing, SND_kReadError, nullptr},
        {"chunk header size", {{5, 24}}, nothing, SND_kReadError, nullptr},
        {"chunk size 0", {{6, 0}}, nothing, SND_kReadError, nullptr},
        {"chunk size below its header", {{6, 12}}, nothing, SND_kReadError, nullptr},
        {"chunk size 1 GB", {{6, 1u << 30}}, nothing, SND_kReadError, nullptr},
        {"track 0 bytes per chunk 0", {{7, 0}}, nothing, SND_kReadError, nullptr},
        {"track 1 bytes per chunk 0", {{8, 0}}, nothing, SND_kReadError, nullptr},
        {"unused tracks' words 0",
         {{9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}},
         nothing,
         SND_kReadMore,
         nullptr},
        {"preload size 0", {{15, 0}}, nothing, SND_kReadError, nullptr},
        {"preload too small for its sizes", {{15, 4}}, nothing, SND_kReadError, nullptr},
        {"preload 4 GB", {{15, 0xFFFFFFFF}}, nothing, SND_kReadError, nullptr},
        {"preload sizes past the block",
         {},
         put(64, 0xFFFFFFF0),
         SND_kReadError,
         "Initialize : Problem getting data from source!"},
        {"track counts past the chunk",
         {},
         put(kFirstChunk + 12, 5000),
         SND_kReadError,
         "GetDataByte : Problem getting data from source!"},
        {"cut in the header", {}, cut(40), SND_kReadError, "Initialize : Problem getting data from source!"},
        {"cut in the preload", {}, cut(68), SND_kReadError, "Initialize : Problem getting data from source!"},
        {"cut in a chunk", {}, cut(kFirstChunk + 300), SND_kReadEndNow, nullptr},
        {"cut after the preload", {}, cut(kFirstChunk), SND_kReadEndNow, nullptr},
        {"chunk ids garbled", {}, put(kFirstChunk, 0xFFFFFFFF), SND_kReadMore, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SoundMultiTrackSettings settings;
        settings.bytesPerChunk = {64, 96};
        // The header words are replaced while the file is encoded, and the byte damage is applied
        // to the result.
        settings.headerWords = c.words;
        auto bytes = EncodeSoundMultiTrack(Tracks(2, 1000), settings).bytes;
        c.damage(bytes);
        Rig rig(bytes, 2, 200);
        SND_ClearErrorReports();
        std::vector<std::uint8_t> out;
        EXPECT_EQ(rig.Read(0, 200, out), c.firstStatus);
        if (c.report)
        {
            ASSERT_GE(SND_ErrorReportCount(), 1u);
            EXPECT_EQ(SND_ErrorReport(0).text, c.report);
        }
        if (c.firstStatus == SND_kReadError)
        {
            EXPECT_TRUE(rig.reader->IsFinished());
        }
        std::vector<int> endings;
        // Reading goes on after the first status, so a file that began well must also reach an end
        // on both tracks, with the guard byte in Read checked each time.
        ReadAll(rig, 300, 5, &endings);
        for (int ending : endings)
        {
            EXPECT_NE(ending, 0) << "a track never ended";
        }
    }
}

} // namespace tmultitrack_test
