/*
 * Drives the save list through one state shared by both handlers. A fresh opening builds the save
 * list, finds the list content and fills its rows; each update then steps the held key or arrow
 * repeat and refreshes the picture once the selection has moved. The Load button, the keys and the
 * double click end in the same load step, which either starts a cinematic or posts the load and
 * closes the menus. A delete spans two openings: the button marks it pending and raises the
 * question, and the next opening reads the answer and carries it out.
 */
#include "pc/app/loadpage.h"

#include "menu/game/gametexturestage.h"
#include "menu/game/menuimagetable.h"
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/imagecontent.h"
#include "menu/listcontent.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "pc/app/menurepeat.h"
#include "pc/app/savegames.h"
#include "pc/app/savelist.h"
#include "pc/app/video.h"

#include <vector>

namespace
{
constexpr int32_t kMsgDeleteConfirm = 70;
constexpr int32_t kMsgDeleteFailed = 88;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyAccept = 128;
constexpr int32_t kPlaceCount = 53;
// The two places whose save plays a cinematic instead of loading.
constexpr int32_t kCinematicPlaces[2] = {52, 53};
// Paired by position with the places above: place 52 plays 4 and place 53 plays 5.
constexpr int32_t kCinematics[2] = {4, 5};
constexpr uint8_t kListOptions = 6;

// Outlives a close of the page, which is how the pending delete and the list's selected row are
// still there when the page opens again after the question.
struct LoadPageState
{
    ListContent* list = nullptr;
    std::vector<MenuSaveEntry> entries;
    int thumbnailBase = 0;
    int32_t shownRow = -1;
    int32_t captionColumn = -1;
    int32_t timeColumn = -1;
    bool deletePending = false;
    MenuRepeat repeat;
};

LoadPageState g_load;

bool IsList(const MenuControlLayer& widget)
{
    return MENU_IsWidget(widget, "SaveLoadList");
}

// Gives null for row -1, for a row past the end and once the entries are cleared. The pointer
// leads into the vector, so it must not be kept across a refill or a close.
const MenuSaveEntry* Entry(int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= g_load.entries.size())
        return nullptr;
    return &g_load.entries[static_cast<std::size_t>(row)];
}

int32_t SelectedRow()
{
    return g_load.list ? g_load.list->selectedRow : -1;
}

// Adds the rows in the order of the entries, so that a row number is also an index into them;
// sorting one without the other would show and load the wrong save. Each row also carries its
// save's own index, which stays usable after the entries are cleared.
void FillSaveList()
{
    g_load.entries = MENU_SortedSaves();
    ListContent* list = g_load.list;
    if (!list)
        return;
    list->Clear();
    for (const MenuSaveEntry& entry : g_load.entries)
    {
        const int32_t row = list->AddRow(MENU_SaveCaption(entry), entry.index);
        list->SetCell(row, g_load.captionColumn, MENU_SaveCaption(entry));
        list->SetCell(row, g_load.timeColumn, MENU_SaveTime(entry));
    }
    list->flags |= kListOptions;
    list->selectedRow = list->rows.empty() ? -1 : 0;
    list->Layout();
}

// Place p shows the p-th texture of the thumbnail run; a place outside the run, or a texture past the table,
// shows no picture.
void ShowThumbnail(int32_t row)
{
    MenuLayer* layer = g_ZelMenuManager && g_ZelMenuManager->GetTopPage()
                           ? g_ZelMenuManager->GetTopPage()->FindLayer("Load Thumb")
                           : nullptr;
    auto* image = layer ? dynamic_cast<ImageContent*>(&layer->Content()) : nullptr;
    auto* stage = image ? dynamic_cast<GameTextureStage*>(image->material) : nullptr;
    if (!stage)
        return;
    const MenuSaveEntry* entry = Entry(row);
    // The place is checked before it is added: it comes from the save file.
    const bool inRun = entry && entry->place >= 1 && entry->place <= kPlaceCount && g_load.thumbnailBase > 0;
    // Places count from 1: with the run starting at image 100, place 3 shows image 102.
    const int index = inRun ? g_load.thumbnailBase + entry->place - 1 : -1;
    const bool shown = inRun && index < kMenuImageCount;
    layer->visible = shown ? 1 : 0;
    if (shown)
        stage->imageIndex = index;
}

// The sound comes first, so it is heard even when no row is selected and nothing gets loaded.
void LoadEntry(int32_t row)
{
    MENU_PlaySound(MENU_SOUND_CONFIRM);
    const MenuSaveEntry* entry = Entry(row);
    if (!entry)
        return;
    for (int i = 0; i < 2; ++i)
    {
        if (entry->place == kCinematicPlaces[i])
        {
            // This path leaves before a load is requested, so closing the page frees the save list
            // as usual.
            VIDEO_PlayMovie(1, kCinematics[i], 0, 0);
            APP_RequestCloseMenuPage(0, true);
            return;
        }
    }
    ZelMenu_Manager* manager = g_ZelMenuManager;
    // Set before the menus are asked to close, because the page's close looks at it to decide
    // whether to keep the save list.
    if (manager)
        manager->loadRequested = true;
    MENU_ForgetClosedBoxAnswer();
    // The index is read from the entry before the close requests, since closing the page clears
    // the entries this pointer leads into.
    MENU_PostLoadGame(entry->index);
    APP_RequestCloseAllMenus(true);
    APP_StopMenuMusic();
    if (manager)
        manager->unloadMainMenu = true;
}
} // namespace

bool LoadSavedGameControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Back"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        APP_RequestCloseMenuPage(0, false);
    }
    else if (MENU_IsWidget(widget, "Delete"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        // Marked before the question is raised, so that a close of the page under the box keeps
        // the save list and the next opening knows to look at the answer.
        g_load.deletePending = true;
        APP_HandleMenuMessage(kMsgDeleteConfirm, 0);
    }
    else if (MENU_IsWidget(widget, "Load"))
    {
        // The list itself passes all the tests here: activating it plays the page sound and
        // returns true but loads nothing. Loading from the list is done on key release or double
        // click.
        LoadEntry(SelectedRow());
    }
    else if (!IsList(widget))
    {
        return false;
    }
    APP_PlayMenuPageSound();
    return true;
}

bool LoadSavedGameControlHandler::OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    // A key that arrives while the repeat is sending must not start the repeat anew. The second
    // argument is true for up and false for down.
    if (IsList(widget) && !g_load.repeat.sending && (key.code == kKeyUp || key.code == kKeyDown))
        g_load.repeat.Start(MenuRepeat::KEY, key.code == kKeyUp, &widget);
    return false;
}

bool LoadSavedGameControlHandler::OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    // Tested before the stop below, as a key release seen while the repeat is sending would
    // otherwise end it. Any other release ends the key repeat, whichever widget has it.
    if (g_load.repeat.sending)
        return false;
    g_load.repeat.Stop(MenuRepeat::KEY);
    if (!IsList(widget) || (key.code != kKeyEnter && key.code != kKeyAccept))
        return false;
    LoadEntry(SelectedRow());
    return true;
}

bool LoadSavedGameControlHandler::OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    if (IsList(widget))
        g_load.repeat.StartAtArrow(g_load.list, widget, pointer);
    return false;
}

bool LoadSavedGameControlHandler::OnButtonUp(MenuControlLayer&, const MenuPointerRecord& pointer)
{
    if (pointer.buttons & MENU_POINTER_LEFT)
    {
        g_load.repeat.Stop(MenuRepeat::MOUSE);
        g_load.repeat.Stop(MenuRepeat::KEY);
    }
    return false;
}

// The row under the pointer only decides whether to load; the save that is loaded is the selected
// row's.
bool LoadSavedGameControlHandler::OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    if (!IsList(widget) || !(pointer.buttons & MENU_POINTER_LEFT) || !g_load.list)
        return false;
    // A double click on a scroll arrow is taken, and loads nothing.
    if (g_load.list->RowAt(pointer.x, pointer.y) >= 0)
        LoadEntry(SelectedRow());
    return true;
}

bool LoadSavedGameControlHandler::OnPointerMove(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    if (!g_load.repeat.mouseHeld || !(pointer.buttons & MENU_POINTER_LEFT))
        return false;
    const int32_t part = IsList(widget) && g_load.list ? g_load.list->PartAt(pointer.x, pointer.y) : MENU_LIST_NONE;
    // The mouse repeat lives only while the pointer stays on the header or footer part; moving
    // onto a row or off the list ends it.
    if (part != MENU_LIST_HEADER && part != MENU_LIST_FOOTER)
        g_load.repeat.Stop(MenuRepeat::MOUSE);
    return false;
}

bool LoadSavedGameControlHandler::OnPointerEnter(MenuControlLayer& widget)
{
    // The list is left out because its select sound comes from the update, when the row changes.
    if (!IsList(widget))
        MENU_PlaySound(MENU_SOUND_SELECT);
    return false;
}

bool LoadSavedGameControlHandler::OnPointerLeave(MenuControlLayer&)
{
    g_load.repeat.Stop(MenuRepeat::MOUSE);
    return false;
}

bool LoadSavedGamePageHandler::OnOpened(MenuPage& page)
{
    MENU_SyncPointerToFocus(page, true);
    g_load.thumbnailBase = MENU_FindImageIndex("SaveThumb01");
    g_load.repeat.Stop(MenuRepeat::MOUSE);
    g_load.repeat.Stop(MenuRepeat::KEY);
    // No row counts as shown yet, so the first update with a selected row draws its picture.
    g_load.shownRow = -1;
    if (g_load.deletePending)
    {
        g_load.deletePending = false;
        if (MENU_ClosedBoxAnswer() == MSGBOX_ANSWER_YES)
        {
            // The entries went with the page's close under the box; the row keeps its save's index.
            const int32_t row = SelectedRow();
            const bool known = g_load.list && row >= 0 && static_cast<std::size_t>(row) < g_load.list->rows.size();
            if (!known || !PCHD_DeleteSave(g_load.list->rows[static_cast<std::size_t>(row)].value))
            {
                // The pending mark is already cleared, so the opening that follows this message
                // takes the fresh path and builds the list again.
                APP_HandleMenuMessage(kMsgDeleteFailed, 0);
                return true;
            }
            if (PCHD_GetSaveCount() == 0)
            {
                APP_RequestCloseMenuPage(0, false);
                return true;
            }
        }
    }
    else
    {
        APP_ClearSaveStatus();
        PCHD_BuildSaveList();
        MenuLayer* listLayer = page.FindLayer("SaveLoadList");
        g_load.list = listLayer ? dynamic_cast<ListContent*>(&listLayer->Content()) : nullptr;
        // The columns are added once; later openings reuse their numbers, since adding them again
        // would give the list further columns.
        if (g_load.list && g_load.captionColumn < 0)
        {
            g_load.captionColumn = g_load.list->AddColumn("Caption");
            g_load.timeColumn = g_load.list->AddColumn("Time");
        }
    }
    FillSaveList();
    page.SetDefaultFocus();
    return true;
}

bool LoadSavedGamePageHandler::OnClosed(MenuPage&)
{
    // The save list is kept in two cases: while a delete waits for its answer, and when a load was
    // requested. Both name their save by its index.
    if (!g_load.deletePending && !(g_ZelMenuManager && g_ZelMenuManager->loadRequested))
        PCHD_FreeSaveList();
    g_load.entries.clear();
    return true;
}

bool LoadSavedGamePageHandler::OnUpdate(MenuPage&, float frameTime)
{
    g_load.repeat.Step(frameTime);
    const int32_t row = SelectedRow();
    if (row != g_load.shownRow)
    {
        ShowThumbnail(row);
        g_load.shownRow = row;
        MENU_PlaySound(MENU_SOUND_SELECT);
    }
    return false;
}
