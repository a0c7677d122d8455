/*
 * Runs the controls page: a scrolling table of actions with their bound inputs, the capture of new
 * inputs, the sensitivity sliders and the invert choices. Control and page handlers share one
 * module record, g_controls, whose state says what the page is waiting for. Activating a widget
 * changes a value or asks a question in a message box; when the page is opened again, OnOpened
 * reads the answer and finishes the job by that state. A capture is started by key or double click
 * and polled in OnUpdate until FinishCapture stores, clears or questions the binding.
 * MENU_RefreshControls then redraws the widgets from the current values.
 */
#include "pc/app/controlspage.h"

#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "pc/app/menurepeat.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/shell.h"

#include <cstdio>
#include <string>

namespace
{
// What the page waits for. The asked states must survive until the box closes and OnOpened runs
// again, because the answer alone does not tell which question it belongs to.
enum ControlsState : int32_t
{
    STATE_IDLE = 0,
    STATE_DEFAULTS_ASKED = 1,
    STATE_CAPTURING = 2,
    STATE_KEEP_ASKED = 3,
    STATE_REPLACE_ASKED = 4,
    STATE_SAVE_FAILED = 5,
};

// The outcomes of PollCapture that end a capture; 0 means that it is still waiting.
enum CaptureResult : int
{
    CAPTURE_CANCELLED = 1,
    CAPTURE_CLEARED = 2,
    CAPTURE_INPUT = 3,
};

constexpr int32_t kMsgKeepChanges = 66;
constexpr int32_t kMsgDefaults = 67;
constexpr int32_t kMsgSaveFailed = 68;
constexpr int32_t kMsgReplace = 69;

constexpr int kRows = 5;
// One more row of cells than there are action rows. Cells of the sixth row can be checked but
// never start a capture.
constexpr int kCellRows = 6;
constexpr int kCellColumns = 2;
// Highest scroll position: 19 plus 5 visible rows makes 24, the length of kActionOrder, so the
// index of the last row never passes 23.
constexpr int kLastScroll = 19;
constexpr int kWalkAction = 45;
constexpr int kGamepadSlot = 2;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyPadAccept = 128;

// The table's actions, top to bottom.
constexpr int kActionOrder[kLastScroll + kRows] = {39, 37, 40, 38, 45, 0,  7,  2,  3,  1,  6,  5,
                                                   4,  10, 8,  9,  43, 44, 41, 42, 12, 14, 15, 13};

// Kept at file scope because both handlers use it and because it has to outlast the message boxes
// shown over the page.
struct ControlsModule
{
    // Index in kActionOrder of the action in the first row, from 0 to kLastScroll.
    int scroll = 0;
    bool keyboardView = true;
    int32_t state = STATE_IDLE;
    int captureAction = 0;
    int captureSlot = 0;
    std::string captureCell;
    // Seconds into the blink cycle of the waiting cell, brought back below 1 after each step.
    float blink = 0.0f;
    MenuRepeat autoScroll;
};
ControlsModule g_controls;

std::string CellName(int row, int column)
{
    char name[32];
    std::snprintf(name, sizeof name, "Key_%d_%d", row, column);
    return name;
}

// Row and column (from 1) of a cell's name.
bool CellOf(const MenuLayer& widget, int* row, int* column)
{
    for (int r = 1; r <= kCellRows; ++r)
    {
        for (int c = 1; c <= kCellColumns; ++c)
        {
            if (MENU_IsWidget(widget, CellName(r, c).c_str()))
            {
                *row = r;
                *column = c;
                return true;
            }
        }
    }
    return false;
}

// Checks the one cell (none for row 0) and unchecks the others.
void CheckOnlyCell(int row, int column)
{
    for (int r = 1; r <= kCellRows; ++r)
    {
        for (int c = 1; c <= kCellColumns; ++c)
            MENU_SetWidgetChecked(CellName(r, c).c_str(), r == row && c == column);
    }
}

// Gives a single space when nothing can be named, so the cell is drawn empty. The name is copied
// at once because the next lookup overwrites its buffer, and one refresh makes up to ten lookups.
std::u16string BindingName(int action, int slot)
{
    BYTE device = INPUT_NO_BINDING;
    BYTE code = INPUT_NO_BINDING;
    const PCLocalSettings* local = APP_GetLocalSettings();
    if (!local || !g_InputManager.GetBinding(action, slot, &device, &code) || device == INPUT_NO_BINDING)
        return u" ";
    const WCHAR* name = local->GetKeyNameWide(device, code, 0);
    return name ? std::u16string(name) : std::u16string(u" ");
}

void ScrollBy(int step)
{
    const int next = g_controls.scroll + step;
    // A step past either end is dropped without sound or redraw, which also lets a held button run
    // harmlessly into the limit.
    if (next < 0 || next > kLastScroll)
        return;
    MENU_PlaySound(MENU_SOUND_SELECT);
    g_controls.scroll = next;
    MENU_RefreshControls();
}

// Column and row count from 0 here, while cell names count from 1. With scroll 3 and row 1 the
// action is kActionOrder[4], which is 45. The keyboard view uses the column as the slot, 0 or 1;
// the game pad view uses slot 2 whatever the column.
void StartCapture(int column, int row)
{
    MENU_PlaySound(MENU_SOUND_CONFIRM);
    g_controls.captureAction = kActionOrder[g_controls.scroll + row];
    g_controls.captureSlot = g_controls.keyboardView ? column : kGamepadSlot;
    g_controls.state = STATE_CAPTURING;
    g_controls.blink = 0.0f;
    g_controls.captureCell = CellName(row + 1, column + 1);
    g_InputManager.StartCapture();
    if (g_ZelMenuManager)
        g_ZelMenuManager->RemoveOverlay();
}

// A cell of rows 1..5 starts its capture; the sixth row has no action behind it.
bool StartCaptureAt(const MenuLayer& widget)
{
    int row = 0;
    int column = 0;
    if (!CellOf(widget, &row, &column) || row > kRows)
        return false;
    StartCapture(column - 1, row - 1);
    return true;
}

void ApplyBinding(BYTE device, BYTE code)
{
    const int action = g_controls.captureAction;
    // This action takes keyboard input alone; anything else is dropped and the old binding stays.
    if (action == kWalkAction && device != INPUT_DEVICE_KEYBOARD)
        return;
    g_InputManager.SetBinding(g_controls.captureSlot, action, device, code);
    int partner = 0;
    BYTE opposite = 0;
    // Actions with an opposite are bound as a pair. When both the action and the input have a
    // counterpart, the partner gets the opposite code on the same device and in the same slot;
    // otherwise the partner keeps what it has.
    if (InputManagerPC::GetOppositeAction(action, &partner) && g_InputManager.GetOppositeCode(device, code, &opposite))
        g_InputManager.SetBinding(g_controls.captureSlot, partner, device, opposite);
}

// On failure the state becomes STATE_SAVE_FAILED and a box is raised. Callers must then return
// without setting the state, or the next OnOpened would take the closing of that box for an
// ordinary opening.
bool SaveOrReport()
{
    if (PROF_SaveCurrentProfile())
        return true;
    g_controls.state = STATE_SAVE_FAILED;
    APP_HandleMenuMessage(kMsgSaveFailed, 0);
    return false;
}

void RevertAll(GameSettingsMgr& settings)
{
    settings.RevertGameSettings();
    g_InputManager.RestoreBindings();
}

// The capture's outcome, once it arrived.
void FinishCapture(int result, BYTE device, BYTE code)
{
    // Idle is set first and is the final state for every outcome except an input already in use,
    // which replaces it below.
    g_controls.state = STATE_IDLE;
    if (g_ZelMenuManager)
        g_ZelMenuManager->SetOverlay(0);
    if (result == CAPTURE_CLEARED)
    {
        g_InputManager.ClearBinding(g_controls.captureSlot, g_controls.captureAction);
    }
    else if (result == CAPTURE_INPUT)
    {
        int holder = 0;
        int slot = 0;
        // An input that is already bound is not applied yet. The question record keeps it until
        // the answer, while captureAction and captureSlot stay in g_controls for ApplyBinding to
        // use then.
        if (g_InputManager.FindBinding(device, code, &holder, &slot))
        {
            MENU_ControlsReplace = {device, code, static_cast<unsigned int>(holder),
                                    static_cast<unsigned int>(g_controls.captureAction)};
            g_controls.state = STATE_REPLACE_ASKED;
            APP_HandleMenuMessage(kMsgReplace, 0);
            return;
        }
        ApplyBinding(device, code);
    }
    // Also needed after a cancelled capture: it replaces the blinking caption with the real
    // binding name.
    MENU_RefreshControls();
}

const char* const kInvertButtons[4] = {"FLNormal", "FLInverted", "NavNormal", "NavInverted"};
} // namespace

// Filled by FinishCapture before the replace question is raised, and read again by OnOpened when
// the answer is Yes.
ControlsReplaceQuestion MENU_ControlsReplace;

void MENU_RefreshControls()
{
    const int slot0 = g_controls.keyboardView ? 0 : kGamepadSlot;
    for (int r = 1; r <= kRows; ++r)
    {
        const int action = kActionOrder[g_controls.scroll + r - 1];
        char key[32];
        char label[32];
        // The two names look alike but differ in meaning: key carries the action number and finds
        // the localised text, label carries the row from 1 to 5 and names the widget.
        std::snprintf(key, sizeof key, "Action_%d", action);
        std::snprintf(label, sizeof label, "Action_%d", r);
        MENU_SetWidgetText(label, MENU_LocalWide("Actions", key));
        MENU_SetWidgetCaption(CellName(r, 1).c_str(), BindingName(action, slot0));
        if (g_controls.keyboardView)
            MENU_SetWidgetCaption(CellName(r, 2).c_str(), BindingName(action, 1));
        MENU_SetWidgetVisible(CellName(r, 2).c_str(), g_controls.keyboardView);
    }
    MENU_SetWidgetEnabled("ActionUp", g_controls.scroll > 0);
    MENU_SetWidgetEnabled("ActionDown", g_controls.scroll < kLastScroll);
    MENU_SetWidgetText("Title",
                       MENU_LocalWide("P_ControlsMenu", g_controls.keyboardView ? "TitleKeyboard" : "TitleGamepad"));
    MENU_SetWidgetEnabled("Keyboard", !g_controls.keyboardView);
    MENU_SetWidgetEnabled("Gamepad", g_controls.keyboardView);
    MENU_SetWidgetVisible("BlackRectangle3", g_controls.keyboardView);

    const int mouse = MENU_PercentOf(g_InputManager.GetMouseSensitivity());
    MENU_SetSliderValue("MouseSlider", mouse);
    MENU_SetWidgetText("MouseVal", MENU_PercentText(mouse));
    const float pad = g_InputManager.GetGamepadSensitivity(static_cast<unsigned int>(INPUT_NO_GAMEPAD));
    // Maps sensitivity to slider steps of 0.015 starting at 0.5. For 1.25 the difference is about
    // 750.02 after scaling, cut to 750, and 750 / 15 is 50. The offset lies just under 0.5 so that
    // float rounding cannot drop an exact step to the one below.
    const int padValue = static_cast<int>((pad - 0.49998f) * 1000.0f) / 15;
    MENU_SetSliderValue("GamepadSlider", padValue);
    char text[32];
    // The text is computed from the slider step, not from the stored value: step 50 shows 1.25 and
    // step 0 shows 0.50.
    std::snprintf(text, sizeof text, "%0.2f", padValue * 1.5f / 100.0f + 0.5f);
    MENU_SetWidgetText("GamepadVal", MENU_Wide(text));

    if (const GameSettingsMgr* settings = APP_GetSettingsManager())
    {
        MENU_SetCheckedPair(kInvertButtons[0], kInvertButtons[1], settings->GetInvert(0) == 1);
        MENU_SetCheckedPair(kInvertButtons[2], kInvertButtons[3], settings->GetInvert(1) == 1);
    }
}

bool ControlsMenuControlHandler::OnActivate(MenuControlLayer& widget)
{
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return false;
    int row = 0;
    int column = 0;
    if (MENU_IsWidget(widget, "Back"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        // Either kind of change is enough to ask. The page then stays open until OnOpened handles
        // the answer.
        if (settings->IsGameSettingsChanged() || g_InputManager.AreBindingsChanged())
        {
            g_controls.state = STATE_KEEP_ASKED;
            APP_HandleMenuMessage(kMsgKeepChanges, 0);
        }
        else
        {
            g_controls.state = STATE_IDLE;
            APP_RequestCloseMenuPage(0, false);
        }
    }
    else if (MENU_IsWidget(widget, "DefaultSettings"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        g_controls.state = STATE_DEFAULTS_ASKED;
        APP_HandleMenuMessage(kMsgDefaults, 0);
    }
    else if (MENU_IsWidget(widget, "Keyboard") || MENU_IsWidget(widget, "Gamepad"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        g_controls.keyboardView = MENU_IsWidget(widget, "Keyboard");
        MENU_RefreshControls();
    }
    else if (MENU_IsWidget(widget, "ActionUp") || MENU_IsWidget(widget, "ActionDown"))
    {
        ScrollBy(MENU_IsWidget(widget, "ActionUp") ? -1 : 1);
    }
    else if (MENU_IsWidget(widget, "MouseSlider"))
    {
        g_InputManager.SetMouseSensitivity(MENU_FractionOf(MENU_GetSliderValue("MouseSlider")));
        MENU_RefreshControls();
        // Both sliders return here before the page sound at the end, so moving them does not play
        // it.
        return true;
    }
    else if (MENU_IsWidget(widget, "GamepadSlider"))
    {
        // The inverse of the mapping in MENU_RefreshControls: step 50 gives 50 * 15 + 500 = 1250,
        // so 1.25.
        const float value = static_cast<float>(MENU_GetSliderValue("GamepadSlider") * 15 + 500) / 1000.0f;
        g_InputManager.SetGamepadSensitivity(value, static_cast<unsigned int>(INPUT_NO_GAMEPAD));
        MENU_RefreshControls();
        return true;
    }
    else if (CellOf(widget, &row, &column))
    {
        // While an input is awaited the checked cell must not move, so the activation is refused.
        if (g_controls.state == STATE_CAPTURING)
            return false;
        CheckOnlyCell(row, column);
    }
    else
    {
        int which = 0;
        while (which < 4 && !MENU_IsWidget(widget, kInvertButtons[which]))
            ++which;
        if (which == 4)
            return false;
        // Normal is 1, inverted 0; the setter tells the game.
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        // The button order encodes both arguments: index 0, FLNormal, calls SetInvert(0, 1), and
        // index 3, NavInverted, calls SetInvert(1, 0).
        settings->SetInvert(which / 2, which % 2 == 0 ? 1 : 0);
        MENU_RefreshControls();
    }
    APP_PlayMenuPageSound();
    return true;
}

bool ControlsMenuControlHandler::OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    if ((key.code != kKeyEnter && key.code != kKeyPadAccept) || APP_MenuTransition.pendingKind != MENU_REQUEST_NONE)
        return false;
    return StartCaptureAt(widget);
}

bool ControlsMenuControlHandler::OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer)
{
    return (pointer.buttons & MENU_POINTER_LEFT) && StartCaptureAt(widget);
}

bool ControlsMenuControlHandler::OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord&)
{
    // Starts the repeat that OnUpdate turns into scroll steps. Release of the left button, the
    // pointer leaving a widget or a new opening of the page ends it.
    if (MENU_IsWidget(widget, "ActionUp") || MENU_IsWidget(widget, "ActionDown"))
        g_controls.autoScroll.Start(MenuRepeat::MOUSE, MENU_IsWidget(widget, "ActionUp"), nullptr);
    if (g_controls.state == STATE_CAPTURING)
        return false;
    int row = 0;
    int column = 0;
    if (CellOf(widget, &row, &column))
        CheckOnlyCell(row, column);
    else
        CheckOnlyCell(0, 0);
    return false;
}

bool ControlsMenuControlHandler::OnButtonUp(MenuControlLayer&, const MenuPointerRecord& pointer)
{
    if (pointer.buttons & MENU_POINTER_LEFT)
        g_controls.autoScroll.Stop(MenuRepeat::MOUSE);
    return false;
}

bool ControlsMenuControlHandler::OnPointerLeave(MenuControlLayer&)
{
    // Without this the list would go on scrolling when the button is released outside the widget.
    g_controls.autoScroll.Stop(MenuRepeat::MOUSE);
    return false;
}

bool ControlsMenuPageHandler::OnUpdate(MenuPage&, float frameTime)
{
    if (g_controls.autoScroll.Due(frameTime))
        ScrollBy(g_controls.autoScroll.upwards ? -1 : 1);
    if (g_controls.state != STATE_CAPTURING)
        return false;
    BYTE device = 0;
    BYTE code = 0;
    const int result = g_InputManager.PollCapture(&device, &code);
    if (result == 0)
    {
        // The cell blinks while it waits.
        MENU_SetWidgetCaption(g_controls.captureCell.c_str(), g_controls.blink < 0.5f ? u"_" : u" ");
        g_controls.blink += frameTime;
        // A loop, since one long frame can span several cycles: 2.25 becomes 0.25.
        while (g_controls.blink >= 1.0f)
            g_controls.blink -= 1.0f;
        return false;
    }
    FinishCapture(result, device, code);
    return false;
}

bool ControlsMenuPageHandler::OnOpened(MenuPage& page)
{
    g_controls.autoScroll.Stop(MenuRepeat::MOUSE);
    MENU_SyncPointerToFocus(page);
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return true;
    // Meaningful only in the asked states; on an ordinary opening the state is idle and the answer
    // is not looked at.
    const int32_t answer = MENU_ClosedBoxAnswer();
    switch (g_controls.state)
    {
    case STATE_DEFAULTS_ASKED:
        if (answer == MSGBOX_ANSWER_YES)
        {
            // Each reset also makes the defaults the backup; reverting then tells the game.
            settings->ResetGameSettings();
            g_InputManager.SetDefaultBindings();
            RevertAll(*settings);
            // Returning here keeps STATE_SAVE_FAILED for the opening that follows the failure box.
            if (!SaveOrReport())
                return true;
        }
        g_controls.state = STATE_IDLE;
        MENU_RefreshControls();
        return true;
    case STATE_KEEP_ASKED:
        if (answer == MSGBOX_ANSWER_YES)
        {
            if (!SaveOrReport())
                return true;
            g_controls.state = STATE_IDLE;
            APP_RequestCloseMenuPage(0, false);
        }
        else if (answer == MSGBOX_ANSWER_OK)
        {
            RevertAll(*settings);
            g_controls.state = STATE_IDLE;
            APP_RequestCloseMenuPage(0, false);
        }
        else
        {
            g_controls.state = STATE_IDLE;
            MENU_RefreshControls();
        }
        return true;
    case STATE_REPLACE_ASKED:
        if (answer != MSGBOX_ANSWER_YES)
        {
            g_controls.state = STATE_IDLE;
            MENU_RefreshControls();
            return true;
        }
        // Binding takes the input from every other slot first, so the holder loses it.
        ApplyBinding(static_cast<BYTE>(MENU_ControlsReplace.device), static_cast<BYTE>(MENU_ControlsReplace.key));
        break;
    default:
        break;
    }
    // Reached on an ordinary opening, after a confirmed replacement and after the failure box. The
    // last of these skips both calls, since the save did not succeed.
    if (g_controls.state != STATE_SAVE_FAILED)
    {
        settings->CommitVideoSettings();
        g_InputManager.SaveBindings();
    }
    // An ordinary opening puts focus and check mark at their starting places. After a replacement
    // or a failed save they stay where the player left them.
    if (g_controls.state == STATE_IDLE)
    {
        page.SetDefaultFocus();
        CheckOnlyCell(1, 1);
    }
    g_controls.state = STATE_IDLE;
    MENU_RefreshControls();
    return true;
}
