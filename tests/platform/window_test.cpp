/*
 * Checks window classes, creation, showing, styles, painting, destruction and thread ownership,
 * along with cursor, screen and key state. Windows made by CreateJournalWindow record the messages
 * they receive, and the tests take that journal to compare the exact sequence; taking it also
 * clears the way for the next check. Tests that depend on the main window, on activation or on
 * other state of the whole process run their body in a child process, so that windows of other
 * tests cannot disturb them.
 */
#include "platform/keyboard.h"
#include "platform/sync.h"
#include "platform/window.h"

#include "tests/support/child_process.h"
#include "tests/support/window_journal.h"

#include <gtest/gtest.h>

#include <vector>

namespace window_test
{
using Messages = std::vector<UINT>;

// The last error belongs to the thread that made the call, so it is handed back as the thread's
// exit code; 0 means the window was destroyed.
DWORD DestroyFromOtherThread(LPVOID window)
{
    const BOOL destroyed = DestroyWindow(static_cast<HWND>(window));
    return destroyed ? 0 : GetLastError();
}

// The result of SendMessageA is whatever the window procedure answers and cannot show a refusal,
// so the last error is returned instead.
DWORD SendFromOtherThread(LPVOID window)
{
    SendMessageA(static_cast<HWND>(window), WM_USER, 0, 0);
    return GetLastError();
}

// Runs the body to its end on a new thread and returns its exit code. The wait must come first,
// since the exit code of a running thread is not its result.
DWORD RunOnThread(LPTHREAD_START_ROUTINE body, HWND window)
{
    HANDLE thread = CreateThread(nullptr, 0, body, window, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD result = 0;
    GetExitCodeThread(thread, &result);
    CloseHandle(thread);
    return result;
}

TEST(Window, ClientAreaIsWhatTheStyleFrameLeaves)
{
    struct Case
    {
        DWORD style;
        BOOL menu;
        RECT adjusted; // of (0, 0, 800, 600)
    };
    // A caption frame takes 3 on the left, right and bottom and 22 on top, so 800 by 600 grows to
    // 806 by 625. A menu adds 19 more on top, 41 in place of 22.
    const Case cases[] = {
        {WS_POPUP, FALSE, {0, 0, 800, 600}},
        {WS_POPUP | WS_BORDER, FALSE, {-1, -1, 801, 601}},
        {WS_CAPTION, FALSE, {-3, -22, 803, 603}},
        {WS_CAPTION, TRUE, {-3, -41, 803, 603}},
        {WS_OVERLAPPEDWINDOW, FALSE, {-4, -23, 804, 604}},
        {WS_POPUP | WS_THICKFRAME, FALSE, {-4, -4, 804, 604}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.style << " menu " << c.menu);
        RECT rect{0, 0, 800, 600};
        ASSERT_TRUE(AdjustWindowRect(&rect, c.style, c.menu));
        EXPECT_EQ(rect.left, c.adjusted.left);
        EXPECT_EQ(rect.top, c.adjusted.top);
        EXPECT_EQ(rect.right, c.adjusted.right);
        EXPECT_EQ(rect.bottom, c.adjusted.bottom);
        // The window below is created without a menu, so a size that allows for one would not
        // leave a client area 600 high.
        if (c.menu)
        {
            continue;
        }
        HWND window = CreateJournalWindow(c.style, rect.right - rect.left, rect.bottom - rect.top);
        ASSERT_NE(window, nullptr);
        // Starting from -1 shows that all four fields are written, the zeros included.
        RECT client{-1, -1, -1, -1};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, 800);
        EXPECT_EQ(client.bottom, 600);
        POINT origin{10, 20};
        ASSERT_TRUE(ClientToScreen(window, &origin));
        // The window's corner is at the screen origin, so a client point is moved by the frame
        // alone: with a caption, x = 10 becomes 10 - (-3) = 13 and y = 20 becomes 42.
        EXPECT_EQ(origin.x, 10 - c.adjusted.left);
        EXPECT_EQ(origin.y, 20 - c.adjusted.top);
        DestroyWindow(window);
    }
    // Drops the messages of all these windows, which would otherwise turn up in the journal of a
    // later test in this process.
    TakeJournal();
}

TEST(Window, CreationSendsCreateThenAVisibleStyleShowsActivatesOnceAndPaints)
{
    ExpectPassesInChild(
        []
        {
            EXPECT_EQ(PLAT_MainWindow(), nullptr);
            HWND main = CreateJournalWindow(WS_POPUP | WS_VISIBLE, 800, 600, nullptr, "Talvan of Meravo");
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(PLAT_MainWindow(), main);
            std::vector<JournalEntry> journal = TakeJournal();
            // No WM_PAINT is among them: showing the window leaves it waiting for a paint, which
            // UpdateWindow below brings about.
            ASSERT_EQ(journal.size(), 2u);
            EXPECT_EQ(journal[0].message, WM_CREATE);
            EXPECT_EQ(journal[0].createStyle, WS_POPUP | WS_VISIBLE);
            EXPECT_EQ(journal[0].createWidth, 800);
            EXPECT_EQ(journal[0].createHeight, 600);
            EXPECT_EQ(journal[0].createName, "Talvan of Meravo");
            EXPECT_EQ(journal[1].message, WM_ACTIVATEAPP);
            EXPECT_EQ(journal[1].wParam, static_cast<WPARAM>(TRUE));
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(main, GWL_STYLE)), WS_POPUP | WS_VISIBLE);

            // Painted once: the default procedure validates the window.
            EXPECT_TRUE(UpdateWindow(main));
            EXPECT_TRUE(UpdateWindow(main));
            EXPECT_EQ(TakeJournalMessages(), Messages{WM_PAINT});
            EXPECT_EQ(PumpMessages(), 0);

            // A second top-level window is no main window, and the application is active already.
            HWND second = CreateJournalWindow(WS_CAPTION);
            EXPECT_EQ(PLAT_MainWindow(), main);
            // ShowWindow returns whether the window was visible before the call, not whether it
            // succeeded, so the first call gives FALSE and the second TRUE.
            EXPECT_FALSE(ShowWindow(second, SW_SHOW));
            EXPECT_TRUE(ShowWindow(second, SW_SHOW));
            EXPECT_EQ(TakeJournalMessages(), Messages{WM_CREATE});
            // Its paint comes from the pump, since nobody updated it.
            EXPECT_EQ(PumpMessages(), 1);
            EXPECT_EQ(TakeJournalMessages(), Messages{WM_PAINT});
        });
}

TEST(Window, ShowCommandsSetVisibilityAndOnlyActivatingOnesActivate)
{
    ExpectPassesInChild(
        []
        {
            HWND window = CreateJournalWindow(WS_CAPTION);
            TakeJournal();
            struct Step
            {
                int command;
                BOOL wasVisible;
                bool visible;
                Messages sent;
            };
            // The steps build on each other, so their order matters. SW_SHOWNORMAL activates
            // although the window is visible already, because the commands before it did not; the
            // final SW_SHOW then finds the application active and sends nothing.
            const Step steps[] = {
                {SW_HIDE, FALSE, false, {}},
                {SW_SHOWNA, FALSE, true, {}},
                {SW_HIDE, TRUE, false, {}},
                {SW_SHOWNOACTIVATE, FALSE, true, {}},
                {SW_SHOWNORMAL, TRUE, true, {WM_ACTIVATEAPP}},
                {SW_SHOW, TRUE, true, {}},
            };
            for (const Step& step : steps)
            {
                SCOPED_TRACE(step.command);
                EXPECT_EQ(ShowWindow(window, step.command), step.wasVisible);
                EXPECT_EQ((GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0, step.visible);
                EXPECT_EQ(TakeJournalMessages(), step.sent);
            }
        });
}

TEST(Window, ClassesAndCreationFailures)
{
    ExpectPassesInChild(
        []
        {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = JournalWindowProc;
            windowClass.lpszClassName = "TvMTVoA";
            windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(101));
            windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            EXPECT_NE(windowClass.hIcon, nullptr);
            EXPECT_NE(windowClass.hbrBackground, nullptr);
            EXPECT_NE(RegisterClassA(&windowClass), 0);
            windowClass.lpszClassName = "tvmtvoa";
            EXPECT_EQ(RegisterClassA(&windowClass), 0);
            EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
            // The name changes as well, so that the missing procedure is the only reason for a
            // refusal and not a duplicate class.
            windowClass.lpfnWndProc = nullptr;
            windowClass.lpszClassName = "NoProcedure";
            EXPECT_EQ(RegisterClassA(&windowClass), 0);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

            EXPECT_EQ(CreateWindowExA(0, "Unknown", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
                      nullptr);
            EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
            // Class names do not care for letter case.
            HWND window = CreateWindowExA(0, "TVMTVOA", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            EXPECT_NE(window, nullptr);
            // The address of a local structure serves as a parent handle that is not null but
            // belongs to no window.
            EXPECT_EQ(CreateWindowExA(0, "TvMTVoA", "", WS_POPUP, 0, 0, 10, 10, reinterpret_cast<HWND>(&windowClass),
                                      nullptr, nullptr, nullptr),
                      nullptr);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
            // This window has no parent, so if it stayed alive it would be the main window and the
            // last check for a null main window would fail.
            DestroyWindow(window);
            TakeJournal();

            // A procedure that refuses WM_CREATE: the window is destroyed and never becomes the main window.
            SetJournalAnswer(WM_CREATE, -1);
            // Although the style is visible, the journal must hold no WM_ACTIVATEAPP: the refusal
            // comes before the window is shown.
            EXPECT_EQ(CreateJournalWindow(WS_POPUP | WS_VISIBLE), nullptr);
            EXPECT_EQ(TakeJournalMessages(), (Messages{WM_CREATE, WM_DESTROY}));
            EXPECT_EQ(PLAT_MainWindow(), nullptr);
        });
}

TEST(Window, TheDefaultProcedureClosesByDestroying)
{
    struct Case
    {
        UINT message;
        WPARAM wParam;
        bool destroyed;
        Messages received;
    };
    // The low four bits of a WM_SYSCOMMAND wParam are reserved for the system, so SC_CLOSE | 2
    // must close just as SC_CLOSE does.
    const Case cases[] = {
        {WM_CLOSE, 0, true, {WM_CLOSE, WM_DESTROY}},
        {WM_SYSCOMMAND, SC_CLOSE, true, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}},
        {WM_SYSCOMMAND, SC_CLOSE | 2, true, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}},
        {WM_SYSCOMMAND, 0xF020, false, {WM_SYSCOMMAND}},
        {WM_KEYUP, 'A', false, {WM_KEYUP}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.wParam);
        ExpectPassesInChild(
            [&c]
            {
                HWND window = CreateJournalWindow(WS_POPUP);
                EXPECT_EQ(PLAT_MainWindow(), window);
                // The period is 1000000 milliseconds, over 16 minutes, so no WM_TIMER adds to the
                // count of pumped messages.
                SetTimer(window, 1, 1000000, nullptr);
                TakeJournal();
                EXPECT_TRUE(PostMessageA(window, c.message, c.wParam, 0));
                // Only the posted message passes through the queue. The WM_CLOSE and WM_DESTROY
                // that follow from it are sent straight to the procedure and do not count.
                EXPECT_EQ(PumpMessages(), 1);
                EXPECT_EQ(TakeJournalMessages(), c.received);
                EXPECT_EQ(IsWindow(window) == FALSE, c.destroyed);
                EXPECT_EQ(PLAT_MainWindow() == nullptr, c.destroyed);
                // The window's timers went with it.
                EXPECT_EQ(KillTimer(window, 1) == FALSE, c.destroyed);
            });
    }
}

TEST(Window, OnlyTheOwningThreadSendsToOrDestroysItsWindow)
{
    HWND window = CreateJournalWindow(WS_POPUP);
    TakeJournal();
    EXPECT_EQ(RunOnThread(SendFromOtherThread, window), ERROR_WINDOW_OF_OTHER_THREAD);
    EXPECT_EQ(RunOnThread(DestroyFromOtherThread, window), ERROR_ACCESS_DENIED);
    // An empty journal shows that both calls were refused before the window procedure ran.
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(TakeJournalMessages(), Messages{WM_DESTROY});
}

TEST(Window, StyleChangesKeepTheClientArea)
{
    // The caption frame takes 3 + 3 across and 22 + 3 down, so 806 by 625 leaves a client area of
    // 800 by 600.
    HWND window = CreateJournalWindow(WS_CAPTION | WS_VISIBLE, 806, 625);
    const LONG popup = static_cast<LONG>(WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(window, GWL_STYLE, popup)), WS_CAPTION | WS_VISIBLE);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), popup);
    EXPECT_EQ(SetWindowLongA(window, GWL_EXSTYLE, 8), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), 8);
    EXPECT_EQ(SetWindowLongA(window, -21, 1), 0);
    // A return of 0 is also what a previous value of 0 gives, as in the GWL_EXSTYLE call above, so
    // only the last error shows the refusal.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    RECT client{};
    GetClientRect(window, &client);
    // A popup has no frame. If the outer size were kept instead, the client area would now be 806
    // by 625.
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    DestroyWindow(window);
    TakeJournal();
}

TEST(Window, CursorScreenAndPaintPlaceholders)
{
    ExpectPassesInChild(
        []
        {
            EXPECT_TRUE(PLAT_IsCursorVisible());
            // SetCursor returns the cursor it replaces. The arrow is kept so that it can be set
            // again, and the null returned then confirms that none was set in between.
            const HCURSOR arrow = SetCursor(nullptr);
            EXPECT_NE(arrow, nullptr);
            EXPECT_FALSE(PLAT_IsCursorVisible());
            EXPECT_EQ(SetCursor(arrow), nullptr);
            EXPECT_TRUE(PLAT_IsCursorVisible());

            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), PLAT_SCREEN_WIDTH);
            EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), PLAT_SCREEN_HEIGHT);
            EXPECT_EQ(GetSystemMetrics(2), 0);
            EXPECT_NE(GetStockObject(BLACK_BRUSH), GetStockObject(0));
            EXPECT_EQ(GetStockObject(20), nullptr);
            EXPECT_EQ(GetStockObject(-1), nullptr);

            HWND window = CreateJournalWindow(WS_POPUP, 320, 200);
            PAINTSTRUCT paint{};
            EXPECT_NE(BeginPaint(window, &paint), nullptr);
            // The rectangle to paint covers the whole client area, which for a popup equals the
            // window size.
            EXPECT_EQ(paint.rcPaint.right, 320);
            EXPECT_EQ(paint.rcPaint.bottom, 200);
            EXPECT_TRUE(EndPaint(window, &paint));
        });
}

TEST(Keyboard, AsyncKeyStateFollowsWhatTestsSet)
{
    struct Step
    {
        int key;
        bool down;
    };
    const Step steps[] = {{VK_CONTROL, true}, {VK_SHIFT, true}, {'A', true},
                          {VK_SHIFT, false},  {256, true},      {-1, true}};
    // A model of the key table. Steps with key 256 or -1 leave it unchanged, so the full
    // comparison after them also shows that they altered no valid key.
    bool expected[256] = {};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.key);
        PLAT_SetAsyncKeyState(step.key, step.down);
        if (step.key >= 0 && step.key < 256)
        {
            expected[step.key] = step.down;
        }
        // Goes one past each end of the table, where a key must read as up whatever was set.
        for (int key = -1; key <= 256; ++key)
        {
            const bool inRange = key >= 0 && key < 256;
            // A key that is down sets the top bit, which makes the signed 16-bit result negative;
            // the cast turns -32768 into 0x8000 for the comparison.
            EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(key)), inRange && expected[key] ? 0x8000u : 0u)
                << key;
        }
    }
    // Key state outlasts the test in this process, so the two keys still down are released.
    // VK_SHIFT was released by its own step.
    PLAT_SetAsyncKeyState(VK_CONTROL, false);
    PLAT_SetAsyncKeyState('A', false);
}

} // namespace window_test
