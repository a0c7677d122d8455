// The input devices' common base: a DirectInput device created from the input manager's DirectInput
// object, read once per frame, reset when the window gets the focus back, and offering numbered controls
// with values between 0 and 1.
#pragma once

#include "platform/dinput.h"

class InputManagerPC;

class PCDevice
{
public:
    PCDevice(InputManagerPC& manager, IDirectInput8A* directInput);
    // Unacquires and releases the DirectInput device.
    virtual ~PCDevice();
    PCDevice(const PCDevice&) = delete;
    PCDevice& operator=(const PCDevice&) = delete;

    // Reads the device; in capture mode, *captured tells whether a control was taken, with its code.
    virtual void Update(bool capture, BYTE* code, bool* captured) = 0;
    // Clears the current and previous state and skips the next change test.
    virtual void Reset(bool keepClickState) = 0;
    virtual float GetValue(unsigned int code) const = 0;
    virtual unsigned int GetCodeCount() const = 0;
    virtual bool GetOppositeCode(unsigned int code, BYTE* opposite) const = 0;

    IDirectInputDevice8A* GetDevice() const { return m_device; }

protected:
    // CreateDevice, the data format and the foreground exclusive cooperative level, each failure logged
    // as "[Error] <who> - <call>() failed [<result>]" and answered false.
    bool Open(const char* who, HWND window, REFGUID instance, const DIDATAFORMAT& format);
    // The event buffer of 256 events.
    bool SetBufferSize(const char* who);
    // Acquires (a window without the focus leaves it to the first update) and resets.
    void Activate();
    // Polls, acquiring again when the device was lost; false after a Reset(0) when it still fails.
    // *reacquired tells whether a new acquisition was needed and succeeded.
    bool Poll(bool* reacquired);
    // Up to 256 buffered events; the count read.
    DWORD ReadEvents(DIDEVICEOBJECTDATA* events);
    // The end of every update: unless just reset, a change makes this kind of device the last one used.
    void FinishUpdate(bool changed, BYTE deviceKind);
    static void LogFailure(const char* who, const char* call, HRESULT result);

    InputManagerPC& m_manager;
    IDirectInput8A* m_directInput;
    IDirectInputDevice8A* m_device = nullptr;
    bool m_justReset = false;
};

inline constexpr DWORD PCDEVICE_BUFFER_SIZE = 256;
