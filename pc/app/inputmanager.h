// The input manager: 48 game actions with three binding slots each over the keyboard, the mouse and the
// game pads; default bindings with per-model pad layouts from "gamepads.dat"; the per-frame device
// update; capture of one control for rebinding; the bindings' snapshot for cancelling; and the input chunk
// of the profiles.
#pragma once

#include "platform/dinput.h"

#include <cstdint>
#include <memory>
#include <vector>

struct MemoryWriteBuffer;
struct MemoryReadBuffer;
class PCDevice;
class PCDeviceKeyboard;
class PCDeviceMouse;
class PCDeviceJoystick;

inline constexpr int INPUT_ACTION_COUNT = 48;
inline constexpr int INPUT_SLOT_COUNT = 3;
inline constexpr BYTE INPUT_DEVICE_KEYBOARD = 0;
inline constexpr BYTE INPUT_DEVICE_MOUSE = 1;
inline constexpr BYTE INPUT_DEVICE_GAMEPAD = 2; // 2 + n: the game pad with index n
inline constexpr BYTE INPUT_NO_BINDING = 255;
inline constexpr WORD INPUT_NO_GAMEPAD = 0xFFFF;
inline constexpr std::uint16_t INPUT_CHUNK_VERSION = 257;
inline constexpr const char* INPUT_GAMEPADS_FILE = "gamepads.dat";
inline constexpr int INPUT_GAMEPAD_RECORD_CODES = 24;
inline constexpr std::size_t INPUT_GAMEPAD_RECORD_SIZE = 32;

// The actions whose slot-2 codes a game pad record holds, in record order.
inline constexpr int INPUT_GAMEPAD_RECORD_ACTIONS[INPUT_GAMEPAD_RECORD_CODES] = {
    0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 9, 8, 12, 13, 14, 15, 39, 38, 40, 37, 43, 42, 44, 41};

struct InputBinding
{
    BYTE device;
    BYTE code;
};

// A known pad model ("gamepads.dat" entry, 32 bytes on disk).
struct GamepadRecord
{
    WORD vendor;
    WORD product;
    float sensitivity;
    BYTE codes[INPUT_GAMEPAD_RECORD_CODES];
};

class InputManagerPC
{
public:
    enum class WalkState : BYTE
    {
        None,
        Pressed,
        Released,
    };

    InputManagerPC();
    virtual ~InputManagerPC();
    InputManagerPC(const InputManagerPC&) = delete;
    InputManagerPC& operator=(const InputManagerPC&) = delete;

    // Init; on failure Release and error code 1000; on success the defaults and the game's enable mask.
    virtual bool Start(HWND window);
    virtual bool Init(HWND window);
    virtual void Release();
    virtual void SetDefaultBindings();

    void SetBinding(int slot, int action, BYTE device, BYTE code);
    bool GetBinding(int action, int slot, BYTE* device, BYTE* code) const;
    void ClearBinding(int slot, int action);
    void UnbindControl(BYTE device, BYTE code);
    bool FindBinding(BYTE device, BYTE code, int* action, int* slot) const;
    float GetActionValue(int action) const;
    bool GetOppositeCode(BYTE device, BYTE code, BYTE* opposite) const;
    static bool GetOppositeAction(int action, int* opposite);

    float GetMouseSensitivity() const { return m_mouseSensitivity; }
    void SetMouseSensitivity(float value);
    float GetPointerSpeed() const { return m_mouseSensitivity + 1.0f; }
    float GetGamepadSensitivity(WORD vendor, WORD product) const;
    // INPUT_NO_GAMEPAD: the current game pad.
    float GetGamepadSensitivity(unsigned int index) const;
    void SetGamepadSensitivity(float value, unsigned int index);
    float GetCameraX() const;
    float GetCameraY() const;
    bool GetWalkKey(int slot, BYTE* key) const;
    BYTE FindJoystickDevice(WORD vendor, WORD product) const;

    void SaveBindings();
    void RestoreBindings();
    bool AreBindingsChanged() const;

    bool WasMouseButtonReleased() const;
    void ClearMouseButtonReleased();
    void SetTextEntryMode(bool on);
    bool IsTextEntryMode() const;
    void OnKeyUp(unsigned int virtualKey);
    void CenterMenuPointer();
    void ResetDevices(int keepClickState);

    void StartCapture();
    // 1 at once without a capture; else 0 while waiting, or the result (1 Escape, 2 Backspace, 3 captured)
    // with the device and code.
    int PollCapture(BYTE* device, BYTE* code);
    void UpdateDevices();

    // The input chunk of the profiles.
    void LoadData(MemoryReadBuffer* buffer);
    void SaveData(MemoryWriteBuffer* buffer) const;

    // 0 keyboard or mouse, 2 game pad.
    BYTE GetLastDeviceUsed() const { return m_lastDeviceUsed; }
    void SetLastDeviceUsed(BYTE device) { m_lastDeviceUsed = device; }
    float GetWalkFactor() const { return m_walkFactor; }
    void SetWalkState(WalkState state) { m_walkState = state; }
    bool IsInitialised() const { return m_initialised != 0; }
    bool IsCaptureFinished() const { return m_captureFinished != 0; }
    void ClearCaptureFinished() { m_captureFinished = 0; }
    PCDeviceKeyboard* GetKeyboard() const { return m_keyboard.get(); }
    PCDeviceMouse* GetMouse() const { return m_mouse.get(); }
    std::size_t GetGamepadCount() const { return m_gamepads.size(); }
    PCDeviceJoystick* GetGamepad(std::size_t index) const { return m_gamepads[index].get(); }
    WORD GetCurrentGamepad() const { return m_currentGamepad; }
    const std::vector<GamepadRecord>& GetKnownGamepads() const { return m_knownGamepads; }

private:
    void ClearTable(InputBinding (&table)[INPUT_ACTION_COUNT][INPUT_SLOT_COUNT]);
    void ReadGamepadFile();
    PCDeviceJoystick* CurrentGamepad() const;
    const PCDevice* Device(BYTE device) const;
    unsigned int CodeCount(BYTE device) const;
    bool ReadData(MemoryReadBuffer* buffer);
    void Capture(BYTE device, BYTE code, std::int32_t result);
    void ApplyWalkState();

    HWND m_window = nullptr;
    IDirectInput8A* m_directInput = nullptr;
    BYTE m_initialised = 0;
    BYTE m_lastDeviceUsed = 0;
    float m_mouseSensitivity = 0.44f;
    float m_walkFactor = 1.0f;
    std::unique_ptr<PCDeviceKeyboard> m_keyboard;
    std::unique_ptr<PCDeviceMouse> m_mouse;
    std::vector<std::unique_ptr<PCDeviceJoystick>> m_gamepads;
    WORD m_currentGamepad = INPUT_NO_GAMEPAD;
    InputBinding m_bindings[INPUT_ACTION_COUNT][INPUT_SLOT_COUNT];
    InputBinding m_savedBindings[INPUT_ACTION_COUNT][INPUT_SLOT_COUNT];
    float m_savedMouseSensitivity = 0.44f;
    float m_savedGamepadSensitivity = 1.0f;
    std::vector<GamepadRecord> m_knownGamepads;
    GamepadRecord m_builtInGamepad{};
    BYTE m_capturing = 0;
    BYTE m_capturedDevice = 0;
    BYTE m_capturedCode = 0;
    std::int32_t m_captureResult = 0;
    BYTE m_captureFinished = 0;
    WalkState m_walkState = WalkState::None;
};

static_assert(sizeof(InputBinding) * INPUT_ACTION_COUNT * INPUT_SLOT_COUNT == 288);

// The one input manager, built by static initialisation.
extern InputManagerPC g_InputManager;
