/*
 * Translates SDL's keyboard, mouse, joystick and focus events into calls on the DirectInput
 * layer's input state. One static source object does the work: PLAT_Sdl_StartInput registers it
 * with the event pump and installs it as the window's input source, after which events flow from
 * the pump through Listen into OnEvent. Start opens the joysticks and records which pad each
 * became, and OnEvent needs that table to route joystick events. Deliver carries no events and
 * only switches the mouse mode.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/dinput.h"
#include "platform/dinput_keys.h"
#include "platform/dinput_source.h"
#include "platform/dinput_state.h"
#include "platform/sdl/sdl_events.h"

#include <SDL2/SDL.h>

#include <map>
#include <vector>

namespace
{
constexpr LONG kWheelStep = 120;

// DirectInput's mouse buttons: left, right, middle, then the extra ones; SDL numbers left, middle, right.
int MouseButton(Uint8 sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        // SDL's extra buttons start at 4, so 4 becomes 3 and 5 becomes 4. Number 0, or one past
        // the limit, gives -1, which OnEvent drops.
        return sdlButton <= PLAT_MOUSE_BUTTONS ? sdlButton - 1 : -1;
    }
}

// DirectInput gives a hat's direction in hundredths of a degree clockwise from up, so right is
// 9000; a centred hat takes the default.
DWORD PovOfHat(Uint8 hat)
{
    switch (hat)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return PLAT_POV_CENTRED;
    }
}

unsigned int Capped(int count, unsigned int limit)
{
    // SDL returns a negative count on error, which becomes 0 here.
    return count < 0 ? 0 : static_cast<unsigned int>(count) > limit ? limit : static_cast<unsigned int>(count);
}

class SdlInputSource final : public PLAT_InputSource
{
public:
    void Start() override
    {
        m_joysticksStarted = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (!m_joysticksStarted)
        {
            // Keyboard and mouse still work without joysticks, since their events do not depend on
            // this subsystem.
            return;
        }
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
        {
            SDL_Joystick* joystick = SDL_JoystickOpen(index);
            if (!joystick)
            {
                continue;
            }
            PLAT_PadInfo pad;
            pad.vendor = SDL_JoystickGetVendor(joystick);
            pad.product = SDL_JoystickGetProduct(joystick);
            const int player = SDL_JoystickGetPlayerIndex(joystick);
            pad.joystickId = static_cast<WORD>(player >= 0 ? player : index);
            pad.axes = Capped(SDL_JoystickNumAxes(joystick), PLAT_PAD_AXES);
            pad.povs = Capped(SDL_JoystickNumHats(joystick), PLAT_PAD_POVS);
            pad.buttons = Capped(SDL_JoystickNumButtons(joystick), PLAT_PAD_BUTTONS);
            const char* name = SDL_JoystickName(joystick);
            pad.name = name ? name : "Game Pad";
            // Keyed by instance id because joystick events carry that id, not the index used to
            // open the device.
            m_pads[SDL_JoystickInstanceID(joystick)] = PLAT_Input_AttachPad(pad);
            // Kept open until Stop, as SDL sends axis, hat and button events only for open
            // joysticks.
            m_joysticks.push_back(joystick);
        }
    }

    // Events arrive through the pump; only the mouse mode follows the device's acquisition here.
    void Deliver() override
    {
        const PLAT_InputState& state = PLAT_Input();
        // Relative mode hides the cursor and reports motion even past the window's edge, so it is
        // wanted only while the mouse is acquired and the window has focus.
        const bool relative = state.mouse.acquired && state.focused;
        if (relative != m_relative && SDL_WasInit(SDL_INIT_VIDEO))
        {
            SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
        }
        m_relative = relative;
    }

    void Stop()
    {
        // Joysticks are closed before their subsystem quits. With m_pads cleared, a late joystick
        // event resolves to pad -1.
        for (SDL_Joystick* joystick : m_joysticks)
        {
            SDL_JoystickClose(joystick);
        }
        m_joysticks.clear();
        m_pads.clear();
        if (m_joysticksStarted)
        {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
            m_joysticksStarted = false;
        }
    }

    void OnEvent(const SDL_Event& event)
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key makes SDL repeat the key-down; only the first press and the release are
            // passed on.
            if (!event.key.repeat)
            {
                if (const unsigned int dik = PLAT_Sdl_DikOfScancode(event.key.keysym.scancode))
                {
                    PLAT_Input_Key(dik, event.type == SDL_KEYDOWN);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            PLAT_Input_MouseMove(event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const int button = MouseButton(event.button.button); button >= 0)
            {
                PLAT_Input_MouseButton(static_cast<unsigned int>(button), event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_MOUSEWHEEL:
        {
            // A flipped wheel reports the opposite sign, so it is negated to give one direction
            // for both settings: a flipped y of -2 becomes 2 notches, sent as 240.
            const LONG notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (notches != 0)
            {
                PLAT_Input_MouseWheel(notches * kWheelStep);
            }
            break;
        }
        case SDL_JOYAXISMOTION:
            PLAT_Input_PadAxis(Pad(event.jaxis.which), event.jaxis.axis, event.jaxis.value);
            break;
        case SDL_JOYHATMOTION:
            PLAT_Input_PadPov(Pad(event.jhat.which), event.jhat.hat, PovOfHat(event.jhat.value));
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            PLAT_Input_PadButton(Pad(event.jbutton.which), event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            {
                PLAT_Input_Focus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            }
            break;
        default:
            break;
        }
    }

private:
    // The pad of a joystick opened at start; -1 (ignored) for one attached later.
    int Pad(SDL_JoystickID instance) const
    {
        const auto found = m_pads.find(instance);
        return found == m_pads.end() ? -1 : found->second;
    }

    bool m_joysticksStarted = false;
    bool m_relative = false;
    std::vector<SDL_Joystick*> m_joysticks;
    std::map<SDL_JoystickID, int> m_pads;
};

SdlInputSource& Source()
{
    static SdlInputSource source;
    return source;
}

void Listen(const SDL_Event& event, void* user)
{
    static_cast<SdlInputSource*>(user)->OnEvent(event);
}
} // namespace

unsigned int PLAT_Sdl_DikOfScancode(SDL_Scancode scancode)
{
    const PLAT_KeyInfo* key = PLAT_KeyBySdlScancode(static_cast<int>(scancode));
    // 0 stands for a scancode with no entry in the key table, and OnEvent skips it.
    return key ? key->dik : 0;
}

void PLAT_Sdl_StartInput()
{
    PLAT_Sdl_AddEventListener(Listen, &Source());
    PLAT_SetWindowInputSource(&Source());
}

void PLAT_Sdl_StopInput()
{
    // Must pass the same function and address as PLAT_Sdl_StartInput, since the pump finds the
    // listener by that pair. It goes first, so no event reaches the source once its joysticks are
    // closed.
    PLAT_Sdl_RemoveEventListener(Listen, &Source());
    Source().Stop();
    PLAT_SetWindowInputSource(nullptr);
}
