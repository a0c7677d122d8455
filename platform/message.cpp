/*
 * Delivers messages from per-thread queues and a timer list, both held in the shared WindowSystem
 * and guarded by its lock. Posting goes through PLAT_PostToThread; PeekMessageA and GetMessageA
 * pump native events, turn a close request into WM_CLOSE and then pick through TakeMessage, which
 * makes quit, paint and timer messages on the spot from flags and due times. DispatchMessageA
 * hands a taken message to a timer callback or, through SendMessageA, to the window procedure.
 * Both are called with the lock released, so they may use these functions again.
 */
#include "platform/message.h"

#include "platform/clock.h"
#include "platform/close_signals.h"
#include "platform/dinput_source.h"
#include "platform/native_window.h"
#include "platform/sync.h"
#include "platform/window_system.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr ULONGLONG kNanosecondsPerMillisecond = 1000000;
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kRegisteredMessageCount = 0x4000;
// A waiting GetMessageA looks again this often for timers that fell due and for close requests, which
// nothing can wake it for (a signal handler may not, and the fake clock moves without telling).
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

// Timer periods are added to this value in nanoseconds, so it rests on the performance counter
// counting nanoseconds.
ULONGLONG Now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<ULONGLONG>(counter.QuadPart);
}

// The time is that of making, so a WM_TIMER carries the tick at which it was taken or peeked, not
// the one at which it fell due.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

// A NULL filter window lets every window through, while PLAT_THREAD_MESSAGES_ONLY demands a
// message without one. Only the pair 0, 0 lifts the range: 0x100, 0 matches nothing, as no number
// is both at least 0x100 and at most 0.
bool Matches(HWND window, UINT message, HWND filterWindow, UINT filterMin, UINT filterMax)
{
    if (filterWindow == PLAT_THREAD_MESSAGES_ONLY ? window != nullptr : filterWindow && window != filterWindow)
    {
        return false;
    }
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// The rest of this namespace runs with the lock held.

// False with ERROR_INVALID_WINDOW_HANDLE for a filter that names no window.
bool IsValidFilter(WindowSystem& system, HWND filterWindow)
{
    if (filterWindow && filterWindow != PLAT_THREAD_MESSAGES_ONLY && !PLAT_FindWindow(system, filterWindow))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

void ServeCloseRequest(WindowSystem& system)
{
    // The window is looked up before the request is taken, so without a main window the request is
    // left for a later pump.
    Window* main = system.mainWindow ? PLAT_FindWindow(system, system.mainWindow) : nullptr;
    if (main && PLAT_TakeCloseRequest())
    {
        PLAT_PostToThread(system, main->threadId, system.mainWindow, WM_CLOSE, 0, 0);
    }
}

// Walks the shared lists by iterator and pointer, which is why the lock must stay held until it
// returns. With remove false it leaves the queue, the quit flag and the timers as they are.
bool TakeMessage(WindowSystem& system, MessageQueue& queue, HWND filterWindow, UINT filterMin, UINT filterMax,
                 bool remove, MSG* message)
{
    for (auto posted = queue.posted.begin(); posted != queue.posted.end(); ++posted)
    {
        if (Matches(posted->hwnd, posted->message, filterWindow, filterMin, filterMax))
        {
            *message = *posted;
            if (remove)
            {
                queue.posted.erase(posted);
            }
            return true;
        }
    }
    // The range is passed as 0, 0 so that the caller's range cannot hide the quit, but a filter on
    // a window still does, since WM_QUIT has no window.
    if (queue.quitPosted && Matches(nullptr, WM_QUIT, filterWindow, 0, 0))
    {
        *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        queue.quitPosted = !remove;
        return true;
    }
    const DWORD thread = GetCurrentThreadId();
    for (const auto& [handle, window] : system.windows)
    {
        // needsPaint is not cleared here even when remove is true: WM_PAINT comes back on later
        // calls, ahead of timers, until something else clears the flag.
        if (window->threadId == thread && window->needsPaint && (window->style & WS_VISIBLE) && !window->destroying &&
            Matches(handle, WM_PAINT, filterWindow, filterMin, filterMax))
        {
            *message = MakeMessage(handle, WM_PAINT, 0, 0);
            return true;
        }
    }
    const ULONGLONG now = Now();
    WindowTimer* due = nullptr;
    for (WindowTimer& timer : system.timers)
    {
        if (timer.threadId == thread && timer.due <= now && (!due || timer.due < due->due) &&
            Matches(timer.window, WM_TIMER, filterWindow, filterMin, filterMax))
        {
            due = &timer;
        }
    }
    if (!due)
    {
        return false;
    }
    *message = MakeMessage(due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->procedure));
    if (remove)
    {
        // Counted from now, not from the old due time: a 50 ms timer due at 100 ms but taken at
        // 230 ms is next due at 280 ms, with no message for 150 and 200.
        due->due = now + due->period;
    }
    return true;
}
} // namespace

BOOL PeekMessageA(MSG* message, HWND filterWindow, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // The native window's events become posted messages first (outside the lock: they post).
    PLAT_NativePump();
    // Input that fell due becomes messages before the queue is read (outside the lock: it posts).
    PLAT_PumpInput();
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    if (!message || !IsValidFilter(system, filterWindow))
    {
        return FALSE;
    }
    MessageQueue& queue = PLAT_CurrentQueue(system);
    ServeCloseRequest(system);
    return TakeMessage(system, queue, filterWindow, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, message)
               ? TRUE
               : FALSE;
}

BOOL GetMessageA(MSG* message, HWND filterWindow, UINT filterMin, UINT filterMax)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::unique_lock lock(system.lock);
    if (!message || !IsValidFilter(system, filterWindow))
    {
        // -1 is non-zero, so a caller's loop that only tests for 0 does not stop here. A NULL
        // message gives it too, without setting an error.
        return -1;
    }
    MessageQueue& queue = PLAT_CurrentQueue(system);
    for (;;)
    {
        // The pump posts, which needs the lock, so it is released here and the queue is read only
        // after it is held again.
        lock.unlock();
        PLAT_NativePump();
        lock.lock();
        ServeCloseRequest(system);
        if (TakeMessage(system, queue, filterWindow, filterMin, filterMax, true, message))
        {
            return message->message == WM_QUIT ? 0 : 1;
        }
        // The wait gives up the lock, letting other threads post; the loop then looks again
        // whether it was woken or the slice ran out.
        queue.changed.wait_for(lock, kWaitSlice);
    }
}

BOOL TranslateMessage(const MSG* message)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message)
    {
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam != 0)
    {
        TIMERPROC procedure = nullptr;
        {
            WindowSystem& system = PLAT_WindowSystem();
            std::lock_guard guard(system.lock);
            const DWORD thread = GetCurrentThreadId();
            for (const WindowTimer& timer : system.timers)
            {
                // All four must agree, so a message whose timer was killed or given another
                // procedure since it was taken calls nothing.
                if (timer.window == message->hwnd && timer.id == message->wParam && timer.threadId == thread &&
                    reinterpret_cast<LPARAM>(timer.procedure) == message->lParam)
                {
                    procedure = timer.procedure;
                }
            }
        }
        if (procedure)
        {
            procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        }
        return 0;
    }
    if (!message->hwnd)
    {
        return 0;
    }
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    if (!window)
    {
        // Makes sure the calling thread has a queue before the post, which is why the result below
        // is not checked.
        PLAT_CurrentQueue(system);
        PLAT_PostToThread(system, GetCurrentThreadId(), nullptr, message, wParam, lParam);
        return TRUE;
    }
    Window* target = PLAT_FindWindow(system, window);
    if (!target)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PLAT_PostToThread(system, target->threadId, window, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        WindowSystem& system = PLAT_WindowSystem();
        std::lock_guard guard(system.lock);
        Window* target = PLAT_FindWindow(system, window);
        if (!target)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (target->threadId != GetCurrentThreadId())
        {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
        procedure = target->procedure;
    }
    // Called outside the lock, because a procedure may post, send or set timers itself, and each
    // of those takes the lock.
    return procedure(window, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    if (!PLAT_PostToThread(system, threadId, nullptr, message, wParam, lParam))
    {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    MessageQueue& queue = PLAT_CurrentQueue(system);
    queue.quitPosted = true;
    queue.quitCode = exitCode;
    queue.changed.notify_all();
}

bool PLAT_KeyMessageWaiting(HWND window)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    const Window* found = window ? PLAT_FindWindow(system, window) : nullptr;
    // Looked up with find, so that asking about a thread without a queue does not make one.
    const auto queue = found ? system.queues.find(found->threadId) : system.queues.end();
    return queue != system.queues.end() &&
           std::any_of(queue->second->posted.begin(), queue->second->posted.end(),
                       [window](const MSG& message) {
                           return message.hwnd == window &&
                                  (message.message == WM_KEYDOWN || message.message == WM_KEYUP);
                       });
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || name[0] == '\0')
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    const std::string key = PLAT_UpperName(name);
    const auto found = system.registeredMessages.find(key);
    if (found != system.registeredMessages.end())
    {
        return found->second;
    }
    if (system.registeredMessages.size() >= kRegisteredMessageCount)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The count of names gives the number: the first name gets 0xC000, the third 0xC002 and the
    // 0x4000th, the last, 0xFFFF. Numbers stay distinct only while no name is removed from the
    // map.
    const UINT id = kFirstRegisteredMessage + static_cast<UINT>(system.registeredMessages.size());
    system.registeredMessages.emplace(key, id);
    return id;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    DWORD thread = GetCurrentThreadId();
    if (window)
    {
        Window* target = PLAT_FindWindow(system, window);
        if (!target)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = target->threadId;
    }
    else
    {
        PLAT_CurrentQueue(system);
    }
    // Captures id by reference, so the loop below tests each new number with it. Window timers
    // match whichever thread asks, thread timers only on their own thread.
    const auto same = [&](const WindowTimer& timer)
    { return timer.window == window && timer.id == id && (window || timer.threadId == thread); };
    auto existing = std::find_if(system.timers.begin(), system.timers.end(), same);
    if (existing == system.timers.end())
    {
        if (!window)
        {
            // A new thread timer takes the next free number.
            do
            {
                // 0 is passed over because as a result it means failure.
                id = ++system.lastThreadTimerId;
            } while (id == 0 || std::any_of(system.timers.begin(), system.timers.end(), same));
        }
        system.timers.push_back(WindowTimer{window, id, thread, nullptr, 0, 0});
        existing = system.timers.end() - 1;
    }
    existing->procedure = procedure;
    // The constant is 64 bits wide, so the product does not overflow: 5 ms is raised to 10 ms and
    // stored as 10000000 ns.
    existing->period = std::max(milliseconds, USER_TIMER_MINIMUM) * kNanosecondsPerMillisecond;
    existing->due = Now() + existing->period;
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    const DWORD thread = GetCurrentThreadId();
    // Timer messages are made on the take and not stored, so removing the entry is enough to stop
    // new ones.
    const auto removed =
        std::erase_if(system.timers, [&](const WindowTimer& timer)
                      { return timer.window == window && timer.id == id && (window || timer.threadId == thread); });
    if (removed == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
