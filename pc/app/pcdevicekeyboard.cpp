/*
 * Turns DirectInput keyboard events into a table of held keys for GetValue, walk-state changes for
 * the manager, and key events for the open menu page. Init has to succeed first, because the
 * update and the mode switch work on the opened device. Menu input has two paths, and the text
 * entry flag lets just one of them run: normally Update translates buffered events through
 * MenuKey, while in text entry the device is unacquired, Update returns at once and OnKeyUp
 * translates window messages through TypedKey.
 */
#include "pc/app/pcdevicekeyboard.h"

#include "menu/menusystem.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/menumanager.h"
#include "pc/app/shellstate.h"
#include "platform/codepage.h"
#include "platform/dinput_keys.h"
#include "platform/keyboard.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kWho = "PCDeviceKeyboard::Init()";
constexpr BYTE kDown = 0x80;

// The menu event of a key: a key code, or a character for the top-row digits; false for other keys.
bool MenuKey(unsigned int dik, MenuKeyEvent* event)
{
    // W, A, S and D carry the same codes as the arrow keys, so a page cannot tell them apart:
    // DIK_W and DIK_UP both arrive as 38.
    static const struct
    {
        BYTE dik;
        std::uint32_t key;
    } kKeys[] = {{DIK_ESCAPE, 27}, {DIK_BACK, 8},   {DIK_RETURN, 13}, {DIK_W, 38},    {DIK_UP, 38},
                 {DIK_A, 37},      {DIK_LEFT, 37},  {DIK_S, 40},      {DIK_DOWN, 40}, {DIK_D, 39},
                 {DIK_RIGHT, 39},  {DIK_SPACE, 32}, {DIK_HOME, 36},   {DIK_END, 35},  {DIK_DELETE, 127}};
    // The scan codes of 1 to 9 are consecutive, so the distance from DIK_1 gives the character:
    // DIK_3 becomes '1' + 2, which is '3'.
    if (dik >= DIK_1 && dik <= DIK_9)
    {
        *event = MenuKeyEvent{0, static_cast<int32_t>('1' + dik - DIK_1)};
        return true;
    }
    for (const auto& entry : kKeys)
    {
        if (entry.dik == dik)
        {
            *event = MenuKeyEvent{static_cast<int32_t>(entry.key), 0};
            return true;
        }
    }
    return false;
}

// The menu event of a typed key in text entry; false for keys that are dropped.
bool TypedKey(unsigned int virtualKey, MenuKeyEvent* event)
{
    switch (virtualKey)
    {
    case VK_BACK:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        *event = MenuKeyEvent{static_cast<int32_t>(virtualKey), 0};
        return true;
    case VK_DELETE:
        *event = MenuKeyEvent{127, 0};
        return true;
    default:
        break;
    }
    // Virtual key codes of letters equal their capitals, so without Shift the offset to lower case
    // is added: 65 ('A') becomes 97 ('a'). Shift alone decides; Caps Lock has no effect.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
    {
        const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        *event = MenuKeyEvent{0, static_cast<int32_t>(shift ? virtualKey : virtualKey - 'A' + 'a')};
        return true;
    }
    if (virtualKey >= '0' && virtualKey <= '9')
    {
        *event = MenuKeyEvent{0, static_cast<int32_t>(virtualKey)};
        return true;
    }
    return false;
}
} // namespace

bool PCDeviceKeyboard::Init(HWND window)
{
    // DirectInput refuses a new buffer size on an acquired device, so the size is set before
    // Activate.
    if (!Open(kWho, window, GUID_SysKeyboard, c_dfDIKeyboard) || !SetBufferSize(kWho))
    {
        return false;
    }
    Activate();
    StoreKeyNames();
    return true;
}

// Writes each name under both sections, so DIK_A, code 30, is stored as "IOD_0_30". Without local
// settings nothing is stored and Init still succeeds.
void PCDeviceKeyboard::StoreKeyNames()
{
    PCLocalSettings* settings = APP_Shell().localSettings;
    if (!settings)
    {
        return;
    }
    for (unsigned int code = 0; code < 256; ++code)
    {
        DIPROPSTRING property{};
        property.diph = DIPROPHEADER{sizeof(DIPROPSTRING), sizeof(DIPROPHEADER), code, DIPH_BYOFFSET};
        // A key without a name keeps the file's text.
        if (FAILED(m_device->GetProperty(DIPROP_KEYNAME, &property.diph)))
        {
            continue;
        }
        char name[512];
        PLAT_WideToAnsi(property.wsz, name, sizeof name);
        char key[16];
        std::snprintf(key, sizeof key, "IOD_0_%u", code);
        settings->Set("Keys", key, name);
        settings->Set("KeysLong", key, name);
    }
}

// With capture set, code and captured must be valid pointers. captured is cleared before anything
// can return early, but code is written only when a key is taken.
void PCDeviceKeyboard::Update(bool capture, BYTE* code, bool* captured)
{
    if (capture)
    {
        *captured = false;
    }
    bool reacquired = false;
    if (m_textEntry || !Poll(&reacquired))
    {
        return;
    }
    DIDEVICEOBJECTDATA events[PCDEVICE_BUFFER_SIZE];
    const DWORD count = ReadEvents(events);
    // The table is copied before the events are applied, so the comparison at the end covers the
    // whole frame. A key pressed and released within one frame compares as unchanged.
    std::memcpy(m_previous, m_keys, sizeof m_keys);
    BYTE walkKeys[3];
    bool hasWalkKey[3];
    for (int slot = 0; slot < 3; ++slot)
    {
        hasWalkKey[slot] = m_manager.GetWalkKey(slot, &walkKeys[slot]);
    }
    const bool menuOpen = !APP_IsMenuStackEmpty();
    // After a capture the rest of the frame's events still move the key states (and the walk state), so
    // that a key let go in the same frame does not stay down; they reach neither the menu nor a capture.
    bool done = false;
    for (DWORD i = 0; i < count; ++i)
    {
        // In the keyboard data format the offset is the key code itself; the mask keeps it inside
        // the 256-byte tables.
        const unsigned int key = events[i].dwOfs & 0xFF;
        const bool down = (events[i].dwData & kDown) != 0;
        const bool walkKey = (hasWalkKey[0] && walkKeys[0] == key) || (hasWalkKey[1] && walkKeys[1] == key) ||
                             (hasWalkKey[2] && walkKeys[2] == key);
        MenuKeyEvent menuEvent{};
        const bool toMenu = menuOpen && !capture && MenuKey(key, &menuEvent);
        m_keys[key] = down ? kDown : 0;
        if (walkKey)
        {
            m_manager.SetWalkState(down ? InputManagerPC::WalkState::Pressed : InputManagerPC::WalkState::Released);
        }
        if (done)
        {
            continue;
        }
        // A press is never captured. It only marks the key as held, and the code is taken from the
        // release.
        if (down)
        {
            if (toMenu)
            {
                MENU_GetSystem()->PageStack().OnKeyDown(menuEvent);
            }
            continue;
        }
        if (capture)
        {
            *code = static_cast<BYTE>(key);
            *captured = true;
            done = true;
            continue;
        }
        if (toMenu)
        {
            MENU_GetSystem()->PageStack().OnKeyUp(menuEvent);
        }
    }
    if (done)
    {
        return;
    }
    FinishUpdate(std::memcmp(m_keys, m_previous, sizeof m_keys) != 0, 0);
}

// States change only through events, so a key still held at the reset reads as up until its next
// press event. The argument makes no difference for a keyboard.
void PCDeviceKeyboard::Reset(bool keepClickState)
{
    std::memset(m_keys, 0, sizeof m_keys);
    std::memset(m_previous, 0, sizeof m_previous);
    m_justReset = true;
}

float PCDeviceKeyboard::GetValue(unsigned int code) const
{
    return code < 256 && (m_keys[code] & kDown) ? 1.0f : 0.0f;
}

void PCDeviceKeyboard::SetTextEntryMode(bool on)
{
    m_textEntry = on ? 1 : 0;
    if (on)
    {
        m_device->Unacquire();
    }
    else
    {
        m_device->Acquire();
    }
}

// Each release is delivered as a complete stroke, down and then up. As presses are not used,
// holding a key types one character, not a repeated run.
void PCDeviceKeyboard::OnKeyUp(unsigned int virtualKey)
{
    MenuKeyEvent event{};
    if (!m_textEntry || APP_IsMenuStackEmpty() || !TypedKey(virtualKey, &event))
    {
        return;
    }
    MenuPageStack& pages = MENU_GetSystem()->PageStack();
    pages.OnKeyDown(event);
    pages.OnKeyUp(event);
}
