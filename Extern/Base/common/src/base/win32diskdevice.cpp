/*
 * Opens, deletes and looks up files and folders through the Win32 API, and runs block requests on
 * one background thread per device. Enqueue adds a request to a locked queue and signals an event;
 * the thread takes requests in order and executes them outside the lock. Cancel withdraws a
 * waiting request or, when it is already running, retires it until it has ended. Failed opens,
 * creations and deletions are raised as file errors.
 */
#include "Extern/Base/common/src/base/win32diskdevice.h"

#include "Extern/Base/common/src/base/blockrequest.h"
#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/fileerror.h"
#include "Extern/Base/common/src/base/win32file.h"

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/find.h"
#include "platform/handle.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The attributes of the first entry a search for the path finds.
bool FindEntry(const char* nativePath, DWORD& attributes)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(nativePath, &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        // attributes is not written on this path, so callers must check the result before using
        // it.
        return false;
    }
    FindClose(search);
    attributes = found.dwFileAttributes;
    return true;
}
} // namespace

Win32DiskDevice::Win32DiskDevice() : m_blockSize(cvn::DiskCache::GetInstance()->GetBlockSize())
{
    // The lock and both events must exist before the thread is created, because it may use them at
    // once.
    InitializeCriticalSection(&m_lock);
    // A manual-reset event: it stays signalled through successive waits until NextRequest finds
    // the queue empty.
    m_requestsWaiting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_thread = CreateThread(nullptr, 0, &ThreadMain, this, 0, nullptr);
    SetThreadPriority(m_thread, THREAD_PRIORITY_HIGHEST);
}

Win32DiskDevice::~Win32DiskDevice()
{
    // The thread has to be gone before its handles, queue and lock are taken apart. The wait lasts
    // until the thread has drained the queue it is working through.
    SetEvent(m_stop);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    CloseHandle(m_requestsWaiting);
    CloseHandle(m_stop);
    // Every file holds a reference to its device, so the queue is empty by now; should one remain, its
    // owner still waits for it, and it ends as failed rather than never.
    for (BlockRequest* request : m_queue)
    {
        request->queued = false;
        request->Finish(REQ_kFailed);
    }
    m_queue.clear();
    for (BlockRequest* request : m_retired)
    {
        delete request;
    }
    DeleteCriticalSection(&m_lock);
}

DWORD Win32DiskDevice::ThreadMain(LPVOID device)
{
    static_cast<Win32DiskDevice*>(device)->Run();
    return 0;
}

void Win32DiskDevice::Run()
{
    // The stop event comes first because the wait reports the lowest signalled index, so stopping
    // wins when both are set. It is looked at only between drains of the queue.
    const HANDLE events[2] = {m_stop, m_requestsWaiting};
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
    {
        while (BlockRequest* request = NextRequest())
        {
            request->Execute();
        }
    }
}

// The caller must hold m_lock, as NextRequest does.
void Win32DiskDevice::DeleteFinishedRetired()
{
    // Partitioning keeps every pointer, with unfinished requests in front and finished ones
    // behind, so the tail can be deleted and then erased.
    const auto finished = std::stable_partition(
        m_retired.begin(), m_retired.end(), [](const BlockRequest* request) { return !request->HasEnded(); });
    for (auto it = finished; it != m_retired.end(); ++it)
    {
        delete *it;
    }
    m_retired.erase(finished, m_retired.end());
}

BlockRequest* Win32DiskDevice::NextRequest()
{
    EnterCriticalSection(&m_lock);
    DeleteFinishedRetired();
    BlockRequest* request = nullptr;
    if (m_queue.empty())
    {
        // Resetting under the lock ties the event to a queue that is seen to be empty; otherwise
        // the outer wait would return at once, over and over.
        ResetEvent(m_requestsWaiting);
    }
    else
    {
        request = m_queue.front();
        m_queue.pop_front();
        request->queued = false;
    }
    LeaveCriticalSection(&m_lock);
    return request;
}

void Win32DiskDevice::Enqueue(BlockRequest* request)
{
    EnterCriticalSection(&m_lock);
    // The event stays set while the queue holds anything: only the first request wakes the thread.
    const bool wake = m_queue.empty();
    request->queued = true;
    m_queue.push_back(request);
    LeaveCriticalSection(&m_lock);
    if (wake)
    {
        // The thread may already have taken the request by now. It then wakes to an empty queue
        // and resets the event again.
        SetEvent(m_requestsWaiting);
    }
}

// Takes over the request: it is deleted here or later by the device, so the caller must not use it
// afterwards.
void Win32DiskDevice::Cancel(BlockRequest* request)
{
    EnterCriticalSection(&m_lock);
    bool deleteNow = request->HasEnded();
    if (request->queued)
    {
        // queued changes under the lock together with the queue, so the search is sure to find the
        // request.
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), request));
        request->queued = false;
        request->Finish(REQ_kCancelled);
        deleteNow = true;
    }
    else if (!deleteNow)
    {
        // Running: the completion must not reach an owner that has let go, so it is cleared now, under
        // the request's lock, which also waits for a completion already under way.
        request->ClearCallback();
        // The thread may still be using the request, so deletion waits until DeleteFinishedRetired
        // sees that it has ended.
        m_retired.push_back(request);
    }
    LeaveCriticalSection(&m_lock);
    if (deleteNow)
    {
        delete request;
    }
}

// FILE_kRead alone decides the direction: with it the handle is read-only, without it write-only.
// The caller receives a new Win32File.
Win32File* Win32DiskDevice::Open(const FileDescriptor& descriptor, std::uint32_t flags)
{
    DWORD access;
    DWORD disposition;
    if (flags & FILE_kRead)
    {
        // A truncating disposition makes no sense on a read and is not honoured.
        access = GENERIC_READ;
        disposition = (flags & FILE_kOpenExisting) ? OPEN_EXISTING
                      : (flags & FILE_kOpenAlways) ? OPEN_ALWAYS
                                                   : OPEN_EXISTING;
    }
    else
    {
        access = GENERIC_WRITE;
        // With neither flag, CREATE_NEW fails on an existing file, so a plain write open does not
        // overwrite one.
        disposition = (flags & FILE_kCreateAlways) ? CREATE_ALWAYS
                      : (flags & FILE_kOpenAlways) ? OPEN_ALWAYS
                                                   : CREATE_NEW;
    }
    const HANDLE handle = CreateFileA(descriptor.nativePath, access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, disposition, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        cvn::RaiseFileError(descriptor);
    }
    // Stays 0 unless the seek sets it to the file's length, which gives the new file its starting
    // offset for appending.
    LARGE_INTEGER position{};
    if (flags & FILE_kSeekToEnd)
    {
        LARGE_INTEGER none{};
        SetFilePointerEx(handle, none, &position, FILE_END);
    }
    return new Win32File(this, handle, m_blockSize, static_cast<std::uint64_t>(position.QuadPart));
}

void Win32DiskDevice::DeleteFile(const FileDescriptor& descriptor)
{
    if (!DeleteFileA(descriptor.nativePath))
    {
        cvn::RaiseFileError(descriptor);
    }
}

bool Win32DiskDevice::FileExists(const FileDescriptor& descriptor)
{
    DWORD attributes;
    return FindEntry(descriptor.nativePath, attributes);
}

bool Win32DiskDevice::DirectoryExists(const FileDescriptor& descriptor)
{
    const char* path = descriptor.nativePath;
    const std::size_t length = std::strlen(path);
    // A drive root has no directory entry to search for, so the drive mask answers instead. For
    // "C:/" setting bit 0x20 gives 'c', the index is 2, and bit 2 of the mask is tested.
    if (length == 3 && path[1] == ':')
    {
        const int drive = (path[0] | 0x20) - 'a';
        return drive >= 0 && drive < 32 && (GetLogicalDrives() >> drive & 1);
    }
    std::string folder(path, length);
    if (folder == "/")
    {
        return true;
    }
    // FindFirstFileA does not accept a trailing slash, so "data/save/" is looked up as
    // "data/save".
    if (!folder.empty() && folder.back() == '/')
    {
        folder.pop_back();
    }
    DWORD attributes;
    return !folder.empty() && FindEntry(folder.c_str(), attributes) &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the last path component only; a missing parent or an existing folder raises the file
// error.
void Win32DiskDevice::CreateDirectory(const FileDescriptor& descriptor)
{
    if (!CreateDirectoryA(descriptor.nativePath, nullptr))
    {
        cvn::RaiseFileError(descriptor);
    }
}

// The system refuses to remove a folder that still has contents, which raises the file error.
void Win32DiskDevice::RemoveDirectory(const FileDescriptor& descriptor)
{
    if (!RemoveDirectoryA(descriptor.nativePath))
    {
        cvn::RaiseFileError(descriptor);
    }
}
