/*
 * Holds the process-wide window state and the helpers that find windows, reach message queues and
 * normalise names. A thread's queue appears at its first PLAT_CurrentQueue call, which also arms a
 * thread-local owner whose destructor erases the queue when the thread ends. Posting never makes a
 * queue; it only appends to an existing one and wakes its waiters.
 */
#include "platform/window_system.h"

#include "platform/clock.h"
#include "platform/sync.h"

#include <algorithm>

namespace
{
// Takes the thread's queue away when the thread ends.
struct QueueOwner
{
    // Stays 0 in a thread that made no queue, whose end then leaves the lock alone.
    DWORD threadId = 0;

    ~QueueOwner()
    {
        if (threadId != 0)
        {
            WindowSystem& system = PLAT_WindowSystem();
            std::lock_guard guard(system.lock);
            system.queues.erase(threadId);
        }
    }
};

thread_local QueueOwner t_queueOwner;
} // namespace

WindowSystem& PLAT_WindowSystem()
{
    static WindowSystem* system = new WindowSystem;
    return *system;
}

Window* PLAT_FindWindow(WindowSystem& system, HWND handle)
{
    const auto found = system.windows.find(handle);
    return found == system.windows.end() ? nullptr : found->second.get();
}

MessageQueue& PLAT_CurrentQueue(WindowSystem& system)
{
    const DWORD threadId = GetCurrentThreadId();
    // For a new thread operator[] inserts an empty pointer, which the test below fills.
    std::shared_ptr<MessageQueue>& queue = system.queues[threadId];
    if (!queue)
    {
        queue = std::make_shared<MessageQueue>();
        t_queueOwner.threadId = threadId;
    }
    return *queue;
}

bool PLAT_PostToThread(WindowSystem& system, DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = system.queues.find(threadId);
    if (found == system.queues.end())
    {
        return false;
    }
    MessageQueue& queue = *found->second;
    queue.posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
    queue.changed.notify_all();
    return true;
}

void PLAT_KillTimersOf(WindowSystem& system, HWND window)
{
    std::erase_if(system.timers, [window](const WindowTimer& timer) { return timer.window == window; });
}

std::string PLAT_UpperName(LPCSTR name)
{
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}
