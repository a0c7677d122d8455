/*
 * Feeds one sequence of keyboard, mouse and pad input through the DirectInput interface twice,
 * first from a text script and then from SDL events and a virtual joystick, and expects the same
 * text from both. ReadDevices opens the devices, pumps, and turns buffered events and pad state
 * into that text, so a difference in order, sign or scale shows up as a string mismatch. The input
 * has to be queued or set before ReadDevices is called, and the input state is reset before the
 * SDL half begins. A second test checks single scancodes.
 */
#include "platform/dinput.h"
#include "platform/dinput_keys.h"
#include "platform/dinput_script.h"
#include "platform/dinput_source.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "tests/support/input_fixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdl_input_test
{
HWND const kWindow = reinterpret_cast<HWND>(1);

// What the game would see: the keyboard's and mouse's buffered events and the pad's state, as text.
std::string ReadDevices()
{
    void* object = nullptr;
    // The checks here are EXPECT and not ASSERT because an ASSERT returns without a value, which
    // does not compile in a function that returns a string.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr), DI_OK);
    auto* input = static_cast<IDirectInput8A*>(object);
    const std::vector<DIDEVICEINSTANCEA> pads = EnumeratePads(input);
    std::vector<IDirectInputDevice8A*> devices;
    auto open = [&](REFGUID guid, const DIDATAFORMAT& format, bool buffered)
    {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(input->CreateDevice(guid, &device, nullptr), DI_OK);
        device->SetDataFormat(&format);
        device->SetCooperativeLevel(kWindow, DISCL_FOREGROUND | DISCL_EXCLUSIVE);
        if (buffered)
        {
            // DirectInput's default buffer size is zero, which leaves GetDeviceData nothing to
            // read, and the size has to be set before Acquire.
            DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 256};
            device->SetProperty(DIPROP_BUFFERSIZE, &size.diph);
        }
        EXPECT_EQ(device->Acquire(), DI_OK);
        devices.push_back(device);
        return device;
    };
    IDirectInputDevice8A* keyboard = open(GUID_SysKeyboard, c_dfDIKeyboard, true);
    IDirectInputDevice8A* mouse = open(GUID_SysMouse, c_dfDIMouse2, true);
    EXPECT_EQ(pads.size(), 1u);
    IDirectInputDevice8A* pad = pads.empty() ? nullptr : open(pads[0].guidInstance, c_dfDIJoystick, false);
    if (pad)
    {
        // The dead zone counts in ten-thousandths of the travel, so 2500 is a quarter, about 8192
        // of 32768. What lies beyond it is stretched over the whole range: the ry of 20000 comes
        // out as 15745, while -32768 stays at the end.
        DIPROPDWORD deadZone{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 2500};
        pad->SetProperty(DIPROP_DEADZONE, &deadZone.diph);
        DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, -32768, 32768};
        pad->SetProperty(DIPROP_RANGE, &range.diph);
    }

    // The scripted source delivers at the first read; the SDL source at the pump.
    PLAT_Sdl_PumpEvents();
    std::string text;
    for (IDirectInputDevice8A* device : {keyboard, mouse})
    {
        DIDEVICEOBJECTDATA events[32];
        DWORD count = 32;
        EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0), DI_OK);
        for (DWORD i = 0; i < count; ++i)
        {
            // The signed cast keeps a mouse move of -3 as -3; as a DWORD it would print
            // 4294967293.
            text += std::to_string(events[i].dwOfs) + "=" + std::to_string(static_cast<LONG>(events[i].dwData)) + " ";
        }
        text += "| ";
    }
    if (pad)
    {
        DIJOYSTATE state{};
        EXPECT_EQ(pad->GetDeviceState(sizeof state, &state), DI_OK);
        text += std::to_string(state.lX) + " " + std::to_string(state.lY) + " " + std::to_string(state.lRy) + " pov " +
                std::to_string(state.rgdwPOV[0]) + " b3 " + std::to_string(state.rgbButtons[3]);
        DIPROPDWORD ids{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
        pad->GetProperty(DIPROP_VIDPID, &ids.diph);
        // Vendor in the low word, product in the high one: 0x028E045E prints as 42861662.
        text += " ids " + std::to_string(ids.dwData);
        pad->GetProperty(DIPROP_JOYSTICKID, &ids.diph);
        text += " id " + std::to_string(ids.dwData);
    }
    for (IDirectInputDevice8A* device : devices)
    {
        device->Release();
    }
    input->Release();
    return text;
}

void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushKey(SDL_Scancode scancode, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    Push(event);
}

void PushButton(Uint8 button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
}

TEST(SdlInput, GivesTheSameBuffersAndStatesAsTheSameScript)
{
    std::string error;
    ASSERT_TRUE(PLAT_SetInputScript("pad attach vid=0x045e pid=0x028e id=0 axes=6 povs=1 buttons=12; key down W;"
                                    "key down LSHIFT; key up W; mouse move 7 -3; mouse down 0; mouse down 1;"
                                    "mouse up 0; mouse wheel 120; pad0 axis x -32768; pad0 axis ry 20000;"
                                    "pad0 down 3; pad0 pov 0 9000",
                                    ';', "test", &error))
        << error;
    const std::string scripted = ReadDevices();
    // Each pair is offset=data: key 17 is W and 42 the left shift, with 128 for down and 0 for up;
    // mouse offsets 0, 4 and 8 are x, y and wheel, 12 and 13 the left and right buttons.
    EXPECT_EQ(scripted, "17=128 42=128 17=0 | 0=7 4=-3 12=128 13=128 12=0 8=120 | -32768 0 15745 pov 9000 b3 128 "
                        "ids 42861662 id 0");

    // ReadDevices expects exactly one pad, so the scripted one must be gone before the virtual one
    // is read.
    PLAT_ResetInput();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 12;
    desc.nhats = 1;
    desc.vendor_id = 0x045E;
    desc.product_id = 0x028E;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    PLAT_Sdl_StartInput();
    // The virtual setters below take an open joystick, not a device index.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    PushKey(SDL_SCANCODE_W, true);
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_W, false);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 7;
    motion.motion.yrel = -3;
    Push(motion);
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_RIGHT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // One notch in SDL is 120 in DirectInput, the script's wheel value.
    wheel.wheel.y = 1;
    Push(wheel);
    // A pad's state is read at once, not buffered: setting it before the devices read it is enough.
    SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
    SDL_JoystickSetVirtualAxis(joystick, 4, 20000);
    SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHT);
    EXPECT_EQ(ReadDevices(), scripted);

    // The handle is closed before the device behind it is detached, and the subsystems quit after
    // both.
    SDL_JoystickClose(joystick);
    PLAT_Sdl_StopInput();
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
    PLAT_ResetInput();
}

TEST(SdlInput, ScancodesMapToDirectInputCodes)
{
    EXPECT_EQ(PLAT_Sdl_DikOfScancode(SDL_SCANCODE_SPACE), DIK_SPACE);
    EXPECT_EQ(PLAT_Sdl_DikOfScancode(SDL_SCANCODE_RCTRL), DIK_RCONTROL);
    EXPECT_EQ(PLAT_Sdl_DikOfScancode(SDL_SCANCODE_KP_PERIOD), DIK_DECIMAL);
    EXPECT_EQ(PLAT_Sdl_DikOfScancode(SDL_SCANCODE_PRINTSCREEN), DIK_SYSRQ);
    EXPECT_EQ(PLAT_Sdl_DikOfScancode(SDL_SCANCODE_UP), DIK_UP);
    // A scancode without a counterpart gives 0, which is no DIK code.
    EXPECT_EQ(PLAT_Sdl_DikOfScancode(SDL_SCANCODE_F13), 0u);
}

} // namespace sdl_input_test
