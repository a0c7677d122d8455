/*
 * Maps keyboard, mouse and game pad controls to game actions through a table of {device, code}
 * pairs, and owns the DirectInput object and the devices behind it. Init makes the devices;
 * SetDefaultBindings or LoadData then fills the table through SetBinding, and GetActionValue reads
 * the devices through it. UpdateDevices refreshes the devices and, while a capture runs, stores
 * the first control it sees for PollCapture to hand out. A second table and two saved
 * sensitivities form the snapshot behind RestoreBindings and AreBindingsChanged. SetBinding,
 * GetActionValue and UpdateDevices do nothing until Init has succeeded.
 */
#include "pc/app/inputmanager.h"

#include "engine/base/memorybuffer.h"
#include "menu/menusystem.h"
#include "pc/app/errorcode.h"
#include "pc/app/gameinput.h"
#include "pc/app/localsettings.h"
#include "pc/app/log.h"
#include "pc/app/menumanager.h"
#include "pc/app/pcdevicejoystick.h"
#include "pc/app/pcdevicekeyboard.h"
#include "pc/app/pcdevicemouse.h"
#include "pc/app/shellstate.h"
#include "pc/render/pcrender.h"
#include "platform/crtfile.h"
#include "platform/dinput_keys.h"
#include "platform/module.h"

#include <cmath>
#include <cstring>

namespace
{
// The table row whose keyboard keys GetWalkKey reports; the defaults below put left Shift and the
// numpad decimal key there.
constexpr int kWalkAction = 45;
constexpr float kDefaultMouseSensitivity = 0.44f;
constexpr float kDefaultGamepadSensitivity = 1.0f;
constexpr BYTE kMouseButton2 = 2;
// Entry i is bound to action INPUT_GAMEPAD_RECORD_ACTIONS[i], so the two arrays must keep the same
// order: entry 8 binds code 9 to action 10.
constexpr std::uint8_t kBuiltInCodes[INPUT_GAMEPAD_RECORD_CODES] = {0,  1,  3,  4,  5,  2,  6,  7,  9,  10, 8,  11,
                                                                    48, 51, 49, 50, 34, 33, 35, 32, 44, 43, 45, 42};
// GetOppositeAction reads each pair in both directions and stops at the first match, so an action
// belongs in one pair at most.
constexpr int kOpposites[][2] = {{12, 14}, {13, 15}, {37, 38}, {39, 40}, {41, 42}, {43, 44}};

// The keyboard and mouse defaults, in the order they are made: {action, slot, device, code}.
struct DefaultBinding
{
    int action;
    int slot;
    // INPUT_NO_BINDING here does not mean unbound: SetDefaultBindings chooses the device and code
    // itself when it reaches such a row.
    BYTE device;
    BYTE code;
};
// Each row takes its control away from earlier rows, so if two rows named the same control, the
// later one would keep it.
constexpr DefaultBinding kDefaults[] = {
    {2, 0, INPUT_DEVICE_MOUSE, 0},
    {7, 0, INPUT_DEVICE_MOUSE, 1},
    {0, 0, 0, DIK_SPACE},
    {0, 1, 0, DIK_RCONTROL},
    {6, 0, 0, DIK_R},
    {6, 1, 0, DIK_RSHIFT},
    {1, 0, 0, DIK_C},
    {1, 1, 0, DIK_NUMPAD1},
    {4, 0, 0, DIK_Q},
    {4, 1, 0, DIK_END},
    {5, 0, 0, DIK_F},
    {5, 1, 0, DIK_DELETE},
    {3, 0, 0, DIK_E},
    {8, 0, 0, DIK_TAB},
    {3, 1, INPUT_NO_BINDING, 0}, // mouse button 2 or Numpad 0, by the mouse's buttons
    {39, 0, 0, DIK_W},
    {39, 1, 0, DIK_UP},
    {38, 0, 0, DIK_D},
    {38, 1, 0, DIK_RIGHT},
    {40, 0, 0, DIK_S},
    {40, 1, 0, DIK_DOWN},
    {37, 0, 0, DIK_A},
    {37, 1, 0, DIK_LEFT},
    {45, 0, 0, DIK_LSHIFT},
    {45, 1, 0, DIK_DECIMAL},
    {9, 0, 0, DIK_ESCAPE},
    {10, 0, 0, DIK_X},
    {11, 0, 0, DIK_I},
};

// NaN and the infinities give the fallback instead of a limit; a NaN would fail both comparisons
// below and come out unchanged. With limits 0.5 and 2.0, 3.0 becomes 2.0.
float ClampSensitivity(float value, float low, float high, float fallback)
{
    if (!std::isfinite(value))
    {
        return fallback;
    }
    return value < low ? low : value > high ? high : value;
}

// 0 when there are no local settings yet. Region 1 closes slot 2: SetBinding refuses it and the
// pad defaults are left out.
int Region()
{
    const PCLocalSettings* settings = APP_Shell().localSettings;
    return settings ? settings->GetRegion() : 0;
}

bool ValidAction(int action)
{
    return action >= 0 && action < INPUT_ACTION_COUNT;
}

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < INPUT_SLOT_COUNT;
}
} // namespace

// An unbound entry is {255, 255}, not zeros: a zeroed entry would mean code 0 on the keyboard.
InputManagerPC::InputManagerPC()
{
    ClearTable(m_bindings);
    ClearTable(m_savedBindings);
}

// The static instance's exit finds everything released by the shutdown and touches no device.
InputManagerPC::~InputManagerPC()
{
    Release();
}

// Sets both bytes, so that unbound entries are also equal byte for byte when AreBindingsChanged
// compares the tables.
void InputManagerPC::ClearTable(InputBinding (&table)[INPUT_ACTION_COUNT][INPUT_SLOT_COUNT])
{
    for (auto& action : table)
    {
        for (InputBinding& slot : action)
        {
            slot = InputBinding{INPUT_NO_BINDING, INPUT_NO_BINDING};
        }
    }
}

// When Init fails halfway it leaves what it has already made in place, so the cleanup is done
// here.
bool InputManagerPC::Start(HWND window)
{
    if (!Init(window))
    {
        Release();
        APP_SetErrorCode(APP_ERROR_START_UP);
        return false;
    }
    // Has to follow Init: SetBinding ignores calls until m_initialised is set, and it checks codes
    // against the devices that exist.
    SetDefaultBindings();
    APP_ResetInputMasks();
    return true;
}

// Can be called again, since it starts by releasing the previous devices. A keyboard and a mouse
// are required, while a pad that fails is just left out and having none is no error. The bindings
// are empty afterwards; Start or LoadData fills them.
bool InputManagerPC::Init(HWND window)
{
    Release();
    ClearTable(m_bindings);
    // No pad exists at this point, so the snapshot takes the empty table and the default pad
    // sensitivity of 1.0.
    SaveBindings();
    // Release keeps the known models, so a repeated Init must not append the same records again.
    if (m_knownGamepads.empty())
    {
        ReadGamepadFile();
    }
    m_window = window;
    void* object = nullptr;
    const HRESULT result =
        DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr);
    if (FAILED(result) || !object)
    {
        APP_DebugPrintf("[Error] InputManagerPC::Init() - DirectInput8Create() failed (%u)\n",
                        static_cast<unsigned int>(result));
        return false;
    }
    // This reference is held until Release gives it back.
    m_directInput = static_cast<IDirectInput8A*>(object);
    m_keyboard = std::make_unique<PCDeviceKeyboard>(*this, m_directInput);
    if (!m_keyboard->Init(window))
    {
        APP_DebugPrintf("[Error] InputManagerPC::Init() - Keyboard initialization failed\n");
        return false;
    }
    m_mouse = std::make_unique<PCDeviceMouse>(*this, m_directInput);
    if (!m_mouse->Init(window))
    {
        APP_DebugPrintf("[Error] InputManagerPC::Init() - Mouse initialization failed\n");
        return false;
    }
    // The lambda captures nothing so that it converts to the plain callback pointer DirectInput
    // takes; the manager travels through the LPVOID argument. EnumDevices calls back before it
    // returns, so m_gamepads is complete after this statement.
    m_directInput->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCEA* instance, LPVOID self) -> BOOL
        {
            InputManagerPC& manager = *static_cast<InputManagerPC*>(self);
            auto pad = std::make_unique<PCDeviceJoystick>(manager, manager.m_directInput);
            if (pad->Init(manager.m_window, *instance))
            {
                manager.m_gamepads.push_back(std::move(pad));
            }
            // Goes on even after a pad that failed, so that one unusable pad does not hide the
            // others.
            return DIENUM_CONTINUE;
        },
        this, DIEDFL_ATTACHEDONLY);
    // The pad with the lowest joystick id becomes the current one. With ids 2, 0, 1 the index
    // moves from 0 to 1 and stays there; equal ids keep the earlier pad.
    WORD lowestId = INPUT_NO_GAMEPAD;
    for (std::size_t index = 0; index < m_gamepads.size(); ++index)
    {
        PCDeviceJoystick& pad = *m_gamepads[index];
        if (pad.GetJoystickId() < lowestId)
        {
            lowestId = pad.GetJoystickId();
            m_currentGamepad = static_cast<WORD>(index);
            pad.SetSensitivity(GetGamepadSensitivity(pad.GetVendorId(), pad.GetProductId()));
        }
    }
    // Vendor and product stay 0 because this record is never looked up by model:
    // SetDefaultBindings takes it directly when no attached pad is known.
    m_builtInGamepad = GamepadRecord{0, 0, kDefaultGamepadSensitivity, {}};
    std::memcpy(m_builtInGamepad.codes, kBuiltInCodes, sizeof kBuiltInCodes);
    m_lastDeviceUsed = 0;
    // Set last, so that the methods checking it stay inactive if a step above returned early.
    m_initialised = 1;
    return true;
}

// May run at any time, also twice or before Init. The devices go before the DirectInput object
// they were made from. The known pad models, the mouse sensitivity and the walk factor survive.
void InputManagerPC::Release()
{
    ClearTable(m_bindings);
    ClearTable(m_savedBindings);
    m_keyboard.reset();
    m_mouse.reset();
    m_gamepads.clear();
    m_currentGamepad = INPUT_NO_GAMEPAD;
    if (m_directInput)
    {
        m_directInput->Release();
        m_directInput = nullptr;
    }
    // A capture cannot finish without devices.
    m_capturing = 0;
    m_captureResult = 0;
    m_captureFinished = 0;
    m_initialised = 0;
}

// 32-byte records until a read comes back short; a missing file is no error. Read as binary: the records
// hold any byte, and a text-mode read would turn CR LF into LF and stop at 0x1A.
void InputManagerPC::ReadGamepadFile()
{
    CRT_FILE* file = crt_fopen(INPUT_GAMEPADS_FILE, "rb");
    if (!file)
    {
        return;
    }
    BYTE bytes[INPUT_GAMEPAD_RECORD_SIZE];
    while (crt_fread(bytes, 1, sizeof bytes, file) == sizeof bytes)
    {
        // Copied field by field from fixed offsets (0, 2, 4 and 8), so the file layout does not
        // depend on how the compiler lays out the struct.
        GamepadRecord record{};
        std::memcpy(&record.vendor, bytes, 2);
        std::memcpy(&record.product, bytes + 2, 2);
        std::memcpy(&record.sensitivity, bytes + 4, 4);
        std::memcpy(record.codes, bytes + 8, INPUT_GAMEPAD_RECORD_CODES);
        m_knownGamepads.push_back(record);
    }
    crt_fclose(file);
}

// Without a pad the index is INPUT_NO_GAMEPAD, 65535, which fails the same range check as any
// stale index and gives null.
PCDeviceJoystick* InputManagerPC::CurrentGamepad() const
{
    return m_currentGamepad < m_gamepads.size() ? m_gamepads[m_currentGamepad].get() : nullptr;
}

// Every game pad device reads the current game pad, whatever pad it names.
const PCDevice* InputManagerPC::Device(BYTE device) const
{
    if (device == INPUT_DEVICE_KEYBOARD)
    {
        return m_keyboard.get();
    }
    if (device == INPUT_DEVICE_MOUSE)
    {
        return m_mouse.get();
    }
    return CurrentGamepad();
}

// 0 for an absent device, which makes SetBinding refuse every code on it.
unsigned int InputManagerPC::CodeCount(BYTE device) const
{
    const PCDevice* target = Device(device);
    return target ? target->GetCodeCount() : 0;
}

// Fills slots 0 and 1 from kDefaults and slot 2 from one pad layout, then resets the
// sensitivities. It ends by saving the snapshot, so the defaults count as unchanged and an earlier
// snapshot is lost.
void InputManagerPC::SetDefaultBindings()
{
    ClearTable(m_bindings);
    for (const DefaultBinding& binding : kDefaults)
    {
        BYTE device = binding.device;
        BYTE code = binding.code;
        if (device == INPUT_NO_BINDING)
        {
            // With a three-button mouse, action 3 gets mouse code 2 in slot 1; with two buttons,
            // or no mouse, it gets Numpad 0.
            const bool thirdButton = m_mouse && m_mouse->GetButtonCount() > 2;
            device = thirdButton ? INPUT_DEVICE_MOUSE : INPUT_DEVICE_KEYBOARD;
            code = thirdButton ? kMouseButton2 : DIK_NUMPAD0;
        }
        UnbindControl(device, code);
        SetBinding(binding.slot, binding.action, device, code);
    }
    const GamepadRecord* record = nullptr;
    BYTE device = INPUT_DEVICE_GAMEPAD;
    // The first attached pad with a known model supplies the layout, and it need not be the
    // current pad. The break leaves only the inner loop; the test of record ends the outer one.
    for (std::size_t index = 0; index < m_gamepads.size() && !record; ++index)
    {
        for (const GamepadRecord& known : m_knownGamepads)
        {
            if (known.vendor == m_gamepads[index]->GetVendorId() && known.product == m_gamepads[index]->GetProductId())
            {
                record = &known;
                device = static_cast<BYTE>(INPUT_DEVICE_GAMEPAD + index);
                break;
            }
        }
    }
    // The built-in layout is stored under the first pad's device number, as device still has its
    // starting value.
    if (!record && !m_gamepads.empty())
    {
        record = &m_builtInGamepad;
    }
    if (record && Region() != 1)
    {
        for (int i = 0; i < INPUT_GAMEPAD_RECORD_CODES; ++i)
        {
            // A 255 in the record leaves slot 2 of that action empty.
            if (record->codes[i] != INPUT_NO_BINDING)
            {
                UnbindControl(device, record->codes[i]);
                SetBinding(2, INPUT_GAMEPAD_RECORD_ACTIONS[i], device, record->codes[i]);
            }
        }
    }
    m_mouseSensitivity = kDefaultMouseSensitivity;
    if (PCDeviceJoystick* pad = CurrentGamepad())
    {
        // The value from the pad file is used as stored, so it is limited here; a model the file
        // does not list gets 1.0.
        pad->SetSensitivity(ClampSensitivity(GetGamepadSensitivity(pad->GetVendorId(), pad->GetProductId()), 0.5f, 2.0f,
                                             kDefaultGamepadSensitivity));
    }
    SaveBindings();
}

// Takes slot before action, unlike GetBinding. A refused call changes nothing and reports nothing;
// the range check on the code also covers a device that is absent.
void InputManagerPC::SetBinding(int slot, int action, BYTE device, BYTE code)
{
    if (!m_initialised || !ValidAction(action) || !ValidSlot(slot) || (slot == 2 && Region() == 1) ||
        code == INPUT_NO_BINDING || code >= CodeCount(device))
    {
        return;
    }
    // A control drives one entry at most, so it is first removed wherever it was. Binding Space to
    // another action leaves its old entry empty.
    UnbindControl(device, code);
    m_bindings[action][slot] = InputBinding{device, code};
}

// Takes action before slot, the reverse of SetBinding and ClearBinding. The outputs are written
// only when it returns true.
bool InputManagerPC::GetBinding(int action, int slot, BYTE* device, BYTE* code) const
{
    if (!m_initialised || !ValidAction(action) || !ValidSlot(slot) ||
        m_bindings[action][slot].device == INPUT_NO_BINDING)
    {
        return false;
    }
    *device = m_bindings[action][slot].device;
    *code = m_bindings[action][slot].code;
    return true;
}

void InputManagerPC::ClearBinding(int slot, int action)
{
    if (ValidAction(action) && ValidSlot(slot))
    {
        m_bindings[action][slot] = InputBinding{INPUT_NO_BINDING, INPUT_NO_BINDING};
    }
}

void InputManagerPC::UnbindControl(BYTE device, BYTE code)
{
    for (auto& action : m_bindings)
    {
        for (InputBinding& slot : action)
        {
            if (slot.device == device && slot.code == code)
            {
                slot = InputBinding{INPUT_NO_BINDING, INPUT_NO_BINDING};
            }
        }
    }
}

// SetBinding keeps a bound control unique, so the first match is the only one. The outputs stay
// untouched when nothing is found.
bool InputManagerPC::FindBinding(BYTE device, BYTE code, int* action, int* slot) const
{
    if (!m_initialised)
    {
        return false;
    }
    for (int a = 0; a < INPUT_ACTION_COUNT; ++a)
    {
        for (int s = 0; s < INPUT_SLOT_COUNT; ++s)
        {
            if (m_bindings[a][s].device == device && m_bindings[a][s].code == code)
            {
                *action = a;
                *slot = s;
                return true;
            }
        }
    }
    return false;
}

// The strongest slot wins and the values are not added: a key at 1.0 and a stick at 0.3 give 1.0.
// The search starts from 0, so the result is never negative.
float InputManagerPC::GetActionValue(int action) const
{
    if (!m_initialised || !ValidAction(action))
    {
        return 0.0f;
    }
    float value = 0.0f;
    for (const InputBinding& slot : m_bindings[action])
    {
        if (const PCDevice* device = slot.device == INPUT_NO_BINDING ? nullptr : Device(slot.device))
        {
            const float slotValue = device->GetValue(slot.code);
            value = slotValue > value ? slotValue : value;
        }
    }
    return value;
}

bool InputManagerPC::GetOppositeCode(BYTE device, BYTE code, BYTE* opposite) const
{
    const PCDevice* target = Device(device);
    return target && target->GetOppositeCode(code, opposite);
}

// Action 39 gives 40 and 40 gives 39; an action outside the pairs, such as 45, gives false and
// leaves the output alone.
bool InputManagerPC::GetOppositeAction(int action, int* opposite)
{
    for (const auto& pair : kOpposites)
    {
        if (pair[0] == action || pair[1] == action)
        {
            *opposite = pair[0] == action ? pair[1] : pair[0];
            return true;
        }
    }
    return false;
}

void InputManagerPC::SetMouseSensitivity(float value)
{
    m_mouseSensitivity = ClampSensitivity(value, 0.0f, 1.0f, kDefaultMouseSensitivity);
}

// Returns the stored value without limiting it; the first record with that model counts.
float InputManagerPC::GetGamepadSensitivity(WORD vendor, WORD product) const
{
    for (const GamepadRecord& record : m_knownGamepads)
    {
        if (record.vendor == vendor && record.product == product)
        {
            return record.sensitivity;
        }
    }
    return kDefaultGamepadSensitivity;
}

float InputManagerPC::GetGamepadSensitivity(unsigned int index) const
{
    // Without a pad, INPUT_NO_GAMEPAD is replaced by the same value, which then fails the range
    // check and gives the default.
    const unsigned int pad = index == INPUT_NO_GAMEPAD ? m_currentGamepad : index;
    return pad < m_gamepads.size() ? m_gamepads[pad]->GetSensitivity() : kDefaultGamepadSensitivity;
}

void InputManagerPC::SetGamepadSensitivity(float value, unsigned int index)
{
    const unsigned int pad = index == INPUT_NO_GAMEPAD ? m_currentGamepad : index;
    if (pad < m_gamepads.size())
    {
        m_gamepads[pad]->SetSensitivity(ClampSensitivity(value, 0.5f, 2.0f, kDefaultGamepadSensitivity));
    }
}

float InputManagerPC::GetCameraX() const
{
    if (!m_initialised || !m_mouse)
    {
        return 0.0f;
    }
    // The sensitivity 0..1 becomes a factor of 0.5..5.0. The default 0.44 gives 2.48, so a delta
    // of 1 yields 2.48 and a delta of 3 is cut from 7.44 to 5.
    const float value = m_mouse->GetDeltaX() * (m_mouseSensitivity * 4.5f + 0.5f);
    return value < -5.0f ? -5.0f : value > 5.0f ? 5.0f : value;
}

float InputManagerPC::GetCameraY() const
{
    if (!m_initialised || !m_mouse)
    {
        return 0.0f;
    }
    // The vertical factor runs only from 1 to 2, with a tighter limit: at 0.44 a delta of 2 gives
    // 2.88, cut to 2.
    const float value = m_mouse->GetDeltaY() * (m_mouseSensitivity + 1.0f);
    return value < -2.0f ? -2.0f : value > 2.0f ? 2.0f : value;
}

// Answers only for keyboard bindings; an empty slot has device 255 and fails the same test.
bool InputManagerPC::GetWalkKey(int slot, BYTE* key) const
{
    if (!ValidSlot(slot) || m_bindings[kWalkAction][slot].device != INPUT_DEVICE_KEYBOARD)
    {
        return false;
    }
    *key = m_bindings[kWalkAction][slot].code;
    return true;
}

// Turns a saved model back into a device number. Two pads of one model both resolve to the first.
// The last test keeps the number below 255, which would read as no binding.
BYTE InputManagerPC::FindJoystickDevice(WORD vendor, WORD product) const
{
    for (std::size_t index = 0; index < m_gamepads.size(); ++index)
    {
        if (m_gamepads[index]->GetVendorId() == vendor && m_gamepads[index]->GetProductId() == product &&
            index + INPUT_DEVICE_GAMEPAD < INPUT_NO_BINDING)
        {
            return static_cast<BYTE>(INPUT_DEVICE_GAMEPAD + index);
        }
    }
    return INPUT_NO_BINDING;
}

void InputManagerPC::SaveBindings()
{
    std::memcpy(m_savedBindings, m_bindings, sizeof m_bindings);
    m_savedMouseSensitivity = m_mouseSensitivity;
    m_savedGamepadSensitivity = GetGamepadSensitivity(INPUT_NO_GAMEPAD);
}

// The pad value goes to whichever pad is current now, and is dropped if there is none.
void InputManagerPC::RestoreBindings()
{
    std::memcpy(m_bindings, m_savedBindings, sizeof m_bindings);
    m_mouseSensitivity = m_savedMouseSensitivity;
    SetGamepadSensitivity(m_savedGamepadSensitivity, INPUT_NO_GAMEPAD);
}

// An entry is two bytes without padding, so memcmp sees only real data. The exact float comparison
// works because the snapshot is a plain copy, not a recomputed value.
bool InputManagerPC::AreBindingsChanged() const
{
    return std::memcmp(m_bindings, m_savedBindings, sizeof m_bindings) != 0 ||
           m_mouseSensitivity != m_savedMouseSensitivity ||
           GetGamepadSensitivity(INPUT_NO_GAMEPAD) != m_savedGamepadSensitivity;
}

bool InputManagerPC::WasMouseButtonReleased() const
{
    return m_mouse && m_mouse->WasButtonReleased();
}

void InputManagerPC::ClearMouseButtonReleased()
{
    if (m_mouse)
    {
        m_mouse->ClearButtonReleased();
    }
}

void InputManagerPC::SetTextEntryMode(bool on)
{
    if (m_keyboard)
    {
        m_keyboard->SetTextEntryMode(on);
    }
}

bool InputManagerPC::IsTextEntryMode() const
{
    return m_keyboard && m_keyboard->IsTextEntryMode();
}

void InputManagerPC::OnKeyUp(unsigned int virtualKey)
{
    if (m_keyboard)
    {
        m_keyboard->OnKeyUp(virtualKey);
    }
}

void InputManagerPC::CenterMenuPointer()
{
    MenuSystem* system = MENU_GetSystem();
    if (m_mouse && system)
    {
        system->PageStack().SetCursorPosition({320, 240});
    }
}

// A walk key's release may be lost in the reset, so the factor goes back to 1.0 and a pending
// change is dropped. The keyboard and mouse need no null check: m_initialised is set only when
// both exist.
void InputManagerPC::ResetDevices(int keepClickState)
{
    if (!m_initialised)
    {
        return;
    }
    m_walkFactor = 1.0f;
    m_walkState = WalkState::None;
    m_keyboard->Reset(keepClickState != 0);
    m_mouse->Reset(keepClickState != 0);
    if (PCDeviceJoystick* pad = CurrentGamepad())
    {
        pad->Reset(keepClickState != 0);
    }
}

// Only arms the capture; a later UpdateDevices stores the control. A result of 0 stands for still
// waiting.
void InputManagerPC::StartCapture()
{
    m_capturing = 1;
    m_capturedDevice = 0;
    m_capturedCode = 0;
    m_captureResult = 0;
}

int InputManagerPC::PollCapture(BYTE* device, BYTE* code)
{
    if (!m_capturing)
    {
        return 1;
    }
    if (m_captureResult == 0)
    {
        return 0;
    }
    *device = m_capturedDevice;
    *code = m_capturedCode;
    // Handing out the result ends the capture, so the next call returns 1 at once. The finished
    // flag stays set until ClearCaptureFinished or Release.
    m_capturing = 0;
    m_captureFinished = 1;
    m_walkState = WalkState::None;
    return m_captureResult;
}

void InputManagerPC::Capture(BYTE device, BYTE code, std::int32_t result)
{
    m_capturedDevice = device;
    m_capturedCode = code;
    m_captureResult = result;
}

void InputManagerPC::ApplyWalkState()
{
    if (m_walkState == WalkState::Pressed)
    {
        m_walkFactor = 0.4f;
    }
    else if (m_walkState == WalkState::Released)
    {
        m_walkFactor = 1.0f;
    }
    m_walkState = WalkState::None;
}

// Updates the keyboard, the mouse and the current pad in that order. The first one to capture a
// control ends the call, so the devices after it are not updated in that frame.
void InputManagerPC::UpdateDevices()
{
    if (!m_initialised)
    {
        return;
    }
    const bool capture = m_capturing != 0;
    BYTE code = 0;
    bool captured = false;
    m_keyboard->Update(capture, &code, &captured);
    if (capture && captured)
    {
        // Escape gives 1, Backspace 2 and other keys 3. Print Screen gives 0, which PollCapture
        // takes as still waiting, so the capture goes on and that key cannot be chosen.
        Capture(INPUT_DEVICE_KEYBOARD, code, code == DIK_ESCAPE ? 1 : code == DIK_BACK ? 2 : code == DIK_SYSRQ ? 0 : 3);
        // A walk key let go in the capturing frame must not leave the game walking.
        ApplyWalkState();
        return;
    }
    m_mouse->Update(capture, &code, &captured);
    if (capture && captured)
    {
        Capture(INPUT_DEVICE_MOUSE, code, 3);
        return;
    }
    if (PCDeviceJoystick* pad = CurrentGamepad())
    {
        pad->Update(capture, &code, &captured);
        if (capture && captured)
        {
            // Stores the pad's own number: the pad with index 1 is recorded as device 3.
            Capture(static_cast<BYTE>(INPUT_DEVICE_GAMEPAD + m_currentGamepad), code, 3);
            return;
        }
    }
    ApplyWalkState();
    // Not reached in a frame that captured a control, so a Print Screen press taken by the capture
    // saves no picture.
    if (m_keyboard->GetValue(DIK_SYSRQ) > 0.0f)
    {
        g_PCRender.SaveBackBufferToFile();
    }
    if (!APP_IsMenuStackEmpty())
    {
        m_mouse->Reset(true);
    }
}

// Writes the version, the number of bindings, one record for each (action, slot, kind, vendor,
// product, code) and the two sensitivities. LoadData reads the same order and types, so a change
// here needs a new version number and a matching reader.
void InputManagerPC::SaveData(MemoryWriteBuffer* buffer) const
{
    // The count precedes the records, so it is taken in a pass of its own, and the loop below must
    // skip exactly the same entries.
    std::uint32_t count = 0;
    for (const auto& action : m_bindings)
    {
        for (const InputBinding& slot : action)
        {
            count += slot.device != INPUT_NO_BINDING ? 1 : 0;
        }
    }
    MemoryWriteBuffer_WriteValue<std::uint16_t>(buffer, INPUT_CHUNK_VERSION);
    MemoryWriteBuffer_WriteValue<std::uint32_t>(buffer, count);
    for (int action = 0; action < INPUT_ACTION_COUNT; ++action)
    {
        for (int slot = 0; slot < INPUT_SLOT_COUNT; ++slot)
        {
            const InputBinding binding = m_bindings[action][slot];
            if (binding.device == INPUT_NO_BINDING)
            {
                continue;
            }
            const bool pad = binding.device >= INPUT_DEVICE_GAMEPAD;
            // Wraps to a huge number for the keyboard and mouse, which is why pad is tested before
            // the index is used.
            const std::size_t index = binding.device - INPUT_DEVICE_GAMEPAD;
            const PCDeviceJoystick* named = pad && index < m_gamepads.size() ? m_gamepads[index].get() : nullptr;
            MemoryWriteBuffer_WriteValue<std::uint8_t>(buffer, static_cast<std::uint8_t>(action));
            MemoryWriteBuffer_WriteValue<std::uint8_t>(buffer, static_cast<std::uint8_t>(slot));
            // Pads are saved as kind 2 with their model, not their index, since the order of the
            // pads can differ in the next run. Device 3 is written as 2, and FindJoystickDevice
            // finds its index again.
            MemoryWriteBuffer_WriteValue<std::uint8_t>(buffer, pad ? INPUT_DEVICE_GAMEPAD : binding.device);
            MemoryWriteBuffer_WriteValue<std::uint16_t>(buffer, named ? named->GetVendorId() : 0);
            MemoryWriteBuffer_WriteValue<std::uint16_t>(buffer, named ? named->GetProductId() : 0);
            MemoryWriteBuffer_WriteValue<std::uint8_t>(buffer, binding.code);
        }
    }
    MemoryWriteBuffer_WriteValue<float>(buffer, m_mouseSensitivity);
    MemoryWriteBuffer_WriteValue<float>(buffer, GetGamepadSensitivity(INPUT_NO_GAMEPAD));
}

// Needs the devices from Init, because SetBinding checks every code against them. An unknown
// version or a short read gives the full defaults, never a half-loaded table. A successful load
// leaves the snapshot as it was.
void InputManagerPC::LoadData(MemoryReadBuffer* buffer)
{
    ClearTable(m_bindings);
    std::uint16_t version = 0;
    if (!MemoryReadBuffer_ReadValue(buffer, &version))
    {
        APP_DebugPrintf("[Error] InputManagerPC::LoadData() - Unable to read the input manager information\n");
        SetDefaultBindings();
        return;
    }
    if (version != 256 && version != INPUT_CHUNK_VERSION)
    {
        APP_DebugPrintf("[Warning] InputManagerPC::LoadData() - Unknown data version %hu\n", version);
        SetDefaultBindings();
        return;
    }
    std::uint32_t count = 0;
    bool complete = MemoryReadBuffer_ReadValue(buffer, &count);
    // A short read clears complete and ends the loop, so a damaged count cannot keep it running
    // past the end of the data.
    for (std::uint32_t i = 0; complete && i < count; ++i)
    {
        std::uint8_t action = 0, slot = 0, kind = 0, code = 0;
        std::uint16_t vendor = 0, product = 0;
        complete = MemoryReadBuffer_ReadValue(buffer, &action) && MemoryReadBuffer_ReadValue(buffer, &slot) &&
                   MemoryReadBuffer_ReadValue(buffer, &kind) && MemoryReadBuffer_ReadValue(buffer, &vendor) &&
                   MemoryReadBuffer_ReadValue(buffer, &product) && MemoryReadBuffer_ReadValue(buffer, &code);
        // Action and slot index the table, and only kinds 0..2 name a device: anything else is skipped.
        if (!complete || action >= INPUT_ACTION_COUNT || slot >= INPUT_SLOT_COUNT || kind > INPUT_DEVICE_GAMEPAD)
        {
            continue;
        }
        // A pad model that is not attached gives INPUT_NO_BINDING, and its record is dropped.
        const BYTE device = kind == INPUT_DEVICE_GAMEPAD ? FindJoystickDevice(vendor, product) : kind;
        if (device != INPUT_NO_BINDING)
        {
            SetBinding(slot, action, device, code);
        }
    }
    float mouse = kDefaultMouseSensitivity;
    float pad = kDefaultGamepadSensitivity;
    // Version 256 ends after the mouse sensitivity, so its pad value stays at the default 1.0.
    complete = complete && MemoryReadBuffer_ReadValue(buffer, &mouse) &&
               (version == 256 || MemoryReadBuffer_ReadValue(buffer, &pad));
    if (!complete)
    {
        APP_DebugPrintf("[Error] InputManagerPC::LoadData() - Unable to read the input manager information\n");
        SetDefaultBindings();
        return;
    }
    // The stored numbers may be out of range or not finite, so both are limited on the way in; the
    // pad value has no effect without a current pad.
    m_mouseSensitivity = ClampSensitivity(mouse, 0.0f, 1.0f, kDefaultMouseSensitivity);
    SetGamepadSensitivity(pad, INPUT_NO_GAMEPAD);
}
