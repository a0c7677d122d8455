/*
 * Forwards window and frame events to one shared table of backend hooks, doing nothing until
 * PLAT_SetNativeWindowHooks has run. Calls go through the table unchecked, so every pointer in it
 * must be set.
 */
#include "platform/native_window.h"

#include <atomic>

namespace
{
PLAT_NativeWindowHooks g_hooks{};
std::atomic<bool> g_installed{false};
} // namespace

void PLAT_SetNativeWindowHooks(const PLAT_NativeWindowHooks& hooks)
{
    g_hooks = hooks;
    // The release store comes after the copy: a thread whose acquire load sees true also sees the
    // filled table.
    g_installed.store(true, std::memory_order_release);
}

void PLAT_NativeShow(HWND window, int width, int height, bool popup)
{
    if (g_installed.load(std::memory_order_acquire))
    {
        g_hooks.show(window, width, height, popup);
    }
}

void PLAT_NativeDestroy(HWND window)
{
    if (g_installed.load(std::memory_order_acquire))
    {
        g_hooks.destroy(window);
    }
}

void PLAT_NativePump()
{
    if (g_installed.load(std::memory_order_acquire))
    {
        g_hooks.pump();
    }
}

bool PLAT_NativePresentWanted()
{
    return g_installed.load(std::memory_order_acquire);
}

void PLAT_NativePresent(HWND window, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma)
{
    if (g_installed.load(std::memory_order_acquire))
    {
        g_hooks.present(window, pixels, width, height, gamma);
    }
}
