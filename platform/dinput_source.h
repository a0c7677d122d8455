// The input source behind the DirectInput devices. A source turns what the player does into the calls
// below, in arrival order; each call feeds the three consumers in one order: the devices' immediate states
// and event buffers, the main window's WM_KEYDOWN/WM_KEYUP (with the key's virtual key), and
// GetAsyncKeyState. Two sources exist: the scripted one (platform/dinput_script.h, the default) and the
// SDL2 one that an SDL2 window installs (platform/sdl/sdl_input.h). Main thread only.
#pragma once

#include "platform/wintypes.h"

#include <string>

class PLAT_InputSource
{
public:
    virtual ~PLAT_InputSource() = default;
    // Called by the first DirectInput8Create of the process (and the first after PLAT_ResetInput).
    virtual void Start() = 0;
    // Hands over what is due; called at each message pump and each device read.
    virtual void Deliver() = 0;
};

// The source in use: the one an SDL2 window installed, else the scripted source.
PLAT_InputSource& PLAT_ChooseInputSource();
// An SDL2 window installs its source when it opens and removes it (null) when it closes.
void PLAT_SetWindowInputSource(PLAT_InputSource* source);
// The message pump's hook: delivers due input on the thread that started input, nothing elsewhere.
void PLAT_PumpInput();

struct PLAT_PadInfo
{
    WORD vendor = 0;
    WORD product = 0;
    WORD joystickId = 0;
    unsigned int axes = 2;     // 0..8: X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1
    unsigned int povs = 1;     // 0..4
    unsigned int buttons = 12; // 0..32
    std::string name = "Game Pad";
};

// A device as the failure injection and the lose call name it.
struct PLAT_InputTarget
{
    enum Kind
    {
        DirectInput, // DirectInput8Create itself
        Keyboard,
        Mouse,
        Pad,
    } kind;
    int pad = 0;
};

enum class PLAT_InputCall
{
    Create, // DirectInput8Create or CreateDevice
    SetDataFormat,
    SetCooperativeLevel,
    SetProperty,
    GetProperty,
    Acquire,
};

inline constexpr int PLAT_PAD_AXES = 8;
inline constexpr int PLAT_PAD_POVS = 4;
inline constexpr int PLAT_PAD_BUTTONS = 32;
inline constexpr int PLAT_MOUSE_BUTTONS = 8;

// What the player does.
void PLAT_Input_Key(unsigned int dik, bool down);
void PLAT_Input_MouseMove(LONG dx, LONG dy);
void PLAT_Input_MouseWheel(LONG dz);
void PLAT_Input_MouseButton(unsigned int button, bool down);
// Raw axis values run from -32768 to 32767 with 0 at rest; the devices apply dead zone and range.
void PLAT_Input_PadAxis(int pad, unsigned int axis, LONG raw);
void PLAT_Input_PadButton(int pad, unsigned int button, bool down);
// Hundredths of a degree clockwise from up, or PLAT_POV_CENTRED.
void PLAT_Input_PadPov(int pad, unsigned int pov, DWORD value);
// The application gains or loses the focus: foreground devices lose their acquisition and cannot be
// acquired again until it returns. Posting WM_ACTIVATEAPP is the window's (or the script's) business.
void PLAT_Input_Focus(bool active);

// What is attached, set before input starts.
// The index of the new pad (enumeration order).
int PLAT_Input_AttachPad(const PLAT_PadInfo& pad);
int PLAT_Input_PadCount();
void PLAT_Input_SetMouseButtonCount(unsigned int count);
// The device's next Poll fails with DIERR_INPUTLOST and the device loses its acquisition.
void PLAT_Input_LoseNextPoll(const PLAT_InputTarget& target);
// That call of that device fails with the code (every time, until PLAT_ResetInput).
void PLAT_Input_FailCall(const PLAT_InputTarget& target, PLAT_InputCall call, HRESULT code);

// Test control: forgets pads, states, failures, the script and the start of input.
void PLAT_ResetInput();
