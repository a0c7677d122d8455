/*
 * Checks critical sections and threads: recursion and exclusion, exit codes, suspended starts,
 * stack sizes, priorities and the moment a thread's handle becomes signalled. Thread routines
 * mostly work on an object passed as the start parameter, which the test keeps alive until it has
 * waited for the thread. Proof of exclusion comes from shared counters that go wrong when two
 * threads overlap. Two tests need a process of their own: one ends it by a misuse, the other forks
 * while a thread waits.
 */
#include "platform/clock.h"
#include "platform/sync.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace sync_thread_test
{
DWORD ReturnParameter(LPVOID parameter)
{
    // The value travels inside the pointer itself and nothing is dereferenced: 42 in gives exit
    // code 42.
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

DWORD ReportOwnId(LPVOID parameter)
{
    *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
    return 0;
}

// Fills most of the given stack, so a stack smaller than asked would fault.
DWORD UseStack(LPVOID parameter)
{
    const SIZE_T bytes = reinterpret_cast<std::uintptr_t>(parameter);
    // volatile keeps the compiler from dropping the writes, and steps of 512 bytes are smaller
    // than a page, so no page of the block is skipped.
    volatile char* block = static_cast<volatile char*>(__builtin_alloca(bytes));
    for (SIZE_T i = 0; i < bytes; i += 512)
    {
        block[i] = 1;
    }
    return block[0];
}

struct Counter
{
    CRITICAL_SECTION section;
    // Not atomic, so updates could get lost if two threads were inside the section together.
    long value = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
};

// Enters twice per round, so the section is free for others only after the second leave. fetch_add
// returns the old value: 0 means nobody else is between the two inner calls, and anything else is
// recorded as an overlap.
DWORD CountUnderSection(LPVOID parameter)
{
    auto* counter = static_cast<Counter*>(parameter);
    for (int i = 0; i < 2000; ++i)
    {
        EnterCriticalSection(&counter->section);
        EnterCriticalSection(&counter->section);
        if (counter->inside.fetch_add(1) != 0)
        {
            counter->overlapped = true;
        }
        ++counter->value;
        counter->inside.fetch_sub(1);
        LeaveCriticalSection(&counter->section);
        LeaveCriticalSection(&counter->section);
    }
    return 0;
}

// Returns 1 when the section was free and 0 when it was held; on success it leaves again, so the
// check changes nothing.
DWORD TryEnterFromOtherThread(LPVOID parameter)
{
    auto* section = static_cast<CRITICAL_SECTION*>(parameter);
    if (!TryEnterCriticalSection(section))
    {
        return 0;
    }
    LeaveCriticalSection(section);
    return 1;
}

// What a thread's thread-local destructor still touches, freed by the one who waits for the thread.
struct OwnedByWaiter
{
    HANDLE thread = nullptr;
    // Set when the handle was already signalled while the destructor was still running, which is
    // the order that must not happen.
    bool endedBeforeDestructor = false;
    int touches = 0;
};

struct TouchAtThreadExit
{
    OwnedByWaiter* owned = nullptr;
    ~TouchAtThreadExit()
    {
        if (owned)
        {
            owned->endedBeforeDestructor = WaitForSingleObject(owned->thread, 0) == WAIT_OBJECT_0;
            ++owned->touches;
        }
    }
};

thread_local TouchAtThreadExit t_touch;

DWORD TouchOnExit(LPVOID parameter)
{
    // Using t_touch here creates this thread's copy, whose destructor runs after the routine has
    // returned 7.
    t_touch.owned = static_cast<OwnedByWaiter*>(parameter);
    return 7;
}

DWORD RunOnThread(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
{
    HANDLE thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
    EXPECT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    CloseHandle(thread);
    return code;
}

TEST(CriticalSection, IsRecursiveAndHeldAgainstOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_EQ(section.owner.load(), GetCurrentThreadId());
    EXPECT_EQ(RunOnThread(TryEnterFromOtherThread, &section), 0u);
    LeaveCriticalSection(&section);
    EXPECT_EQ(RunOnThread(TryEnterFromOtherThread, &section), 0u) << "still held once";
    LeaveCriticalSection(&section);
    EXPECT_EQ(section.owner.load(), 0u);
    EXPECT_EQ(RunOnThread(TryEnterFromOtherThread, &section), 1u);
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, KeepsThreadsOutOfEachOther)
{
    Counter counter;
    InitializeCriticalSection(&counter.section);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 6; ++i)
    {
        threads.push_back(CreateThread(nullptr, 0, CountUnderSection, &counter, 0, nullptr));
        ASSERT_NE(threads.back(), nullptr);
    }
    // All six must have ended before the counter is read: 6 * 2000 = 12000 increments, with none
    // lost.
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE),
              WAIT_OBJECT_0);
    EXPECT_EQ(counter.value, 6 * 2000);
    EXPECT_FALSE(counter.overlapped);
    for (HANDLE thread : threads)
    {
        CloseHandle(thread);
    }
    DeleteCriticalSection(&counter.section);
}

TEST(CriticalSection, ThreadsThatWaitedAsleepGetInWhenItIsLeft)
{
    Counter counter;
    InitializeCriticalSection(&counter.section);
    EnterCriticalSection(&counter.section);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 4; ++i)
    {
        threads.push_back(CreateThread(nullptr, 0, CountUnderSection, &counter, 0, nullptr));
        ASSERT_NE(threads.back(), nullptr);
    }
    // Held long enough for the others to stop spinning and sleep on it.
    Sleep(50);
    EXPECT_EQ(counter.value, 0);
    LeaveCriticalSection(&counter.section);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE),
              WAIT_OBJECT_0);
    EXPECT_EQ(counter.value, 4 * 2000);
    EXPECT_FALSE(counter.overlapped);
    for (HANDLE thread : threads)
    {
        CloseHandle(thread);
    }
    DeleteCriticalSection(&counter.section);
}

TEST(CriticalSection, LeavingOneNotHeldEndsTheProcess)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // The statement runs in a child process, so the exit with 255 does not end the tests; the text
    // is matched against its error output.
    EXPECT_EXIT(LeaveCriticalSection(&section), ::testing::ExitedWithCode(255), "does not hold");
}

TEST(CriticalSection, WorksInRawMemory)
{
    alignas(CRITICAL_SECTION) unsigned char raw[sizeof(CRITICAL_SECTION)];
    // The memory starts out as filler and no constructor has run, so InitializeCriticalSection has
    // to set up the whole object by itself. The explicit destructor call ends it, as no
    // declaration does so.
    std::fill(std::begin(raw), std::end(raw), 0xCD);
    auto* section = reinterpret_cast<CRITICAL_SECTION*>(raw);
    InitializeCriticalSection(section);
    EnterCriticalSection(section);
    LeaveCriticalSection(section);
    DeleteCriticalSection(section);
    section->~CRITICAL_SECTION();
}

TEST(Thread, ExitCodeIsStillActiveUntilASuspendedThreadRunsAndEnds)
{
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 64 * 1024, ReturnParameter, reinterpret_cast<LPVOID>(std::uintptr_t{42}),
                                 CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT) << "a suspended thread does not run";
    // ResumeThread returns the suspend count before the call: 1 here, and 0 below when the thread
    // has ended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "stays signalled";
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_TRUE(CloseHandle(thread));
}

// "Wait for the thread, then free what it owned" must not race with its thread-local destructors.
TEST(Thread, TheHandleIsSignalledOnlyAfterThreadLocalDestructors)
{
    // Repeated because a wrong order would be a race that one run can miss.
    for (int run = 0; run < 20; ++run)
    {
        auto* owned = new OwnedByWaiter;
        HANDLE thread = CreateThread(nullptr, 0, TouchOnExit, owned, CREATE_SUSPENDED, nullptr);
        ASSERT_NE(thread, nullptr);
        // Stored while the thread is still suspended: its destructor reads the handle, so it must
        // be there before the thread runs.
        owned->thread = thread;
        ResumeThread(thread);
        ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(owned->touches, 1) << run;
        EXPECT_FALSE(owned->endedBeforeDestructor) << run;
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(thread, &code));
        EXPECT_EQ(code, 7u);
        delete owned;
        CloseHandle(thread);
    }
}

TEST(Thread, IdGivenAtCreationIsTheThreadsOwn)
{
    DWORD seen = 0;
    DWORD given = 0;
    HANDLE thread = CreateThread(nullptr, 0, ReportOwnId, &seen, 0, &given);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    EXPECT_EQ(seen, given);
    CloseHandle(thread);
}

TEST(Thread, SmallStacksAreRoundedUpAndUsable)
{
    struct Case
    {
        SIZE_T asked;
        SIZE_T used;
    };
    // A small size still reserves the default stack: the sound thread's 128000 bytes hold a megabyte.
    for (const Case& c :
         {Case{1, 4 * 1024}, Case{64 * 1024, 32 * 1024}, Case{128000, 96 * 1024}, Case{128000, 1024 * 1024}})
    {
        // In the last case the thread fills 1048576 bytes although 128000 were asked for, so it
        // needs the larger default stack; a smaller one would crash the test process.
        HANDLE thread = CreateThread(nullptr, c.asked, UseStack, reinterpret_cast<LPVOID>(c.used), 0, nullptr);
        ASSERT_NE(thread, nullptr) << c.asked;
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread);
    }
}

TEST(Thread, ClosingTheHandleLeavesTheThreadRunning)
{
    // Static because a lambda without captures is needed for the thread routine, and it stays
    // valid however long the unwaited thread runs.
    static std::atomic<int> step{0};
    auto body = [](LPVOID) -> DWORD
    {
        // Holds the thread until its handle has been closed, so the change to 2 proves that it ran
        // on afterwards.
        while (step.load() == 0)
        {
        }
        step = 2;
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(CloseHandle(thread)) << "the handle is gone";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    step = 1;
    while (step.load() != 2)
    {
    }
}

TEST(Thread, PrioritiesAreRemembered)
{
    HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), HIGH_PRIORITY_CLASS);
    // The pseudo-handle stands for the calling thread and owns nothing, so closing it succeeds and
    // leaves the remembered priority alone.
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    ResumeThread(thread);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// A process forked while another of its threads waits on a handle (a sound library's mixing thread, say)
// starts threads, waits and ends them in the child as anywhere else; the parent's waiter goes on.
TEST(Thread, AForkedChildStartsThreadsWhileTheParentHasAWaiter)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    auto waitFor = [](LPVOID handle) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(handle), INFINITE); };
    HANDLE waiter = CreateThread(nullptr, 0, waitFor, event, 0, nullptr);
    ASSERT_NE(waiter, nullptr);
    // Gives the waiter time to be inside its wait when the process forks.
    Sleep(50);
    const ChildResult child = RunInChild(
        []
        {
            for (int i = 0; i < 3; ++i)
            {
                DWORD seen = 0;
                DWORD given = 0;
                HANDLE thread = CreateThread(nullptr, 0, ReportOwnId, &seen, 0, &given);
                // Failures become exit statuses: 1 for a thread that did not start, end in time or
                // report the id given at its creation, 2 below for a wrong id of the child's own
                // thread.
                if (thread == nullptr || WaitForSingleObject(thread, 5000) != WAIT_OBJECT_0 || seen != given)
                {
                    return 1;
                }
                CloseHandle(thread);
            }
            // A thread id remembered from before the fork would still be the parent's, so it is
            // compared with the one the kernel gives.
            return GetCurrentThreadId() == static_cast<DWORD>(syscall(SYS_gettid)) ? 0 : 2;
        },
        20);
    EXPECT_TRUE(child.exited) << "killed by signal " << child.status;
    EXPECT_EQ(child.status, 0);
    // Set after the child has ended, so waking the waiter shows that the fork did not disturb the
    // parent.
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(waiter, 5000), WAIT_OBJECT_0);
    CloseHandle(waiter);
    CloseHandle(event);
}

} // namespace sync_thread_test
