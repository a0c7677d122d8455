/*
 * Collects the buffered DirectInput mouse events of a frame into one state: motion and wheel sums
 * that start from zero each time, and button flags that last until the next button event. GetValue
 * and the camera deltas read that state. While a page is open and nothing is being captured,
 * motion and left or right clicks also go to the menu in their order of arrival, so a click lands
 * where the pointer stood at that moment. Double clicks are worked out here from press times and
 * the motion in between.
 */
#include "pc/app/pcdevicemouse.h"

#include "engine/base/engclock.h"
#include "menu/menusystem.h"
#include "pc/app/inputmanager.h"
#include "pc/app/menumanager.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kWho = "PCDeviceMouse::Init()";
constexpr BYTE kDown = 0x80;
constexpr int kMenuWidth = 640;
constexpr int kMenuHeight = 480;
constexpr float kDoubleClickSeconds = 0.4f;
constexpr LONG kClickMotionLimit = 5;

std::atomic<PCDeviceMouse*> g_currentMouse{nullptr};

int Clamp(int value, int high)
{
    return value < 0 ? 0 : value > high ? high : value;
}
} // namespace

PCDeviceMouse::PCDeviceMouse(InputManagerPC& manager, IDirectInput8A* directInput) : PCDevice(manager, directInput)
{
    // The release store pairs with the acquire load in GetCurrent, so a thread that sees the
    // pointer also sees the initialised members.
    g_currentMouse.store(this, std::memory_order_release);
}

PCDeviceMouse::~PCDeviceMouse()
{
    PCDeviceMouse* self = this;
    // Clears the pointer only if it still names this object; a mouse created later stays current
    // when an older one is destroyed.
    g_currentMouse.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

PCDeviceMouse* PCDeviceMouse::GetCurrent()
{
    return g_currentMouse.load(std::memory_order_acquire);
}

bool PCDeviceMouse::Init(HWND window)
{
    if (!Open(kWho, window, GUID_SysMouse, c_dfDIMouse2) || !SetBufferSize(kWho))
    {
        return false;
    }
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    // If the query fails, the button count stays 0 and Init still succeeds.
    if (SUCCEEDED(m_device->GetCapabilities(&caps)))
    {
        m_buttonCount = caps.dwButtons;
    }
    Activate();
    if (MenuSystem* system = MENU_GetSystem())
    {
        system->PageStack().SetCursorPosition({kMenuWidth / 2, kMenuHeight / 2});
    }
    return true;
}

// The page stack holds the pointer position, so it is read back for each step. The scaled step is
// cut to a whole number: 3 at speed 0.5 moves the pointer by 1.
void PCDeviceMouse::MovePointer(LONG dx, LONG dy)
{
    MenuPageStack& pages = MENU_GetSystem()->PageStack();
    const MenuPoint at = pages.CursorPosition();
    const float speed = m_manager.GetPointerSpeed();
    const int newX = Clamp(at.x + static_cast<int>(static_cast<float>(dx) * speed), kMenuWidth);
    const int newY = Clamp(at.y + static_cast<int>(static_cast<float>(dy) * speed), kMenuHeight);
    const int32_t buttons = ((m_state.buttons[0] & kDown) ? 1 : 0) | ((m_state.buttons[1] & kDown) ? 2 : 0);
    pages.OnMouseMove({buttons, static_cast<int16_t>(newX), static_cast<int16_t>(newY)});
}

// The button must be 0 or 1, because there are only two click times; Update checks this before
// calling.
void PCDeviceMouse::Click(unsigned int button, bool down)
{
    // The click is at the pointer: button 1 left, 2 right.
    MenuPageStack& pages = MENU_GetSystem()->PageStack();
    const MenuPoint at = pages.CursorPosition();
    const MenuButtonEvent event{static_cast<int32_t>(button + 1), at.x, at.y};
    m_motionSinceClick = 0;
    if (!down)
    {
        pages.OnMouseUp(event);
        return;
    }
    const float now = TIM_Clock.realTimeSeconds;
    // Presses at 10.0, 10.3 and 10.5 seconds give down, double click, down: the second clears the
    // stored time, so the third starts a new pair.
    float& last = m_lastClickTime[button];
    // A stored 0 means no click to pair with (never clicked, or cancelled by motion).
    if (last != 0.0f && now - last <= kDoubleClickSeconds)
    {
        last = 0.0f;
        pages.OnMouseDblClick(event);
    }
    else
    {
        last = now;
        pages.OnMouseDown(event);
    }
}

void PCDeviceMouse::Update(bool capture, BYTE* code, bool* captured)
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
    // Releases that happened while the device was lost do not arrive as events, so the old button
    // flags and any half-finished double click are dropped.
    if (reacquired)
    {
        Reset(false);
    }
    DIDEVICEOBJECTDATA events[PCDEVICE_BUFFER_SIZE];
    const DWORD count = ReadEvents(events);
    m_previous = m_state;
    m_state.horizontal = m_state.vertical = m_state.wheel = 0;
    m_buttonReleased.store(0, std::memory_order_relaxed);
    const bool toMenu = !capture && !APP_IsMenuStackEmpty();
    // After a capture the rest of the frame's events still move the state (see the keyboard).
    bool done = false;
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD offset = events[i].dwOfs;
        const LONG value = static_cast<LONG>(events[i].dwData);
        if (offset == DIMOFS_X || offset == DIMOFS_Y)
        {
            // The camera sum has the opposite sign of the device's X, while the pointer takes the
            // raw value: 10 to the right adds -10 to the sum and moves the pointer by +10 times
            // its speed.
            const bool horizontal = offset == DIMOFS_X;
            (horizontal ? m_state.horizontal : m_state.vertical) += horizontal ? -value : value;
            if (toMenu)
            {
                MovePointer(horizontal ? value : 0, horizontal ? 0 : value);
            }
        }
        else if (offset == DIMOFS_Z)
        {
            m_state.wheel += value;
            if (capture && !done && m_state.wheel != 0)
            {
                *code = m_state.wheel < 0 ? 9 : 8;
                *captured = done = true;
            }
        }
        else if (offset >= DIMOFS_BUTTON0 && offset < DIMOFS_BUTTON0 + 8)
        {
            const unsigned int button = offset - DIMOFS_BUTTON0;
            const bool down = (events[i].dwData & kDown) != 0;
            m_state.buttons[button] = down ? kDown : 0;
            if (!down)
            {
                m_buttonReleased.store(1, std::memory_order_relaxed);
            }
            // Buttons are captured on the press, unlike keys, which are captured on the release.
            if (capture && down && !done)
            {
                *code = static_cast<BYTE>(button);
                *captured = done = true;
            }
            if (toMenu && button < 2)
            {
                Click(button, down);
            }
        }
    }
    if (done)
    {
        return;
    }
    // Motion adds up over frames until the next click event. Sums of 3 in one frame and 3 in the
    // next make 6, which is over the limit of 5 and cancels the pending double click.
    m_motionSinceClick += std::labs(m_state.horizontal) + std::labs(m_state.vertical);
    if (m_motionSinceClick > kClickMotionLimit)
    {
        m_lastClickTime[0] = m_lastClickTime[1] = 0.0f;
    }
    // A frame without motion still counts as changed when the frame before it had some, because
    // the sums went back to zero.
    FinishUpdate(std::memcmp(&m_state, &m_previous, sizeof m_state) != 0, 0);
}

void PCDeviceMouse::Reset(bool keepClickState)
{
    m_state = State{};
    m_previous = State{};
    if (!keepClickState)
    {
        m_motionSinceClick = 0;
        m_lastClickTime[0] = m_lastClickTime[1] = 0.0f;
    }
    m_justReset = true;
}

// The wheel codes read 1 only for the update in which the wheel turned, since its sum restarts
// with each one. Codes above 9 read 0.
float PCDeviceMouse::GetValue(unsigned int code) const
{
    if (code < 8)
    {
        return (m_state.buttons[code] & kDown) ? 1.0f : 0.0f;
    }
    if (code == 8)
    {
        return m_state.wheel > 0 ? 1.0f : 0.0f;
    }
    return code == 9 && m_state.wheel < 0 ? 1.0f : 0.0f;
}

bool PCDeviceMouse::GetOppositeCode(unsigned int code, BYTE* opposite) const
{
    if (code != 8 && code != 9)
    {
        return false;
    }
    *opposite = code == 8 ? 9 : 8;
    return true;
}
