// The input tests' shell: the one input manager started over a script on the fake clock, a menu system
// whose page (one button over the whole menu space) journals what reaches it, the local settings for the
// region and the key names, and frames.
#pragma once

#include "engine/base/engclock.h"
#include "menu/menupackage.h"
#include "pc/app/gameinput.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/shellstate.h"
#include "pc/app/video.h"
#include "platform/dinput_source.h"
#include "tests/support/fake_clock.h"
#include "tests/support/input_fixture.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

#include <string>

inline HWND const kInputWindow = reinterpret_cast<HWND>(1);

class InputShellTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        PLAT_ResetInput();
        MenuPackage* package = LoadPackage("Input");
        m_page = AddPage(*package, "Page");
        MenuControlLayer* button = AddButton(*m_page, "Button", AddButtonLook(*package, "Look", 640, 480));
        JournalHandler* handler = Handler(*button, "B");
        handler->withData = true;
        handler->quiet.clear();
        // Keys stop at the handler, so that the arrows do not move the focus.
        handler->answerTrue = {"KeyDown", "KeyUp"};
        APP_Shell().localSettings = &m_settings;
        VIDEO_Playing = 0;
        TIM_Clock.realTimeSeconds = 10.0f;
        APP_ResetInputMasks();
        APP_SetSecondActionFlag(1);
    }

    void TearDown() override
    {
        APP_ClearButtons();
        g_InputManager.Release();
        APP_Shell().localSettings = nullptr;
        PLAT_ResetInput();
        MenuFixture::TearDown();
    }

    // Opens or closes the page (the menus are open while it is on the stack).
    void SetPageOpen(bool open)
    {
        if (open && Stack().count == 0)
        {
            Stack().Push(m_page, true);
        }
        else if (!open && Stack().count > 0)
        {
            Stack().Close(true);
        }
        journal.Clear();
    }

    void SetRegion(int region) { m_settings.Set("General", "Region", region == 1 ? "NA" : "EMEA"); }

    // Starts the input manager over the script (statements separated by ";").
    void Start(const std::string& script)
    {
        UseInputScript(script);
        ASSERT_TRUE(g_InputManager.Start(kInputWindow));
        // The mouse placed the pointer at the centre, and an open page saw that move: not what tests look at.
        journal.Clear();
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
    MenuPage* m_page = nullptr;
    FakeClockScope m_clock;
    PCLocalSettings m_settings;
};
