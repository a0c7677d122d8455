/*
 * Creates the real main window in a child process for each case and checks its style, client area
 * and answers to window messages. WithMainWindow fills the shell state, creates the window and
 * hands its handle to the test's body. The message tests call APP_WindowProc directly and then
 * read the result from process globals such as QuitRequested, GamePaused and ENG_DisplayContext,
 * so each one is set to a known value or state before the message that should change it. The
 * parent then requires the child to have exited with status 0.
 */
#include "engine/world/engglobals.h"
#include "pc/app/gamesettings.h"
#include "pc/app/mainwindow.h"
#include "pc/app/menumanager.h"
#include "pc/app/shellstate.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <functional>

namespace mainwindow_test
{
// Answers yes to the in-game question without a running game, which lets the focus test reach the
// case where regained focus does not resume play.
class InGameMenu : public ZelMenu_Manager
{
public:
    bool IsInGame() const override { return true; }
};

// Creates the main window with the settings' display mode, then runs the body; in a child, since the
// window, the flags and the display context are the process's.
void WithMainWindow(bool fullScreen, const std::function<void(HWND)>& body)
{
    const ChildResult child = RunInChild(
        [&]
        {
            ShellState& shell = APP_Shell();
            // The settings must be in the shell before APP_CreateMainWindow runs, because the
            // window's style follows the fullScreen value stored in them.
            shell.settings = new GameSettingsMgr;
            shell.settings->GetVideoSettings().fullScreen = fullScreen ? 1 : 0;
            APP_CreateMainWindow(nullptr);
            EXPECT_NE(shell.window, nullptr);
            EXPECT_EQ(shell.windowCreated, 1);
            body(shell.window);
            delete shell.settings;
            return 0;
        });
    EXPECT_TRUE(child.exited && child.status == 0);
}

TEST(MainWindow, StyleAndClientAreaFollowTheDisplayMode)
{
    for (bool fullScreen : {true, false})
    {
        WithMainWindow(fullScreen,
                       [&](HWND window)
                       {
                           const LONG style = GetWindowLongA(window, GWL_STYLE);
                           EXPECT_EQ((style & WS_POPUP) != 0, fullScreen);
                           // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask
                           // is compared; a plain non-zero test would also accept a window with
                           // just a border.
                           EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, !fullScreen);
                           EXPECT_NE(style & WS_VISIBLE, 0);
                           RECT client{};
                           GetClientRect(window, &client);
                           // The client area leaves out the frame and caption, so 800 by 600 in
                           // both modes means that the windowed frame must be added around it.
                           EXPECT_EQ(client.right - client.left, 800);
                           EXPECT_EQ(client.bottom - client.top, 600);
                           ASSERT_NE(ENG_DisplayContext, nullptr);
                           EXPECT_EQ(ENG_DisplayContext->window, window);
                       });
    }
}

TEST(MainWindow, CloseRequestsCountOnlyWhileTheLoopRuns)
{
    struct Row
    {
        UINT message;
        WPARAM wParam;
        std::int32_t loopRunning;
        LRESULT result;
        std::int32_t quit;
    };
    // The same three requests are ignored while the loop is stopped and counted while it runs. The
    // last row has a low bit pattern in wParam: Windows uses the lowest four bits of a
    // WM_SYSCOMMAND code itself, so 0xF063 must still be taken as SC_CLOSE, 0xF060.
    const Row rows[] = {
        {WM_CLOSE, 0, 0, 0, 0},
        {WM_QUIT, 0, 0, 0, 0},
        {WM_SYSCOMMAND, SC_CLOSE, 0, 0, 0},
        {WM_CLOSE, 0, 1, 1, 1},
        {WM_QUIT, 0, 1, 1, 1},
        {WM_SYSCOMMAND, SC_CLOSE, 1, 1, 1},
        {WM_SYSCOMMAND, SC_CLOSE | 3, 1, 1, 1},
    };
    WithMainWindow(false,
                   [&](HWND window)
                   {
                       for (const Row& row : rows)
                       {
                           ENG_LoopRunning = row.loopRunning;
                           // Cleared for each row, or the 1 left by one accepted request would
                           // hide a later row that sets nothing.
                           QuitRequested = 0;
                           EXPECT_EQ(APP_WindowProc(window, row.message, row.wParam, 0), row.result)
                               << row.message << " " << row.loopRunning;
                           EXPECT_EQ(QuitRequested, row.quit);
                           // Default handling of WM_CLOSE would destroy the window; here it must
                           // survive every row, as the next row uses the same handle.
                           EXPECT_TRUE(IsWindow(window));
                       }
                   });
}

TEST(MainWindow, FocusChangesSetThePauseFlags)
{
    WithMainWindow(false,
                   [](HWND window)
                   {
                       ENG_FocusChanged = 0;
                       APP_WindowProc(window, WM_ACTIVATEAPP, 0, 0);
                       EXPECT_EQ(ENG_FocusChanged, 1);
                       EXPECT_EQ(GamePaused, 1);
                       ENG_FocusChanged = 0;
                       APP_WindowProc(window, WM_ACTIVATEAPP, 1, 0);
                       EXPECT_EQ(ENG_FocusChanged, 1);
                       EXPECT_EQ(GamePaused, 0);

                       // In game, losing focus pauses as before, but getting it back leaves
                       // GamePaused at 1, unlike the sequence above, which ended at 0.
                       InGameMenu menu;
                       g_ZelMenuManager = &menu;
                       APP_WindowProc(window, WM_ACTIVATEAPP, 0, 0);
                       APP_WindowProc(window, WM_ACTIVATEAPP, 1, 0);
                       EXPECT_EQ(GamePaused, 1);
                       // The menu lives on this body's stack, so the global pointer is cleared
                       // before the object goes away.
                       g_ZelMenuManager = nullptr;
                   });
}

TEST(MainWindow, SizeCursorPaintAndDestroy)
{
    WithMainWindow(false,
                   [](HWND window)
                   {
                       MINMAXINFO limits{};
                       EXPECT_EQ(APP_WindowProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)), 0);
                       EXPECT_EQ(limits.ptMinTrackSize.x, 100);
                       EXPECT_EQ(limits.ptMinTrackSize.y, 100);
                       EXPECT_TRUE(PLAT_IsCursorVisible());
                       EXPECT_EQ(APP_WindowProc(window, WM_MOUSEMOVE, 0, 0), 0);
                       EXPECT_FALSE(PLAT_IsCursorVisible());
                       EXPECT_EQ(APP_WindowProc(window, WM_PAINT, 0, 0), 0);
                       // DestroyWindow delivers WM_DESTROY before it returns, so the display
                       // context is already gone on the next line. This step comes last because
                       // the handle is invalid afterwards.
                       EXPECT_TRUE(DestroyWindow(window));
                       EXPECT_EQ(ENG_DisplayContext, nullptr);
                   });
}

} // namespace mainwindow_test
