// The one key table of the input layer: DirectInput key code (DIK, the PC's set-1 scan code with 0x80 for
// extended keys) <-> the Windows virtual key of WM_KEYDOWN/WM_KEYUP <-> the SDL scancode (USB usage) <->
// the name scripts use, and the English display name that DIPROP_KEYNAME reports. The names do not depend
// on any keyboard layout, so every machine shows and tests the same ones.
#pragma once

#include "platform/wintypes.h"

inline constexpr BYTE DIK_ESCAPE = 0x01;
inline constexpr BYTE DIK_1 = 0x02;
inline constexpr BYTE DIK_9 = 0x0A;
inline constexpr BYTE DIK_0 = 0x0B;
inline constexpr BYTE DIK_BACK = 0x0E;
inline constexpr BYTE DIK_TAB = 0x0F;
inline constexpr BYTE DIK_Q = 0x10;
inline constexpr BYTE DIK_W = 0x11;
inline constexpr BYTE DIK_E = 0x12;
inline constexpr BYTE DIK_R = 0x13;
inline constexpr BYTE DIK_I = 0x17;
inline constexpr BYTE DIK_RETURN = 0x1C;
inline constexpr BYTE DIK_LCONTROL = 0x1D;
inline constexpr BYTE DIK_A = 0x1E;
inline constexpr BYTE DIK_S = 0x1F;
inline constexpr BYTE DIK_D = 0x20;
inline constexpr BYTE DIK_F = 0x21;
inline constexpr BYTE DIK_LSHIFT = 0x2A;
inline constexpr BYTE DIK_X = 0x2D;
inline constexpr BYTE DIK_C = 0x2E;
inline constexpr BYTE DIK_RSHIFT = 0x36;
inline constexpr BYTE DIK_LMENU = 0x38;
inline constexpr BYTE DIK_SPACE = 0x39;
inline constexpr BYTE DIK_NUMPAD1 = 0x4F;
inline constexpr BYTE DIK_NUMPAD0 = 0x52;
inline constexpr BYTE DIK_DECIMAL = 0x53;
inline constexpr BYTE DIK_RCONTROL = 0x9D;
inline constexpr BYTE DIK_SYSRQ = 0xB7;
inline constexpr BYTE DIK_RMENU = 0xB8;
inline constexpr BYTE DIK_HOME = 0xC7;
inline constexpr BYTE DIK_UP = 0xC8;
inline constexpr BYTE DIK_LEFT = 0xCB;
inline constexpr BYTE DIK_RIGHT = 0xCD;
inline constexpr BYTE DIK_END = 0xCF;
inline constexpr BYTE DIK_DOWN = 0xD0;
inline constexpr BYTE DIK_DELETE = 0xD3;

struct PLAT_KeyInfo
{
    BYTE dik;
    BYTE virtualKey;    // 0: the key sends no key message
    int sdlScancode;    // 0: SDL has no such key
    const char* script; // upper case; matched without regard to case
    const char* name;
};

// The entry of a DIK code, or null when the code names no key.
const PLAT_KeyInfo* PLAT_KeyByDik(unsigned int dik);
// The first entry with this virtual key / SDL scancode / script name, or null.
const PLAT_KeyInfo* PLAT_KeyByVirtualKey(unsigned int virtualKey);
const PLAT_KeyInfo* PLAT_KeyBySdlScancode(int scancode);
const PLAT_KeyInfo* PLAT_KeyByScriptName(const char* name);
// Every entry, in DIK order.
const PLAT_KeyInfo* PLAT_KeyTable(std::size_t* count);
