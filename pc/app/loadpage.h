// "P_LoadSavedGame": the current profile's saves newest first with a picture of each place; loads the chosen
// one (two places play their cinematic instead) or deletes it after asking.
#pragma once

#include "pc/app/menuhandlers.h"

class LoadSavedGameControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key) override;
    bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) override;
    bool OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnButtonUp(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnPointerMove(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnPointerEnter(MenuControlLayer& widget) override;
    bool OnPointerLeave(MenuControlLayer& widget) override;
};

class LoadSavedGamePageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;
};
