/*
 * Keeps one atomic flag per key code, so one thread may set keys while another reads them; the
 * relaxed order synchronises no other data.
 */
#include "platform/keyboard.h"

#include <atomic>

namespace
{
constexpr int kKeyCount = 256;
constexpr SHORT kDown = static_cast<SHORT>(0x8000);

std::atomic<bool> g_down[kKeyCount];

bool IsKey(int key)
{
    return key >= 0 && key < kKeyCount;
}
} // namespace

SHORT GetAsyncKeyState(int key)
{
    return IsKey(key) && g_down[key].load(std::memory_order_relaxed) ? kDown : SHORT{0};
}

void PLAT_SetAsyncKeyState(int key, bool down)
{
    if (IsKey(key))
    {
        g_down[key].store(down, std::memory_order_relaxed);
    }
}
