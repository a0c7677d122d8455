// The mouse: eight buttons and the wheel as codes 0..9, motion for the camera, and the menu pointer and
// clicks while a page is open.
#pragma once

#include "pc/app/pcdevice.h"

#include <atomic>

class PCDeviceMouse : public PCDevice
{
public:
    // Creating a mouse makes it the program's current mouse device.
    PCDeviceMouse(InputManagerPC& manager, IDirectInput8A* directInput);
    ~PCDeviceMouse() override;

    // The program's current mouse device: the last one created, until it is destroyed (then none). The
    // video player's thread asks it whether a button went up.
    static PCDeviceMouse* GetCurrent();

    bool Init(HWND window);
    void Update(bool capture, BYTE* code, bool* captured) override;
    void Reset(bool keepClickState) override;
    float GetValue(unsigned int code) const override;
    unsigned int GetCodeCount() const override { return 10; }
    bool GetOppositeCode(unsigned int code, BYTE* opposite) const override;

    // The buttons the device reports (its capabilities), read at Init.
    DWORD GetButtonCount() const { return m_buttonCount; }
    // Camera deltas of the last update: horizontal sum / 50, vertical sum / 20.
    float GetDeltaX() const { return static_cast<float>(m_state.horizontal) / 50.0f; }
    float GetDeltaY() const { return static_cast<float>(m_state.vertical) / 20.0f; }
    // Set when a button went up during the last update. The video player's thread reads it too.
    bool WasButtonReleased() const { return m_buttonReleased.load(std::memory_order_relaxed) != 0; }
    void ClearButtonReleased() { m_buttonReleased.store(0, std::memory_order_relaxed); }

private:
    struct State
    {
        LONG horizontal; // opposite sign of DirectInput's X
        LONG vertical;
        LONG wheel;
        BYTE buttons[8];
    };

    void MovePointer(LONG dx, LONG dy);
    void Click(unsigned int button, bool down);

    State m_state{};
    State m_previous{};
    std::atomic<BYTE> m_buttonReleased{0};
    float m_lastClickTime[2] = {};
    LONG m_motionSinceClick = 0;
    DWORD m_buttonCount = 0;
};
