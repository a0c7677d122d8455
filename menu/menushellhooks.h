// What the menu framework asks of the PC shell, which is built on top of it and drives the menus. The
// shell installs its answers with its engine hooks; an operation left NULL answers 0, false or NULL
// (callers go through ENG_CallShell).
#pragma once

#include "engine/world/shellhooks.h"

#include <cstdint>

struct MENU_ShellHooks
{
    // The player used the first game pad last: the mouse cursor is not drawn.
    bool (*gamePadUsedLast)();
    // A change of page is being animated: pages take no input meanwhile.
    bool (*transitionActive)();
    // Answers the message box the shell opened for a request level.
    void (*answerMessageBox)(std::int32_t level, std::int32_t answer);
};

void MENU_SetShellHooks(const MENU_ShellHooks& hooks);
const MENU_ShellHooks& MENU_GetShellHooks();
