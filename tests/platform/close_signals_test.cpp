#include "platform/close_signals.h"
#include "platform/message.h"
#include "platform/sync.h"

#include "tests/support/child_process.h"
#include "tests/support/window_journal.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

namespace close_signals_test
{
using Messages = std::vector<UINT>;

// The windows of these tests answer WM_CLOSE as the game does while its loop runs: 1, no destruction.
HWND CreateGameLikeWindow()
{
    SetJournalAnswer(WM_CLOSE, 1);
    HWND window = CreateJournalWindow(WS_POPUP | WS_VISIBLE);
    TakeJournal();
    return window;
}

// The close messages the main window received in one pump.
int PumpedCloseMessages(HWND main)
{
    PumpMessages();
    int closes = 0;
    for (const JournalEntry& entry : TakeJournal())
    {
        closes += entry.message == WM_CLOSE && entry.window == main ? 1 : 0;
    }
    return closes;
}

DWORD ReportSignalState(LPVOID parameter)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    stack_t stack{};
    sigaltstack(nullptr, &stack);
    const bool allBlocked = sigismember(&mask, SIGINT) && sigismember(&mask, SIGTERM) && sigismember(&mask, SIGHUP);
    return (allBlocked ? 1 : 0) | (!(stack.ss_flags & SS_DISABLE) && stack.ss_size > 0 ? 2 : 0);
}

TEST(CloseSignals, ARequestBecomesOneCloseToTheMainWindowOnceThereIsOne)
{
    ExpectPassesInChild(
        []
        {
            PLAT_RequestClose();
            // No window yet: the request waits.
            EXPECT_EQ(PumpMessages(), 0);
            HWND main = CreateGameLikeWindow();
            HWND second = CreateGameLikeWindow();
            EXPECT_EQ(PumpedCloseMessages(main), 1);
            EXPECT_TRUE(IsWindow(main));
            EXPECT_EQ(PumpedCloseMessages(main), 0);

            PLAT_RequestClose();
            PLAT_RequestClose();
            EXPECT_EQ(PumpedCloseMessages(main), 1);
            // A destroyed main window leaves the process without one: the request waits again.
            DestroyWindow(main);
            PLAT_RequestClose();
            EXPECT_EQ(PumpMessages(), 0);
            EXPECT_TRUE(IsWindow(second));
            EXPECT_TRUE(PLAT_TakeCloseRequest());
        });
}

TEST(CloseSignals, TheFirstSignalAsksToCloseAndASecondInterruptEnds)
{
    // A second SIGTERM or SIGHUP is a copy of the same request (a group, a closing terminal and `timeout`
    // send more than one): one close more, the process lives on. A second interrupt ends it.
    struct Case
    {
        int first;
        int second;
        bool ends;
    };
    const Case cases[] = {{SIGTERM, SIGTERM, false}, {SIGHUP, SIGHUP, false}, {SIGHUP, SIGTERM, false},
                          {SIGINT, SIGTERM, false},  {SIGINT, SIGINT, true},  {SIGTERM, SIGINT, true},
                          {SIGHUP, SIGINT, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        const ChildResult result = RunInChild(
            [&c]
            {
                PLAT_InstallCloseSignals();
                HWND main = CreateGameLikeWindow();
                kill(getpid(), c.first);
                if (PumpedCloseMessages(main) != 1 || PumpedCloseMessages(main) != 0)
                {
                    return 3;
                }
                kill(getpid(), c.second);
                return PumpedCloseMessages(main) == 1 && PumpedCloseMessages(main) == 0 ? 0 : 4;
            });
        EXPECT_EQ(result.exited, !c.ends) << "status " << result.status;
        EXPECT_EQ(result.status, c.ends ? c.second : 0);
    }
}

TEST(CloseSignals, ThreadsTheLayerStartsKeepThemBlockedAndHaveASignalStack)
{
    HANDLE thread = CreateThread(nullptr, 0, ReportSignalState, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD state = 0;
    GetExitCodeThread(thread, &state);
    CloseHandle(thread);
    EXPECT_EQ(state, 3u);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGTERM));
}

} // namespace close_signals_test
