/*
 * Exercises the disk cache alone with four tiny blocks, then the requests that a device's read
 * thread serves through it. The cache hands out counted references to blocks keyed by a file's
 * address and a block index, and reuses blocks whose count has dropped to zero. A request holds
 * references to its blocks until it is deleted, so the tests read reference counts to see who
 * still owns what. Files with a closed gate hold a read midway, which fixes the order between the
 * test and the read thread without sleeping.
 */
#include "Extern/Base/common/src/base/blockrequest.h"
#include "Extern/Base/common/src/base/diskcache.h"

#include "tests/base/device_fixture.h"
#include "tests/support/patterned_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace diskcache_test
{
// Takes validBytes rather than the block size, so a short last block is compared without the stale
// bytes behind its data.
std::string BlockText(const cvn::CacheBlock* block)
{
    return std::string(reinterpret_cast<const char*>(block->data), block->validBytes);
}

class DiskCacheTest : public ::testing::Test
{
protected:
    // Four blocks of 64 bytes are few enough to run out of within a test. The cache is one
    // instance for the whole process, so TearDown puts the larger configuration back; that also
    // drops references a test left behind.
    void SetUp() override { cache->Configure(4 * 64, 64); }
    void TearDown() override { cache->Configure(kCacheSize, kBlock); }

    cvn::DiskCache* cache = cvn::DiskCache::GetInstance();
    // The addresses of these two serve as file keys; their values play no part.
    int fileA = 0;
    int fileB = 0;
};

TEST_F(DiskCacheTest, BlocksAreAlignedAndDistinct)
{
    std::vector<cvn::CacheBlock*> blocks;
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        cvn::CacheBlock* block = cache->Acquire(&fileA, i);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->data) % 64, 0u);
        EXPECT_EQ(block->refCount, 1u);
        EXPECT_EQ(block->blockIndex, i);
        for (cvn::CacheBlock* other : blocks)
        {
            // Blocks may lie in any order in memory, so the distance is taken without its sign. At
            // least 64 bytes between each pair means that no two blocks overlap.
            const std::ptrdiff_t distance = block->data - other->data;
            EXPECT_GE(distance < 0 ? -distance : distance, 64);
        }
        blocks.push_back(block);
    }
    EXPECT_EQ(cache->Acquire(&fileA, 9), nullptr) << "every block is referenced";
    // Sharing needs no free block, so this succeeds where index 9 has just failed, and it raises
    // the count to 2.
    EXPECT_EQ(cache->Acquire(&fileA, 2), blocks[2]) << "a cached block is shared";
    EXPECT_EQ(blocks[2]->refCount, 2u);
    EXPECT_EQ(cache->Find(&fileA, 3), blocks[3]);
    EXPECT_EQ(cache->Find(&fileB, 3), nullptr);
}

TEST_F(DiskCacheTest, ReusesTheLeastRecentlyUsedUnreferencedBlock)
{
    cvn::CacheBlock* blocks[4];
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        blocks[i] = cache->Acquire(&fileA, i);
    }
    for (cvn::CacheBlock* block : blocks)
    {
        cache->Release(block);
    }
    // Find takes a reference like Acquire does, hence the Release around it. Dropping that
    // reference is what moves the block to the recent end.
    cache->Release(cache->Find(&fileA, 0)); // block 0 becomes the most recent
    cvn::CacheBlock* held = cache->Acquire(&fileA, 1);

    // Usage order now: 2, 3, 0, 1 (1 referenced).
    EXPECT_EQ(cache->Acquire(&fileB, 10), blocks[2]);
    EXPECT_EQ(cache->Acquire(&fileB, 11), blocks[3]);
    EXPECT_EQ(cache->Acquire(&fileB, 12), blocks[0]);
    // All four blocks are referenced again: one by the held block of fileA and three by the blocks
    // just taken for fileB.
    EXPECT_EQ(cache->Acquire(&fileB, 13), nullptr);
    EXPECT_EQ(held, blocks[1]);
    EXPECT_EQ(cache->Find(&fileA, 2), nullptr) << "a reused block leaves its old key";
    // The key is the file's address as an integer, so a reused block must carry its new owner's
    // address.
    EXPECT_EQ(blocks[2]->fileKey, reinterpret_cast<std::uintptr_t>(&fileB));
}

TEST_F(DiskCacheTest, TheLastReferenceGoneSetsTheWaitersEventsAndFreesABlock)
{
    // A manual-reset event stays set after a successful wait, so the test resets it by hand before
    // the next check. The waits with a zero timeout just poll it.
    HANDLE waiter = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    cache->AddReleaseWaiter(waiter);
    cvn::CacheBlock* blocks[4];
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        blocks[i] = cache->Acquire(&fileA, i);
    }
    EXPECT_FALSE(cache->HasUnreferencedBlock());
    // A second reference to block 1, so that the first of the two releases below must stay silent.
    EXPECT_EQ(cache->Acquire(&fileA, 1), blocks[1]);
    cache->Release(blocks[1]);
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_TIMEOUT) << "one reference is left";
    EXPECT_FALSE(cache->HasUnreferencedBlock());
    cache->Release(blocks[1]);
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(cache->HasUnreferencedBlock());

    ResetEvent(waiter);
    cache->Release(blocks[1]); // already unreferenced: nothing to let go
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_TIMEOUT);
    cache->RemoveReleaseWaiter(waiter);
    cache->Release(blocks[2]);
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_TIMEOUT) << "no longer registered";
    cache->Configure(4 * 64, 64);
    EXPECT_TRUE(cache->HasUnreferencedBlock()) << "a new configuration starts unreferenced";
    // Closed after it was taken off the waiter list, so the cache holds no dead handle that it
    // could set later.
    CloseHandle(waiter);
}

TEST_F(DiskCacheTest, NoBlocksWithoutAConfiguration)
{
    // Covers nothing at all, a zero block size, which must not be divided by, a zero total, and 63
    // bytes, which hold 63 / 64 = 0 whole blocks.
    for (auto [total, block] : {std::pair<std::uint32_t, std::uint32_t>{0, 0}, {1024, 0}, {0, 64}, {63, 64}})
    {
        cache->Configure(total, block);
        EXPECT_EQ(cache->Acquire(&fileA, 0), nullptr);
    }
}

TEST_F(DiskCacheTest, InvalidatedBlocksCannotBeFoundAndDoNotDisturbTheirSuccessors)
{
    // With just two blocks, the stale one is the sole candidate for reuse once it is released,
    // which the steps below depend on.
    cache->Configure(2 * 64, 64);
    cvn::CacheBlock* old = cache->Acquire(&fileA, 0);
    cache->InvalidateFile(&fileA);
    EXPECT_EQ(cache->Find(&fileA, 0), nullptr);
    EXPECT_EQ(old->refCount, 1u) << "invalidation keeps the references";

    // A new file at the same address gets a fresh block under the same key...
    cvn::CacheBlock* fresh = cache->Acquire(&fileA, 0);
    EXPECT_NE(fresh, old);
    // ...and reusing the stale block afterwards must not take that key out.
    cache->Release(old);
    // The fresh block is still referenced, so fileB can get nothing but the stale one. Had the
    // reuse removed the entry by key alone, the next Find would miss the fresh block.
    EXPECT_EQ(cache->Acquire(&fileB, 5), old);
    EXPECT_EQ(cache->Find(&fileA, 0), fresh);

    // Forget takes a single block out of the lookup, where InvalidateFile does it for a whole
    // file.
    cache->Forget(fresh);
    EXPECT_EQ(cache->Find(&fileA, 0), nullptr);
}

TEST_F(DeviceTest, TwoRequestsForOneBlockShareIt)
{
    // 614400 bytes are two full blocks of 262144 and a last one of 90112, so block 1 is a full
    // one.
    auto file = PatternedFile(614400);
    BlockRequest* first = file->ReadAsync(1, 1);
    BlockRequest* second = file->ReadAsync(1, 1);
    // A timeout of 0 waits until the request has ended, however long that takes; it is not a poll
    // as with the platform's wait functions.
    ASSERT_TRUE(first->Wait(0));
    ASSERT_TRUE(second->Wait(0));
    ASSERT_EQ(second->GetStatus(), REQ_kDone);
    cvn::CacheBlock* block = first->Blocks().at(0);
    EXPECT_EQ(second->Blocks().at(0), block);
    EXPECT_EQ(block->refCount, 2u);
    EXPECT_TRUE(BlockText(block) == PatternBytes(kBlock, kBlock));
    delete first;
    delete second;
    // Each deleted request gave back its own reference, so the count goes from 2 to 0 while the
    // block itself stays in the cache.
    EXPECT_EQ(block->refCount, 0u);
}

TEST_F(DeviceTest, ARequestStopsAtTheEndOfTheFileWithOneCompletion)
{
    auto file = PatternedFile(614400);
    CompletionCounter counter;
    // Asks for four blocks where the file has three. The request must end as done with a short
    // list, not fail at the end of the file.
    BlockRequest* request = file->ReadAsync(0, 4, &CompletionCounter::Count, &counter);
    ASSERT_TRUE(request->Wait(0));
    ASSERT_EQ(request->GetStatus(), REQ_kDone);
    // Read straight after the wait, so the completion has to run before the waiter is let go. It
    // comes once per request, not once per block.
    EXPECT_EQ(counter.calls, 1);
    ASSERT_EQ(request->Blocks().size(), 3u);
    EXPECT_EQ(request->Blocks()[2]->validBytes, 90112u);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(request->Blocks()[i]->blockIndex, i);
        // Block 2 starts at 2 * 262144 = 524288 and is compared over its 90112 valid bytes.
        EXPECT_TRUE(BlockText(request->Blocks()[i]) == PatternBytes(i * kBlock, request->Blocks()[i]->validBytes));
    }
    delete request;
}

TEST_F(DeviceTest, RequestEndsWithoutABlockWhenEveryBlockIsReferenced)
{
    auto file = PatternedFile(kBlock);
    int other = 0;
    std::vector<cvn::CacheBlock*> held;
    // 4194304 / 262144 = 16 blocks, all taken under another key, so the request finds none to read
    // into. It must end with its own status instead of waiting for a release.
    for (std::uint32_t i = 0; i < kCacheSize / kBlock; ++i)
    {
        held.push_back(cache->Acquire(&other, i));
    }
    CompletionCounter counter;
    BlockRequest* request = file->ReadAsync(0, 1, &CompletionCounter::Count, &counter);
    EXPECT_TRUE(request->Wait(0));
    EXPECT_EQ(request->GetStatus(), REQ_kNoBlock);
    EXPECT_TRUE(request->Blocks().empty());
    EXPECT_EQ(counter.calls, 0);
    delete request;
    for (cvn::CacheBlock* block : held)
    {
        cache->Release(block);
    }

    // Without a configuration there are no blocks to begin with, which has to end the same way.
    // The next test's SetUp configures the cache again.
    cache->Configure(0, 0);
    request = file->ReadAsync(0, 1);
    EXPECT_TRUE(request->Wait(0));
    EXPECT_EQ(request->GetStatus(), REQ_kNoBlock);
    delete request;
}

TEST_F(DeviceTest, RequestsRunInQueueOrder)
{
    struct Arrival
    {
        std::vector<std::uint32_t>* order;
        std::uint32_t index;
        static void Record(void* arrival)
        {
            auto* a = static_cast<Arrival*>(arrival);
            a->order->push_back(a->index);
        }
    };
    auto file = PatternedFile(5 * kBlock, true);
    std::vector<std::uint32_t> order;
    std::vector<Arrival> arrivals;
    // Each request keeps a pointer to its element, so the vector must not reallocate while it
    // grows; the reservation guarantees that for the five entries.
    arrivals.reserve(5);
    std::vector<BlockRequest*> requests;
    for (std::uint32_t index : {4u, 2u, 3u, 0u, 1u})
    {
        arrivals.push_back({&order, index});
        requests.push_back(file->ReadAsync(index, 1, &Arrival::Record, &arrivals.back()));
    }
    // The gate opens after all five are queued, so the first read cannot finish early. The indexes
    // are out of order on purpose: sorting by position in the file would give 0 to 4 instead.
    file->OpenGate();
    for (BlockRequest* request : requests)
    {
        ASSERT_TRUE(request->Wait(0));
        delete request;
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 2, 3, 0, 1}));
}

TEST_F(DeviceTest, CancelledWhileQueuedNeverRuns)
{
    auto file = PatternedFile(2 * kBlock, true);
    BlockRequest* running = file->ReadAsync(0, 1);
    // Once block 0's read has arrived at the gate, the thread is busy and the next request is
    // certain to be still in the queue when it is cancelled.
    file->WaitUntilArrived(1);
    CompletionCounter counter;
    BlockRequest* queued = file->ReadAsync(1, 1, &CompletionCounter::Count, &counter);
    // Cancel takes over the request: the test neither deletes nor touches it afterwards.
    device->Cancel(queued);
    file->OpenGate();
    ASSERT_TRUE(running->Wait(0));
    delete running;
    // One more request goes through the queue after the cancelled one.
    BlockRequest* after = file->ReadAsync(0, 1);
    ASSERT_TRUE(after->Wait(0));
    delete after;
    EXPECT_EQ(file->Arrived(), 1) << "block 0 was read once and then found cached; block 1 never";
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(cache->Find(file.get(), 1), nullptr);
}

TEST_F(DeviceTest, CancelledWhileRunningNeverCompletes)
{
    auto file = PatternedFile(2 * kBlock, true);
    CompletionCounter counter;
    BlockRequest* request = file->ReadAsync(0, 1, &CompletionCounter::Count, &counter);
    file->WaitUntilArrived(1); // held in the middle of its execution
    // Returns while the read is still held at the gate; if it waited for the read to end, the test
    // would hang here, as the gate opens on the next line.
    device->Cancel(request);
    file->OpenGate();
    // The thread deletes the retired request before it runs the next one.
    BlockRequest* next = file->ReadAsync(1, 1);
    ASSERT_TRUE(next->Wait(0));
    delete next;
    EXPECT_EQ(counter.calls, 0);
    cvn::CacheBlock* block = cache->Find(file.get(), 0);
    ASSERT_NE(block, nullptr);
    // The one reference is the one Find has just taken. The data itself stays cached, since the
    // read did succeed.
    EXPECT_EQ(block->refCount, 1u) << "the retired request let its block go";
    cache->Release(block);
}

TEST_F(DeviceTest, CancelledAfterFinishingIsDeletedAtOnce)
{
    auto file = PatternedFile(kBlock);
    BlockRequest* request = file->ReadAsync(0, 1);
    ASSERT_TRUE(request->Wait(0));
    // Nothing is running any more, so the request is gone when Cancel returns, and its block
    // reference with it; the count of 1 below is Find's own.
    device->Cancel(request);
    cvn::CacheBlock* block = cache->Find(file.get(), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->refCount, 1u);
    cache->Release(block);
}

TEST_F(DeviceTest, AFailedReadKeepsNothingAndDoesNotComplete)
{
    auto file = PatternedFile(kBlock);
    file->FailReads();
    CompletionCounter counter;
    BlockRequest* request = file->ReadAsync(0, 1, &CompletionCounter::Count, &counter);
    ASSERT_TRUE(request->Wait(0));
    EXPECT_EQ(request->GetStatus(), REQ_kFailed);
    EXPECT_EQ(counter.calls, 0);
    // A block left under its key after a failed read would be served to the next request as if it
    // held the file's data.
    EXPECT_EQ(cache->Find(file.get(), 0), nullptr);
    delete request;
}

TEST_F(DeviceTest, ClosingAFileForgetsItsBlocks)
{
    auto file = PatternedFile(kBlock);
    BlockRequest* request = file->ReadAsync(0, 1);
    ASSERT_TRUE(request->Wait(0));
    delete request;
    // Keeps the bare address, because the file is destroyed before the last lookup. It is compared
    // as a key and not dereferenced.
    const void* key = file.get();
    cvn::CacheBlock* block = cache->Find(key, 0);
    ASSERT_NE(block, nullptr);
    cache->Release(block);
    file.reset();
    EXPECT_EQ(cache->Find(key, 0), nullptr);
}

TEST_F(DeviceTest, FilesKeepTheirDeviceUntilTheirRequestsEnd)
{
    auto file = PatternedFile(kBlock, true);
    BlockRequest* request = file->ReadAsync(0, 1);
    file->WaitUntilArrived(1);
    // Drops the test's reference in the middle of a read, leaving the file to keep the device
    // alive. The pointer is cleared so that TearDown does not release it a second time.
    device->Release();
    device = nullptr;
    file->OpenGate();
    ASSERT_TRUE(request->Wait(0));
    EXPECT_EQ(request->GetStatus(), REQ_kDone);
    delete request;
    file.reset(); // the last reference: the device stops its thread
}

TEST_F(DeviceTest, WaitGivesUpAfterItsTimeout)
{
    auto file = PatternedFile(kBlock, true);
    BlockRequest* request = file->ReadAsync(0, 1);
    // The closed gate makes the timeout certain. Giving up leaves the request intact, so it can be
    // waited for again once the gate is open.
    EXPECT_FALSE(request->Wait(5));
    file->OpenGate();
    EXPECT_TRUE(request->Wait(5000));
    delete request;
}

TEST_F(DeviceTest, WriteRequestsWriteTheirBlocks)
{
    auto file = PatternedFile(2 * kBlock);
    // The reference taken here passes to the write request, so the test does not release the block
    // itself.
    cvn::CacheBlock* block = cache->Acquire(file.get(), 1);
    const std::string text = "written!";
    std::copy(text.begin(), text.end(), block->data);
    // Limits the write to 8 bytes. The block index sets the position: block 1 goes to offset
    // 262144, where the file is read back below.
    block->validBytes = static_cast<std::uint32_t>(text.size());
    BlockRequest* request = file->WriteAsync(&block, 1);
    ASSERT_TRUE(request->Wait(0));
    EXPECT_EQ(request->GetStatus(), REQ_kDone);
    delete request;
    EXPECT_EQ(block->refCount, 0u) << "the request releases what it wrote";

    std::ifstream in(dir.Path() / "data.bin", std::ios::binary);
    in.seekg(kBlock);
    std::string written(text.size(), '\0');
    in.read(written.data(), static_cast<std::streamsize>(written.size()));
    EXPECT_EQ(written, text);
}

} // namespace diskcache_test
