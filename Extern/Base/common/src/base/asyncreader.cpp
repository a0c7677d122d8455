/*
 * Feeds several sequential file readers from one shared disk cache. Opening a stream sets its
 * range, Update queues one-block requests ahead of the read position, the device's thread reports
 * arrivals through two atomic counters, and Read copies finished blocks in file order and gives
 * their budget back. One lock guards the stream lists, the budget and the streams' other fields,
 * and the sleeps in WaitForData happen outside it. A reader therefore repeats Update, Read and,
 * when nothing was copied, WaitForData until HasEnded.
 */
#include "Extern/Base/common/src/base/asyncreader.h"

#include "Extern/Base/common/src/base/blockrequest.h"
#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/win32file.h"
#include "platform/clock.h"
#include "platform/sectionlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
cvn::AsyncReader* g_reader = nullptr;

// At exit, before the file manager lets its devices go, so that their threads stop.
void DestroyGlobalReader()
{
    delete g_reader;
    g_reader = nullptr;
}

} // namespace

namespace cvn
{
AsyncReadStream::AsyncReadStream(Win32File* file, std::uint32_t readAhead)
    : readAhead(readAhead), file(file), wake(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

AsyncReadStream::~AsyncReadStream()
{
    CloseHandle(wake);
}

// Compared as signed 64-bit values because available is negative after opening at an offset inside
// a block: -4464 taken as unsigned would pass for more than four billion bytes.
bool AsyncReadStream::HasAvailable(const AsyncReadStream* stream, std::uint32_t n)
{
    return std::int64_t{stream->available.load()} >= std::int64_t{n};
}

AsyncReader* AsyncReader::Create(FileDevice* device)
{
    AsyncReader* reader = new AsyncReader(device);
    // The exit handler is registered only while there is no global reader, so replacing one does
    // not register it again.
    if (!g_reader)
    {
        std::atexit(&DestroyGlobalReader);
    }
    delete g_reader;
    g_reader = reader;
    return reader;
}

AsyncReader* AsyncReader::Get()
{
    return g_reader;
}

AsyncReader::AsyncReader(FileDevice* device) : m_device(device)
{
    DiskCache* cache = DiskCache::GetInstance();
    m_totalBudget = cache->GetTotalSize();
    m_availableBudget = static_cast<std::int32_t>(m_totalBudget);
    m_unit = cache->GetBlockSize();
    // Three quarters of the blocks the cache can hold, so that one stream cannot take them all
    // while others are open: a budget of 1048576 with a unit of 65536 gives 12 of 16. The products
    // are 64-bit since three times the budget may not fit in 32, and a unit of 0 gives 0 instead
    // of a division by zero.
    m_maxRequestsPerStream =
        m_unit ? static_cast<std::uint32_t>(std::uint64_t{m_totalBudget} * 3 / (std::uint64_t{m_unit} * 4))
               : 0;
    m_streams.reserve(16);
    m_short.reserve(16);
    InitializeCriticalSection(&m_lock);
    m_device->AddRef();
}

AsyncReader::~AsyncReader()
{
    EnterCriticalSection(&m_lock);
    // CloseLocked takes the stream out of m_streams, which is what ends this loop. The streams are
    // closed but not deleted.
    while (!m_streams.empty())
    {
        CloseLocked(m_streams.back());
    }
    LeaveCriticalSection(&m_lock);
    DeleteCriticalSection(&m_lock);
    m_device->Release();
}

AsyncReadStream* AsyncReader::CreateStream(Win32File* file, std::uint32_t readAhead)
{
    AsyncReadStream* stream = new AsyncReadStream(file, readAhead);
    stream->requests.reserve(m_unit ? m_totalBudget / m_unit : 0);
    return stream;
}

void AsyncReader::DestroyStream(AsyncReadStream* stream)
{
    CloseStream(stream);
    delete stream;
}

// Runs on the read thread without the reader's lock, which is why both counters are atomic. A
// whole unit is added even for a short last block. Adding comes before subtracting, so whoever
// sees requested at 0 finds the arrivals already in available.
void AsyncReader::OnArrival(void* userValue)
{
    AsyncReadStream* stream = static_cast<AsyncReadStream*>(userValue);
    const std::int32_t unit = static_cast<std::int32_t>(stream->file->GetBlockSize());
    stream->available.fetch_add(unit);
    stream->requested.fetch_sub(unit);
}

void AsyncReader::OpenStream(AsyncReadStream* stream, std::uint32_t offset, std::uint32_t size)
{
    CriticalSectionLock locked(&m_lock);
    CloseLocked(stream);
    // A range past the end of the file would never finish: it is cut there.
    const std::uint64_t fileSize = stream->file->GetSize();
    // Added in 64 bits, so an offset near 4 GB plus a size does not wrap to a small end. The cut
    // range is never longer than size, so remaining fits in 32 bits.
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{offset} + size, fileSize);
    const std::uint32_t unit = m_unit ? m_unit : 1;
    stream->remaining = end > offset ? static_cast<std::uint32_t>(end - offset) : 0;
    stream->end = stream->remaining ? end : 0;
    stream->nextBlock = offset / unit;
    stream->blockCursor = 0;
    stream->offsetInBlock = offset % unit;
    // Starts below zero by the bytes in front of the offset, because arrivals count whole blocks.
    // With a unit of 65536, offset 70000 starts at block 1 with offsetInBlock 4464 and available
    // -4464; once that block arrives, available is 61072, exactly what can be read from it.
    stream->available = -static_cast<std::int32_t>(offset % unit);
    stream->requested = 0;
    stream->failed = false;
    stream->retries = 0;
    stream->prefetchedTo = stream->nextBlock;
    m_streams.push_back(stream);
}

void AsyncReader::Update()
{
    CriticalSectionLock locked(&m_lock);
    if (m_device->IsBusy(0))
    {
        return;
    }
    // The fill level Issue aims at, in read-aheads: 1 for a lone stream, 2 as soon as two or more
    // are open.
    m_share = std::min(static_cast<float>(m_streams.size()), 2.0f);
    for (AsyncReadStream* stream : m_streams)
    {
        Issue(stream);
    }
}

void AsyncReader::Issue(AsyncReadStream* stream)
{
    if (stream->failed || m_unit == 0)
    {
        return;
    }
    // Counts bytes on their way as well as arrived ones, so that repeated updates do not ask for
    // the same stretch twice.
    const std::int64_t ahead = std::int64_t{stream->available.load()} + stream->requested.load();
    if (ahead >= std::int64_t{stream->readAhead})
    {
        return;
    }
    // The read-ahead may be as large as 0xFFFFFFFF: the arithmetic is done wide and clamped.
    double want = 0.0;
    if (stream->readAhead != 0)
    {
        const double fill = static_cast<double>(ahead) / stream->readAhead;
        // What is missing up to m_share read-aheads. With a read-ahead of 262144 and 65536 bytes
        // ahead, a lone stream wants 262144 * (1 - 0.25) = 196608 bytes, or 3 units of 65536; with
        // two streams open it wants 458752, or 7 units.
        want = std::clamp(stream->readAhead * (m_share - fill), 0.0, 4294967295.0);
    }
    std::uint32_t n = std::min<std::uint32_t>(stream->remaining, static_cast<std::uint32_t>(want)) / m_unit;
    // Less than a unit is rounded up to one block, otherwise the tail of a range or a small
    // read-ahead would never be requested.
    if (n == 0)
    {
        n = 1;
    }
    if (m_streams.size() > 1)
    {
        // The check also keeps the subtraction below from wrapping. With a limit of 12 and 10
        // requests held, at most 2 more are made.
        if (stream->requests.size() >= m_maxRequestsPerStream)
        {
            return;
        }
        n = std::min<std::uint32_t>(n, m_maxRequestsPerStream -
                                           static_cast<std::uint32_t>(stream->requests.size()));
    }
    // Stops at the first block that begins at or past the end, so an n larger than what is left
    // does no harm.
    for (std::uint32_t i = 0; i < n && std::uint64_t{stream->nextBlock} * m_unit < stream->end; ++i)
    {
        // The unit is taken first and put back if that overdraws the budget; the requests made so
        // far stay, and a later Update goes on from nextBlock.
        m_availableBudget -= static_cast<std::int32_t>(m_unit);
        if (m_availableBudget < 0)
        {
            ReturnUnit();
            break;
        }
        stream->requests.push_back(Request(stream, stream->nextBlock));
        ++stream->nextBlock;
        stream->requested.fetch_add(static_cast<std::int32_t>(m_unit));
    }
    Prefetch(stream);
}

void AsyncReader::Prefetch(AsyncReadStream* stream)
{
    // The read thread takes the blocks one at a time: the system reads the next stretch meanwhile. A
    // hint covers two read-aheads and is renewed once the requests reach into its second half. The read
    // thread gives it, since setting up that much reading can take the system milliseconds; one at a time.
    const std::uint32_t stretch = std::max<std::uint32_t>(stream->readAhead / m_unit, 1);
    // Rounded up so that a partly used last block counts: an end of 170000 with a unit of 65536
    // gives 3.
    const std::uint64_t endBlock = (stream->end + m_unit - 1) / m_unit;
    // With a stretch of 4 and nextBlock at 3 on the first call of a stream opened at block 0, the
    // hint covers blocks 3 to 10 and prefetchedTo becomes 11. The next one is due when nextBlock
    // reaches 8, as 8 + 4 exceeds 11.
    if (std::uint64_t{stream->nextBlock} + stretch <= stream->prefetchedTo || stream->prefetchedTo >= endBlock)
    {
        return;
    }
    if (stream->hint)
    {
        // Deleting a request waits for its end, and that wait would happen under the reader's
        // lock, so a hint still running is left for a later call.
        if (!stream->hint->HasEnded())
        {
            return;
        }
        delete stream->hint;
        stream->hint = nullptr;
    }
    const std::uint64_t from = std::max<std::uint64_t>(stream->prefetchedTo, stream->nextBlock);
    const std::uint64_t to = std::min<std::uint64_t>(from + 2 * std::uint64_t{stretch}, endBlock);
    if (to > from)
    {
        stream->hint =
            stream->file->PrefetchAsync(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from));
    }
    stream->prefetchedTo = to;
}

BlockRequest* AsyncReader::Request(AsyncReadStream* stream, std::uint32_t block)
{
    BlockRequest* request = stream->file->ReadAsync(block, 1, &OnArrival, stream);
    // Set after the request is queued: one that ends before is seen ended by WaitForData, under the lock
    // held here.
    request->SetWakeEvent(stream->wake);
    return request;
}

// Consumes only the front request. Requests are queued in block order, so blocks that arrived
// further back wait until the ones before them are used up. The position within the front block is
// kept in offsetInBlock between calls.
std::uint32_t AsyncReader::Read(AsyncReadStream* stream, std::uint32_t n, void* destination)
{
    CriticalSectionLock locked(&m_lock);
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    std::uint32_t sum = 0;
    DiskCache* cache = DiskCache::GetInstance();
    while (!stream->failed && !stream->requests.empty())
    {
        BlockRequest* request = stream->requests.front();
        const std::uint32_t status = request->GetStatus();
        if (status == REQ_kNoBlock)
        {
            // A transient shortage: the stream goes on once another reader lets a block go.
            if (!cache->HasUnreferencedBlock())
            {
                break;
            }
            if (++stream->retries > kMaxRetries)
            {
                stream->failed = true;
                break;
            }
            // The new request takes the same place in the queue, which keeps the blocks in order.
            // Neither the budget nor requested changes: a request that got no block never called
            // OnArrival, so its unit is still counted in both and passes to the new one.
            stream->requests.front() = Request(stream, request->GetFirstBlock());
            stream->file->GetDevice()->Cancel(request);
            break;
        }
        if (status == REQ_kFailed)
        {
            stream->failed = true;
            break;
        }
        if (status != REQ_kDone)
        {
            break;
        }
        stream->retries = 0;
        std::vector<CacheBlock*>& blocks = request->Blocks();
        std::uint32_t start = stream->offsetInBlock;
        while (stream->blockCursor < blocks.size())
        {
            if (sum == n)
            {
                stream->offsetInBlock = start;
                return sum;
            }
            CacheBlock*& block = blocks[stream->blockCursor];
            // Signed: a block shorter than the read position (a short or failed read) has nothing left.
            const std::int64_t left = std::int64_t{block->validBytes} - start;
            if (left > 0)
            {
                // The smallest of what the block, the range and the caller's buffer allow: 61072
                // left in the block, 100000 in the range and 4096 in the buffer copy 4096.
                const std::uint32_t take =
                    static_cast<std::uint32_t>(std::min<std::int64_t>({left, stream->remaining, n - sum}));
                std::memcpy(out + sum, block->data + start, take);
                stream->remaining -= take;
                stream->available.fetch_sub(static_cast<std::int32_t>(take));
                sum += take;
                start += take;
                // CloseLocked gives back the budget and cancels every request, including the one
                // being read, so neither request nor blocks may be touched after it.
                if (stream->remaining == 0)
                {
                    CloseLocked(stream);
                    return sum;
                }
                if (start < block->validBytes)
                {
                    stream->offsetInBlock = start;
                    return sum;
                }
            }
            // The block is used up. A short one before the range's end means the file ended early.
            if (block->validBytes < m_unit)
            {
                stream->failed = true;
            }
            // The slot is cleared because the request releases the blocks it still holds when it
            // is destroyed, and this reference must not be dropped twice.
            cache->Release(block);
            block = nullptr;
            ReturnUnit();
            ++stream->blockCursor;
            start = 0;
        }
        stream->requests.erase(stream->requests.begin());
        stream->file->GetDevice()->Cancel(request);
        stream->blockCursor = 0;
        stream->offsetInBlock = 0;
    }
    return sum;
}

// Tells two cases apart under the lock: a front request still queued or running, whose end will
// set the event, and a stream that needs a cache block or budget from others. True only means that
// it is worth looking again, not that data is there.
bool AsyncReader::WaitForData(AsyncReadStream* stream)
{
    DiskCache* cache = DiskCache::GetInstance();
    bool underWay = false;
    bool shortOfBlocks = false;
    {
        CriticalSectionLock locked(&m_lock);
        if (stream->end == 0 || stream->remaining == 0 || stream->failed)
        {
            return true;
        }
        if (!stream->requests.empty())
        {
            const std::uint32_t status = stream->requests.front()->GetStatus();
            if (status == REQ_kDone || status == REQ_kFailed)
            {
                return true;
            }
            shortOfBlocks = status == REQ_kNoBlock;
            underWay = !shortOfBlocks;
        }
        if (!underWay)
        {
            // The ends of requests already seen may have left the event set. Registered before looking,
            // so that a release in between sets it again.
            ResetEvent(stream->wake);
            m_short.push_back(stream);
            cache->AddReleaseWaiter(stream->wake);
            // A front request without a block needs a free cache block; a stream with no request
            // at all needs a unit of budget, which the next Update can then spend.
            if (shortOfBlocks ? cache->HasUnreferencedBlock()
                              : m_unit != 0 && m_availableBudget >= static_cast<std::int32_t>(m_unit))
            {
                StopWaitingForRelease(stream);
                return true;
            }
        }
    }
    if (underWay)
    {
        // Its end sets the event.
        WaitForSingleObject(stream->wake, INFINITE);
        return true;
    }
    const bool woken = WaitForSingleObject(stream->wake, kShortageWaitMs) == WAIT_OBJECT_0;
    CriticalSectionLock locked(&m_lock);
    StopWaitingForRelease(stream);
    // Only a lasting lack of cache blocks fails the stream. Running out of time while waiting for
    // budget just returns false, and the reader may try again.
    if (!woken && shortOfBlocks && !stream->requests.empty() &&
        stream->requests.front()->GetStatus() == REQ_kNoBlock)
    {
        stream->failed = true;
    }
    return woken;
}

// Needs the lock held and the stream present in m_short, since erasing the end iterator is
// undefined. It is therefore called once for each time WaitForData lists the stream.
void AsyncReader::StopWaitingForRelease(AsyncReadStream* stream)
{
    DiskCache::GetInstance()->RemoveReleaseWaiter(stream->wake);
    m_short.erase(std::find(m_short.begin(), m_short.end(), stream));
}

// Called with the lock held. Every short stream is woken, not just one, and each then competes for
// the unit through its own next Update.
void AsyncReader::ReturnUnit()
{
    m_availableBudget += static_cast<std::int32_t>(m_unit);
    for (AsyncReadStream* stream : m_short)
    {
        SetEvent(stream->wake);
    }
}

std::uint32_t AsyncReader::GetShortStreamCount()
{
    CriticalSectionLock locked(&m_lock);
    return static_cast<std::uint32_t>(m_short.size());
}

// A failed request never reaches OnArrival, so requested stays above 0 and a stream that failed
// that way does not count as complete. A closed one does, as its fields are all 0.
bool AsyncReader::IsComplete(const AsyncReadStream* stream)
{
    CriticalSectionLock locked(&m_lock);
    return std::uint64_t{stream->nextBlock} * m_unit >= stream->end && stream->requested.load() == 0;
}

bool AsyncReader::HasEnded(const AsyncReadStream* stream)
{
    CriticalSectionLock locked(&m_lock);
    return stream->end == 0 || stream->remaining == 0 || stream->failed;
}

void AsyncReader::CloseStream(AsyncReadStream* stream)
{
    CriticalSectionLock locked(&m_lock);
    CloseLocked(stream);
}

// Needs the lock held. For a stream that is not listed it only drops the hint and resets the
// fields, so closing twice is harmless. The failed flag is left as it is, which lets the owner
// still see a failure until the next OpenStream.
void AsyncReader::CloseLocked(AsyncReadStream* stream)
{
    const auto listed = std::find(m_streams.begin(), m_streams.end(), stream);
    if (listed != m_streams.end())
    {
        for (BlockRequest* request : stream->requests)
        {
            // One unit for each listed request, since each asks for a single block and a used-up
            // one has already left the list.
            ReturnUnit();
            stream->file->GetDevice()->Cancel(request);
        }
        stream->requests.clear();
        m_streams.erase(listed);
        // A reader asleep in WaitForData looks again and finds the stream ended.
        SetEvent(stream->wake);
    }
    if (stream->hint)
    {
        stream->file->GetDevice()->Cancel(stream->hint);
        stream->hint = nullptr;
    }
    stream->nextBlock = 0;
    stream->end = 0;
    stream->blockCursor = 0;
    stream->offsetInBlock = 0;
    stream->remaining = 0;
    // Cleared after the requests are cancelled, because an arrival before that still changes both
    // counters.
    stream->available = 0;
    stream->requested = 0;
}

std::int32_t AsyncReader::GetAvailableBudget()
{
    CriticalSectionLock locked(&m_lock);
    return m_availableBudget;
}
} // namespace cvn
