/*
 * Checks events, semaphores, mutexes and the wait calls within one process: what a successful wait
 * takes, what a failed call leaves alone and which error it sets. Small thread routines act as the
 * second party; they get their data through the start parameter, and some hand a result back as
 * the thread's exit code, which RunOnThread collects. Waits with a timeout of 0 serve as probes,
 * and since a probe takes an auto-reset signal or a semaphore count, the order of the checks
 * matters.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sync_objects_test
{
struct NotWaitable final : KernelObject
{
};

// Ends without releasing, so the mutex is left to a thread that no longer exists. The wait result
// becomes the exit code.
DWORD TakeMutexAndEnd(LPVOID mutex)
{
    return WaitForSingleObject(static_cast<HANDLE>(mutex), 0);
}

// Gives the mutex back when it got it, so the probe leaves the state as it found it for the next
// check.
DWORD TryMutex(LPVOID mutex)
{
    const DWORD result = WaitForSingleObject(static_cast<HANDLE>(mutex), 0);
    if (result == WAIT_OBJECT_0)
    {
        ReleaseMutex(static_cast<HANDLE>(mutex));
    }
    return result;
}

// The last error belongs to the thread that made the call, so it travels back as the exit code.
DWORD ReleaseForeignMutex(LPVOID mutex)
{
    return ReleaseMutex(static_cast<HANDLE>(mutex)) ? ERROR_SUCCESS : GetLastError();
}

DWORD RunOnThread(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
{
    HANDLE thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

// The loader side of two threads that take turns through a pair of semaphores.
struct Alternation
{
    HANDLE mainSema;
    HANDLE loaderSema;
    // Written by both threads without a lock: the semaphores let one of them run at a time and
    // order their writes.
    std::string trace;
};
constexpr int kTurns = 200;

// Waits before it writes, so the main thread, which writes first, has the opening turn.
DWORD LoaderTurns(LPVOID parameter)
{
    auto* turns = static_cast<Alternation*>(parameter);
    for (int i = 0; i < kTurns; ++i)
    {
        WaitForSingleObject(turns->loaderSema, INFINITE);
        turns->trace += 'L';
        ReleaseSemaphore(turns->mainSema, 1, nullptr);
    }
    return 0;
}

struct EventPair
{
    HANDLE first;
    HANDLE second;
};

// Sets the second event first: a wait for both must not take that auto-reset signal while the
// first event is still clear, or it would be lost.
DWORD SetBoth(LPVOID parameter)
{
    auto* pair = static_cast<EventPair*>(parameter);
    SetEvent(pair->second);
    SetEvent(pair->first);
    return 0;
}

TEST(Event, ManualStaysSignalledAutoLetsOneWaitThrough)
{
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    ASSERT_TRUE(manual && automatic);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0) << "created signalled";
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    SetEvent(automatic);
    SetEvent(automatic);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "setting twice does not count";
    CloseHandle(manual);
    CloseHandle(automatic);
}

TEST(Semaphore, CountsUpToItsMaximum)
{
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
    ASSERT_NE(semaphore, nullptr);
    // The count runs 1, 2, then a refused 3, then down to 0 by two waits. A refused release adds
    // nothing, even in part: after the attempt with 3 the next one still reports a previous count
    // of 0.
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 3, nullptr)) << "past the maximum at once";
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(semaphore);
}

TEST(Semaphore, BadCountsAreRefused)
{
    struct Case
    {
        LONG initial;
        LONG maximum;
    };
    // The maximum must be above 0 and the initial count between 0 and the maximum; Case{2, 1}
    // breaks the upper bound and Case{-1, 1} the lower.
    for (const Case& c : {Case{0, 0}, Case{-1, 1}, Case{2, 1}, Case{0, -5}})
    {
        SetLastError(0);
        EXPECT_EQ(CreateSemaphoreA(nullptr, c.initial, c.maximum, nullptr), nullptr) << c.initial << "/" << c.maximum;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(Semaphore, PairMakesTwoThreadsTakeStrictTurns)
{
    // Both start at 0 with a maximum of 1, so neither thread has a turn until the other hands it
    // over.
    Alternation turns{CreateSemaphoreA(nullptr, 0, 1, "DynamicLoading_MainSema"),
                      CreateSemaphoreA(nullptr, 0, 1, "DynamicLoading_LoaderSema"),
                      {}};
    ASSERT_TRUE(turns.mainSema && turns.loaderSema);
    HANDLE again = CreateSemaphoreA(nullptr, 0, 1, "DynamicLoading_MainSema");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "a name reaches the same semaphore within the process";
    HANDLE loader = CreateThread(nullptr, 128 * 1024, LoaderTurns, &turns, 0, nullptr);
    for (int i = 0; i < kTurns; ++i)
    {
        turns.trace += 'M';
        ReleaseSemaphore(turns.loaderSema, 1, nullptr);
        // Waits through the second handle, so the turns come out right only if it reaches the very
        // semaphore the loader releases.
        WaitForSingleObject(again, INFINITE);
    }
    EXPECT_EQ(WaitForSingleObject(loader, INFINITE), WAIT_OBJECT_0);
    std::string expected;
    for (int i = 0; i < kTurns; ++i)
    {
        expected += "ML";
    }
    EXPECT_EQ(turns.trace, expected);
    for (HANDLE handle : {turns.mainSema, turns.loaderSema, again, loader})
    {
        CloseHandle(handle);
    }
}

TEST(Mutex, IsRecursiveAndOwnedByOneThread)
{
    // The mutex is created owned and taken once more, so it is held twice: it needs two releases
    // before another thread gets it, and a third one fails.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(RunOnThread(TryMutex, mutex), WAIT_TIMEOUT) << "initially owned";
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0) << "the owner takes it again";
    EXPECT_EQ(RunOnThread(ReleaseForeignMutex, mutex), ERROR_NOT_OWNER);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(RunOnThread(TryMutex, mutex), WAIT_TIMEOUT) << "still held once";
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(RunOnThread(TryMutex, mutex), WAIT_OBJECT_0);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    CloseHandle(mutex);
}

TEST(Mutex, LeftByAnEndedThreadIsAbandoned)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    EXPECT_EQ(RunOnThread(TakeMutexAndEnd, mutex), WAIT_OBJECT_0);
    HANDLE other = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE both[] = {other, mutex};
    // The result is the abandoned base plus the position in the array, here 1 for the mutex. The
    // wait still hands over ownership.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_ABANDONED + 1);
    EXPECT_TRUE(ReleaseMutex(mutex)) << "the waiter owns it now";
    // The abandoned state is reported once; after a proper release an ordinary result comes back.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ReleaseMutex(mutex);
    CloseHandle(other);
    CloseHandle(mutex);
}

TEST(Wait, AnyTakesTheFirstSignalledAllTakesAllOrNothing)
{
    // Objects: 0 manual-reset event, 1 auto-reset event, 2 semaphore (maximum 2).
    struct Case
    {
        const char* what;
        bool manual, automatic;
        LONG count;
        // Positions in this list, and not the object numbers, decide the returned index and which
        // object goes first.
        std::vector<int> waitOn;
        BOOL all;
        DWORD expected;
        bool manualAfter, automaticAfter;
        LONG countAfter;
    };
    // In the lowest index case the list is 2, 1, 0: the semaphore is at position 0, so the wait
    // returns WAIT_OBJECT_0, takes its count from 1 to 0 and leaves both events set. In the all
    // signalled case the automatic event is cleared and the count goes from 2 to 1, while the
    // manual event stays set.
    const Case cases[] = {
        {"any, none signalled", false, false, 0, {0, 1, 2}, FALSE, WAIT_TIMEOUT, false, false, 0},
        {"any, only the second", false, true, 0, {0, 1, 2}, FALSE, WAIT_OBJECT_0 + 1, false, false, 0},
        {"any, the lowest index wins", true, true, 1, {2, 1, 0}, FALSE, WAIT_OBJECT_0, true, true, 0},
        {"any, manual stays set", true, false, 0, {1, 0}, FALSE, WAIT_OBJECT_0 + 1, true, false, 0},
        {"all, one missing takes nothing", true, true, 0, {0, 1, 2}, TRUE, WAIT_TIMEOUT, true, true, 0},
        {"all, all signalled", true, true, 2, {0, 1, 2}, TRUE, WAIT_OBJECT_0, true, false, 1},
        {"all, a subset", false, true, 1, {2, 1}, TRUE, WAIT_OBJECT_0, false, false, 0},
    };
    for (const Case& c : cases)
    {
        const HANDLE objects[] = {CreateEventA(nullptr, TRUE, c.manual, nullptr),
                                  CreateEventA(nullptr, FALSE, c.automatic, nullptr),
                                  CreateSemaphoreA(nullptr, c.count, 2, nullptr)};
        std::vector<HANDLE> handles;
        for (int index : c.waitOn)
        {
            handles.push_back(objects[index]);
        }
        EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), c.all, 5), c.expected)
            << c.what;
        // These probes change the objects they look at, which is fine because every case makes new
        // ones.
        EXPECT_EQ(WaitForSingleObject(objects[0], 0) == WAIT_OBJECT_0, c.manualAfter) << c.what;
        EXPECT_EQ(WaitForSingleObject(objects[1], 0) == WAIT_OBJECT_0, c.automaticAfter) << c.what;
        LONG count = 0;
        // The remaining count is measured by taking it down to 0 one wait at a time.
        while (WaitForSingleObject(objects[2], 0) == WAIT_OBJECT_0)
        {
            ++count;
        }
        EXPECT_EQ(count, c.countAfter) << c.what;
        for (HANDLE object : objects)
        {
            CloseHandle(object);
        }
    }
}

TEST(Wait, WakesWhenAnotherThreadSignals)
{
    EventPair pair{CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    HANDLE setter = CreateThread(nullptr, 0, SetBoth, &pair, CREATE_SUSPENDED, nullptr);
    const HANDLE both[] = {pair.first, pair.second};
    ResumeThread(setter);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(setter, INFINITE), WAIT_OBJECT_0);
    for (HANDLE handle : {pair.first, pair.second, setter})
    {
        CloseHandle(handle);
    }
}

TEST(Wait, BadHandlesAndRequestsFail)
{
    // Checked before anything else is made, which could reuse the closed object's memory.
    HANDLE closed = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(closed));
    EXPECT_FALSE(CloseHandle(closed)) << "closing twice";

    // A real object of a kind that the waits must refuse; it is given up through CloseHandle at
    // the end like the others.
    NotWaitable* plain = new NotWaitable;
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    struct Case
    {
        const char* what;
        HANDLE handle;
        DWORD error;
    };
    const Case cases[] = {
        {"null", nullptr, ERROR_INVALID_HANDLE},
        {"invalid value", INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE},
        {"not waitable", plain, ERROR_INVALID_HANDLE},
        {"current thread pseudo-handle", GetCurrentThread(), ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // The good event comes first and is signalled, so a wait that stopped at the first hit
        // would succeed. It must fail, which shows that the whole array is checked before anything
        // is taken.
        const HANDLE withGood[] = {event, c.handle};
        EXPECT_EQ(WaitForMultipleObjects(2, withGood, FALSE, 0), WAIT_FAILED) << c.what << " after a good one";
        EXPECT_FALSE(SetEvent(c.handle)) << c.what;
        EXPECT_FALSE(ReleaseMutex(c.handle)) << c.what;
        EXPECT_FALSE(ReleaseSemaphore(c.handle, 1, nullptr)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
    }
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    EXPECT_FALSE(ResetEvent(semaphore)) << "a semaphore is not an event";
    EXPECT_FALSE(ReleaseMutex(event)) << "nor an event a mutex";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(semaphore);

    const HANDLE twice[] = {event, event};
    // One more than the 64 handles a single wait accepts.
    std::vector<HANDLE> many(65, event);
    struct Request
    {
        const char* what;
        DWORD count;
        const HANDLE* handles;
        BOOL all;
    };
    for (const Request& r :
         {Request{"no handles", 0, twice, FALSE}, Request{"null array", 1, nullptr, FALSE},
          Request{"more than 64", 65, many.data(), FALSE}, Request{"one twice, all", 2, twice, TRUE}})
    {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(r.count, r.handles, r.all, 0), WAIT_FAILED) << r.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << r.what;
    }
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0) << "one twice is fine for any";
    CloseHandle(plain);
    CloseHandle(event);
}

} // namespace sync_objects_test
