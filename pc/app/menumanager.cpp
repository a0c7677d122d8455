// stand-in: see menumanager.h.
#include "pc/app/menumanager.h"

#include "menu/layercontent.h"
#include "menu/menucontrollayer.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/menusystem.h"
#include "pc/app/errorcode.h"
#include "pc/app/log.h"

#include <cstdlib>
#include <cstring>

namespace
{
const char* const kPackageNames[ZelMenu_Manager::kPackageCount] = {"TVM5Common.ZKM", "TVM5MainMenu.ZKM",
                                                                    "TVM5InGameMenu.ZKM"};

const char* const kPageNames[ZelMenu_Manager::kPageCount] = {
    "P_SoundsMenu",  "P_VideoMenu",      "P_ControlsMenu",  "P_Options",       "P_VideoAdvanced",
    "P_GameOptions", "P_MessageBox",     "P_MainMenu",      "P_CreateProfile", "P_ProfileMenu",
    "P_SpecialLoad", "P_LoadSavedGame",  "P_StartNewGame",  "P_Credits",       "P_ExtraFeatures",
    "P_VideoGallery", "P_ArtworkGallery", "P_WeaponGallery", "P_Characters",    "P_Environments",
    "P_Illustrations", "P_InGameMenu",    "P_SaveGame",      "P_PreInGameMenu", "P_GameOver",
    "P_SaveConfirmation", "P_Combo_1",    "P_Combo_2",       "P_Combo_3",       "P_Combo_4",
    "P_Combo_5",     "P_Combo_6",        "P_Combo_7",       "P_Combo_8",       "P_Combo_9",
    "P_Combo_10"};

constexpr int kMainMenuPage = 7;
} // namespace

ZelMenu_Manager* g_ZelMenuManager = nullptr;

MenuPackage* ZelMenu_Manager::GetPackage(int index)
{
    if (index < 0 || index >= kPackageCount)
        return nullptr;
    MenuSystem* system = MENU_GetSystem();
    if (!packages[index] && system)
    {
        packages[index] = system->LoadPackage("Menu", kPackageNames[index]);
        if (!packages[index])
        {
            APP_SetErrorCode(APP_ERROR_MENU_PACKAGE);
            APP_LogPrintf("[Error] ZelMenu_Manager::GetPackage() - Unable to load package '%s'\n",
                          kPackageNames[index]);
        }
    }
    return packages[index];
}

MenuPage* ZelMenu_Manager::GetPage(int index)
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    MenuPackage* package = GetPackage(index < 7 ? 0 : index < 21 ? 1 : 2);
    return package ? dynamic_cast<MenuPage*>(package->GetAreaByName(kPageNames[index])) : nullptr;
}

void ZelMenu_Manager::ShowPage(int index, bool closeTopFirst, bool newLayer)
{
    MenuSystem* system = MENU_GetSystem();
    MenuPage* page = GetPage(index);
    if (!system || !page)
        return;
    if (closeTopFirst)
        system->PageStack().Close(false);
    system->PageStack().Push(page, newLayer);
    if (index == kMainMenuPage)
        return;
    page->SetDefaultFocus();
    if (MenuControlLayer* focused = page->FocusedLayer())
    {
        MenuPoint anchor{};
        focused->Content().GetAnchor(anchor);
        system->PageStack().SetCursorPosition(anchor);
    }
}

void ZelMenu_Manager::ClosePage(bool wholeLayer)
{
    if (MenuSystem* system = MENU_GetSystem())
        system->PageStack().Close(wholeLayer);
}

void ZelMenu_Manager::CloseAllPages()
{
    MenuSystem* system = MENU_GetSystem();
    // Each close takes one page off; stop should one ever not.
    for (int32_t left = system ? system->PageStack().count : 0; left > 0; --left)
        system->PageStack().Close(false);
}

void ZelMenu_Manager::ApplyUnloads()
{
    MenuSystem* system = MENU_GetSystem();
    bool* const requests[2] = {&unloadMainMenu, &unloadInGameMenu};
    for (int i = 0; i < 2; ++i)
    {
        if (!*requests[i])
            continue;
        if (system && packages[i + 1])
            system->UnloadPackage(packages[i + 1]);
        packages[i + 1] = nullptr;
        *requests[i] = false;
    }
}

bool APP_IsMenuStackEmpty()
{
    MenuSystem* system = MENU_GetSystem();
    return !system || system->PageStack().count <= 0;
}

void APP_CloseRequestedMessageBox() {}

namespace
{
bool g_navMapOpen = false;
APP_NavMapVideo g_navMapVideos[APP_NAV_MAP_VIDEOS] = {};
} // namespace

bool APP_IsNavMapOpen()
{
    return g_navMapOpen;
}

void APP_NavMapStep() {}

void APP_OpenNavMap()
{
    if (g_navMapOpen)
    {
        return;
    }
    g_navMapOpen = true;
    for (APP_NavMapVideo& place : g_navMapVideos)
    {
        place = {};
    }
}

void APP_CloseNavMap()
{
    g_navMapOpen = false;
}

void APP_QueueNavMapVideo(const char* name, bool flag)
{
    // The number follows the first six characters ("navmap").
    if (!g_navMapOpen || !name || std::strlen(name) < 6)
    {
        return;
    }
    const int number = std::atoi(name + 6);
    if (number <= 0)
    {
        return;
    }
    for (APP_NavMapVideo& place : g_navMapVideos)
    {
        if (place.number == 0)
        {
            place = {number, flag};
            return;
        }
    }
}

const APP_NavMapVideo* APP_NavMapVideos()
{
    return g_navMapVideos;
}

MenuPage* APP_GetTopMenuPage()
{
    MenuSystem* system = MENU_GetSystem();
    return system ? system->PageStack().GetTopPage(false) : nullptr;
}
