// A queued read or write of whole cache blocks of one file, carried out by its device's read thread.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"

#include "platform/sync.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace cvn
{
struct CacheBlock;
}
class Win32File;

// Request status.
inline constexpr std::uint32_t REQ_kDone = 0;
inline constexpr std::uint32_t REQ_kCancelled = 1; // given up while queued: never executed
inline constexpr std::uint32_t REQ_kQueued = 2;
inline constexpr std::uint32_t REQ_kRunning = 3;
inline constexpr std::uint32_t REQ_kFailed = 4; // the read failed
inline constexpr std::uint32_t REQ_kNoBlock = 5; // every cache block was referenced: it may be asked again

class BlockRequest : public cvn::DefaultAllocated
{
public:
    using Completion = void (*)(void* userValue);

    // A read of count blocks from first.
    BlockRequest(Win32File* file, std::uint32_t first, std::uint32_t count);
    // Asks the system to start reading count blocks from first in the background, and holds no block: the
    // read thread waits out the system's setting up of those reads, the caller does not.
    struct AheadHint
    {
    };
    BlockRequest(Win32File* file, std::uint32_t first, std::uint32_t count, AheadHint);
    // A write of the given blocks, one reference each handed over by the caller.
    BlockRequest(Win32File* file, cvn::CacheBlock* const* blocks, std::uint32_t count);
    // Waits until the request has ended and releases the blocks it still holds.
    virtual ~BlockRequest();
    BlockRequest(const BlockRequest&) = delete;
    BlockRequest& operator=(const BlockRequest&) = delete;

    // True once the request has ended (done, cancelled, failed or no block), sleeping on its completion
    // event meanwhile. A timeout of 0 waits until then; otherwise false once that many milliseconds
    // have passed.
    virtual bool Wait(std::uint32_t timeoutMs);
    // Ended, without waiting. Only after this (or Wait) may anyone but the owner delete the request.
    bool HasEnded() const;
    // Once this returns, neither the completion function nor the wake event is touched again: a
    // completion under way finishes first.
    virtual void ClearCallback();
    virtual void SetCallback(Completion completion, void* userValue);
    // An event the request sets whenever it ends, after its status is final (the caller keeps it).
    void SetWakeEvent(HANDLE event);
    virtual void InvokeCallback();
    // On the read thread.
    virtual void Execute();

    std::uint32_t GetStatus() const { return m_status.load(std::memory_order_acquire); }
    // After the status is done: the blocks in ascending index order, each referenced once for the
    // request. A consumer releases a block it has used and clears its slot.
    std::vector<cvn::CacheBlock*>& Blocks() { return m_blocks; }
    Win32File* GetFile() const { return m_file; }
    std::uint32_t GetFirstBlock() const { return m_first; }
    std::uint32_t GetBlockCount() const { return m_count; }

    // The device's bookkeeping: whether the request waits in its queue (under the device's lock), and the
    // status it is given when the device drops it without running it.
    bool queued = false;
    void Finish(std::uint32_t status);

private:
    void ExecuteRead();
    void ExecuteWrite();
    void ExecuteHint();
    void Complete();
    void ReleaseBlocks();

    Completion m_completion = nullptr;
    void* m_userValue = nullptr;
    HANDLE m_wake = nullptr;
    // Set as the request's last touch when it ends.
    HANDLE m_ended;
    CRITICAL_SECTION m_lock;
    std::vector<cvn::CacheBlock*> m_blocks;
    bool m_sorted = true;
    std::atomic<std::uint32_t> m_status{REQ_kQueued};
    std::uint32_t m_count;
    Win32File* m_file;
    std::uint32_t m_first;
    enum class Kind
    {
        Read,
        Write,
        Hint,
    } m_kind;
};
