// "P_GameOptions" and "P_SoundsMenu": the game settings and the audio settings of the current profile,
// applied at once, kept as a backup on entering and, on leaving after a change, saved or put back after
// asking.
#pragma once

#include "pc/app/menuhandlers.h"

class GameOptionsControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class GameOptionsPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
};

class SoundsMenuControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class SoundsMenuPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
};

// Write the settings into the widgets of the top page.
void MENU_RefreshGameOptions();
void MENU_RefreshSoundOptions();
