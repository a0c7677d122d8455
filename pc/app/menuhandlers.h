// The behaviour objects that the game's menu pages attach: control handlers hear the events of a page's
// interactive widgets, page handlers hear the page's life cycle and its frame update. Also the widget helpers
// every page uses on the page at the top of the stack, and the answer of the message box that just closed.
#pragma once

#include "menu/menucontrollayer.h"
#include "menu/menulayer.h"
#include "menu/menupage.h"

#include <cstdint>
#include <string>

// The pointer as a control handler sees it: bit 0 the left button, bit 1 the right one (the button concerned
// for button events, the buttons held for moves), and the position in the 640 x 480 menu space.
struct MenuPointerRecord
{
    int32_t buttons = 0;
    int16_t x = 0;
    int16_t y = 0;
};

enum : int32_t
{
    MENU_POINTER_LEFT = 1,
    MENU_POINTER_RIGHT = 2,
};

// The events of a page's interactive widgets. Every operation gets the widget that raised it; true means
// handled and stops the walk of the widget's handlers (the last attached is asked first).
class MenuControlHandler : public MenuEventHandler
{
public:
    int32_t GetKind() const final { return MENU_HANDLER_CLIENTDEFINED; }

    // Plays the focus sound and reports handled.
    virtual bool OnFocus(MenuControlLayer& widget);
    virtual bool OnFocusLost(MenuControlLayer& widget) { return false; }
    virtual bool OnActivate(MenuControlLayer& widget) { return false; }
    virtual bool OnCancel(MenuControlLayer& widget) { return false; }
    virtual bool OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key) { return false; }
    virtual bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) { return false; }
    virtual bool OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord& pointer) { return false; }
    virtual bool OnButtonUp(MenuControlLayer& widget, const MenuPointerRecord& pointer) { return false; }
    virtual bool OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer) { return false; }
    virtual bool OnPointerMove(MenuControlLayer& widget, const MenuPointerRecord& pointer) { return false; }
    virtual bool OnPointerEnter(MenuControlLayer& widget) { return false; }
    virtual bool OnPointerLeave(MenuControlLayer& widget) { return false; }

private:
    bool SetFocus(MenuControlLayer& layer) final { return OnFocus(layer); }
    bool KillFocus(MenuControlLayer& layer) final { return OnFocusLost(layer); }
    bool Activate(MenuControlLayer& layer) final { return OnActivate(layer); }
    bool Escape(MenuControlLayer& layer) final { return OnCancel(layer); }
    bool KeyDown(MenuControlLayer& layer, const MenuKeyEvent& event) final { return OnKeyDown(layer, event); }
    bool KeyUp(MenuControlLayer& layer, const MenuKeyEvent& event) final { return OnKeyUp(layer, event); }
    bool MouseDown(MenuControlLayer& layer, const MenuButtonEvent& event) final;
    bool MouseUp(MenuControlLayer& layer, const MenuButtonEvent& event) final;
    bool MouseDblClick(MenuControlLayer& layer, const MenuButtonEvent& event) final;
    bool MouseMove(MenuControlLayer& layer, const MenuMoveEvent& event) final;
    bool MouseEnter(MenuControlLayer& layer) final { return OnPointerEnter(layer); }
    bool MouseLeave(MenuControlLayer& layer) final { return OnPointerLeave(layer); }
};

// A control handler that takes no focus sound: the pages whose focus is silent.
class SilentFocusControlHandler : public MenuControlHandler
{
public:
    bool OnFocus(MenuControlLayer&) override { return false; }
};

// The life cycle of a page: opened (pushed, or uncovered again by a page above it closing), closed (left the
// stack or covered), covered and uncovered by a page that does not hide it, and the frame update. True stops
// the walk of the page's handlers.
class MenuPageHandler : public MenuPageListener
{
public:
    virtual bool OnOpened(MenuPage& page) { return false; }
    virtual bool OnClosed(MenuPage& page) { return false; }
    virtual bool OnCovered(MenuPage& page, MenuPage* above) { return false; }
    virtual bool OnUncovered(MenuPage& page, MenuPage* above) { return false; }
    virtual bool OnUpdate(MenuPage& page, float frameTime) { return false; }

private:
    bool Activated(MenuPage& page) final { return OnOpened(page); }
    bool Deactivated(MenuPage& page) final { return OnClosed(page); }
    bool OpenedAbove(MenuPage& page, MenuPage* other) final { return OnCovered(page, other); }
    bool ClosedAbove(MenuPage& page, MenuPage* other) final { return OnUncovered(page, other); }
    bool Update(MenuPage& page, float frameTime) final { return OnUpdate(page, frameTime); }
};

// The widget helpers: each acts on the named widget of the page at the top of the stack (found without
// regard to case) and does nothing when there is none.
void MENU_SetWidgetChecked(const char* name, bool on);
// Checks the first of a radio pair when the value holds, else the second.
void MENU_SetCheckedPair(const char* on, const char* off, bool value);
// Disabling also clears the pressed flag and the selected look.
void MENU_SetWidgetEnabled(const char* name, bool on);
void MENU_SetWidgetVisible(const char* name, bool on);
// The slider's value rounded; 0 without such a slider.
int MENU_GetSliderValue(const char* name);
// Stored only when it differs from the current value.
void MENU_SetSliderValue(const char* name, int value);
// The text of a label, or the text typed into a text field.
void MENU_SetWidgetText(const char* name, const std::u16string& text);
void MENU_SetWidgetCaption(const char* name, const std::u16string& caption);
// Marks the widget as the page's default focus and focuses it; every other interactive widget loses both.
void MENU_SelectWidget(const char* name);
// The interactive widget of that name on the top page; NULL when there is none.
MenuControlLayer* MENU_FindWidget(const char* name);
// Case-sensitive, by length and bytes.
bool MENU_IsWidget(const MenuLayer& widget, const char* name);

// Takes the highlight off the focused widget (unless keepHighlight), lets the page choose its focus again,
// moves the menu pointer onto the focused widget and highlights it.
void MENU_SyncPointerToFocus(MenuPage& page, bool keepHighlight = false);

// A fraction 0..1 as a percent slider shows it (truncated), and back ((value + 0.5) / 100, at most 1, and
// exactly 0 at 0).
int MENU_PercentOf(float fraction);
float MENU_FractionOf(int percent);
// "%d%%" of the value, as a label shows it.
std::u16string MENU_PercentText(int value);
// ASCII text as wide text.
std::u16string MENU_Wide(const char* text);

// The answer word of the box that has just closed (the level above the current one): 1 OK, 2 Yes, 3 No.
int32_t MENU_ClosedBoxAnswer();
// Clears that answer once the page has acted on it. A save or a load reports its outcome in a box of its own
// and waits for that box's answer in the same word: the answer of the question before would stand in for it.
void MENU_ForgetClosedBoxAnswer();

// The local text of a section and key as wide text; " " when there is no such text.
std::u16string MENU_LocalWide(const char* section, const char* key);
