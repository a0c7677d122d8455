// Read-ahead byte streams over the disk cache: each update issues block reads for the open streams that
// have too little data ahead, within a budget equal to the cache size; reading copies what has arrived and
// never waits, and a reader with nothing to do meanwhile sleeps in WaitForData until a block ends or, when
// other streams hold the budget or the cache, until they let some go.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"

#include "platform/sync.h"

#include <atomic>
#include <cstdint>
#include <vector>

class BlockRequest;
class FileDevice;
class Win32File;

namespace cvn
{
class AsyncReadStream : public DefaultAllocated
{
public:
    // Arrived bytes beyond the read position (a whole unit per arrived block) and bytes requested and not
    // yet arrived; the device's read thread adds to them.
    std::atomic<std::int32_t> available{0};
    std::atomic<std::int32_t> requested{0};
    std::uint32_t readAhead;
    std::uint32_t nextBlock = 0;
    // The end of the range, limited to the file's size; 0 while the stream is closed or its range empty.
    std::uint64_t end = 0;
    // Bytes of the range not yet read; 0 once the range is finished or the stream is closed.
    std::uint32_t remaining = 0;
    Win32File* file;
    std::uint32_t blockCursor = 0;
    std::uint32_t offsetInBlock = 0;
    std::vector<BlockRequest*> requests;
    // A block could not be read, or the file ended before the range: no more data will come.
    bool failed = false;
    // Block requests asked again in a row because every cache block was in use.
    std::uint32_t retries = 0;
    // The system has been asked to read ahead up to this block.
    std::uint64_t prefetchedTo = 0;
    // The request that asks it, kept until it has ended; null when none is kept.
    BlockRequest* hint = nullptr;
    // Set (auto-reset) whenever a block request of the stream ends, and when the stream closes.
    HANDLE wake;

    AsyncReadStream(Win32File* file, std::uint32_t readAhead);
    ~AsyncReadStream();
    AsyncReadStream(const AsyncReadStream&) = delete;
    AsyncReadStream& operator=(const AsyncReadStream&) = delete;

    static bool HasAvailable(const AsyncReadStream* stream, std::uint32_t n);
};

class AsyncReader : public DefaultAllocated
{
public:
    // Builds the reader for the device's files and makes it the global one (replacing and deleting the
    // one before, which must have no open stream). The global reader is destroyed at exit.
    static AsyncReader* Create(FileDevice* device);
    // The global reader, or NULL.
    static AsyncReader* Get();

    explicit AsyncReader(FileDevice* device);
    ~AsyncReader();
    AsyncReader(const AsyncReader&) = delete;
    AsyncReader& operator=(const AsyncReader&) = delete;

    // A closed stream, not in the reader's list. Destroying it closes it.
    AsyncReadStream* CreateStream(Win32File* file, std::uint32_t readAhead);
    void DestroyStream(AsyncReadStream* stream);
    // Closes the stream first when it is open. The range is cut at the end of the file.
    void OpenStream(AsyncReadStream* stream, std::uint32_t offset, std::uint32_t size);
    void Update();
    // Bytes copied, 0 to n; never blocks. A block request that found every cache block in use is asked
    // again once some block is free (the stream fails after kMaxRetries such requests in a row).
    std::uint32_t Read(AsyncReadStream* stream, std::uint32_t n, void* destination);
    // Sleeps until the stream's next block request ends or the stream closes; returns at once when a
    // read would find something or the stream has ended. A stream with no block request under way (the
    // budget is spent by other streams, or every cache block is held) sleeps until a unit of budget or a
    // cache block is let go, or kShortageWaitMs pass; a stream still short of cache blocks after such a
    // wait fails, as something holds the cache for good. False when the wait ran out of time. Only the
    // stream's reader calls it, after an Update.
    bool WaitForData(AsyncReadStream* stream);
    // Every block of the range has been requested and has arrived.
    bool IsComplete(const AsyncReadStream* stream);
    // No more data will come to the stream: its range is read or it failed.
    bool HasEnded(const AsyncReadStream* stream);
    void CloseStream(AsyncReadStream* stream);

    std::int32_t GetAvailableBudget();
    static constexpr std::uint32_t kMaxRetries = 1000;
    static constexpr DWORD kShortageWaitMs = 1000;
    // Streams asleep in WaitForData for want of budget or cache blocks.
    std::uint32_t GetShortStreamCount();
    std::uint32_t GetUnit() const { return m_unit; }
    std::uint32_t GetMaxRequestsPerStream() const { return m_maxRequestsPerStream; }

private:
    static void OnArrival(void* stream);
    void Issue(AsyncReadStream* stream);
    void Prefetch(AsyncReadStream* stream);
    BlockRequest* Request(AsyncReadStream* stream, std::uint32_t block);
    void CloseLocked(AsyncReadStream* stream);
    // Wakes the streams short of budget.
    void ReturnUnit();
    void StopWaitingForRelease(AsyncReadStream* stream);

    std::vector<AsyncReadStream*> m_streams;
    std::vector<AsyncReadStream*> m_short;
    FileDevice* m_device;
    std::uint32_t m_totalBudget;
    std::int32_t m_availableBudget;
    std::uint32_t m_unit;
    float m_share = 0.0f;
    std::uint32_t m_maxRequestsPerStream;
    CRITICAL_SECTION m_lock;
};
} // namespace cvn
