/*
 * Runs the save page: fills its list, turns clicks and keys into saving, overwriting or deleting,
 * and acts on the confirmation box. The handlers share g_save, whose pendingAction carries a
 * request across the box: it is set before the box opens, and the page's next OnOpened clears it
 * and acts on the answer. A separate confirmation page stores its yes or no as a message box
 * answer and asks for the menus to close.
 */
#include "pc/app/savepages.h"

#include "engine/world/engglobals.h"
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/listcontent.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "pc/app/menurepeat.h"
#include "pc/app/savegames.h"
#include "pc/app/savelist.h"

#include <vector>

namespace
{
enum PendingAction : int32_t
{
    PENDING_NONE = 0,
    PENDING_DELETE = 1,
    PENDING_OVERWRITE = 2,
};

constexpr int32_t kMsgDeleteConfirm = 70;
constexpr int32_t kMsgOverwriteConfirm = 73;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyAccept = 128;
// The same -1 that tells PCHD_SaveGame to write a new file.
constexpr int32_t kNewSave = -1;

struct SavePageState
{
    // Borrowed from the page, not owned. It is null when the page has no such list, so users check
    // it first.
    ListContent* list = nullptr;
    int32_t pendingAction = PENDING_NONE;
    // Both columns stay at -1 until the first opening that finds a list adds them; later openings
    // reuse the numbers.
    int32_t captionColumn = -1;
    int32_t timeColumn = -1;
    std::vector<MenuSaveEntry> records;
    // The selection OnUpdate last saw. Since -1 matches no row, the first update after a plain
    // opening counts as a change and plays the select sound.
    int32_t lastSelection = -1;
    MenuRepeat repeat;
};

SavePageState g_save;

bool IsSaveList(const MenuControlLayer& widget)
{
    return MENU_IsWidget(widget, "SaveList");
}

// Without a list this gives 0, the new-save row, for which RowData gives kNewSave.
int32_t SelectedRow()
{
    return g_save.list ? g_save.list->selectedRow : 0;
}

// The save index a row stands for: -1 for the new-save row.
int32_t RowData(int32_t row)
{
    const ListContent* list = g_save.list;
    if (!list || row < 0 || static_cast<std::size_t>(row) >= list->rows.size())
        return kNewSave;
    // A row number is not a save index, because the rows are sorted by time. If save 1 is newer
    // than save 0, row 1 carries index 1 and row 2 carries index 0.
    return list->rows[static_cast<std::size_t>(row)].value;
}

void ShowDescription()
{
    MENU_SetWidgetText("SaveGameDesc", MENU_BankText(kMenuPlaceBank, APP_GetSavePlace()));
}

// Needs a list and both column numbers; FillSaveList checks the list before it calls this.
void AddRow(const std::u16string& caption, const std::u16string& time, int32_t data)
{
    ListContent& list = *g_save.list;
    const int32_t row = list.AddRow(caption, data);
    list.SetCell(row, g_save.captionColumn, caption);
    list.SetCell(row, g_save.timeColumn, time);
}

void FillSaveList()
{
    g_save.records = MENU_SortedSaves();
    if (!g_save.list)
        return;
    g_save.list->Clear();
    AddRow(MENU_LocalWide("P_SaveGame", "EmptySlot") + u"\n-------------", u"--/--/---- --:--", kNewSave);
    for (const MenuSaveEntry& record : g_save.records)
        AddRow(MENU_SaveCaption(record), MENU_SaveTime(record), record.index);
    // A refill always puts the selection back on the new-save row, so a row chosen earlier must be
    // read before it.
    g_save.list->selectedRow = 0;
    ShowDescription();
    g_save.list->Layout();
}

void PostSave(int32_t data)
{
    // Must be set before the menus close: OnClosed frees the save list unless it sees this flag,
    // and the posted index refers to that list.
    if (g_ZelMenuManager)
        g_ZelMenuManager->saveRequested = true;
    GamePaused = 0;
    MENU_ForgetClosedBoxAnswer();
    MENU_PostSaveGame(data);
    APP_RequestCloseAllMenus(true);
}

void StartSave()
{
    MENU_PlaySound(MENU_SOUND_CONFIRM);
    // Row 0 makes a new file and needs no question. Any other row holds an existing save, so it is
    // overwritten only after a yes.
    if (SelectedRow() != 0)
    {
        g_save.pendingAction = PENDING_OVERWRITE;
        APP_HandleMenuMessage(kMsgOverwriteConfirm, 0);
        return;
    }
    PostSave(RowData(0));
}
} // namespace

bool SaveGameControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Back"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        GamePaused = 0;
        MENU_PostLeaveSavePoint();
        APP_RequestCloseAllMenus(true);
    }
    else if (MENU_IsWidget(widget, "Delete"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        g_save.pendingAction = PENDING_DELETE;
        APP_HandleMenuMessage(kMsgDeleteConfirm, 0);
    }
    else if (MENU_IsWidget(widget, "Save"))
    {
        StartSave();
    }
    else
    {
        return false;
    }
    APP_PlayMenuPageSound();
    return true;
}

bool SaveGameControlHandler::OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    // While repeat.sending is set, arrow events neither start the repeat here nor stop it in
    // OnKeyUp.
    if (IsSaveList(widget) && !g_save.repeat.sending && (key.code == kKeyUp || key.code == kKeyDown))
        g_save.repeat.Start(MenuRepeat::KEY, key.code == kKeyUp, &widget);
    return false;
}

bool SaveGameControlHandler::OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    if (g_save.repeat.sending)
        return false;
    // An arrow that moved the focus off the list is released on the next widget: the repeat stops there too.
    g_save.repeat.Stop(MenuRepeat::KEY);
    if (!IsSaveList(widget) || (key.code != kKeyEnter && key.code != kKeyAccept))
        return false;
    StartSave();
    return true;
}

bool SaveGameControlHandler::OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    if (IsSaveList(widget))
        g_save.repeat.StartAtArrow(g_save.list, widget, pointer);
    return false;
}

bool SaveGameControlHandler::OnButtonUp(MenuControlLayer& widget, const MenuPointerRecord&)
{
    if (IsSaveList(widget))
    {
        g_save.repeat.Stop(MenuRepeat::MOUSE);
        g_save.repeat.Stop(MenuRepeat::KEY);
    }
    return false;
}

bool SaveGameControlHandler::OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    // A double click where RowAt finds no row gives a negative number and must not save the row
    // that happens to be selected.
    if (!IsSaveList(widget) || !g_save.list || g_save.list->RowAt(pointer.x, pointer.y) < 0)
        return false;
    StartSave();
    return true;
}

bool SaveGameControlHandler::OnPointerMove(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    // A left button held over another widget ends a key repeat, unless the repeat itself is held
    // by the mouse.
    if (!g_save.repeat.mouseHeld && (pointer.buttons & MENU_POINTER_LEFT) && !IsSaveList(widget))
        g_save.repeat.Stop(MenuRepeat::KEY);
    return false;
}

bool SaveGameControlHandler::OnPointerEnter(MenuControlLayer& widget)
{
    if (!IsSaveList(widget))
        MENU_PlaySound(MENU_SOUND_SELECT);
    return false;
}

bool SaveGameControlHandler::OnPointerLeave(MenuControlLayer& widget)
{
    if (IsSaveList(widget))
        g_save.repeat.Stop(MenuRepeat::MOUSE);
    return false;
}

bool SaveGamePageHandler::OnOpened(MenuPage& page)
{
    MENU_SyncPointerToFocus(page);
    if (g_ZelMenuManager)
        g_ZelMenuManager->inGame = true;
    g_save.repeat.Stop(MenuRepeat::MOUSE);
    g_save.repeat.Stop(MenuRepeat::KEY);
    const int32_t action = g_save.pendingAction;
    // Cleared before it is acted on, so that a later opening cannot carry out the same request
    // again.
    g_save.pendingAction = PENDING_NONE;
    const bool yes = MENU_ClosedBoxAnswer() == MSGBOX_ANSWER_YES;
    if (action == PENDING_DELETE)
    {
        // Must come before FillSaveList, which replaces the rows and resets the selection that
        // names the save to delete.
        if (yes)
            PCHD_DeleteSave(RowData(SelectedRow()));
    }
    else if (action == PENDING_OVERWRITE)
    {
        // A declined overwrite returns early, which leaves the rows and the player's selection as
        // they were.
        if (!yes)
            return true;
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        PostSave(RowData(SelectedRow()));
        return true;
    }
    else
    {
        g_save.lastSelection = -1;
        APP_ClearSaveStatus();
        // Does nothing when a list already exists.
        PCHD_BuildSaveList();
        MenuLayer* listLayer = page.FindLayer("SaveList");
        // Content of another type gives null, and the page then works without rows.
        g_save.list = listLayer ? dynamic_cast<ListContent*>(&listLayer->Content()) : nullptr;
        if (g_save.list && g_save.captionColumn < 0)
        {
            g_save.captionColumn = g_save.list->AddColumn("Caption");
            g_save.timeColumn = g_save.list->AddColumn("Time");
        }
    }
    ShowDescription();
    FillSaveList();
    MENU_SetWidgetEnabled("Delete", SelectedRow() > 0);
    page.SetDefaultFocus();
    return true;
}

bool SaveGamePageHandler::OnClosed(MenuPage&)
{
    // A pending action means a confirmation was asked for, so the game stays paused and the list
    // is kept for the chosen index. Without one the page is really being left, and the list is
    // freed unless a requested save still needs it.
    if (g_save.pendingAction == PENDING_NONE)
    {
        GamePaused = 0;
        if (!(g_ZelMenuManager && g_ZelMenuManager->saveRequested))
            PCHD_FreeSaveList();
    }
    g_save.records.clear();
    return true;
}

bool SaveGamePageHandler::OnUpdate(MenuPage&, float frameTime)
{
    // Checked at each update because the selection can move at any time; row 0 has no file to
    // delete.
    MENU_SetWidgetEnabled("Delete", SelectedRow() > 0);
    g_save.repeat.Step(frameTime);
    if (g_save.list && g_save.list->selectedRow != g_save.lastSelection)
    {
        g_save.lastSelection = g_save.list->selectedRow;
        MENU_PlaySound(MENU_SOUND_SELECT);
    }
    return true;
}

bool SaveConfirmationControlHandler::OnActivate(MenuControlLayer& widget)
{
    const bool yes = MENU_IsWidget(widget, "Yes");
    if (!yes && !MENU_IsWidget(widget, "No"))
        return false;
    GamePaused = 0;
    // Only a no takes the menus out of the in-game state; a yes leaves the flag as it is.
    if (!yes && g_ZelMenuManager)
        g_ZelMenuManager->inGame = false;
    APP_SetMessageBoxAnswer(kMessageBoxLevels, 2, yes ? MSGBOX_ANSWER_YES : MSGBOX_ANSWER_NO);
    APP_RequestCloseAllMenus(true);
    return true;
}

bool SaveConfirmationPageHandler::OnOpened(MenuPage&)
{
    if (g_ZelMenuManager)
        g_ZelMenuManager->inGame = true;
    // Drops a request left over from the save page, so that its next opening does not take this
    // page's answer for a delete or an overwrite.
    g_save.pendingAction = PENDING_NONE;
    return true;
}
