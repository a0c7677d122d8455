/*
 * Replaces global new and delete with versions over malloc and free that count live blocks and can
 * fail on demand. The new forms all end in Allocate and the delete forms in Release, which keeps
 * the count balanced. FailingNew only arms and disarms its own thread's countdown.
 */
#include "tests/menu/game/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_live{0};
// Allocations this thread may still make before one throws; negative while off.
thread_local long t_allowed = -1;
thread_local bool t_fired = false;

void* Allocate(std::size_t size)
{
    if (t_allowed == 0)
    {
        // Disarming here makes just one allocation fail, so the code that handles the failure can
        // allocate again. Armed with 2, the third call fails.
        t_allowed = -1;
        t_fired = true;
        return nullptr;
    }
    if (t_allowed > 0)
        --t_allowed;
    // malloc(0) may return null, which would look like a failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block)
        g_live.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void Release(void* block)
{
    // Deleting null is legal and must not lower the count.
    if (!block)
        return;
    g_live.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}
} // namespace

FailingNew::FailingNew(long allowed)
{
    t_allowed = allowed;
    t_fired = false;
}

FailingNew::~FailingNew()
{
    t_allowed = -1;
}

bool FailingNew::Fired() const
{
    return t_fired;
}

long FailingNew::LiveBlocks()
{
    return g_live.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    Release(block);
}

void operator delete[](void* block) noexcept
{
    Release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
