/*
 * Implements menu behaviour shared between pages, the message box page, the options hub and the
 * short page before the pause menu. Handlers recognise widgets by name and mostly post requests to
 * open or close pages instead of switching pages themselves. The message box handlers work on the
 * topmost record of the box stack: the page handler fills the widgets from it, and the control
 * handler turns a button or key into its answer. The page before the pause menu shares the resume
 * and in-game flags with the menu manager, which may be null.
 */
#include "pc/app/commonmenuhandlers.h"

#include "engine/world/engglobals.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "pc/app/gameinput.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "platform/codepage.h"

#include <string>

namespace
{
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyContinue = 132;
constexpr std::size_t kBoxTextLength = 511;
constexpr float kPauseMenuDelay = 0.25f;
constexpr int32_t kInGameMenuPage = 21;

// Null when the count is below 1 or above the number of levels, so callers must test the result.
// The pointer goes into the box array itself and does not own the record.
MessageBoxRecord* TopBox()
{
    if (APP_MessageBoxCount < 1 || APP_MessageBoxCount > kMessageBoxLevels)
        return nullptr;
    return &APP_MessageBoxes[APP_MessageBoxCount - 1];
}

// Converts one byte at a time and cuts the text at the limit, so a multibyte sequence would not be
// joined into one character.
std::u16string Wide(const std::string& text, std::size_t limit)
{
    std::u16string wide;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i)
        wide += PLAT_AnsiCharToWide(text[i]);
    return wide;
}

// One button of the box: shown with its caption and enabled, or hidden and disabled.
void ShowButton(const char* name, bool shown, const std::string& caption)
{
    // Visibility and enabling change together, so a hidden button cannot stay enabled. Its caption
    // is left as it was.
    MENU_SetWidgetVisible(name, shown);
    MENU_SetWidgetEnabled(name, shown);
    if (shown)
        MENU_SetWidgetCaption(name, Wide(caption, kBoxTextLength));
}
} // namespace

bool EscapeKeyHandler::OnKeyUp(MenuControlLayer&, const MenuKeyEvent& key)
{
    if (APP_MenuTransition.pendingKind != MENU_REQUEST_NONE || key.code != kKeyEscape)
        return false;
    if (MenuControlLayer* back = MENU_FindWidget("Back"))
        back->Activate();
    else if (MenuControlLayer* next = MENU_FindWidget("Continue"))
        next->Activate();
    else
        APP_RequestCloseMenuPage(0, false);
    return true;
}

bool HoverSoundHandler::OnPointerEnter(MenuControlLayer& widget)
{
    // The match is on part of the name, so "BlackRectangle3" counts as decorative too.
    const bool decorative =
        widget.name.find("Shmue") != std::string::npos || widget.name.find("Rectangle") != std::string::npos;
    if (!decorative && widget.visible)
        MENU_PlaySound(MENU_SOUND_SELECT);
    return false;
}

bool ClickSoundHandler::OnActivate(MenuControlLayer& widget)
{
    if (widget.visible)
        MENU_PlaySound(MENU_SOUND_CONFIRM);
    return false;
}

bool MessageBoxPageHandler::OnOpened(MenuPage& page)
{
    const MessageBoxRecord* box = TopBox();
    // Without an open box the widgets stay untouched and m_setUp keeps its value, so no second
    // layout is scheduled.
    if (!box || !box->open)
        return true;
    m_setUp = true;
    MENU_SetWidgetVisible("BlackRectangle", false);
    if (MenuControlLayer* focused = page.FocusedLayer())
        focused->KillFocus();
    MENU_SetWidgetText("Text", Wide(box->text, kBoxTextLength));
    // The type decides the buttons. Type 0 shows OK with a blank caption, and type 1 shows OK with
    // the first label. Type 2 shows Yes and No with labels one and two, each hidden when its label
    // is a single space. Type 3 shows all three: Yes takes label one, OK label two and No label
    // three.
    const int32_t kind = box->type;
    const std::string& caption1 = box->labels[0];
    const std::string& caption2 = box->labels[1];
    const std::string& caption3 = box->labels[2];
    const bool okShown = kind == 0 || kind == 1 || kind == 3;
    ShowButton("OK", okShown, kind == 1 ? caption1 : kind == 3 ? caption2 : std::string(" "));
    ShowButton("Yes", (kind == 2 && caption1 != " ") || kind == 3, caption1);
    ShowButton("No", (kind == 2 && caption2 != " ") || kind == 3, kind == 3 ? caption3 : caption2);
    const int32_t chosen = box->defaultButton;
    if (chosen == MSGBOX_ANSWER_OK || (kind == 0 && chosen == MSGBOX_ANSWER_NONE))
        MENU_SelectWidget("OK");
    else if (chosen == MSGBOX_ANSWER_YES)
        MENU_SelectWidget("Yes");
    else if (chosen == MSGBOX_ANSWER_NO)
        MENU_SelectWidget("No");
    APP_LayoutMessageBox(page, kind > 0);
    return true;
}

bool MessageBoxPageHandler::OnUpdate(MenuPage& page, float)
{
    if (m_setUp)
    {
        // Cleared first, so the second layout and the return of the rectangle happen once per
        // opening. The box may be gone by now, hence the null test.
        m_setUp = false;
        const MessageBoxRecord* box = TopBox();
        APP_LayoutMessageBox(page, box && box->type > 0);
        MENU_SetWidgetVisible("BlackRectangle", true);
    }
    APP_StepTopMessageBox();
    return true;
}

bool MessageBoxControlHandler::OnActivate(MenuControlLayer& widget)
{
    const MessageBoxRecord* box = TopBox();
    if (!box || (box->flags & MSGBOX_FLAG_NO_BUTTONS))
        return false;
    int32_t answer = MSGBOX_ANSWER_NONE;
    // OK on a type 0 box leaves the answer at none, so the press is reported as not handled and
    // the box stays unanswered.
    if (MENU_IsWidget(widget, "Yes"))
        answer = MSGBOX_ANSWER_YES;
    else if (MENU_IsWidget(widget, "No"))
        answer = MSGBOX_ANSWER_NO;
    else if (MENU_IsWidget(widget, "OK") && box->type >= 1)
        answer = MSGBOX_ANSWER_OK;
    if (answer == MSGBOX_ANSWER_NONE)
        return false;
    APP_AnswerTopMessageBox(answer);
    APP_PlayMenuPageSound();
    return true;
}

bool MessageBoxControlHandler::OnKeyUp(MenuControlLayer&, const MenuKeyEvent& key)
{
    const MessageBoxRecord* box = TopBox();
    // This key answers a box that offers at most a plain confirmation: type 1, or a box flagged as
    // having no buttons. Types 2 and 3 with buttons need a choice, so the key is ignored there.
    if (!box || key.code != kKeyContinue || !(box->type == 1 || (box->flags & MSGBOX_FLAG_NO_BUTTONS)))
        return false;
    APP_AnswerTopMessageBox(MSGBOX_ANSWER_OK);
    return true;
}

bool OptionsControlHandler::OnActivate(MenuControlLayer& widget)
{
    struct Row
    {
        const char* widget;
        int32_t page;
    };
    static constexpr Row kRows[] = {{"Video", 1}, {"Sounds", 0}, {"Controls", 2}, {"Game", 5}};
    bool handled = false;
    for (const Row& row : kRows)
    {
        if (MENU_IsWidget(widget, row.widget))
        {
            APP_RequestOpenMenuPage(row.page, 0);
            handled = true;
        }
    }
    if (MENU_IsWidget(widget, "Back"))
    {
        APP_RequestCloseMenuPage(0, false);
        handled = true;
    }
    if (handled)
        APP_PlayMenuPageSound();
    return handled;
}

bool OptionsPageHandler::OnOpened(MenuPage& page)
{
    MENU_SyncPointerToFocus(page);
    return true;
}

bool PreInGameMenuPageHandler::OnOpened(MenuPage&)
{
    APP_SetSecondActionFlag(0);
    if (g_ZelMenuManager)
        g_ZelMenuManager->inGame = true;
    return true;
}

bool PreInGameMenuPageHandler::OnUpdate(MenuPage&, float frameTime)
{
    m_timer += frameTime;
    // With frames of 0.1 seconds the third update reaches 0.3 and passes the delay. The timer
    // keeps growing afterwards, so m_done is what stops a new open request on each later update.
    if (m_timer > kPauseMenuDelay && !m_done)
    {
        GamePaused = 1;
        // Cleared before the pause menu opens, so that a request left from an earlier pause cannot
        // pass for a new one in OnClosed.
        if (g_ZelMenuManager)
            g_ZelMenuManager->resumeRequested = false;
        APP_RequestOpenMenuPage(kInGameMenuPage, 0);
        m_done = true;
    }
    return true;
}

bool PreInGameMenuPageHandler::OnClosed(MenuPage&)
{
    APP_SetSecondActionFlag(1);
    ZelMenu_Manager* manager = g_ZelMenuManager;
    // Only a resume request unpauses the game. Timer and m_done are reset with it, so the next
    // pause waits the full delay again and can open the menu.
    if (manager && manager->resumeRequested)
    {
        manager->inGame = false;
        m_timer = 0.0f;
        m_done = false;
        GamePaused = 0;
        APP_PostForcedPress();
    }
    return true;
}

void MENU_StartLevel(int level)
{
    MENU_PostLoadLevel(level);
    APP_RequestCloseAllMenus(true);
    APP_StopMenuMusic();
    // Without a manager this flag is skipped, but the load, the closing and the music stop have
    // been asked for already.
    if (g_ZelMenuManager)
        g_ZelMenuManager->unloadMainMenu = true;
}
