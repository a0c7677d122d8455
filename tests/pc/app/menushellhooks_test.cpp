/*
 * Checks that installing the engine hooks also gives the menu framework its shell callbacks, then
 * drives those callbacks through global transition and input state and compares their answers with
 * a table.
 */
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/menushellhooks.h"
#include "pc/app/enginehooks.h"
#include "pc/app/inputmanager.h"

#include <gtest/gtest.h>

#include <cstdint>

// The menu framework lies below the shell: what it asks of the shell reaches it through the hooks the
// shell installs with its engine hooks.
TEST(MenuShellHooks, TheShellAnswersTheMenuFrameworksQuestions)
{
    // Starts from empty hooks, so the next check sees a null-hook call through ENG_CallShell yield
    // false.
    MENU_SetShellHooks({});
    EXPECT_FALSE(ENG_CallShell(MENU_GetShellHooks().transitionActive)) << "no shell: no transition";
    APP_InstallEngineHooks();
    const MENU_ShellHooks& hooks = MENU_GetShellHooks();
    EXPECT_EQ(hooks.answerMessageBox, &APP_AnswerMessageBox);

    struct Case
    {
        float fade;
        std::int32_t pending;
        BYTE lastDevice;
        bool transition;
        bool gamePad;
    };
    // Either a fade other than 1 or a pending request makes a transition: 0.5 with none pending
    // does, and so does 1.0 with a close. The last row, one past the gamepad's value, shows that
    // the device must match exactly.
    const Case cases[] = {
        {1.0f, MENU_REQUEST_NONE, INPUT_DEVICE_MOUSE, false, false},
        {0.5f, MENU_REQUEST_NONE, INPUT_DEVICE_KEYBOARD, true, false},
        {1.0f, MENU_REQUEST_CLOSE, INPUT_DEVICE_GAMEPAD, true, true},
        {1.0f, MENU_REQUEST_NONE, INPUT_DEVICE_GAMEPAD + 1, false, false},
    };
    for (const Case& c : cases)
    {
        APP_MenuTransition = {};
        APP_MenuTransition.fade = c.fade;
        APP_MenuTransition.pendingKind = c.pending;
        g_InputManager.SetLastDeviceUsed(c.lastDevice);
        EXPECT_EQ(hooks.transitionActive(), c.transition) << c.fade << " " << c.pending;
        // The int conversion prints the BYTE as a number, not a character.
        EXPECT_EQ(hooks.gamePadUsedLast(), c.gamePad) << int{c.lastDevice};
    }
    // These globals outlive the test, so they are reset for whichever test runs next in the
    // process.
    APP_MenuTransition = {};
    g_InputManager.SetLastDeviceUsed(0);
    MENU_SetShellHooks({});
}
