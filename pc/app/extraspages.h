// The extra-features branch of the main menu ("P_ExtraFeatures" and "P_ArtworkGallery" lead to the galleries
// and the credits), the credits played between two screen fades, and the ten combo pages leafed in place.
#pragma once

#include "pc/app/menuhandlers.h"

class ExtraFeaturesControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class ArtworkGalleryControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

// Shared by the two hubs.
class ExtraFeaturesPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage&) override { return true; }
};

// The credits take no input of their own: the videos are skipped through the video layer.
class CreditsControlHandler : public SilentFocusControlHandler
{
};

class CreditsPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage&) override { return true; }
    bool OnUpdate(MenuPage& page, float frameTime) override;
};

class ComboControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class ComboPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage&) override { return true; }
};

// Queues a video from the menus.
void MENU_PlayVideo(const char* name, int skippable, int loop, int fadeAfter);
