// A game controller: 32 buttons, eight axes in both directions and POV 0's four directions as codes
// 0..51, and the game's button flags turned into menu keys while a page is open.
#pragma once

#include "pc/app/pcdevice.h"

inline constexpr unsigned int PCJOYSTICK_CODE_COUNT = 52;

class PCDeviceJoystick : public PCDevice
{
public:
    using PCDevice::PCDevice;

    bool Init(HWND window, const DIDEVICEINSTANCEA& instance);
    void Update(bool capture, BYTE* code, bool* captured) override;
    void Reset(bool keepClickState) override;
    float GetValue(unsigned int code) const override;
    unsigned int GetCodeCount() const override { return PCJOYSTICK_CODE_COUNT; }
    bool GetOppositeCode(unsigned int code, BYTE* opposite) const override;

    WORD GetJoystickId() const { return m_joystickId; }
    WORD GetVendorId() const { return m_vendor; }
    WORD GetProductId() const { return m_product; }
    float GetSensitivity() const { return m_sensitivity; }
    void SetSensitivity(float sensitivity) { m_sensitivity = sensitivity; }

private:
    // Sets the range -32768..32768 on one axis object.
    void SetRange(DWORD objectType);
    bool Capture(BYTE* code) const;
    void SendMenuKeys();

    WORD m_joystickId = 0;
    DIJOYSTATE m_state{};
    DIJOYSTATE m_previous{};
    float m_sensitivity = 1.0f;
    WORD m_vendor = 0;
    WORD m_product = 0;
};
