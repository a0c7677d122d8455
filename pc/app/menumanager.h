// The game's menu manager: its three packages, the page table, how a page is shown and closed on the page
// stack, which handlers each page gets when its package is read, and the menu-state flags that the pages,
// the natives and the main loop share.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

class MenuPackage;
class MenuPage;
class MenuRefCounted;

class ZelMenu_Manager
{
public:
    static constexpr int kPackageCount = 3;
    static constexpr int kPageCount = 36;

    // What a registration hands to the page: 0 a page handler, 1 a control handler for every interactive
    // widget, 2 a handler in the second list (the draw hooks) of every widget.
    enum HandlerKind
    {
        HANDLER_PAGE = 0,
        HANDLER_CONTROL = 1,
        HANDLER_WIDGET_HOOK = 2,
    };
    using HandlerFactory = MenuRefCounted* (*)();

    ZelMenu_Manager() = default;
    // Forgets the registrations, closes every page at once and releases the loaded packages.
    virtual ~ZelMenu_Manager();
    ZelMenu_Manager(const ZelMenu_Manager&) = delete;
    ZelMenu_Manager& operator=(const ZelMenu_Manager&) = delete;

    // Registers the handlers of every page, loads packages 0, 2 and 1 and builds the profile list.
    virtual void Start();
    // Set while the in-game menu holds the game paused.
    virtual bool IsInGame() const { return inGame; }
    // Called as the package reader builds a page: creates the page's registered handlers and attaches them.
    virtual void AttachHandlers(MenuPage& page);
    void RegisterHandler(HandlerFactory factory, HandlerKind kind, int pageIndex);
    // Drops one reference; the last destroys the handler.
    static void ReleaseHandler(MenuRefCounted* handler);

    // Package 0..2, loaded from "Menu" on first use; NULL (error 302 and a log line) when it cannot be
    // loaded, and tried again on the next call.
    MenuPackage* GetPackage(int index);
    // Page 0..35 of the page table, from its package (package 0 loaded first); NULL with error 302 for a page
    // missing, NULL for an index outside the table.
    MenuPage* GetPage(int index);
    // Closes the top page first when asked, pushes the page (as a new layer when exclusive), lets it choose
    // its focus and, except for "P_MainMenu", puts the pointer on the focused widget; then the overlay
    // "C_Default" replaces the top page's overlay.
    void ShowPage(int index, bool closeTopFirst, bool exclusive);
    void ClosePage(bool wholeLayer);
    void CloseAllPages();
    MenuPage* GetTopPage() const;
    // Overlay 0 is "C_Default"; nothing happens while no page is open.
    void SetOverlay(int index);
    void RemoveOverlay();
    // Unloads the packages whose unload was requested.
    void ApplyUnloads();

    std::array<MenuPackage*, kPackageCount> packages{};
    bool unloadMainMenu = false;
    bool unloadInGameMenu = false;
    bool inGame = false;
    bool resumeRequested = false;
    bool profileLoaded = false;
    bool backToMainMenu = false;
    // The load or save page started a load or save: the save list must survive until it runs.
    bool loadRequested = false;
    bool saveRequested = false;
    // The main menu opens the load page at once when it opens next.
    bool openLoadPage = false;

private:
    struct Registration
    {
        HandlerFactory factory;
        HandlerKind kind;
    };
    std::map<std::string, std::vector<Registration>> m_registry;
};

// The game's menu manager, created by the engine start and deleted by the engine's close of menus.
extern ZelMenu_Manager* g_ZelMenuManager;

bool APP_IsMenuStackEmpty();
// Closes the message box that the shell asked to close.
void APP_CloseRequestedMessageBox();
// Asks for the top message box to be closed by the shell on its next step.
void APP_RequestMessageBoxClose();
