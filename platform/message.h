// Message queues and window timers. Each thread has its own queue, made by its first PeekMessageA,
// GetMessageA, PostQuitMessage or window. A thread takes from its queue, in this order: posted messages
// (first in, first out), then WM_QUIT after PostQuitMessage, then WM_PAINT for one of its windows that
// needs painting, then WM_TIMER for the earliest of its due timers. Timers run on the layer's clock
// (platform/clock.h), so the fake clock drives them in tests. Each pump of any thread also turns a close
// request of platform/close_signals.h into WM_CLOSE posted to the main window.
#pragma once

#include "platform/window.h"

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD tickCount);

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Periods below this many milliseconds are raised to it.
inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;

inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

// As a window filter: only the messages posted to the thread itself (no window).
inline HWND const PLAT_THREAD_MESSAGES_ONLY = reinterpret_cast<HWND>(~std::uintptr_t{0});

// filterWindow NULL takes any message of the thread, a window only that window's, and
// PLAT_THREAD_MESSAGES_ONLY only the thread's own. A range of 0, 0 takes every message; WM_QUIT, a
// message of the thread, is taken whatever the range. A timer message left in place with PM_NOREMOVE stays
// due. FALSE with ERROR_INVALID_WINDOW_HANDLE for a filter window that is not a window.
BOOL PeekMessageA(MSG* message, HWND filterWindow, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a message as PeekMessageA(PM_REMOVE) would take it: 0 for WM_QUIT, -1 for a filter window
// that is not a window, else 1.
BOOL GetMessageA(MSG* message, HWND filterWindow, UINT filterMin, UINT filterMax);
// Keys are not turned into characters: always FALSE.
BOOL TranslateMessage(const MSG* message);
// Calls the window's procedure and gives its result. WM_TIMER with a procedure in its lParam calls that
// procedure instead, but only while a timer of that window and id has that procedure: a posted imitation
// calls nothing. A message without a live window of the calling thread goes nowhere (0).
LRESULT DispatchMessageA(const MSG* message);
// To the queue of the window's thread; NULL posts to the calling thread. FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that is not one.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the procedure at once. Only the window's own thread may send: from another thread the result is
// 0 with ERROR_WINDOW_OF_OTHER_THREAD (the game sends only from the thread of its window).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// FALSE with ERROR_INVALID_THREAD_ID when that thread has no queue (yet, or any more).
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// WM_QUIT (wParam = the code) comes once the posted messages before it are taken.
void PostQuitMessage(int exitCode);
// The same number for the same name (letter case aside) for the life of the process, from 0xC000 up;
// 0 with ERROR_INVALID_PARAMETER for an empty name.
UINT RegisterWindowMessageA(LPCSTR name);
// True while a WM_KEYDOWN or WM_KEYUP posted to the window waits in its thread's queue (false for no window).
bool PLAT_KeyMessageWaiting(HWND window);

// With a window: timer (window, id), replaced when it exists, result = id. Without one: a thread timer
// with a new id, which is the result. The timer is first due a period after this call; a due timer gives
// one WM_TIMER (wParam id, lParam the procedure) when the queue has nothing else, then is due again a
// period after that message was taken: periods missed meanwhile are not made up. 0 with
// ERROR_INVALID_WINDOW_HANDLE for a window that is not one.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
// FALSE with ERROR_INVALID_PARAMETER when there is no such timer.
BOOL KillTimer(HWND window, UINT_PTR id);
