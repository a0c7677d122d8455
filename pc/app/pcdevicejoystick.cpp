/*
 * Turns a joystick's DirectInput state into numbered controls. Codes 0 to 31 are buttons, 32 to 47
 * the two directions of each of the eight axes, and 48 to 51 the hat's up, down, left and right.
 * After Init, each Update moves the current state to m_previous and reads a new one; Capture
 * compares the two for fresh input, and GetValue converts the current one on request. While a menu
 * page is open, Update also posts menu keys from the button flags.
 */
#include "pc/app/pcdevicejoystick.h"

#include "menu/menuinput.h"
#include "pc/app/gameinput.h"
#include "pc/app/inputmanager.h"
#include "pc/app/log.h"
#include "pc/app/menumanager.h"
#include "pc/app/video.h"

#include <cstring>

namespace
{
constexpr const char* kWho = "PCDeviceJoystick::Init()";
constexpr BYTE kDown = 0x80;
// Out of DirectInput's 10000: an axis reads as centred until it is a quarter of the way out.
constexpr DWORD kDeadZone = 2500;
constexpr WORD kCentredPov = 0xFFFF;

// The eight axes in code order: X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1.
LONG Axis(const DIJOYSTATE& state, unsigned int axis)
{
    const LONG axes[8] = {state.lX,  state.lY,  state.lZ,           state.lRx,
                          state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1]};
    return axes[axis];
}

bool Centred(DWORD pov)
{
    // Only the low word counts, because some drivers report a centred hat as 65535 and others as
    // -1.
    return (pov & 0xFFFF) == kCentredPov;
}

void ClearState(DIJOYSTATE& state)
{
    state = DIJOYSTATE{};
    // A cleared hat reads as centred: zero would be "up".
    for (DWORD& pov : state.rgdwPOV)
    {
        pov = PLAT_POV_CENTRED;
    }
}
} // namespace

bool PCDeviceJoystick::Init(HWND window, const DIDEVICEINSTANCEA& instance)
{
    if (!Open(kWho, window, instance.guidInstance, c_dfDIJoystick))
    {
        return false;
    }
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, kDeadZone};
    HRESULT result = m_device->SetProperty(DIPROP_DEADZONE, &property.diph);
    if (FAILED(result))
    {
        LogFailure(kWho, "SetProperty", result);
        return false;
    }
    property.dwData = 0;
    result = m_device->GetProperty(DIPROP_VIDPID, &property.diph);
    if (FAILED(result))
    {
        // The ids are optional: a failure leaves them zero and the joystick still opens.
        LogFailure(kWho, "GetProperty", result);
        property.dwData = 0;
    }
    // The low word is the vendor and the high word the product: 0x00020001 gives vendor 1 and
    // product 2.
    m_vendor = static_cast<WORD>(property.dwData & 0xFFFF);
    m_product = static_cast<WORD>(property.dwData >> 16);
    property.dwData = 0;
    result = m_device->GetProperty(DIPROP_JOYSTICKID, &property.diph);
    if (FAILED(result))
    {
        LogFailure(kWho, "GetProperty", result);
        property.dwData = 0;
    }
    m_joystickId = static_cast<WORD>(property.dwData);
    m_device->EnumObjects(
        [](const DIDEVICEOBJECTINSTANCEA* object, LPVOID self) -> BOOL
        {
            static_cast<PCDeviceJoystick*>(self)->SetRange(object->dwType);
            return DIENUM_CONTINUE;
        },
        this, DIDFT_AXIS);
    Activate();
    return true;
}

void PCDeviceJoystick::SetRange(DWORD objectType)
{
    // A range around zero puts the rest position at 0, which Capture tests for, and lets GetValue
    // divide by 32768 to get -1 to 1.
    DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), objectType, DIPH_BYID}, -32768, 32768};
    const HRESULT result = m_device->SetProperty(DIPROP_RANGE, &range.diph);
    if (FAILED(result))
    {
        APP_DebugPrintf("[Error] PCDeviceJoystick::SetRange() - SetProperty() failed [%u]\n",
                        static_cast<unsigned int>(result));
    }
}

bool PCDeviceJoystick::Capture(BYTE* code) const
{
    for (unsigned int button = 0; button < 32; ++button)
    {
        if ((m_state.rgbButtons[button] & kDown) && !(m_previous.rgbButtons[button] & kDown))
        {
            *code = static_cast<BYTE>(button);
            return true;
        }
    }
    for (unsigned int axis = 0; axis < 8; ++axis)
    {
        const LONG now = Axis(m_state, axis);
        // The axis must leave exact zero, so one that was already deflected is not taken. Y going
        // from 0 to 500 gives 32 + 1 * 2 + 1 = 35, and to -500 gives 34.
        if (Axis(m_previous, axis) == 0 && now != 0)
        {
            *code = static_cast<BYTE>(32 + axis * 2 + (now > 0 ? 1 : 0));
            return true;
        }
    }
    if (Centred(m_previous.rgdwPOV[0]))
    {
        static const struct
        {
            DWORD angle;
            BYTE code;
        } kDirections[] = {{0, 48}, {9000, 51}, {18000, 49}, {27000, 50}};
        // Only exact angles match: a diagonal such as 4500 is not taken, nor is a hat that is
        // still centred.
        for (const auto& direction : kDirections)
        {
            if (m_state.rgdwPOV[0] == direction.angle)
            {
                *code = direction.code;
                return true;
            }
        }
    }
    return false;
}

void PCDeviceJoystick::SendMenuKeys()
{
    static const struct
    {
        unsigned int flag;
        std::uint32_t key;
    } kKeys[] = {{0, 128}, {1, 27}, {2, 130}, {3, 131}, {9, 132}, {12, 38}, {13, 39}, {14, 40}, {15, 37}};
    bool anyReleased = false;
    for (unsigned int flag = 0; flag < 16; ++flag)
    {
        anyReleased = anyReleased || APP_IsButtonReleased(0, flag);
    }
    // Read before the flag is cleared, so the release that ends a capture is not itself posted as
    // a menu key.
    const bool blocked = m_manager.IsCaptureFinished();
    if (anyReleased)
    {
        m_manager.ClearCaptureFinished();
    }
    if (blocked || VIDEO_Playing)
    {
        return;
    }
    for (const auto& entry : kKeys)
    {
        if (APP_IsButtonPressed(0, entry.flag))
        {
            MENU_PostKeyDown(entry.key, 0);
        }
        else if (APP_IsButtonReleased(0, entry.flag))
        {
            MENU_PostKeyUp(entry.key, 0);
        }
    }
}

void PCDeviceJoystick::Update(bool capture, BYTE* code, bool* captured)
{
    if (capture)
    {
        *captured = false;
    }
    bool reacquired = false;
    if (!Poll(&reacquired))
    {
        return;
    }
    m_previous = m_state;
    if (FAILED(m_device->GetDeviceState(sizeof m_state, &m_state)))
    {
        Reset(false);
        return;
    }
    // A captured control ends the update here, so it neither reaches the menu as a key nor changes
    // the last device used.
    if (capture && Capture(code))
    {
        *captured = true;
        return;
    }
    if (!APP_IsMenuStackEmpty())
    {
        SendMenuKeys();
    }
    FinishUpdate(std::memcmp(&m_state, &m_previous, sizeof m_state) != 0, 2);
}

void PCDeviceJoystick::Reset(bool keepClickState)
{
    ClearState(m_state);
    ClearState(m_previous);
    m_justReset = true;
}

float PCDeviceJoystick::GetValue(unsigned int code) const
{
    if (code < 32)
    {
        return (m_state.rgbButtons[code] & kDown) ? 1.0f : 0.0f;
    }
    if (code < 48)
    {
        const unsigned int axis = (code - 32) / 2;
        const float raw = static_cast<float>(Axis(m_state, axis)) / 32768.0f;
        // Odd codes read the positive half and even codes the negative one. At sensitivity 1, X at
        // -16384 gives 0.5 for code 32 and -0.5, clamped to 0, for code 33.
        float value = (code & 1) ? raw : -raw;
        if (axis < 2)
        {
            value *= m_sensitivity;
        }
        return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    }
    const DWORD pov = m_state.rgdwPOV[0];
    // The centred hat must be ruled out before the sectors, because 65535 is above 30500 and would
    // read as up.
    if (code >= PCJOYSTICK_CODE_COUNT || Centred(pov))
    {
        return 0.0f;
    }
    bool on = false;
    switch (code)
    {
    case 48:
        // Each direction reaches 5500 to either side of its angle, so neighbours overlap and a
        // diagonal turns on two: 4500 is below 5500 for code 48 and above 3500 for code 51.
        on = pov > 30500 || pov < 5500;
        break;
    case 49:
        on = pov > 12500 && pov < 23500;
        break;
    case 50:
        on = pov > 21500 && pov < 32500;
        break;
    default:
        on = pov > 3500 && pov < 14500;
        break;
    }
    return on ? 1.0f : 0.0f;
}

bool PCDeviceJoystick::GetOppositeCode(unsigned int code, BYTE* opposite) const
{
    // Buttons have no opposite. From 32 on, the two codes of a pair differ only in the lowest bit:
    // 34 and 35 for Y, 48 and 49 for up and down.
    if (code < 32 || code >= PCJOYSTICK_CODE_COUNT)
    {
        return false;
    }
    *opposite = static_cast<BYTE>(code ^ 1);
    return true;
}
