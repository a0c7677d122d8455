/*
 * Reports a save or load to the player through a message box and is meant to be polled. A call
 * that finds no box opens one and gives 0, further calls give 0 while it is open, and the call
 * that finds the answer does the follow-up and gives 1.
 */
#include "pc/app/savemessages.h"

#include "engine/world/engglobals.h"
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "pc/app/savegames.h"

namespace
{
enum : int
{
    MSG_SAVED = 20,
    MSG_SAVE_READ_ONLY = 55,
    MSG_SAVE_WRITE_FAILED = 56,
    MSG_LOAD_INVALID = 57,
    MSG_LOAD_READ_FAILED = 58,
};

constexpr int kMainMenuPage = 7;
constexpr int kLoadPage = 11;

// The record of the box that has just closed; NULL when none has been kept.
MessageBoxRecord* ClosedBox()
{
    if (APP_MessageBoxCount < 0 || APP_MessageBoxCount >= kMessageBoxLevels)
        return nullptr;
    return &APP_MessageBoxes[APP_MessageBoxCount];
}

// 1 answered (the answer taken), 0 still open, -1 no box.
int BoxState()
{
    MessageBoxRecord* closed = ClosedBox();
    if (closed && closed->answer != MSGBOX_ANSWER_NONE)
    {
        // Clearing the answer makes each box report 1 only once. If it stayed, the next result
        // would look already answered and its box would never be shown.
        closed->answer = MSGBOX_ANSWER_NONE;
        return 1;
    }
    return APP_IsMessageBoxOpen() ? 0 : -1;
}
} // namespace

int MENU_ReportSaveResult(int showSuccess)
{
    const int state = BoxState();
    if (state == 1)
    {
        GamePaused = 0;
        if (g_ZelMenuManager)
            g_ZelMenuManager->inGame = false;
        return 1;
    }
    if (state == 0)
        return 0;
    if (showSuccess)
    {
        MENU_PlaySound(MENU_SOUND_SAVED);
        APP_HandleMenuMessage(MSG_SAVED, 0);
    }
    else
    {
        // Every error other than read-only gets the general write message.
        APP_HandleMenuMessage(
            PCHD_GetLastSaveError() == PCHD_SAVE_READ_ONLY ? MSG_SAVE_READ_ONLY : MSG_SAVE_WRITE_FAILED, 0);
    }
    return 0;
}

int MENU_ReportLoadResult()
{
    const int state = BoxState();
    if (state == 1)
    {
        APP_RequestOpenMenuPage(kMainMenuPage, 0);
        APP_RequestOpenMenuPage(kLoadPage, 0);
        return 1;
    }
    if (state == 0)
        return 0;
    // Only invalid data has its own message; any other error is shown as a read failure.
    APP_HandleMenuMessage(PCHD_GetLastSaveError() == PCHD_SAVE_INVALID_DATA ? MSG_LOAD_INVALID : MSG_LOAD_READ_FAILED,
                          0);
    return 0;
}
