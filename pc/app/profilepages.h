// The profile pages: "P_CreateProfile", where a new profile is named and created, and "P_ProfileMenu", where
// a known profile is chosen, deleted, or the game is left.
#pragma once

#include "pc/app/menuhandlers.h"

class CreateProfileControlHandler : public SilentFocusControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) override;
    bool OnPointerEnter(MenuControlLayer& widget) override;
};

class CreateProfilePageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
};

class ProfileMenuControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key) override;
    bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) override;
    bool OnButtonDown(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnButtonUp(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnDoubleClick(MenuControlLayer& widget, const MenuPointerRecord& pointer) override;
    bool OnPointerEnter(MenuControlLayer& widget) override;
    bool OnPointerLeave(MenuControlLayer& widget) override;
};

class ProfileMenuPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;
};

// Loads the profile of the list's selected row: on success it becomes the current profile and the main menu
// replaces the page; a damaged file is rewritten from the settings in effect; either failure shows
// message 72.
void MENU_LoadSelectedProfile();
