// The input tests' shell: the one input manager started over a script on the fake clock, the menu
// system's stand-in journal, the local settings for the region and the key names, and frames.
#pragma once

#include "engine/base/engclock.h"
#include "menu/menuinput.h"
#include "pc/app/gameinput.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/shellstate.h"
#include "pc/app/video.h"
#include "platform/dinput_source.h"
#include "tests/support/fake_clock.h"
#include "tests/support/input_fixture.h"

#include <gtest/gtest.h>

#include <string>

inline HWND const kInputWindow = reinterpret_cast<HWND>(1);

class InputShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_ResetInput();
        MENU_SetSystemCreated(true);
        MENU_SetPageCount(0);
        MENU_SetPointerPosition(0, 0);
        MENU_TakePostedEvents();
        APP_Shell().localSettings = &m_settings;
        VIDEO_Playing = 0;
        TIM_Clock.realTimeSeconds = 10.0f;
        APP_SetInputEnableMask(0xFFFFFFFFu);
        APP_SetEscapeEnabled(1);
    }

    void TearDown() override
    {
        APP_ClearInput();
        g_InputManager.Release();
        APP_Shell().localSettings = nullptr;
        PLAT_ResetInput();
    }

    void SetRegion(int region) { m_settings.Set("General", "Region", region == 1 ? "NA" : "EMEA"); }

    // Starts the input manager over the script (statements separated by ";").
    void Start(const std::string& script)
    {
        UseInputScript(script);
        ASSERT_TRUE(g_InputManager.Start(kInputWindow));
    }

    // One frame: 17 ms later, the game's input update. A script event at T ms arrives in frame ceil(T / 17).
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            m_clock.AdvanceMilliseconds(17);
            APP_UpdateInput();
        }
    }

public:
    static std::string Binding(int action, int slot)
    {
        BYTE device = 0;
        BYTE code = 0;
        if (!g_InputManager.GetBinding(action, slot, &device, &code))
        {
            return "-";
        }
        return std::to_string(device) + ":" + std::to_string(code);
    }

protected:
    FakeClockScope m_clock;
    PCLocalSettings m_settings;
};
