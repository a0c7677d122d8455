// The disk device: opens native files through the platform's file calls and runs one read thread that
// carries out its files' block requests in queue order.
#pragma once

#include "Extern/Base/common/src/base/filedevice.h"

#include "platform/sync.h"

#include <cstdint>
#include <deque>
#include <vector>

class Win32DiskDevice : public FileDevice
{
public:
    // Starts the read thread; the block size is the disk cache's at this moment.
    Win32DiskDevice();
    Win32DiskDevice(const Win32DiskDevice&) = delete;
    Win32DiskDevice& operator=(const Win32DiskDevice&) = delete;

    void Enqueue(BlockRequest* request) override;
    // A queued request is taken out and deleted at once, never executed; any other goes to the retired
    // list and the read thread deletes it once it has finished.
    void Cancel(BlockRequest* request) override;
    Win32File* Open(const FileDescriptor& descriptor, std::uint32_t flags) override;
    void DeleteFile(const FileDescriptor& descriptor) override;
    bool FileExists(const FileDescriptor& descriptor) override;
    bool DirectoryExists(const FileDescriptor& descriptor) override;
    void CreateDirectory(const FileDescriptor& descriptor) override;
    void RemoveDirectory(const FileDescriptor& descriptor) override;
    bool IsBusy(std::uint32_t word) override { return false; }
    std::uint32_t GetKind() override { return 2; }

    std::uint32_t GetBlockSize() const { return m_blockSize; }

protected:
    // Stops the read thread. Requests still queued end as failed (their owners delete them); retired ones
    // are deleted here.
    ~Win32DiskDevice() override;

private:
    static DWORD ThreadMain(LPVOID device);
    void Run();
    BlockRequest* NextRequest();
    void DeleteFinishedRetired();

    std::uint32_t m_blockSize;
    CRITICAL_SECTION m_lock;
    HANDLE m_requestsWaiting;
    HANDLE m_stop;
    HANDLE m_thread;
    std::deque<BlockRequest*> m_queue;
    std::vector<BlockRequest*> m_retired;
};
