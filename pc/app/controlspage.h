// "P_ControlsMenu": the key bindings of the player's actions in a table of five rows with two cells, a
// keyboard view (slots 0 and 1) and a game-pad view (slot 2), the mouse and game-pad sensitivities and the
// two camera inversions. A cell starts a capture of the next key or button pressed.
#pragma once

#include "pc/app/menuhandlers.h"

class ControlsMenuControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) override;
    bool OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnButtonUp(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnPointerLeave(MenuControlLayer& widget) override;
};

class ControlsMenuPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;
};

// The input that a capture found bound to another action, while the replace question is up: the question
// names the key, the action that has it and the action being bound.
struct ControlsReplaceQuestion
{
    unsigned int device = 0;
    unsigned int key = 0;
    unsigned int holder = 0;
    unsigned int action = 0;
};

extern ControlsReplaceQuestion MENU_ControlsReplace;

// Writes the bindings, sensitivities and inversions into the widgets of the top page.
void MENU_RefreshControls();
