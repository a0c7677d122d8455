// An open native file of a disk device: block requests, size and position.
#pragma once

#include "Extern/Base/common/src/base/blockrequest.h"
#include "Extern/Base/common/src/base/defaultallocated.h"

#include "platform/sync.h"

#include <atomic>
#include <cstdint>

class FileDevice;

class Win32File : public cvn::DefaultAllocated
{
public:
    // Takes over the handle and a reference to the device; blockSize is the device's.
    Win32File(FileDevice* device, HANDLE handle, std::uint32_t blockSize, std::uint64_t position);
    // Waits until no request of the file is queued or running, closes the handle and takes the file's
    // blocks out of the disk cache.
    virtual ~Win32File();
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    // The caller owns the request.
    virtual BlockRequest* ReadAsync(std::uint32_t first, std::uint32_t count);
    virtual BlockRequest* ReadAsync(std::uint32_t first, std::uint32_t count,
                                    BlockRequest::Completion completion, void* userValue);
    virtual BlockRequest* WriteAsync(cvn::CacheBlock* const* blocks, std::uint32_t count);
    // Prefetch on the read thread, in turn with the file's other requests.
    BlockRequest* PrefetchAsync(std::uint32_t first, std::uint32_t count);
    // 0 when the size cannot be read.
    virtual std::uint64_t GetSize();
    // Moves to that position and ends the file there.
    virtual void SetSize(std::uint64_t size);

    // Moves only when the position differs; false when the move failed (the position is then unknown).
    bool Seek(std::uint64_t position);
    // One read of a block's size at the block's index; false on a read error (valid bytes 0). Virtual so
    // that a file kind can supply its blocks its own way.
    virtual bool ReadBlock(cvn::CacheBlock* block);
    void WriteBlock(cvn::CacheBlock* block);
    // Lets the system start reading count blocks from first in the background.
    void Prefetch(std::uint32_t first, std::uint32_t count);

    FileDevice* GetDevice() const { return m_device; }
    std::uint32_t GetBlockSize() const { return m_blockSize; }

    // A request of the file was handed to the device / has ended there.
    void RequestStarted();
    void RequestEnded();

protected:
    // Until no request of the file is queued or running. A derived file calls it first in its destructor,
    // so that no read runs on a half-destroyed file.
    void WaitForRequests();

private:
    BlockRequest* Start(BlockRequest* request);
    bool SeekLocked(std::uint64_t position);

    FileDevice* m_device;
    HANDLE m_handle;
    std::uint64_t m_position;
    bool m_positionKnown = true;
    std::uint32_t m_blockSize;
    // Position changes come from the read thread and from the owner.
    CRITICAL_SECTION m_positionLock;
    // Requests queued or running, and an event set while there are none: closing waits on it. Both
    // change under the lock, so the last request's end is its last touch of the file.
    CRITICAL_SECTION m_pendingLock;
    int m_pending = 0;
    HANDLE m_idle;
};
