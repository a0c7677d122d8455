/*
 * Translates the menu system's widget events into the calls that page handlers override, and gives
 * the pages helpers that reach widgets by name. The by-name helpers go through FindLayer, which
 * asks the menu manager for its top page on each call, so the same name can reach a different
 * widget once another page is on top. The rest converts percentages and text, and reads or clears
 * the answer that a closed message box leaves behind.
 */
#include "pc/app/menuhandlers.h"

#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/menusystem.h"
#include "menu/slidercontent.h"
#include "menu/textcontent.h"
#include "pc/app/localsettings.h"
#include "pc/app/menumanager.h"
#include "pc/app/shell.h"

#include <cstdio>
#include <cstring>

namespace
{
MenuPointerRecord Pointer(const MenuButtonEvent& event)
{
    // Button events carry a button number while moves carry a mask, so the number becomes a mask
    // here: 1 gives bit 0, 2 gives bit 1 and another button gives 0.
    const int32_t bits = event.button == 1 ? MENU_POINTER_LEFT : event.button == 2 ? MENU_POINTER_RIGHT : 0;
    return {bits, event.x, event.y};
}

MenuLayer* FindLayer(const char* name)
{
    MenuPage* top = g_ZelMenuManager ? g_ZelMenuManager->GetTopPage() : nullptr;
    return top && name ? top->FindLayer(name) : nullptr;
}
} // namespace

bool MenuControlHandler::OnFocus(MenuControlLayer&)
{
    APP_PlayMenuSound2();
    return true;
}

bool MenuControlHandler::MouseDown(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    return OnButtonDown(layer, Pointer(event));
}

bool MenuControlHandler::MouseUp(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    return OnButtonUp(layer, Pointer(event));
}

bool MenuControlHandler::MouseDblClick(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    return OnDoubleClick(layer, Pointer(event));
}

bool MenuControlHandler::MouseMove(MenuControlLayer& layer, const MenuMoveEvent& event)
{
    return OnPointerMove(layer, {event.buttons, event.x, event.y});
}

MenuControlLayer* MENU_FindWidget(const char* name)
{
    MenuLayer* layer = FindLayer(name);
    return layer ? layer->AsControl() : nullptr;
}

void MENU_SetWidgetChecked(const char* name, bool on)
{
    if (auto* toggle = dynamic_cast<MenuToggleLayer*>(MENU_FindWidget(name)))
        toggle->SetChecked(on);
}

void MENU_SetCheckedPair(const char* on, const char* off, bool value)
{
    MENU_SetWidgetChecked(on, value);
    MENU_SetWidgetChecked(off, !value);
}

void MENU_SetWidgetEnabled(const char* name, bool on)
{
    MenuControlLayer* widget = MENU_FindWidget(name);
    if (!widget)
        return;
    widget->SetEnabled(on);
    if (!on)
    {
        widget->SetPressed(false);
        widget->SetSelected(false);
    }
}

void MENU_SetWidgetVisible(const char* name, bool on)
{
    if (MenuLayer* layer = FindLayer(name))
        layer->visible = on ? 1 : 0;
}

int MENU_GetSliderValue(const char* name)
{
    MenuLayer* layer = FindLayer(name);
    auto* slider = layer ? dynamic_cast<SliderContent*>(&layer->Content()) : nullptr;
    return slider ? slider->value : 0;
}

void MENU_SetSliderValue(const char* name, int value)
{
    MenuLayer* layer = FindLayer(name);
    auto* slider = layer ? dynamic_cast<SliderContent*>(&layer->Content()) : nullptr;
    if (!slider || slider->value == value)
        return;
    slider->value = value;
    slider->Layout();
}

void MENU_SetWidgetText(const char* name, const std::u16string& text)
{
    MenuLayer* layer = FindLayer(name);
    if (!layer)
        return;
    // A label takes the string directly, but an edit box has to go through SetText; a layer with
    // other content is left alone.
    if (auto* label = dynamic_cast<TextContent*>(&layer->Content()))
        label->string = text;
    else if (auto* field = dynamic_cast<EditBoxContent*>(&layer->Content()))
        field->SetText(text);
}

void MENU_SetWidgetCaption(const char* name, const std::u16string& caption)
{
    MenuLayer* layer = FindLayer(name);
    if (auto* button = layer ? dynamic_cast<ButtonInstContent*>(&layer->Content()) : nullptr)
        button->label = caption;
}

void MENU_SelectWidget(const char* name)
{
    MenuPage* top = g_ZelMenuManager ? g_ZelMenuManager->GetTopPage() : nullptr;
    if (!top)
        return;
    // A name that is not found gives null here, which equals no control, so the loop below then
    // takes the default flag from every control and the focus from the selected ones before the
    // early return.
    MenuControlLayer* chosen = MENU_FindWidget(name);
    for (const auto& layer : top->Layers())
    {
        MenuControlLayer* control = layer->AsControl();
        if (!control || control == chosen)
            continue;
        control->flags &= static_cast<uint8_t>(~MENU_FLAG_DEFAULT);
        if (control->IsSelected())
            control->KillFocus();
    }
    if (!chosen)
        return;
    chosen->flags |= MENU_FLAG_DEFAULT;
    if (top->FocusedLayer() != chosen)
        top->SetFocusLayer(chosen);
    else
        chosen->SetFocus();
}

bool MENU_IsWidget(const MenuLayer& widget, const char* name)
{
    const std::size_t length = name ? std::strlen(name) : 0;
    return widget.name.size() == length && std::memcmp(widget.name.data(), name, length) == 0;
}

void MENU_SyncPointerToFocus(MenuPage& page, bool keepHighlight)
{
    // The old highlight is taken off before SetDefaultFocus, which may pick another widget and
    // would then leave the old one lit.
    if (MenuControlLayer* focused = page.FocusedLayer(); focused && !keepHighlight)
        focused->KillFocus();
    page.SetDefaultFocus();
    MenuControlLayer* focused = page.FocusedLayer();
    if (!focused)
        return;
    MenuPoint anchor{};
    focused->Content().GetAnchor(anchor);
    if (MenuSystem* system = MENU_GetSystem())
        system->PageStack().SetCursorPosition(anchor);
    focused->SetSelected(true);
}

int MENU_PercentOf(float fraction)
{
    return static_cast<int>(fraction * 100.0f);
}

float MENU_FractionOf(int percent)
{
    if (percent == 0)
        return 0.0f;
    // The added half keeps the round trip exact: 50 becomes 0.505, which MENU_PercentOf turns into
    // 50.5 and truncates to 50, while a plain quotient stored slightly low could lose a whole
    // percent. At 100 the result is 1.005 and is cut to 1.
    const float fraction = (static_cast<float>(percent) + 0.5f) / 100.0f;
    return fraction > 1.0f ? 1.0f : fraction;
}

std::u16string MENU_PercentText(int value)
{
    // The longest int, -2147483648, needs 11 characters, and 13 with the percent sign and the
    // terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", value);
    return MENU_Wide(text);
}

std::u16string MENU_Wide(const char* text)
{
    // Each char is widened by itself without any decoding, and the text must not be null.
    return std::u16string(text, text + std::strlen(text));
}

int32_t MENU_ClosedBoxAnswer()
{
    // The count is also the index of the slot just above the open boxes: with none open, slot 0
    // holds the last answer. When the count equals kMessageBoxLevels there is no such slot, hence
    // the range test.
    if (APP_MessageBoxCount < 0 || APP_MessageBoxCount >= kMessageBoxLevels)
        return MSGBOX_ANSWER_NONE;
    return APP_MessageBoxes[APP_MessageBoxCount].answer;
}

void MENU_ForgetClosedBoxAnswer()
{
    if (APP_MessageBoxCount >= 0 && APP_MessageBoxCount < kMessageBoxLevels)
        APP_MessageBoxes[APP_MessageBoxCount].answer = MSGBOX_ANSWER_NONE;
}

std::u16string MENU_LocalWide(const char* section, const char* key)
{
    const PCLocalSettings* settings = APP_GetLocalSettings();
    const WCHAR* text = settings ? settings->GetWide(section, key) : nullptr;
    return text ? std::u16string(text) : std::u16string(u" ");
}
