/*
 * Ties each key's DirectInput code to its virtual key, SDL scancode, script name and display name
 * in one constant table, and finds entries by one of the first four. The lookups share a single
 * linear scan and differ only in the test they hand to it, so where several entries match, the
 * table's order decides. Results point into the table itself: they stay valid for the whole run
 * and nobody frees them.
 */
#include "platform/dinput_keys.h"

#include <strings.h>

namespace
{
// Virtual keys of the generic modifiers: Windows reports both keys of a pair with one code.
constexpr BYTE kVkShift = 0x10;
constexpr BYTE kVkControl = 0x11;
constexpr BYTE kVkMenu = 0x12;

// Entries stand in ascending DIK order, and a new key must keep it. The order also settles shared
// virtual keys: 0x0D belongs to both 0x1C Enter and 0x9C Numpad Enter, and the Shift, Ctrl and Alt
// pairs share one code each, so a search by virtual key gives the main Enter and the left
// modifier. Letters and digits have their upper-case ASCII code as virtual key, which the script's
// type statement relies on.
constexpr PLAT_KeyInfo kKeys[] = {
    {0x01, 0x1B, 41, "ESCAPE", "Escape"},
    {0x02, '1', 30, "1", "1"},
    {0x03, '2', 31, "2", "2"},
    {0x04, '3', 32, "3", "3"},
    {0x05, '4', 33, "4", "4"},
    {0x06, '5', 34, "5", "5"},
    {0x07, '6', 35, "6", "6"},
    {0x08, '7', 36, "7", "7"},
    {0x09, '8', 37, "8", "8"},
    {0x0A, '9', 38, "9", "9"},
    {0x0B, '0', 39, "0", "0"},
    {0x0C, 0xBD, 45, "MINUS", "-"},
    {0x0D, 0xBB, 46, "EQUALS", "="},
    {0x0E, 0x08, 42, "BACK", "Backspace"},
    {0x0F, 0x09, 43, "TAB", "Tab"},
    {0x10, 'Q', 20, "Q", "Q"},
    {0x11, 'W', 26, "W", "W"},
    {0x12, 'E', 8, "E", "E"},
    {0x13, 'R', 21, "R", "R"},
    {0x14, 'T', 23, "T", "T"},
    {0x15, 'Y', 28, "Y", "Y"},
    {0x16, 'U', 24, "U", "U"},
    {0x17, 'I', 12, "I", "I"},
    {0x18, 'O', 18, "O", "O"},
    {0x19, 'P', 19, "P", "P"},
    {0x1A, 0xDB, 47, "LBRACKET", "["},
    {0x1B, 0xDD, 48, "RBRACKET", "]"},
    {0x1C, 0x0D, 40, "RETURN", "Enter"},
    {0x1D, kVkControl, 224, "LCONTROL", "Left Ctrl"},
    {0x1E, 'A', 4, "A", "A"},
    {0x1F, 'S', 22, "S", "S"},
    {0x20, 'D', 7, "D", "D"},
    {0x21, 'F', 9, "F", "F"},
    {0x22, 'G', 10, "G", "G"},
    {0x23, 'H', 11, "H", "H"},
    {0x24, 'J', 13, "J", "J"},
    {0x25, 'K', 14, "K", "K"},
    {0x26, 'L', 15, "L", "L"},
    {0x27, 0xBA, 51, "SEMICOLON", ";"},
    {0x28, 0xDE, 52, "APOSTROPHE", "'"},
    {0x29, 0xC0, 53, "GRAVE", "`"},
    {0x2A, kVkShift, 225, "LSHIFT", "Left Shift"},
    {0x2B, 0xDC, 49, "BACKSLASH", "\\"},
    {0x2C, 'Z', 29, "Z", "Z"},
    {0x2D, 'X', 27, "X", "X"},
    {0x2E, 'C', 6, "C", "C"},
    {0x2F, 'V', 25, "V", "V"},
    {0x30, 'B', 5, "B", "B"},
    {0x31, 'N', 17, "N", "N"},
    {0x32, 'M', 16, "M", "M"},
    {0x33, 0xBC, 54, "COMMA", ","},
    {0x34, 0xBE, 55, "PERIOD", "."},
    {0x35, 0xBF, 56, "SLASH", "/"},
    {0x36, kVkShift, 229, "RSHIFT", "Right Shift"},
    {0x37, 0x6A, 85, "MULTIPLY", "Numpad *"},
    {0x38, kVkMenu, 226, "LMENU", "Left Alt"},
    {0x39, 0x20, 44, "SPACE", "Space"},
    {0x3A, 0x14, 57, "CAPITAL", "Caps Lock"},
    {0x3B, 0x70, 58, "F1", "F1"},
    {0x3C, 0x71, 59, "F2", "F2"},
    {0x3D, 0x72, 60, "F3", "F3"},
    {0x3E, 0x73, 61, "F4", "F4"},
    {0x3F, 0x74, 62, "F5", "F5"},
    {0x40, 0x75, 63, "F6", "F6"},
    {0x41, 0x76, 64, "F7", "F7"},
    {0x42, 0x77, 65, "F8", "F8"},
    {0x43, 0x78, 66, "F9", "F9"},
    {0x44, 0x79, 67, "F10", "F10"},
    {0x45, 0x90, 83, "NUMLOCK", "Num Lock"},
    {0x46, 0x91, 71, "SCROLL", "Scroll Lock"},
    {0x47, 0x67, 95, "NUMPAD7", "Numpad 7"},
    {0x48, 0x68, 96, "NUMPAD8", "Numpad 8"},
    {0x49, 0x69, 97, "NUMPAD9", "Numpad 9"},
    {0x4A, 0x6D, 86, "SUBTRACT", "Numpad -"},
    {0x4B, 0x64, 92, "NUMPAD4", "Numpad 4"},
    {0x4C, 0x65, 93, "NUMPAD5", "Numpad 5"},
    {0x4D, 0x66, 94, "NUMPAD6", "Numpad 6"},
    {0x4E, 0x6B, 87, "ADD", "Numpad +"},
    {0x4F, 0x61, 89, "NUMPAD1", "Numpad 1"},
    {0x50, 0x62, 90, "NUMPAD2", "Numpad 2"},
    {0x51, 0x63, 91, "NUMPAD3", "Numpad 3"},
    {0x52, 0x60, 98, "NUMPAD0", "Numpad 0"},
    {0x53, 0x6E, 99, "DECIMAL", "Numpad ."},
    {0x56, 0xE2, 100, "OEM_102", "<"},
    {0x57, 0x7A, 68, "F11", "F11"},
    {0x58, 0x7B, 69, "F12", "F12"},
    {0x9C, 0x0D, 88, "NUMPADENTER", "Numpad Enter"},
    {0x9D, kVkControl, 228, "RCONTROL", "Right Ctrl"},
    {0xB5, 0x6F, 84, "DIVIDE", "Numpad /"},
    {0xB7, 0x2C, 70, "SYSRQ", "Print Screen"},
    {0xB8, kVkMenu, 230, "RMENU", "Right Alt"},
    {0xC5, 0x13, 72, "PAUSE", "Pause"},
    {0xC7, 0x24, 74, "HOME", "Home"},
    {0xC8, 0x26, 82, "UP", "Up"},
    {0xC9, 0x21, 75, "PRIOR", "Page Up"},
    {0xCB, 0x25, 80, "LEFT", "Left"},
    {0xCD, 0x27, 79, "RIGHT", "Right"},
    {0xCF, 0x23, 77, "END", "End"},
    {0xD0, 0x28, 81, "DOWN", "Down"},
    {0xD1, 0x22, 78, "NEXT", "Page Down"},
    {0xD2, 0x2D, 73, "INSERT", "Insert"},
    {0xD3, 0x2E, 76, "DELETE", "Delete"},
    {0xDB, 0x5B, 227, "LWIN", "Left Windows"},
    {0xDC, 0x5C, 231, "RWIN", "Right Windows"},
    {0xDD, 0x5D, 101, "APPS", "Menu"},
};

// Runs the test on one entry after another and stops at the first that passes; null means that
// none did.
template <typename Match> const PLAT_KeyInfo* Find(Match match)
{
    for (const PLAT_KeyInfo& key : kKeys)
    {
        if (match(key))
        {
            return &key;
        }
    }
    return nullptr;
}
} // namespace

// The code is compared at full width, so 0x11E is not taken for 0x1E; it finds nothing, as 0 does.
const PLAT_KeyInfo* PLAT_KeyByDik(unsigned int dik)
{
    return Find([dik](const PLAT_KeyInfo& key) { return key.dik == dik; });
}

const PLAT_KeyInfo* PLAT_KeyByVirtualKey(unsigned int virtualKey)
{
    // Zero marks an entry without a virtual key, so it is refused before the scan: otherwise it
    // would match the first such entry.
    return virtualKey == 0 ? nullptr
                           : Find([virtualKey](const PLAT_KeyInfo& key) { return key.virtualKey == virtualKey; });
}

const PLAT_KeyInfo* PLAT_KeyBySdlScancode(int scancode)
{
    // Zero means that SDL has no such key and is refused for the same reason as a zero virtual
    // key.
    return scancode == 0 ? nullptr : Find([scancode](const PLAT_KeyInfo& key) { return key.sdlScancode == scancode; });
}

const PLAT_KeyInfo* PLAT_KeyByScriptName(const char* name)
{
    // The name must not be null, since strcasecmp reads it. Digits are names too: "1" finds code
    // 0x02, not code 1.
    return Find([name](const PLAT_KeyInfo& key) { return strcasecmp(key.script, name) == 0; });
}

// The number of entries is written without a test, so count must not be null.
const PLAT_KeyInfo* PLAT_KeyTable(std::size_t* count)
{
    *count = sizeof kKeys / sizeof kKeys[0];
    return kKeys;
}
