// The keyboard: 256 DirectInput key codes, menu keys while a page is open, the walk keys, capture on
// release, and text entry through the window's key messages.
#pragma once

#include "pc/app/pcdevice.h"

class PCDeviceKeyboard : public PCDevice
{
public:
    using PCDevice::PCDevice;

    // Also stores the layer's name of every key as "IOD_0_<code>" in "Keys" and "KeysLong".
    bool Init(HWND window);
    void Update(bool capture, BYTE* code, bool* captured) override;
    void Reset(bool keepClickState) override;
    float GetValue(unsigned int code) const override;
    unsigned int GetCodeCount() const override { return 256; }
    bool GetOppositeCode(unsigned int code, BYTE* opposite) const override { return false; }

    // While on, the DirectInput keyboard is unacquired and typed keys reach the menu through OnKeyUp.
    void SetTextEntryMode(bool on);
    bool IsTextEntryMode() const { return m_textEntry != 0; }
    // A WM_KEYUP of the main window.
    void OnKeyUp(unsigned int virtualKey);

private:
    void StoreKeyNames();

    BYTE m_textEntry = 0;
    BYTE m_keys[256] = {};
    BYTE m_previous[256] = {};
};
