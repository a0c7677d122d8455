/*
 * Turns numbered menu messages into page requests, state changes or message boxes.
 * APP_HandleMenuMessage handles the page and state messages in its switch, and looks up the
 * remaining ids below 90 in kBoxes. A row there names its text and captions as sources, which are
 * resolved to strings only when the box opens, so they reflect the settings and profile names of
 * that moment. The result is a page number, a box level or 0, depending on the message.
 */
#include "menu/game/menumessages.h"

#include "menu/game/gamemenusystem.h"
#include "menu/game/menutextformat.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/menusystem.h"
#include "pc/app/controlspage.h"
#include "pc/app/localsettings.h"
#include "pc/app/menumanager.h"
#include "pc/app/menupagestate.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/shell.h"
#include "platform/dialog.h"

#include <cstdio>
#include <string>

namespace
{
enum Page : int32_t
{
    PAGE_MAIN_MENU = 7,
    PAGE_CREATE_PROFILE = 8,
    PAGE_PROFILE_MENU = 9,
    PAGE_SAVE_GAME = 22,
    PAGE_PRE_IN_GAME_MENU = 23,
    PAGE_GAME_OVER = 24,
    PAGE_SAVE_CONFIRMATION = 25,
};

// Ids from here on never reach the box table, so a new row needs a smaller id or this limit must
// rise.
constexpr int32_t kUnknownFrom = 90;

// Where a box text comes from.
struct Source
{
    enum Kind
    {
        NONE,
        LITERAL,
        MESSAGE,
        LOCAL,
    } kind = NONE;
    // Holds the text itself for a LITERAL and the section name for a LOCAL.
    const char* section = nullptr;
    const char* key = nullptr;
    int32_t number = 0;
};

// Resolves to an empty string, unlike the single blank that the table uses to hide a button.
constexpr Source None()
{
    return {};
}
constexpr Source Literal(const char* text)
{
    return {Source::LITERAL, text, nullptr, 0};
}
constexpr Source Msg(int32_t n)
{
    return {Source::MESSAGE, nullptr, nullptr, n};
}
constexpr Source Local(const char* section, const char* key)
{
    return {Source::LOCAL, section, key, 0};
}

// What a formatted text is filled with.
enum Fill
{
    FILL_NONE,
    FILL_PARAMETER,
    FILL_TYPED_NAME,
    FILL_SELECTED_NAME,
    FILL_BINDING,
};

// One message box: everything APP_OpenMessageBox needs, with the texts still unresolved. The row
// helpers below build the recurring shapes, so that a table line states only what differs.
struct BoxRow
{
    int32_t id;
    Source text;
    int32_t type;
    int32_t defaultButton;
    Source labels[3];
    int32_t flags;
    // Must suit the placeholders in the text, since it decides which values the formatter
    // receives.
    Fill fill;
};

constexpr BoxRow Box(int32_t id, Source text, int32_t type, int32_t def, Source l1 = None(), int32_t flags = 0,
                     Fill fill = FILL_NONE)
{
    return {id, text, type, def, {l1, None(), None()}, flags, fill};
}
// Type 0 with no default button and no captions: a box that only shows its text.
constexpr BoxRow Notice(int32_t id, Source text, int32_t flags = 0, Fill fill = FILL_NONE)
{
    return Box(id, text, 0, 0, None(), flags, fill);
}
// Error pattern: the section's text and OK caption, the second button hidden.
constexpr BoxRow ErrorBox(int32_t id, const char* section)
{
    return {id, Local(section, "Text"), 2, 1, {Local(section, "OK"), Literal(" "), None()}, 0, FILL_NONE};
}
// Confirmation pattern: Yes and No, No by default.
constexpr BoxRow Confirm(int32_t id, Source text, int32_t flags = 0, Fill fill = FILL_NONE)
{
    return {id, text, 2, 3, {Msg(4), Msg(5), None()}, flags, fill};
}
// Three-way pattern: Yes, No and the section's Cancel caption.
constexpr BoxRow ThreeWay(int32_t id, const char* section)
{
    return {id, Local(section, "Text"), 3, 1, {Msg(4), Msg(5), Local(section, "Cancel")}, 0, FILL_NONE};
}
// Unlike Confirm, it leaves the default button and both captions to the row, and always takes a
// fill.
constexpr BoxRow YesNo(int32_t id, Source text, int32_t def, Source l1, Source l2, Fill fill)
{
    return {id, text, 2, def, {l1, l2, None()}, 0, fill};
}

// Found by id, so the order of rows is free, but an id may appear only once: the first match wins.
// Ids that the switch in APP_HandleMenuMessage returns from would have no effect here.
constexpr BoxRow kBoxes[] = {
    Box(11, Msg(6), 1, 1, Msg(3), 1),
    Box(12, Msg(7), 1, 1, Msg(1)),
    Box(13, Msg(8), 1, 1, Msg(1)),
    Box(14, Msg(9), 1, 1, Msg(1)),
    Notice(16, Literal("[HARDCODED] AccessingMemoryCard")),
    Confirm(17, Local("SoundDefaultConfirm", "Text")),
    Box(18, Literal("[HARDCODED] ProfileSavingFailed"), 1, 1, Msg(1)),
    Confirm(19, Local("ConfirmInGameQuit", "Text")),
    Box(20, Literal("[HARDCODED] SaveSucceeded"), 1, 1, Msg(1)),
    Box(21, Literal("[HARDCODED] SaveFailed_WriteFailed"), 1, 1, Msg(1)),
    Box(22, Literal("[HARDCODED] LoadFailed_ReadFailed"), 1, 1, Msg(1)),
    Confirm(23, Local("GameOptionsDefaultConfirm", "Text")),
    Notice(25, Msg(19)),
    Notice(26, Msg(20), 16, FILL_PARAMETER),
    Confirm(27, Msg(21)),
    Confirm(28, Msg(22)),
    Box(29, Msg(23), 1, 1, Msg(2)),
    Notice(30, Msg(24)),
    Notice(31, Msg(27), 16, FILL_PARAMETER),
    Notice(32, Msg(25), 16, FILL_PARAMETER),
    Notice(33, Msg(26), 16, FILL_PARAMETER),
    Notice(34, Msg(28)),
    Box(35, Msg(29), 1, 1, Msg(3), 8),
    Notice(36, Msg(30)),
    Box(37, Msg(31), 1, 1, Msg(1)),
    Box(38, Msg(32), 1, 1, Msg(3), 8),
    Confirm(39, Msg(33)),
    Confirm(40, Local("P_SaveConfirmation", "Title")),
    Confirm(41, Msg(47)),
    Notice(42, Msg(35)),
    Notice(43, Msg(36)),
    Confirm(44, Msg(37)),
    Notice(45, Msg(38)),
    Box(47, Literal("[HARDCODED] Profile Name Invalid"), 1, 1, Msg(1)),
    Box(48, Literal("[HARDCODED] Profile Load Error"), 1, 1, Msg(1)),
    Box(49, Literal("[HARDCODED] Profile Failed to Create"), 1, 1, Msg(1)),
    Confirm(50, Msg(39)),
    Confirm(51, Msg(40)),
    Confirm(52, Msg(41)),
    Confirm(53, Msg(42)),
    ThreeWay(54, "SoundApplyConfirm"),
    ErrorBox(55, "SaveFailed_ReadOnly"),
    ErrorBox(56, "SaveFailed_WriteFailed"),
    ErrorBox(57, "LoadFailed_InvalidData"),
    ErrorBox(58, "LoadFailed_ReadFailed"),
    ErrorBox(59, "ProfileEmptyName"),
    ErrorBox(60, "ProfileInvalidName"),
    YesNo(61, Local("ProfileAlreadyExists", "Text"), 0, Msg(4), Msg(5), FILL_TYPED_NAME),
    YesNo(62, Local("ProfileReservedName", "Text"), 1, Local("ProfileReservedName", "OK"), Literal(" "),
          FILL_TYPED_NAME),
    ErrorBox(63, "ProfileCreationFailed"),
    Confirm(64, Local("ConfirmQuit", "Text")),
    ThreeWay(65, "GameOptionsBackConfrim"),
    ThreeWay(66, "ControlsBackConfrim"),
    Confirm(67, Local("GameSettingsDefaultConfirm", "Text")),
    ErrorBox(68, "ProfileSavingFailed"),
    Confirm(69, Local("BindReplaceConfirm", "Text"), 0, FILL_BINDING),
    Confirm(70, Local("SaveDeleteConfirm", "Text")),
    YesNo(71, Local("ConfirmProfileDelete", "Text"), 0, Msg(4), Msg(5), FILL_SELECTED_NAME),
    ErrorBox(72, "ProfileLoadError"),
    Confirm(73, Local("SaveOverwriteConfirm", "Text")),
    ThreeWay(74, "VideoBackConfrim"),
    Confirm(75, Local("VideoDefaultConfirm", "Text")),
    Confirm(76, Local("VideoApplyValidation", "Text"), 2),
    Confirm(79, Msg(43)),
    Confirm(82, Msg(44)),
    Notice(83, Msg(24)),
    Box(87, Msg(46), 1, 1, Msg(2)),
    ErrorBox(88, "DeleteFailed_ReadOnly"),
    ErrorBox(89, "ProfileDeletingFailed"),
};

// Without settings the result is a blank rather than null, because the callers build a std::string
// from it.
const char* LocalText(const char* section, const char* key)
{
    const PCLocalSettings* settings = APP_GetLocalSettings();
    return settings ? settings->Get(section, key) : " ";
}

std::string Text(const Source& source)
{
    switch (source.kind)
    {
    case Source::LITERAL:
        return source.section;
    case Source::MESSAGE:
        return APP_GetMenuMessageText(source.number);
    case Source::LOCAL:
        return LocalText(source.section, source.key);
    default:
        return "";
    }
}

// Action 12 is looked up as "Action_12" in the "Actions" section. The longest key, with ten
// digits, takes 18 bytes and fits the buffer.
std::string ActionName(unsigned int action)
{
    char key[32];
    std::snprintf(key, sizeof key, "Action_%u", action);
    return LocalText("Actions", key);
}

// Only FILL_PARAMETER uses the message's parameter. The other fills read global state, so the
// typed or selected profile name, or the pending key replacement, must be set before the message
// is sent.
std::string BoxText(const BoxRow& row, int32_t parameter)
{
    const std::string text = Text(row.text);
    switch (row.fill)
    {
    case FILL_PARAMETER:
        return MENU_FormatText(text.c_str(), {parameter}, kMessageBoxTextSize);
    case FILL_TYPED_NAME:
        return MENU_FormatText(text.c_str(), {APP_MenuPages.typedProfileName}, kMessageBoxTextSize);
    case FILL_SELECTED_NAME:
        return MENU_FormatText(text.c_str(), {APP_MenuPages.selectedProfileName}, kMessageBoxTextSize);
    case FILL_BINDING:
    {
        const PCLocalSettings* settings = APP_GetLocalSettings();
        const std::string keyName =
            settings ? settings->GetKeyName(MENU_ControlsReplace.device, MENU_ControlsReplace.key, 0) : " ";
        // The order of the values matters to the text: first the key's name, then the action that
        // holds the key now, then the action that is to get it.
        return MENU_FormatText(
            text.c_str(), {keyName, ActionName(MENU_ControlsReplace.holder), ActionName(MENU_ControlsReplace.action)},
            kMessageBoxTextSize);
    }
    default:
        // Returned without formatting, so a placeholder in such a text would be shown as it
        // stands.
        return text;
    }
}

int32_t OpenBox(const BoxRow& row, int32_t parameter)
{
    const std::string text = BoxText(row, parameter);
    // The strings are kept in locals so that the pointers passed below stay valid for the whole
    // call.
    const std::string labels[3] = {Text(row.labels[0]), Text(row.labels[1]), Text(row.labels[2])};
    return APP_OpenMessageBox(text.c_str(), row.type, row.defaultButton, labels[0].c_str(), labels[1].c_str(),
                              labels[2].c_str(), row.flags);
}

// Returns a pointer into the constant table, or null for an id without a row.
const BoxRow* FindBox(int32_t id)
{
    for (const BoxRow& row : kBoxes)
    {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Opens the page only while no page is shown.
int32_t RequestPage(int32_t page)
{
    // The 0 tells the caller that the request was refused; otherwise the page's own number comes
    // back.
    if (!APP_IsMenuStackEmpty())
        return 0;
    // Done before the request so that the new page finds the textures loaded now. With another
    // kind of menu system the refresh is skipped and the page is still requested.
    if (auto* system = dynamic_cast<GameMenuSystem*>(MENU_GetSystem()))
        system->RefreshImages();
    APP_RequestOpenMenuPage(page, 1);
    return page;
}
} // namespace

// Without a menu manager nothing is handled. The switch comes first: its cases return at once, and
// only ids it does not list go on to the boxes.
int32_t APP_HandleMenuMessage(int32_t id, int32_t parameter)
{
    ZelMenu_Manager* manager = g_ZelMenuManager;
    if (!manager)
        return 0;
    switch (id)
    {
    case 1:
        // Clearing inGame makes a second message 1 do nothing until the flag is set again, so the
        // resume is requested once.
        if (manager->inGame)
        {
            manager->inGame = false;
            manager->resumeRequested = true;
            APP_RequestCloseAllMenus(false);
            APP_PlayMenuPageSound();
        }
        return 0;
    case 4:
        APP_RequestCloseAllMenus(true);
        // A loaded profile leads to the main menu (7). Otherwise the profile list opens (9) if at
        // least one profile exists, or profile creation (8) if there is none.
        if (manager->profileLoaded)
            return RequestPage(PAGE_MAIN_MENU);
        return RequestPage(PROF_GetProfileCount() > 0 ? PAGE_PROFILE_MENU : PAGE_CREATE_PROFILE);
    case 5:
        OutputDebugStringA(">>>>>>>>>>>>>> eZelkaMessage_Open_Page_InGame\n");
        APP_RequestCloseAllMenus(true);
        return RequestPage(PAGE_PRE_IN_GAME_MENU);
    case 6:
        return RequestPage(PAGE_GAME_OVER);
    case 7:
        return RequestPage(PAGE_SAVE_GAME);
    case 8:
        // The pages are closed first because RequestPage refuses while any page is on the stack.
        manager->CloseAllPages();
        manager->backToMainMenu = true;
        return RequestPage(PAGE_MAIN_MENU);
    case 24:
        return RequestPage(PAGE_SAVE_CONFIRMATION);
    case 78:
        // Called for its effect only; the package is not used here and the message reports 0.
        manager->GetPackage(1);
        return 0;
    case 80:
        APP_StopMenuMusic();
        manager->unloadMainMenu = true;
        return 0;
    case 84:
        APP_MenuPages.navMapEntry = 0;
        return 0;
    case 85:
        APP_MenuPages.navMapEntry = 1;
        return 0;
    default:
        break;
    }
    // From 90 up, an unlisted id is made visible with a box. Below 90 an id without a row, such as
    // 46 or 77, just returns 0.
    if (id >= kUnknownFrom)
    {
        const std::string ok = APP_GetMenuMessageText(1);
        return APP_OpenMessageBox("Unknown Message", 2, 1, ok.c_str(), " ", "", 0);
    }
    const BoxRow* row = FindBox(id);
    if (!row)
        return 0;
    // 0 means that the box was refused.
    const int32_t level = OpenBox(*row, parameter);
    if (id == 43 || id == 45)
    {
        // The notice shows its minimum time and leaves. A refused notice leaves the box below it alone.
        if (level != 0)
            APP_AnswerTopMessageBox(MSGBOX_ANSWER_NONE);
        // These two do not report the box level: 43 gives 5 and 45 gives 0, whether or not the
        // notice opened.
        return id == 43 ? 5 : 0;
    }
    return level;
}
