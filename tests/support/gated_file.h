// A file of a disk device whose block reads wait at a gate until the test lets them through, so that a
// request can be held queued or in the middle of its execution. Reads can also be made to fail.
#pragma once

#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/win32file.h"

#include "platform/files.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>

class GatedFile : public Win32File
{
public:
    GatedFile(FileDevice* device, const std::filesystem::path& path, std::uint32_t blockSize)
        : Win32File(device, Open(path), blockSize, 0)
    {
    }

    ~GatedFile() override
    {
        OpenGate();
        WaitForRequests();
    }

    bool ReadBlock(cvn::CacheBlock* block) override
    {
        bool fail;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_arrived;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open || m_permits > 0; });
            if (!m_open)
            {
                --m_permits;
            }
            fail = m_fail;
        }
        bool ok = false;
        if (fail)
        {
            block->validBytes = 0;
        }
        else
        {
            ok = Win32File::ReadBlock(block);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_done;
        m_changed.notify_all();
        return ok;
    }

    // Lets that many more reads through.
    void Allow(int reads)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_permits += reads;
        m_changed.notify_all();
    }

    // Lets every read through from now on.
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    // Until reads have reached the gate this many times in all.
    void WaitUntilArrived(int reads)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this, reads] { return m_arrived >= reads; });
    }

    // Until this many reads in all have finished.
    void WaitUntilDone(int reads)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this, reads] { return m_done >= reads; });
    }

    int Arrived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrived;
    }

    // Every read from now on fails.
    void FailReads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fail = true;
    }

private:
    static HANDLE Open(const std::filesystem::path& path)
    {
        return CreateFileA(path.string().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_permits = 0;
    bool m_open = false;
    bool m_fail = false;
    int m_arrived = 0;
    int m_done = 0;
};
