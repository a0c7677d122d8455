/*
 * Drives cvn::AsyncReader against patterned files on disk and compares the bytes it delivers with
 * the known pattern. Control follows one path: CreateStream, OpenStream for a byte range, Update
 * to issue block requests, Read to consume what arrived, then DestroyStream. Streams compete for
 * two shared limits, the reader's budget of 16 block units and the process's disk cache, and
 * several tests check that the budget is whole again at the end. Files created with a gate hold
 * their reads until the test lets them through, which fixes the order of events between the test
 * thread and the device's read thread.
 */
#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/blockrequest.h"

#include "tests/base/device_fixture.h"
#include "tests/support/patterned_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace asyncreader_test
{
// Thirty-two blocks of 262144 bytes, twice the budget of 16, so a stream opened over all of it is
// held back by a limit and not by the end of the file.
constexpr std::uint32_t kEightMegabytes = 8 * 1024 * 1024;
// As a stream's own read-ahead limit this is out of reach, so the budget or the per-stream request
// cap decides instead.
constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

// Each test gets a fresh reader on the fixture's device. Tests destroy their streams in their own
// body, because the file is a local that goes before TearDown drops the reader.
class ReaderTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        reader = std::make_unique<cvn::AsyncReader>(device);
    }

    void TearDown() override
    {
        reader.reset();
        DeviceTest::TearDown();
    }

    // Until every request the stream holds has finished.
    static void WaitForRequests(const cvn::AsyncReadStream* stream)
    {
        // Only the end of each request is awaited, not its success: a request refused a cache
        // block counts as ended too, so callers look at GetStatus when it matters. No Update or
        // Read may change the list meanwhile.
        for (BlockRequest* request : stream->requests)
        {
            request->Wait(0);
        }
    }

    // Reads the stream to its end in chunks, updating between turns.
    std::string ReadToEnd(cvn::AsyncReadStream* stream, std::uint32_t chunk)
    {
        std::string text;
        std::vector<char> buffer(chunk);
        // A failed stream also counts as ended, so the loop stops and returns what was read before
        // the failure, possibly nothing. Update comes first in each turn because without requests
        // nothing would arrive; WaitForData is called only after an empty read, so the loop does
        // not sleep while it is still getting data.
        while (!reader->HasEnded(stream))
        {
            reader->Update();
            const std::uint32_t got = reader->Read(stream, chunk, buffer.data());
            text.append(buffer.data(), got);
            if (got == 0)
            {
                reader->WaitForData(stream);
            }
        }
        return text;
    }

    // Every cache block, taken under another file's key as readers of other files would hold them.
    // The cache is the process's one instance: a block an earlier test's read thread still holds is waited
    // for, so that every block is held here and none comes free behind the test's back.
    std::vector<cvn::CacheBlock*> HoldEveryBlock()
    {
        std::vector<cvn::CacheBlock*> held;
        // Each index makes a different key. The count comes from the fixture's constants, so the
        // cache must have that configuration: with fewer blocks the inner loop would spin for
        // ever, since it gives up only when Acquire returns a block.
        for (std::uint32_t i = 0; i < kCacheSize / kBlock; ++i)
        {
            cvn::CacheBlock* block;
            while (!(block = cache->Acquire(&m_otherFile, i)))
            {
                std::this_thread::yield();
            }
            held.push_back(block);
        }
        return held;
    }

    void LetGo(std::vector<cvn::CacheBlock*>& held)
    {
        for (cvn::CacheBlock* block : held)
        {
            cache->Release(block);
        }
        held.clear();
    }

    // Runs WaitForData on another thread and, once the stream sleeps there for want of budget or cache
    // blocks, lets something go; whether the sleeper was woken (not timed out) when it returned.
    template <typename LetGo> bool WokenWhen(cvn::AsyncReadStream* stream, LetGo letGo)
    {
        // Written on the waiter thread and read only after join, which orders the two accesses, so
        // a plain bool is enough.
        bool woken = false;
        std::thread waiter([&] { woken = reader->WaitForData(stream); });
        // The stream must already be short when this is called: the loop ends only once the reader
        // counts a sleeping short stream. Letting go earlier could satisfy the stream before it
        // slept, and the wake-up would go untested.
        while (reader->GetShortStreamCount() == 0)
        {
            std::this_thread::yield();
        }
        letGo();
        waiter.join();
        EXPECT_EQ(reader->GetShortStreamCount(), 0u);
        return woken;
    }

    // Signed, to compare with the signed budget; Units(16) is 16 * 262144 = 4194304 bytes.
    std::int32_t Units(std::int32_t count) { return count * static_cast<std::int32_t>(kBlock); }

    std::unique_ptr<cvn::AsyncReader> reader;

private:
    // Its address serves as a file key that no real file has; the test never uses the value.
    int m_otherFile = 0;
};

TEST_F(ReaderTest, AStreamInsideOneBlockRequestsThatBlockOnly)
{
    auto file = PatternedFile(614400);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    // 300000 / 262144 is 1, and the last byte wanted, 300999, is in block 1 as well.
    reader->OpenStream(stream, 300000, 1000);
    reader->Update();
    ASSERT_EQ(stream->requests.size(), 1u);
    EXPECT_EQ(stream->requests[0]->GetFirstBlock(), 1u);
    EXPECT_EQ(stream->nextBlock, 2u);
    WaitForRequests(stream);
    // Everything in the block from the start offset on counts as available: 300000 - 262144 =
    // 37856 bytes lie before it, which leaves 224288, although only 1000 were asked for.
    EXPECT_EQ(stream->available, 262144 - 37856);
    EXPECT_EQ(stream->requested, 0);
    EXPECT_TRUE(reader->IsComplete(stream));

    std::string text(5000, '\0');
    EXPECT_EQ(reader->Read(stream, 5000, text.data()), 1000u);
    text.resize(1000);
    EXPECT_EQ(text, PatternBytes(300000, 1000));
    EXPECT_EQ(stream->end, 0u) << "reading the last byte closes the stream";
    EXPECT_TRUE(stream->requests.empty());
    EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
    reader->DestroyStream(stream);
}

TEST_F(ReaderTest, ReadAheadFollowsHowFullTheStreamIs)
{
    auto file = PatternedFile(kEightMegabytes);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 0, kEightMegabytes);
    reader->Update();
    EXPECT_EQ(stream->requests.size(), 12u);
    WaitForRequests(stream);
    reader->Update();
    EXPECT_EQ(stream->requests.size(), 12u) << "full: nothing more";

    std::string text(kBlock, '\0');
    // Consuming the whole of block 0 drops its request, so the stream falls to 11 blocks ahead and
    // the next Update asks for block 12, leaving nextBlock at 13.
    ASSERT_EQ(reader->Read(stream, kBlock, text.data()), kBlock);
    EXPECT_TRUE(text == PatternBytes(0, kBlock));
    EXPECT_EQ(stream->requests.size(), 11u);
    reader->Update();
    EXPECT_EQ(stream->requests.size(), 12u) << "11 blocks ahead: one more";
    EXPECT_EQ(stream->nextBlock, 13u);
    reader->DestroyStream(stream);
}

TEST_F(ReaderTest, TheBudgetHoldsBackRequestsUntilABlockIsConsumed)
{
    auto file = PatternedFile(kEightMegabytes);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), kNoLimit);
    reader->OpenStream(stream, 0, kEightMegabytes);
    reader->Update();
    // A lone stream may take all 16 units; the cap of 12 appears when several streams are open.
    EXPECT_EQ(stream->requests.size(), 16u);
    EXPECT_EQ(reader->GetAvailableBudget(), 0);
    WaitForRequests(stream);
    reader->Update();
    EXPECT_EQ(stream->requests.size(), 16u);

    std::string text(kBlock, '\0');
    ASSERT_EQ(reader->Read(stream, kBlock, text.data()), kBlock);
    // The unit comes back as soon as the block is read through, before any Update; the next Update
    // spends it on block 16.
    EXPECT_EQ(reader->GetAvailableBudget(), Units(1));
    reader->Update();
    EXPECT_EQ(stream->requests.size(), 16u);
    EXPECT_EQ(stream->nextBlock, 17u);
    reader->DestroyStream(stream);
}

TEST_F(ReaderTest, EachOfSeveralStreamsIsHeldToTwelveRequests)
{
    auto file = PatternedFile(kEightMegabytes);
    cvn::AsyncReadStream* first = reader->CreateStream(file.get(), kNoLimit);
    cvn::AsyncReadStream* second = reader->CreateStream(file.get(), kNoLimit);
    reader->OpenStream(first, 0, kEightMegabytes);
    reader->OpenStream(second, 0, kEightMegabytes);
    reader->Update();
    EXPECT_EQ(reader->GetMaxRequestsPerStream(), 12u);
    EXPECT_EQ(first->requests.size(), 12u);
    EXPECT_EQ(second->requests.size(), 4u) << "what the budget has left";
    reader->DestroyStream(first);
    reader->DestroyStream(second);
    EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
}

TEST_F(ReaderTest, ReadingBeforeAnythingArrivedGivesNothing)
{
    auto file = PatternedFile(kBlock * 2, true);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 10, 1000);
    reader->Update();
    char buffer[100];
    // The gate still holds the block, so Read returns 0 at once and leaves the range untouched; it
    // does not wait for data.
    EXPECT_EQ(reader->Read(stream, sizeof buffer, buffer), 0u);
    EXPECT_EQ(stream->remaining, 1000u);
    EXPECT_FALSE(cvn::AsyncReadStream::HasAvailable(stream, 1));
    EXPECT_FALSE(reader->IsComplete(stream));
    file->OpenGate();
    EXPECT_EQ(ReadToEnd(stream, 300), PatternBytes(10, 1000));
    reader->DestroyStream(stream);
}

TEST_F(ReaderTest, ClosingGivesBackTheUnitsOfUndeliveredRequests)
{
    auto file = PatternedFile(kEightMegabytes, true);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3 * kBlock);
    reader->OpenStream(stream, 0, kEightMegabytes);
    reader->Update();
    ASSERT_EQ(stream->requests.size(), 3u);
    file->WaitUntilArrived(1);
    EXPECT_EQ(reader->GetAvailableBudget(), Units(13));
    reader->CloseStream(stream);
    EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
    EXPECT_TRUE(stream->requests.empty());
    EXPECT_EQ(stream->end, 0u);

    // The request held mid-read finishes, and a later one shows that the device has moved on.
    file->OpenGate();
    BlockRequest* later = file->ReadAsync(5, 1);
    ASSERT_TRUE(later->Wait(0));
    delete later;
    EXPECT_EQ(stream->available, 0) << "no arrival reached the closed stream";
    EXPECT_EQ(stream->requested, 0);
    reader->DestroyStream(stream);
}

TEST_F(ReaderTest, ReopeningAStreamClosesItFirst)
{
    auto file = PatternedFile(kEightMegabytes);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 0, kEightMegabytes);
    reader->Update();
    EXPECT_EQ(stream->requests.size(), 12u);
    reader->OpenStream(stream, 5 * kBlock + 7, 100);
    EXPECT_TRUE(stream->requests.empty());
    EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
    reader->Update();
    EXPECT_EQ(stream->requests.size(), 1u) << "listed once";
    EXPECT_EQ(ReadToEnd(stream, 64), PatternBytes(5 * kBlock + 7, 100));
    reader->DestroyStream(stream);
}

TEST_F(ReaderTest, RandomRangesOfTwoInterleavedStreamsMatchTheFile)
{
    // Three full blocks and a partial one of 12345 bytes, so ranges can start and end in a short
    // last block.
    const std::uint32_t size = 3 * kBlock + 12345;
    auto file = PatternedFile(size);
    cvn::AsyncReadStream* streams[2] = {reader->CreateStream(file.get(), 3145728),
                                        reader->CreateStream(file.get(), kNoLimit)};
    std::mt19937 random(5489);
    for (int round = 0; round < 12; ++round)
    {
        struct Range
        {
            std::uint32_t offset;
            std::uint32_t expected;
            std::uint32_t chunk;
            std::string text;
        };
        Range ranges[2];
        for (int s = 0; s < 2; ++s)
        {
            const std::uint32_t offset = std::uniform_int_distribution<std::uint32_t>(0, size)(random);
            // Up to 1000 bytes past the end of the file: the range is cut there.
            const std::uint32_t length = std::uniform_int_distribution<std::uint32_t>(0, size - offset + 1000)(random);
            // The offset may equal size, and then expected is 0. The chunk stays within the 300000
            // bytes of the shared buffer below.
            ranges[s] = {offset,
                         std::min(length, size - offset),
                         std::uniform_int_distribution<std::uint32_t>(1, 300000)(random),
                         {}};
            reader->OpenStream(streams[s], offset, length);
        }
        std::vector<char> buffer(300000);
        while (!reader->HasEnded(streams[0]) || !reader->HasEnded(streams[1]))
        {
            reader->Update();
            std::uint32_t got = 0;
            for (int s = 0; s < 2; ++s)
            {
                const std::uint32_t n = reader->Read(streams[s], ranges[s].chunk, buffer.data());
                ranges[s].text.append(buffer.data(), n);
                got += n;
            }
            // Yields rather than calling WaitForData, which would sleep on one stream while the
            // other might have data.
            if (got == 0)
            {
                std::this_thread::yield();
            }
        }
        for (const Range& range : ranges)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " offset " << range.offset);
            EXPECT_EQ(range.text.size(), range.expected);
            EXPECT_TRUE(range.text == PatternBytes(range.offset, range.expected));
        }
        EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
    }
    reader->DestroyStream(streams[0]);
    reader->DestroyStream(streams[1]);
}

TEST_F(ReaderTest, DestroyingAStreamWithReadsInFlightLeavesNoArrivalBehind)
{
    auto file = PatternedFile(kEightMegabytes, true);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 0, kEightMegabytes);
    reader->Update();
    file->WaitUntilArrived(1);
    reader->DestroyStream(stream); // one request mid-read, eleven queued
    file->OpenGate();
    BlockRequest* later = file->ReadAsync(20, 1);
    ASSERT_TRUE(later->Wait(0));
    delete later;
    // Of the thirteen reads asked for, two reach the device: the one held at the gate and the
    // later one.
    EXPECT_EQ(file->Arrived(), 2) << "the queued requests were dropped";
    EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
}

TEST_F(ReaderTest, RangesPastTheEndOfTheFileAreCut)
{
    auto file = PatternedFile(1000);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 900, 500);
    EXPECT_EQ(stream->remaining, 100u);
    EXPECT_EQ(ReadToEnd(stream, 1000), PatternBytes(900, 100));

    struct Case
    {
        std::uint32_t offset;
        std::uint32_t size;
    };
    // An offset past the end, one exactly at the end, a sum that wraps, and an empty range. In 32
    // bits 0xFFFFFF00 + 0x200 gives 0x100, which would seem to lie inside the 1000-byte file.
    for (const Case& c : {Case{5000, 10}, Case{1000, 1}, Case{0xFFFFFF00, 0x200}, Case{10, 0}})
    {
        reader->OpenStream(stream, c.offset, c.size);
        EXPECT_EQ(stream->remaining, 0u);
        EXPECT_TRUE(reader->HasEnded(stream));
        EXPECT_TRUE(reader->IsComplete(stream));
        reader->Update();
        EXPECT_TRUE(stream->requests.empty());
        char byte;
        EXPECT_EQ(reader->Read(stream, 1, &byte), 0u);
    }
    reader->DestroyStream(stream);
    EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
}

TEST_F(ReaderTest, AFailedReadEndsTheStream)
{
    auto file = PatternedFile(kBlock * 2);
    file->FailReads();
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 0, kBlock * 2);
    EXPECT_EQ(ReadToEnd(stream, 1000), "");
    EXPECT_TRUE(stream->failed);
    // HasEnded is true for a failed stream as well, so IsComplete is what tells success from
    // failure.
    EXPECT_FALSE(reader->IsComplete(stream));
    reader->DestroyStream(stream);
    EXPECT_EQ(reader->GetAvailableBudget(), Units(16));
}

TEST_F(ReaderTest, ACacheTooSmallForTwoStreamsHoldsOneBackWithoutEndingIt)
{
    cache->Configure(2 * kBlock, kBlock);
    // Built again once the cache is down to two blocks. The second reader shares the device and
    // the cache, so the two streams compete for blocks.
    reader = std::make_unique<cvn::AsyncReader>(device);
    cvn::AsyncReader second(device);
    auto file = PatternedFile(4 * kBlock);
    cvn::AsyncReadStream* first = reader->CreateStream(file.get(), 2 * kBlock);
    cvn::AsyncReadStream* other = second.CreateStream(file.get(), 2 * kBlock);
    reader->OpenStream(first, 0, 4 * kBlock);
    reader->Update();
    WaitForRequests(first); // both cache blocks now hold the first stream's data
    second.OpenStream(other, 2 * kBlock, 2 * kBlock);
    second.Update();
    WaitForRequests(other);
    ASSERT_FALSE(other->requests.empty());
    // The shortage shows as a request that ended with REQ_kNoBlock and no data. The stream is not
    // failed by it, and later turns of the loop get its data once the first stream has let blocks
    // go.
    EXPECT_EQ(other->requests.front()->GetStatus(), REQ_kNoBlock);
    char byte;
    EXPECT_EQ(second.Read(other, 1, &byte), 0u);
    EXPECT_FALSE(second.HasEnded(other)) << "a shortage is not the end of the stream";

    std::string firstText;
    std::string otherText;
    std::vector<char> buffer(kBlock / 4);
    while (!reader->HasEnded(first) || !second.HasEnded(other))
    {
        reader->Update();
        // Read fills the buffer while the arguments are evaluated, before append copies from it,
        // so one statement is enough.
        firstText.append(buffer.data(), reader->Read(first, kBlock / 4, buffer.data()));
        second.Update();
        otherText.append(buffer.data(), second.Read(other, kBlock / 4, buffer.data()));
        std::this_thread::yield();
    }
    EXPECT_FALSE(other->failed);
    EXPECT_TRUE(firstText == PatternBytes(0, 4 * kBlock));
    EXPECT_TRUE(otherText == PatternBytes(2 * kBlock, 2 * kBlock));
    reader->DestroyStream(first);
    second.DestroyStream(other);
}

TEST_F(ReaderTest, AShortageThatNeverEndsFailsTheStreamAfterItsRetries)
{
    auto file = PatternedFile(kBlock);
    std::vector<cvn::CacheBlock*> held = HoldEveryBlock();
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 0, 100);
    EXPECT_EQ(ReadToEnd(stream, 100), "");
    EXPECT_TRUE(stream->failed);
    reader->DestroyStream(stream);
    LetGo(held);
}

TEST_F(ReaderTest, AFileThatShrankEndsTheStreamAtItsNewEnd)
{
    auto file = PatternedFile(614400, true);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 50, 614400 - 50);
    // All three blocks are requested while the file is still long; the gate keeps them from being
    // read until it is cut.
    reader->Update();
    std::filesystem::resize_file(dir.Path() / "data.bin", 100000);
    file->OpenGate();
    // Chunks of 70000 and then 29950 bytes: what still exists, 100000 - 50 = 99950 bytes, is
    // delivered before the stream ends as failed.
    EXPECT_TRUE(ReadToEnd(stream, 70000) == PatternBytes(50, 100000 - 50));
    EXPECT_TRUE(stream->failed);
    reader->DestroyStream(stream);
}

TEST(AsyncReaderGlobal, CreateReplacesTheGlobalReader)
{
    // No fixture here, so the test configures the cache itself, and before Create: the reader's
    // unit is expected to match the cache's block size.
    cvn::DiskCache::GetInstance()->Configure(kCacheSize, kBlock);
    Win32DiskDevice* device = new Win32DiskDevice;
    cvn::AsyncReader* first = cvn::AsyncReader::Create(device);
    EXPECT_EQ(cvn::AsyncReader::Get(), first);
    cvn::AsyncReader* second = cvn::AsyncReader::Create(device);
    EXPECT_EQ(cvn::AsyncReader::Get(), second);
    EXPECT_EQ(second->GetUnit(), kBlock);
    device->Release();
}

TEST_F(ReaderTest, AWaitingReaderWakesWhenItsBlockArrivesOrItsStreamCloses)
{
    auto file = PatternedFile(2 * kBlock, true);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), kBlock);
    reader->OpenStream(stream, 0, 100);
    reader->Update();
    // WaitForData may start before or after the block arrives, and must return in both cases.
    // Allow(1) lets just this read through, so the next one is held again.
    std::thread opener(
        [&]
        {
            file->WaitUntilArrived(1);
            file->Allow(1);
        });
    reader->WaitForData(stream);
    opener.join();
    char bytes[100];
    EXPECT_EQ(reader->Read(stream, 100, bytes), 100u);
    EXPECT_TRUE(std::string(bytes, 100) == PatternBytes(0, 100));

    // Reading to the end closed the stream, so it can be opened again at block 1. Arrivals are
    // counted since the file was made, which is why the closer waits for 2.
    reader->OpenStream(stream, kBlock, 100);
    reader->Update();
    std::thread closer(
        [&]
        {
            file->WaitUntilArrived(2);
            reader->CloseStream(stream);
        });
    reader->WaitForData(stream); // woken by the close, while the block is still held back
    closer.join();
    EXPECT_TRUE(reader->HasEnded(stream));
    file->OpenGate();
    reader->DestroyStream(stream);
}

// A stream short of cache blocks sleeps until another holder lets one go; when none is let go for a whole
// wait, something holds the cache for good and the stream fails.
TEST_F(ReaderTest, AStreamShortOfCacheBlocksSleepsUntilOneIsLetGo)
{
    for (const bool letGoOne : {true, false})
    {
        SCOPED_TRACE(letGoOne ? "one block let go" : "none let go");
        auto file = PatternedFile(kBlock);
        std::vector<cvn::CacheBlock*> held = HoldEveryBlock();
        cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
        reader->OpenStream(stream, 0, 100);
        reader->Update();
        WaitForRequests(stream);
        ASSERT_EQ(stream->requests.front()->GetStatus(), REQ_kNoBlock);
        char byte;
        EXPECT_EQ(reader->Read(stream, 1, &byte), 0u);
        EXPECT_EQ(stream->retries, 0u) << "not asked again while every block is held";

        if (letGoOne)
        {
            EXPECT_TRUE(WokenWhen(stream,
                                  [&]
                                  {
                                      // The block is taken out of held as it is released, or LetGo
                                      // would release it a second time.
                                      cache->Release(held.back());
                                      held.pop_back();
                                  }));
            EXPECT_TRUE(ReadToEnd(stream, 100) == PatternBytes(0, 100));
            EXPECT_FALSE(stream->failed);
            EXPECT_EQ(stream->retries, 0u);
        }
        else
        {
            // No one lets a block go, so this sleeps for the whole wait and returns false, the
            // value for a time-out.
            EXPECT_FALSE(reader->WaitForData(stream));
            EXPECT_TRUE(stream->failed);
            EXPECT_TRUE(reader->HasEnded(stream));
        }
        reader->DestroyStream(stream);
        LetGo(held);
    }
}

TEST_F(ReaderTest, AStreamShortOfBudgetSleepsUntilAnotherStreamGivesUnitsBack)
{
    auto gated = PatternedFile(kEightMegabytes, true);
    cvn::AsyncReadStream* hog = reader->CreateStream(gated.get(), kNoLimit);
    reader->OpenStream(hog, 0, kEightMegabytes);
    reader->Update();
    ASSERT_EQ(reader->GetAvailableBudget(), 0);
    gated->WaitUntilArrived(1); // one block held by the running read, fifteen requests queued

    auto file = PatternedFile(kBlock);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 3145728);
    reader->OpenStream(stream, 0, 100);
    reader->Update();
    // Short of budget, a stream gets no request at all; short of cache blocks, it has one that
    // ended with REQ_kNoBlock.
    ASSERT_TRUE(stream->requests.empty());

    // Closing the hog gives back its units; its one cache block stays held behind the gate.
    EXPECT_TRUE(WokenWhen(stream, [&] { reader->CloseStream(hog); }));
    gated->OpenGate(); // the device's one read thread is free again
    EXPECT_TRUE(ReadToEnd(stream, 100) == PatternBytes(0, 100));
    reader->DestroyStream(stream);
    reader->DestroyStream(hog);
}

TEST_F(ReaderTest, TheSystemIsAskedToReadTwoReadAheadsBeyondTheRequests)
{
    auto file = PatternedFile(10 * kBlock);
    // The first update requests one read-ahead; the hint reaches two more past it, cut at the range's end.
    // The read thread gives it, as a request of its own queued behind the reads.
    struct Row
    {
        std::uint32_t offset;
        std::uint32_t size;
        std::uint64_t hintedTo;  // block
        std::uint32_t hintFrom;  // block
        std::uint32_t hintCount; // blocks; 0 for no hint
    };
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 2 * kBlock);
    for (const Row& row :
         {Row{0, 10 * kBlock, 6, 2, 4}, Row{kBlock + 5, 2 * kBlock, 4, 3, 1}, Row{9 * kBlock, kBlock, 10, 0, 0}})
    {
        // With a read-ahead of 2, the first row requests blocks 0 and 1 and hints 2 to 5. The
        // second covers blocks 1 to 3, requests 1 and 2, and its hint from 3 is cut to one block
        // instead of reaching 7. The third has block 9 alone, which is requested, so nothing is
        // left to hint and prefetchedTo is 10.
        reader->OpenStream(stream, row.offset, row.size);
        reader->Update();
        EXPECT_EQ(stream->prefetchedTo, row.hintedTo) << row.offset;
        if (row.hintCount == 0)
        {
            EXPECT_EQ(stream->hint, nullptr) << row.offset;
        }
        else
        {
            ASSERT_NE(stream->hint, nullptr) << row.offset;
            EXPECT_EQ(stream->hint->GetFirstBlock(), row.hintFrom) << row.offset;
            EXPECT_EQ(stream->hint->GetBlockCount(), row.hintCount) << row.offset;
            ASSERT_TRUE(stream->hint->Wait(0));
            EXPECT_EQ(stream->hint->GetStatus(), REQ_kDone) << row.offset;
            // A hint brings no data to the stream: it ends as done while holding no cache block.
            EXPECT_TRUE(stream->hint->Blocks().empty()) << row.offset;
        }
        WaitForRequests(stream);
    }
    reader->DestroyStream(stream);
}

TEST_F(ReaderTest, AHintQueuedBehindReadsGoesWithItsStream)
{
    // The gate holds the first read on the read thread, and the hint queued behind it waits too.
    auto file = PatternedFile(40 * kBlock, true);
    cvn::AsyncReadStream* stream = reader->CreateStream(file.get(), 2 * kBlock);
    reader->OpenStream(stream, 0, 40 * kBlock);
    reader->Update();
    // The read-ahead is 2 blocks, so blocks 0 and 1 are requested and the hint starts at block 2.
    ASSERT_NE(stream->hint, nullptr);
    file->WaitUntilArrived(1);
    EXPECT_FALSE(stream->hint->HasEnded());
    reader->CloseStream(stream);
    EXPECT_EQ(stream->hint, nullptr);
    file->OpenGate();

    // Reopened, the stream hints afresh and reads the file whole.
    reader->OpenStream(stream, 0, 40 * kBlock);
    EXPECT_TRUE(ReadToEnd(stream, kBlock) == PatternBytes(0, 40 * kBlock));
    EXPECT_EQ(stream->prefetchedTo, 40u);
    reader->DestroyStream(stream);
}

} // namespace asyncreader_test
