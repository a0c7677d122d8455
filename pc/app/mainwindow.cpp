/*
 * Creates the main window with its display context and answers the window's messages. Messages
 * mostly set flags that other code acts on: a close only asks the main loop to end, and a change
 * of focus pauses the game and holds the video. The display context is made right after the window
 * and torn down when the window is destroyed.
 */
#include "pc/app/mainwindow.h"

#include "engine/display/display.h"
#include "engine/world/engglobals.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/menumanager.h"
#include "pc/app/rendererhooks.h"
#include "pc/app/shellstate.h"
#include "pc/app/staticinit.h"
#include "pc/app/video.h"
#include "pc/render/pcdriver.h"

namespace
{
// A close is accepted only while the main loop runs; it ends the loop, and shutdown destroys the window.
LRESULT RequestClose()
{
    if (!ENG_LoopRunning)
    {
        return 0;
    }
    QuitRequested = 1;
    return 1;
}

void OnActivateApp(bool active)
{
    ENG_FocusChanged = 1;
    if (!active)
    {
        GamePaused = 1;
        VIDEO_Hold();
        return;
    }
    // Coming back lifts the pause only when not in a game, so a game that was left stays paused.
    if (!(g_ZelMenuManager && g_ZelMenuManager->IsInGame()))
    {
        GamePaused = 0;
    }
    VIDEO_Unhold();
    g_InputManager.ResetDevices(0);
}
} // namespace

void APP_CreateDisplayContext()
{
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    ENG_DisplayContext = context;
    // The driver comes first, since the next step calls through it; the window is attached once
    // the driver data exists.
    DISP_InstallPCDriver(context);
    context->driverData = context->driver.p_CreateDriverData(context);
    APP_PublishRenderSettings();
    DISP_SetWindow(context, APP_Shell().window);
    APP_TakeRenderAnalysis();
    APP_Shell().windowCreated = 1;
}

void APP_CreateMainWindow(HINSTANCE instance)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = APP_WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(APP_ICON_RESOURCE));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = APP_WINDOW_CLASS;
    RegisterClassA(&windowClass);

    const GameVideoSettings& video = APP_Shell().settings->GetVideoSettings();
    const DWORD style = video.fullScreen ? WS_POPUP : WS_CAPTION;
    RECT frame{0, 0, video.width, video.height};
    // The settings give the size of the picture area, and this grows the rectangle by the frame.
    // Its left and top can go negative: from -3 to 803 makes a window 806 wide for a picture of
    // 800.
    AdjustWindowRect(&frame, style, FALSE);
    APP_Shell().window = CreateWindowExA(0, APP_WINDOW_CLASS, APP_TITLE, style, 0, 0, frame.right - frame.left,
                                         frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    APP_CreateDisplayContext();
    ShowWindow(APP_Shell().window, SW_SHOW);
    UpdateWindow(APP_Shell().window);
}

LRESULT APP_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
        // This message arrives before the creating call returns, so the handle is already in place
        // for code that runs meanwhile.
        APP_Shell().window = window;
        break;
    case WM_DESTROY:
        // The driver data goes while the context that leads to it still exists. Clearing the
        // global afterwards makes a repeated message harmless.
        if (DISP_DisplayContext* context = ENG_DisplayContext)
        {
            DISP_DetachWindow(context);
            context->driver.v_DestroyDriverData(context->driverData);
            DISP_DestroyDisplayContext(context);
            ENG_DisplayContext = nullptr;
        }
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        // The empty paint marks the area as drawn; without it Windows would keep sending this
        // message.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ACTIVATEAPP:
        OnActivateApp(wParam != 0);
        break;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {100, 100};
        return 0;
    case WM_KEYUP:
        g_InputManager.OnKeyUp(static_cast<unsigned int>(wParam));
        break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE)
        {
            // During text entry the close command is swallowed.
            return g_InputManager.IsTextEntryMode() ? 0 : RequestClose();
        }
        break;
    case WM_CLOSE:
    case WM_QUIT:
        return RequestClose();
    case WM_MOUSEMOVE:
        SetCursor(nullptr);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void APP_WatchdogTimerProc(HWND window, UINT message, UINT_PTR id, DWORD tickCount)
{
    APP_Watchdog.Beat();
}
