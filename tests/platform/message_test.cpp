/*
 * Exercises the message queue, dispatch to windows, registered message numbers and timers.
 * Messages are posted, taken with PeekMessageA or GetMessageA and handed to DispatchMessageA; what
 * reaches a window is read from the journal, and what reaches a timer procedure lands in
 * g_timerCalls. Both records outlive a test, so they are emptied before a test relies on them. The
 * timer tests run on a fake clock, where time passes by AdvanceMilliseconds. One test runs a
 * second thread with its own queue.
 */
#include "platform/message.h"
#include "platform/sync.h"

#include "tests/support/fake_clock.h"
#include "tests/support/window_journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace message_test
{
using Messages = std::vector<UINT>;

struct TimerCall
{
    HWND window;
    UINT message;
    UINT_PTR id;
};
// A timer procedure has no parameter for a test's own data, so the calls are collected in a
// global.
std::vector<TimerCall> g_timerCalls;

void RecordTimer(HWND window, UINT message, UINT_PTR id, DWORD)
{
    g_timerCalls.push_back({window, message, id});
}

void OtherTimerProcedure(HWND, UINT, UINT_PTR, DWORD)
{
    // The contents do not matter here; a call shows up as growth of the list.
    g_timerCalls.push_back({nullptr, 0, 0});
}

// What the next PeekMessageA(PM_NOREMOVE) would give; WM_NULL when nothing.
UINT NextMessage()
{
    MSG message;
    // The message is left unset when nothing is found, so the return value has to be looked at
    // first.
    return PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) ? message.message : WM_NULL;
}

struct ThreadLoop
{
    // Manual reset and unset at the start. The struct does not close the handle; the test does.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    UINT exitMessage = RegisterWindowMessageA("Exit_Thread");
    // Counted on the second thread and read by the test, hence atomic.
    std::atomic<int> received{0};
};

// The sound mixer's loop: make the queue, say so, then take messages until the exit message.
DWORD LoopUntilExitMessage(LPVOID parameter)
{
    auto* loop = static_cast<ThreadLoop*>(parameter);
    MSG message;
    // Peeking is what gives the thread its queue. Signalling ready before this would let the test
    // post to a thread that cannot take messages yet.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(loop->ready);
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both end the loop. The exit message
    // itself is not counted.
    while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != loop->exitMessage)
    {
        ++loop->received;
    }
    // An exit code of 1 tells the test that something other than the registered message ended the
    // loop.
    return message.message == loop->exitMessage ? 0 : 1;
}

TEST(Messages, PostedMessagesLeaveInOrderAndNoRemoveLeavesThemInPlace)
{
    HWND window = CreateJournalWindow(WS_POPUP);
    HWND other = CreateJournalWindow(WS_POPUP);
    // Drops whatever creating the windows put in the journal.
    TakeJournal();
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 11, 12));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 21, 22));
    ASSERT_TRUE(PostMessageA(other, WM_USER + 3, 31, 32));
    PostQuitMessage(7);

    struct Step
    {
        HWND filter;
        UINT min;
        UINT max;
        UINT flags;
        UINT expected; // WM_NULL: nothing
        HWND window;
        WPARAM wParam;
    };
    // Steps share one queue, so their order matters. Counting from 0 as the trace does, steps 0
    // and 1 see the same message because PM_NOREMOVE leaves it. WM_USER + 1 is then passed over by
    // the window filters and number ranges of steps 2 to 6 and leaves in step 7, although it was
    // posted first.
    const Step steps[] = {
        {nullptr, 0, 0, PM_NOREMOVE, WM_USER + 1, window, 11},
        {nullptr, 0, 0, PM_NOREMOVE, WM_USER + 1, window, 11},
        {PLAT_THREAD_MESSAGES_ONLY, 0, 0, PM_REMOVE, WM_USER + 2, nullptr, 21},
        {other, 0, 0, PM_NOREMOVE, WM_USER + 3, other, 31},
        {nullptr, WM_USER + 3, WM_USER + 9, PM_REMOVE | PM_NOYIELD, WM_USER + 3, other, 31},
        // WM_QUIT is taken whatever the range, once the posted messages the filter takes are gone; being
        // a message of the thread, not through a window filter.
        {nullptr, WM_USER + 5, WM_USER + 9, PM_NOREMOVE, WM_QUIT, nullptr, 7},
        {other, 0, 0, PM_REMOVE, WM_NULL, nullptr, 0},
        {nullptr, 0, 0, PM_REMOVE, WM_USER + 1, window, 11},
        {PLAT_THREAD_MESSAGES_ONLY, 0, 0, PM_REMOVE, WM_QUIT, nullptr, 7},
        {nullptr, 0, 0, PM_REMOVE, WM_NULL, nullptr, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << (&step - steps));
        MSG message{};
        const BOOL found = PeekMessageA(&message, step.filter, step.min, step.max, step.flags);
        // Later steps rely on what this one removed, so a mismatch ends the test.
        ASSERT_EQ(found != FALSE, step.expected != WM_NULL);
        if (found)
        {
            EXPECT_EQ(message.message, step.expected);
            EXPECT_EQ(message.hwnd, step.window);
            EXPECT_EQ(message.wParam, step.wParam);
        }
    }
    MSG message;
    DestroyWindow(window);
    // A destroyed window used as a filter is an error and not an empty queue, so GetMessageA below
    // gives -1 at once where an empty queue would make it wait.
    EXPECT_FALSE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(GetMessageA(&message, window, 0, 0), -1);
    DestroyWindow(other);
    EXPECT_TRUE(TranslateMessage(&message) == FALSE);
    TakeJournal();
}

TEST(Messages, DispatchReachesOnlyLiveWindowsOfTheThread)
{
    HWND window = CreateJournalWindow(WS_POPUP);
    TakeJournal();
    SetJournalAnswer(WM_USER + 1, 42);
    // SendMessageA calls the window procedure directly, with no message taken from the queue, and
    // gives back its answer. The posted message further down reaches the same procedure through
    // DispatchMessageA.
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 1, 2), 42);
    EXPECT_EQ(TakeJournalMessages(), Messages{WM_USER + 1});

    PostMessageA(window, WM_USER + 1, 3, 4);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&message), 42);
    const std::vector<JournalEntry> journal = TakeJournal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].window, window);
    EXPECT_EQ(journal[0].wParam, 3u);
    EXPECT_EQ(journal[0].lParam, 4);

    // Posted before the window went, dispatched after: it goes nowhere.
    PostMessageA(window, WM_USER + 1, 0, 0);
    DestroyWindow(window);
    // Clears what destroying the window may have recorded, so that the last check sees just what
    // the dead handle let through.
    TakeJournal();
    // The posted message outlives its window in the queue and can still be taken.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&message), 0);
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    EXPECT_TRUE(TakeJournal().empty());
}

TEST(Messages, AnotherThreadGetsThreadMessagesOnceItHasAQueue)
{
    ThreadLoop loop;
    DWORD threadId = 0;
    // Starting suspended makes sure that the first post comes before the thread has a queue, so
    // its failure does not depend on timing.
    HANDLE thread = CreateThread(nullptr, 0, LoopUntilExitMessage, &loop, CREATE_SUSPENDED, &threadId);
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(PostThreadMessageA(threadId, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    ResumeThread(thread);
    ASSERT_EQ(WaitForSingleObject(loop.ready, INFINITE), WAIT_OBJECT_0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(PostThreadMessageA(threadId, WM_USER, 0, 0));
    }
    // Messages leave in posting order, so the three before this one are counted before the loop
    // ends.
    EXPECT_TRUE(PostThreadMessageA(threadId, loop.exitMessage, 0, 0));
    // The thread uses the local loop, so it must have ended before the count is final and before
    // loop goes out of scope.
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // Starts as the failure code, so a call that writes nothing cannot pass.
    DWORD exitCode = 1;
    GetExitCodeThread(thread, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(loop.received, 3);
    CloseHandle(thread);
    CloseHandle(loop.ready);
}

TEST(Messages, GetMessageGivesZeroForQuit)
{
    PostMessageA(nullptr, WM_USER, 5, 0);
    PostQuitMessage(3);
    MSG message;
    // WM_QUIT waits until the posted message is gone, so the first call gives 1 and the second 0,
    // with the exit code in wParam.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

TEST(Messages, RegisteredNumbersAreStablePerName)
{
    const UINT exitThread = RegisterWindowMessageA("Exit_Thread");
    const UINT other = RegisterWindowMessageA("Another message");
    // Registered numbers start at 0xC000, above the WM_USER range, which also leaves 0 free to
    // report a failure.
    EXPECT_GE(exitThread, 0xC000u);
    EXPECT_GE(other, 0xC000u);
    EXPECT_NE(exitThread, other);
    EXPECT_EQ(RegisterWindowMessageA("EXIT_THREAD"), exitThread);
    EXPECT_EQ(RegisterWindowMessageA("Exit_Thread"), exitThread);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST(Timers, AWindowTimerFollowsTheClockAndCallsItsProcedureThroughDispatch)
{
    FakeClockScope clock;
    g_timerCalls.clear();
    HWND window = CreateJournalWindow(WS_POPUP);
    TakeJournal();
    ASSERT_EQ(SetTimer(window, 77, 1000, RecordTimer), 77u);

    struct Step
    {
        ULONGLONG advanceMilliseconds;
        UINT post;     // WM_NULL: nothing posted
        UINT expected; // what the next PM_REMOVE takes; WM_NULL: nothing
    };
    // The timer is first due at 1000 ms. The jump of 2500 reaches 3500 ms, yet one WM_TIMER comes,
    // and the next is due a full period after that, at 4500. Were the timer held to multiples of
    // 1000, the step that reaches 4499 would find one.
    const Step steps[] = {
        {999, WM_NULL, WM_NULL},
        {1, WM_NULL, WM_TIMER},
        {0, WM_NULL, WM_NULL},
        // Posted messages come first; missed periods are not made up.
        {2500, WM_USER, WM_USER},
        {0, WM_NULL, WM_TIMER},
        {0, WM_NULL, WM_NULL},
        {999, WM_NULL, WM_NULL},
        {1, WM_NULL, WM_TIMER},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << (&step - steps));
        clock.AdvanceMilliseconds(step.advanceMilliseconds);
        if (step.post != WM_NULL)
        {
            PostMessageA(window, step.post, 0, 0);
        }
        // Looking without taking leaves a due timer due.
        EXPECT_EQ(NextMessage(), step.expected);
        MSG message{};
        const BOOL found = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        ASSERT_EQ(found != FALSE, step.expected != WM_NULL);
        // Timer messages alone are dispatched. The posted WM_USER is taken and dropped, so it does
        // not reach the window procedure.
        if (step.expected == WM_TIMER)
        {
            EXPECT_EQ(message.hwnd, window);
            EXPECT_EQ(message.wParam, 77u);
            // The message carries the address of the procedure, but the forged message below shows
            // that an address alone does not get it called.
            EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(RecordTimer));
            const std::size_t before = g_timerCalls.size();
            EXPECT_EQ(DispatchMessageA(&message), 0);
            ASSERT_EQ(g_timerCalls.size(), before + 1);
            EXPECT_EQ(g_timerCalls.back().window, window);
            EXPECT_EQ(g_timerCalls.back().message, WM_TIMER);
            EXPECT_EQ(g_timerCalls.back().id, 77u);
        }
    }
    // The window procedure saw only the posted message.
    EXPECT_EQ(TakeJournalMessages(), Messages{});

    // A posted imitation with some other procedure calls nothing.
    const MSG forged{window, WM_TIMER, 77, reinterpret_cast<LPARAM>(OtherTimerProcedure), 0, {0, 0}};
    const std::size_t calls = g_timerCalls.size();
    DispatchMessageA(&forged);
    EXPECT_EQ(g_timerCalls.size(), calls);

    EXPECT_TRUE(KillTimer(window, 77));
    // The timer is already gone, so a second kill fails.
    EXPECT_FALSE(KillTimer(window, 77));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    clock.AdvanceMilliseconds(5000);
    EXPECT_EQ(NextMessage(), WM_NULL);
    DestroyWindow(window);
    TakeJournal();
}

TEST(Timers, ReplacedWindowTimersAndThreadTimers)
{
    FakeClockScope clock;
    g_timerCalls.clear();
    HWND window = CreateJournalWindow(WS_POPUP);
    TakeJournal();
    // Replaced: the new period counts from now; without a procedure the window procedure gets WM_TIMER.
    SetTimer(window, 5, 1000, RecordTimer);
    // At 900 ms the old timer has 100 ms left. After the replacement the first tick is due at 1100
    // ms, so finding nothing at 1099 also shows that the old deadline of 1000 was dropped.
    clock.AdvanceMilliseconds(900);
    EXPECT_EQ(SetTimer(window, 5, 200, nullptr), 5u);
    clock.AdvanceMilliseconds(199);
    EXPECT_EQ(NextMessage(), WM_NULL);
    clock.AdvanceMilliseconds(1);
    EXPECT_EQ(PumpMessages(), 1);
    const std::vector<JournalEntry> journal = TakeJournal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].message, WM_TIMER);
    EXPECT_EQ(journal[0].wParam, 5u);
    EXPECT_TRUE(g_timerCalls.empty());

    // A period of 0 is the minimum of 10 ms.
    SetTimer(window, 6, 0, nullptr);
    clock.AdvanceMilliseconds(USER_TIMER_MINIMUM - 1);
    EXPECT_EQ(NextMessage(), WM_NULL);
    clock.AdvanceMilliseconds(1);
    // Timer 5 still runs but is not due for another 190 ms, so this tick belongs to timer 6.
    EXPECT_EQ(NextMessage(), WM_TIMER);
    // The tick was looked at but not taken, so destroying the window has to remove a timer that is
    // already due.
    DestroyWindow(window);
    EXPECT_EQ(NextMessage(), WM_NULL);
    TakeJournal();

    // Thread timers get numbers of their own and reach their procedure without a window.
    const UINT_PTR first = SetTimer(nullptr, 0, 50, RecordTimer);
    const UINT_PTR second = SetTimer(nullptr, 0, 60, RecordTimer);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    // Both timers are due by now, at 50 and 60 ms, and are expected in that order, one call for
    // each.
    clock.AdvanceMilliseconds(60);
    EXPECT_EQ(PumpMessages(), 2);
    ASSERT_EQ(g_timerCalls.size(), 2u);
    EXPECT_EQ(g_timerCalls[0].window, nullptr);
    EXPECT_EQ(g_timerCalls[0].id, first);
    EXPECT_EQ(g_timerCalls[1].id, second);
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
    // The address of a local object is no window handle, so no timer is made.
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(&clock), 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace message_test
