// stand-in: the game's menu manager (page controllers, message boxes, the navigation map) is not built yet:
// it loads the packages, finds and shows pages and holds the state flags, and registers no page controller.
#pragma once

#include <array>

class MenuPackage;
class MenuPage;

class ZelMenu_Manager
{
public:
    static constexpr int kPackageCount = 3;
    static constexpr int kPageCount = 36;

    ZelMenu_Manager() = default;
    virtual ~ZelMenu_Manager() = default;
    ZelMenu_Manager(const ZelMenu_Manager&) = delete;
    ZelMenu_Manager& operator=(const ZelMenu_Manager&) = delete;

    virtual void Start() {}
    // Set while the in-game menu holds the game paused.
    virtual bool IsInGame() const { return inGame; }
    // Attaches the page controllers registered for the page's name; none are registered.
    virtual void AttachHandlers(MenuPage& page) {}

    // Package 0..2, loaded from "Menu" on first use; NULL (error 302 and a log line) when it cannot be
    // loaded, and tried again on the next call.
    MenuPackage* GetPackage(int index);
    // Page 0..35 of the page table, from its package; NULL for an index outside the table or a page missing.
    MenuPage* GetPage(int index);
    // Closes the top page first when asked, pushes the page (as a new layer when asked) and, except for
    // "P_MainMenu", gives it its default focus and puts the cursor on the focused control.
    void ShowPage(int index, bool closeTopFirst, bool newLayer);
    void ClosePage(bool wholeLayer);
    void CloseAllPages();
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
};

// The game's menu manager, created by the engine start and deleted by the engine's close of menus.
extern ZelMenu_Manager* g_ZelMenuManager;

bool APP_IsMenuStackEmpty();
void APP_CloseRequestedMessageBox();
// The navigation map screen: open and close (the screen itself is not built: it only keeps its ten video
// places, cleared when it opens).
bool APP_IsNavMapOpen();
void APP_NavMapStep();
void APP_OpenNavMap();
void APP_CloseNavMap();
inline constexpr int APP_NAV_MAP_VIDEOS = 10;
struct APP_NavMapVideo
{
    int number; // 0: a free place
    bool flag;
};
// While the screen is open: the number after the name's first six characters, when above 0, with the
// flag, into the first free place (nothing when all ten are used).
void APP_QueueNavMapVideo(const char* name, bool flag);
const APP_NavMapVideo* APP_NavMapVideos();
// The top page of the menu system's page stack (not the first of its layer); NULL when it is empty.
MenuPage* APP_GetTopMenuPage();
