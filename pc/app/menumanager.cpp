// stand-in: see menumanager.h.
#include "pc/app/menumanager.h"

#include "menu/menuinput.h"
#include "menu/menusystem.h"

ZelMenu_Manager* g_ZelMenuManager = nullptr;

void APP_UpdateMenus() {}

bool APP_IsMenuStackEmpty()
{
    return MENU_GetPageCount() == 0;
}

void APP_CloseRequestedMessageBox() {}

bool APP_IsNavMapOpen()
{
    return false;
}

void APP_NavMapStep() {}

void APP_CloseNavMap() {}

MenuPage* APP_GetTopMenuPage()
{
    MenuSystem* system = MENU_GetSystem();
    return system ? system->PageStack().GetTopPage(false) : nullptr;
}
