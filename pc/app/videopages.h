// "P_VideoMenu" and "P_VideoAdvanced": the profile's video settings edited on a copy and applied when the
// player leaves; a new display mode must be confirmed, else the backup is applied again.
#pragma once

#include "pc/app/menuhandlers.h"

class VideoMenuControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class VideoMenuPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
};

class VideoAdvancedControlHandler : public SilentFocusControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class VideoAdvancedPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
};

// Write the edited copy into the widgets of the top page.
void MENU_RefreshVideo();
void MENU_RefreshAdvanced();
