/*
 * Holds the shared input state behind the emulated DirectInput devices and the calls that change
 * it. A message pump on the input thread asks the chosen source to deliver, and the PLAT_Input_
 * calls turn each event into state, buffered records and, for keys, window messages. Key and mouse
 * events update both the immediate state and the device's event buffer, while pad events store raw
 * values that PLAT_PadAxisValue scales. Pads must be attached before events, failures or losses
 * can name them, because an unknown pad index is ignored.
 */
#include "platform/dinput_source.h"

#include "platform/clock.h"
#include "platform/dinput_keys.h"
#include "platform/dinput_state.h"
#include "platform/keyboard.h"
#include "platform/message.h"
#include "platform/sync.h"

#include <atomic>

namespace
{
constexpr BYTE kDown = 0x80;

// 0 until input starts. Any thread's message pump reads it; only the input thread delivers.
std::atomic<DWORD> g_inputThread{0};
constexpr int kVkLShift = 0xA0;
constexpr int kVkRShift = 0xA1;
constexpr int kVkLControl = 0xA2;
constexpr int kVkRControl = 0xA3;
constexpr int kVkLMenu = 0xA4;
constexpr int kVkRMenu = 0xA5;

PLAT_PadState* Pad(int pad)
{
    PLAT_InputState& state = PLAT_Input();
    return pad >= 0 && pad < static_cast<int>(state.pads.size()) ? &state.pads[pad] : nullptr;
}

// The left/right virtual key of a modifier, so that the generic one can be worked out from both.
int SidedVirtualKey(unsigned int dik)
{
    switch (dik)
    {
    case DIK_LSHIFT:
        return kVkLShift;
    case DIK_RSHIFT:
        return kVkRShift;
    case DIK_LCONTROL:
        return kVkLControl;
    case DIK_RCONTROL:
        return kVkRControl;
    case DIK_LMENU:
        return kVkLMenu;
    case DIK_RMENU:
        return kVkRMenu;
    default:
        return 0;
    }
}

// Modifiers have two sided codes that differ only in the lowest bit, even for left and odd for
// right, and the generic key stays down while either side is held. If left Shift (0xA0) goes up
// while right Shift (0xA1) is down, the pair test finds 0xA1 held and the generic key stays down.
void UpdateAsyncKeys(const PLAT_KeyInfo& key, bool down)
{
    const int sided = SidedVirtualKey(key.dik);
    if (sided == 0)
    {
        PLAT_SetAsyncKeyState(key.virtualKey, down);
        return;
    }
    PLAT_SetAsyncKeyState(sided, down);
    const int pair = (sided & 1) ? sided - 1 : sided + 1;
    PLAT_SetAsyncKeyState(key.virtualKey, down || (GetAsyncKeyState(pair) & 0x8000) != 0);
}

// The lost flag is raised only for a device that was acquired, but pending events and the overflow
// mark are dropped either way, so nothing stale is left for the next acquisition.
void LoseAcquisition(PLAT_DeviceChannel& channel)
{
    if (channel.acquired)
    {
        channel.acquired = false;
        channel.lost = true;
    }
    channel.events.clear();
    channel.overflow = false;
}
} // namespace

// Never destroyed: a device released by an exit handler still finds it.
PLAT_InputState& PLAT_Input()
{
    static PLAT_InputState* state = new PLAT_InputState;
    return *state;
}

// Returns null for DirectInput itself, which has no channel, and for a pad that is not attached,
// so callers must test the result.
PLAT_DeviceChannel* PLAT_InputChannel(const PLAT_InputTarget& target)
{
    PLAT_InputState& state = PLAT_Input();
    switch (target.kind)
    {
    case PLAT_InputTarget::Keyboard:
        return &state.keyboard;
    case PLAT_InputTarget::Mouse:
        return &state.mouse;
    case PLAT_InputTarget::Pad:
    {
        PLAT_PadState* pad = Pad(target.pad);
        return pad ? &pad->channel : nullptr;
    }
    default:
        return nullptr;
    }
}

void PLAT_BufferEvent(PLAT_DeviceChannel& channel, DWORD offset, DWORD data)
{
    if (!channel.acquired || channel.bufferSize == 0)
    {
        return;
    }
    // A full buffer keeps its older events and drops the new one. The sequence number advances
    // only for stored events, and the devices share it, so it also orders events between them.
    if (channel.events.size() >= channel.bufferSize)
    {
        channel.overflow = true;
        return;
    }
    channel.events.push_back(DIDEVICEOBJECTDATA{offset, data, GetTickCount(), ++PLAT_Input().sequence, 0});
}

// Example: raw -24576 is position -0.75; with dead zone 5000 (0.5) it rescales to -0.5, and in the
// range 0 to 1000 it gives 500 - 250 = 250.
LONG PLAT_PadAxisValue(const PLAT_PadState& pad, unsigned int axis)
{
    const double raw = pad.raw[axis];
    // The two divisors differ so that both -32768 and 32767 reach the exact ends of the range.
    double position = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    const double deadZone = pad.deadZone / 10000.0;
    const double magnitude = position < 0 ? -position : position;
    // A dead zone of 10000 ends here for every clamped raw value, which keeps the division below
    // from dividing by zero.
    if (magnitude <= deadZone)
    {
        position = 0.0;
    }
    else
    {
        const double scaled = (magnitude - deadZone) / (1.0 - deadZone);
        position = position < 0 ? -scaled : scaled;
    }
    const double low = pad.rangeMin[axis];
    const double high = pad.rangeMax[axis];
    const double value = (low + high) / 2.0 + position * (high - low) / 2.0;
    // The cast truncates towards zero, so half is added away from zero to round to the nearest
    // integer.
    return static_cast<LONG>(value < 0 ? value - 0.5 : value + 0.5);
}

PLAT_InputSource& PLAT_ChooseInputSource()
{
    PLAT_InputSource* window = PLAT_Input().windowSource;
    return window ? *window : PLAT_ScriptedInputSource();
}

void PLAT_SetWindowInputSource(PLAT_InputSource* source)
{
    PLAT_Input().windowSource = source;
}

void PLAT_SetInputThread(DWORD thread)
{
    g_inputThread.store(thread, std::memory_order_release);
}

void PLAT_PumpInput()
{
    const DWORD thread = g_inputThread.load(std::memory_order_acquire);
    // Input state is changed without a lock, so a pump on another thread must return without
    // delivering.
    if (thread != 0 && thread == GetCurrentThreadId())
    {
        PLAT_ChooseInputSource().Deliver();
    }
}

void PLAT_Input_Key(unsigned int dik, bool down)
{
    PLAT_InputState& state = PLAT_Input();
    if (dik > 255)
    {
        return;
    }
    state.keys[dik] = down ? kDown : 0;
    PLAT_BufferEvent(state.keyboard, dik, down ? kDown : 0);
    const PLAT_KeyInfo* key = PLAT_KeyByDik(dik);
    // A key with no table entry or no virtual key still reaches the DirectInput state and buffer
    // above, but gets no async state or window message.
    if (key && key->virtualKey != 0)
    {
        UpdateAsyncKeys(*key, down);
        if (HWND main = PLAT_MainWindow())
        {
            PostMessageA(main, down ? WM_KEYDOWN : WM_KEYUP, key->virtualKey, 0);
        }
    }
}

void PLAT_Input_MouseMove(LONG dx, LONG dy)
{
    PLAT_InputState& state = PLAT_Input();
    if (dx != 0)
    {
        // Motion adds up only while the mouse is acquired, so movement made before then does not
        // appear later as a jump.
        state.mouseMotion[0] += state.mouse.acquired ? dx : 0;
        PLAT_BufferEvent(state.mouse, DIMOFS_X, static_cast<DWORD>(dx));
    }
    if (dy != 0)
    {
        state.mouseMotion[1] += state.mouse.acquired ? dy : 0;
        PLAT_BufferEvent(state.mouse, DIMOFS_Y, static_cast<DWORD>(dy));
    }
}

void PLAT_Input_MouseWheel(LONG dz)
{
    PLAT_InputState& state = PLAT_Input();
    state.mouseMotion[2] += state.mouse.acquired ? dz : 0;
    PLAT_BufferEvent(state.mouse, DIMOFS_Z, static_cast<DWORD>(dz));
}

void PLAT_Input_MouseButton(unsigned int button, bool down)
{
    PLAT_InputState& state = PLAT_Input();
    if (button >= PLAT_MOUSE_BUTTONS)
    {
        return;
    }
    state.mouseButtons[button] = down ? kDown : 0;
    PLAT_BufferEvent(state.mouse, DIMOFS_BUTTON0 + button, down ? kDown : 0);
}

void PLAT_Input_PadAxis(int pad, unsigned int axis, LONG raw)
{
    if (PLAT_PadState* state = Pad(pad); state && axis < PLAT_PAD_AXES)
    {
        // Clamping keeps the position computed in PLAT_PadAxisValue within -1 to 1. The raw value
        // is stored, so a later change of range or dead zone applies to it too.
        state->raw[axis] = raw < -32768 ? -32768 : raw > 32767 ? 32767 : raw;
    }
}

void PLAT_Input_PadButton(int pad, unsigned int button, bool down)
{
    if (PLAT_PadState* state = Pad(pad); state && button < PLAT_PAD_BUTTONS)
    {
        state->buttons[button] = down ? kDown : 0;
    }
}

void PLAT_Input_PadPov(int pad, unsigned int pov, DWORD value)
{
    if (PLAT_PadState* state = Pad(pad); state && pov < PLAT_PAD_POVS)
    {
        // The centred value must bypass the modulo, which would turn it into a real direction.
        // Other angles wrap: 36000 becomes 0 and 45000 becomes 9000.
        state->pov[pov] = value == PLAT_POV_CENTRED ? value : value % 36000;
    }
}

void PLAT_Input_Focus(bool active)
{
    PLAT_InputState& state = PLAT_Input();
    state.focused = active;
    // Gaining focus only sets the flag; acquisitions dropped earlier are not restored here.
    if (active)
    {
        return;
    }
    for (PLAT_DeviceChannel* channel : {&state.keyboard, &state.mouse})
    {
        if (channel->foreground)
        {
            LoseAcquisition(*channel);
        }
    }
    for (PLAT_PadState& pad : state.pads)
    {
        if (pad.channel.foreground)
        {
            LoseAcquisition(pad.channel);
        }
    }
}

int PLAT_Input_AttachPad(const PLAT_PadInfo& pad)
{
    PLAT_InputState& state = PLAT_Input();
    PLAT_PadState added;
    added.info = pad;
    state.pads.push_back(added);
    return static_cast<int>(state.pads.size()) - 1;
}

int PLAT_Input_PadCount()
{
    return static_cast<int>(PLAT_Input().pads.size());
}

void PLAT_Input_SetMouseButtonCount(unsigned int count)
{
    PLAT_Input().mouseButtonCount = count > PLAT_MOUSE_BUTTONS ? PLAT_MOUSE_BUTTONS : count;
}

void PLAT_Input_LoseNextPoll(const PLAT_InputTarget& target)
{
    if (PLAT_DeviceChannel* channel = PLAT_InputChannel(target))
    {
        channel->loseNextPoll = true;
    }
}

void PLAT_Input_FailCall(const PLAT_InputTarget& target, PLAT_InputCall call, HRESULT code)
{
    // DirectInput has no channel, so its failure code is kept in the shared state, whichever call
    // was named.
    if (target.kind == PLAT_InputTarget::DirectInput)
    {
        PLAT_Input().createFailure = code;
    }
    else if (PLAT_DeviceChannel* channel = PLAT_InputChannel(target))
    {
        channel->failures[call] = code;
    }
}

void PLAT_ResetInput()
{
    PLAT_InputState& state = PLAT_Input();
    // The window's source outlives a reset, so it is saved before the whole state is replaced and
    // then put back.
    PLAT_InputSource* window = state.windowSource;
    for (int key = 0; key < 256; ++key)
    {
        // Async key states are kept outside PLAT_InputState, so replacing the state would leave
        // held keys down.
        PLAT_SetAsyncKeyState(key, false);
    }
    PLAT_SetInputThread(0);
    state = PLAT_InputState{};
    state.windowSource = window;
    PLAT_ResetScriptedInput();
}
