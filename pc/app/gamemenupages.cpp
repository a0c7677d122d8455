/*
 * Turns button presses and page events into requests to the shell, the menu manager and the game.
 * A quit question takes two steps: the control handler raises a pending flag and shows the confirm
 * box, and the page handler's OnOpened later finds the flag and reads the box's answer. The
 * pending flags, the pause hold-off and the quit countdown live at file level, which lets control
 * and page handlers share them and keeps them across a page closing and reopening. Leaving from
 * the pause menu can also wait for a countdown that OnUpdate runs.
 */
#include "pc/app/gamemenupages.h"

#include "engine/ai/natives/aiworld.h"
#include "engine/sound/musicmanager.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/game/navmap.h"
#include "pc/app/gameinput.h"
#include "pc/app/gamesettings.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "pc/app/menupagestate.h"
#include "pc/app/navmapflags.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/savegames.h"
#include "pc/app/shell.h"

namespace
{
enum Page : int32_t
{
    PAGE_OPTIONS = 3,
    PAGE_MAIN_MENU = 7,
    PAGE_PROFILE_MENU = 9,
    PAGE_LOAD_SAVED_GAME = 11,
    PAGE_START_NEW_GAME = 12,
    PAGE_EXTRA_FEATURES = 14,
    PAGE_COMBO_FIRST = 26,
};

enum Message : int32_t
{
    MSG_CONFIRM_IN_GAME_QUIT = 19,
    MSG_CONFIRM_QUIT = 64,
};

constexpr int32_t kKeyBack = 129;
constexpr int32_t kKeyContinue = 132;
constexpr int32_t kMusicRowStop = 23;
constexpr int32_t kNavMapPauseFrames = 2;
constexpr float kQuitDelay = 1.0f;
// Marks "no countdown running". The tests use "greater than this", so a countdown that stands at
// exactly 0 still counts as running until OnUpdate resets it.
constexpr float kNoQuitDelay = -1.0f;

bool g_mainQuitPending = false;
bool g_inGameQuitPending = false;
// Number of pause-page updates that must pass before GamePaused is set again; 0 means the page
// pauses the game at its next update.
int32_t g_pauseHoldOff = 0;
float g_quitDelay = kNoQuitDelay;
// Kept apart from g_inGameQuitPending because both pages show the same confirm message; the flag
// tells which page asked.
bool g_gameOverQuitPending = false;

ZelMenu_Manager* Manager()
{
    return g_ZelMenuManager;
}

// Moves the default-focus mark between the two widgets.
void MarkDefault(const char* marked, const char* unmarked)
{
    if (MenuControlLayer* widget = MENU_FindWidget(unmarked))
        widget->flags &= static_cast<uint8_t>(~MENU_FLAG_DEFAULT);
    if (MenuControlLayer* widget = MENU_FindWidget(marked))
        widget->flags |= MENU_FLAG_DEFAULT;
}

void ResumeGame()
{
    if (Manager())
        Manager()->resumeRequested = true;
    APP_RequestCloseAllMenus(true);
}

void QuitToMenu()
{
    APP_RequestCloseAllMenus(true);
    // The flag is still set when this runs after the countdown, because OnOpened leaves it up on a
    // yes answer; left set, it would make the next opening of the pause menu read a box answer
    // again.
    g_inGameQuitPending = false;
    MENU_PostQuitToMenu();
}
} // namespace

bool MainMenuControlHandler::OnActivate(MenuControlLayer& widget)
{
    struct Row
    {
        const char* widget;
        int32_t page;
    };
    static constexpr Row kRows[] = {{"NewGame", PAGE_START_NEW_GAME},
                                    {"LoadGame", PAGE_LOAD_SAVED_GAME},
                                    {"Options", PAGE_OPTIONS},
                                    {"ExtraFeatures", PAGE_EXTRA_FEATURES}};
    bool handled = false;
    for (const Row& row : kRows)
    {
        if (MENU_IsWidget(widget, row.widget))
        {
            APP_RequestOpenMenuPage(row.page, 0);
            handled = true;
        }
    }
    if (MENU_IsWidget(widget, "Quit"))
    {
        // Set before the message goes out, so that the page's OnClosed keeps the save list and its
        // next OnOpened looks for the answer.
        g_mainQuitPending = true;
        APP_HandleMenuMessage(MSG_CONFIRM_QUIT, 0);
        handled = true;
    }
    else if (MENU_IsWidget(widget, "Back"))
    {
        APP_RequestOpenMenuPage(PAGE_PROFILE_MENU, 1);
        handled = true;
    }
    if (handled)
        APP_PlayMenuPageSound();
    return handled;
}

bool MainMenuPageHandler::OnOpened(MenuPage& page)
{
    ZelMenu_Manager* manager = Manager();
    MENU_SetWidgetEnabled("SpecialLoad", false);
    MENU_SetWidgetVisible("SpecialLoad", false);
    if (manager)
        manager->inGame = false;
    APP_StartMenuMusic();
    if (GameSettingsMgr* settings = APP_GetSettingsManager())
    {
        // Writing the values back unchanged looks idle, but the setters also post them, so the
        // game is told the current hint, tutorial and blood choices whenever the main menu opens.
        settings->SetHintFrequency(settings->GetHintFrequency());
        settings->SetTutorials(settings->GetTutorials());
        settings->SetBloodOff(settings->IsBloodOff() ? 1 : 0);
    }
    if (manager && manager->openLoadPage)
    {
        // A one-shot request: it is cleared before the load page is shown, otherwise each return
        // to the main menu would jump to the load page again.
        manager->openLoadPage = false;
        manager->ShowPage(PAGE_LOAD_SAVED_GAME, false, true);
        return true;
    }
    // With a load under way the save list is left as it is; OnClosed keeps it under the same
    // condition.
    if (manager && manager->loadRequested)
        return true;
    // Coming back from the quit box takes this branch instead of rebuilding the list. After a no
    // answer the list that OnClosed kept is still there for the count below.
    if (g_mainQuitPending)
    {
        g_mainQuitPending = false;
        if (MENU_ClosedBoxAnswer() == MSGBOX_ANSWER_YES)
        {
            QuitRequested = 1;
            APP_RequestCloseAllMenus(true);
            return true;
        }
    }
    else if (PROF_GetCurrentProfile())
    {
        // The save list lives in the current profile's folder: without one there is nothing to list.
        PCHD_BuildSaveList();
    }
    // Decided after the list has been built. With no profile or no saves, "LoadGame" is disabled
    // and the default focus goes to "NewGame", so the focus does not rest on a dead row.
    const bool hasSaves = PROF_GetCurrentProfile() && PCHD_GetSaveCount() > 0;
    MENU_SetWidgetEnabled("LoadGame", hasSaves);
    if (hasSaves)
        MarkDefault("LoadGame", "NewGame");
    else
        MarkDefault("NewGame", "LoadGame");
    MENU_SyncPointerToFocus(page);
    MENU_SetWidgetText("Version", MENU_LocalWide("P_MainMenu", "Version"));
    return true;
}

bool MainMenuPageHandler::OnClosed(MenuPage&)
{
    const bool loadRequested = Manager() && Manager()->loadRequested;
    // The list outlives the page in two cases: the quit box may return here without a rebuild, and
    // a requested load still has to go through.
    if (!g_mainQuitPending && !loadRequested)
        PCHD_FreeSaveList();
    return true;
}

bool StartNewGameControlHandler::OnActivate(MenuControlLayer& widget)
{
    static constexpr const char* kDifficulties[] = {"Easy", "Normal", "Hard", "Impossible"};
    if (MENU_IsWidget(widget, "Back"))
    {
        APP_RequestCloseMenuPage(0, false);
        APP_PlayMenuPageSound();
        return true;
    }
    // The position in the table is the difficulty that gets posted: "Easy" gives 0 and "Hard"
    // gives 2. Reordering the names would change the difficulty that a row starts.
    for (int32_t difficulty = 0; difficulty < 4; ++difficulty)
    {
        if (!MENU_IsWidget(widget, kDifficulties[difficulty]))
            continue;
        APP_PlayMenuPageSound();
        MENU_PostStartNewGame(difficulty);
        APP_RequestCloseAllMenus(true);
        APP_StopMenuMusic();
        if (Manager())
            Manager()->unloadMainMenu = true;
        return true;
    }
    return false;
}

bool StartNewGamePageHandler::OnOpened(MenuPage& page)
{
    // The row is selected first, since the pointer is then moved to whatever holds the focus.
    MENU_SelectWidget("Normal");
    MENU_SyncPointerToFocus(page);
    return true;
}

bool InGameMenuControlHandler::OnActivate(MenuControlLayer& widget)
{
    // Reports the press as handled but does nothing, so no second choice can start while the nav
    // map is open or the quit countdown runs.
    if (APP_IsNavMapOpen() || g_quitDelay > kNoQuitDelay)
        return true;
    if (MENU_IsWidget(widget, "Options"))
    {
        APP_RequestOpenMenuPage(PAGE_OPTIONS, 0);
    }
    else if (MENU_IsWidget(widget, "Combo List"))
    {
        APP_RequestOpenMenuPage(PAGE_COMBO_FIRST, 0);
    }
    else if (MENU_IsWidget(widget, "MainMenu"))
    {
        MENU_PlaySound(MENU_SOUND_ASK_QUIT);
        g_inGameQuitPending = true;
        APP_HandleMenuMessage(MSG_CONFIRM_IN_GAME_QUIT, 0);
    }
    else if (MENU_IsWidget(widget, "Continue") || MENU_IsWidget(widget, "Back"))
    {
        ResumeGame();
    }
    else if (MENU_IsWidget(widget, "Nav Map"))
    {
        // The game has to run briefly for the nav map request. With a hold-off of 2, the next
        // OnUpdate lowers it to 1 and leaves the game running, and the one after reaches 0 and
        // pauses again. Without the hold-off the first update would pause at once.
        GamePaused = 0;
        g_pauseHoldOff = kNavMapPauseFrames;
        APP_InGameMenuHold = 1;
        MENU_PostOpenNavMap();
        return false;
    }
    else
    {
        return false;
    }
    APP_PlayMenuPageSound();
    return true;
}

bool InGameMenuControlHandler::OnKeyUp(MenuControlLayer&, const MenuKeyEvent& key)
{
    // Keys other than back and continue are passed on, and so are these two while a menu
    // transition is pending, which keeps a resume from being requested on top of it.
    if ((key.code != kKeyBack && key.code != kKeyContinue) || APP_MenuTransition.pendingKind != MENU_REQUEST_NONE)
        return false;
    APP_PlayMenuPageSound();
    ResumeGame();
    return true;
}

bool InGameMenuPageHandler::OnOpened(MenuPage& page)
{
    // Stops button 9 from being produced while the pause menu is open; OnClosed switches it on
    // again.
    APP_SetSecondActionFlag(0);
    MENU_SetWidgetEnabled("Nav Map", AI_Wor_GetMapSector() != 0 && APP_MenuPages.navMapEntry != 0);
    if (g_inGameQuitPending)
    {
        if (MENU_ClosedBoxAnswer() == MSGBOX_ANSWER_YES)
        {
            // With the manager in game, the quit is put off: the overlay goes now and OnUpdate
            // finishes the job. Otherwise there is nothing to wait for and the quit is posted at
            // once.
            if (Manager() && Manager()->inGame)
            {
                MENU_PlaySound(MENU_SOUND_QUIT);
                Manager()->RemoveOverlay();
                g_quitDelay = kQuitDelay;
            }
            else
            {
                QuitToMenu();
            }
            return true;
        }
        g_inGameQuitPending = false;
    }
    MENU_SyncPointerToFocus(page);
    return true;
}

bool InGameMenuPageHandler::OnClosed(MenuPage&)
{
    APP_SetSecondActionFlag(1);
    return true;
}

bool InGameMenuPageHandler::OnUpdate(MenuPage&, float frameTime)
{
    if (g_pauseHoldOff > 0)
    {
        if (--g_pauseHoldOff == 0)
            GamePaused = 1;
    }
    else
    {
        GamePaused = 1;
    }
    if (g_quitDelay > kNoQuitDelay)
    {
        // Counts from 1.0 down by the frame time: with steps of 0.25 the fourth update reaches 0
        // and quits. The value is reset before quitting, so the quit is posted once and the menu
        // accepts presses again.
        g_quitDelay -= frameTime;
        if (g_quitDelay <= 0.0f)
        {
            g_quitDelay = kNoQuitDelay;
            if (Manager() && Manager()->inGame)
                Manager()->resumeRequested = true;
            QuitToMenu();
        }
    }
    return false;
}

bool GameOverControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Retry"))
    {
        GamePaused = 0;
        APP_RequestCloseAllMenus(true);
        MENU_PostRetry();
        if (Manager())
            Manager()->inGame = false;
    }
    else if (MENU_IsWidget(widget, "Quit"))
    {
        MENU_PlaySound(MENU_SOUND_ASK_QUIT);
        g_gameOverQuitPending = true;
        APP_HandleMenuMessage(MSG_CONFIRM_IN_GAME_QUIT, 0);
    }
    else
    {
        return false;
    }
    APP_PlayMenuPageSound();
    return true;
}

bool GameOverPageHandler::OnOpened(MenuPage&)
{
    // Set on each opening, including the one after the quit box; Retry and a confirmed quit clear
    // it again.
    if (Manager())
        Manager()->inGame = true;
    // The music manager is asked for only while sound is active, and a null manager skips the row.
    if (MusicManager* music = SNDG_IsSoundActive() ? MUS_GetManager() : nullptr)
        music->PostRow(kMusicRowStop);
    if (!g_gameOverQuitPending)
        return true;
    // Cleared before the answer is read, so a no answer leaves the page ready for a new question.
    g_gameOverQuitPending = false;
    if (MENU_ClosedBoxAnswer() == MSGBOX_ANSWER_YES)
    {
        // The pause is lifted before the menus close and the quit is posted, as in the Retry
        // branch.
        GamePaused = 0;
        MENU_PlaySound(MENU_SOUND_QUIT);
        APP_RequestCloseAllMenus(true);
        MENU_PostQuitToMenu();
        if (Manager())
            Manager()->inGame = false;
    }
    return true;
}
