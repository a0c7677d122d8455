// The state behind the DirectInput devices, shared by the device objects (dinput.cpp) and the source calls
// (dinput_source.cpp).
#pragma once

#include "platform/dinput.h"
#include "platform/dinput_source.h"

#include <deque>
#include <map>
#include <vector>

// One device's link to the game: acquisition and the event buffer.
struct PLAT_DeviceChannel
{
    bool created = false;
    bool formatSet = false;
    bool foreground = false;
    bool acquired = false;
    bool lost = false; // acquisition taken away; reads say DIERR_INPUTLOST until acquired again
    bool loseNextPoll = false;
    DWORD bufferSize = 0;
    bool overflow = false;
    std::deque<DIDEVICEOBJECTDATA> events;
    std::map<PLAT_InputCall, HRESULT> failures;
};

struct PLAT_PadState
{
    PLAT_PadInfo info;
    LONG raw[PLAT_PAD_AXES] = {};
    DWORD pov[PLAT_PAD_POVS] = {PLAT_POV_CENTRED, PLAT_POV_CENTRED, PLAT_POV_CENTRED, PLAT_POV_CENTRED};
    BYTE buttons[PLAT_PAD_BUTTONS] = {};
    DWORD deadZone = 0; // hundredths of a percent
    LONG rangeMin[PLAT_PAD_AXES] = {};
    LONG rangeMax[PLAT_PAD_AXES] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    PLAT_DeviceChannel channel;
};

struct PLAT_InputState
{
    bool started = false;
    bool focused = true;
    BYTE keys[256] = {};
    BYTE mouseButtons[PLAT_MOUSE_BUTTONS] = {};
    LONG mouseMotion[3] = {}; // since the last immediate read
    unsigned int mouseButtonCount = 3;
    PLAT_DeviceChannel keyboard;
    PLAT_DeviceChannel mouse;
    std::vector<PLAT_PadState> pads;
    HRESULT createFailure = DI_OK;
    DWORD sequence = 0;
    PLAT_InputSource* windowSource = nullptr;
};

PLAT_InputState& PLAT_Input();
// The thread that started input (the first DirectInput8Create); the pump hook of other threads reads it.
void PLAT_SetInputThread(DWORD thread);
// The channel of a target, or null (DirectInput itself, a pad that is not attached).
PLAT_DeviceChannel* PLAT_InputChannel(const PLAT_InputTarget& target);
// Appends an event to an acquired device's buffer, or marks the overflow when it is full.
void PLAT_BufferEvent(PLAT_DeviceChannel& channel, DWORD offset, DWORD data);
// The axis as the device reports it: dead zone, then the range.
LONG PLAT_PadAxisValue(const PLAT_PadState& pad, unsigned int axis);
// The scripted source (dinput_script.cpp).
PLAT_InputSource& PLAT_ScriptedInputSource();
void PLAT_ResetScriptedInput();
