// The root object of the menu framework: the loaded packages, the page stack and the page size.
#pragma once

#include "menu/menupagestack.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class MenuPackage;

class MenuSystem
{
public:
    MenuSystem();
    MenuSystem(const MenuSystem&) = delete;
    MenuSystem& operator=(const MenuSystem&) = delete;
    virtual ~MenuSystem();

    // NULL when the document cannot be read; nothing is registered then.
    virtual MenuPackage* LoadPackage(const std::string& baseDirectory, const std::string& name);
    // Takes the package's pages off the stack, removes its areas from every page's cursors and clears the
    // links other packages hold into it before destroying it; the caller's pointer becomes NULL.
    virtual void UnloadPackage(MenuPackage*& package);
    virtual void Reserved1() {}
    virtual int32_t Reserved2() { return 0; }

    MenuPackage* FindPackage(const std::string& name) const;
    const std::list<std::unique_ptr<MenuPackage>>& Packages() const { return m_packages; }
    MenuPageStack& PageStack() { return m_pageStack; }

    int32_t pageWidth = 640;
    int32_t pageHeight = 480;

protected:
    // Registers a package the reader has filled (appended in load order).
    void RegisterPackage(std::unique_ptr<MenuPackage> package);
    // Destroys every package and empties the list (a derived system's teardown).
    void DestroyPackages();

private:
    std::list<std::unique_ptr<MenuPackage>> m_packages;
    MenuPageStack m_pageStack;
};

MenuSystem* MENU_GetSystem();
// The top page of the menu system's page stack (not the first of its layer); NULL when it is empty.
MenuPage* APP_GetTopMenuPage();
// Stores the singleton (the caller made it); MENU_ReleaseSystem destroys it.
void MENU_SetSystem(MenuSystem* system);
void MENU_ReleaseSystem();
