/*
 * Condenses the input devices into one word of button flags per update and answers the button
 * queries from it. APP_UpdateInput keeps the last word as g_previousFlags; a press or release is a
 * difference between the two, so it shows until the next update. An enable mask, a countdown of
 * quiet updates and a posted press can override what the devices report. Stick queries take their
 * values straight from the input manager, but obey the mask too.
 */
#include "pc/app/gameinput.h"

#include "pc/app/inputmanager.h"
#include "platform/keyboard.h"

#include <atomic>

namespace
{
constexpr int kQuietFrames = 10;
constexpr std::uint32_t kEscapeFlag = 1u << 9;
constexpr std::uint32_t kSwitchFlag = 8;

// The action behind each flag bit.
constexpr int kFlagActions[16] = {0, 1, 2, 3, 6, 7, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15};

// The loading-screen video player's thread reads the flag words while the main thread writes them.
std::atomic<std::uint32_t> g_flags{0};
std::atomic<std::uint32_t> g_previousFlags{0};
std::uint8_t g_forcedPress = 0;
std::int32_t g_lockFrames = 0;

// The remainder keeps the shift below 32, as a larger one is undefined; flag 33 means bit 1.
std::uint32_t Bit(int flag)
{
    return 1u << (static_cast<unsigned int>(flag) % 32);
}

float Clamp(float value)
{
    return value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
}

std::uint32_t& EnableMask()
{
    return APP_InputControlBlock[0];
}

bool SecondActionFlag()
{
    return (APP_InputControlBlock[4] & 0xFF) != 0;
}
} // namespace

std::uint32_t APP_InputControlBlock[APP_INPUT_CONTROL_WORDS] = {0xFFFFFFFFu, 1, 1, 1, 1};
std::int32_t APP_ShellFlag = 0;

void APP_UpdateInput()
{
    g_InputManager.UpdateDevices();
    std::uint32_t flags = 0;
    for (int flag = 0; flag < 16; ++flag)
    {
        if (g_InputManager.GetActionValue(kFlagActions[flag]) <= 0.0f)
        {
            continue;
        }
        // The high bit says that Alt is down at this moment; the flag is then left out.
        if (flag == kSwitchFlag && (GetAsyncKeyState(VK_MENU) & 0x8000))
        {
            continue;
        }
        if (flag == 9 && !SecondActionFlag())
        {
            continue;
        }
        flags |= 1u << flag;
    }
    std::uint32_t previous = g_flags.load(std::memory_order_relaxed);
    // Only the new word is masked, so a button that was down when its bit is switched off reads as
    // released once.
    flags &= EnableMask();
    if (g_lockFrames != 0)
    {
        // With both words zero, a quiet update shows neither a press nor a release.
        previous = flags = 0;
        --g_lockFrames;
    }
    if (g_forcedPress)
    {
        // Comes last, so a posted press gets past the mask and the quiet count. Clearing the old
        // bit makes it a new press even if the button was already down.
        previous &= ~kEscapeFlag;
        flags = kEscapeFlag;
        g_forcedPress = 0;
        // The next ten updates report nothing, so no release follows the posted press. A button
        // still held on the eleventh reads as newly pressed.
        g_lockFrames = kQuietFrames;
    }
    g_previousFlags.store(previous, std::memory_order_relaxed);
    g_flags.store(flags, std::memory_order_relaxed);
}

void APP_ClearButtons()
{
    g_InputManager.ResetDevices(0);
    g_flags.store(0, std::memory_order_relaxed);
    // Clearing the old word as well keeps held buttons from reading as released.
    g_previousFlags.store(0, std::memory_order_relaxed);
}

int APP_IsButtonDown(int pad, int flag)
{
    return pad == 0 && (g_flags.load(std::memory_order_relaxed) & Bit(flag)) ? 1 : 0;
}

bool APP_IsButtonPressed(int pad, int flag)
{
    return pad == 0 && (g_flags.load(std::memory_order_relaxed) & Bit(flag)) &&
           !(g_previousFlags.load(std::memory_order_relaxed) & Bit(flag));
}

bool APP_IsButtonReleased(int pad, int flag)
{
    return pad == 0 && !(g_flags.load(std::memory_order_relaxed) & Bit(flag)) &&
           (g_previousFlags.load(std::memory_order_relaxed) & Bit(flag));
}

void APP_SetSecondActionFlag(int value)
{
    // Replaces the low byte only; the upper 24 bits of the word stay.
    APP_InputControlBlock[4] = (APP_InputControlBlock[4] & ~0xFFu) | (value ? 1u : 0u);
}

void APP_PostForcedPress()
{
    // Waits for the next update; several posts before it make one press.
    g_forcedPress = 1;
}

void APP_SetInputOption1(std::int32_t value)
{
    APP_InputControlBlock[1] = static_cast<std::uint32_t>(value);
}

std::int32_t APP_GetInputOption1()
{
    return static_cast<std::int32_t>(APP_InputControlBlock[1]);
}

void APP_SetInputOption2(std::int32_t value)
{
    APP_InputControlBlock[2] = static_cast<std::uint32_t>(value);
}

void APP_SetShellFlag(std::int32_t value)
{
    APP_ShellFlag = value;
}

void APP_GetStickVector(int pad, int stick, float* vector)
{
    // The caller provides three floats; the third stays 0, and a wrong pad, a wrong stick or a
    // cleared mask bit (24 or 25) leaves them all 0.
    vector[0] = vector[1] = vector[2] = 0.0f;
    if (pad != 0 || stick < 0 || stick > 1 || !(EnableMask() & (1u << (24 + stick))))
    {
        return;
    }
    const InputManagerPC& input = g_InputManager;
    if (stick == 0)
    {
        const float walk = input.GetWalkFactor();
        // Opposite actions cancel out: 1 against 0 with a walk factor of 0.5 gives 0.5.
        vector[0] = Clamp((input.GetActionValue(38) - input.GetActionValue(37)) * walk);
        vector[1] = Clamp((input.GetActionValue(39) - input.GetActionValue(40)) * walk);
        return;
    }
    // Camera movement counts negated and, unlike stick 0, the sum is not clamped.
    vector[0] = -input.GetCameraX() + input.GetActionValue(41) - input.GetActionValue(42);
    vector[1] = -input.GetCameraY() + input.GetActionValue(43) - input.GetActionValue(44);
}

void APP_SetInputEnableMask(std::uint32_t mask)
{
    EnableMask() = mask;
}

std::uint32_t APP_GetInputEnableMask()
{
    return EnableMask();
}

void APP_ResetInputMasks()
{
    EnableMask() = 0xFFFFFFFFu;
    // Ends a running quiet period at once; a posted press still waiting is kept.
    g_lockFrames = 0;
}
