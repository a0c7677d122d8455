// Threads and synchronisation: critical sections, events, semaphores, mutexes (named ones are seen by
// other processes), waits and threads.
#pragma once

#include "platform/handle.h"
#include "platform/wintypes.h"

#include <atomic>
#include <cstdint>

// Recursive and owned by a thread: only the owner may leave it. InitializeCriticalSection also makes a
// section usable in raw memory that no constructor ran on.
struct CRITICAL_SECTION
{
    // 0 free, 1 held, 2 held with threads asleep on it. The owner id carries the recursion, so the lock
    // itself is a plain one: an uncontended enter and leave are one atomic operation each.
    std::atomic<std::uint32_t> state{0};
    std::atomic<DWORD> owner{0};
    LONG recursion = 0;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

inline constexpr DWORD WAIT_OBJECT_0 = 0;
// A mutex whose owner thread ended without releasing it; the waiter owns it now.
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;

inline constexpr DWORD ERROR_NOT_OWNER = 288;
inline constexpr DWORD ERROR_TOO_MANY_POSTS = 298;

// A name makes the object visible to other processes (mutexes, events) or, for semaphores, to the
// process only. Creating an existing name sets ERROR_ALREADY_EXISTS and keeps the object's state; the
// name exists while some handle to it is open in some process (a process that ends, even by a crash,
// lets go of its handles). A name too long to become a file name fails with ERROR_INVALID_NAME. The
// folder that carries names between processes is TVM_RUNTIME_DIR when set (see named_object.h).
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
// NULL with ERROR_FILE_NOT_FOUND when no process holds the name.
HANDLE OpenEventA(DWORD access, BOOL inheritHandle, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// Fails (ERROR_TOO_MANY_POSTS, count unchanged) when the release would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// Recursive; owned by a thread. Ownership stays within the process: another process that creates the
// same name shares only the name. A mutex whose owner thread ended is abandoned: the next wait takes it
// and returns WAIT_ABANDONED. ReleaseMutex by a thread that does not own it fails with ERROR_NOT_OWNER.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Time-outs are real milliseconds (INFINITE waits for ever). Results: WAIT_OBJECT_0 + index,
// WAIT_ABANDONED + index, WAIT_TIMEOUT, or WAIT_FAILED with the last error set (a bad or closed handle,
// a handle that cannot be waited on, no or more than 64 handles, one object twice in a wait for all).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080;

// The stack size is rounded up to whole pages and is never below the program's default (0 = the default),
// as the original system reserves at least its default for any size asked. A thread's
// handle is signalled when the thread ends; GetExitCodeThread gives STILL_ACTIVE until then.
// The stack of the world streaming loader's thread: a load runs the loader callbacks and object creation
// on it. Sanitized builds need several times more.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr SIZE_T PLAT_kLoaderThreadStackSize = 8u << 20;
#else
inline constexpr SIZE_T PLAT_kLoaderThreadStackSize = 1u << 20;
#endif
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Pseudo-handles naming the caller; closing them does nothing.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
// The kernel's id of the thread (gettid).
DWORD GetCurrentThreadId();
// Priorities are only remembered and read back; GetThreadPriority gives THREAD_PRIORITY_ERROR_RETURN for
// a bad handle.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);
