/*
 * Runs block reads, writes and prefetches on one native handle and keeps the file alive until the
 * device has finished with them. Each asynchronous call builds a request, counts it as pending and
 * queues it on the device; the block calls then move the handle and transfer one block under the
 * position lock. The position is mirrored in memory, so consecutive blocks need no seek. The
 * pending count and its event let the destructor wait for the last request before it tears
 * anything down.
 */
#include "Extern/Base/common/src/base/win32file.h"

#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/filedevice.h"

#include "platform/files.h"
#include "platform/handle.h"
#include "platform/sync.h"

Win32File::Win32File(FileDevice* device, HANDLE handle, std::uint32_t blockSize, std::uint64_t position)
    : m_device(device), m_handle(handle), m_position(position), m_blockSize(blockSize)
{
    InitializeCriticalSection(&m_positionLock);
    InitializeCriticalSection(&m_pendingLock);
    // Manual reset and initially set: a file without requests counts as idle.
    m_idle = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    m_device->AddRef();
}

Win32File::~Win32File()
{
    WaitForRequests();
    if (m_handle != INVALID_HANDLE_VALUE)
    {
        CloseHandle(m_handle);
    }
    // A new file object at the same address must not find this file's data.
    cvn::DiskCache::GetInstance()->InvalidateFile(this);
    DeleteCriticalSection(&m_positionLock);
    CloseHandle(m_idle);
    DeleteCriticalSection(&m_pendingLock);
    m_device->Release();
}

void Win32File::WaitForRequests()
{
    // A request running on the read thread still reads through this file.
    for (;;)
    {
        // The count is read under the lock even after the event fired, so RequestEnded has left
        // its locked part before the destructor deletes the lock.
        EnterCriticalSection(&m_pendingLock);
        const bool idle = m_pending == 0;
        LeaveCriticalSection(&m_pendingLock);
        if (idle)
        {
            return;
        }
        WaitForSingleObject(m_idle, INFINITE);
    }
}

void Win32File::RequestStarted()
{
    EnterCriticalSection(&m_pendingLock);
    // Only the changes between 0 and 1 touch the event: two overlapping requests take the count
    // through 1, 2, 1, 0, with one reset and one set.
    if (m_pending++ == 0)
    {
        ResetEvent(m_idle);
    }
    LeaveCriticalSection(&m_pendingLock);
}

void Win32File::RequestEnded()
{
    EnterCriticalSection(&m_pendingLock);
    if (--m_pending == 0)
    {
        SetEvent(m_idle);
    }
    LeaveCriticalSection(&m_pendingLock);
}

BlockRequest* Win32File::Start(BlockRequest* request)
{
    // Counted before queuing: the read thread may finish the request before Enqueue returns, and
    // its end must find the count already raised.
    RequestStarted();
    m_device->Enqueue(request);
    return request;
}

BlockRequest* Win32File::ReadAsync(std::uint32_t first, std::uint32_t count)
{
    return Start(new BlockRequest(this, first, count));
}

BlockRequest* Win32File::ReadAsync(std::uint32_t first, std::uint32_t count,
                                   BlockRequest::Completion completion, void* userValue)
{
    BlockRequest* request = new BlockRequest(this, first, count);
    // Set before Start, since the request can complete as soon as it is queued.
    request->SetCallback(completion, userValue);
    return Start(request);
}

BlockRequest* Win32File::WriteAsync(cvn::CacheBlock* const* blocks, std::uint32_t count)
{
    return Start(new BlockRequest(this, blocks, count));
}

BlockRequest* Win32File::PrefetchAsync(std::uint32_t first, std::uint32_t count)
{
    return Start(new BlockRequest(this, first, count, BlockRequest::AheadHint{}));
}

std::uint64_t Win32File::GetSize()
{
    LARGE_INTEGER size;
    return GetFileSizeEx(m_handle, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

void Win32File::SetSize(std::uint64_t size)
{
    EnterCriticalSection(&m_positionLock);
    if (SeekLocked(size))
    {
        SetEndOfFile(m_handle);
    }
    LeaveCriticalSection(&m_positionLock);
}

bool Win32File::Seek(std::uint64_t position)
{
    EnterCriticalSection(&m_positionLock);
    const bool moved = SeekLocked(position);
    LeaveCriticalSection(&m_positionLock);
    return moved;
}

bool Win32File::SeekLocked(std::uint64_t position)
{
    if (m_positionKnown && m_position == position)
    {
        return true;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(position);
    // A failed move leaves the real position unknown: the next seek must move whatever it asks.
    m_positionKnown = SetFilePointerEx(m_handle, distance, nullptr, FILE_BEGIN) != FALSE;
    m_position = position;
    return m_positionKnown;
}

bool Win32File::ReadBlock(cvn::CacheBlock* block)
{
    EnterCriticalSection(&m_positionLock);
    DWORD read = 0;
    // With 65536-byte blocks, block 3 starts at 196608; a full read leaves the mirror at 262144,
    // the start of block 4, so reading that next skips the seek.
    const bool ok = SeekLocked(std::uint64_t{block->blockIndex} * m_blockSize) &&
                    ReadFile(m_handle, block->data, m_blockSize, &read, nullptr);
    m_position += read;
    m_positionKnown = m_positionKnown && ok;
    // A short read at the end of the file is a success with fewer valid bytes.
    block->validBytes = ok ? read : 0;
    LeaveCriticalSection(&m_positionLock);
    return ok;
}

void Win32File::WriteBlock(cvn::CacheBlock* block)
{
    EnterCriticalSection(&m_positionLock);
    DWORD written = 0;
    const bool ok = SeekLocked(std::uint64_t{block->blockIndex} * m_blockSize) &&
                    WriteFile(m_handle, block->data, block->validBytes, &written, nullptr);
    m_position += written;
    m_positionKnown = m_positionKnown && ok;
    LeaveCriticalSection(&m_positionLock);
}

void Win32File::Prefetch(std::uint32_t first, std::uint32_t count)
{
    PLAT_PrefetchFile(m_handle, std::uint64_t{first} * m_blockSize, std::uint64_t{count} * m_blockSize);
}
