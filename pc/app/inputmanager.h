// stand-in: the input manager (DirectInput devices, bindings, game pads, capture, profile chunk) is not
// built yet; only what start-up, the window procedure and shutdown call, with no device behind it.
#pragma once

#include "platform/wintypes.h"

class InputManagerPC
{
public:
    InputManagerPC() = default;
    virtual ~InputManagerPC() = default;
    InputManagerPC(const InputManagerPC&) = delete;
    InputManagerPC& operator=(const InputManagerPC&) = delete;

    // Sets error code 1000 when the devices cannot be opened; here there are none to open.
    virtual bool Start(HWND window);
    virtual void Release() {}
    virtual void ResetDevices(int keepClickState) {}
    virtual bool IsTextEntryMode() const { return false; }
    virtual void OnKeyUp(unsigned int virtualKey) {}
};

// The one input manager, built by static initialisation.
extern InputManagerPC g_InputManager;
