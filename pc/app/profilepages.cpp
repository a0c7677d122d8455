/*
 * Runs two menu pages, one that creates a profile and one that lists profiles to load or delete.
 * Questions and errors appear in message boxes that do not return an answer here: the page notes
 * what it asked in a file-level variable, opens the box, and acts on the answer the next time its
 * OnOpened runs. Both pages deselect the current profile on opening, which the later selection
 * depends on. A successful creation or load selects the profile, marks it as loaded and requests
 * the main menu.
 */
#include "pc/app/profilepages.h"

#include "engine/ai/natives/aisave.h"
#include "engine/world/engglobals.h"
#include "menu/editboxcontent.h"
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/listcontent.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/log.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "pc/app/menupagestate.h"
#include "pc/app/menurepeat.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/shell.h"
#include "platform/codepage.h"

#include <string>

namespace
{
enum Page : int32_t
{
    PAGE_MAIN_MENU = 7,
    PAGE_CREATE_PROFILE = 8,
    PAGE_PROFILE_MENU = 9,
};

enum Message : int32_t
{
    MSG_EMPTY_NAME = 59,
    MSG_INVALID_NAME = 60,
    MSG_NAME_EXISTS = 61,
    MSG_RESERVED_NAME = 62,
    MSG_CREATION_FAILED = 63,
    MSG_CONFIRM_QUIT = 64,
    MSG_CONFIRM_DELETE = 71,
    MSG_LOAD_ERROR = 72,
    MSG_DELETE_FAILED = 89,
};

// These match the codes the keyboard device sends, so W also arrives as 38 and S as 40.
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyAccept = 128;
constexpr int kFlagWords = 4;

// The profile layer keeps at most 10 bytes of a name, in the ANSI code page.
std::string AnsiName(const std::u16string& name)
{
    std::string ansi;
    for (std::size_t i = 0; i < name.size() && ansi.size() < PCHD_PROFILE_NAME_LENGTH; ++i)
        ansi += PLAT_WideCharToAnsi(name[i]);
    return ansi;
}

bool IsNameCharacter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The progress flags exist twice, in the script save words and in the settings' features, and both
// are cleared together. Without settings only the script words are cleared.
void ClearProgressFlags(GameSettingsMgr* settings)
{
    for (int word = 0; word < kFlagWords; ++word)
    {
        AI_Save_ClearFlagWord(word);
        if (settings)
            settings->SetFeatures(word, 0);
    }
}

void SetProfileLoaded(bool loaded)
{
    if (g_ZelMenuManager)
        g_ZelMenuManager->profileLoaded = loaded;
}

// --- "P_CreateProfile" ---

enum CreateState : int32_t
{
    CREATE_NONE = 0,
    CREATE_QUIT_ASKED = 1,
    CREATE_NAME_EXISTS = 2,
    CREATE_NAME_INVALID = 3,
    CREATE_FAILED = 4,
    CREATE_NAME_EMPTY = 5,
};

// Says why the last box was opened. It has to outlive the closing of the page, because OnOpened
// uses it to decide whether to quit and whether to keep the typed text.
int32_t g_createState = CREATE_NONE;
EditBoxContent* g_nameField = nullptr;

// A null shownName leaves the previously stored name in place, for messages that are not about a
// particular name.
void Refuse(int32_t state, int32_t message, const std::u16string* shownName)
{
    if (shownName)
        APP_MenuPages.typedProfileName = AnsiName(*shownName);
    g_createState = state;
    APP_HandleMenuMessage(message, 0);
}

// The player settings a new profile starts from.
void ResetPlayerSettings()
{
    if (GameSettingsMgr* settings = APP_GetSettingsManager())
    {
        // Through the device like any chosen record: the mode, shadow maps and effects follow the preset.
        settings->ApplyRatingPreset();
        settings->ResetGameSettings();
        settings->ResetAudio();
    }
    g_InputManager.SetDefaultBindings();
    ClearProgressFlags(APP_GetSettingsManager());
}

// The checks run in a fixed order and the first failure decides the message: empty, then invalid
// characters, then already existing. "Bob_1" is refused at the underscore, before the list is
// searched. Without a name field the name counts as empty.
void CreateProfile()
{
    const std::u16string name = g_nameField ? g_nameField->text : std::u16string();
    MENU_PlaySound(MENU_SOUND_CONFIRM);
    if (name.empty())
        return Refuse(CREATE_NAME_EMPTY, MSG_EMPTY_NAME, nullptr);
    for (char16_t c : name)
    {
        if (!IsNameCharacter(c))
            return Refuse(CREATE_NAME_INVALID, MSG_INVALID_NAME, nullptr);
    }
    if (PROF_ProfileExists(name.c_str()))
        return Refuse(CREATE_NAME_EXISTS, MSG_NAME_EXISTS, &name);
    // A name refused by the checks above never gets this far, so it leaves the player's settings
    // and bindings alone.
    ResetPlayerSettings();
    const int result = PROF_CreateProfile(name.c_str());
    if (result == 0)
    {
        // The entry's own spelling of the name is preferred to the typed one. Selecting works
        // because the page deselected any profile when it opened.
        const PCHD_ProfileEntry* entry = PROF_FindProfile(name.c_str());
        PROF_SelectProfile(entry ? entry->name : name.c_str());
        SetProfileLoaded(true);
        APP_RequestOpenMenuPage(PAGE_MAIN_MENU, 1);
    }
    else if (result == 4)
    {
        // Result 4 means the folder could not be created. The name has only letters and digits by
        // now, so the message blames a reserved name, such as CON on Windows.
        Refuse(CREATE_NAME_INVALID, MSG_RESERVED_NAME, &name);
    }
    else
    {
        Refuse(CREATE_FAILED, MSG_CREATION_FAILED, nullptr);
    }
}

// --- "P_ProfileMenu" ---

enum PendingAction : int32_t
{
    PENDING_NONE = 0,
    PENDING_DELETE = 1,
    PENDING_QUIT = 2,
    PENDING_LOAD_ERROR = 3,
};

// The page, widget and list pointers are valid only between OnOpened and OnClosed. The pending
// action and the last selection stay across a closing, so that they survive a message box.
struct ProfilePageState
{
    MenuPage* page = nullptr;
    MenuControlLayer* listWidget = nullptr;
    ListContent* list = nullptr;
    int32_t pendingAction = PENDING_NONE;
    int32_t lastSelection = -1;
    MenuRepeat repeat;
};

ProfilePageState g_profiles;

// The pending name is the one the delete confirmation shows.
std::string& PendingName()
{
    return APP_MenuPages.selectedProfileName;
}

// Gives an empty name when there is no list, no selected row or a row number past the end, so
// callers need no checks of their own.
std::u16string SelectedRowName()
{
    const ListContent* list = g_profiles.list;
    if (!list || list->selectedRow < 0 || static_cast<std::size_t>(list->selectedRow) >= list->rows.size())
        return {};
    return list->rows[static_cast<std::size_t>(list->selectedRow)].label;
}

// Rebuilds the rows and selects the pending name again, comparing in the shortened ANSI form. With
// rows "Ann" and "Bob", a pending "Bob" selects row 1; a pending "Zoe" matches nothing, so row 0
// is selected and the pending name becomes "Ann". An empty list gets selection -1 and an empty
// pending name.
void FillProfileList()
{
    ListContent* list = g_profiles.list;
    if (!list)
        return;
    list->Clear();
    int32_t selected = -1;
    int32_t row = 0;
    for (const PCHD_ProfileEntry* entry : g_ProfileList.Entries())
    {
        const std::u16string name(entry->name);
        if (selected < 0 && AnsiName(name) == PendingName())
            selected = row;
        list->AddRow(name, row);
        ++row;
    }
    if (selected < 0)
    {
        selected = 0;
        PendingName() = list->rows.empty() ? std::string() : AnsiName(list->rows.front().label);
    }
    list->selectedRow = list->rows.empty() ? -1 : selected;
    list->Layout();
}

bool IsProfileList(const MenuControlLayer& widget)
{
    return MENU_IsWidget(widget, "ProfileList");
}
} // namespace

bool CreateProfileControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Create"))
    {
        CreateProfile();
        return true;
    }
    if (MENU_IsWidget(widget, "Back"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        // Without profiles there is no profile menu to go back to, so the button asks about
        // quitting instead. OnOpened sets its caption by the same condition.
        if (PROF_GetProfileCount() > 0)
        {
            APP_RequestOpenMenuPage(PAGE_PROFILE_MENU, 1);
        }
        else
        {
            g_createState = CREATE_QUIT_ASKED;
            APP_HandleMenuMessage(MSG_CONFIRM_QUIT, 0);
        }
        return true;
    }
    return false;
}

// Enter in the name field presses the Create button, so both ways run the same checks. The key
// counts as handled even if the button is not found.
bool CreateProfileControlHandler::OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    if (!MENU_IsWidget(widget, "ProfileName") || key.code != kKeyEnter)
        return false;
    MenuPage* page = g_ZelMenuManager ? g_ZelMenuManager->GetPage(PAGE_CREATE_PROFILE) : nullptr;
    MenuLayer* create = page ? page->FindLayer("Create") : nullptr;
    if (MenuControlLayer* button = create ? create->AsControl() : nullptr)
        button->Activate();
    return true;
}

bool CreateProfileControlHandler::OnPointerEnter(MenuControlLayer& widget)
{
    if (!MENU_IsWidget(widget, "ProfileName"))
        MENU_PlaySound(MENU_SOUND_SELECT);
    return false;
}

bool CreateProfilePageHandler::OnOpened(MenuPage& page)
{
    // The answer counts only if this page asked to quit, since a Yes could also belong to another
    // box.
    if (g_createState == CREATE_QUIT_ASKED && MENU_ClosedBoxAnswer() == MSGBOX_ANSWER_YES)
    {
        APP_RequestCloseAllMenus(true);
        QuitRequested = 1;
        return true;
    }
    PROF_SelectProfile(nullptr);
    SetProfileLoaded(false);
    // Typed keys now come from window messages instead of DirectInput. OnClosed has to switch this
    // back, or the keyboard's Update would go on returning early.
    g_InputManager.SetTextEntryMode(true);
    MENU_SetWidgetCaption("Back", MENU_LocalWide("P_CreateProfile", PROF_GetProfileCount() > 0 ? "Back" : "Quit"));
    MenuLayer* field = page.FindLayer("ProfileName");
    g_nameField = field ? dynamic_cast<EditBoxContent*>(&field->Content()) : nullptr;
    // Only a fresh opening empties the field. After a refusal or a declined quit the state is
    // still set, so the typed name stays and can be corrected; the state is reset after this test.
    if (g_nameField && g_createState == CREATE_NONE)
        g_nameField->SetText(u"");
    g_createState = CREATE_NONE;
    page.SetDefaultFocus();
    return true;
}

bool CreateProfilePageHandler::OnClosed(MenuPage&)
{
    g_InputManager.SetTextEntryMode(false);
    g_nameField = nullptr;
    return true;
}

// Shared by the Select button, the Enter and accept keys and a double click on a row. An empty
// selection skips the load with the failure left at None, so it shows the error box but overwrites
// no file.
void MENU_LoadSelectedProfile()
{
    const std::u16string name = SelectedRowName();
    PCHD_LoadFailure failure = PCHD_LoadFailure::None;
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!name.empty() && PROF_LoadProfile(name.c_str(), &failure))
    {
        APP_ClearSafeMode();
        PROF_SelectProfile(name.c_str());
        // Clearing and then OR-ing makes each script word an exact copy of the loaded settings'
        // word, with no bits left from an earlier profile.
        for (int word = 0; word < kFlagWords; ++word)
        {
            AI_Save_ClearFlagWord(word);
            AI_Save_OrFlagWord(word, settings ? settings->GetFeatures(word) : 0);
        }
        SetProfileLoaded(true);
        APP_RequestOpenMenuPage(PAGE_MAIN_MENU, 1);
        return;
    }
    // Only a file that was read and found damaged is replaced: one that could not be opened or read this
    // time still holds the player's progress.
    if (failure == PCHD_LoadFailure::Invalid)
    {
        APP_LogPrintf("[Error] Profile load failed -> using default options\n");
        ClearProgressFlags(settings);
        PROF_SaveProfile(name.c_str());
    }
    // OnOpened has no branch for this value, so after the error box the list is refilled as on a
    // plain opening.
    g_profiles.pendingAction = PENDING_LOAD_ERROR;
    APP_HandleMenuMessage(MSG_LOAD_ERROR, 0);
}

bool ProfileMenuControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (IsProfileList(widget))
    {
        PendingName() = AnsiName(SelectedRowName());
    }
    else if (MENU_IsWidget(widget, "CreateNew"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        APP_RequestOpenMenuPage(PAGE_CREATE_PROFILE, 1);
    }
    else if (MENU_IsWidget(widget, "Select"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        MENU_LoadSelectedProfile();
    }
    else if (MENU_IsWidget(widget, "Delete"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        // Arrow keys can move the selection without activating the list, so the name is taken
        // again here; the question and the later deletion then use the same one.
        PendingName() = AnsiName(SelectedRowName());
        g_profiles.pendingAction = PENDING_DELETE;
        APP_HandleMenuMessage(MSG_CONFIRM_DELETE, 0);
    }
    else if (MENU_IsWidget(widget, "Quit"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        g_profiles.pendingAction = PENDING_QUIT;
        APP_HandleMenuMessage(MSG_CONFIRM_QUIT, 0);
    }
    else
    {
        return false;
    }
    APP_PlayMenuPageSound();
    return true;
}

bool ProfileMenuControlHandler::OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    // The repeat sends its own arrow keys to the list; while it does so they must not start it
    // again.
    if (!IsProfileList(widget) || g_profiles.repeat.sending)
        return false;
    // Only the repeat is started here. The result stays false, so this handler does not claim the
    // arrow key.
    if (key.code == kKeyUp || key.code == kKeyDown)
        g_profiles.repeat.Start(MenuRepeat::KEY, key.code == kKeyUp, &widget);
    return false;
}

bool ProfileMenuControlHandler::OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    if (g_profiles.repeat.sending)
        return false;
    // An arrow that moved the focus off the list is released on the next widget: the repeat stops there
    // too, or it would keep sending the list its arrow and pull the focus back.
    g_profiles.repeat.Stop(MenuRepeat::KEY);
    if (!IsProfileList(widget) || (key.code != kKeyEnter && key.code != kKeyAccept))
        return false;
    PendingName() = AnsiName(SelectedRowName());
    MENU_PlaySound(MENU_SOUND_CONFIRM);
    MENU_LoadSelectedProfile();
    return true;
}

bool ProfileMenuControlHandler::OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    if (IsProfileList(widget))
        g_profiles.repeat.StartAtArrow(g_profiles.list, widget, pointer);
    return false;
}

// Letting go of the left button over the list ends both kinds of repeat, including one started by
// a key.
bool ProfileMenuControlHandler::OnButtonUp(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    if (IsProfileList(widget) && (pointer.buttons & MENU_POINTER_LEFT))
    {
        g_profiles.repeat.Stop(MenuRepeat::MOUSE);
        g_profiles.repeat.Stop(MenuRepeat::KEY);
    }
    return false;
}

bool ProfileMenuControlHandler::OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    // A double click has to hit a row; elsewhere on the list it loads nothing.
    if (!IsProfileList(widget) || !(pointer.buttons & MENU_POINTER_LEFT) || !g_profiles.list ||
        g_profiles.list->RowAt(pointer.x, pointer.y) < 0)
        return false;
    MENU_PlaySound(MENU_SOUND_CONFIRM);
    MENU_LoadSelectedProfile();
    return true;
}

bool ProfileMenuControlHandler::OnPointerEnter(MenuControlLayer& widget)
{
    if (!IsProfileList(widget))
        MENU_PlaySound(MENU_SOUND_SELECT);
    return false;
}

bool ProfileMenuControlHandler::OnPointerLeave(MenuControlLayer& widget)
{
    // Only the mouse repeat depends on the pointer, so a held arrow key keeps repeating.
    if (IsProfileList(widget))
        g_profiles.repeat.Stop(MenuRepeat::MOUSE);
    return false;
}

bool ProfileMenuPageHandler::OnOpened(MenuPage& page)
{
    g_profiles.repeat.Stop(MenuRepeat::MOUSE);
    g_profiles.repeat.Stop(MenuRepeat::KEY);
    PROF_SelectProfile(nullptr);
    SetProfileLoaded(false);
    g_profiles.page = &page;
    MenuLayer* listLayer = page.FindLayer("ProfileList");
    g_profiles.listWidget = listLayer ? listLayer->AsControl() : nullptr;
    g_profiles.list = listLayer ? dynamic_cast<ListContent*>(&listLayer->Content()) : nullptr;
    // The action is taken and cleared before it is carried out, so a later opening cannot run the
    // same deletion or quit again.
    const int32_t action = g_profiles.pendingAction;
    g_profiles.pendingAction = PENDING_NONE;
    const bool yes = MENU_ClosedBoxAnswer() == MSGBOX_ANSWER_YES;
    if (action == PENDING_QUIT)
    {
        if (yes)
        {
            APP_RequestCloseAllMenus(true);
            QuitRequested = 1;
            return true;
        }
    }
    else if (action == PENDING_DELETE)
    {
        if (yes)
        {
            // The deletion uses the name that was confirmed, not the selected row, because the
            // list has not been filled yet. The name is kept in ANSI, so it is converted back to
            // wide characters first.
            std::u16string name;
            for (char c : PendingName())
                name += PLAT_AnsiCharToWide(c);
            if (!PROF_DeleteProfile(name.c_str()))
            {
                APP_HandleMenuMessage(MSG_DELETE_FAILED, 0);
                return true;
            }
            // With the name cleared, FillProfileList falls back to the first remaining row.
            PendingName().clear();
            // When the last profile is gone there is nothing to list, so the page for creating one
            // is requested instead.
            if (PROF_GetProfileCount() == 0)
            {
                APP_RequestOpenMenuPage(PAGE_CREATE_PROFILE, 1);
                return true;
            }
        }
    }
    else
    {
        // With -1 stored, the first update sees the selected row as new and plays the selection
        // sound. After a quit or delete question the old value is kept, so an unchanged row stays
        // silent.
        g_profiles.lastSelection = -1;
    }
    FillProfileList();
    page.SetDefaultFocus();
    return true;
}

bool ProfileMenuPageHandler::OnClosed(MenuPage&)
{
    g_profiles.page = nullptr;
    g_profiles.listWidget = nullptr;
    g_profiles.list = nullptr;
    return true;
}

bool ProfileMenuPageHandler::OnUpdate(MenuPage&, float frameTime)
{
    // The repeat runs first, so a row it moves to is noticed in the same frame. Comparing rows
    // here gives one sound for a change by key, mouse or repeat alike.
    g_profiles.repeat.Step(frameTime);
    if (g_profiles.list && g_profiles.list->selectedRow != g_profiles.lastSelection)
    {
        g_profiles.lastSelection = g_profiles.list->selectedRow;
        MENU_PlaySound(MENU_SOUND_SELECT);
    }
    return false;
}
