#include "platform/thread.h"
#include "platform/close_signals.h"
#include "platform/signal_stack.h"
#include "platform/waitable.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// What a thread leaves for its exit step: its state, and the code its start routine returned (threads the
// layer did not start keep STILL_ACTIVE).
struct ThreadExit
{
    std::shared_ptr<ThreadState> state;
    DWORD exitCode = STILL_ACTIVE;
};

// Plain thread-local data: it outlives every thread-local destructor, which may still ask for the state.
constinit thread_local ThreadExit* t_exit = nullptr;
thread_local DWORD t_id = 0;

// A forked child's one thread has an id of its own.
void ForgetIdInChild()
{
    t_id = 0;
}
const int g_forgetIdInChild = pthread_atfork(nullptr, nullptr, ForgetIdInChild);

// The exit step: marks the thread ended, so that waits on its handle end and mutexes it still owns are
// seen as abandoned. It runs after the thread's thread-local destructors (the C library calls those
// before the destructors of its keys), so a waiter may free what they still touch.
void EndThread(void* raw)
{
    std::unique_ptr<ThreadExit> ending(static_cast<ThreadExit*>(raw));
    t_exit = nullptr;
    std::lock_guard guard(PLAT_WaitState().lock);
    ending->state->exitCode = ending->exitCode;
    ending->state->finished = true;
    PLAT_NotifyStateChanged();
}

pthread_key_t ExitKey()
{
    static const pthread_key_t key = []
    {
        pthread_key_t made;
        if (pthread_key_create(&made, EndThread) != 0)
        {
            std::abort();
        }
        return made;
    }();
    return key;
}

// Makes the calling thread's exit record, with the state given or a new one.
ThreadExit& AttachThread(std::shared_ptr<ThreadState> state)
{
    t_exit = new ThreadExit{std::move(state)};
    pthread_setspecific(ExitKey(), t_exit);
    return *t_exit;
}

struct ThreadHandle final : Waitable
{
    std::shared_ptr<ThreadState> state;

    bool IsSignalled() const override { return state->finished; }
    DWORD Acquire() override { return WAIT_OBJECT_0; }
};

struct StartRecord
{
    std::shared_ptr<ThreadState> state;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

void* RunThread(void* raw)
{
    // A stack overflow on this thread can still be reported.
    const PLAT_AlternateSignalStack signalStack;
    std::unique_ptr<StartRecord> record(static_cast<StartRecord*>(raw));
    ThreadExit& ending = AttachThread(record->state);
    ThreadState& state = *record->state;
    WaitState& wait = PLAT_WaitState();
    {
        std::unique_lock lock(wait.lock);
        state.id = GetCurrentThreadId();
        PLAT_NotifyStateChanged();
        wait.changed.wait(lock, [&] { return state.suspendCount == 0; });
    }
    ending.exitCode = record->start(record->parameter);
    return nullptr;
}

// Handles the layer made for threads, and the calling thread's pseudo-handle.
ThreadState* StateOf(HANDLE thread)
{
    if (thread == PLAT_CURRENT_THREAD_HANDLE)
    {
        return PLAT_CurrentThreadState().get();
    }
    ThreadHandle* handle = PLAT_HandleAs<ThreadHandle>(thread);
    return handle ? handle->state.get() : nullptr;
}

SIZE_T StackSizeFor(SIZE_T requested)
{
    const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
#if defined(TVM_SANITIZE)
    // The sanitizers' red zones make every frame several times larger.
    requested *= 4;
#endif
    return std::max<SIZE_T>(PTHREAD_STACK_MIN, (requested + page - 1) / page * page);
}

DWORD g_priorityClass = NORMAL_PRIORITY_CLASS;
} // namespace

const std::shared_ptr<ThreadState>& PLAT_CurrentThreadState()
{
    if (!t_exit)
    {
        auto state = std::make_shared<ThreadState>();
        state->id = GetCurrentThreadId();
        AttachThread(std::move(state));
    }
    return t_exit->state;
}

DWORD GetCurrentThreadId()
{
    if (t_id == 0)
    {
        t_id = static_cast<DWORD>(syscall(SYS_gettid));
    }
    return t_id;
}

HANDLE GetCurrentThread()
{
    return PLAT_CURRENT_THREAD_HANDLE;
}

// The process's own pseudo-handle has the value INVALID_HANDLE_VALUE, as on the original system.
HANDLE GetCurrentProcess()
{
    return INVALID_HANDLE_VALUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!start)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;
    auto record = std::make_unique<StartRecord>(StartRecord{state, start, parameter});

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0)
    {
        // As on the original system, a size asked for is what the thread may commit: it never reserves
        // less than the program's default stack (the sound thread asks for 128000 bytes and decodes there).
        size_t defaultSize = 0;
        pthread_attr_getstacksize(&attr, &defaultSize);
        pthread_attr_setstacksize(&attr, std::max<SIZE_T>(defaultSize, StackSizeFor(stackSize)));
    }
    // The thread starts with the close signals blocked, so that they reach the main thread.
    const sigset_t closeSignals = PLAT_CloseSignalSet();
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &closeSignals, &previousMask);
    pthread_t thread;
    const int error = pthread_create(&thread, &attr, RunThread, record.get());
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    pthread_attr_destroy(&attr);
    if (error != 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    record.release();

    WaitState& wait = PLAT_WaitState();
    std::unique_lock lock(wait.lock);
    wait.changed.wait(lock, [&] { return state->id != 0; });
    if (threadId)
    {
        *threadId = state->id;
    }
    auto* handle = new ThreadHandle;
    handle->state = std::move(state);
    return handle;
}

DWORD ResumeThread(HANDLE thread)
{
    ThreadState* state = StateOf(thread);
    if (!state)
    {
        return static_cast<DWORD>(-1);
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    const DWORD previous = state->suspendCount;
    if (previous > 0 && --state->suspendCount == 0)
    {
        PLAT_NotifyStateChanged();
    }
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    ThreadState* state = StateOf(thread);
    if (!state || !exitCode)
    {
        SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    *exitCode = state->exitCode;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    ThreadState* state = StateOf(thread);
    if (!state)
    {
        return FALSE;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    state->priority = priority;
    return TRUE;
}

// THREAD_PRIORITY_ERROR_RETURN for a bad handle.
int GetThreadPriority(HANDLE thread)
{
    ThreadState* state = StateOf(thread);
    if (!state)
    {
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    return state->priority;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    if (process != GetCurrentProcess())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    g_priorityClass = priorityClass;
    return TRUE;
}

DWORD GetPriorityClass(HANDLE process)
{
    if (process != GetCurrentProcess())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    return g_priorityClass;
}
