#include "platform/fixed_frames.h"
#include "platform/mmsystem.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace
{
struct PendingTimer
{
    UINT id;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
};

// The due time (clock nanoseconds) and arming order key the pending timers, so equal due times run in the
// order they were armed.
using DueKey = std::pair<ULONGLONG, ULONGLONG>;

class TimerService
{
public:
    MMRESULT Arm(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user);
    void WaitForDue();
    bool NextDue(ULONGLONG* due);
    void Stop();

private:
    void Run();
    bool DueLocked(ULONGLONG now) const { return !m_pending.empty() && m_pending.begin()->first.first <= now; }
    static void* Entry(void* self);

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<DueKey, PendingTimer> m_pending;
    ULONGLONG m_sequence = 0;
    UINT m_nextId = 1;
    bool m_started = false;
    bool m_stopped = false;
    bool m_running = false; // a callback is running
    ULONGLONG m_scans = 0;  // completed scans that found nothing due
    pthread_t m_thread{};
};

ULONGLONG Now()
{
    return PLAT_MediaClock();
}

TimerService& Service()
{
    static TimerService* const service = new TimerService; // outlives static destruction; stopped at exit
    return *service;
}

void StopAtExit()
{
    Service().Stop();
}

// The timer thread decodes sound in its callbacks: it gets at least the default stack of the program.
constexpr size_t kTimerThreadStack = 8u << 20;

MMRESULT TimerService::Arm(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopped)
    {
        return 0;
    }
    if (!m_started)
    {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kTimerThreadStack);
        const int error = pthread_create(&m_thread, &attr, &TimerService::Entry, this);
        pthread_attr_destroy(&attr);
        if (error != 0)
        {
            return 0;
        }
        m_started = true;
        std::atexit(StopAtExit);
    }
    const UINT id = m_nextId++;
    if (m_nextId == 0)
    {
        m_nextId = 1;
    }
    m_pending.emplace(DueKey{Now() + static_cast<ULONGLONG>(delay) * 1000000u, m_sequence++},
                      PendingTimer{id, callback, user});
    m_wake.notify_all();
    return id;
}

void* TimerService::Entry(void* self)
{
    static_cast<TimerService*>(self)->Run();
    return nullptr;
}

void TimerService::Run()
{
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stopped)
    {
        const ULONGLONG now = Now();
        if (DueLocked(now))
        {
            const PendingTimer timer = m_pending.begin()->second;
            m_pending.erase(m_pending.begin());
            m_running = true;
            hold.unlock();
            timer.callback(timer.id, 0, timer.user, 0, 0);
            hold.lock();
            m_running = false;
            continue;
        }
        ++m_scans;
        m_idle.notify_all();
        // The wait is bounded: under the fake clock time moves without a notification; WaitForDue wakes
        // the thread at once.
        ULONGLONG wait = 10000000;
        if (!m_pending.empty())
        {
            wait = std::min(wait, m_pending.begin()->first.first - now);
        }
        m_wake.wait_for(hold, std::chrono::nanoseconds(wait));
    }
    m_idle.notify_all();
}

void TimerService::WaitForDue()
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_started)
    {
        return;
    }
    // A scan that starts after this call and finds nothing due proves every due callback has run.
    const ULONGLONG target = m_scans + 1;
    while (!m_stopped && (m_scans < target || m_running || DueLocked(Now())))
    {
        m_wake.notify_all();
        m_idle.wait_for(hold, std::chrono::milliseconds(1));
    }
}

bool TimerService::NextDue(ULONGLONG* due)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopped || m_pending.empty())
    {
        return false;
    }
    *due = m_pending.begin()->first.first;
    return true;
}

void TimerService::Stop()
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_stopped)
    {
        return;
    }
    m_stopped = true;
    m_pending.clear();
    m_wake.notify_all();
    if (m_started && !pthread_equal(m_thread, pthread_self()))
    {
        hold.unlock();
        pthread_join(m_thread, nullptr);
    }
    else if (m_started)
    {
        pthread_detach(m_thread);
    }
}
} // namespace

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (!callback || (flags & TIME_PERIODIC) != 0 || delay < 1 || delay > 1000000)
    {
        return 0;
    }
    return Service().Arm(delay, callback, user);
}

void PLAT_WaitForDueTimers()
{
    Service().WaitForDue();
}

bool PLAT_NextTimerDue(ULONGLONG* due)
{
    return Service().NextDue(due);
}

void PLAT_StopTimerService()
{
    Service().Stop();
}
