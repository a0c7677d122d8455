/*
 * Sets the process's current directory before each document is opened, and passes each page to the
 * menu manager after the base reader has visited it.
 */
#include "menu/game/gamepackagereader.h"

#include "pc/app/menumanager.h"
#include "pc/app/shell.h"
#include "platform/directories.h"

bool GamePackageReader::Open(const std::string& name)
{
    SetCurrentDirectoryA(APP_GetCurrentDir());
    return MenuPackageReader::Open(name);
}

void GamePackageReader::VisitPage(MenuPage& page)
{
    MenuPackageReader::VisitPage(page);
    if (g_ZelMenuManager)
        g_ZelMenuManager->AttachHandlers(page);
}
