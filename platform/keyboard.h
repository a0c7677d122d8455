// Virtual-key codes and the asynchronous key state. Headless, a key is down only when a test says so.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

using SHORT = std::int16_t;

// Letters 'A'..'Z' and digits '0'..'9' are their own codes.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;

// Bit 15 is set while the key is down. Bit 0 (pressed since the last call) is never set: the game does not
// read it. 0 for codes outside 0..255.
SHORT GetAsyncKeyState(int key);

// Test control; codes outside 0..255 are ignored.
void PLAT_SetAsyncKeyState(int key, bool down);
