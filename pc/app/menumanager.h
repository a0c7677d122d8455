// stand-in: the game's menu manager (packages, page table, message boxes, the navigation map) is not built
// yet: it loads no package, holds no page and never blocks the game.
#pragma once

class MenuPage;

class ZelMenu_Manager
{
public:
    ZelMenu_Manager() = default;
    virtual ~ZelMenu_Manager() = default;
    ZelMenu_Manager(const ZelMenu_Manager&) = delete;
    ZelMenu_Manager& operator=(const ZelMenu_Manager&) = delete;

    virtual void Start() {}
    // Set while the in-game menu holds the game paused.
    virtual bool IsInGame() const { return false; }
};

// The game's menu manager, created by the engine start and deleted by the engine's close of menus.
extern ZelMenu_Manager* g_ZelMenuManager;

void APP_UpdateMenus();
bool APP_IsMenuStackEmpty();
void APP_CloseRequestedMessageBox();
bool APP_IsNavMapOpen();
void APP_NavMapStep();
void APP_CloseNavMap();
// The top page of the menu system's page stack (not the first of its layer); NULL when it is empty.
MenuPage* APP_GetTopMenuPage();
