/*
 * Ties the menu pages to their three packages and their handler classes, loads the packages on
 * demand and drives the page stack. Start fills a registry, keyed by page name, from the handler
 * table, and AttachHandlers builds fresh handler objects for a page from that registry. ShowPage
 * finds a page through GetPage and GetPackage, pushes it, settles its focus and pointer and gives
 * it the cursor overlay. Package unloads and message box closes can be requested first and are
 * then carried out by a separate call.
 */
#include "pc/app/menumanager.h"

#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/layercontent.h"
#include "menu/menucontrollayer.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/menusystem.h"
#include "pc/app/commonmenuhandlers.h"
#include "pc/app/controlspage.h"
#include "pc/app/errorcode.h"
#include "pc/app/extraspages.h"
#include "pc/app/gallerypages.h"
#include "pc/app/gamemenupages.h"
#include "pc/app/levellistpage.h"
#include "pc/app/loadpage.h"
#include "pc/app/log.h"
#include "pc/app/optionpages.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/profilepages.h"
#include "pc/app/savepages.h"
#include "pc/app/videopages.h"

namespace
{
const char* const kPackageNames[ZelMenu_Manager::kPackageCount] = {"TVM5Common.ZKM", "TVM5MainMenu.ZKM",
                                                                   "TVM5InGameMenu.ZKM"};

// The position is the page number used by kHandlers and ShowPage, and it also decides the package:
// 0 to 6 common, 7 to 20 main menu, 21 to 35 in-game menu. A page inserted or moved here shifts
// the numbers after it, so the handler table, kMainMenuPage and the limits in GetPage must change
// with it.
const char* const kPageNames[ZelMenu_Manager::kPageCount] = {
    "P_SoundsMenu",   "P_VideoMenu",        "P_ControlsMenu",  "P_Options",      "P_VideoAdvanced",  "P_GameOptions",
    "P_MessageBox",   "P_MainMenu",         "P_CreateProfile", "P_ProfileMenu",  "P_SpecialLoad",    "P_LoadSavedGame",
    "P_StartNewGame", "P_Credits",          "P_ExtraFeatures", "P_VideoGallery", "P_ArtworkGallery", "P_WeaponGallery",
    "P_Characters",   "P_Environments",     "P_Illustrations", "P_InGameMenu",   "P_SaveGame",       "P_PreInGameMenu",
    "P_GameOver",     "P_SaveConfirmation", "P_Combo_1",       "P_Combo_2",      "P_Combo_3",        "P_Combo_4",
    "P_Combo_5",      "P_Combo_6",          "P_Combo_7",       "P_Combo_8",      "P_Combo_9",        "P_Combo_10"};

const char* const kOverlayNames[] = {"C_Default"};

constexpr int kMainMenuPage = 7;

// Gives the table plain function addresses that each build one handler type. Every call makes a
// new object, so pages that list the same class, such as the combo pages, do not share an
// instance.
template <typename T> MenuRefCounted* New()
{
    return new T;
}

constexpr auto PAGE = ZelMenu_Manager::HANDLER_PAGE;
constexpr auto CONTROL = ZelMenu_Manager::HANDLER_CONTROL;
constexpr auto HOOK = ZelMenu_Manager::HANDLER_WIDGET_HOOK;

// One registration: the page's index in kPageNames, the function that builds the handler, and the
// way it is attached. The kind has to agree with the base class of the built handler, since
// AttachHandlers tests that with dynamic_cast and passes over a mismatch without a message.
struct HandlerRow
{
    int page;
    ZelMenu_Manager::HandlerFactory factory;
    ZelMenu_Manager::HandlerKind kind;
};

// Per page in registration order: the page's own control handler, its page handler, then the generic ones,
// which are therefore asked first.
const HandlerRow kHandlers[] = {
    {9, New<ProfileMenuControlHandler>, CONTROL},
    {9, New<ProfileMenuPageHandler>, PAGE},
    {8, New<CreateProfileControlHandler>, CONTROL},
    {8, New<CreateProfilePageHandler>, PAGE},
    {7, New<MainMenuControlHandler>, CONTROL},
    {7, New<MainMenuPageHandler>, PAGE},
    {7, New<HoverSoundHandler>, CONTROL},
    {7, New<ClickSoundHandler>, CONTROL},
    {12, New<StartNewGameControlHandler>, CONTROL},
    {12, New<StartNewGamePageHandler>, PAGE},
    {12, New<EscapeKeyHandler>, CONTROL},
    {12, New<HoverSoundHandler>, CONTROL},
    {3, New<OptionsControlHandler>, CONTROL},
    {3, New<OptionsPageHandler>, PAGE},
    {3, New<EscapeKeyHandler>, CONTROL},
    {3, New<HoverSoundHandler>, CONTROL},
    {3, New<ClickSoundHandler>, CONTROL},
    {21, New<InGameMenuControlHandler>, CONTROL},
    {21, New<InGameMenuPageHandler>, PAGE},
    {21, New<EscapeKeyHandler>, CONTROL},
    {21, New<HoverSoundHandler>, CONTROL},
    {21, New<ClickSoundHandler>, CONTROL},
    {26, New<ComboControlHandler>, CONTROL},
    {26, New<ComboPageHandler>, PAGE},
    {26, New<EscapeKeyHandler>, CONTROL},
    {26, New<HoverSoundHandler>, CONTROL},
    {27, New<ComboControlHandler>, CONTROL},
    {27, New<ComboPageHandler>, PAGE},
    {27, New<EscapeKeyHandler>, CONTROL},
    {27, New<HoverSoundHandler>, CONTROL},
    {28, New<ComboControlHandler>, CONTROL},
    {28, New<ComboPageHandler>, PAGE},
    {28, New<EscapeKeyHandler>, CONTROL},
    {28, New<HoverSoundHandler>, CONTROL},
    {29, New<ComboControlHandler>, CONTROL},
    {29, New<ComboPageHandler>, PAGE},
    {29, New<EscapeKeyHandler>, CONTROL},
    {29, New<HoverSoundHandler>, CONTROL},
    {30, New<ComboControlHandler>, CONTROL},
    {30, New<ComboPageHandler>, PAGE},
    {30, New<EscapeKeyHandler>, CONTROL},
    {30, New<HoverSoundHandler>, CONTROL},
    {31, New<ComboControlHandler>, CONTROL},
    {31, New<ComboPageHandler>, PAGE},
    {31, New<EscapeKeyHandler>, CONTROL},
    {31, New<HoverSoundHandler>, CONTROL},
    {32, New<ComboControlHandler>, CONTROL},
    {32, New<ComboPageHandler>, PAGE},
    {32, New<EscapeKeyHandler>, CONTROL},
    {32, New<HoverSoundHandler>, CONTROL},
    {33, New<ComboControlHandler>, CONTROL},
    {33, New<ComboPageHandler>, PAGE},
    {33, New<EscapeKeyHandler>, CONTROL},
    {33, New<HoverSoundHandler>, CONTROL},
    {34, New<ComboControlHandler>, CONTROL},
    {34, New<ComboPageHandler>, PAGE},
    {34, New<EscapeKeyHandler>, CONTROL},
    {34, New<HoverSoundHandler>, CONTROL},
    {35, New<ComboControlHandler>, CONTROL},
    {35, New<ComboPageHandler>, PAGE},
    {35, New<EscapeKeyHandler>, CONTROL},
    {35, New<HoverSoundHandler>, CONTROL},
    {10, New<SpecialLoadControlHandler>, CONTROL},
    {10, New<SpecialLoadPageHandler>, PAGE},
    {10, New<EscapeKeyHandler>, CONTROL},
    {10, New<HoverSoundHandler>, CONTROL},
    {10, New<ClickSoundHandler>, CONTROL},
    {14, New<ExtraFeaturesControlHandler>, CONTROL},
    {14, New<ExtraFeaturesPageHandler>, PAGE},
    {14, New<EscapeKeyHandler>, CONTROL},
    {14, New<HoverSoundHandler>, CONTROL},
    {15, New<GalleryControlHandler>, CONTROL},
    {15, New<GalleryPageHandlerOf<3>>, PAGE},
    {15, New<EscapeKeyHandler>, CONTROL},
    {15, New<HoverSoundHandler>, CONTROL},
    {16, New<ArtworkGalleryControlHandler>, CONTROL},
    {16, New<ExtraFeaturesPageHandler>, PAGE},
    {16, New<EscapeKeyHandler>, CONTROL},
    {16, New<HoverSoundHandler>, CONTROL},
    {17, New<WeaponGalleryControlHandler>, CONTROL},
    {17, New<WeaponGalleryPageHandler>, PAGE},
    {17, New<EscapeKeyHandler>, CONTROL},
    {17, New<HoverSoundHandler>, CONTROL},
    {18, New<GalleryControlHandler>, CONTROL},
    {18, New<GalleryPageHandlerOf<0>>, PAGE},
    {18, New<EscapeKeyHandler>, CONTROL},
    {18, New<HoverSoundHandler>, CONTROL},
    {19, New<GalleryControlHandler>, CONTROL},
    {19, New<GalleryPageHandlerOf<1>>, PAGE},
    {19, New<EscapeKeyHandler>, CONTROL},
    {19, New<HoverSoundHandler>, CONTROL},
    {20, New<GalleryControlHandler>, CONTROL},
    {20, New<GalleryPageHandlerOf<2>>, PAGE},
    {20, New<EscapeKeyHandler>, CONTROL},
    {20, New<HoverSoundHandler>, CONTROL},
    {13, New<CreditsControlHandler>, CONTROL},
    {13, New<CreditsPageHandler>, PAGE},
    {13, New<HoverSoundHandler>, CONTROL},
    {13, New<ClickSoundHandler>, CONTROL},
    {0, New<SoundsMenuControlHandler>, CONTROL},
    {0, New<SoundsMenuPageHandler>, PAGE},
    {0, New<EscapeKeyHandler>, CONTROL},
    {0, New<HoverSoundHandler>, CONTROL},
    {1, New<VideoMenuControlHandler>, CONTROL},
    {1, New<VideoMenuPageHandler>, PAGE},
    {1, New<EscapeKeyHandler>, CONTROL},
    {1, New<HoverSoundHandler>, CONTROL},
    {4, New<VideoAdvancedControlHandler>, CONTROL},
    {4, New<VideoAdvancedPageHandler>, PAGE},
    {4, New<EscapeKeyHandler>, CONTROL},
    {4, New<HoverSoundHandler>, CONTROL},
    {4, New<ClickSoundHandler>, CONTROL},
    {2, New<ControlsMenuControlHandler>, CONTROL},
    {2, New<ControlsMenuPageHandler>, PAGE},
    {2, New<EscapeKeyHandler>, CONTROL},
    {2, New<HoverSoundHandler>, CONTROL},
    {5, New<GameOptionsControlHandler>, CONTROL},
    {5, New<GameOptionsPageHandler>, PAGE},
    {5, New<EscapeKeyHandler>, CONTROL},
    {5, New<HoverSoundHandler>, CONTROL},
    {11, New<LoadSavedGameControlHandler>, CONTROL},
    {11, New<LoadSavedGamePageHandler>, PAGE},
    {11, New<ListControlHandler>, HOOK},
    {11, New<EscapeKeyHandler>, CONTROL},
    {22, New<SaveGameControlHandler>, CONTROL},
    {22, New<SaveGamePageHandler>, PAGE},
    {22, New<ListControlHandler>, HOOK},
    {25, New<SaveConfirmationControlHandler>, CONTROL},
    {25, New<SaveConfirmationPageHandler>, PAGE},
    {25, New<HoverSoundHandler>, CONTROL},
    {25, New<ClickSoundHandler>, CONTROL},
    {23, New<PreInGameMenuPageHandler>, PAGE},
    {24, New<GameOverControlHandler>, CONTROL},
    {24, New<GameOverPageHandler>, PAGE},
    {24, New<HoverSoundHandler>, CONTROL},
    {24, New<ClickSoundHandler>, CONTROL},
    {6, New<MessageBoxPageHandler>, PAGE},
    {6, New<MessageBoxControlHandler>, CONTROL},
};

// Level of the message box waiting to be closed; 0 means no request.
int32_t g_closeRequestedLevel = 0;

MenuArea* FindArea(MenuPackage* package, const char* name)
{
    return package ? package->GetAreaByName(name) : nullptr;
}
} // namespace

ZelMenu_Manager* g_ZelMenuManager = nullptr;

ZelMenu_Manager::~ZelMenu_Manager()
{
    m_registry.clear();
    MenuSystem* system = MENU_GetSystem();
    if (!system)
        return;
    // The stack refers to pages that come from the packages, so it is emptied before they are
    // unloaded.
    CloseAllPages();
    for (MenuPackage*& package : packages)
    {
        if (package)
            system->UnloadPackage(package);
        package = nullptr;
    }
}

// To be run once: registrations are appended, so a second call would double the handlers of each
// page in the table.
void ZelMenu_Manager::Start()
{
    // Handlers are registered before the packages are loaded, because a page gets only those
    // already registered when AttachHandlers runs for it.
    for (const HandlerRow& row : kHandlers)
        RegisterHandler(row.factory, row.kind, row.page);
    GetPackage(0);
    GetPackage(2);
    GetPackage(1);
    PROF_RefreshProfileList();
}

void ZelMenu_Manager::RegisterHandler(HandlerFactory factory, HandlerKind kind, int pageIndex)
{
    if (!factory || pageIndex < 0 || pageIndex >= kPageCount)
        return;
    // Appending keeps the table's order, which becomes the order of attachment; among control
    // handlers the last attached is asked first.
    m_registry[kPageNames[pageIndex]].push_back({factory, kind});
}

// Builds the handlers registered under the page's own name and hands them over by kind. Each call
// makes a new set, so two calls for one page would attach two sets; a page without registrations
// is left as it is.
void ZelMenu_Manager::AttachHandlers(MenuPage& page)
{
    const auto found = m_registry.find(page.name);
    if (found == m_registry.end())
        return;
    for (const Registration& registration : found->second)
    {
        MenuRefCounted* handler = registration.factory();
        if (!handler)
            continue;
        // Held while handed over, so that no list that refuses it can destroy it early.
        handler->AddRef();
        switch (registration.kind)
        {
        case HANDLER_PAGE:
            if (auto* listener = dynamic_cast<MenuPageListener*>(handler))
                page.AddListener(listener);
            break;
        case HANDLER_CONTROL:
            if (auto* control = dynamic_cast<MenuEventHandler*>(handler))
                page.AddHandlerToControls(control);
            break;
        case HANDLER_WIDGET_HOOK:
            if (auto* hook = dynamic_cast<MenuDrawHook*>(handler))
                page.AddDrawHookToLayers(hook);
            break;
        }
        // Drops the hold taken above. From here on the handler depends on the references its page
        // took; one that failed its cast was given to no list.
        ReleaseHandler(handler);
    }
}

void ZelMenu_Manager::ReleaseHandler(MenuRefCounted* handler)
{
    if (handler)
        handler->Release();
}

MenuPackage* ZelMenu_Manager::GetPackage(int index)
{
    if (index < 0 || index >= kPackageCount)
        return nullptr;
    MenuSystem* system = MENU_GetSystem();
    // Loading happens on first use and the result is kept. A failed load leaves the slot null, so
    // the next call tries again and reports again; without a menu system nothing is loaded and no
    // error is set here.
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
    GetPackage(0);
    MenuPackage* package = GetPackage(index > 20 ? 2 : index > 6 ? 1 : 0);
    if (!package)
    {
        // GetPackage sets no error when there is no menu system, so the code is set here to cover
        // that case too.
        APP_SetErrorCode(APP_ERROR_MENU_PACKAGE);
        return nullptr;
    }
    auto* page = dynamic_cast<MenuPage*>(FindArea(package, kPageNames[index]));
    if (!page)
    {
        APP_SetErrorCode(APP_ERROR_MENU_PACKAGE);
        APP_LogPrintf("[Error] ZelMenu_Manager::GetPage() - Unable to find page '%s'\n", kPageNames[index]);
    }
    return page;
}

void ZelMenu_Manager::ShowPage(int index, bool closeTopFirst, bool exclusive)
{
    MenuSystem* system = MENU_GetSystem();
    if (!system)
        return;
    // The old page is closed before the new one is looked up, so when the lookup fails nothing
    // takes its place on the stack.
    if (closeTopFirst)
        system->PageStack().Close(false);
    MenuPage* page = GetPage(index);
    if (!page)
        return;
    system->PageStack().Push(page, exclusive);
    const bool moveFocus = index != kMainMenuPage;
    // A focus the page still has, perhaps from an earlier showing, is ended first so that no old
    // highlight stays when SetDefaultFocus picks another widget. The main menu skips this, and
    // also the pointer move and highlight below.
    if (moveFocus && page->FocusedLayer())
        page->FocusedLayer()->KillFocus();
    page->SetDefaultFocus();
    if (MenuControlLayer* focused = page->FocusedLayer(); focused && moveFocus)
    {
        MenuPoint anchor{};
        focused->Content().GetAnchor(anchor);
        system->PageStack().SetCursorPosition(anchor);
        focused->SetSelected(true);
    }
    // Comes after the push, since the overlay goes onto whichever page is on top.
    SetOverlay(0);
}

void ZelMenu_Manager::ClosePage(bool wholeLayer)
{
    if (MenuSystem* system = MENU_GetSystem())
        system->PageStack().Close(wholeLayer);
}

// The count is read once, so pages pushed by handlers during the closing do not lengthen the loop.
// Without a menu system it is taken as 0 and the stack is not touched.
void ZelMenu_Manager::CloseAllPages()
{
    MenuSystem* system = MENU_GetSystem();
    // Each close takes one page off; stop should one ever not.
    for (int32_t left = system ? system->PageStack().count : 0; left > 0; --left)
        system->PageStack().Close(false);
}

MenuPage* ZelMenu_Manager::GetTopPage() const
{
    MenuSystem* system = MENU_GetSystem();
    return system ? system->PageStack().GetTopPage(false) : nullptr;
}

void ZelMenu_Manager::SetOverlay(int index)
{
    MenuPage* top = GetTopPage();
    if (!top || index < 0 || index >= static_cast<int>(std::size(kOverlayNames)))
        return;
    // The old cursor is removed first so that the new one replaces it instead of being added to
    // it; if the overlay is not found, the page is left without a new one.
    top->RemoveCursor();
    if (MenuArea* overlay = FindArea(GetPackage(0), kOverlayNames[index]))
        top->PushCursor(overlay, true);
}

void ZelMenu_Manager::RemoveOverlay()
{
    if (MenuPage* top = GetTopPage())
        top->RemoveCursor();
}

// Carries out the unloads asked for through the two flags. Entry i stands for package i + 1, so
// the main menu is package 1 and the in-game menu package 2; the common package has no flag. No
// pages are closed here, unlike in the destructor.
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
        // A null slot makes GetPackage load the package afresh at its next use, and keeps the
        // destructor from unloading it a second time.
        packages[i + 1] = nullptr;
        *requests[i] = false;
    }
}

bool APP_IsMenuStackEmpty()
{
    MenuSystem* system = MENU_GetSystem();
    return !system || system->PageStack().count <= 0;
}

// Records the current box level instead of closing at once. With one box open the level is 1, and
// it stays 1 even if a second box opens before the close. A later request replaces it, and with no
// box open it is 0, which counts as no request.
void APP_RequestMessageBoxClose()
{
    g_closeRequestedLevel = APP_MessageBoxCount;
}

void APP_CloseRequestedMessageBox()
{
    if (g_closeRequestedLevel <= 0)
        return;
    APP_CloseMessageBox(g_closeRequestedLevel);
    // Cleared so that one request leads to one close.
    g_closeRequestedLevel = 0;
}
