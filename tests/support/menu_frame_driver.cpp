/*
 * Each pass of the loop in Frames advances the fake clock before it drains the window messages and
 * runs the input, map and menu updates, so all stages of a frame see the same time. The script has
 * to be in place before the input manager starts, and the destructor releases that manager before
 * it resets the input layer.
 */
#include "tests/support/menu_frame_driver.h"

#include "Extern/Base/common/src/base/clock.h"
#include "engine/base/engclock.h"
#include "engine/world/engine.h"
#include "menu/game/menutransition.h"
#include "pc/app/gameinput.h"
#include "pc/app/inputmanager.h"
#include "pc/app/mainwindow.h"
#include "pc/app/shellstate.h"
#include "platform/dinput_source.h"
#include "platform/message.h"
#include "tests/support/input_fixture.h"

namespace
{
HWND const kDriverWindow = reinterpret_cast<HWND>(1);
}

MenuFrameDriver::MenuFrameDriver(const std::string& script, bool mainWindow)
{
    // The counter's rate is measured once, by polling: let the reads move the clock meanwhile.
    PLAT_SetFakeClockReadStep(1000);
    cvn::Clock::GetInstance();
    PLAT_SetFakeClockReadStep(0);
    UseInputScript(script);
    if (mainWindow)
        APP_CreateMainWindow(nullptr);
    m_started = g_InputManager.Start(mainWindow ? APP_Shell().window : kDriverWindow);
}

MenuFrameDriver::~MenuFrameDriver()
{
    g_InputManager.Release();
    PLAT_ResetInput();
}

void MenuFrameDriver::Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        m_clock.AdvanceMilliseconds(kFrameMilliseconds);
        m_now += kFrameMilliseconds;
        TIM_Clock.frameTime = static_cast<float>(kFrameMilliseconds) / 1000.0f;
        TIM_Clock.gameTimeSeconds += TIM_Clock.frameTime;
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        APP_UpdateInput();
        ENG_StepNavMap();
        APP_UpdateMenus();
    }
}

void MenuFrameDriver::RunUntil(std::uint64_t milliseconds)
{
    // Time moves in whole frames, so the end can overshoot: from 0, a target of 100 stops at 102
    // after six frames. A time already reached runs none.
    while (m_now < milliseconds)
        Frames(1);
}
