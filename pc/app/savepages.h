// The save point's pages: "P_SaveGame" lists the current profile's saves under a row for a new one and
// saves, overwrites or deletes; "P_SaveConfirmation" is the yes/no question the scripts show before it.
#pragma once

#include "pc/app/menuhandlers.h"

class SaveGameControlHandler : public MenuControlHandler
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

class SaveGamePageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;
};

class SaveConfirmationControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class SaveConfirmationPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
};
