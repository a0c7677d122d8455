/*
 * Keeps windows as records in the shared WindowSystem and turns calls on them into state changes
 * and sent messages. Creation finds the class's procedure, stores a Window and sends WM_CREATE;
 * showing marks it for painting, UpdateWindow sends WM_PAINT, and BeginPaint clears the mark. The
 * lock is held only while records are read or changed and is released before a message is sent,
 * because a window procedure may call back in here and the mutex is not recursive. A handle is the
 * Window's own address, but it is looked up in the map before it is used.
 */
#include "platform/window.h"

#include "platform/backend.h"
#include "platform/message.h"
#include "platform/native_window.h"
#include "platform/sync.h"
#include "platform/window_system.h"

#include <algorithm>
#include <atomic>

// Empty types like this one give the opaque handles something to point to; only the address
// counts.
struct UserIcon
{
};
struct UserCursor
{
};
struct GdiDeviceContext
{
};

namespace
{
constexpr LONG kCaptionHeight = 19;
constexpr LONG kMenuHeight = 19;
constexpr int kStockObjectCount = 20;
constexpr std::uintptr_t kFirstNamePointer = 0x10000; // smaller values are resource numbers, not names

UserIcon g_icon;
UserCursor g_arrow;
GdiDeviceContext g_paintContext;
unsigned char g_stockObjects[kStockObjectCount];
// Atomic because SetCursor and PLAT_IsCursorVisible use it without the system lock.
std::atomic<HCURSOR> g_cursor{&g_arrow};

// side applies to the left, right and bottom edges; top also includes the caption and the menu.
struct Frame
{
    LONG side;
    LONG top;
};

// The border styles are tested from thickest to thinnest and only the first match counts.
// WS_OVERLAPPEDWINDOW with a menu gives side 4 and top 4 + 19 + 19 = 42.
Frame FrameOf(DWORD style, bool menu)
{
    LONG side = 0;
    if (style & WS_THICKFRAME)
    {
        side = 4;
    }
    else if (style & WS_DLGFRAME)
    {
        side = 3;
    }
    else if (style & WS_BORDER)
    {
        side = 1;
    }
    LONG top = side;
    // WS_CAPTION is two bits, so both must be set; WS_BORDER or WS_DLGFRAME alone adds no caption
    // height.
    if ((style & WS_CAPTION) == WS_CAPTION)
    {
        top += kCaptionHeight;
    }
    if (menu)
    {
        top += kMenuHeight;
    }
    return {side, top};
}

// The range test comes first, so a null or a small resource number is never dereferenced. An empty
// string is no name either.
bool IsName(LPCSTR name)
{
    return reinterpret_cast<std::uintptr_t>(name) >= kFirstNamePointer && name[0] != '\0';
}

// The window of a handle, or null with ERROR_INVALID_WINDOW_HANDLE; the caller holds the lock.
Window* Find(WindowSystem& system, HWND handle)
{
    Window* window = PLAT_FindWindow(system, handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}
} // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpfnWndProc || !IsName(windowClass->lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    // emplace leaves an existing entry alone, so a duplicate registration keeps the first
    // procedure.
    const auto [entry, added] =
        system.classes.emplace(PLAT_UpperName(windowClass->lpszClassName), windowClass->lpfnWndProc);
    if (!added)
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The first class gets 0xC001, which keeps the result apart from the 0 of a failure.
    // CreateWindowExA finds classes by name only: an atom passed as a pointer lies below
    // kFirstNamePointer.
    return static_cast<ATOM>(0xC000 + system.classes.size());
}

// The record is built and stored under the lock, then the messages are sent without it. The handle
// is already in the map when WM_CREATE arrives, so the procedure can use it in other calls.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    // The first window settles the backend: an unknown TVM_BACKEND ends the process here.
    PLAT_Backend();
    HWND handle = nullptr;
    {
        WindowSystem& system = PLAT_WindowSystem();
        std::lock_guard guard(system.lock);
        const auto found = IsName(className) ? system.classes.find(PLAT_UpperName(className)) : system.classes.end();
        if (found == system.classes.end())
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent && !Find(system, parent))
        {
            return nullptr;
        }
        auto window = std::make_unique<Window>();
        window->procedure = found->second;
        window->threadId = GetCurrentThreadId();
        // WS_VISIBLE is held back so that the ShowWindow call at the end finds a hidden window and
        // does the paint marking, native show and activation.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->topLevel = parent == nullptr;
        const LONG right = x + std::max(width, 0);
        const LONG bottom = y + std::max(height, 0);
        const Frame frame = FrameOf(style, menu != nullptr);
        // The clamps keep the client area from turning inside out when the frame is larger than
        // the window. With x 100, side 4 and width 200 it runs from 104 to 296; with width 5 it is
        // empty at 104.
        const LONG clientLeft = std::min(x + frame.side, right);
        const LONG clientTop = std::min(y + frame.top, bottom);
        window->clientRect = RECT{clientLeft, clientTop, std::max(right - frame.side, clientLeft),
                                  std::max(bottom - frame.side, clientTop)};
        handle = window.get();
        system.windows.emplace(handle, std::move(window));
        if (parent == nullptr && system.mainWindow == nullptr)
        {
            system.mainWindow = handle;
        }
        // Gives the creating thread its queue now, since PLAT_PostToThread fails for a thread
        // without one.
        PLAT_CurrentQueue(system);
    }

    // The structure lists height before width and y before x. Its style is the caller's,
    // WS_VISIBLE included, unlike the stored one.
    CREATESTRUCTA create{parameter,  instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE)
    {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

// Marks the window under the lock, sends WM_DESTROY and drops the native window without it, then
// takes it again to erase the record. Erasing frees the Window, so the handle dangles afterwards.
BOOL DestroyWindow(HWND handle)
{
    {
        WindowSystem& system = PLAT_WindowSystem();
        std::lock_guard guard(system.lock);
        Window* window = Find(system, handle);
        if (!window)
        {
            return FALSE;
        }
        if (window->threadId != GetCurrentThreadId())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A procedure that calls DestroyWindow again while handling WM_DESTROY ends here, so the
        // message is not sent twice.
        if (window->destroying)
        {
            return TRUE;
        }
        window->destroying = true;
        window->style &= ~WS_VISIBLE;
        PLAT_KillTimersOf(system, handle);
        // Cleared before WM_DESTROY goes out, so a parentless window created by that handler can
        // become the main one.
        if (system.mainWindow == handle)
        {
            system.mainWindow = nullptr;
        }
    }
    SendMessageA(handle, WM_DESTROY, 0, 0);
    PLAT_NativeDestroy(handle);
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    system.windows.erase(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    return PLAT_FindWindow(system, handle) != nullptr;
}

// Decides everything under the lock and copies what it needs, so the record is not touched once
// the native layer and the window procedure run.
BOOL ShowWindow(HWND handle, int command)
{
    bool activate = false;
    bool showNative = false;
    RECT client{};
    DWORD style = 0;
    BOOL wasVisible = FALSE;
    {
        WindowSystem& system = PLAT_WindowSystem();
        std::lock_guard guard(system.lock);
        Window* window = Find(system, handle);
        if (!window)
        {
            return FALSE;
        }
        wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
        // Hiding clears the bit and nothing else; a pending paint mark and the focus flag stay.
        if (command == SW_HIDE)
        {
            window->style &= ~WS_VISIBLE;
            return wasVisible;
        }
        window->style |= WS_VISIBLE;
        // Only a change from hidden to visible adds a mark; showing a visible window keeps
        // whatever mark it had.
        window->needsPaint = window->needsPaint || !wasVisible;
        showNative = !wasVisible && system.mainWindow == handle;
        client = window->clientRect;
        style = window->style;
        // The flag is tested and set under one lock, so two threads showing windows cannot both
        // send the activation.
        if (command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && window->topLevel && !system.applicationActive)
        {
            system.applicationActive = true;
            activate = true;
        }
    }
    if (showNative)
    {
        PLAT_NativeShow(handle, client.right - client.left, client.bottom - client.top, (style & WS_POPUP) != 0);
    }
    if (activate)
    {
        SendMessageA(handle, WM_ACTIVATEAPP, TRUE, 0);
    }
    return wasVisible;
}

// Sending does not clear the mark; BeginPaint does. A handler that never calls it gets WM_PAINT
// again at the next UpdateWindow.
BOOL UpdateWindow(HWND handle)
{
    {
        WindowSystem& system = PLAT_WindowSystem();
        std::lock_guard guard(system.lock);
        Window* window = Find(system, handle);
        if (!window)
        {
            return FALSE;
        }
        if (!(window->style & WS_VISIBLE) || !window->needsPaint)
        {
            return TRUE;
        }
    }
    SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The mask drops the low four bits, so 0xF063 also compares equal to SC_CLOSE.
        return (wParam & 0xFFF0) == SC_CLOSE ? SendMessageA(window, WM_CLOSE, 0, 0) : 0;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return 0;
    }
}

// A result of 0 can be a failure or a previous value of 0, and success does not reset the last
// error. Setting WS_VISIBLE this way skips the paint mark, native show and activation that
// ShowWindow performs.
LONG SetWindowLongA(HWND handle, int index, LONG value)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    Window* window = Find(system, handle);
    if (!window)
    {
        return 0;
    }
    DWORD* field = index == GWL_STYLE ? &window->style : index == GWL_EXSTYLE ? &window->exStyle : nullptr;
    if (!field)
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    const DWORD previous = *field;
    *field = static_cast<DWORD>(value);
    return static_cast<LONG>(previous);
}

LONG GetWindowLongA(HWND handle, int index)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    Window* window = Find(system, handle);
    if (!window)
    {
        return 0;
    }
    if (index != GWL_STYLE && index != GWL_EXSTYLE)
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(index == GWL_STYLE ? window->style : window->exStyle);
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    Window* window = Find(system, handle);
    if (!window || !rect)
    {
        return FALSE;
    }
    // The stored rectangle is in screen coordinates; a client area from 104 to 296 is reported as
    // 0 to 192.
    const RECT& client = window->clientRect;
    *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    Window* window = Find(system, handle);
    if (!window || !point)
    {
        return FALSE;
    }
    point->x += window->clientRect.left;
    point->y += window->clientRect.top;
    return TRUE;
}

// Reverses the subtraction in CreateWindowExA, as both use FrameOf. A 640 by 480 client area with
// WS_OVERLAPPEDWINDOW and no menu becomes 648 by 507.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu)
{
    if (!rect)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Frame frame = FrameOf(style, menu != FALSE);
    rect->left -= frame.side;
    rect->top -= frame.top;
    rect->right += frame.side;
    rect->bottom += frame.side;
    return TRUE;
}

int GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CXSCREEN:
        return PLAT_SCREEN_WIDTH;
    case SM_CYSCREEN:
        return PLAT_SCREEN_HEIGHT;
    default:
        return 0;
    }
}

HCURSOR SetCursor(HCURSOR cursor)
{
    return g_cursor.exchange(cursor);
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    Window* window = Find(system, handle);
    if (!window || !paint)
    {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    // One context serves every window, and EndPaint has nothing to release.
    paint->hdc = &g_paintContext;
    // Must be read before the mark is cleared below; a second BeginPaint without a new mark
    // reports FALSE.
    paint->fErase = window->needsPaint ? TRUE : FALSE;
    paint->rcPaint = RECT{0, 0, window->clientRect.right - window->clientRect.left,
                          window->clientRect.bottom - window->clientRect.top};
    window->needsPaint = false;
    return paint->hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    return index >= 0 && index < kStockObjectCount ? &g_stockObjects[index] : nullptr;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return &g_icon;
}

HWND PLAT_MainWindow()
{
    WindowSystem& system = PLAT_WindowSystem();
    std::lock_guard guard(system.lock);
    return system.mainWindow;
}

bool PLAT_IsCursorVisible()
{
    return g_cursor.load() != nullptr;
}
