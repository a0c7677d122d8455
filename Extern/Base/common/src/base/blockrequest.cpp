/*
 * Carries one read, write or read-ahead hint from its creation to its end. Execute runs it on the
 * read thread, moves blocks between the file and the disk cache, and closes with Finish, which
 * publishes the status, wakes the owner and signals the ended event. The lock covers the callback,
 * the wake event and the final status, so the owner can attach or detach them while the request
 * runs. Blocks gathered by a read stay referenced until the consumer or the destructor releases
 * them.
 */
#include "Extern/Base/common/src/base/blockrequest.h"

#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/win32file.h"

#include <algorithm>

// The ended event is manual-reset: once set it stays set, so later waits and HasEnded all see it.
BlockRequest::BlockRequest(Win32File* file, std::uint32_t first, std::uint32_t count)
    : m_ended(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_count(count), m_file(file), m_first(first),
      m_kind(Kind::Read)
{
    InitializeCriticalSection(&m_lock);
    m_blocks.reserve(count);
}

BlockRequest::BlockRequest(Win32File* file, std::uint32_t first, std::uint32_t count, AheadHint)
    : m_ended(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_count(count), m_file(file), m_first(first),
      m_kind(Kind::Hint)
{
    InitializeCriticalSection(&m_lock);
}

BlockRequest::BlockRequest(Win32File* file, cvn::CacheBlock* const* blocks, std::uint32_t count)
    : m_ended(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_blocks(blocks, blocks + count), m_count(count),
      m_file(file), m_first(0), m_kind(Kind::Write)
{
    InitializeCriticalSection(&m_lock);
}

// Blocks until the request has ended, so one that is neither executed nor finished by its device
// would hang its deleter.
BlockRequest::~BlockRequest()
{
    Wait(0);
    ReleaseBlocks();
    CloseHandle(m_ended);
    DeleteCriticalSection(&m_lock);
}

bool BlockRequest::Wait(std::uint32_t timeoutMs)
{
    // The system takes a timeout of 0 as a mere poll, so it is turned into INFINITE here; HasEnded
    // does the polling.
    return WaitForSingleObject(m_ended, timeoutMs == 0 ? INFINITE : timeoutMs) == WAIT_OBJECT_0;
}

bool BlockRequest::HasEnded() const
{
    return WaitForSingleObject(m_ended, 0) == WAIT_OBJECT_0;
}

void BlockRequest::ClearCallback()
{
    EnterCriticalSection(&m_lock);
    m_completion = nullptr;
    m_wake = nullptr;
    LeaveCriticalSection(&m_lock);
}

void BlockRequest::SetWakeEvent(HANDLE event)
{
    EnterCriticalSection(&m_lock);
    m_wake = event;
    LeaveCriticalSection(&m_lock);
}

void BlockRequest::SetCallback(Completion completion, void* userValue)
{
    EnterCriticalSection(&m_lock);
    m_completion = completion;
    m_userValue = userValue;
    LeaveCriticalSection(&m_lock);
}

void BlockRequest::InvokeCallback()
{
    EnterCriticalSection(&m_lock);
    if (m_completion)
    {
        // Called with the lock held, which is what makes ClearCallback wait for a call under way.
        m_completion(m_userValue);
    }
    LeaveCriticalSection(&m_lock);
}

void BlockRequest::Execute()
{
    m_status.store(REQ_kRunning, std::memory_order_release);
    switch (m_kind)
    {
    case Kind::Read:
        ExecuteRead();
        break;
    case Kind::Write:
        ExecuteWrite();
        break;
    case Kind::Hint:
        ExecuteHint();
        break;
    }
}

void BlockRequest::ExecuteRead()
{
    cvn::DiskCache* cache = cvn::DiskCache::GetInstance();
    const std::uint32_t blockSize = m_file->GetBlockSize();
    // The second condition stops when the index wraps: first 0xFFFFFFFE with a count of 4 reads
    // two blocks and ends, instead of going on at block 0.
    for (std::uint32_t i = 0; i < m_count && m_first + i >= m_first; ++i)
    {
        const std::uint32_t index = m_first + i;
        cvn::CacheBlock* block = cache->Find(m_file, index);
        if (!block)
        {
            block = cache->Acquire(m_file, index);
            if (!block)
            {
                // Every block is in use for now: the owner may ask again once some are let go.
                ReleaseBlocks();
                Finish(REQ_kNoBlock);
                return;
            }
            if (!m_file->ReadBlock(block))
            {
                // A failed read leaves nothing that may be found again, and the request reports it.
                cache->Forget(block);
                cache->Release(block);
                ReleaseBlocks();
                Finish(REQ_kFailed);
                return;
            }
        }
        if (!m_blocks.empty() && index < m_blocks.back()->blockIndex)
        {
            m_sorted = false;
        }
        m_blocks.push_back(block);
        // A short block marks the end of the file. The request still ends as done, with fewer
        // blocks than were asked for.
        if (block->validBytes < blockSize)
        {
            break;
        }
    }
    Complete();
}

void BlockRequest::ExecuteWrite()
{
    cvn::DiskCache* cache = cvn::DiskCache::GetInstance();
    for (cvn::CacheBlock*& block : m_blocks)
    {
        // Write errors are not reported: the program never reads a write's result.
        m_file->WriteBlock(block);
        cache->Release(block);
        block = nullptr;
    }
    m_blocks.clear();
    Complete();
}

void BlockRequest::ExecuteHint()
{
    m_file->Prefetch(m_first, m_count);
    Complete();
}

// The callback runs before the status becomes done, so whoever sees done finds its effects in
// place. Failed reads and reads without a block go straight to Finish and never call it.
// InvokeCallback takes the lock again, which a critical section allows on the same thread.
void BlockRequest::Complete()
{
    EnterCriticalSection(&m_lock);
    if (!m_sorted)
    {
        std::sort(m_blocks.begin(), m_blocks.end(),
                  [](const cvn::CacheBlock* a, const cvn::CacheBlock* b)
                  { return a->blockIndex < b->blockIndex; });
        m_sorted = true;
    }
    InvokeCallback();
    LeaveCriticalSection(&m_lock);
    Finish(REQ_kDone);
}

void BlockRequest::Finish(std::uint32_t status)
{
    // Copied to a local because the request may be gone as soon as m_ended is set.
    Win32File* file = m_file;
    EnterCriticalSection(&m_lock);
    // Stored before the wake event is set, so a woken owner reads the final status. An owner that
    // attaches its event too late for the signal can already see that status.
    m_status.store(status, std::memory_order_release);
    if (m_wake)
    {
        SetEvent(m_wake);
    }
    LeaveCriticalSection(&m_lock);
    // Anyone may delete the request once it has ended, and the file once the file has heard of it: these
    // are the last two touches.
    SetEvent(m_ended);
    file->RequestEnded();
}

void BlockRequest::ReleaseBlocks()
{
    for (cvn::CacheBlock*& block : m_blocks)
    {
        // Slots the consumer has released and cleared are skipped.
        if (block)
        {
            cvn::DiskCache::GetInstance()->Release(block);
            block = nullptr;
        }
    }
    m_blocks.clear();
}
