// Windows of the headless backend: window classes, window objects that record their style, size and
// visibility, the default window procedure, screen metrics, the cursor and painting. Nothing is drawn.
// A window belongs to the thread that created it: only that thread may send to it, dispatch to it or
// destroy it. Its messages travel through that thread's queue (platform/message.h).
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;

struct UserIcon;
struct UserCursor;
struct UserMenu;
struct GdiBrush;
struct GdiDeviceContext;
using HICON = UserIcon*;
using HCURSOR = UserCursor*;
using HMENU = UserMenu*;
using HBRUSH = GdiBrush*;
using HDC = GdiDeviceContext*;
using HGDIOBJ = void*;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT
{
    LONG x;
    LONG y;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct WNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// What WM_CREATE carries in its lParam.
struct CREATESTRUCTA
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// What WM_GETMINMAXINFO carries in its lParam.
struct MINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_USER = 0x0400;

// WM_SYSCOMMAND's wParam; the low four bits are the system's own and are ignored.
inline constexpr WPARAM SC_CLOSE = 0xF060;

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

inline constexpr int BLACK_BRUSH = 4;

inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;

// The headless screen.
inline constexpr int PLAT_SCREEN_WIDTH = 1920;
inline constexpr int PLAT_SCREEN_HEIGHT = 1080;

// A resource named by number.
inline LPCSTR MAKEINTRESOURCEA(WORD id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}

// Class names are matched without regard to case. 0 with ERROR_CLASS_ALREADY_EXISTS for a name already
// registered, ERROR_INVALID_PARAMETER without a procedure or a name.
ATOM RegisterClassA(const WNDCLASSA* windowClass);

// The window rectangle is (x, y, width, height) as given; the client area is what the style's frame leaves
// of it (see AdjustWindowRect) and stays as computed here, as on the original system until a window is
// moved. The first window created without a parent while there is no main window becomes the main window
// (the one the close signals address, platform/close_signals.h). WM_CREATE is sent before the call returns
// (a result of -1 destroys the window and gives NULL); a style with WS_VISIBLE then shows it as
// ShowWindow(SW_SHOW) would. NULL with ERROR_CANNOT_FIND_WND_CLASS for an unknown class,
// ERROR_INVALID_WINDOW_HANDLE for a parent that is not a window.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
// WM_DESTROY is sent to the window while it still exists; its timers go with it, messages already posted
// to it are dropped when dispatched. A destroyed main window leaves the process without one.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Non-zero when the window was visible before. Showing sets WS_VISIBLE and marks the window for painting.
// The headless application has the focus from the first activating show of a top-level window on (any
// command but SW_HIDE, SW_SHOWNOACTIVATE and SW_SHOWNA): that window then receives WM_ACTIVATEAPP(TRUE)
// once, sent. Nothing takes the focus away by itself; tests post WM_ACTIVATEAPP to play focus changes.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT when the window is visible and marked for painting.
BOOL UpdateWindow(HWND window);
// WM_CLOSE destroys the window; WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE; WM_PAINT validates the
// window. Everything else gives 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// GWL_STYLE and GWL_EXSTYLE; the previous value is returned. Only the value changes (and with it the
// visibility, which is WS_VISIBLE): the client area keeps its size. 0 with ERROR_INVALID_INDEX otherwise.
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
// Grows the client rectangle by the style's frame: WS_THICKFRAME 4 pixels on each side, else WS_DLGFRAME
// 3, else WS_BORDER 1; a full WS_CAPTION adds a 19-pixel caption on top; a menu 19 more.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
// SM_CXSCREEN and SM_CYSCREEN give the headless screen; other metrics 0.
int GetSystemMetrics(int index);
// The cursor shown over the windows; NULL hides it. Returns the previous one. At start an arrow is shown.
HCURSOR SetCursor(HCURSOR cursor);
// Validates the window; the paint rectangle is its client area.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A distinct placeholder per stock object (indices 0 to 19), NULL for other indices.
HGDIOBJ GetStockObject(int index);
// The executable carries no resources; every icon asked for is one placeholder.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// Test control.
HWND PLAT_MainWindow();
bool PLAT_IsCursorVisible();
