// The pages between the menus and the game: the main menu, the difficulty choice that starts a new game,
// the pause menu and the game-over page.
#pragma once

#include "pc/app/menuhandlers.h"

class MainMenuControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class MainMenuPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
};

class StartNewGameControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class StartNewGamePageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage&) override { return true; }
};

class InGameMenuControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) override;
};

class InGameMenuPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;
};

class GameOverControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class GameOverPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
};
