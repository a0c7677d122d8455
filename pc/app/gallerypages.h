// The galleries: a grid of fifteen thumbnails of unlockable items, each showing its picture once the player's
// progress unlocked it, else a "locked" picture; an unlocked item plays as a video. Four image galleries
// ("P_Characters", "P_Environments", "P_Illustrations", "P_VideoGallery") share one state; the weapon gallery
// has six groups and its own state, kept while the page is closed.
#pragma once

#include "pc/app/menuhandlers.h"

class GalleryControlHandler : public MenuControlHandler
{
public:
    bool OnFocus(MenuControlLayer& widget) override;
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key) override;
};

class GalleryPageHandler : public MenuPageHandler
{
public:
    explicit GalleryPageHandler(int gallery) : m_gallery(gallery) {}
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;

private:
    int m_gallery;
};

// The page handler of gallery 0..3, for the registration table.
template <int Gallery> class GalleryPageHandlerOf : public GalleryPageHandler
{
public:
    GalleryPageHandlerOf() : GalleryPageHandler(Gallery) {}
};

class WeaponGalleryControlHandler : public MenuControlHandler
{
public:
    bool OnFocus(MenuControlLayer& widget) override;
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key) override;
};

class WeaponGalleryPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;
};

// Write the open gallery's thumbnails and arrows into the top page; nothing while no such page is open.
void MENU_RefreshGallery();
void MENU_RefreshWeaponGallery();
